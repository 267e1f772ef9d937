/*
 * Logs in through the real services over HTTP against a local fake server and builds the screen on
 * top of them. The free functions make the JSON of permissions, sales and pages; the Fixture
 * constructor does the login, and open() creates window, screen and toasts. Tests register their
 * GET /ventas reply between those two steps.
 */
#pragma once

// A signed-in session against the fake backend and a sales list inside a window with
// a toast host, for the sales list tests.

#include <memory>
#include <optional>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "core/navigator.h"
#include "screens/ventas/lista/ventas_screen.h"
#include "services/ventas_service.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "shell/toast_host.h"

namespace ventas_lista_test {

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

// Holds no history right, which is why a non-administrator with this list gets no history mark.
inline const QStringList kTodos = {"ventas.ver",    "ventas.crear",   "ventas.editar",
                                   "ventas.abonar", "ventas.anular",  "ventas.eliminar"};

inline Json ventasPermisos(const QStringList& keys) {
    Json out = Json::array();
    for (const QString& k : keys) out.push_back({{"nombre", k.toStdString()}});
    return out;
}

// The values follow from the id, so tests can predict them: venta(1) has invoice number
// 000-001-01-00001 and total 100.50, while even ids such as venta(2) have an empty number and are
// shown by their id.
inline Json venta(int id, const char* estado, const char* condicion = "Contado", double saldo = 0) {
    return {{"id", id},
            {"numero_factura", id % 2 ? "000-001-01-0000" + std::to_string(id) : ""},
            {"estado", estado},
            {"total", 100.5 * id},
            {"condicion_pago", condicion},
            {"saldo_pendiente", saldo},
            {"cliente", {{"nombre", "Cliente " + std::to_string(id)}}},
            {"sucursal", {{"nombre", "Centro"}}},
            {"vendedor", {{"name", "Ana"}}},
            {"notas", "nota " + std::to_string(id)},
            {"updated_at", "2024-03-05T20:30:00Z"}};
}

// A negative total means "as many as the rows". Passing one, as in pagina(rows, 1, 3, 31),
// announces more pages than are sent.
inline Json pagina(const Json& rows, int current = 1, int last = 1, int total = -1) {
    return {{"data", rows},
            {"meta", {{"current_page", current}, {"last_page", last}, {"total", total < 0 ? int(rows.size()) : total}}}};
}

struct Fixture {
    FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<VentasService> ventas;
    std::unique_ptr<QWidget> window;
    // Both belong to the window as Qt children: null until open(), and no longer valid once the
    // window is reset.
    ToastHost* toasts = nullptr;
    VentasScreen* screen = nullptr;
    vok::test::RecordingNavigator nav;

    explicit Fixture(bool admin = true, std::optional<int> sucursalId = std::nullopt, const QStringList& perms = kTodos) {
        backend.start();
        backend.setApiPrefix(QString());
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        Json user = {{"id", 1}, {"nombre", "Ana"},
                     {"roles", Json::array({{{"nombre", admin ? "Admin" : "Cajero"}, {"permisos", ventasPermisos(perms)}}})}};
        // Without a branch the key is left out altogether.
        if (sucursalId) user["sucursal_id"] = *sucursalId;
        backend.onJson("POST", "/login", {{"token", "tok"}, {"user", user}});
        backend.onJson("GET", "/auth/context", Json::object());
        backend.onJson("GET", "/gastos/sucursales",
                       Json::array({{{"id", 4}, {"nombre", "Centro"}}, {{"id", 5}, {"nombre", "Norte"}}}));
        backend.onJson("GET", "/ventas/vendedores", {{"vendedores", Json::array({{{"usuario_id", 9}, {"nombre", "Luis"}, {"apellido", "Paz"}}})}});
        auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl()));
        // Runs the event loop until the login ends, so its replies have to be registered above.
        QCoro::waitFor(auth->login("ana", "x"));
        http = std::make_unique<HttpClient>(backend.baseUrl());
        ventas = std::make_unique<VentasService>(*http);
        Navigator::setInstance(&nav);
    }
    // The window goes first, because the screen uses the services and the navigator, and nav,
    // declared last, would otherwise be destroyed before it.
    ~Fixture() {
        window.reset();
        Navigator::setInstance(nullptr);
    }
    // Pass waitFirst as false when the first list is late, fails or never comes.
    void open(bool apartados = false, int width = 1200, bool waitFirst = true) {
        window = std::make_unique<QWidget>();
        window->resize(width, 700);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = apartados ? new VentasScreen(*ventas, *auth, "Apartado", "Apartados", "/apartados/nuevo", "/apartados/editar")
                           : new VentasScreen(*ventas, *auth, "Venta", "Ventas", "/ventas/pos", "/ventas/pos/editar");
        layout->addWidget(screen);
        toasts = new ToastHost(window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        if (waitFirst) {
            QVERIFY(QTest::qWaitFor([&] { return !backend.requestsTo("GET", "/ventas").isEmpty(); }));
            waitLoaded();
        }
    }
    // The short wait lets a request just triggered set the loading flag; checked at once, it could
    // still be false from before.
    void waitLoaded() {
        QTest::qWait(20);
        QTRY_VERIFY(!screen->state().loading);
    }
    QList<RecordedRequest> lists() const { return backend.requestsTo("GET", "/ventas"); }
    // Needs at least one recorded list request.
    RecordedRequest lastList() const { return lists().last(); }
};

}  // namespace ventas_lista_test
