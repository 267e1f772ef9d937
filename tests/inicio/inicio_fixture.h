/*
 * Builds the signed-in home screen on a fake backend and tears it down again, so a test can drive
 * the real widget and read back requests, launched links, navigation and toasts. The constructor
 * resets the stored preferences, registers default replies and installs the recorders; open() then
 * creates the screen, and openLoaded() also waits for its first reads. A reply that the first load
 * should see differently has to be replaced between construction and opening.
 */
#pragma once

// The home screen signed in against the fake backend: the screen in a window with its
// toasts, the recording navigator, and the backend answering the home's reads.

#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "core/preferences_store.h"
#include "engine/plugin_registry.h"
#include "screens/inicio/inicio_screen.h"
#include "shell/toast_host.h"
#include "support/recording_navigator.h"
#include "support/recording_url_launcher.h"
#include "support/signed_in_router.h"
#include "support/toast_recorder.h"
#include "widgets/confirm_dialog.h"

namespace inicio_test {

// Ana with employee id 7 in branch 3; an administrator when `admin`.
inline Json inicioUser(bool admin, const QStringList& keys = {}) {
    Json user = vok::test::SignedInRouter::userWith(keys, admin ? "Admin" : "Cajero");
    user["empleado_id"] = 7;
    user["sucursal_id"] = 3;
    return user;
}

struct InicioFixture {
    // Declared first and so destroyed last, because the screen works on the auth object inside it.
    vok::test::SignedInRouter r;
    vok::test::RecordingNavigator nav;
    QList<QUrl> launched;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<vok::test::ToastLog> toasts;
    // Turns null once the window deletes the screen, which is why settled() and prompt() test it
    // first.
    QPointer<InicioScreen> screen;

    explicit InicioFixture(const Json& user, bool tourSeen = true) : r(vok::test::SignedInRouter::AsUser{}, user) {
        PreferencesStore& prefs = PreferencesStore::instance();
        // The store is one shared instance, so a value left by an earlier test would otherwise
        // reach this screen's start-up.
        prefs.remove(QString::fromLatin1(InicioScreen::kPendingCajaKey));
        if (tourSeen) prefs.setBool(QString::fromLatin1(InicioScreen::kTourPromptKey), true);
        else prefs.remove(QString::fromLatin1(InicioScreen::kTourPromptKey));
        r.backend.onJson("GET", "/api/empresa", {{"empresa", {{"actividad_economica", "Tienda"}}}});
        r.backend.onJson("GET", "/api/cajas", {{"data", Json::array()}});
        r.backend.onJson("GET", "/api/flujo-caja", {{"data", Json::array()}});
        r.backend.onJson("GET", "/api/flujo-caja/actual", {{"id", nullptr}});
        r.backend.onJson("GET", "/api/dashboard/resumen", Json::object());
        Navigator::setInstance(&nav);
        vok::engine::PluginRegistry::instance().add(std::make_unique<vok::test::RecordingUrlLauncher>(&launched));
    }
    ~InicioFixture() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ConfirmDialog*>(w)) w->close();
        // The log was handed a ToastHost that the window owns, so it goes before the window.
        toasts.reset();
        window.reset();
        // Objects released with deleteLater() die only when this event is delivered. Flushing here
        // ends them while the navigator, backend and session still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        Navigator::setInstance(nullptr);
    }

    // The screen in a window `width` wide, shown (its start-up runs after the first paint).
    InicioScreen* open(int width = 1280, InicioScreen::UpdateCheck check = {}, QDate hoy = {}) {
        window = std::make_unique<QWidget>();
        window->resize(width, 720);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new InicioScreen(*r.auth, hoy);
        if (check) screen->setUpdateCheck(std::move(check));
        layout->addWidget(screen);
        toasts = std::make_unique<vok::test::ToastLog>(new ToastHost(window.get()));
        window->show();
        return screen;
    }
    // Open and wait until the start-up's loads have ended.
    InicioScreen* openLoaded(int width = 1280) {
        // Each of the three waits gives up after 5 seconds and returns null, so callers check the
        // result before using the screen.
        open(width);
        if (!QTest::qWaitFor([this] { return screen && screen->started(); }, 5000)) return nullptr;
        if (!QTest::qWaitFor([this] { return !r.backend.requestsTo("GET", "/api/empresa").isEmpty(); }, 5000))
            return nullptr;
        if (!QTest::qWaitFor([this] { return settled(); }, 5000)) return nullptr;
        return screen;
    }
    // No register load under way and the activity read answered.
    bool settled() const { return screen && !screen->state().cargandoCaja && screen->state().actividadEconomica; }

    // A visible top-level dialog wins; failing that, a dialog below the screen is returned even if
    // it is hidden.
    ConfirmDialog* prompt() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ConfirmDialog*>(w); d && d->isVisible()) return d;
        return screen ? screen->findChild<ConfirmDialog*>() : nullptr;
    }
    int requests(const char* path) const { return int(r.backend.requestsTo("GET", QString::fromLatin1(path)).size()); }
    QString lastToast() const { return toasts && !toasts->seen.isEmpty() ? toasts->seen.last().text : QString(); }
};

}  // namespace inicio_test
