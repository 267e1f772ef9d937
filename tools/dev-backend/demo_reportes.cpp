// The date-range reports of the demo shop: sales details, the invoices and the purchases
// and expenses of the tax declaration, and the profit. The figures are fixed; each
// reply names the range it was asked for.
#include "demo_business.h"

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

Json demoReporteEmpresa() {
    return Json::parse(R"({"razon_social":"Pulpería y Café La Ceiba S. de R.L.","rtn":"08019015123456",
                           "direccion":"Barrio El Centro, 3 calle, Tegucigalpa"})");
}

// The reply with the range it was asked for.
FakeResponse demoReporteRango(const RecordedRequest& req, Json reply) {
    reply["fecha_desde"] = req.queryValue(QStringLiteral("fecha_desde")).toStdString();
    reply["fecha_hasta"] = req.queryValue(QStringLiteral("fecha_hasta")).toStdString();
    return FakeResponse::json(reply);
}

}  // namespace

void registerDemoReportes(FakeBackend& backend) {
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/reportes/detalles-ventas"), [](const RecordedRequest& req) {
        return demoReporteRango(req, Json::parse(R"({
          "total_ventas": 18450.75, "cantidad_ventas": 63,
          "pagos_por_metodo": [
            {"metodo":"Efectivo","total":9870.5},{"metodo":"Tarjeta","total":"5230.25"},
            {"metodo":"Transferencia","total":2350},{"metodo":"Saldo a favor","total":600},{"metodo":"","total":400}],
          "top_clientes": [
            {"cliente":"Comercial Hernández","cantidad_ventas":9,"total_vendido":4120.5},
            {"cliente":"María José Zelaya","cantidad_ventas":7,"total_vendido":"2890.00"},
            {"cliente":"Ferretería El Progreso","cantidad_ventas":4,"total_vendido":2210},
            {"cliente":"","cantidad_ventas":21,"total_vendido":1985.25},
            {"cliente":"Carlos Mejía","cantidad_ventas":3,"total_vendido":960},
            {"cliente":"Restaurante Doña Lupe","cantidad_ventas":2,"total_vendido":745.5}]
        })"));
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/reportes/ventas-facturas"), [](const RecordedRequest& req) {
        Json reply = Json::parse(R"({
          "detalle": [
            {"fecha":"2026-12-01","numero_factura":"000-001-01-00000121","cliente":"Comercial Hernández","rtn":"08019001234567",
             "subtotal":1500,"descuento":0,"impuesto":225,"total":1725},
            {"fecha":"2026-12-03","numero_factura":"000-001-01-00000122","cliente":"Consumidor final","rtn":"",
             "subtotal":"434.78","descuento":"0","impuesto":"65.22","total":"500.00"},
            {"fecha":"2026-12-08","numero_factura":"000-001-01-00000123","cliente":"Ferretería El Progreso","rtn":"05019005551234",
             "subtotal":2000,"descuento":100,"impuesto":285,"total":2185}],
          "totales": {"cantidad":3,"subtotal":3934.78,"descuento":100,"impuesto":575.22,"total":4410}
        })");
        reply["empresa"] = demoReporteEmpresa();
        return demoReporteRango(req, reply);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/reportes/compras-gastos"), [](const RecordedRequest& req) {
        Json reply = Json::parse(R"({
          "compras": [
            {"fecha":"2026-12-02","comprobante":"F-004512","proveedor":"Distribuidora Lempira","rtn":"08019012223334",
             "sucursal":"Casa Matriz","total":6250},
            {"fecha":"2026-12-09","comprobante":"F-000981","proveedor":"Lácteos Sula","rtn":"05019013334445",
             "sucursal":"Sucursal San Pedro Sula","total":"1840.50"}],
          "gastos": [
            {"fecha":"2026-12-05","comprobante":"ENEE-7781","descripcion":"Energía eléctrica de noviembre",
             "proveedor":"ENEE","metodo_pago":"Transferencia","total":2315.4},
            {"fecha":"2026-12-10","comprobante":"R-15","descripcion":"Limpieza del local","proveedor":"",
             "metodo_pago":"Efectivo","total":350}],
          "totales": {"total_compras":8090.5,"total_gastos":2665.4,"total_egresos":10755.9}
        })");
        reply["empresa"] = demoReporteEmpresa();
        return demoReporteRango(req, reply);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/reportes/ganancias"), [](const RecordedRequest& req) {
        return demoReporteRango(req, Json::parse(R"({
          "cantidad_ventas":63,"total_ventas":18450.75,"ingresos_sin_saldo":17850.75,"pagos_saldo_excluidos":600,
          "total_gastos":2665.4,"total_compras":8090.5,"total_egresos":10755.9,"ganancia":7094.85
        })"));
    });
}

}  // namespace vok::devbackend
