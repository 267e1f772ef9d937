#pragma once

#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class MasterTenantsService;

// "Notificaciones a Tenants" ("/master/notificaciones"): a notice composed by a super
// tenant's administrator and published by the backend, through ntfy, to the
// administrators of one business.
class MasterNtfyNotificationsScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool loading = true;
        bool sending = false;
        Json tenants = Json::array();
        Json settings = Json::object();
        Json priorityOptions = Json::array();
        std::optional<qint64> selectedTenantId;
        int priority = 3;
        bool markdown = false;
        std::optional<Json> lastResult;
        QString loadError;  // the last load's failure while nothing was ever read
    };
    static constexpr int kMaxTitulo = 160;
    static constexpr int kMaxMensaje = 5000;

    explicit MasterNtfyNotificationsScreen(MasterTenantsService& service, QWidget* parent = nullptr);

    QCoro::Task<void> _load();
    QCoro::Task<void> _send();
    void _clearForm();

    // The tenant kept when it is still listed, else the first; none without tenants.
    static std::optional<qint64> _resolveTenantSelection(const Json& tenants, std::optional<qint64> current);
    // `wanted` when an option has that value, else the first option's value, else 3.
    static int _resolvePriority(const Json& options, int wanted);
    // The tenant objects of a reply's `data`, sorted by lower-cased "name domain".
    static Json sortedTenants(const Json& reply);

    const State& state() const { return state_; }
    QComboBox* tenantBox() const { return tenant_; }
    QComboBox* priorityBox() const { return priority_; }
    QLineEdit* tituloField() const { return titulo_; }
    QPlainTextEdit* mensajeField() const { return mensaje_; }
    QLineEdit* tagsField() const { return tags_; }
    QLineEdit* clickField() const { return click_; }
    QLineEdit* iconField() const { return icon_; }
    QCheckBox* markdownSwitch() const { return markdown_; }
    QPlainTextEdit* accionesField() const { return acciones_; }
    QPushButton* enviarButton() const { return enviar_; }
    QPushButton* limpiarButton() const { return limpiar_; }
    QToolButton* actualizarButton() const { return actualizar_; }
    FormFieldRow* mensajeRow() const { return mensajeRow_; }
    FormFieldRow* clickRow() const { return clickRow_; }
    FormFieldRow* iconRow() const { return iconRow_; }
    QFrame* lastResultCard() const { return resultCard_; }
    PullToRefreshArea* pullArea() const { return area_; }
    RetryBar* retryBar() const { return retry_; }
    bool showsLoadingPage() const;

private:
    void refresh();
    void fillTenants();
    void fillPriorities();
    void showLastResult();

    MasterTenantsService& service_;
    State state_;
    int loadSeq_ = 0;
    QStackedWidget* pages_;
    QToolButton* actualizar_;
    PullToRefreshArea* area_;
    RetryBar* retry_;
    QLabel* brand_;
    QLabel* destino_;
    QComboBox* tenant_;
    QWidget* tenantChips_;
    QLineEdit* titulo_;
    QLabel* tituloCount_;
    QPlainTextEdit* mensaje_;
    QLabel* mensajeCount_;
    FormFieldRow* mensajeRow_;
    QComboBox* priority_;
    QLineEdit* tags_;
    QLineEdit* click_;
    FormFieldRow* clickRow_;
    QLineEdit* icon_;
    FormFieldRow* iconRow_;
    QCheckBox* markdown_;
    QPlainTextEdit* acciones_;
    QPushButton* enviar_;
    ButtonSpinner* enviarSpinner_;
    QPushButton* limpiar_;
    QFrame* resultCard_;
    QLabel* resultTenant_;
    QLabel* resultRol_;
    QLabel* resultTopic_;
    QLabel* resultEstado_;
};
