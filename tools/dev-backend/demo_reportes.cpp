// The date-range reports of the demo shop: sales details, the invoices and the purchases
// and expenses of the tax declaration, and the profit, each summed from the sales,
// purchases and expenses the lists show for the range asked for (which each reply
// names). Also the home dashboard's summary of the same records, one point a day over
// the range asked for (at most 366). And the reports shown on screen only: the
// ingredient and product balance and the customers with a balance in their favour.
#include "demo_business.h"
#include "core/honduras_clock.h"
#include "demo_negocio.h"
#include "demo_ventas_store.h"

#include <algorithm>
#include <map>
#include <cmath>
#include <memory>
#include <string>

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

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
          {"cliente":"Distribuidora Banegas S. de R.L.","prioridad":"VIP","dias_sin_compra":3},
          {"cliente":"Ana Zelaya","prioridad":"vip","dias_sin_compra":16},
          {"cliente":"Ferretería El Constructor","prioridad":"Alta","dias_sin_compra":21},
          {"cliente":"Carlos Mejía","prioridad":"Alta","dias_sin_compra":18},
          {"cliente":"María López","prioridad":"Media","dias_sin_compra":0},
          {"cliente":"Hotel Plaza Copán","prioridad":"VIP","dias_sin_compra":25},
          {"cliente":"Luis Rivera","prioridad":"Media","dias_sin_compra":15},
          {"cliente":"Jorge Castillo","prioridad":"Alta","dias_sin_compra":30},
          {"cliente":"Karla Ramos","prioridad":"Media","dias_sin_compra":14},
          {"cliente":"Pedro Alvarado","prioridad":"Alta","dias_sin_compra":19},
          {"cliente":"Sofía Banegas","prioridad":"Media","dias_sin_compra":22},
          {"cliente":"Rosa Martínez","prioridad":"Media","dias_sin_compra":40}]}}
    })");
    estado["metas"] = metas;
    return estado;
}

// The dashboard's daily sales: a weekly rhythm, busier at the weekend.
double demoRepNumero(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toDouble();
    return 0.0;
}
double demoRepCentavos(double v) { return std::round(v * 100) / 100; }
std::string demoRepTexto(const Json& row, const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A record's day in Honduras: a bare date as it is, a moment (UTC) six hours back.
QDate demoRepDia(const Json& row) {
    const QString f = QString::fromStdString(demoRepTexto(row, "fecha"));
    if (f.size() == 10) return QDate::fromString(f, Qt::ISODate);
    QDateTime t = QDateTime::fromString(f, Qt::ISODate);
    if (!t.isValid()) return {};
    t.setTimeZone(QTimeZone::utc());
    return t.addSecs(-6 * 3600).date();
}

// The range a report asks for ("fecha_desde", "fecha_hasta"); the last 30 days by default.
struct DemoRepRango {
    QDate desde, hasta;
    bool contiene(const QDate& d) const { return d.isValid() && d >= desde && d <= hasta; }
};
DemoRepRango demoRepRango(const RecordedRequest& req) {
    DemoRepRango r{QDate::fromString(req.queryValue(QStringLiteral("fecha_desde")), Qt::ISODate),
                   QDate::fromString(req.queryValue(QStringLiteral("fecha_hasta")), Qt::ISODate)};
    if (!r.hasta.isValid()) r.hasta = demoHoy();
    if (!r.desde.isValid()) r.desde = r.hasta.addDays(-29);
    return r;
}

// The sales of the list the reports count: invoiced ("Facturada", voided ones left out)
// within the range, newest first as the list has them.
std::vector<const Json*> demoRepVentas(FakeBackend& backend, const DemoRepRango& rango) {
    std::vector<const Json*> out;
    for (const Json& v : demoVentas(backend).rows)
        if (demoRepTexto(v, "estado") == "Facturada" && rango.contiene(demoRepDia(v))) out.push_back(&v);
    return out;
}

// The purchases (voided ones left out) and expenses of the lists within the range.
std::vector<const Json*> demoRepCompras(FakeBackend& backend, const DemoRepRango& rango) {
    std::vector<const Json*> out;
    for (const Json& c : demoComprasRegistradas(backend))
        if (demoRepTexto(c, "estado") != "Anulada" && !c.value("anulada", false) && rango.contiene(demoRepDia(c)))
            out.push_back(&c);
    return out;
}
std::vector<const Json*> demoRepGastos(FakeBackend& backend, const DemoRepRango& rango) {
    std::vector<const Json*> out;
    for (const Json& g : demoGastosRegistrados(backend))
        if (rango.contiene(demoRepDia(g))) out.push_back(&g);
    return out;
}
double demoRepEgresos(FakeBackend& backend, const DemoRepRango& rango) {
    double total = 0;
    for (const Json* c : demoRepCompras(backend, rango)) total += demoRepNumero((*c)["total"]);
    for (const Json* g : demoRepGastos(backend, rango)) total += demoRepNumero((*g)["monto"]);
    return demoRepCentavos(total);
}

std::string demoRepCliente(const Json& venta) {
    const Json& c = venta.contains("cliente") ? venta["cliente"] : Json();
    const std::string nombre = c.is_object() ? demoRepTexto(c, "nombre") : std::string();
    return nombre.empty() ? "Consumidor Final" : nombre;
}

// Sum per key, largest first, at most `max` entries.
std::vector<std::pair<std::string, std::pair<double, double>>> demoRepRanking(
    const std::vector<std::pair<std::string, std::pair<double, double>>>& items, size_t max) {
    std::map<std::string, std::pair<double, double>> sum;
    for (const auto& [k, v] : items) {
        sum[k].first += v.first;
        sum[k].second += v.second;
    }
    std::vector<std::pair<std::string, std::pair<double, double>>> out(sum.begin(), sum.end());
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
    if (out.size() > max) out.resize(max);
    return out;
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

// The customers of the customers list holding a balance in their favour; `q` looks in
// name, DNI, phone and e-mail.
FakeResponse demoClientesSaldoFavor(const test::FakeResource& registro, const RecordedRequest& req) {
    auto saldoDe = [](const Json& v) {
        if (v.is_number()) return v.get<double>();
        return v.is_string() ? QString::fromStdString(v.get<std::string>()).toDouble() : 0.0;
    };
    Json clientes = Json::array();
    for (const Json& c : registro.rows)
        if (c.is_object() && saldoDe(c.value("saldo", Json())) > 0) clientes.push_back(c);
    const QString q = req.queryValue(QStringLiteral("q")).trimmed().toLower();
    Json data = Json::array();
    double total = 0;
    for (const Json& c : clientes) {
        if (!q.isEmpty()) {
            bool hit = false;
            for (const char* key : {"nombre", "dni", "telefono", "email"})
                if (c.contains(key) && c[key].is_string() &&
                    QString::fromStdString(c[key].get<std::string>()).toLower().contains(q))
                    hit = true;
            if (!hit) continue;
        }
        total += saldoDe(c["saldo"]);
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
    FakeBackend* b = &backend;
    // The dashboard: the sales of the list in the range, one point a day (at most 366), the
    // customers and products they sold most, income the sum of those sales and expenses
    // the sum of the listed purchases and expenses of the range.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/dashboard/resumen"), [b](const RecordedRequest& req) {
        DemoRepRango rango = demoRepRango(req);
        if (rango.desde.daysTo(rango.hasta) > 365) rango.desde = rango.hasta.addDays(-365);
        const std::vector<const Json*> ventas = demoRepVentas(*b, rango);
        std::map<QDate, double> porDia;
        std::vector<std::pair<std::string, std::pair<double, double>>> clientes, productos;
        double ingresos = 0;
        for (const Json* v : ventas) {
            const double total = demoRepNumero((*v)["total"]);
            porDia[demoRepDia(*v)] += total;
            ingresos += total;
            clientes.push_back({demoRepCliente(*v), {total, 1}});
            for (const Json& d : v->value("detalles", Json::array())) {
                const Json& prod = d.contains("producto") ? d["producto"] : Json();
                if (!prod.is_object()) continue;
                const double cantidad = demoRepNumero(d["cantidad"]);
                productos.push_back({demoRepTexto(prod, "nombre"), {cantidad * demoRepNumero(d["precio"]), cantidad}});
            }
        }
        Json serie = Json::array();
        if (rango.desde <= rango.hasta)
            for (QDate d = rango.desde; d <= rango.hasta; d = d.addDays(1))
                serie.push_back({{"fecha", d.toString(Qt::ISODate).toStdString()}, {"total", demoRepCentavos(porDia[d])}});
        Json topClientes = Json::array(), topProductos = Json::array();
        for (const auto& [nombre, v] : demoRepRanking(clientes, 12))
            topClientes.push_back({{"cliente", nombre}, {"total", demoRepCentavos(v.first)}, {"cantidad", v.second}});
        for (const auto& [nombre, v] : demoRepRanking(productos, 12))
            topProductos.push_back({{"producto", nombre}, {"total", demoRepCentavos(v.first)}, {"cantidad", v.second}});
        return FakeResponse::json({{"top_clientes", topClientes},
                                   {"top_productos", topProductos},
                                   {"ventas", {{"series", serie}}},
                                   {"finanzas", {{"ingresos", demoRepCentavos(ingresos)}, {"egresos", demoRepEgresos(*b, rango)}}}});
    });
    // Sales details: the invoiced sales of the range, their payments by method and the
    // customers who bought most.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/reportes/detalles-ventas"), [b](const RecordedRequest& req) {
        const std::vector<const Json*> ventas = demoRepVentas(*b, demoRepRango(req));
        double total = 0;
        std::vector<std::pair<std::string, std::pair<double, double>>> metodos, clientes;
        for (const Json* v : ventas) {
            const double t = demoRepNumero((*v)["total"]);
            total += t;
            clientes.push_back({demoRepCliente(*v), {t, 1}});
            for (const Json& p : v->value("pagos", Json::array()))
                metodos.push_back({demoRepTexto(p, "metodo"), {demoRepNumero(p["monto"]), 1}});
        }
        Json pagos = Json::array(), top = Json::array();
        for (const auto& [metodo, v] : demoRepRanking(metodos, 10))
            pagos.push_back({{"metodo", metodo}, {"total", demoRepCentavos(v.first)}});
        for (const auto& [nombre, v] : demoRepRanking(clientes, 10))
            top.push_back({{"cliente", nombre}, {"cantidad_ventas", v.second}, {"total_vendido", demoRepCentavos(v.first)}});
        return demoReporteRango(req, {{"total_ventas", demoRepCentavos(total)},
                                      {"cantidad_ventas", ventas.size()},
                                      {"pagos_por_metodo", pagos},
                                      {"top_clientes", top}});
    });
    // The tax report of sales: every invoice of the list in the range, each broken down
    // from its stored lines and their taxes as the invoice prints it, under the company's
    // own name and RTN.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/reportes/ventas-facturas"), [b](const RecordedRequest& req) {
        Json detalle = Json::array();
        double subtotal = 0, descuento = 0, impuesto = 0, total = 0;
        for (const Json* v : demoRepVentas(*b, demoRepRango(req))) {
            if (demoRepTexto(*v, "tipo_documento") != "Factura") continue;
            const DemoDesgloseVenta desglose = demoDesgloseVenta(*b, *v);
            const Json& c = v->contains("cliente") ? (*v)["cliente"] : Json();
            const Json* cliente = c.is_object() ? b->resource(QStringLiteral("clientes")).find(c.value("id", 0LL)) : nullptr;
            detalle.push_back({{"fecha", demoRepDia(*v).toString(Qt::ISODate).toStdString()},
                               {"numero_factura", (*v)["numero_factura"]},
                               {"cliente", demoRepCliente(*v)},
                               {"rtn", cliente ? demoRepTexto(*cliente, "rtn") : std::string()},
                               {"subtotal", desglose.subtotal},
                               {"descuento", desglose.descuento},
                               {"impuesto", desglose.impuesto},
                               {"total", desglose.total}});
            subtotal += desglose.subtotal;
            descuento += desglose.descuento;
            impuesto += desglose.impuesto;
            total += desglose.total;
        }
        Json reply = {{"detalle", detalle},
                      {"totales", {{"cantidad", detalle.size()},
                                   {"subtotal", demoRepCentavos(subtotal)},
                                   {"descuento", demoRepCentavos(descuento)},
                                   {"impuesto", demoRepCentavos(impuesto)},
                                   {"total", demoRepCentavos(total)}}},
                      {"empresa", demoEncabezadoEmpresa(*b)}};
        return demoReporteRango(req, reply);
    });
    // The tax report of purchases and expenses: the lists' records of the range.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/reportes/compras-gastos"), [b](const RecordedRequest& req) {
        const DemoRepRango rango = demoRepRango(req);
        Json compras = Json::array(), gastos = Json::array();
        double totalCompras = 0, totalGastos = 0;
        for (const Json* c : demoRepCompras(*b, rango)) {
            const Json prov = demoProveedorRef((*c)["proveedor_id"]);
            std::string rtn;
            for (const Json& p : demoProveedoresIniciales())
                if (p["id"] == (*c)["proveedor_id"]) rtn = demoRepTexto(p, "rtn");
            const Json& suc = c->contains("sucursal") ? (*c)["sucursal"] : Json();
            compras.push_back({{"fecha", demoRepDia(*c).toString(Qt::ISODate).toStdString()},
                               {"comprobante", QStringLiteral("C-%1").arg(c->value("id", 0LL), 6, 10, QLatin1Char('0')).toStdString()},
                               {"proveedor", prov.is_object() ? prov["nombre"] : Json("")},
                               {"rtn", rtn},
                               {"sucursal", suc.is_object() ? suc["nombre"] : Json("")},
                               {"total", demoRepNumero((*c)["total"])}});
            totalCompras += demoRepNumero((*c)["total"]);
        }
        for (const Json* g : demoRepGastos(*b, rango)) {
            const Json& prov = g->contains("proveedor") ? (*g)["proveedor"] : Json();
            gastos.push_back({{"fecha", demoRepDia(*g).toString(Qt::ISODate).toStdString()},
                              {"comprobante", QStringLiteral("G-%1").arg(g->value("id", 0LL), 6, 10, QLatin1Char('0')).toStdString()},
                              {"descripcion", (*g)["descripcion"]},
                              {"proveedor", prov.is_object() ? prov["nombre"] : Json("")},
                              {"metodo_pago", (*g)["metodo_pago"]},
                              {"total", demoRepNumero((*g)["monto"])}});
            totalGastos += demoRepNumero((*g)["monto"]);
        }
        Json reply = {{"compras", compras},
                      {"gastos", gastos},
                      {"totales", {{"total_compras", demoRepCentavos(totalCompras)},
                                   {"total_gastos", demoRepCentavos(totalGastos)},
                                   {"total_egresos", demoRepCentavos(totalCompras + totalGastos)}}},
                      {"empresa", demoEncabezadoEmpresa(*b)}};
        return demoReporteRango(req, reply);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/reportes/balance-ingredientes-productos"), demoBalance);
    const test::FakeResource* clientes = &backend.resource(QStringLiteral("clientes"));
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/reportes/clientes-saldo-favor"),
               [clientes](const RecordedRequest& req) { return demoClientesSaldoFavor(*clientes, req); });
    // The profit: the range's invoiced sales less what was paid from customers' balances,
    // less the purchases and expenses of the range.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/reportes/ganancias"), [b](const RecordedRequest& req) {
        const DemoRepRango rango = demoRepRango(req);
        const std::vector<const Json*> ventas = demoRepVentas(*b, rango);
        double total = 0, saldo = 0, compras = 0, gastos = 0;
        for (const Json* v : ventas) {
            total += demoRepNumero((*v)["total"]);
            for (const Json& p : v->value("pagos", Json::array()))
                if (demoRepTexto(p, "metodo") == "Saldo a favor") saldo += demoRepNumero(p["monto"]);
        }
        for (const Json* c : demoRepCompras(*b, rango)) compras += demoRepNumero((*c)["total"]);
        for (const Json* g : demoRepGastos(*b, rango)) gastos += demoRepNumero((*g)["monto"]);
        const double ingresos = total - saldo;
        return demoReporteRango(req, {{"cantidad_ventas", ventas.size()},
                                      {"total_ventas", demoRepCentavos(total)},
                                      {"ingresos_sin_saldo", demoRepCentavos(ingresos)},
                                      {"pagos_saldo_excluidos", demoRepCentavos(saldo)},
                                      {"total_gastos", demoRepCentavos(gastos)},
                                      {"total_compras", demoRepCentavos(compras)},
                                      {"total_egresos", demoRepCentavos(compras + gastos)},
                                      {"ganancia", demoRepCentavos(ingresos - compras - gastos)}});
    });
}

}  // namespace vok::devbackend
