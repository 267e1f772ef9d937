#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "services/update_service.h"

class AuthService;

// "Configuración de Actualizaciones" ("/configuracion/actualizaciones"): the running
// version, the one the update server offers, and the update itself: the tenant's database
// prepared, the release archive downloaded into Downloads and checked against the
// manifest's SHA-256 before anything else is done with it; then installed beside the
// running release when the program runs from an installation (core/release_install),
// else shown in the file manager.
class ConfiguracionActualizacionesScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        std::optional<VersionInfo> info;
        bool checking = false;
        bool updateAvailable = false;
        bool downloading = false;
        double progress = 0;  // 0…1
        QString checkError;   // the last check's failure while nothing was ever read
        QString installed;    // the program of the update installed, to start on "Reiniciar ahora"
    };

    // `downloadBase` holds "version.json" and the archive; `programDir` is the running
    // program's folder (empty: the one data/ lies in), which decides whether the update
    // is installed or only saved.
    ConfiguracionActualizacionesScreen(QString downloadBase, AuthService& auth, QWidget* parent = nullptr,
                                       QString programDir = {});
    ~ConfiguracionActualizacionesScreen() override;

    QCoro::Task<void> _checkForUpdates();
    QCoro::Task<void> _handleUpdate();
    QCoro::Task<void> _updateLinux();

    const State& state() const { return state_; }
    QLabel* versionLabel() const { return version_; }
    QPushButton* verificarButton() const { return verificar_; }
    QPushButton* descargarButton() const { return descargar_; }
    QPushButton* retryButton() const { return retry_; }
    QLabel* errorLabel() const { return error_; }
    QLabel* offeredLabel() const { return offered_; }
    QLabel* changesLabel() const { return changes_; }
    QLabel* progressLabel() const { return progressText_; }
    QProgressBar* progressBar() const { return progressBar_; }
    QLabel* infoLabel() const { return info_; }
    QLabel* installedLabel() const { return installedText_; }
    QPushButton* reiniciarButton() const { return reiniciar_; }
    // Which card shows: "checking", "error", "current" or "available".
    QString shownCard() const;

    // The archive under the download base and the name it is saved as in Downloads.
    static constexpr const char kArchivePath[] = "/Nubra%20VOK%20Linux.tar.gz";
    static constexpr const char kArchiveFile[] = "Nubra_VOK_Linux.tar.gz";

    // The end of the update run (core/update_run), which goes on after the screen closes.
    void downloadEnded(const QString& toast, bool error);
    void installEnded(const QString& program, const QString& toast);
    UpdateService& service() { return *service_; }

    // Starts the installed program and ends this one; false when it cannot start.
    using Restarter = std::function<bool(const QString& program)>;
    void setRestarter(Restarter restarter) { restarter_ = std::move(restarter); }

private:
    void refresh();
    void restart();

    std::shared_ptr<UpdateService> service_;
    QString programDir_;
    Restarter restarter_;
    State state_;
    bool asking_ = false;   // the confirmation is open
    bool ownsRun_ = false;  // this screen took the update's turn (core/update_run)
    QLabel* version_;
    QPushButton* verificar_;
    QStackedWidget* cards_;
    QLabel* error_;
    QPushButton* retry_;
    QLabel* offered_;
    QLabel* published_;
    QLabel* changes_;
    QStackedWidget* action_;
    QPushButton* descargar_;
    QLabel* progressText_;
    QProgressBar* progressBar_;
    QLabel* installedText_;
    QPushButton* reiniciar_;
    QLabel* info_;
};
