// The date-range reports of the demo shop: sales details, the invoices and the purchases
// and expenses of the tax declaration, and the profit. The figures are fixed; each
// reply names the range it was asked for. Also the home dashboard's summary, one point a
// day over the range asked for (at most 366). And the reports shown on screen only: the
// ingredient and product balance and the customers with a balance in their favour.
#include "demo_business.h"
#include "core/honduras_clock.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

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

// The business goals, one of each colour, kept while the dev backend runs.
Json demoMetasIniciales() {
    return Json::parse(R"([
      {"id":1,"nombre":"Ventas de diciembre","tipo":"ventas","valor_objetivo":150000,"valor_actual":118500.5,
       "progreso":79,"color_estado":"amarillo","estado":"Activa","fecha_inicio":"2026-12-01","fecha_fin":"2026-12-31",
       "asignado_a":1,"asignado_nombre":"Administrador Demo"},
      {"id":2,"nombre":"Clientes nuevos","tipo":"clientes","valor_objetivo":40,"valor_actual":46,
       "progreso":115,"color_estado":"verde","estado":"Cumplida","fecha_inicio":"2026-11-01","fecha_fin":"2026-12-31"},
      {"id":3,"nombre":"Café molido 400 g","tipo":"productos","valor_objetivo":300,"valor_actual":52,
       "progreso":17.3,"color_estado":"rojo","estado":"Activa","fecha_inicio":"2026-12-01","fecha_fin":"2026-12-31"},
      {"id":4,"nombre":"Ventas de la sucursal San Pedro Sula","tipo":"ventas","valor_objetivo":60000,
       "progreso":0,"color_estado":"gris","estado":"Pausada","fecha_inicio":"2027-01-01","fecha_fin":"2027-03-31"}
    ])");
}

// The growth assistant's state: today's report with a dozen priority customers.
Json demoEstadoAsistente(const Json& metas) {
    Json estado = Json::parse(R"({
      "limite_diario":3,"usados_hoy":1,"disponibles_hoy":2,"puede_generar":true,
      "reporte_hoy":{"fecha_generacion":"2026-12-16 08:15","contenido":"1. Los fines de semana venden 40 % más: refuerce el turno del sábado.\n2. El café molido va lejos de su meta: ofrézcalo en combo con pan dulce.\n3. Doce clientes frecuentes no compran desde hace más de dos semanas: invítelos con un descuento.",
        "datos_crudos":{"clientes_prioritarios":[
          {"cliente":"Comercial Hernández","prioridad":"VIP","dias_sin_compra":3},
          {"cliente":"María José Zelaya","prioridad":"vip","dias_sin_compra":16},
          {"cliente":"Ferretería El Progreso","prioridad":"Alta","dias_sin_compra":21},
          {"cliente":"Carlos Mejía","prioridad":"Alta","dias_sin_compra":18},
          {"cliente":"Restaurante Doña Lupe","prioridad":"Media","dias_sin_compra":0},
          {"cliente":"Hotel Plaza Copán","prioridad":"VIP","dias_sin_compra":25},
          {"cliente":"Ana Lucía Rivera","prioridad":"Media","dias_sin_compra":15},
          {"cliente":"Taller Mecánico Flores","prioridad":"Alta","dias_sin_compra":30},
          {"cliente":"Escuela Morazán","prioridad":"Media","dias_sin_compra":14},
          {"cliente":"Pedro Castillo","prioridad":"Alta","dias_sin_compra":19},
          {"cliente":"Clínica San Jorge","prioridad":"Media","dias_sin_compra":22},
          {"cliente":"Luis Fernando Paz","prioridad":"Media","dias_sin_compra":40}]}}
    })");
    estado["metas"] = metas;
    return estado;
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

// The ingredient and product balance of the shop's two branches: a few ingredients short
// for tomorrow, the products sold; `sucursal_id` keeps one branch.
FakeResponse demoBalance(const RecordedRequest& req) {
    const Json sucursales = Json::parse(R"([{"id":1,"nombre":"Casa Matriz"},{"id":2,"nombre":"Sucursal San Pedro Sula"}])");
    const Json ingredientes = Json::parse(R"([
      {"sucursal_id":1,"sucursal":"Casa Matriz","ingrediente":"Harina de trigo","unidad":"lb","consumido_periodo":84,
       "promedio_consumo_diario":12,"existencias_actuales":9.5,"stock_minimo":12,"faltante_siguiente_dia":2.5,
       "cobertura_dias":0.79,"bajo_stock":true},
      {"sucursal_id":1,"sucursal":"Casa Matriz","ingrediente":"Leche entera","unidad":"L","consumido_periodo":35,
       "promedio_consumo_diario":5,"existencias_actuales":22,"stock_minimo":5,"faltante_siguiente_dia":0,
       "cobertura_dias":4.4,"bajo_stock":false},
      {"sucursal_id":1,"sucursal":"Casa Matriz","ingrediente":"Café en grano","unidad":"lb","consumido_periodo":"17.5",
       "promedio_consumo_diario":"2.5","existencias_actuales":"1.5","stock_minimo":"2.5","faltante_siguiente_dia":"1",
       "cobertura_dias":0.6,"bajo_stock":true},
      {"sucursal_id":1,"sucursal":"Casa Matriz","ingrediente":"Azúcar","unidad":"lb","consumido_periodo":21,
       "promedio_consumo_diario":3,"existencias_actuales":40,"stock_minimo":3,"faltante_siguiente_dia":0,
       "cobertura_dias":13.33,"bajo_stock":false},
      {"sucursal_id":1,"sucursal":"Casa Matriz","ingrediente":"Queso seco","unidad":"lb","consumido_periodo":0,
       "promedio_consumo_diario":0,"existencias_actuales":6,"stock_minimo":0,"faltante_siguiente_dia":0,
       "cobertura_dias":null,"bajo_stock":false},
      {"sucursal_id":2,"sucursal":"Sucursal San Pedro Sula","ingrediente":"Harina de trigo","unidad":"lb",
       "consumido_periodo":56,"promedio_consumo_diario":8,"existencias_actuales":30,"stock_minimo":8,
       "faltante_siguiente_dia":0,"cobertura_dias":3.75,"bajo_stock":false},
      {"sucursal_id":2,"sucursal":"Sucursal San Pedro Sula","ingrediente":"Frijoles rojos","unidad":"lb",
       "consumido_periodo":49,"promedio_consumo_diario":7,"existencias_actuales":4,"stock_minimo":7,
       "faltante_siguiente_dia":3,"cobertura_dias":0.57,"bajo_stock":true},
      {"sucursal_id":2,"sucursal":"Sucursal San Pedro Sula","ingrediente":"Tortillas","unidad":"docena",
       "consumido_periodo":70,"promedio_consumo_diario":10,"existencias_actuales":25,"stock_minimo":10,
       "faltante_siguiente_dia":0,"cobertura_dias":2.5,"bajo_stock":false}])");
    const Json productos = Json::parse(R"([
      {"sucursal_id":1,"sucursal":"Casa Matriz","producto":"Baleada sencilla","cantidad_vendida":122,"total_vendido":2440},
      {"sucursal_id":1,"sucursal":"Casa Matriz","producto":"Café americano","cantidad_vendida":96,"total_vendido":2880},
      {"sucursal_id":1,"sucursal":"Casa Matriz","producto":"Pan dulce","cantidad_vendida":75,"total_vendido":1125},
      {"sucursal_id":2,"sucursal":"Sucursal San Pedro Sula","producto":"Baleada con todo","cantidad_vendida":64,
       "total_vendido":"2240.00"},
      {"sucursal_id":2,"sucursal":"Sucursal San Pedro Sula","producto":"Licuado de banano","cantidad_vendida":38,
       "total_vendido":1330.5}])");
    const QString sucursal = req.queryValue(QStringLiteral("sucursal_id"));
    auto deLaSucursal = [&sucursal](const Json& list) {
        Json out = Json::array();
        for (const Json& e : list)
            if (sucursal.isEmpty() || QString::number(e["sucursal_id"].get<long long>()) == sucursal) out.push_back(e);
        return out;
    };
    const Json ing = deLaSucursal(ingredientes);
    const Json prod = deLaSucursal(productos);
    long long bajo = 0;
    double sugerido = 0, vendidos = 0;
    for (const Json& i : ing) {
        if (i["bajo_stock"] == true) ++bajo;
        const Json& f = i["faltante_siguiente_dia"];
        sugerido += f.is_string() ? std::stod(f.get<std::string>()) : f.get<double>();
    }
    for (const Json& p : prod) vendidos += p["cantidad_vendida"].get<double>();
    return FakeResponse::json({{"resumen",
                                {{"ingredientes_monitoreados", ing.size()},
                                 {"ingredientes_bajo_stock", bajo},
                                 {"compra_produccion_sugerida", sugerido},
                                 {"cantidad_total_productos_vendidos", vendidos}}},
                               {"ingredientes", ing},
                               {"productos", prod},
                               {"sucursales_disponibles", sucursales},
                               {"fecha_desde", req.queryValue(QStringLiteral("fecha_desde")).toStdString()},
                               {"fecha_hasta", req.queryValue(QStringLiteral("fecha_hasta")).toStdString()}});
}

// The customers holding a balance in their favour; `q` looks in name, DNI, phone and e-mail.
FakeResponse demoClientesSaldoFavor(const RecordedRequest& req) {
    const Json clientes = Json::parse(R"([
      {"id":2,"nombre":"Comercial Hernández","dni":"0801-1985-01234","telefono":"9876-5432",
       "email":"compras@hernandez.hn","tipo_cliente":"Mayorista","credito":15000,"saldo":1250.5},
      {"id":5,"nombre":"María José Zelaya","dni":"0801-1990-04567","telefono":"3344-1122",
       "email":"mjzelaya@correo.hn","tipo_cliente":"Frecuente","credito":"2000","saldo":"250.50"},
      {"id":7,"nombre":"Ferretería El Progreso","dni":"0501-1978-00981","telefono":"2550-7788",
       "email":"ventas@elprogreso.hn","tipo_cliente":"Mayorista","credito":25000,"saldo":3400},
      {"id":9,"nombre":"Carlos Mejía","dni":"0801-1988-07766","email":"cmejia@correo.hn",
       "tipo_cliente":"Detalle","credito":0,"saldo":80},
      {"id":12,"nombre":"Hotel Plaza Copán","dni":"0401-2001-00045","telefono":"2651-4455",
       "email":"reservas@plazacopan.hn","tipo_cliente":"Corporativo","credito":40000,"saldo":12500.75},
      {"id":15,"nombre":"Ana Lucía Rivera","dni":"0801-1995-03321","telefono":"",
       "email":"alrivera@correo.hn","tipo_cliente":"Frecuente","credito":1000,"saldo":45}])");
    const QString q = req.queryValue(QStringLiteral("q")).trimmed().toLower();
    Json data = Json::array();
    double total = 0;
    for (const Json& c : clientes) {
        if (!q.isEmpty()) {
            bool hit = false;
            for (const char* key : {"nombre", "dni", "telefono", "email"})
                if (c.contains(key) && QString::fromStdString(c[key].get<std::string>()).toLower().contains(q)) hit = true;
            if (!hit) continue;
        }
        const Json& saldo = c["saldo"];
        total += saldo.is_string() ? std::stod(saldo.get<std::string>()) : saldo.get<double>();
        data.push_back(c);
    }
    return FakeResponse::json(
        {{"data", data}, {"resumen", {{"total_clientes", data.size()}, {"total_saldo_favor", std::round(total * 100) / 100}}}});
}

}  // namespace

void registerDemoReportes(FakeBackend& backend) {
    auto metas = std::make_shared<Json>(demoMetasIniciales());
    auto usados = std::make_shared<int>(1);
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/negocio-inteligente/metas"),
               [metas](const RecordedRequest&) { return FakeResponse::json({{"metas", *metas}}); });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/negocio-inteligente/metas/store"),
               [metas](const RecordedRequest& req) {
                   Json meta = req.json.value_or(Json::object());
                   long long next = 1;
                   for (const Json& m : *metas) next = std::max(next, m.value("id", 0LL) + 1);
                   meta["id"] = next;
                   meta["progreso"] = 0;
                   meta["color_estado"] = "rojo";
                   metas->push_back(meta);
                   return FakeResponse::json({{"meta", meta}}, 201);
               });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/negocio-inteligente/metas/update/:id"),
               [metas](const RecordedRequest& req) {
                   const long long id = req.params.value(QStringLiteral("id")).toLongLong();
                   for (Json& m : *metas)
                       if (m.value("id", 0LL) == id) {
                           for (const auto& [k, v] : req.json.value_or(Json::object()).items()) m[k] = v;
                           return FakeResponse::json({{"meta", m}});
                       }
                   return FakeResponse::json({{"message", "Meta no encontrada"}}, 404);
               });
    backend.on(QStringLiteral("DELETE"), QStringLiteral("/api/negocio-inteligente/metas/:id"),
               [metas](const RecordedRequest& req) {
                   const long long id = req.params.value(QStringLiteral("id")).toLongLong();
                   for (auto it = metas->begin(); it != metas->end(); ++it)
                       if (it->value("id", 0LL) == id) {
                           metas->erase(it);
                           return FakeResponse::json({{"message", "Meta eliminada"}});
                       }
                   return FakeResponse::json({{"message", "Meta no encontrada"}}, 404);
               });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/negocio-inteligente/estado"), [metas, usados](const RecordedRequest&) {
        Json estado = demoEstadoAsistente(*metas);
        estado["usados_hoy"] = *usados;
        estado["disponibles_hoy"] = std::max(0, 3 - *usados);
        estado["puede_generar"] = *usados < 3;
        return FakeResponse::json(estado);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/negocio-inteligente/reporte/generar"),
               [metas, usados](const RecordedRequest&) {
                   if (*usados >= 3)
                       return FakeResponse::json({{"message", "Alcanzaste el límite diario de reportes."}}, 429);
                   ++*usados;
                   const Json estado = demoEstadoAsistente(*metas);
                   return FakeResponse::json({{"reporte", estado["reporte_hoy"]},
                                              {"usados_hoy", *usados},
                                              {"disponibles_hoy", 3 - *usados},
                                              {"puede_generar", *usados < 3}});
               });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/dashboard/resumen"), [](const RecordedRequest& req) {
        const QDate today = HondurasClock::today();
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
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/reportes/balance-ingredientes-productos"), demoBalance);
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/reportes/clientes-saldo-favor"), demoClientesSaldoFavor);
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/reportes/ganancias"), [](const RecordedRequest& req) {
        return demoReporteRango(req, Json::parse(R"({
          "cantidad_ventas":63,"total_ventas":18450.75,"ingresos_sin_saldo":17850.75,"pagos_saldo_excluidos":600,
          "total_gastos":2665.4,"total_compras":8090.5,"total_egresos":10755.9,"ganancia":7094.85
        })"));
    });
}

}  // namespace vok::devbackend
