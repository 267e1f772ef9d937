// The customer routes through the real route table and a signed-in session.
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "screens/clientes/cliente_form_screen.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/clientes/ventas_cliente_screen.h"
#include "screens/clientes/ventas_cliente_table_model.h"
#include "screens/clientes/ver_cliente_screen.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"

using vok::test::RecordedRequest;
using vok::test::SignedInRouter;

namespace {

const QStringList kKeys = {"clientes.ver", "clientes.crear", "clientes.editar", "ventas.ver", "ventas.abonar"};

// Has to run before the first open, because screens request their data as they appear. These paths
// carry the "/api" prefix, and the empty lists are enough for screens whose rows do not matter
// here.
void seed(SignedInRouter& r) {
    r.backend.onJson("GET", "/api/clientes", {{"data", Json::array({{{"id", 3}, {"nombre", "Ana"}}})}});
    r.backend.onJson("GET", "/api/clientes/3", {{"id", 3}, {"nombre", "Ana"}});
    r.backend.onJson("GET", "/api/geo/paises", Json::array());
    r.backend.onJson("GET", "/api/ventas",
                     {{"data", Json::array()}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 0}}}});
}

}  // namespace

class ClientesRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void eachRouteShowsItsScreen() {
        SignedInRouter r(kKeys);
        seed(r);
        QVERIFY(r.screenIn<ClientesScreen>(r.open("/clientes")));
        QVERIFY(r.screenIn<CrearClienteScreen>(r.open("/clientes/nuevo")));
        QVERIFY(r.screenIn<VerClienteScreen>(r.open("/clientes/ver/3")));
        QVERIFY(r.screenIn<EditarClienteScreen>(r.open("/clientes/editar/3")));
        auto* ventas = r.screenIn<VentasClienteScreen>(r.open("/clientes/3/ventas"));
        QVERIFY(ventas);
        // The request leaves asynchronously, so it is polled for before last() is called, which
        // needs a non-empty list.
        QTRY_VERIFY(!r.backend.requestsTo("GET", "/api/ventas").isEmpty());
        const RecordedRequest v = r.backend.requestsTo("GET", "/api/ventas").last();
        // The 3 in the path must arrive as the filter on the sales request.
        QCOMPARE(v.queryValue("cliente_id"), QStringLiteral("3"));
        QVERIFY(v.hasHeader("authorization"));
    }

    // The sales route hands over the session: the payment button follows "ventas.abonar".
    void salesRouteReadsThePaymentKey() {
        // The first pass holds all five keys, the second just "ventas.ver", which still opens the
        // route but must not offer "Cobrar".
        for (bool abonar : {true, false}) {
            SignedInRouter r(abonar ? kKeys : QStringList{"ventas.ver"});
            seed(r);
            // Takes the place of the empty sales list from seed. The sale is invoiced, on credit
            // and has 10 outstanding, so the key alone decides between the two passes.
            r.backend.onJson("GET", "/api/ventas",
                             {{"data", Json::array({{{"id", 9}, {"estado", "Facturada"}, {"condicion_pago", "Credito"},
                                                     {"saldo_pendiente", 10}}})},
                              {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 1}}}});
            auto* s = r.screenIn<VentasClienteScreen>(r.open("/clientes/3/ventas"));
            QVERIFY(s);
            QTRY_COMPARE(s->state().ventas.size(), size_t(1));
            // The action texts must be filled before the next check; otherwise the pass without
            // the key would succeed on a row that has no actions yet.
            QTRY_VERIFY(!s->model()->textosAt(0).acciones.isEmpty());
            QCOMPARE(s->model()->textosAt(0).acciones.contains(QStringLiteral("Cobrar")), abonar);
        }
    }
};

VOK_TEST(ClientesRoutesTest)
#include "clientes_routes_tests.moc"
