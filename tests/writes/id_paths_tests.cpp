// Ids stay 64-bit from the route to the request: 2^40 + 1 cut to 32 bits would be 1.

#include <QTest>

#include "services/ingredientes_service.h"
#include "services/productos_service.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"

namespace {

constexpr qint64 kWideId = (qint64(1) << 40) + 1;  // 1099511627777

}  // namespace

class IdPathsTest : public QObject {
    Q_OBJECT
private slots:
    void transferBodiesKeepTheIds_data() {
        QTest::addColumn<bool>("producto");
        QTest::newRow("product") << true;
        QTest::newRow("ingredient") << false;
    }
    void transferBodiesKeepTheIds() {
        QFETCH(bool, producto);
        const Json body = producto
                              ? ProductosService::transferenciaBody(kWideId, kWideId + 1, kWideId + 2, 2.5, std::nullopt)
                              : IngredientesService::transferenciaBody(kWideId, kWideId + 1, kWideId + 2, 2.5,
                                                                       std::nullopt);
        QCOMPARE(body.dump(), std::string(producto ? R"({"producto_id":1099511627777,)" : R"({"ingrediente_id":1099511627777,)") +
                                  R"("sucursal_origen_id":1099511627778,"sucursal_destino_id":1099511627779,"cantidad":2.5})");
    }

    // Each route reads the record it names, whole.
    void routesCarryTheWholeId_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("permission");
        QTest::addColumn<QString>("read");
        QTest::newRow("customer edit") << "/clientes/editar/1099511627777" << "clientes.editar"
                                       << "/api/clientes/1099511627777";
        QTest::newRow("customer view") << "/clientes/ver/1099511627777" << "clientes.ver" << "/api/clientes/1099511627777";
        QTest::newRow("customer sales") << "/clientes/1099511627777/ventas" << "ventas.ver"
                                        << "/api/clientes/1099511627777";
        QTest::newRow("return edit") << "/devoluciones/editar/1099511627777" << "devoluciones.editar"
                                     << "/api/devoluciones/1099511627777";
        QTest::newRow("supply edit") << "/insumos/editar/1099511627777" << "insumos.editar" << "/api/insumos/1099511627777";
    }
    void routesCarryTheWholeId() {
        QFETCH(QString, location);
        QFETCH(QString, permission);
        QFETCH(QString, read);
        vok::test::SignedInRouter r({permission});
        // The lookups the forms read before their record.
        r.backend.onJson("GET", "/api/productos/foraneas", {{"sucursales", Json::array()}});
        r.backend.onJson("GET", "/api/clientes/clientesPOS", {{"clientes", Json::array()}});
        r.backend.onJson("GET", read, {{"id", kWideId}, {"nombre", "Ana"}});
        QVERIFY(r.open(location));
        QTRY_COMPARE(r.backend.requestsTo("GET", read).size(), 1);
        for (const auto& req : r.backend.requests())
            QVERIFY2(!req.path.endsWith(QLatin1String("/1")), qPrintable(req.path));
    }
};

VOK_TEST(IdPathsTest)

#include "id_paths_tests.moc"
