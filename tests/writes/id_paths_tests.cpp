// Ids stay 64-bit from the route to the request: 2^40 + 1 cut to 32 bits would be 1.

#include <QTest>

#include "services/atributos_service.h"
#include "services/categorias_service.h"
#include "services/colores_service.h"
#include "services/combos_service.h"
#include "services/ingredientes_service.h"
#include "services/marcas_service.h"
#include "services/productos_service.h"
#include "services/roles_permisos_service.h"
#include "services/unidades_service.h"
#include "support/service_fixture.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

namespace {

// The 1 is widened before the shift, because shifting a 32-bit int by 40 is undefined. The
// neighbours used below, kWideId + 1 and + 2, would be cut to 2 and 3.
constexpr qint64 kWideId = (qint64(1) << 40) + 1;  // 1099511627777

// Runs `call` on a fresh `Service` and gives the path and body of the one request it sent.
template <class Service, class Call>
QString idPathOf(Call call) {
    // A new fixture for each call keeps the count of requests to this call alone.
    vok::test::ServiceFixture<Service> f;
    // Answers any method and path with an empty object, so a wrong path still gets a reply and
    // appears in the comparison. What the service makes of the reply is not looked at.
    f.backend.on("*", "*", [](const vok::test::RecordedRequest&) { return vok::test::FakeResponse::json(Json::object()); });
    vok::test::wait(call(*f.service));
    // Path and body are joined by one space, so a request without a body ends in a space, as in
    // "/marcas/1099511627777 ". Any count other than one gives a text such as "2 requests", which
    // matches no expected path and shows the count in the failure.
    return f.backend.requests().size() == 1 ? f.backend.lastRequest().path + QLatin1Char(' ') +
                                                  QString::fromUtf8(f.backend.lastRequest().body)
                                            : QStringLiteral("%1 requests").arg(f.backend.requests().size());
}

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
        // Three different ids, so two of them swapped would show as well as one cut short. The
        // closing std::nullopt adds no key to the expected body.
        const Json body = producto
                              ? ProductosService::transferenciaBody(kWideId, kWideId + 1, kWideId + 2, 2.5, std::nullopt)
                              : IngredientesService::transferenciaBody(kWideId, kWideId + 1, kWideId + 2, 2.5,
                                                                       std::nullopt);
        // Compares the whole text, so the order of the keys and the way numbers are written count
        // too. The two bodies differ only in their first key.
        QCOMPARE(body.dump(), std::string(producto ? R"({"producto_id":1099511627777,)" : R"({"ingrediente_id":1099511627777,)") +
                                  R"("sucursal_origen_id":1099511627778,"sucursal_destino_id":1099511627779,"cantidad":2.5})");
    }

    // Each service writes the whole id into its path (and body): 2^40 + 1 is not 1.
    void servicePathsCarryTheWholeId_data() {
        // The requests are sent here, while the rows are being built: each idPathOf() runs its
        // service call to the end and stores the text. The test function then only compares two
        // strings.
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        // Here the values left out are sent as null, where the transfer bodies above drop the key.
        QTest::newRow("category update")
            << idPathOf<CategoriasService>([](auto& s) { return s.actualizarCategoria(kWideId, "A", std::nullopt, true, std::nullopt); })
            << R"(/categorias/update/1099511627777 {"nombre":"A","descripcion":null,"publicado_catalogo":true,"catalogo_slug":null})";
        QTest::newRow("brand read") << idPathOf<MarcasService>([](auto& s) { return s.obtenerMarca(kWideId); })
                                    << "/marcas/1099511627777 ";
        QTest::newRow("unit delete") << idPathOf<UnidadesService>([](auto& s) { return s.eliminarUnidad(kWideId); })
                                     << "/unidad/1099511627777 ";
        QTest::newRow("attribute update")
            << idPathOf<AtributosService>([](auto& s) { return s.actualizarAtributo(kWideId, "Talla"); })
            << R"(/atributos/update/1099511627777 {"nombre":"Talla"})";
        QTest::newRow("combo update") << idPathOf<CombosService>([](auto& s) { return s.actualizarCombo(kWideId, Json::object()); })
                                      << "/combos/update/1099511627777 {}";
        // The id is the fourth argument, after the three colours, and goes into the path only; the
        // body starts with the theme.
        QTest::newRow("colours update")
            << idPathOf<ColoresService>([](auto& s) { return s.actualizar("#000000", "#111111", "#222222", kWideId, "dark"); })
            << R"(/colores/update/1099511627777 {"tema_color":"dark","color_primario":"#000000","color_secundario":"#111111","color_terciario":"#222222"})";
        QTest::newRow("role update") << idPathOf<RolesPermisosService>([](auto& s) { return s.updateRole(kWideId, "Caja"); })
                                     << R"(/rol-permisos/roles/update/1099511627777 {"nombre":"Caja"})";
        // One id goes into the path and the other into the body, so both places are checked. The
        // quantity 2 is expected as 2.0, a decimal number.
        QTest::newRow("production")
            << idPathOf<ProductosService>([](auto& s) { return s.producirProducto(kWideId, kWideId + 1, 2); })
            << R"(/productos/producir/1099511627777 {"sucursal_id":1099511627778,"cantidad":2.0})";
    }
    void servicePathsCarryTheWholeId() {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    // Each route reads the record it names, whole.
    void routesCarryTheWholeId_data() {
        // A row gives the route to open, the one permission the user holds, and the backend path
        // the page must read. These paths start with /api, unlike those recorded from the services
        // above.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("permission");
        QTest::addColumn<QString>("read");
        QTest::newRow("customer edit") << "/clientes/editar/1099511627777" << "clientes.editar"
                                       << "/api/clientes/1099511627777";
        QTest::newRow("customer view") << "/clientes/ver/1099511627777" << "clientes.ver" << "/api/clientes/1099511627777";
        // The id stands in the middle of this route, and the record read is the customer, though
        // the permission is the one for sales.
        QTest::newRow("customer sales") << "/clientes/1099511627777/ventas" << "ventas.ver"
                                        << "/api/clientes/1099511627777";
        QTest::newRow("return edit") << "/devoluciones/editar/1099511627777" << "devoluciones.editar"
                                     << "/api/devoluciones/1099511627777";
        QTest::newRow("supply edit") << "/insumos/editar/1099511627777" << "insumos.editar" << "/api/insumos/1099511627777";
        QTest::newRow("brand edit") << "/marcas/editar/1099511627777" << "marcas.editar" << "/api/marcas/1099511627777";
        // The route says unidades while the backend path says unidad.
        QTest::newRow("unit view") << "/unidades/ver/1099511627777" << "unidades.ver" << "/api/unidad/1099511627777";
        QTest::newRow("combo edit") << "/combos/editar/1099511627777" << "combos.editar" << "/api/combos/1099511627777";
        QTest::newRow("register edit") << "/cajas/editar/1099511627777" << "cajas.editar" << "/api/cajas/1099511627777";
    }
    void routesCarryTheWholeId() {
        QFETCH(QString, location);
        QFETCH(QString, permission);
        QFETCH(QString, read);
        // Signs in with this row's permission and no other, so the route has to open on that
        // alone.
        vok::test::SignedInRouter r({permission});
        // The lookups the forms read before their record.
        r.backend.onJson("GET", "/api/productos/foraneas", {{"sucursales", Json::array()}});
        r.backend.onJson("GET", "/api/clientes/clientesPOS", {{"clientes", Json::array()}});
        r.backend.onJson("GET", "/api/productos/productosPOS", {{"productos", Json::array()}});
        r.backend.onJson("GET", "/api/sucursales", {{"data", Json::array()}});
        r.backend.onJson("GET", "/api/empleados", {{"data", Json::array()}});
        // One small reply serves every kind of record. It is set up before open(), so it is ready
        // when the page asks.
        r.backend.onJson("GET", read, {{"id", kWideId}, {"nombre", "Ana"}});
        QVERIFY(r.open(location));
        // The page sends its read from the event loop, so the check waits for it; a second read of
        // the same record would fail the comparison.
        QTRY_COMPARE(r.backend.requestsTo("GET", read).size(), 1);
        // Looks at every request recorded so far, lookups included. An id cut to 32 bits would end
        // a path in "/1", while the whole id ends in "/1099511627777" and does not match.
        for (const auto& req : r.backend.requests())
            QVERIFY2(!req.path.endsWith(QLatin1String("/1")), qPrintable(req.path));
    }
};

VOK_TEST(IdPathsTest)

#include "id_paths_tests.moc"
