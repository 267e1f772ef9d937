/*
 * Checks for a newer program version and, once the user confirms, prepares the tenant's database,
 * then downloads, verifies and installs the archive. The screen draws itself from `state_` through
 * `refresh()`, while the shared `UpdateRun` allows one update at a time and reports its progress
 * to whichever screens are open. Control passes from `_handleUpdate()` to `_updateLinux()`, which
 * starts a free-standing task that needs no screen. Whoever takes the run with `begin()` has to
 * see that `finish()` is called, or no later update can start.
 */
#include "screens/configuracion/actualizaciones_screen.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <qcoro/qcorodbuspendingcall.h>

#include "core/api_error.h"
#include "core/app_paths.h"
#include "core/http_client.h"
#include "core/release_install.h"
#include "core/toast_service.h"
#include "core/update_run.h"
#include "core/update_trust.h"
#include "utils/open_with_desktop.h"
#include "widgets/busy_indicator.h"
#include "widgets/confirm_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"
#include "widgets/scroll_page.h"
#include "widgets/styled_frame.h"

namespace {

// Shows the file selected in the desktop's file manager; false when none answers.
QCoro::Task<bool> actualizacionShowItem(QString path) {
    // `path` is taken by value because the coroutine can outlive its caller's string.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) co_return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Waits at most 5000 ms. A timeout or a missing file manager comes back as an error message,
    // not as an exception, so the reply's type decides the result.
    const QDBusPendingCall pending = bus.asyncCall(call, 5000);
    auto waiting = qCoro(pending).waitForFinished();
    const QDBusMessage reply = co_await std::move(waiting);
    co_return reply.type() == QDBusMessage::ReplyMessage;
}

// The download, its check and the installation: run to their end whether or not the
// screen stays open, telling the one update run (core/update_run) what happens.
QCoro::Task<void> actualizacionDescargar(std::shared_ptr<UpdateService> service, VersionInfo info, QString programDir) {
    // The service is shared and the version info copied, so nothing here refers to the screen.
    // Steps report failure by throwing, and the single handler at the end turns that into an error
    // `finish()`; each way out of the task thus ends the run once.
    UpdateRun& run = UpdateRun::instance();
    // Names the temporary file the handler must delete; empty means there is nothing to clean up.
    QString partial;
    try {
        // An empty refusal means the address is accepted. This comes first, so a refused address
        // leads to no request and no file.
        if (const QString refused = update_trust::addressRefusal(service->downloadBase()); !refused.isEmpty())
            throw std::runtime_error(refused.toStdString());
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (folder.isEmpty()) throw std::runtime_error("No se pudo determinar la carpeta de usuario");
        if (!QDir().mkpath(folder)) throw std::runtime_error("No se pudo crear la carpeta de descargas");
        const QString target = QDir(folder).filePath(QString::fromLatin1(ConfiguracionActualizacionesScreen::kArchiveFile));
        // Under a temporary name until it is complete and checked: never a half archive.
        partial = target + QStringLiteral(".part");
        // Clears a leftover from an interrupted download, so the new one starts without it.
        QFile::remove(partial);
        const QString url = service->downloadBase() + QString::fromLatin1(ConfiguracionActualizacionesScreen::kArchivePath);
        HttpClient& client = service->downloadClient();
        auto download = client.download(
            url, partial,
            [&run](qint64 received, qint64 total) {
                // Yields a fraction from 0 to 1: 30 of 120 bytes gives 0.25. A total below 1, as
                // when the size is unknown, gives 0 instead of a division by zero, and receiving
                // more than announced stays at 1.
                run.setProgress(total >= 1 ? std::clamp(double(received) / double(total), 0.0, 1.0) : 0.0);
            },
            std::nullopt, service->maxArchiveBytes());
        co_await std::move(download);
        run.say(QStringLiteral("Descarga completada"));

        // Verification works on the temporary file and stops the update by throwing, in which case
        // an archive already in the folder is left as it was.
        auto verifying = service->verifyArchive(partial, info);
        co_await std::move(verifying);
        // `QFile::rename` does not overwrite an existing file, so an earlier archive has to go
        // first.
        QFile::remove(target);
        if (!QFile::rename(partial, target)) throw std::runtime_error("no se pudo guardar el archivo en Descargas");
        // The archive now has its final name. Clearing this keeps the handler from looking for the
        // old one, and a failed installation leaves the verified download in place.
        partial.clear();

        if (const std::optional<release_install::Installation> installation = release_install::installationOf(programDir)) {
            run.say(QStringLiteral("Instalando actualización..."));
            auto installing = release_install::install(*installation, target, info.version);
            co_await std::move(installing);
            // The program path passed here is what tells the screens that an installation took
            // place; they offer the restart with it. The other `finish()` calls in this task leave
            // it out.
            run.finish(QStringLiteral("Actualización instalada. Se usará al reiniciar VOK."), false,
                       installation->current() + QStringLiteral("/nubra_vok"));
            co_return;
        }
        // Not an installation this program can update (a build folder, a read-only
        // place): the verified archive is shown for the user to install.
        auto showing = actualizacionShowItem(target);
        const bool shown = co_await std::move(showing);
        // Without a file manager that answers, the folder itself is opened, with no file selected.
        if (!shown) openWithDesktop(QUrl::fromLocalFile(folder));
        run.finish(QStringLiteral("Archivo descargado en Descargas. Instálalo como indica el README."), false);
    } catch (const std::exception& e) {
        if (!partial.isEmpty()) QFile::remove(partial);
        run.finish(QStringLiteral("Error al descargar instalador: ") + apiErrorText(e), true);
    }
}

// Starts the installed program on its own and ends this one.
bool actualizacionRestart(const QString& program) {
    // If the new process cannot be started, this one keeps running and the caller reports it.
    if (!QProcess::startDetached(program, {})) return false;
    // Quitting waits for the event loop, so the click handler that led here returns before the
    // program starts to shut down.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    return true;
}

}  // namespace

// Builds the widgets, takes over the state of a run already in progress and starts the first
// check. Without a `programDir`, the parent of the data directory is used: data in /opt/app/data
// gives /opt/app. `restarter_` is held as a callable, so `restart()` does not depend on how the
// program is relaunched.
ConfiguracionActualizacionesScreen::ConfiguracionActualizacionesScreen(QString downloadBase, AuthService& auth,
                                                                       QWidget* parent, QString programDir)
    : QWidget(parent),
      service_(std::make_shared<UpdateService>(auth, std::move(downloadBase))),
      programDir_(programDir.isEmpty() ? QFileInfo(AppPaths::dataDir()).absolutePath() : std::move(programDir)),
      restarter_(actualizacionRestart) {
    setObjectName(QStringLiteral("ConfiguracionActualizacionesScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    const busy_indicator::PrimaryBar bar = busy_indicator::makePrimaryBar(this);
    bar.title->setText(QStringLiteral("Configuración de Actualizaciones"));
    outer->addWidget(bar.bar);
    const ScrollPage page = makeCenteredColumn(this, 720);
    page.layout->setContentsMargins(16, 16, 16, 16);
    outer->addWidget(page.scroll, 1);

    // The running version.
    auto* actual = makePanelCard(page.column);
    auto* actualRow = new QHBoxLayout(actual);
    auto* actualText = new QVBoxLayout();
    actualText->addWidget(makePlainLabel(QStringLiteral("Versión Actual"), actual, {.bold = true}));
    version_ = makePlainLabel(QString(), actual, {.bold = true});
    version_->setStyleSheet(QStringLiteral("color: #2E7D32;"));
    actualText->addWidget(version_);
    actualRow->addLayout(actualText, 1);
    verificar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), palette().buttonText().color(), 18),
                                 QStringLiteral("Verificar"), actual);
    verificar_->setAccessibleName(QStringLiteral("Verificar"));
    actualRow->addWidget(verificar_);
    page.layout->addWidget(actual);
    connect(verificar_, &QPushButton::clicked, this, [this] { _checkForUpdates(); });

    // One of: checking, a failed first check, up to date, update available.
    cards_ = new QStackedWidget(page.column);
    auto* checking = makePanelCard(cards_);
    auto* checkingRow = new QHBoxLayout(checking);
    checkingRow->addWidget(busy_indicator::makeBar(checking, 80, QStringLiteral("Verificando")));
    checkingRow->addWidget(makePlainLabel(QStringLiteral("Verificando actualizaciones..."), checking), 1);
    cards_->addWidget(checking);

    auto* failed = makePanelCard(cards_, QStringLiteral("#FDECEA"));
    auto* failedCol = new QVBoxLayout(failed);
    error_ = makePlainLabel(QString(), failed);
    failedCol->addWidget(error_);
    retry_ = new QPushButton(QStringLiteral("Reintentar"), failed);
    retry_->setAccessibleName(QStringLiteral("Reintentar"));
    failedCol->addWidget(retry_, 0, Qt::AlignLeft);
    connect(retry_, &QPushButton::clicked, this, [this] { _checkForUpdates(); });
    cards_->addWidget(failed);

    auto* current = makePanelCard(cards_, QStringLiteral("#E8F5E9"));
    auto* currentRow = new QHBoxLayout(current);
    auto* check = new QLabel(current);
    check->setPixmap(MaterialIcons::icon(QStringLiteral("check_circle"), QColor(0x2E, 0x7D, 0x32), 28).pixmap(28, 28));
    currentRow->addWidget(check);
    currentRow->addWidget(makePlainLabel(QStringLiteral("Tu aplicación está actualizada"), current, {.bold = true}), 1);
    cards_->addWidget(current);

    auto* available = makePanelCard(cards_, QStringLiteral("#E3F2FD"));
    auto* availableCol = new QVBoxLayout(available);
    auto* head = new QHBoxLayout();
    auto* updateIcon = new QLabel(available);
    updateIcon->setPixmap(MaterialIcons::icon(QStringLiteral("system_update"), QColor(0x15, 0x65, 0xC0), 28).pixmap(28, 28));
    head->addWidget(updateIcon);
    head->addWidget(makePlainLabel(QStringLiteral("¡Actualización disponible!"), available, {.bold = true}), 1);
    availableCol->addLayout(head);
    offered_ = makePlainLabel(QString(), available, {.bold = true});
    availableCol->addWidget(offered_);
    published_ = makePlainLabel(QString(), available);
    availableCol->addWidget(published_);
    availableCol->addWidget(makePlainLabel(QStringLiteral("Cambios:"), available, {.bold = true}));
    changes_ = makePlainLabel(QString(), available);
    availableCol->addWidget(changes_);
    // Nested in the "available" card with its own fixed order: 0 the download button, 1 the
    // progress, 2 the installed notice with the restart button. `refresh()` relies on it.
    action_ = new QStackedWidget(available);
    descargar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("download"), palette().buttonText().color(), 18),
                                 QStringLiteral("Descargar e Instalar"), action_);
    descargar_->setAccessibleName(QStringLiteral("Descargar e Instalar"));
    action_->addWidget(descargar_);
    auto* progress = new QWidget(action_);
    auto* progressCol = new QVBoxLayout(progress);
    progressCol->setContentsMargins(0, 0, 0, 0);
    progressText_ = makePlainLabel(QString(), progress);
    progressCol->addWidget(progressText_);
    progressBar_ = new QProgressBar(progress);
    // Thousandths rather than percent, so the bar moves in finer steps than the text beside it.
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(false);
    progressBar_->setAccessibleName(QStringLiteral("Progreso de la descarga"));
    progressCol->addWidget(progressBar_);
    action_->addWidget(progress);
    auto* installed = new QWidget(action_);
    auto* installedCol = new QVBoxLayout(installed);
    installedCol->setContentsMargins(0, 0, 0, 0);
    installedText_ =
        makePlainLabel(QStringLiteral("Actualización instalada. Se usará al reiniciar VOK."), installed, {.bold = true});
    installedCol->addWidget(installedText_);
    reiniciar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("restart_alt"), palette().buttonText().color(), 18),
                                 QStringLiteral("Reiniciar ahora"), installed);
    reiniciar_->setAccessibleName(QStringLiteral("Reiniciar ahora"));
    installedCol->addWidget(reiniciar_, 0, Qt::AlignLeft);
    connect(reiniciar_, &QPushButton::clicked, this, [this] { restart(); });
    action_->addWidget(installed);
    availableCol->addWidget(action_);
    connect(descargar_, &QPushButton::clicked, this, [this] { _handleUpdate(); });
    cards_->addWidget(available);
    page.layout->addWidget(cards_);

    auto* informacion = makePanelCard(page.column);
    auto* infoCol = new QVBoxLayout(informacion);
    infoCol->addWidget(makePlainLabel(QStringLiteral("Información"), informacion, {.bold = true}));
    // Just the host is shown to the user, not the full base address.
    const QString host = QUrl(service_->downloadBase()).host();
    info_ = makePlainLabel(QStringList{QStringLiteral("• Las actualizaciones se descargan desde ") + host,
                                       QStringLiteral("• Windows: Se descarga y ejecuta el instalador automáticamente"),
                                       QStringLiteral("• Android/iOS: Se abre la tienda de aplicaciones correspondiente"),
                                       QStringLiteral("• macOS: Se descarga y se actualiza automáticamente"),
                                       QStringLiteral("• Linux: Se descarga, se verifica y se instala el paquete")}
                               .join(QLatin1Char('\n')),
                           informacion);
    infoCol->addWidget(info_);
    page.layout->addWidget(informacion);
    page.layout->addStretch(1);

    // An update already under way (started from another screen) shows its progress here.
    UpdateRun& run = UpdateRun::instance();
    // The signals below carry changes only, so a screen opened during a run, or after an
    // installation, must first copy the present state.
    state_.downloading = run.running();
    state_.progress = run.progress();
    state_.installed = run.installedProgram();
    // With `this` as context, Qt drops these connections when the screen is destroyed, while the
    // run goes on signalling to others.
    connect(&run, &UpdateRun::progressChanged, this, [this](double p) {
        state_.progress = p;
        refresh();
    });
    connect(&run, &UpdateRun::told, this, [this](const QString& toast) { ToastService::show(this, toast, false, true); });
    connect(&run, &UpdateRun::finished, this, [this](const QString& toast, bool error, const QString& program) {
        // A program path marks a completed installation. Without one, the run ended in an error,
        // with an archive left for the user, or before the download began.
        if (!program.isEmpty()) installEnded(program, toast);
        else downloadEnded(toast, error);
    });

    // The first drawing; `_checkForUpdates()` then switches to the "checking" card before it
    // waits.
    refresh();
    _checkForUpdates();
}

ConfiguracionActualizacionesScreen::~ConfiguracionActualizacionesScreen() = default;

QString ConfiguracionActualizacionesScreen::shownCard() const {
    static const char* const names[] = {"checking", "error", "current", "available"};
    return QString::fromLatin1(names[cards_->currentIndex()]);
}

// Redraws from `state_` alone and can be called at any time after construction. Methods here
// change the state first and call this afterwards.
void ConfiguracionActualizacionesScreen::refresh() {
    version_->setText(QStringLiteral("v") + UpdateService::getCurrentVersion());
    verificar_->setEnabled(!state_.checking);
    // Up to date is the fallback. The error card appears only while no version info has ever been
    // read: if a recheck fails after a good one, the earlier result stays visible and the failure
    // is told by toast.
    int card = 2;
    if (state_.checking) card = 0;
    else if (!state_.info && !state_.checkError.isEmpty()) card = 1;
    else if (state_.info && state_.updateAvailable) card = 3;
    cards_->setCurrentIndex(card);
    error_->setText(state_.checkError);
    if (state_.info) {
        offered_->setText(QStringLiteral("v") + state_.info->version);
        published_->setText(QStringLiteral("Publicado: ") + state_.info->releaseDate);
        changes_->setText(state_.info->changelog);
    }
    // A running download wins over an installed program, and the button returns when neither
    // applies.
    action_->setCurrentIndex(state_.downloading ? 1 : !state_.installed.isEmpty() ? 2 : 0);
    // Both values are truncated: a progress of 0.4567 shows "45%" and sets the bar to 456.
    const int percent = int(state_.progress * 100.0);
    progressText_->setText(QStringLiteral("Descargando... %1%").arg(percent));
    progressBar_->setValue(int(state_.progress * 1000.0));
}

// Asks the service for the published version and stores it with the comparison result. A second
// call during a check returns at once.
QCoro::Task<void> ConfiguracionActualizacionesScreen::_checkForUpdates() {
    if (state_.checking) co_return;
    QPointer<ConfiguracionActualizacionesScreen> self(this);
    // The local share keeps the service alive for the pending request even if the screen is
    // destroyed meanwhile.
    std::shared_ptr<UpdateService> service = service_;
    state_.checking = true;
    refresh();
    try {
        auto check = service->checkForUpdates();
        VersionInfo info = co_await std::move(check);
        if (!self) co_return;
        // Compared before the next line moves `info` away. A result above 0 means the published
        // version is the newer one; equal or older counts as up to date.
        state_.updateAvailable = info.compareVersion(UpdateService::getCurrentVersion()) > 0;
        state_.info = std::move(info);
        state_.checkError.clear();
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString text = QStringLiteral("Error al verificar actualizaciones: ") + apiErrorText(e);
        // With nothing read yet, the failure stays in place: "up to date" would be a guess.
        state_.checkError = text;
        ToastService::show(this, text, true);
    }
    state_.checking = false;
    refresh();
}

// Confirms with the user, takes the program's single run, prepares the database and hands over to
// `_updateLinux()`. It does nothing without version info, during a download, after an installation
// or while its question is still open.
QCoro::Task<void> ConfiguracionActualizacionesScreen::_handleUpdate() {
    if (!state_.info || state_.downloading || !state_.installed.isEmpty() || asking_) co_return;
    QPointer<ConfiguracionActualizacionesScreen> self(this);
    std::shared_ptr<UpdateService> service = service_;
    const VersionInfo info = *state_.info;
    // Nothing else marks the time the question is open, since `downloading` is set only after the
    // answer; without this flag a second call could open a second dialog.
    asking_ = true;
    auto ask = ConfirmDialog::ask(this, QStringLiteral("Confirmar Actualización"),
                                  QStringLiteral("Versión disponible: ") + info.version + QStringLiteral("\n\nCambios:\n") +
                                      info.changelog +
                                      QStringLiteral("\n\nSe descargará la actualización, se verificará y se "
                                                     "instalará automáticamente."),
                                  QStringLiteral("Cancelar"), QStringLiteral("Actualizar"));
    const std::optional<bool> answer = co_await std::move(ask);
    if (!self) co_return;
    asking_ = false;
    // A dialog that ends without an answer counts as a refusal.
    if (!answer.value_or(false)) co_return;
    // The one update of the program from here on: another screen (or this one, pressed
    // again) only shows its progress.
    if (!UpdateRun::instance().begin()) co_return;
    // Remembers that the run is already taken, so that `_updateLinux()` does not call `begin()` a
    // second time and find it busy.
    ownsRun_ = true;
    state_.downloading = true;
    refresh();

    ToastService::show(this, QStringLiteral("Preparando base de datos del tenant antes de actualizar..."), false, true);
    try {
        auto prepare = service->prepareTenantForUpdate();
        const Json result = co_await std::move(prepare);
        // Missing and null fields are both accepted: no count reads as 0 and no message as an
        // empty text. A value of the wrong type, such as a count of "3" in quotes, throws and is
        // handled like a failed preparation.
        const Json* count = result.contains("applied_count") ? &result["applied_count"] : nullptr;
        const Json* message = result.contains("message") ? &result["message"] : nullptr;
        if (count && !count->is_null() && !count->is_number_integer())
            throw std::runtime_error("applied_count no es un número entero");
        if (message && !message->is_null() && !message->is_string()) throw std::runtime_error("message no es un texto");
        const qint64 applied = count && count->is_number_integer() ? count->get<qint64>() : 0;
        // Only a JSON `true` sets the flag; a missing key, the number 1 or the text "true" does
        // not. When both flags are set, the skipped message is the one shown.
        const bool upToDate = result.value("already_up_to_date", Json()) == Json(true);
        const bool skipped = result.value("skipped_non_critical", Json()) == Json(true);
        const QString text = message && message->is_string() ? QString::fromStdString(message->get<std::string>()).trimmed()
                                                              : QString();
        // The wait may have outlasted the screen, so the toasts depend on it; what happens to the
        // run is settled after the try block.
        if (self) {
            if (skipped)
                ToastService::show(this,
                                   text.isEmpty() ? QStringLiteral("Se omitio una verificacion no critica y la "
                                                                   "actualizacion continuara.")
                                                  : text,
                                   false, true);
            else if (upToDate)
                ToastService::show(this, QStringLiteral("Base de datos lista. No habia cambios pendientes."), false, true);
            else
                ToastService::show(this, QStringLiteral("Base de datos lista. Se aplicaron %1 cambios pendientes.").arg(applied),
                                   false, true);
        }
    } catch (const std::exception& e) {
        // A failed preparation does not stop the update: it is logged, the user is told, and
        // control carries on below.
        qDebug().noquote() << QStringLiteral("Preparacion automatica de actualizacion omitida: ") + QString::fromUtf8(e.what());
        if (self)
            ToastService::show(this,
                               QStringLiteral("No se pudo preparar automaticamente la base de datos, pero la actualizacion "
                                              "continuara. Las migraciones pendientes se pueden aplicar manualmente."));
    }
    if (!self) {
        // Closed while the database was prepared: the update ends here, untouched.
        UpdateRun::instance().finish({}, false);
        co_return;
    }
    auto update = _updateLinux();
    co_await std::move(update);
}

// Starts the download task and returns without waiting for it; the outcome arrives later through
// the run's `finished` signal. It can also be called directly, in which case it takes the run
// itself.
QCoro::Task<void> ConfiguracionActualizacionesScreen::_updateLinux() {
    if (!state_.info) co_return;
    // The turn taken by _handleUpdate, or taken here; none while another update runs.
    if (!ownsRun_ && !UpdateRun::instance().begin()) co_return;
    // From here the run belongs to the download task, which finishes it. Clearing the flag makes a
    // later direct call ask for a new turn.
    ownsRun_ = false;
    // Set before the task starts, because the task runs at once up to its first wait: a refused
    // address can end the run before the call returns, and setting this afterwards would leave the
    // screen stuck on the progress view.
    state_.downloading = true;
    state_.progress = 0;
    refresh();
    ToastService::show(this, QStringLiteral("Descargando instalador..."), false, true);
    // Its own task: it goes on after the screen closes.
    actualizacionDescargar(service_, *state_.info, programDir_);
    co_return;
}

// Ends the progress view for a run that installed nothing. `installed` is left alone, so the
// download button comes back unless an earlier installation is recorded. The toast is styled as an
// error or as a success according to `error`.
void ConfiguracionActualizacionesScreen::downloadEnded(const QString& toast, bool error) {
    state_.downloading = false;
    refresh();
    if (!toast.isEmpty()) ToastService::show(this, toast, error, !error);
}

// Keeping the program path does two things: `refresh()` offers the restart instead of the
// download, and `_handleUpdate()` refuses another update from this screen.
void ConfiguracionActualizacionesScreen::installEnded(const QString& program, const QString& toast) {
    state_.downloading = false;
    state_.installed = program;
    refresh();
    ToastService::show(this, toast, false, true);
}

// Success needs no further step, as the default restarter has already scheduled the end of this
// program. On failure the screen stays as it is, so the button can be pressed again.
void ConfiguracionActualizacionesScreen::restart() {
    if (state_.installed.isEmpty()) return;
    if (!restarter_(state_.installed))
        ToastService::show(this, QStringLiteral("No se pudo iniciar la versión nueva. Abre VOK de nuevo para usarla."), true);
}
