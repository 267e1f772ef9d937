// The demo shop's cash registers and their cash flows: the register list with its
// filters, one register, the flows with state, register and branch filters, the open flow
// of a register, the count data of a flow, and opening, closing and editing flows.
#include "demo_business.h"
#include "core/date_format.h"
#include "core/honduras_clock.h"
#include "demo_negocio.h"
#include "demo_ventas_store.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QTimeZone>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// A moment of the Honduras day `diasAtras` days before today, as UTC ISO text.
QDateTime demoCajaHora(int diasAtras, int hora, int minutos = 0) {
    // The Honduras wall-clock time is first built as if it were UTC, then shifted by the offset.
    // Honduras is six hours behind UTC, so 07:00 there comes out as 13:00 UTC.
    const QDateTime local(demoHoy().addDays(-diasAtras), QTime(hora, minutos), QTimeZone::utc());
    return local.addSecs(-kHondurasOffsetSeconds);
}

QString demoCajaIso(const QDateTime& t) { return t.toUTC().toString(Qt::ISODate); }

// Gives an invalid QDateTime for anything but readable ISO text: null, a missing field, a number
// or a malformed string. Callers test isValid() and read an invalid moment as "not recorded",
// which for closed_at means the flow is still open.
QDateTime demoCajaMomento(const Json& v) {
    if (!v.is_string()) return {};
    QDateTime t = QDateTime::fromString(QString::fromStdString(v.get<std::string>()), Qt::ISODate);
    return t.isValid() ? t.toUTC() : t;
}

// Declared ahead because demoCajaId and the inline methods of DemoCajas use these two before their
// definitions below.
QString demoCajaTexto(const Json& v);
double demoCajaMonto(const Json& v);

// Reads an id sent as a number or as text, so 6 and "6" are the same id. Null, missing or
// non-numeric values give 0, which stands for "no id" throughout.
long long demoCajaId(const Json& v) { return demoCajaTexto(v).toLongLong(); }

// The user a sale or an expense was made by: the seller, else the recording user.
long long demoCajaUsuario(const Json& row) {
    // The conditional yields a copy, either of the seller or of a null Json, and the const
    // reference keeps that copy alive to the end of the function.
    const Json& vendedor = row.contains("vendedor") ? row["vendedor"] : Json();
    if (vendedor.is_object() && demoCajaId(vendedor.value("id", Json())) > 0) return demoCajaId(vendedor["id"]);
    // Reached when there is no seller object with a positive id. The order matters: with
    // vendedor_id 0 and usuario_id 2 the result is 2, with vendedor_id 3 and usuario_id 2 it is 3.
    for (const char* k : {"vendedor_id", "usuario_id"})
        if (row.contains(k) && demoCajaId(row[k]) > 0) return demoCajaId(row[k]);
    return 0;
}

// The state shared by the handlers below. A stored flow holds its register, branch, opening
// balance and times; its totals are not stored but worked out from the backend's sales, expenses
// and purchases whenever it is shown, so a sale recorded later changes the next reply.
struct DemoCajas {
    FakeBackend* backend = nullptr;
    Json sucursales = Json::parse(R"([{"id":1,"nombre":"Casa Matriz"},{"id":2,"nombre":"Sucursal San Pedro Sula"}])");
    std::vector<Json> cajas;
    std::vector<Json> flujos;
    // What a seeded closing counted off its expected cash (the flow's own figures are
    // worked out when asked, so is its closing balance).
    std::map<long long, double> descuadres;
    // Ids 1 to 3 are written out in the constructor, so the counter starts after them. The three
    // seasonal registers take 4 to 6, and the first one created through the API gets 7.
    long long siguienteCaja = 4;
    long long siguienteFlujo = 1;

    // Registers are seeded before flows, because agregarFlujo copies the register's name and
    // branch into the flow it creates.
    explicit DemoCajas(FakeBackend& b) : backend(&b) {
        cajas.push_back(Json::parse(R"({"id":1,"nombre":"Caja Principal","estado":"Activa","sucursal_id":1,
            "sucursal":{"id":1,"nombre":"Casa Matriz"},"responsable_id":5,
            "responsable":{"id":5,"empleado_id":5,"usuario_id":2,"nombre":"María López"}})"));
        // The demo administrator runs "Caja Express" through the employee linked to the user.
        cajas.push_back(Json::parse(R"({"id":2,"nombre":"Caja Express","estado":"Activa","sucursal_id":1,
            "sucursal":{"id":1,"nombre":"Casa Matriz"},"responsable_id":7,
            "responsable":{"id":7,"empleado_id":7,"usuario_id":1,"nombre":"Ana Rodríguez"}})"));
        // This register has a text responsable_id and a responsible without usuario_id. The first
        // works because ids are read through demoCajaId; the second means flujoQueToma never
        // matches a user to this register.
        cajas.push_back(Json::parse(R"({"id":3,"nombre":"Caja SPS","estado":"Activa","sucursal_id":2,
            "sucursales":{"id":2,"nombre":"Sucursal San Pedro Sula"},"responsable_id":"6",
            "responsable":{"id":6,"empleado_id":6,"name":"Carlos Mejía"}})"));
        // Registers kept for the busy season in San Pedro Sula, none with a responsible nor a
        // shift yet.
        for (const char* nombre : {"Caja Temporada 1", "Caja Temporada 2", "Caja Temporada 3"}) {
            const long long id = siguienteCaja++;
            cajas.push_back({{"id", id}, {"nombre", nombre}, {"estado", "Activa"}, {"sucursal_id", 2},
                             {"sucursal", {{"id", 2}, {"nombre", "Sucursal San Pedro Sula"}}}, {"responsable_id", nullptr},
                             {"responsable", nullptr}});
        }
        // A nine-hour shift on each of the last six days, ended an hour before this time of
        // day. The seeded sales lie back from now (one every 95 minutes), so the shifts do
        // too: each holds the same sales at whatever hour the demo starts, the main branch's
        // with cash and card payments among them.
        const QDateTime ahora = HondurasClock::nowUtc();
        // Runs from the oldest day to the latest, so flujos stays in order of opening and the list
        // handler can show the newest first by walking it backwards.
        for (int dia = 6; dia >= 1; --dia) {
            // Days 6 to 1 fall to registers 3, 2, 1, 3, 1, 2.
            const long long caja = dia % 3 == 0 ? 3 : (dia % 2 == 0 ? 1 : 2);
            // For day 1 the shift closes 25 hours ago and, nine hours long, opened 34 hours ago.
            const QDateTime cierre = ahora.addDays(-dia).addSecs(-3600);
            agregarFlujo(caja, 1000.0 + 250.0 * dia, cierre.addSecs(-9 * 3600));
            // No closing balance is given, so saldo_final is stored as null and mostrado fills it
            // in from the figures of the moment.
            cerrar(flujos.back(), std::nullopt, cierre);
            // Odd days close 15 short, even days exact. The 0.0 entry is still needed: without
            // one, mostrado would leave saldo_final null, and resumen would read that as a count
            // of zero.
            descuadres[flujos.back()["id"].get<long long>()] = dia % 2 ? -15.0 : 0.0;
        }
        // Today both registers of the main branch are open (the home page's cash card shows
        // the administrator's own), since the morning or, early in the day, a while ago.
        agregarFlujo(1, 1500.0, std::min(demoCajaHora(0, 7, 0), ahora.addSecs(-3 * 3600)));
        agregarFlujo(2, 800.0, std::min(demoCajaHora(0, 7, 30), ahora.addSecs(-5 * 1800)));
    }

    // Null when no register has the id. The pointer leads into the vector, so it must not be kept
    // across a push_back to cajas; the same goes for flujo() and agregarFlujo.
    Json* caja(long long id) {
        for (Json& c : cajas)
            if (c.value("id", 0LL) == id) return &c;
        return nullptr;
    }
    Json* flujo(long long id) {
        for (Json& f : flujos)
            if (f.value("id", 0LL) == id) return &f;
        return nullptr;
    }
    long long sucursalDe(const Json& f) const { return demoCajaId(f.value("sucursal_id", Json())); }
    // The flow of the branch that takes a record of `usuario` at `momento`: of the flows
    // open then, the one of the register the user is responsible for, else the one opened
    // first. 0 when no register of the branch was open.
    long long flujoQueToma(long long sucursal, long long usuario, const QDateTime& momento) {
        // A record without a readable date belongs to no flow, and 0 matches none since flow ids
        // start at 1.
        if (!momento.isValid()) return 0;
        long long elegido = 0, propio = 0;
        QDateTime primero;
        for (const Json& f : flujos) {
            if (sucursalDe(f) != sucursal) continue;
            const QDateTime desde = demoCajaMomento(f.value("created_at", Json()));
            const QDateTime hasta = demoCajaMomento(f.value("closed_at", Json()));
            // Both ends count as inside the shift. An invalid closing time means the flow has not
            // been closed, so only its opening limits it.
            if (!desde.isValid() || momento < desde || (hasta.isValid() && momento > hasta)) continue;
            const Json* c = caja(demoCajaId(f.value("caja_id", Json())));
            const Json r = c && (*c)["responsable"].is_object() ? (*c)["responsable"] : Json::object();
            // The first matching flow in the list is kept. A usuario of 0 skips this rule, so an
            // unknown user cannot match a responsible whose missing usuario_id also reads as 0.
            if (usuario > 0 && demoCajaId(r.value("usuario_id", Json())) == usuario && !propio) propio = f["id"].get<long long>();
            if (!primero.isValid() || desde < primero) {
                primero = desde;
                elegido = f["id"].get<long long>();
            }
        }
        // With today's two flows open, a sale by user 1 goes to register 2, run by that user, and
        // one by user 2 to register 1; a sale by user 9 goes to register 1 as the earlier opened.
        // One flow at most is chosen per record, so overlapping shifts never count the same money
        // twice.
        return propio ? propio : elegido;
    }
    // The flow's figures from the shop's records: the payments of its branch's sales it
    // took (by method), the sales made on it (cash or credit), its expenses and purchases.
    Json resumen(const Json& f) {
        const long long id = f["id"].get<long long>();
        const long long sucursal = sucursalDe(f);
        double efectivo = 0, transferencia = 0, tarjeta = 0, cobrado = 0;
        double ventas = 0, contado = 0, credito = 0, gastos = 0, gastosEfectivo = 0, compras = 0;
        // A cancelled sale is left out whole, its payments included.
        for (const Json& v : demoVentas(*backend).rows) {
            if (demoCajaId(v.value("sucursal_id", Json())) != sucursal || demoCajaTexto(v.value("estado", Json())) == "Anulada")
                continue;
            const long long usuario = demoCajaUsuario(v);
            for (const Json& p : v.value("pagos", Json::array())) {
                // Each payment is placed by its own date and not by the sale's. A credit sale made
                // on Monday and paid in cash on Wednesday adds to Monday's total_ventas and to
                // Wednesday's efectivo_total.
                if (!p.is_object() || flujoQueToma(sucursal, usuario, demoCajaMomento(p.value("created_at", Json()))) != id)
                    continue;
                const double monto = demoCajaMonto(p.value("monto", Json()));
                const QString metodo = demoCajaTexto(p.value("metodo", Json()));
                if (metodo == QLatin1String("Efectivo")) efectivo += monto;
                else if (metodo.startsWith(QLatin1String("Transferencia"))) transferencia += monto;
                else if (metodo.startsWith(QLatin1String("Tarjeta"))) tarjeta += monto;
                // Counts whatever the method, so total_cobrado can exceed the sum of cash,
                // transfers and cards when a payment was made some other way.
                cobrado += monto;
            }
            const QString estado = demoCajaTexto(v.value("estado", Json()));
            // Only these two states count as sales made, while the payments above were counted for
            // any state but "Anulada".
            if (estado != QLatin1String("Facturada") && estado != QLatin1String("Apartado")) continue;
            if (flujoQueToma(sucursal, usuario, demoCajaMomento(v.value("fecha", Json()))) != id) continue;
            const double total = demoCajaMonto(v.value("total", Json()));
            // The total goes to exactly one of the two sums: credit when condicion_pago is
            // "Credito", otherwise cash, also when the field is missing.
            ventas += total;
            (demoCajaTexto(v.value("condicion_pago", Json())) == QLatin1String("Credito") ? credito : contado) += total;
        }
        for (const Json& g : demoGastosRegistrados(*backend)) {
            if (demoCajaId(g.value("sucursal_id", Json())) != sucursal) continue;
            if (flujoQueToma(sucursal, demoCajaUsuario(g), demoCajaMomento(g.value("created_at", Json()))) != id) continue;
            const double monto = demoCajaMonto(g.value("monto", Json()));
            gastos += monto;
            if (demoCajaTexto(g.value("metodo_pago", Json())) == QLatin1String("Efectivo")) gastosEfectivo += monto;
        }
        for (const Json& c : demoComprasRegistradas(*backend)) {
            if (demoCajaId(c.value("sucursal_id", Json())) != sucursal || demoCajaTexto(c.value("estado", Json())) == "Anulada")
                continue;
            // User 0 turns off the own-register rule, so a purchase goes to whichever flow of the
            // branch opened first among those open at that moment.
            if (flujoQueToma(sucursal, 0, demoCajaMomento(c.value("created_at", Json()))) != id) continue;
            compras += demoCajaMonto(c.value("total", Json()));
        }
        // Sums of doubles drift (0.1 + 0.2 gives 0.30000000000000004), so the figures are rounded
        // to two decimals on the way out. The expected cash is computed from the unrounded sums
        // and rounded once.
        const auto cents = [](double v) { return std::round(v * 100) / 100; };
        const double inicial = demoCajaMonto(f.value("saldo_inicial", Json()));
        // Purchases are paid to the suppliers on account, not out of the drawer.
        Json r = {{"efectivo_total", cents(efectivo)},
                  {"transferencia_total", cents(transferencia)},
                  {"tarjeta_total", cents(tarjeta)},
                  {"total_cobrado", cents(cobrado)},
                  {"total_ventas", cents(ventas)},
                  {"ventas_contado_total", cents(contado)},
                  {"ventas_credito_total", cents(credito)},
                  {"gastos_total", cents(gastos)},
                  {"gastos_efectivo_total", cents(gastosEfectivo)},
                  {"compras_total", cents(compras)},
                  {"compras_efectivo_total", 0},
                  {"efectivo_esperado", cents(inicial + efectivo - gastosEfectivo)}};
        // Counted minus expected, so a shortage is negative: 1000 at opening, 2500 in cash sales
        // and 200 in cash expenses make 3300 expected, and a count of 3285 gives -15. Open flows
        // have no such field.
        if (demoCajaTexto(f.value("estado", Json())) == QLatin1String("Cerrada"))
            r["diferencia_efectivo"] = cents(demoCajaMonto(f.value("saldo_final", Json())) - r["efectivo_esperado"].get<double>());
        return r;
    }
    // The flow as the backend sends it: its figures as of now.
    Json mostrado(const Json& f) {
        // Works on a copy, so the worked-out balance is never written back to the stored flow.
        Json out = f;
        const auto d = descuadres.find(f["id"].get<long long>());
        if (d != descuadres.end()) {
            out["resumen"] = resumen(out);
            // Rounded to a whole amount, as a hand count would be: 3300.40 expected with -15 gives
            // 3285, and the difference then shows as -15.40.
            out["saldo_final"] = std::round(out["resumen"]["efectivo_esperado"].get<double>() + d->second);
        }
        // Computed again even for seeded closings, because diferencia_efectivo depends on the
        // saldo_final that was only just set.
        out["resumen"] = resumen(out);
        return out;
    }
    // Opens a flow without checking whether the register already has one open; the "abrir" handler
    // does that beforehand. The register's name and branch are copied, so later edits to the
    // register do not reach existing flows.
    void agregarFlujo(long long cajaId, double inicial, const QDateTime& apertura) {
        const Json* c = caja(cajaId);
        const std::string cuando = demoCajaIso(apertura).toStdString();
        flujos.push_back({{"id", siguienteFlujo++},
                          {"caja_id", cajaId},
                          {"caja", {{"id", cajaId}, {"nombre", c ? (*c)["nombre"] : Json("")}}},
                          {"sucursal_id", c ? (*c)["sucursal_id"] : Json(1)},
                          {"saldo_inicial", QString::number(inicial, 'f', 2).toStdString()},
                          {"saldo_final", nullptr},
                          {"estado", "Abierta"},
                          {"created_at", cuando},
                          {"updated_at", cuando}});
    }
    // closed_at is what ends the shift for flujoQueToma; the state alone does not stop a flow from
    // taking records.
    void cerrar(Json& f, std::optional<double> final, const QDateTime& cuando) {
        const std::string t = demoCajaIso(cuando).toStdString();
        f["estado"] = "Cerrada";
        f["saldo_final"] = final ? Json(*final) : Json();
        f["closed_at"] = t;
        f["updated_at"] = t;
    }
};

QString demoCajaTexto(const Json& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_number_integer()) return QString::number(v.get<long long>());
    // QString::number keeps six significant digits by default, which is why demoCajaMonto takes
    // numbers directly instead of going through this text.
    if (v.is_number()) return QString::number(v.get<double>());
    return {};
}

// Accepts numbers and text with thousands commas, "1,500.00" giving 1500. Null, empty or
// unreadable text counts as 0.
double demoCajaMonto(const Json& v) {
    if (v.is_number()) return v.get<double>();
    bool ok = false;
    const double d = demoCajaTexto(v).trimmed().replace(QLatin1Char(','), QString()).toDouble(&ok);
    return ok ? d : 0.0;
}

// A missing or invalid page becomes 1, and a missing or non-positive per_page becomes `defecto`.
// With 45 rows at 20 a page, last is (45 + 19) / 20 = 3, and page 3 holds rows 40 to 44. An empty
// list still reports one page, and a page past the end returns no rows.
FakeResponse demoCajaPagina(const std::vector<Json>& rows, const RecordedRequest& req, int defecto) {
    const int page = std::max(1, req.queryValue(QStringLiteral("page")).toInt());
    int perPage = req.queryValue(QStringLiteral("per_page")).toInt();
    if (perPage <= 0) perPage = defecto;
    const int total = static_cast<int>(rows.size());
    const int last = std::max(1, (total + perPage - 1) / perPage);
    Json data = Json::array();
    for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i) data.push_back(rows[static_cast<size_t>(i)]);
    return FakeResponse::json({{"data", data},
                               {"meta", {{"current_page", page}, {"last_page", last}, {"per_page", perPage}, {"total", total}}},
                               {"links", Json::object()}});
}

FakeResponse demoCajaRechazo(const char* mensaje) { return FakeResponse::json({{"message", mensaje}}, 422); }

}  // namespace

void registerDemoCajas(FakeBackend& backend) {
    // Every handler that captures this pointer shares one DemoCajas, so a register created by one
    // is seen by the others. It holds a plain pointer to the backend, which therefore has to
    // outlive the handlers.
    auto demo = std::make_shared<DemoCajas>(backend);
    const QString get = QStringLiteral("GET");
    const QString post = QStringLiteral("POST");

    backend.on(get, QStringLiteral("/api/cajas"), [demo](const RecordedRequest& req) {
        const QString sucursal = req.queryValue(QStringLiteral("sucursal_id"));
        const QString cajaId = req.queryValue(QStringLiteral("caja_id"));
        const QString q = req.queryValue(QStringLiteral("q")).trimmed().toLower();
        std::vector<Json> rows;
        for (const Json& c : demo->cajas) {
            // Empty filters let every row through, and those given must all match. Ids are
            // compared as text, the form in which the query carries them.
            if (!sucursal.isEmpty() && demoCajaTexto(c["sucursal_id"]) != sucursal) continue;
            if (!cajaId.isEmpty() && demoCajaTexto(c["id"]) != cajaId) continue;
            if (!q.isEmpty() && !demoCajaTexto(c["nombre"]).toLower().contains(q)) continue;
            rows.push_back(c);
        }
        return demoCajaPagina(rows, req, 20);
    });
    backend.on(get, QStringLiteral("/api/cajas/:id"), [demo](const RecordedRequest& req) {
        const Json* c = demo->caja(req.params.value(QStringLiteral("id")).toLongLong());
        return c ? FakeResponse::json(*c) : FakeResponse::json({{"message", "Caja no encontrada"}}, 404);
    });
    // Writes a request's fields onto a register, for both creating and editing. It expects the
    // whole record: a missing nombre is stored empty and a missing estado becomes "Activa".
    auto aplicarCaja = [demo](Json& c, const Json& body) {
        c["nombre"] = body.value("nombre", std::string());
        c["estado"] = body.value("estado", std::string("Activa"));
        const long long sucursal = demoCajaTexto(body.value("sucursal_id", Json())).toLongLong();
        c["sucursal_id"] = sucursal;
        for (const Json& s : demo->sucursales)
            if (s["id"].get<long long>() == sucursal) c["sucursal"] = s;
        // An absent key keeps the current responsible, while an explicit null removes it. The
        // record built here carries no usuario_id, so flujoQueToma finds no user running the
        // register afterwards.
        if (body.contains("responsable_id")) {
            const Json& r = body["responsable_id"];
            c["responsable_id"] = r.is_null() ? Json() : Json(demoCajaTexto(r).toLongLong());
            c["responsable"] = r.is_null() ? Json() : Json{{"id", c["responsable_id"]}, {"empleado_id", c["responsable_id"]}};
        }
    };
    backend.on(post, QStringLiteral("/api/cajas/store"), [demo, aplicarCaja](const RecordedRequest& req) {
        const Json body = req.json.value_or(Json::object());
        // Checked before the id is taken, so a refused request does not use one up.
        if (body.value("nombre", std::string()).empty()) return demoCajaRechazo("El nombre es obligatorio.");
        // The two null fields must exist even when the body names no responsible, since
        // flujoQueToma reads "responsable" through a const Json, where indexing a missing key is
        // not allowed.
        Json c = {{"id", demo->siguienteCaja++}, {"responsable_id", nullptr}, {"responsable", nullptr}};
        aplicarCaja(c, body);
        demo->cajas.push_back(c);
        return FakeResponse::json({{"message", "Caja creada"}, {"data", c}}, 201);
    });
    backend.on(post, QStringLiteral("/api/cajas/update/:id"), [demo, aplicarCaja](const RecordedRequest& req) {
        Json* c = demo->caja(req.params.value(QStringLiteral("id")).toLongLong());
        if (!c) return FakeResponse::json({{"message", "Caja no encontrada"}}, 404);
        aplicarCaja(*c, req.json.value_or(Json::object()));
        return FakeResponse::json({{"message", "Caja actualizada"}, {"data", *c}});
    });

    backend.on(get, QStringLiteral("/api/flujo-caja"), [demo](const RecordedRequest& req) {
        const QString estado = req.queryValue(QStringLiteral("estado"));
        const QString cajaId = req.queryValue(QStringLiteral("caja_id"));
        const QString sucursal = req.queryValue(QStringLiteral("sucursal_id"));
        std::vector<Json> rows;
        for (auto it = demo->flujos.rbegin(); it != demo->flujos.rend(); ++it) {
            const Json& f = *it;
            if (!estado.isEmpty() && demoCajaTexto(f["estado"]) != estado) continue;
            if (!cajaId.isEmpty() && demoCajaTexto(f["caja_id"]) != cajaId) continue;
            if (!sucursal.isEmpty() && demoCajaTexto(f["sucursal_id"]) != sucursal) continue;
            // The figures are computed for every flow that passes the filters, before paging, and
            // each one goes through the branch's sales, expenses and purchases.
            rows.push_back(demo->mostrado(f));
        }
        return demoCajaPagina(rows, req, 20);
    });
    backend.on(get, QStringLiteral("/api/flujo-caja/:id"), [demo](const RecordedRequest& req) {
        const Json* f = demo->flujo(req.params.value(QStringLiteral("id")).toLongLong());
        return f ? FakeResponse::json(demo->mostrado(*f)) : FakeResponse::json({{"message", "Flujo no encontrado"}}, 404);
    });
    backend.on(get, QStringLiteral("/api/flujo-caja/actual"), [demo](const RecordedRequest& req) {
        const QString cajaId = req.queryValue(QStringLiteral("caja_id"));
        for (const Json& f : demo->flujos)
            if (demoCajaTexto(f["caja_id"]) == cajaId && f["estado"] == "Abierta") return FakeResponse::json(demo->mostrado(f));
        // A register with no open flow is a normal answer, so the reply is a record with a null id
        // and not a 404.
        return FakeResponse::json({{"id", nullptr}});
    });
    backend.on(get, QStringLiteral("/api/flujo-caja/conteo/:id"), [demo](const RecordedRequest& req) {
        const Json* f = demo->flujo(req.params.value(QStringLiteral("id")).toLongLong());
        if (!f) return FakeResponse::json({{"message", "Flujo no encontrado"}}, 404);
        Json conteo = demo->mostrado(*f);
        // A copy, so that the loop does not walk a part of the object it is adding keys to. The
        // count data ends up with each figure both at the top level and inside "resumen".
        const Json resumen = conteo["resumen"];
        for (const auto& [k, v] : resumen.items()) conteo[k] = v;
        return FakeResponse::json(conteo);
    });
    backend.on(post, QStringLiteral("/api/flujo-caja/abrir"), [demo](const RecordedRequest& req) {
        const Json body = req.json.value_or(Json::object());
        const long long cajaId = demoCajaTexto(body.value("caja_id", Json())).toLongLong();
        if (!demo->caja(cajaId)) return demoCajaRechazo("Seleccione una caja válida.");
        // Refusing a second open flow keeps the register's records from being split between two
        // shifts, and lets "actual" stop at the first open one.
        for (const Json& f : demo->flujos)
            if (f["caja_id"].get<long long>() == cajaId && f["estado"] == "Abierta")
                return demoCajaRechazo("La caja ya tiene un flujo abierto.");
        demo->agregarFlujo(cajaId, demoCajaMonto(body.value("saldo_inicial", Json())), HondurasClock::nowUtc());
        return FakeResponse::json({{"message", "Caja abierta"}, {"data", demo->mostrado(demo->flujos.back())}}, 201);
    });
    backend.on(post, QStringLiteral("/api/flujo-caja/cerrar/:id"), [demo](const RecordedRequest& req) {
        Json* f = demo->flujo(req.params.value(QStringLiteral("id")).toLongLong());
        if (!f) return FakeResponse::json({{"message", "Flujo no encontrado"}}, 404);
        // Closing again would overwrite the closing time and the counted balance of the first
        // closing.
        if ((*f)["estado"] != "Abierta") return demoCajaRechazo("El flujo ya está cerrado.");
        const Json body = req.json.value_or(Json::object());
        // A missing saldo_final is stored as 0, so the difference then shows the whole expected
        // cash as short.
        demo->cerrar(*f, demoCajaMonto(body.value("saldo_final", Json())), HondurasClock::nowUtc());
        return FakeResponse::json({{"message", "Caja cerrada"}, {"data", demo->mostrado(*f)}});
    });
    backend.on(post, QStringLiteral("/api/flujo-caja/update/:id"), [demo](const RecordedRequest& req) {
        Json* f = demo->flujo(req.params.value(QStringLiteral("id")).toLongLong());
        if (!f) return FakeResponse::json({{"message", "Flujo no encontrado"}}, 404);
        const Json body = req.json.value_or(Json::object());
        // Only these three fields can be edited, and they are stored as sent, number or text; the
        // readers go through demoCajaMonto and demoCajaTexto, which take both.
        for (const char* k : {"saldo_inicial", "saldo_final", "estado"})
            if (body.contains(k)) (*f)[k] = body[k];
        (*f)["updated_at"] = HondurasClock::nowUtc().toString(Qt::ISODate).toStdString();
        // Without this, mostrado would replace the balance just saved on a seeded flow with the
        // one it works out. For other flows there is nothing to erase.
        if (body.contains("saldo_final")) demo->descuadres.erase(f->value("id", 0LL));
        return FakeResponse::json({{"message", "Flujo actualizado"}, {"data", demo->mostrado(*f)}});
    });
}

}  // namespace vok::devbackend
