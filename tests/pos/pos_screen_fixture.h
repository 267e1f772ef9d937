/*
 * Prepares what a point-of-sale test needs, in the order it is needed. The constructor starts the
 * fake backend, registers its routes, logs a user in, builds the services and installs the
 * recording navigator; `open()` then makes the window and the screen and normally waits for the
 * loads. Between the two a test may change the reply members or give routes a delay or a failure.
 * The destructor takes the window down first and then puts the previous navigator back.
 */
#pragma once

// A point-of-sale screen over the fake backend, in a window with its message bar, with
// every load answered from the fixture's replies.

#include <memory>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "screens/ventas/pos/pos_screen.h"
#include "services/clientes_service.h"
#include "services/combos_service.h"
#include "services/productos_service.h"
#include "services/ventas_service.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "shell/toast_host.h"

namespace postest {

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

// `extra` is written last, so it can replace a default as well as add a key: passing
// `codigo_barra` overrides the blank one.
inline Json producto(qint64 id, const char* nombre, double precio, double existencias, Json extra = Json::object()) {
    Json p = {{"id", id}, {"nombre", nombre}, {"precio", precio}, {"existencias", existencias}, {"codigo_barra", ""}};
    for (auto it = extra.begin(); it != extra.end(); ++it) p[it.key()] = it.value();
    return p;
}

// Members are destroyed in reverse order, so the services go before the client they refer to, and
// the backend goes last. Keep that order when adding a member.
struct PosFixture {
    FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<ProductosService> productos;
    std::unique_ptr<ClientesService> clientes;
    std::unique_ptr<VentasService> ventas;
    std::unique_ptr<CombosService> combos;
    std::unique_ptr<QWidget> window;
    vok::test::RecordingNavigator navigator;
    Navigator* previousNavigator = nullptr;
    ToastHost* toasts = nullptr;
    PosScreen* screen = nullptr;
    // Raised by the screen's `loadApplied` signal; failed loads count too, so a test with a
    // failing route still gets through `open()`.
    int loadsApplied = 0;

    // Priced 2.5 with 10 in stock, in the category listed next; several tests work out their
    // totals from these numbers.
    Json catalogo = Json::array({producto(7, "Café", 2.5, 10, {{"codigo_barra", "7501000000007"}, {"categoria_id", 1}})});
    Json categorias = Json::array({{{"id", 1}, {"nombre", "Bebidas"}}});
    Json clientesReply = Json::array({{{"id", 5}, {"nombre", "Ana Pérez"}}});
    Json vendedores = Json::array();
    Json mesas = Json::array({{{"id", 1}, {"nombre", "Mesa 1"}, {"capacidad", 4}, {"estado", "Libre"}, {"sucursal_id", 1}}});
    Json empresa = {{"data", {{"actividad_economica", "Comercio"}, {"propinas_habilitadas", true}}}};

    // `roles`: role name and its permission keys.
    explicit PosFixture(const QString& role = QStringLiteral("Admin"), QStringList keys = {}) {
        backend.start();
        backend.setApiPrefix(QString());
        // Swapped in before the login below, so that whatever the login keeps goes to memory.
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        Json permisos = Json::array();
        for (const QString& k : keys) permisos.push_back({{"nombre", k.toStdString()}});
        const Json user = {{"id", 1},
                           {"nombre", "Ana"},
                           {"roles", Json::array({{{"nombre", role.toStdString()}, {"permisos", permisos}}})}};
        backend.onJson("POST", "/login", {{"token", "tok"}, {"user", user}});
        backend.onJson("GET", "/auth/context", Json::object());
        // The handler reads the member when the request arrives, not now, so a test can set
        // `catalogo` after construction. The same holds for the other handlers that capture
        // `this`.
        backend.on("GET", "/productos/productosPOS", [this](const RecordedRequest&) {
            return FakeResponse::json({{"productos", catalogo}});
        });
        backend.on("GET", "/productos/foraneas", [this](const RecordedRequest&) {
            return FakeResponse::json({{"categorias", categorias}});
        });
        backend.on("GET", "/clientes/clientesPOS", [this](const RecordedRequest&) {
            return FakeResponse::json({{"clientes", clientesReply}});
        });
        backend.on("GET", "/ventas/vendedores", [this](const RecordedRequest&) {
            return FakeResponse::json({{"vendedores", vendedores}});
        });
        backend.on("GET", "/mesas", [this](const RecordedRequest&) { return FakeResponse::json({{"data", mesas}}); });
        backend.on("GET", "/empresa", [this](const RecordedRequest&) { return FakeResponse::json(empresa); });
        backend.onJson("POST", "/ventas/store", {{"message", "ok"}, {"venta", {{"id", 99}}}});
        // The login has a client of its own; changing the timeouts of `http` affects the four
        // services below and not this one.
        auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl()));
        // Runs the event loop until the login has finished, so the screen is built with the user
        // and permissions already known.
        QCoro::waitFor(auth->login(QStringLiteral("ana"), QStringLiteral("x")));
        http = std::make_unique<HttpClient>(backend.baseUrl());
        productos = std::make_unique<ProductosService>(*http);
        clientes = std::make_unique<ClientesService>(*http);
        ventas = std::make_unique<VentasService>(*http);
        combos = std::make_unique<CombosService>(*http);
        previousNavigator = Navigator::instance();
        Navigator::setInstance(&navigator);
    }
    ~PosFixture() {
        // The window goes while the navigator and the services still exist; left to the members'
        // own order, `navigator` would be destroyed before it.
        window.reset();
        Navigator::setInstance(previousNavigator);
    }

    // Opens the screen and, unless told not to, waits for its six loads.
    void open(std::optional<qint64> clienteId = std::nullopt, std::optional<QVariantList> items = std::nullopt,
              QSize size = QSize(1200, 700), bool waitLoads = true) {
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new PosScreen(*productos, *clientes, *ventas, *combos, *auth, clienteId, std::move(items));
        // Connected before the event loop runs again, so no finished load is missed.
        QObject::connect(screen, &PosScreen::loadApplied, screen, [this] { ++loadsApplied; });
        // The layout hands the screen to the window, which deletes it from then on.
        layout->addWidget(screen);
        toasts = new ToastHost(window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Six loads, one for each GET list or record the screen reads: products, categories,
        // customers, sellers, tables and company.
        if (waitLoads) QTRY_COMPARE_WITH_TIMEOUT(loadsApplied, 6, 5000);
    }

    QString toast() const { return toasts->isShowingMessage() ? toasts->currentText() : QString(); }

    template <class Dialog>
    Dialog* dialog() {
        // Looks up to 200 times, 10 ms apart, about two seconds in all; the waits let events run
        // so the dialog can appear. Dialogs already ended or hidden are passed over, as an earlier
        // one may still be a child of the screen. Returns null when none comes, so callers check
        // it.
        for (int i = 0; i < 200; ++i) {
            for (Dialog* d : screen->findChildren<Dialog*>())
                if (!d->isEnded() && d->isVisible()) return d;
            QTest::qWait(10);
        }
        return nullptr;
    }
};

}  // namespace postest
