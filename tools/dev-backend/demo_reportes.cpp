// The date-range reports of the demo shop: sales details, the invoices and the purchases
// and expenses of the tax declaration, and the profit. The figures are fixed; each
// reply names the range it was asked for. Also the home dashboard's summary, one point a
// day over the range asked for (at most 366).
#include "demo_business.h"

#include <cmath>

#include <QDate>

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

// The dashboard's daily sales: a weekly rhythm, busier at the weekend.
Json demoDashboardSerie(QDate desde, QDate hasta) {
    Json serie = Json::array();
    if (!desde.isValid() || !hasta.isValid() || hasta < desde) return serie;
    if (desde.daysTo(hasta) > 365) desde = hasta.addDays(-365);
    for (QDate d = desde; d <= hasta; d = d.addDays(1)) {
        const int dow = d.dayOfWeek();
        const double total = 1800 + 350 * ((d.day() * 7) % 5) + (dow >= 5 ? 2400 : 0) + (dow == 7 ? -900 : 0);
        serie.push_back({{"fecha", d.toString(Qt::ISODate).toStdString()}, {"total", total}});
    }
    return serie;
}

}  // namespace

void registerDemoReportes(FakeBackend& backend) {
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/dashboard/resumen"), [](const RecordedRequest& req) {
        const QDate today = QDate::currentDate();
        QDate desde = QDate::fromString(req.queryValue(QStringLiteral("fecha_desde")), Qt::ISODate);
        QDate hasta = QDate::fromString(req.queryValue(QStringLiteral("fecha_hasta")), Qt::ISODate);
        if (!hasta.isValid()) hasta = today;
        if (!desde.isValid()) desde = hasta.addDays(-29);
        const Json serie = demoDashboardSerie(desde, hasta);
        double ventas = 0;
        for (const Json& p : serie) ventas += p["total"].get<double>();
        Json reply = Json::parse(R"({
          "top_clientes": [
            {"cliente":"Comercial Hernández","total":4120.5,"cantidad":9},
            {"cliente":"María José Zelaya","total":2890,"cantidad":7},
            {"cliente":"Ferretería El Progreso","total":2210,"cantidad":4},
            {"cliente":"Carlos Mejía","total":960,"cantidad":3},
            {"cliente":"Restaurante Doña Lupe","total":745.5,"cantidad":2},
            {"cliente":"Hotel Plaza Copán","total":690,"cantidad":2},
            {"cliente":"Ana Lucía Rivera","total":512.25,"cantidad":3},
            {"cliente":"Taller Mecánico Flores","total":480,"cantidad":1},
            {"cliente":"Escuela Morazán","total":455,"cantidad":2},
            {"cliente":"Pedro Castillo","total":310,"cantidad":2},
            {"cliente":"Clínica San Jorge","total":295.5,"cantidad":1},
            {"cliente":"Luis Fernando Paz","total":120,"cantidad":1}],
          "top_productos": [
            {"producto":"Café molido 400 g","total":3120,"cantidad":52},
            {"producto":"Baleada sencilla","total":2440,"cantidad":122},
            {"producto":"Agua purificada 1 L","total":1380,"cantidad":92},
            {"producto":"Pan dulce","total":1125,"cantidad":75},
            {"producto":"Queso seco libra","total":1080,"cantidad":13.5},
            {"producto":"Refresco 600 ml","total":990,"cantidad":45},
            {"producto":"Frijoles rojos libra","total":840,"cantidad":28},
            {"producto":"Tortillas docena","total":720,"cantidad":36},
            {"producto":"Jugo de naranja","total":610,"cantidad":24.4},
            {"producto":"Mantequilla crema","total":575,"cantidad":11.5},
            {"producto":"Arroz libra","total":430,"cantidad":21.5},
            {"producto":"Azúcar libra","total":300,"cantidad":20}]
        })");
        reply["ventas"] = {{"series", serie}};
        reply["finanzas"] = {{"ingresos", std::round(ventas * 100) / 100}, {"egresos", std::round(ventas * 0.58 * 100) / 100}};
        return FakeResponse::json(reply);
    });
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
