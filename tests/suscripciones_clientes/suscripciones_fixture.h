/*
 * Supplies the reply builders, paths and permission keys the tests share, and a Fixture that wires
 * backend, session, client, service and screen together. The constructor starts the backend and
 * registers default replies, but no screen exists until open() is called. A test that needs other
 * replies registers them between the two, because the screen starts loading once opened. open()
 * returns after the first loads have ended; subs(), planesTab(), settle() and waitDialog() use the
 * screen and must not be called earlier.
 */
#pragma once

// A customer-subscriptions screen over the fake backend, inside a window with a
// message bar, for a session holding the given keys.

#include <memory>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/navigator.h"
#include "screens/suscripciones_clientes/planes_tab.h"
#include "screens/suscripciones_clientes/suscripciones_clientes_screen.h"
#include "screens/suscripciones_clientes/suscripciones_tab.h"
#include "services/suscripciones_clientes_service.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "support/signed_in_auth.h"
#include "shell/toast_host.h"

namespace suscripciones_test {

inline const QString kList = QStringLiteral("/suscripciones-clientes");
inline const QString kPlanes = QStringLiteral("/suscripciones-clientes/planes");
inline const QString kForaneas = QStringLiteral("/suscripciones-clientes/foraneas");

inline const QStringList kTodas = {
    "suscripciones_clientes.ver",        "suscripciones_clientes.crear",        "suscripciones_clientes.editar",
    "suscripciones_clientes.eliminar",   "suscripciones_clientes.renovar",      "suscripciones_clientes.facturar",
    "suscripciones_clientes.planes.ver", "suscripciones_clientes.planes.crear", "suscripciones_clientes.planes.editar",
    "suscripciones_clientes.planes.eliminar"};

// A negative total stands for the number of rows, so pagina(rows) describes one complete page. The
// fixture passes 1, 3, 45 instead: two rows that claim to be page 1 of 3.
inline Json pagina(const Json& rows, int current = 1, int last = 1, int total = -1) {
    return {{"data", rows},
            {"meta", {{"current_page", current}, {"last_page", last}, {"total", total < 0 ? int(rows.size()) : total}}}};
}

// Entries of extra replace whole top-level values after the defaults are set. A new "cliente"
// object is not merged with the old one, and a null stays in the reply as null.
inline Json suscripcion(int id, const Json& extra = Json::object()) {
    Json s = {{"id", id},
              {"cliente_id", 10 + id},
              {"cliente", {{"nombre", "Cliente " + std::to_string(id)}}},
              {"plan_id", 1},
              {"plan", {{"nombre", "Básico"}, {"precio_mensual", "450.00"}}},
              {"fecha_inicio", "2025-01-05"},
              {"proximo_pago", "2025-02-05T00:00:00.000000Z"},
              {"estado", "Activo"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
    return s;
}

// Luis has no "dni", which gives the tests a client with a missing value.
inline Json foraneas() {
    return {{"clientes", Json::array({{{"id", 11}, {"nombre", "Ana"}, {"dni", "0801"}}, {{"id", 12}, {"nombre", "Luis"}}})},
            {"impuestos", Json::array({{{"id", 1}, {"nombre", "ISV"}, {"porcentaje", 15}},
                                       {{"id", 2}, {"nombre", "Exento"}, {"porcentaje", 0}}})}};
}

// The second plan has its price as text and no interval, fee, tax object or active flag, so it
// exercises the fallbacks.
inline Json planes() {
    return pagina(Json::array({{{"id", 1}, {"nombre", "Básico"}, {"precio_mensual", 450}, {"intervalo_meses", 1},
                                {"tasa_mora", 50}, {"impuesto_id", 1}, {"impuesto", {{"nombre", "ISV"}}}, {"activo", true}},
                               {{"id", 2}, {"nombre", "Oro"}, {"precio_mensual", "1200.5"}, {"impuesto_id", 2}}}));
}

struct Fixture {
    // Members are destroyed in reverse order: the service goes before the client it was built on,
    // and the backend goes last.
    vok::test::FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<SuscripcionesClientesService> service;
    std::unique_ptr<QWidget> window;
    // toasts and screen belong to the widget tree of window: null before open(), and not to be
    // used once window is reset.
    ToastHost* toasts = nullptr;
    SuscripcionesClientesScreen* screen = nullptr;
    vok::test::RecordingNavigator nav;

    explicit Fixture(const QStringList& keys = kTodas) {
        backend.start();
        backend.setApiPrefix(QString());
        auth = vok::test::signedInAuth(backend, keys);
        http = std::make_unique<HttpClient>(backend.baseUrl());
        service = std::make_unique<SuscripcionesClientesService>(*http);
        backend.onJson("GET", kForaneas, foraneas());
        backend.onJson("GET", kPlanes, planes());
        backend.onJson("GET", kList, pagina(Json::array({suscripcion(1), suscripcion(2)}), 1, 3, 45));
        // Drops what signing in may have recorded, so request counts start with the screen's own
        // loads.
        backend.clearRequests();
        Navigator::setInstance(&nav);
    }
    ~Fixture() {
        // The window goes first, while service, session and navigator still exist. Objects queued
        // with deleteLater() are then deleted here, before the members they may refer to.
        window.reset();
        Navigator::setInstance(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void open(int tab = 1, int width = 1200) {
        window = std::make_unique<QWidget>();
        window->resize(width, 700);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new SuscripcionesClientesScreen(*service, *auth, tab);
        layout->addWidget(screen);
        toasts = new ToastHost(window.get());
        window->show();
        // A failure here returns only from open(), not from the test that called it.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }
    // Every load of the screen ended.
    void settle() {
        // Lets the loads begin; checked too early, the loading flags could still be false and the
        // wait would end at once.
        QTest::qWait(10);
        QTRY_VERIFY(!screen->foraneasLoading() && !planesTab()->state().loading && !subs()->state().loading);
    }
    SuscripcionesTab* subs() const { return screen->suscripcionesTab(); }
    PlanesTab* planesTab() const { return screen->planesTab(); }
    QList<vok::test::RecordedRequest> gets(const QString& path) const { return backend.requestsTo("GET", path); }
    QStringList paths() const {
        QStringList out;
        for (const auto& r : backend.requests()) out << r.method + QLatin1Char(' ') + r.path;
        return out;
    }
    // Searches the screen's descendants until one of the type is visible; if several are, the last
    // one found is returned.
    template <class Dialog>
    Dialog* waitDialog() const {
        Dialog* d = nullptr;
        // A dialog that never shows comes back as null, which the caller checks.
        (void)QTest::qWaitFor([&] {
            for (Dialog* c : screen->findChildren<Dialog*>())
                if (c->isVisible()) d = c;
            return d != nullptr;
        });
        return d;
    }
};

}  // namespace suscripciones_test
