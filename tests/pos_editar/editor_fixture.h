/*
 * Builds everything the editor needs to run as in the application: canned routes, a logged-in
 * session, the services on that session's client and a recording navigator. A test constructs
 * EditorFixture, adjusts the reply fields or routes, and then calls open or openRapida, which
 * create the window and the screen and wait for the first loads. Replies held in fields are read
 * when a request arrives, so they must be set before the load that uses them. Afterwards the test
 * drives the screen and reads the toasts, the navigator and the recorded requests.
 */
#pragma once

// The sale editor over the fake backend, on session clients (paths under "/api"), in a
// window with its message bar; the navigator records where it goes.

#include <memory>

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "screens/ventas/editor/edit_lock.h"
#include "screens/ventas/editor/pos_editar_screen.h"
#include "services/clientes_service.h"
#include "services/combos_service.h"
#include "services/productos_service.h"
#include "services/ventas_service.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "support/toast_recorder.h"
#include "support/wait_task.h"
#include "widgets/confirm_dialog.h"
#include "shell/toast_host.h"

namespace editortest {

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

inline Json producto(qint64 id, const char* nombre, double precio) {
    return {{"id", id}, {"nombre", nombre}, {"precio", precio}, {"existencias", 100}, {"codigo_barra", ""}};
}

// The price goes into both the product and the line. The quantity is passed as Json, so the caller
// chooses its JSON type.
inline Json linea(qint64 productoId, const char* nombre, Json cantidad, double precio) {
    return {{"producto", producto(productoId, nombre, precio)}, {"cantidad", cantidad}, {"precio", precio}};
}

// The services are declared after the client and the backend they work over, so they are destroyed
// before them. The raw screen pointer is not owned here: the layout parents the widget to the
// window, which deletes it.
struct EditorFixture {
    FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<ProductosService> productos;
    std::unique_ptr<ClientesService> clientes;
    std::unique_ptr<VentasService> ventas;
    std::unique_ptr<CombosService> combos;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<vok::test::ToastLog> toastLog;
    vok::test::RecordingNavigator navigator;
    Navigator* previousNavigator = nullptr;
    ToastHost* toasts = nullptr;
    PosEditarScreen* screen = nullptr;

    // The sale below names this same customer. It is also the customer a quick sale sends, as
    // cliente_id 5, when the test picks none.
    Json clientesReply = Json::array({{{"id", 5}, {"nombre", "Ana Pérez"}, {"saldo", 30}, {"puntos", 15}}});
    // One unit of product 7 at 100.00 and no payments: the tests' sums start from a total of L.
    // 100.00 with all of it unpaid.
    Json venta = {{"id", 42},
                  {"cliente", {{"id", 5}, {"nombre", "Ana Pérez"}}},
                  {"tipo_documento", "Recibo"},
                  {"detalles", Json::array({linea(7, "Café", 1, 100.0)})},
                  {"pagos", Json::array()}};
    Json empresa = {{"data", {{"actividad_economica", "Comercio"}}}};
    // The expiry is far off, so a save does not renew the lock for lack of time.
    Json lockReply = {{"lock", {{"token", "t1"}, {"expires_at", "2099-01-01T00:00:00Z"}}}};

    EditorFixture() {
        backend.start();
        // The base URL is static state, set before ApiClient::create builds the session client;
        // the destructor empties it again.
        ApiClient::setBaseUrl(backend.baseUrl());
        // The in-memory store is in place before the login, so the session's token stays out of
        // the system's own store.
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        const Json user = {{"id", 1}, {"nombre", "Ana"}, {"roles", Json::array({{{"nombre", "Admin"}, {"permisos", Json::array()}}})}};
        backend.onJson("POST", "/login", {{"token", "tok"}, {"user", user}});
        backend.onJson("GET", "/auth/context", Json::object());
        backend.onJson("GET", "/api/productos/productosPOS", {{"productos", Json::array({producto(7, "Café", 100.0)})}});
        backend.onJson("GET", "/api/productos/foraneas", {{"categorias", Json::array()}});
        // A handler instead of a fixed reply: clientesReply is read at each request, so a test can
        // replace it after construction.
        backend.on("GET", "/api/clientes/clientesPOS",
                   [this](const RecordedRequest&) { return FakeResponse::json({{"clientes", clientesReply}}); });
        backend.onJson("GET", "/api/mesas", {{"data", Json::array()}});
        backend.on("GET", "/api/empresa", [this](const RecordedRequest&) { return FakeResponse::json(empresa); });
        backend.onJson("GET", "/api/puntos/configuracion", {{"valor_punto", 0.5}});
        // The ":id" pattern lets one route serve both the stored sale 42 and a sale created during
        // the test, such as 15.
        backend.on("POST", "/api/ventas/:id/edit-lock/acquire",
                   [this](const RecordedRequest&) { return FakeResponse::json(lockReply); });
        backend.on("POST", "/api/ventas/:id/edit-lock/heartbeat",
                   [this](const RecordedRequest&) { return FakeResponse::json(lockReply); });
        backend.onJson("POST", "/api/ventas/:id/edit-lock/release", {{"ok", true}});
        backend.on("GET", "/api/ventas/:id", [this](const RecordedRequest&) { return FakeResponse::json(venta); });
        // The newest route answers: the sellers' fixed path must come after "/api/ventas/:id".
        backend.onJson("GET", "/api/ventas/vendedores", {{"vendedores", Json::array()}});
        backend.onJson("GET", "/api/insumos/historial/:id", {{"insumos_entregados", Json::array()}});
        backend.onJson("POST", "/api/ventas/update/:id", {{"message", "ok"}});
        // The id is sent as text, so the quick sale tests also cover reading "15" as the number
        // 15.
        backend.onJson("POST", "/api/ventas/store", {{"venta", {{"id", "15"}}}});
        backend.onJson("POST", "/api/ventas/facturar/:id", {{"message", "ok"}});
        auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl()));
        // The login is awaited because the client created next works on the session it opens.
        vok::test::wait(auth->login(QStringLiteral("ana"), QStringLiteral("x")));
        http.reset(ApiClient::create(*auth));
        productos = std::make_unique<ProductosService>(*http);
        clientes = std::make_unique<ClientesService>(*http);
        ventas = std::make_unique<VentasService>(*http);
        combos = std::make_unique<CombosService>(*http);
        previousNavigator = Navigator::instance();
        Navigator::setInstance(&navigator);
        // Drops the login's requests, so that trail starts with what the editor sends.
        backend.clearRequests();
    }
    ~EditorFixture() {
        // The window goes first, while the recording navigator and the services are still there
        // for the screen being destroyed. Left to the members' own destruction, the screen would
        // outlive the navigator swap below.
        window.reset();
        Navigator::setInstance(previousNavigator);
        ApiClient::setBaseUrl(QString());
    }

    QWidget* host() {
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        toasts = new ToastHost(window.get());
        toastLog = std::make_unique<vok::test::ToastLog>(toasts);
        return window.get();
    }

    // Opens the editor on `ventaId` and waits for the loads it starts.
    void open(qint64 ventaId, bool apartado = false, bool waitLoads = true) {
        host();
        screen = new PosEditarScreen(*productos, *clientes, *ventas, *combos, ventaId, *auth, false, apartado);
        window->layout()->addWidget(screen);
        // An id of 0 or less means a new sale, for which show expects no sale and no supplies to
        // load.
        show(waitLoads, ventaId > 0);
    }
    // The quick sale screen wraps an editor; `screen` points to that inner editor, so the tests
    // drive both kinds of sale through the same calls.
    void openRapida(bool waitLoads = true) {
        host();
        auto* rapida = new VentaRapidaScreen(*productos, *clientes, *ventas, *auth, *combos);
        screen = rapida->editor();
        window->layout()->addWidget(rapida);
        show(waitLoads, false);
    }
    void show(bool waitLoads, bool conVenta) {
        // The spy is connected before the window is shown, so that it counts the loads that finish
        // from then on.
        QSignalSpy loads(screen, &PosEditarScreen::loadApplied);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Products, categories, tables, sellers, customers, points, company; the sale and
        // its supplies when there is one.
        if (waitLoads) QTRY_COMPARE_WITH_TIMEOUT(loads.count(), conVenta ? 9 : 7, 5000);
    }

    QStringList toastTexts() const { return toastLog ? toastLog->texts() : QStringList(); }

    // Polls up to 300 times with 10 ms waits, about three seconds, and the waits keep the event
    // loop running so the dialog can open. Ended or hidden dialogs are skipped: one closed earlier
    // may still be a child of the window. Returns null when none appears, so callers check the
    // result.
    template <class Dialog>
    Dialog* dialog() {
        for (int i = 0; i < 300; ++i) {
            for (Dialog* d : window->findChildren<Dialog*>())
                if (!d->isEnded() && d->isVisible()) return d;
            QTest::qWait(10);
        }
        return nullptr;
    }

    // The paths of the requests so far, "METHOD path", in order.
    QStringList trail() const {
        QStringList out;
        for (const RecordedRequest& r : backend.requests()) out << r.method + QLatin1Char(' ') + r.path;
        return out;
    }
    // Matches anywhere in the entry, since each one begins with the method: "/api/ventas/" finds
    // "POST /api/ventas/store".
    QStringList trailOf(const QString& prefix) const {
        QStringList out;
        for (const QString& t : trail())
            if (t.contains(prefix)) out << t;
        return out;
    }
};

}  // namespace editortest
