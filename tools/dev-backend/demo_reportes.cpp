// The date-range reports of the demo shop: sales details, the invoices and the purchases
// and expenses of the tax declaration, and the profit, each summed from the sales,
// purchases and expenses the lists show for the range asked for (which each reply
// names). Also the home dashboard's summary of the same records, one point a day over
// the range asked for (at most 366), the business goals and the growth assistant, and the
// customers with a balance in their favour. (The ingredient balance is the ingredients'
// module's, demo_ingredientes.cpp.)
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
#include <QLocale>
#include <QTimeZone>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// The reply with the range it was asked for.
FakeResponse demoReporteRango(const RecordedRequest& req, Json reply) {
    // Both dates are repeated as the query gave them, not as `demoRepRango` resolved them.
    reply["fecha_desde"] = req.queryValue(QStringLiteral("fecha_desde")).toStdString();
    reply["fecha_hasta"] = req.queryValue(QStringLiteral("fecha_hasta")).toStdString();
    return FakeResponse::json(reply);
}

// The dashboard's daily sales: a weekly rhythm, busier at the weekend.
double demoRepNumero(const Json& v) {
    // Amounts may be stored as numbers or as text, so "125.50" gives 125.5. Null, other types and
    // text that is no number give 0, which lets callers pass a null default for a missing field.
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toDouble();
    return 0.0;
}
// Rounds to two decimals: 12.346 becomes 1234.6, then 1235, then 12.35. The reports add up
// unrounded amounts and round the sum, so rounding errors do not pile up.
double demoRepCentavos(double v) { return std::round(v * 100) / 100; }
std::string demoRepTexto(const Json& row, const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A record's day in Honduras: a bare date as it is, a moment (UTC) six hours back.
QDate demoRepDia(const Json& row) {
    const QString f = QString::fromStdString(demoRepTexto(row, "fecha"));
    // Ten characters are a bare yyyy-MM-dd. Shifting such a date by six hours would move it to the
    // day before.
    if (f.size() == 10) return QDate::fromString(f, Qt::ISODate);
    QDateTime t = QDateTime::fromString(f, Qt::ISODate);
    if (!t.isValid()) return {};
    // Keeps the clock reading and declares it to be UTC, so that text without a zone is not read
    // in the zone of the machine running the backend.
    t.setTimeZone(QTimeZone::utc());
    // Honduras is six hours behind UTC with no summer time: a sale at 2025-03-02T04:30 UTC belongs
    // to 1 March, 22:30 local time.
    return t.addSecs(-6 * 3600).date();
}

// The range a report asks for ("fecha_desde", "fecha_hasta"); the last 30 days by default.
struct DemoRepRango {
    QDate desde, hasta;
    // Both ends belong to the range. A record whose date cannot be read gives an invalid day and
    // so falls outside every range.
    bool contiene(const QDate& d) const { return d.isValid() && d >= desde && d <= hasta; }
};
DemoRepRango demoRepRango(const RecordedRequest& req) {
    DemoRepRango r{QDate::fromString(req.queryValue(QStringLiteral("fecha_desde")), Qt::ISODate),
                   QDate::fromString(req.queryValue(QStringLiteral("fecha_hasta")), Qt::ISODate)};
    // The end is settled first because the default start is counted from it. As both ends count,
    // 29 days back make 30 days: an end of 30 June gives a start of 1 June.
    if (!r.hasta.isValid()) r.hasta = demoHoy();
    if (!r.desde.isValid()) r.desde = r.hasta.addDays(-29);
    return r;
}

// The sales of the list the reports count: invoiced ("Facturada", voided ones left out)
// within the range, newest first as the list has them.
std::vector<const Json*> demoRepVentas(FakeBackend& backend, const DemoRepRango& rango) {
    // The pointers lead into the sales store's own rows, so they hold only while that list is not
    // changed. The handlers use them within one request.
    std::vector<const Json*> out;
    for (const Json& v : demoVentas(backend).rows)
        if (demoRepTexto(v, "estado") == "Facturada" && rango.contiene(demoRepDia(v))) out.push_back(&v);
    return out;
}

// The business goals as they were set (name, kind, target, window, state); their
// progress is worked out from the records when asked. This month's sales, the customers
// who first bought in the last two months, this month's units of the ground coffee, and
// the second branch's sales of next quarter (paused).
Json demoMetasIniciales() {
    static const char* const meses[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                                        "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
    const QDate hoy = demoHoy();
    const QDate mes(hoy.year(), hoy.month(), 1);
    const auto dia = [](const QDate& d) { return d.toString(Qt::ISODate).toStdString(); };
    // Finds the first month of the current quarter and goes three months on. August gives (7 / 3)
    // * 3 + 1 = 7, so 1 July and then 1 October; November gives 1 January of the next year.
    const QDate trimestre = QDate(hoy.year(), ((hoy.month() - 1) / 3) * 3 + 1, 1).addMonths(3);
    // Each window ends one day before the first of the month that follows it, which gives the
    // right last day for months of any length.
    return Json::array(
        {{{"id", 1}, {"nombre", std::string("Ventas de ") + meses[hoy.month() - 1]}, {"tipo", "ventas"},
          {"valor_objetivo", 12000}, {"estado", "Activa"}, {"fecha_inicio", dia(mes)},
          {"fecha_fin", dia(mes.addMonths(1).addDays(-1))}, {"asignado_a", 1}, {"asignado_nombre", "Administrador Demo"}},
         {{"id", 2}, {"nombre", "Clientes nuevos"}, {"tipo", "clientes"}, {"valor_objetivo", 10}, {"estado", "Activa"},
          {"fecha_inicio", dia(mes.addMonths(-1))}, {"fecha_fin", dia(mes.addMonths(1).addDays(-1))}},
         {{"id", 3}, {"nombre", "Café molido 400 g"}, {"tipo", "productos"}, {"producto_id", 1}, {"valor_objetivo", 60},
          {"estado", "Activa"}, {"fecha_inicio", dia(mes)}, {"fecha_fin", dia(mes.addMonths(1).addDays(-1))}},
         {{"id", 4}, {"nombre", "Ventas de la sucursal San Pedro Sula"}, {"tipo", "ventas"}, {"sucursal_id", 2},
          {"valor_objetivo", 6000}, {"estado", "Pausada"}, {"fecha_inicio", dia(trimestre)},
          {"fecha_fin", dia(trimestre.addMonths(3).addDays(-1))}}});
}

// A goal as of now: what the invoiced sales of its window (and branch) have reached —
// their total, the customers who first bought in it, or its product's units — the
// progress against the target, its colour, and "Cumplida" once reached (a paused goal
// stays paused, grey).
Json demoMetaAlDia(FakeBackend& backend, const Json& meta) {
    // The figures worked out here go into a copy. The stored goal keeps what was set, so its
    // progress follows the sales at each request.
    Json m = meta;
    const DemoRepRango rango{QDate::fromString(QString::fromStdString(demoRepTexto(meta, "fecha_inicio")), Qt::ISODate),
                             QDate::fromString(QString::fromStdString(demoRepTexto(meta, "fecha_fin")), Qt::ISODate)};
    const std::string tipo = demoRepTexto(meta, "tipo");
    // A goal without a branch gives 0, which the filter below takes as all branches.
    const long long sucursal = static_cast<long long>(demoRepNumero(meta.value("sucursal_id", Json())));
    const long long producto = static_cast<long long>(demoRepNumero(meta.value("producto_id", Json())));
    double actual = 0;
    std::map<long long, QDate> primeraCompra;
    for (const Json& v : demoVentas(backend).rows) {
        if (demoRepTexto(v, "estado") != "Facturada") continue;
        const QDate d = demoRepDia(v);
        const long long cliente = static_cast<long long>(demoRepNumero(v.value("cliente_id", Json())));
        // This has to come before the range check: a first purchase made before the window must be
        // seen, or an old customer would count as new. Ids up to 1 are not counted as customers.
        if (cliente > 1 && d.isValid() && (!primeraCompra.count(cliente) || d < primeraCompra[cliente]))
            primeraCompra[cliente] = d;
        if (!rango.contiene(d) || (sucursal > 0 && demoRepNumero(v.value("sucursal_id", Json())) != sucursal)) continue;
        // The const `[]` needs the key to be there, so every invoiced sale must carry `total`; the
        // fields read with `value` may be missing.
        if (tipo == "ventas") actual += demoRepNumero(v["total"]);
        // Adds the units of each line that names the product, so a sale with two such lines counts
        // both.
        if (tipo == "productos")
            for (const Json& l : v.value("detalles", Json::array()))
                if (static_cast<long long>(demoRepNumero(l.value("producto_id", Json()))) == producto)
                    actual += demoRepNumero(l.value("cantidad", Json()));
    }
    // New customers can be counted only after the whole list has been read, since a later row may
    // hold an earlier purchase.
    if (tipo == "clientes")
        for (const auto& [cliente, d] : primeraCompra)
            if (rango.contiene(d)) ++actual;
    const double objetivo = demoRepNumero(meta.value("valor_objetivo", Json()));
    // A percentage with one decimal: 4,500 of 12,000 gives 0.375, then 375, then 37.5. A missing
    // or zero target gives 0 instead of a division by zero, and the figure may pass 100.
    const double progreso = objetivo > 0 ? std::round(actual / objetivo * 1000) / 10 : 0;
    m["valor_actual"] = demoRepCentavos(actual);
    m["progreso"] = progreso;
    // Only the paused state is taken from the stored goal. Any other is decided again here, so a
    // reached goal returns to "Activa" if its target is raised above the sales.
    if (demoRepTexto(meta, "estado") == "Pausada") {
        m["color_estado"] = "gris";
    } else {
        // The rounded figure decides: 11,995 of 12,000 is 99.96 %, rounds to 100.0 and counts as
        // reached. The colour is green from 100, yellow from 50 and red below.
        m["estado"] = progreso >= 100 ? "Cumplida" : "Activa";
        m["color_estado"] = progreso >= 100 ? "verde" : progreso >= 50 ? "amarillo" : "rojo";
    }
    return m;
}

Json demoMetasAlDia(FakeBackend& backend, const Json& metas) {
    Json out = Json::array();
    for (const Json& m : metas) out.push_back(demoMetaAlDia(backend, m));
    return out;
}

// Declared ahead because the assistant's report uses it before its definition further down.
std::string demoRepCliente(const Json& venta);

// The growth assistant's report as generated at `generado` (Honduras wall clock): the
// last week's invoiced sales, the goal furthest behind, and the customers who have not
// bought for longest (days since their last invoiced sale), the top buyers "VIP".
Json demoReporteAsistente(FakeBackend& backend, const Json& metas, const QDateTime& generado) {
    const QDate hoy = generado.date();
    double semana = 0;
    int facturas = 0;
    std::map<std::string, std::pair<QDate, double>> clientes;  // last purchase, total bought
    for (const Json& v : demoVentas(backend).rows) {
        if (demoRepTexto(v, "estado") != "Facturada") continue;
        const QDate d = demoRepDia(v);
        // Sales after the report's day are left out, which also keeps the days since the last
        // purchase from going negative.
        if (!d.isValid() || d > hoy) continue;
        // The day seven days back is itself excluded: for a report of 10 June the week runs from 4
        // to 10 June, seven days with today.
        if (d > hoy.addDays(-7)) {
            semana += demoRepNumero(v["total"]);
            ++facturas;
        }
        // Customers are gathered by name, so sales under the same name add up. Sales to
        // "Consumidor Final" are skipped after the weekly sums, which means they count in the week
        // but not among the customers to win back.
        const std::string nombre = demoRepCliente(v);
        if (nombre == "Consumidor Final") continue;
        auto& c = clientes[nombre];
        // A new entry starts with an invalid date, so the first sale sets it; after that the
        // latest day wins, whatever the order of the rows.
        if (!c.first.isValid() || d > c.first) c.first = d;
        c.second += demoRepNumero(v["total"]);
    }
    std::vector<std::pair<std::string, std::pair<QDate, double>>> orden(clientes.begin(), clientes.end());
    // The map hands its entries over by name and the sort is stable, so customers with equal
    // totals stay in the order of their names.
    std::stable_sort(orden.begin(), orden.end(), [](const auto& a, const auto& b) { return a.second.second > b.second.second; });
    Json prioritarios = Json::array();
    int ausentes = 0;
    for (size_t i = 0; i < orden.size(); ++i) {
        const qint64 dias = orden[i].second.first.daysTo(hoy);
        // Exactly 14 days is not yet counted as away; 15 is.
        if (dias > 14) ++ausentes;
        // The priority comes from the place by total bought: the first two are "VIP", the next
        // three "Alta", the rest "Media". It has to be set before the list is sorted again by
        // absence.
        prioritarios.push_back({{"cliente", orden[i].first},
                                {"prioridad", i < 2 ? "VIP" : i < 5 ? "Alta" : "Media"},
                                {"dias_sin_compra", dias}});
    }
    // Puts the longest absence first. Being stable, it leaves customers with the same number of
    // days in the order of their totals.
    std::stable_sort(prioritarios.begin(), prioritarios.end(), [](const Json& a, const Json& b) {
        return a["dias_sin_compra"].get<qint64>() > b["dias_sin_compra"].get<qint64>();
    });
    // Stays null until an active goal turns up, so the first one is taken as it is. The strict
    // comparison keeps the earlier goal on equal progress, and reached or paused goals are passed
    // over.
    Json atrasada;
    for (const Json& m : demoMetasAlDia(backend, metas))
        if (demoRepTexto(m, "estado") == "Activa" &&
            (!atrasada.is_object() || demoRepNumero(m["progreso"]) < demoRepNumero(atrasada["progreso"])))
            atrasada = m;
    // The fixed English locale writes 12345.5 as 12,345.50 whatever the language of the machine.
    QString contenido = QStringLiteral("1. En los últimos siete días se facturaron L. %1 en %2 ventas.")
                            .arg(QLocale(QLocale::English).toString(semana, 'f', 2))
                            .arg(facturas);
    if (atrasada.is_object())
        contenido += QStringLiteral("\n2. La meta «%1» va al %2 %: refuércela esta semana.")
                         .arg(QString::fromStdString(demoRepTexto(atrasada, "nombre")))
                         .arg(demoRepNumero(atrasada["progreso"]));
    contenido += QStringLiteral("\n3. %1 clientes no compran desde hace más de dos semanas: invítelos con un descuento.")
                     .arg(ausentes);
    return {{"fecha_generacion", generado.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString()},
            {"contenido", contenido.toStdString()},
            {"datos_crudos", {{"clientes_prioritarios", prioritarios}}}};
}

// The purchases (voided ones left out) and expenses of the lists within the range.
std::vector<const Json*> demoRepCompras(FakeBackend& backend, const DemoRepRango& rango) {
    std::vector<const Json*> out;
    // A purchase can be marked as voided by its state or by its flag, and either one leaves it
    // out.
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
// Purchases hold their amount in `total` and expenses in `monto`, so the two lists are added up
// separately and rounded once together.
double demoRepEgresos(FakeBackend& backend, const DemoRepRango& rango) {
    double total = 0;
    for (const Json* c : demoRepCompras(backend, rango)) total += demoRepNumero((*c)["total"]);
    for (const Json* g : demoRepGastos(backend, rango)) total += demoRepNumero((*g)["monto"]);
    return demoRepCentavos(total);
}

std::string demoRepCliente(const Json& venta) {
    // One branch of the conditional is a stored value and the other a temporary, so the result is
    // a copy, which the reference keeps alive until the function returns.
    const Json& c = venta.contains("cliente") ? venta["cliente"] : Json();
    const std::string nombre = c.is_object() ? demoRepTexto(c, "nombre") : std::string();
    // A sale with no customer, or with a blank name, counts under this shared name. The
    // assistant's report compares with the same text to leave those sales out.
    return nombre.empty() ? "Consumidor Final" : nombre;
}

// Sum per key, largest first, at most `max` entries.
std::vector<std::pair<std::string, std::pair<double, double>>> demoRepRanking(
    const std::vector<std::pair<std::string, std::pair<double, double>>>& items, size_t max) {
    // The first number of each pair is the amount ranked by, the second a count or quantity added
    // up beside it. Items A 10/1, B 25/1 and A 20/1 give A 30/2, then B 25/1.
    std::map<std::string, std::pair<double, double>> sum;
    for (const auto& [k, v] : items) {
        sum[k].first += v.first;
        sum[k].second += v.second;
    }
    std::vector<std::pair<std::string, std::pair<double, double>>> out(sum.begin(), sum.end());
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
    // Cut after sorting, so what is dropped are the smallest sums.
    if (out.size() > max) out.resize(max);
    return out;
}

// The customers of the customers list holding a balance in their favour; `q` looks in
// name, DNI, phone and e-mail.
FakeResponse demoClientesSaldoFavor(const test::FakeResource& registro, const RecordedRequest& req) {
    auto saldoDe = [](const Json& v) {
        if (v.is_number()) return v.get<double>();
        return v.is_string() ? QString::fromStdString(v.get<std::string>()).toDouble() : 0.0;
    };
    Json clientes = Json::array();
    // Only rows with a positive balance pass, so the loop below can read `saldo` without checking
    // that it is there.
    for (const Json& c : registro.rows)
        if (c.is_object() && saldoDe(c.value("saldo", Json())) > 0) clientes.push_back(c);
    // Lower-cased here and again on each field, so letter case does not matter. A search of spaces
    // becomes empty and filters nothing.
    const QString q = req.queryValue(QStringLiteral("q")).trimmed().toLower();
    Json data = Json::array();
    double total = 0;
    for (const Json& c : clientes) {
        if (!q.isEmpty()) {
            bool hit = false;
            // A match in one field is enough. A field that is missing or not text is passed over.
            for (const char* key : {"nombre", "dni", "telefono", "email"})
                if (c.contains(key) && c[key].is_string() &&
                    QString::fromStdString(c[key].get<std::string>()).toLower().contains(q))
                    hit = true;
            if (!hit) continue;
        }
        // Added after the search filter, so the total and the count describe the customers listed
        // in the reply.
        total += saldoDe(c["saldo"]);
        data.push_back(c);
    }
    return FakeResponse::json(
        {{"data", data}, {"resumen", {{"total_clientes", data.size()}, {"total_saldo_favor", std::round(total * 100) / 100}}}});
}

}  // namespace

void registerDemoReportes(FakeBackend& backend) {
    // The handlers keep this bare pointer, so the backend must stay at the same address for as
    // long as they can run.
    FakeBackend* b = &backend;
    // Shared by the goal routes and the assistant, so a goal added, edited or deleted shows in the
    // next report.
    auto metas = std::make_shared<Json>(demoMetasIniciales());
    // Starts at 1 because today's report already exists and counts against the daily limit of 3,
    // which leaves two to generate.
    auto usados = std::make_shared<int>(1);
    // Today's report was generated when the shop opened (or, early in the day, a while ago).
    auto generado = std::make_shared<QDateTime>(
        std::min(QDateTime(demoHoy(), QTime(8, 15), QTimeZone::utc()), HondurasClock::now().addSecs(-1800)));
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/negocio-inteligente/metas"),
               [metas, b](const RecordedRequest&) { return FakeResponse::json({{"metas", demoMetasAlDia(*b, *metas)}}); });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/negocio-inteligente/metas/store"),
               [metas, b](const RecordedRequest& req) {
                   Json meta = req.json.value_or(Json::object());
                   // One above the highest id in use: goals 1 to 4 give 5. An id sent with the new
                   // goal is overwritten.
                   long long next = 1;
                   for (const Json& m : *metas) next = std::max(next, m.value("id", 0LL) + 1);
                   meta["id"] = next;
                   if (!meta.contains("estado")) meta["estado"] = "Activa";
                   metas->push_back(meta);
                   return FakeResponse::json({{"meta", demoMetaAlDia(*b, meta)}}, 201);
               });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/negocio-inteligente/metas/update/:id"),
               [metas, b](const RecordedRequest& req) {
                   // Text that is not a number reads as 0, an id not given out here, since new ids
                   // start at 1.
                   const long long id = req.params.value(QStringLiteral("id")).toLongLong();
                   for (Json& m : *metas)
                       if (m.value("id", 0LL) == id) {
                           for (const auto& [k, v] : req.json.value_or(Json::object()).items())
                               if (k != "valor_actual" && k != "progreso" && k != "color_estado") m[k] = v;
                           return FakeResponse::json({{"meta", demoMetaAlDia(*b, m)}});
                       }
                   return FakeResponse::json({{"message", "Meta no encontrada"}}, 404);
               });
    backend.on(QStringLiteral("DELETE"), QStringLiteral("/api/negocio-inteligente/metas/:id"),
               [metas](const RecordedRequest& req) {
                   const long long id = req.params.value(QStringLiteral("id")).toLongLong();
                   for (auto it = metas->begin(); it != metas->end(); ++it)
                       if (it->value("id", 0LL) == id) {
                           // Erasing invalidates the iterator, so the handler has to return from
                           // inside the loop.
                           metas->erase(it);
                           return FakeResponse::json({{"message", "Meta eliminada"}});
                       }
                   return FakeResponse::json({{"message", "Meta no encontrada"}}, 404);
               });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/negocio-inteligente/estado"),
               [metas, usados, generado, b](const RecordedRequest&) {
                   // The report is built again from the current sales and goals at each request;
                   // what is kept of it is its moment of generation.
                   return FakeResponse::json({{"limite_diario", 3},
                                              {"usados_hoy", *usados},
                                              {"disponibles_hoy", std::max(0, 3 - *usados)},
                                              {"puede_generar", *usados < 3},
                                              {"reporte_hoy", demoReporteAsistente(*b, *metas, *generado)},
                                              {"metas", demoMetasAlDia(*b, *metas)}});
               });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/negocio-inteligente/reporte/generar"),
               [metas, usados, generado, b](const RecordedRequest&) {
                   // Checked before the counter goes up, so `usados` stops at 3 and the
                   // subtraction in the reply below cannot go negative.
                   if (*usados >= 3)
                       return FakeResponse::json({{"message", "Alcanzaste el límite diario de reportes."}}, 429);
                   ++*usados;
                   *generado = HondurasClock::now();
                   return FakeResponse::json({{"reporte", demoReporteAsistente(*b, *metas, *generado)},
                                              {"usados_hoy", *usados},
                                              {"disponibles_hoy", 3 - *usados},
                                              {"puede_generar", *usados < 3}});
               });
    // The dashboard: the sales of the list in the range, one point a day (at most 366), the
    // customers and products they sold most, income the sum of those sales and expenses
    // the sum of the listed purchases and expenses of the range.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/dashboard/resumen"), [b](const RecordedRequest& req) {
        DemoRepRango rango = demoRepRango(req);
        // With both ends counted, 365 days apart makes 366 points. The end is kept and the start
        // moved up, before the sales are gathered, so that the series, rankings and totals cover
        // the same days.
        if (rango.desde.daysTo(rango.hasta) > 365) rango.desde = rango.hasta.addDays(-365);
        const std::vector<const Json*> ventas = demoRepVentas(*b, rango);
        std::map<QDate, double> porDia;
        std::vector<std::pair<std::string, std::pair<double, double>>> clientes, productos;
        double ingresos = 0;
        for (const Json* v : ventas) {
            const double total = demoRepNumero((*v)["total"]);
            porDia[demoRepDia(*v)] += total;
            ingresos += total;
            // The 1 beside the amount counts the sale, so the ranking also gives the number of
            // purchases.
            clientes.push_back({demoRepCliente(*v), {total, 1}});
            for (const Json& d : v->value("detalles", Json::array())) {
                const Json& prod = d.contains("producto") ? d["producto"] : Json();
                // A line without its product is left out of the product ranking, though its sale
                // still counts in full in the income.
                if (!prod.is_object()) continue;
                const double cantidad = demoRepNumero(d["cantidad"]);
                // The amount is quantity times the line's price: 3 units at 45 give 135 and 3
                // units. The income above comes from the sales' totals, so the two need not agree.
                productos.push_back({demoRepTexto(prod, "nombre"), {cantidad * demoRepNumero(d["precio"]), cantidad}});
            }
        }
        // A day without sales still gets its point: `porDia[d]` creates a missing day with 0, so
        // the series has no gaps.
        Json serie = Json::array();
        if (rango.desde <= rango.hasta)
            for (QDate d = rango.desde; d <= rango.hasta; d = d.addDays(1))
                serie.push_back({{"fecha", d.toString(Qt::ISODate).toStdString()}, {"total", demoRepCentavos(porDia[d])}});
        Json topClientes = Json::array(), topProductos = Json::array();
        for (const auto& [nombre, v] : demoRepRanking(clientes, 12))
            topClientes.push_back({{"cliente", nombre}, {"total", demoRepCentavos(v.first)}, {"cantidad", v.second}});
        for (const auto& [nombre, v] : demoRepRanking(productos, 12))
            topProductos.push_back({{"producto", nombre}, {"total", demoRepCentavos(v.first)}, {"cantidad", v.second}});
        // The expenses use the shortened range too, so they can be set against the income.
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
            // A sale may be paid in several ways, so each payment counts under its own method with
            // its own amount, not the sale's total.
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
            // Skipped before the sums, so other kinds of document are missing from both the detail
            // and the totals.
            if (demoRepTexto(*v, "tipo_documento") != "Factura") continue;
            const DemoDesgloseVenta desglose = demoDesgloseVenta(*b, *v);
            const Json& c = v->contains("cliente") ? (*v)["cliente"] : Json();
            // The RTN is read from the customer register by the id the sale holds. A sale without
            // a customer, or one not found there, leaves the RTN empty.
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
        // `cantidad` counts the invoices in the detail, which may be fewer than the range's sales.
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
            // Stays empty when no supplier of the starting register has the purchase's supplier
            // id.
            std::string rtn;
            for (const Json& p : demoProveedoresIniciales())
                if (p["id"] == (*c)["proveedor_id"]) rtn = demoRepTexto(p, "rtn");
            const Json& suc = c->contains("sucursal") ? (*c)["sucursal"] : Json();
            // The document number is the id padded with zeros to six digits: purchase 42 becomes
            // "C-000042". Expenses follow the same form with "G-".
            compras.push_back({{"fecha", demoRepDia(*c).toString(Qt::ISODate).toStdString()},
                               {"comprobante", QStringLiteral("C-%1").arg(c->value("id", 0LL), 6, 10, QLatin1Char('0')).toStdString()},
                               {"proveedor", prov.is_object() ? prov["nombre"] : Json("")},
                               {"rtn", rtn},
                               {"sucursal", suc.is_object() ? suc["nombre"] : Json("")},
                               {"total", demoRepNumero((*c)["total"])}});
            totalCompras += demoRepNumero((*c)["total"]);
        }
        for (const Json* g : demoRepGastos(*b, rango)) {
            // An expense may have no supplier; its name then goes out as empty text, so the column
            // is always filled.
            const Json& prov = g->contains("proveedor") ? (*g)["proveedor"] : Json();
            gastos.push_back({{"fecha", demoRepDia(*g).toString(Qt::ISODate).toStdString()},
                              {"comprobante", QStringLiteral("G-%1").arg(g->value("id", 0LL), 6, 10, QLatin1Char('0')).toStdString()},
                              {"descripcion", (*g)["descripcion"]},
                              {"proveedor", prov.is_object() ? prov["nombre"] : Json("")},
                              {"metodo_pago", (*g)["metodo_pago"]},
                              {"total", demoRepNumero((*g)["monto"])}});
            totalGastos += demoRepNumero((*g)["monto"]);
        }
        // The overall total is rounded from the unrounded sums, not put together from the two
        // rounded ones.
        Json reply = {{"compras", compras},
                      {"gastos", gastos},
                      {"totales", {{"total_compras", demoRepCentavos(totalCompras)},
                                   {"total_gastos", demoRepCentavos(totalGastos)},
                                   {"total_egresos", demoRepCentavos(totalCompras + totalGastos)}}},
                      {"empresa", demoEncabezadoEmpresa(*b)}};
        return demoReporteRango(req, reply);
    });
    // The resource's address is kept and its rows are read at each request, so a changed balance
    // shows in the next reply.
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
            // The method has to match this text exactly. Amounts under it are taken off the income
            // below and reported on their own.
            for (const Json& p : v->value("pagos", Json::array()))
                if (demoRepTexto(p, "metodo") == "Saldo a favor") saldo += demoRepNumero(p["monto"]);
        }
        for (const Json* c : demoRepCompras(*b, rango)) compras += demoRepNumero((*c)["total"]);
        for (const Json* g : demoRepGastos(*b, rango)) gastos += demoRepNumero((*g)["monto"]);
        // Sales of 1,000 with 150 paid from balances give an income of 850; purchases of 300 and
        // expenses of 200 then leave a profit of 350. A loss comes out negative.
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
