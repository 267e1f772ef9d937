// The demo shop's human-resources structure: departments with their positions, the
// positions, the employees' contracts (one record comes wrapped, as some backends send
// it) and the commission movements (filtered by `empleado_id` when it has a value).
#include "demo_business.h"
#include "core/date_format.h"
#include "demo_negocio.h"
#include "demo_ventas_store.h"

#include <cmath>
#include <memory>
#include <optional>

#include <QDate>
#include <QDateTime>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// Seeds departments, positions and contracts into the backend's resources and registers handlers
// that join them on each request. The rows store plain ids; the handlers embed the related records
// in copies, so a stored row never carries an outdated copy of another. Contract writes go through
// one shared check, which looks the employee up in the employees resource, before the row is
// stored. Commission movements are not stored at all: they are worked out from the current sales
// and employees for each request, and filtered last.
const char* kDemoPuestos = R"([
  {"id":1,"nombre":"Cajero","descripcion":"Atiende la caja y cobra las ventas","departamento_id":1},
  {"id":2,"nombre":"Vendedor","descripcion":"Asesora a los clientes en sala","departamento_id":1},
  {"id":3,"nombre":"Bodeguero","descripcion":"Recibe y despacha mercadería","departamento_id":2},
  {"id":4,"nombre":"Contador","descripcion":null,"departamento_id":3},
  {"id":5,"nombre":"Gerente de tienda","descripcion":"Dirige la sucursal","departamento_id":3}])";

// activo comes as a boolean in some rows and as 1 or 0 in others, and the handlers pass it on
// unconverted, so a client has to accept both forms.
const char* kDemoDepartamentos = R"([
  {"id":1,"nombre":"Ventas","descripcion":"Sala de ventas y caja","activo":true},
  {"id":2,"nombre":"Bodega","descripcion":"Inventario y despacho","activo":1},
  {"id":3,"nombre":"Administración","descripcion":null,"activo":true},
  {"id":4,"nombre":"Mercadeo","descripcion":"Promociones y redes sociales","activo":0}])";

// The rows differ in form: salario is text or a number, fecha_inicio a plain date or a timestamp,
// and row 4 has its end date under fecha_final with no fecha_fin. The contract handlers pass these
// values on as they stand. empleado_id points into the employees resource, which is not seeded
// here.
const char* kDemoContratos = R"([
  {"id":1,"empleado_id":5,"puesto_id":2,"moneda_id":1,"fecha_inicio":"2023-02-01","fecha_fin":null,
   "salario":"18500.00","tipo_contrato":"Indefinido","jornada":"Completa"},
  {"id":2,"empleado_id":6,"puesto_id":3,"moneda_id":1,"fecha_inicio":"2024-06-15","fecha_fin":"2025-06-14",
   "salario":"14000.00","tipo_contrato":"Temporal","jornada":"Completa"},
  {"id":3,"empleado_id":7,"puesto_id":1,"moneda_id":1,"fecha_inicio":"2024-01-08T00:00:00.000000Z","fecha_fin":null,
   "salario":12500,"tipo_contrato":"Indefinido","jornada":"Media"},
  {"id":4,"empleado_id":8,"puesto_id":5,"moneda_id":2,"fecha_inicio":"2022-09-01","fecha_final":"2026-08-31",
   "salario":"1500.00","tipo_contrato":"Por obra","jornada":"Por horas"}])";

// State shared by the handlers through one shared_ptr. The raw pointers are not owned: they point
// to the backend and its resources, which must outlive any handler call.
struct DemoEstructura {
    FakeBackend* backend = nullptr;
    Json monedas;
    test::FakeResource* departamentos = nullptr;
    test::FakeResource* puestos = nullptr;
    test::FakeResource* contratos = nullptr;
};

// A related record by its id key, or null.
Json demoRelacion(const Json& table, const Json& row, const char* idKey) {
    // A missing key and an explicit null count the same: no related record.
    const Json id = row.value(idKey, Json());
    if (id.is_null()) return Json();
    // An object table is keyed by the id's JSON text, so the number 2 is looked up as "2".
    if (table.is_object()) return table.value(id.dump(), Json());
    // Ids are compared as JSON values, so the number 2 does not match the text "2".
    for (const Json& r : table)
        if (r.value("id", Json()) == id) return r;
    // An id that points to no row gives null instead of an error, so the record that holds it is
    // still listed.
    return Json();
}

}  // namespace

void registerDemoRrhhEstructura(FakeBackend& backend) {
    auto d = std::make_shared<DemoEstructura>();
    d->backend = &backend;
    d->monedas = Json::array({{{"id", 1}, {"nombre", "Lempira"}}, {{"id", 2}, {"nombre", "Dólar"}}});

    d->departamentos = &backend.resource(QStringLiteral("departamentos"));
    d->departamentos->wrapSingleInData = false;
    d->departamentos->paging = test::FakeResource::Paging::BareList;
    d->departamentos->seed(Json::parse(kDemoDepartamentos));

    d->puestos = &backend.resource(QStringLiteral("puestos"));
    d->puestos->wrapSingleInData = false;
    d->puestos->paging = test::FakeResource::Paging::BareList;
    d->puestos->seed(Json::parse(kDemoPuestos));

    d->contratos = &backend.resource(QStringLiteral("contratos"));
    d->contratos->wrapSingleInData = false;
    d->contratos->paging = test::FakeResource::Paging::BareList;
    d->contratos->seed(Json::parse(kDemoContratos));

    // The lists embed what the screens show: a department's positions, a position's
    // department, a contract's employee, position and currency.
    const auto conPuestos = [d]() {
        // Built afresh for each request from copies of the departments, so an edited position
        // shows at once and puestos never gets into the stored rows.
        Json out = Json::array();
        for (const Json& dep : d->departamentos->rows) {
            Json row = dep;
            // Set before the search so that a department without positions, such as the seeded
            // Mercadeo, answers with an empty array instead of lacking the key. Ventas gets Cajero
            // and Vendedor.
            row["puestos"] = Json::array();
            for (const Json& p : d->puestos->rows)
                if (p.value("departamento_id", Json()) == dep.value("id", Json()))
                    row["puestos"].push_back({{"nombre", p.value("nombre", Json())}, {"descripcion", p.value("descripcion", Json())}});
            out.push_back(row);
        }
        return out;
    };
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/departamentos"), [conPuestos](const RecordedRequest&) {
        return FakeResponse::json({{"data", conPuestos()}});
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/departamentos/:id"), [conPuestos](const RecordedRequest& r) {
        // Searches the joined list instead of the stored rows, so the single department also
        // carries its positions. It is sent without the data wrapper that the list has.
        for (const Json& row : conPuestos())
            if (QString::number(row.value("id", 0LL)) == r.params.value(QStringLiteral("id"))) return FakeResponse::json(row);
        return FakeResponse::json({{"message", "Departamento no encontrado"}}, 404);
    });
    const auto puestoCompleto = [d](Json p) {
        // p is a by-value copy, so the stored position keeps just departamento_id. The embedded
        // department is the stored row without its own puestos, which keeps the two joins from
        // nesting in each other.
        p["departamento"] = demoRelacion(Json(d->departamentos->rows), p, "departamento_id");
        return p;
    };
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/puestos"), [d, puestoCompleto](const RecordedRequest&) {
        Json out = Json::array();
        for (const Json& p : d->puestos->rows) out.push_back(puestoCompleto(p));
        // Sent as a bare array, unlike the lists of departments and contracts, which sit under
        // data.
        return FakeResponse::json(out);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/puestos/:id"), [d, puestoCompleto](const RecordedRequest& r) {
        // toLongLong turns text that is not a number into 0, an id no seeded position has, so such
        // a request ends in the 404 below.
        if (const Json* p = d->puestos->find(r.params.value(QStringLiteral("id")).toLongLong()))
            return FakeResponse::json(puestoCompleto(*p));
        return FakeResponse::json({{"message", "Puesto no encontrado"}}, 404);
    });
    // Works on a copy, like puestoCompleto. The employee is looked up on each call and cut down to
    // id and names, while position and currency are embedded whole. A relation that is not found
    // becomes null. empleado_id is read as a number and would throw on text, which is why
    // aplicarContrato lets only integers through.
    const auto contratoCompleto = [d](Json c) {
        // The employee as the employees list has them.
        const Json* e = d->backend->resource(QStringLiteral("empleados")).find(c.value("empleado_id", 0LL));
        c["empleado"] = e ? Json{{"id", e->value("id", Json())}, {"nombre", e->value("nombre", Json(""))},
                                 {"apellido", e->value("apellido", Json())}}
                          : Json();
        c["puesto"] = demoRelacion(Json(d->puestos->rows), c, "puesto_id");
        c["moneda"] = demoRelacion(d->monedas, c, "moneda_id");
        return c;
    };
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/contratos"), [d, contratoCompleto](const RecordedRequest&) {
        Json out = Json::array();
        for (const Json& c : d->contratos->rows) out.push_back(contratoCompleto(c));
        return FakeResponse::json({{"data", out}});
    });
    // One contract comes as {"data": {"contrato": …}}.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/contratos/:id"), [d, contratoCompleto](const RecordedRequest& r) {
        if (const Json* c = d->contratos->find(r.params.value(QStringLiteral("id")).toLongLong()))
            return FakeResponse::json({{"data", {{"contrato", contratoCompleto(*c)}}}});
        return FakeResponse::json({{"message", "Contrato no encontrado"}}, 404);
    });

    // A contract is an employee's of the employees list: one for an employee the list does
    // not have is refused, as the backend's validation does.
    const auto aplicarContrato = [d](const RecordedRequest& r, Json& row) -> std::optional<Json> {
        // Returns the body for a 422 answer, or nullopt once the fields are merged into row.
        // Without a JSON body an empty object stands in: a create is then refused for its missing
        // employee, and an update changes nothing.
        const Json body = r.json.value_or(Json::object());
        // A new row has no empleado_id yet, so a create must name one. An update is checked only
        // when it sends the key; otherwise the stored employee stays without a new lookup.
        if (body.contains("empleado_id") || !row.contains("empleado_id")) {
            const Json id = body.value("empleado_id", Json());
            // The integer test has to come first, since get would throw on null or text.
            if (!id.is_number_integer() || !d->backend->resource(QStringLiteral("empleados")).find(id.get<long long>()))
                return Json{{"message", "Datos inválidos"}, {"errors", {{"empleado_id", {"El empleado seleccionado no existe."}}}}};
        }
        // Runs after the check, so a refused request has merged nothing. Keys other than id are
        // taken over as sent, without a check of their values: {"id":9,"salario":"20000.00"} sent
        // for contract 2 changes its salary and leaves its id at 2.
        for (auto it = body.begin(); it != body.end(); ++it)
            if (it.key() != "id") row[it.key()] = it.value();
        return std::nullopt;
    };
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/contratos/store"), [d, aplicarContrato, contratoCompleto](const RecordedRequest& r) {
        // The id is put in first, where the merge cannot overwrite it, but nextId moves on only
        // after acceptance, so a refused contract uses up no number.
        Json row = {{"id", d->contratos->nextId}};
        if (auto invalido = aplicarContrato(r, row)) return FakeResponse::json(*invalido, 422);
        ++d->contratos->nextId;
        // The plain row is stored; the joined records go into the answer alone.
        d->contratos->rows.push_back(row);
        return FakeResponse::json({{"message", "Contrato creado"}, {"data", contratoCompleto(row)}}, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/contratos/update/:id"), [d, aplicarContrato, contratoCompleto](const RecordedRequest& r) {
        Json* row = d->contratos->find(r.params.value(QStringLiteral("id")).toLongLong());
        if (!row) return FakeResponse::json({{"message", "Contrato no encontrado"}}, 404);
        // The merge works on a copy, which replaces the stored contract only when it is accepted.
        Json copia = *row;
        if (auto invalido = aplicarContrato(r, copia)) return FakeResponse::json(*invalido, 422);
        *row = copia;
        return FakeResponse::json({{"message", "Contrato actualizado"}, {"data", contratoCompleto(copia)}});
    });

    // The commission movements: 3 % of each invoiced sale of the last two months to the
    // employee of the user who sold it, on its first product, and this month's bonus of
    // the second branch's warehouse keeper.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/movimientos-comisiones"), [d](const RecordedRequest& r) {
        FakeBackend& b = *d->backend;
        const auto empleadoRef = [](const Json* e) {
            return e ? Json{{"id", e->value("id", Json())}, {"nombre", e->value("nombre", Json(""))},
                            {"apellido", e->value("apellido", Json())}}
                     : Json();
        };
        Json movimientos = Json::array();
        // Numbers the movements in the order they are built. Skipped sales use no number, and as
        // the list is rebuilt for each request, an id can shift when the sales change.
        long long id = 1;
        // Read once, so the two-month limit and the month of the bonus rest on the same day.
        const QDate hoy = demoHoy();
        for (const Json& v : demoVentas(b).rows) {
            if (v.value("estado", std::string()) != "Facturada") continue;
            const QDateTime fecha = QDateTime::fromString(QString::fromStdString(v.value("fecha", std::string())), Qt::ISODate);
            // The time is moved from UTC to the shop's offset before the day is taken: at six
            // hours behind UTC, a sale at 03:00Z belongs to the day before. The limit day itself
            // counts, so on 15 May a sale of 15 March is still in. A missing or unreadable date
            // drops the sale.
            if (!fecha.isValid() || fecha.toUTC().addSecs(kHondurasOffsetSeconds).date() < hoy.addMonths(-2)) continue;
            const Json vendedor = v.value("vendedor", Json());
            // 0 stands for a sale without a user, and the test in the loop below keeps it from
            // matching an employee.
            const long long usuario = vendedor.is_object() ? vendedor.value("id", 0LL) : 0;
            const Json* empleado = nullptr;
            // The sale names a user, not an employee, so the link goes through usuario_id. The
            // loop does not stop at a match: if two employees share a user, the last one gets the
            // commission.
            for (const Json& e : b.resource(QStringLiteral("empleados")).rows)
                if (usuario > 0 && e.value("usuario_id", Json()) == Json(usuario)) empleado = &e;
            const Json detalles = v.value("detalles", Json::array());
            // The empty test must precede detalles[0]. A sale without a linked employee or a
            // usable first line yields no movement.
            if (!empleado || detalles.empty() || !detalles[0].is_object()) continue;
            const Json& linea = detalles[0];
            // A quantity or price that is not a JSON number, text included, counts as 0, so the
            // movement is still listed with "0.00".
            const Json cantidad = linea.value("cantidad", Json(0)), precio = linea.value("precio", Json(0));
            const double base = (cantidad.is_number() ? cantidad.get<double>() : 0) * (precio.is_number() ? precio.get<double>() : 0);
            // base * 3 is 3 % in cents, so rounding it before dividing by 100 rounds to the cent.
            // 3 units at 45.50 give a base of 136.5, then 409.5, rounded to 410, and a monto of
            // "4.10".
            movimientos.push_back({{"id", id++},
                                   {"fecha", v["fecha"]},
                                   {"empleado_id", (*empleado)["id"]},
                                   {"empleado", empleadoRef(empleado)},
                                   {"producto", {{"nombre", linea.value("producto", Json::object()).value("nombre", Json(""))}}},
                                   {"venta", {{"id", v["id"]}}},
                                   {"tipo", "Venta"},
                                   {"monto", QString::number(std::round(base * 3) / 100, 'f', 2).toStdString()},
                                   {"descripcion", "Comisión 3%"}});
        }
        // Employee 6 holds the Bodeguero position through contract 2. If the employee is gone, the
        // bonus is still listed, with empleado null and empleado_id 6.
        const Json* bodeguero = b.resource(QStringLiteral("empleados")).find(6);
        // Added after the sales, so it comes last although it is dated the first of the month. It
        // has no product or sale, and both are sent as null.
        movimientos.push_back({{"id", id++},
                               {"fecha", QDate(hoy.year(), hoy.month(), 1).toString(Qt::ISODate).toStdString()},
                               {"empleado_id", 6},
                               {"empleado", empleadoRef(bodeguero)},
                               {"producto", nullptr},
                               {"venta", nullptr},
                               {"tipo", "Bono"},
                               {"monto", "150"},
                               {"descripcion", "Meta mensual cumplida"}});
        // A missing or empty value returns all movements. The comparison is on text, so "6"
        // matches employee 6 and "06" matches nobody.
        const QString empleado = r.queryValue(QStringLiteral("empleado_id"));
        Json out = Json::array();
        // Filtering after the build keeps a movement's id the same in the filtered and the full
        // list.
        for (const Json& c : movimientos)
            if (empleado.isEmpty() || QString::number(c.value("empleado_id", 0LL)) == empleado) out.push_back(c);
        return FakeResponse::json({{"data", out}});
    });
}

}  // namespace vok::devbackend
