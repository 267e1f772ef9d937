// The demo shop's attendance records, vacation requests and payrolls. The lists embed the
// employee (or the responsible user) as the screens show them; one payroll comes wrapped
// in envelopes, as some backends send it; generating a payroll's details computes one
// line per active employee from their base salary.
#include "demo_business.h"
#include "demo_negocio.h"

#include <memory>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// Rows deliberately differ in form: hours come as "08:00:00" or "08:00", a missing entry or exit
// is null (record 5 has an entry but no exit yet), and record 8 carries its date as a full
// timestamp. The rows hold just empleado_id; conEmpleado adds the employee when a reply is built.
const char* kDemoAsistencias = R"([
  {"id":1,"empleado_id":5,"fecha":"2025-03-03","hora_entrada":"08:00:00","hora_salida":"17:05:00","estado":"presente"},
  {"id":2,"empleado_id":6,"fecha":"2025-03-03","hora_entrada":"08:25:00","hora_salida":"17:00:00","estado":"presente"},
  {"id":3,"empleado_id":7,"fecha":"2025-03-03","hora_entrada":null,"hora_salida":null,"estado":"permiso"},
  {"id":4,"empleado_id":8,"fecha":"2025-03-03","hora_entrada":"07:55","hora_salida":"16:30","estado":"presente"},
  {"id":5,"empleado_id":5,"fecha":"2025-03-04","hora_entrada":"08:05:00","hora_salida":null,"estado":"presente"},
  {"id":6,"empleado_id":6,"fecha":"2025-03-04","hora_entrada":null,"hora_salida":null,"estado":"ausente"},
  {"id":7,"empleado_id":9,"fecha":"2025-03-04","hora_entrada":"09:10:00","hora_salida":"18:00:00","estado":"presente"},
  {"id":8,"empleado_id":10,"fecha":"2025-03-04T00:00:00.000000Z","hora_entrada":"08:00:00","hora_salida":"12:00:00",
   "estado":"presente"},
  {"id":9,"empleado_id":11,"fecha":"2025-03-05","hora_entrada":null,"hora_salida":null,"estado":"vacaciones"},
  {"id":10,"empleado_id":12,"fecha":"2025-03-05","hora_entrada":"08:00","hora_salida":"17:00","estado":"presente"}])";

// Covers the three states, a null comment, plain dates and timestamps, and a request that runs
// past the end of the year. Employee 5 has two requests, so a screen can't assume one per
// employee.
const char* kDemoVacaciones = R"([
  {"id":1,"empleado_id":5,"fecha_inicio":"2025-04-14","fecha_fin":"2025-04-18","estado":"Aprobada",
   "comentarios":"Semana Santa"},
  {"id":2,"empleado_id":6,"fecha_inicio":"2025-06-02","fecha_fin":"2025-06-13","estado":"Solicitada","comentarios":null},
  {"id":3,"empleado_id":11,"fecha_inicio":"2025-03-05","fecha_fin":"2025-03-07","estado":"Aprobada",
   "comentarios":"Trámites personales"},
  {"id":4,"empleado_id":8,"fecha_inicio":"2025-12-22T00:00:00.000000Z","fecha_fin":"2026-01-02T00:00:00.000000Z",
   "estado":"Rechazada","comentarios":"Temporada alta"},
  {"id":5,"empleado_id":5,"fecha_inicio":"2025-09-15","fecha_fin":"2025-09-19","estado":"Solicitada",
   "comentarios":"Feriado morazánico"}])";

// tipo decides the amounts in demoDetalles: "Quincenal" halves the monthly base and other values
// keep it whole. The usuario_id values 1 and 3 bring out the two user shapes that usuario()
// builds.
const char* kDemoPlanillas = R"([
  {"id":1,"fecha_inicio":"2025-02-01","fecha_fin":"2025-02-28","tipo":"Mensual","estado":"Pagada","usuario_id":1},
  {"id":2,"fecha_inicio":"2025-03-01","fecha_fin":"2025-03-15","tipo":"Quincenal","estado":"Procesada","usuario_id":1},
  {"id":3,"fecha_inicio":"2025-03-16","fecha_fin":"2025-03-31","tipo":"Quincenal","estado":"Borrador","usuario_id":3}])";

// Pointers to the resources held by the backend, which this struct doesn't own. The route handlers
// share one instance, so the backend has to outlive them. Replies read through these pointers at
// request time and therefore show the rows as they are then.
struct DemoRegistros {
    test::FakeResource* empleados = nullptr;
    test::FakeResource* asistencias = nullptr;
    test::FakeResource* vacaciones = nullptr;
    test::FakeResource* planillas = nullptr;

    // The employee as the records embed it; null for an unknown id.
    Json empleado(const Json& id) const {
        // An id may come as a number or as text: 7 and "7" both give 7. Null, other types and text
        // that isn't a whole number give 0, which is then looked up like the rest.
        const long long n = id.is_number_integer() ? id.get<long long>()
                            : id.is_string()       ? QString::fromStdString(id.get<std::string>()).toLongLong()
                                                   : 0;
        const Json* e = empleados->find(n);
        if (!e) return nullptr;
        // The id goes out as a number even when the row held it as text. A name or surname missing
        // from the employee becomes null instead of failing the reply.
        return {{"id", n}, {"nombre", e->value("nombre", Json())}, {"apellido", e->value("apellido", Json())}};
    }
    // Takes the row by value, so the employee is added to a copy and the stored record keeps just
    // its empleado_id. Passing a reference here would write the embedded employee back into the
    // resource.
    Json conEmpleado(Json row) const {
        row["empleado"] = empleado(row.value("empleado_id", Json()));
        return row;
    }
    // User 1 carries the name under "nombre" and other users under "name", so a reader of payrolls
    // has to accept both keys. A payroll without a user gets null.
    static Json usuario(const Json& id) {
        if (id == Json(1)) return {{"id", 1}, {"nombre", "Administrador Demo"}};
        if (id.is_null()) return nullptr;
        return {{"id", id}, {"name", "Supervisor Demo"}};
    }
    static Json conUsuario(Json row) {
        row["usuario"] = usuario(row.value("usuario_id", Json()));
        return row;
    }
};

// Cents as "15000.00".
std::string demoMonto(long long cents) {
    // The sign is taken off first because % on a negative number gives a negative remainder in
    // C++, which would spoil the decimals. For example, -5 becomes "-0.05" and 1447505 becomes
    // "14475.05"; the extra "0" is what keeps cents below 10 at two digits.
    const bool negative = cents < 0;
    const long long m = negative ? -cents : cents;
    return (negative ? "-" : "") + std::to_string(m / 100) + "." + (m % 100 < 10 ? "0" : "") + std::to_string(m % 100);
}

// Reads an amount sent as a number or as text into whole cents, so that the payroll sums below
// stay exact. Null and other types count as 0.
long long demoCentavos(const Json& v) {
    // Adding 0.5 before the cast rounds to the nearest cent, since the cast alone cuts off the
    // decimals and a product such as 1998.9999 would lose a cent. This holds for amounts of zero
    // or more.
    if (v.is_number()) return static_cast<long long>(v.get<double>() * 100 + 0.5);
    if (v.is_string()) return static_cast<long long>(QString::fromStdString(v.get<std::string>()).toDouble() * 100 + 0.5);
    return 0;
}

// One line per active employee: the base salary, no commissions or tips, 3.5 % withheld
// (the social-security share), the net.
Json demoDetalles(const DemoRegistros& d, const Json& planilla) {
    const bool quincenal = planilla.value("tipo", std::string()) == "Quincenal";
    Json out = Json::array();
    for (const Json& e : d.empleados->rows) {
        // The match is exact, so an employee with no estado or with another spelling gets no line.
        if (e.value("estado", std::string()) != "Activo") continue;
        long long base = demoCentavos(e.value("salario_base", Json()));
        // Integer division drops an odd cent: 1500001 cents become 750000.
        if (quincenal) base /= 2;
        // 35 / 1000 is the 3.5 %, multiplied first so that the integer division doesn't lose it. A
        // monthly base of 15000.00 is 1500000 cents, which gives 52500 withheld ("525.00") and a
        // net of "14475.00"; fractions of a cent are dropped. The net is subtracted in cents, so
        // the three printed amounts agree.
        const long long deducciones = base * 35 / 1000;
        out.push_back({{"empleado_id", e.value("id", Json())},
                       {"empleado", d.empleado(e.value("id", Json()))},
                       {"salario_base", demoMonto(base)},
                       {"comisiones", "0.00"},
                       {"propinas", "0.00"},
                       {"total_ingresos", demoMonto(base)},
                       {"total_deducciones", demoMonto(deducciones)},
                       {"salario_neto", demoMonto(base - deducciones)}});
    }
    return out;
}

// Parses the rows, moves their dates and seeds them into the named resource, whose address the
// caller keeps. The name goes through Latin-1, so it must stay plain ASCII; the rows are UTF-8
// JSON, and a malformed literal makes Json::parse throw at start-up.
test::FakeResource& demoRecurso(FakeBackend& backend, const char* name, const char* rows) {
    test::FakeResource& res = backend.resource(QString::fromLatin1(name));
    res.wrapSingleInData = false;
    res.paging = test::FakeResource::Paging::BareList;
    // The records were written for March 2025: they move to the current months.
    Json seeded = Json::parse(rows);
    // Has to run before seed, since it's this parsed value that is handed over. The 2025 and 3
    // must match the month the literals are written around; rows from other months are written
    // relative to it.
    demoAlMesActual(seeded, 2025, 3);
    res.seed(seeded);
    return res;
}

}  // namespace

// Call it once the employees are seeded: payroll 1 gets its details right here from the rows
// present at that moment, and an empty list would leave it with no lines. The other replies look
// the employees up later, on each request.
void registerDemoRrhhRegistros(FakeBackend& backend) {
    auto d = std::make_shared<DemoRegistros>();
    d->empleados = &backend.resource(QStringLiteral("empleados"));
    d->asistencias = &demoRecurso(backend, "asistencias", kDemoAsistencias);
    d->vacaciones = &demoRecurso(backend, "vacaciones", kDemoVacaciones);
    d->planillas = &demoRecurso(backend, "planillas", kDemoPlanillas);
    // Payroll 1 was paid with its details.
    if (Json* pagada = d->planillas->find(1)) (*pagada)["detalles"] = demoDetalles(*d, *pagada);

    // Shared by the attendance and vacation lists, which go out under "data". The captured
    // shared_ptr keeps the struct alive after this function returns, for as long as the handlers
    // exist.
    const auto lista = [d](test::FakeResource* res) {
        Json out = Json::array();
        for (const Json& r : res->rows) out.push_back(d->conEmpleado(r));
        return FakeResponse::json({{"data", out}});
    };
    // A single record goes out at the top level, without the "data" envelope of the lists. An id
    // that isn't a number reads as 0, and a lookup that finds nothing answers 404.
    const auto uno = [d](test::FakeResource* res, const RecordedRequest& r) {
        if (const Json* row = res->find(r.params.value(QStringLiteral("id")).toLongLong()))
            return FakeResponse::json(d->conEmpleado(*row));
        return FakeResponse::json({{"message", "Registro no encontrado"}}, 404);
    };
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/asistencias"),
               [d, lista](const RecordedRequest&) { return lista(d->asistencias); });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/asistencias/:id"),
               [d, uno](const RecordedRequest& r) { return uno(d->asistencias, r); });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/vacaciones"),
               [d, lista](const RecordedRequest&) { return lista(d->vacaciones); });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/vacaciones/:id"),
               [d, uno](const RecordedRequest& r) { return uno(d->vacaciones, r); });

    // Unlike the two lists above, payrolls go out as a bare array.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/planillas"), [d](const RecordedRequest&) {
        Json out = Json::array();
        for (const Json& p : d->planillas->rows) {
            Json row = DemoRegistros::conUsuario(p);
            // Works on the copy made by conUsuario, so the stored details remain for the single
            // read. Erasing a key that isn't there does nothing, which covers payrolls not
            // generated yet.
            row.erase("detalles");
            out.push_back(row);
        }
        return FakeResponse::json(out);
    });
    // One payroll comes as {"data": {"planilla": …}}.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/planillas/:id"), [d](const RecordedRequest& r) {
        if (const Json* p = d->planillas->find(r.params.value(QStringLiteral("id")).toLongLong())) {
            Json row = DemoRegistros::conUsuario(*p);
            // Payrolls 2 and 3 have no details until they are generated; an empty list spares the
            // reader a missing key.
            if (!row.contains("detalles")) row["detalles"] = Json::array();
            return FakeResponse::json({{"data", {{"planilla", row}}}});
        }
        return FakeResponse::json({{"message", "Planilla no encontrada"}}, 404);
    });
    // Recomputes the details from the current employees and replaces the stored ones whole, so a
    // second call doesn't pile up lines. The payroll's estado is neither checked nor changed.
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/planillas/generar-detalles/:id"), [d](const RecordedRequest& r) {
        Json* p = d->planillas->find(r.params.value(QStringLiteral("id")).toLongLong());
        if (!p) return FakeResponse::json({{"message", "Planilla no encontrada"}}, 404);
        // Copied before the new details are stored, because the counts below compare old lines
        // with new ones.
        const Json antes = p->value("detalles", Json::array());
        const Json detalles = demoDetalles(*d, *p);
        long long creados = 0, actualizados = 0;
        // A line counts as updated when its employee already had one. With 8 active employees, the
        // first run on payroll 2 reports 8 created and 0 updated, and a repeat reports 0 and 8.
        // Employees no longer active lose their line without being counted.
        for (const Json& linea : detalles) {
            bool estaba = false;
            for (const Json& a : antes)
                if (a.value("empleado_id", Json()) == linea.value("empleado_id", Json())) estaba = true;
            ++(estaba ? actualizados : creados);
        }
        (*p)["detalles"] = detalles;
        return FakeResponse::json({{"message", "Detalles generados"},
                                   {"resumen",
                                    {{"detalles_creados", creados},
                                     {"detalles_actualizados", actualizados},
                                     {"total", static_cast<long long>(detalles.size())}}}});
    });
}

}  // namespace vok::devbackend
