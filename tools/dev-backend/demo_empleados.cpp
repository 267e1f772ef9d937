/*
 * Serves the demo's employees: a filtered, sorted and paged list, the choices the form needs,
 * single records, saves and uploaded photos. Registration points one shared state at the backend's
 * employee and branch resources, then replaces the employee rows with the demo staff. The handlers
 * all hold that state, so a save shows in the next list. Rows are stored with plain ids, and the
 * branch and user objects are added to a copy as a reply is built. Both saves go through the same
 * form step, which can refuse before anything is stored.
 */
#include <algorithm>
#include <map>
#include <memory>

#include "demo_business.h"

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeResponse;
using test::RecordedRequest;

namespace {

// State shared by the route handlers. The two resources belong to the backend and are only pointed
// at, so they have to outlive the handlers.
struct DemoEmpleados {
    test::FakeResource* empleados = nullptr;
    test::FakeResource* sucursales = nullptr;
    Json departamentos = Json::array();
    Json usuarios = Json::array();  // the users no employee is linked to yet
    // Uploaded photos by bare file name, without the storage/empleados/ folder that the row's foto
    // carries.
    std::map<QString, QByteArray> fotos;
    // Numbers the uploads, so that two photos with the same file name get different keys.
    int siguienteFoto = 1;

    // Compares ids as text, so a branch id held as the number 2 or as the string "2" finds the
    // same branch. The branch rows themselves need numeric ids, because dump() would put quotes
    // around a string.
    Json sucursal(const Json& id) const {
        const QString t = id.is_string() ? QString::fromStdString(id.get<std::string>())
                                         : QString::fromStdString(id.dump());
        for (const Json& s : sucursales->rows)
            if (QString::fromStdString(s.value("id", Json()).dump()) == t)
                return {{"id", s["id"]}, {"nombre", s.value("nombre", std::string())}};
        // An unknown branch becomes a JSON null, not an error.
        return nullptr;
    }
    // A row as the backend sends it: with its branch and linked user as objects.
    Json enriquecido(const Json& row) const {
        // Works on a copy, so the stored row keeps its ids and the objects are built afresh for
        // each reply.
        Json out = row;
        if (row.contains("sucursal_id") && !row["sucursal_id"].is_null()) out["sucursal"] = sucursal(row["sucursal_id"]);
        const Json u = row.value("usuario_id", Json());
        // A stored name may be null (a user unlinked and linked again): the user's number then.
        const Json nombre = row.value("usuario_nombre", Json());
        // Null and an empty string both count as no linked user, and usuario is then sent as null.
        // A linked id 9 without a stored name is shown as "Usuario 9".
        if (!u.is_null() && !(u.is_string() && u.get<std::string>().empty()))
            out["usuario"] = {{"id", u},
                              {"name", nombre.is_string() ? nombre.get<std::string>() : std::string("Usuario ") + u.dump()}};
        else out["usuario"] = nullptr;
        return out;
    }
};

// Gives a field as plain text whatever its JSON type: a missing or null field is empty and the
// number 2 becomes "2". The list's filters rely on this to compare stored ids with query text.
QString demoEmpleadoTexto(const Json& row, const char* key) {
    const Json v = row.value(key, Json());
    if (v.is_null()) return {};
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
}

// The demo staff: the three employees the cash registers already name, and more.
void demoSeedEmpleados(DemoEmpleados& d) {
    struct Semilla {
        int id;
        const char* nombre;
        const char* apellido;
        const char* identidad;
        const char* telefono;
        const char* estado;
        int sucursal;
        int departamento;
        const char* foto;
    };
    const Semilla semillas[] = {
        {5, "María López", nullptr, "0801-1990-10234", "9988-1122", "Activo", 1, 1, "logo-demo.png"},
        {6, "Carlos Mejía", nullptr, "0501-1988-04567", "9876-5544", "Activo", 2, 2, nullptr},
        {7, "Ana Rodríguez", nullptr, "0801-1995-07788", "3344-9911", "Activo", 1, 3, "storage/empleados/ana.jpg"},
        {8, "José", "Hernández", "0801-1985-02211", "9700-1234", "Activo", 1, 2, nullptr},
        {9, "Lucía", "Martínez", "0301-1999-00456", "8899-0011", "Inactivo", 2, 1, nullptr},
        {10, "Pedro", "Castillo", "0801-1979-03321", "9234-5678", "Suspendido", 1, 3, nullptr},
        {11, "Karla", "Flores", "1804-1992-01122", "3312-4455", "Activo", 2, 2, nullptr},
        {12, "Daniel", "Pineda", "0801-2000-04433", "9455-6677", "Activo", 1, 1, nullptr},
    };
    std::vector<Json> rows;
    for (const Semilla& s : semillas) {
        // Starts from a record that already has this id, so fields the seed does not set, such as
        // a linked user, survive. This has to happen before the rows are replaced below.
        Json previo = Json::object();
        if (const Json* p = d.empleados->find(s.id)) previo = *p;
        Json row = previo;
        row["id"] = s.id;
        row["nombre"] = s.nombre;
        row["apellido"] = s.apellido ? Json(s.apellido) : Json();
        row["identidad"] = s.identidad;
        row["email"] = QStringLiteral("empleado%1@demo.hn").arg(s.id).toStdString();
        row["telefono"] = s.telefono;
        // The remainder keeps the month between 01 and 09: employee 8 joins in 2023-09 and
        // employee 9 in 2023-01.
        row["fecha_ingreso"] = QStringLiteral("2023-%1-15").arg((s.id % 9) + 1, 2, 10, QLatin1Char('0')).toStdString();
        row["fecha_nacimiento"] = QStringLiteral("199%1-05-02").arg(s.id % 10).toStdString();
        row["direccion"] = s.sucursal == 1 ? "Col. Palmira, Tegucigalpa" : "Barrio Guamilito, San Pedro Sula";
        row["salario_base"] = 15000 + s.id * 750;
        row["comision"] = "0.00";
        row["observaciones"] = nullptr;
        row["estado"] = s.estado;
        row["sucursal_id"] = s.sucursal;
        row["departamento_id"] = s.departamento;
        row["foto"] = s.foto ? Json(s.foto) : Json();
        // Gives the field to rows that lack it without undoing a link the earlier record had.
        if (!row.contains("usuario_id")) row["usuario_id"] = nullptr;
        if (s.id == 5) row["usuario_nombre"] = "María López";
        if (s.id == 7) row["usuario_nombre"] = "Administrador Demo";
        rows.push_back(row);
    }
    // Replaces the whole list, so earlier employees with ids outside 5 to 12 are gone afterwards.
    d.empleados->rows = rows;
    // One above the last seeded id; it has to follow if more staff are added above.
    d.empleados->nextId = 13;
}

// The search text must lie within a single field, in any letter case: "hern" finds José Hernández
// by surname, but "José Hernández" does not, as his two names are stored apart. An empty search
// matches everyone.
bool demoEmpleadoCoincide(const Json& row, const QString& needle) {
    if (needle.isEmpty()) return true;
    for (const char* key : {"nombre", "apellido", "identidad", "email", "telefono"})
        if (demoEmpleadoTexto(row, key).contains(needle, Qt::CaseInsensitive)) return true;
    return false;
}

// The form's parts into the row; an identity another employee holds is refused as the
// backend does.
std::optional<Json> demoAplicarEmpleado(const RecordedRequest& r, Json& row, DemoEmpleados& d) {
    // The check comes before any write, so a refusal leaves the row untouched. Comparing ids lets
    // an employee keep their own identity on an update, and an empty identity is not checked.
    const QString identidad = r.partText(QStringLiteral("identidad")).trimmed();
    if (r.part(QStringLiteral("identidad")) && !identidad.isEmpty())
        for (const Json& otro : d.empleados->rows)
            if (otro.value("id", Json()) != row.value("id", Json()) && demoEmpleadoTexto(otro, "identidad") == identidad)
                return Json{{"message", "Datos inválidos"}, {"errors", {{"identidad", {"validation.unique"}}}}};
    // A part missing from the form keeps the stored value, while an empty part overwrites it with
    // empty text. Everything here is stored as text, so a salary seeded as a number becomes a
    // string once saved.
    for (const char* key : {"nombre", "apellido", "identidad", "tipo_identidad", "email", "telefono", "fecha_ingreso",
                            "fecha_nacimiento", "direccion", "salario_base", "comision", "observaciones", "estado"})
        if (r.part(QString::fromLatin1(key))) row[key] = r.partText(QString::fromLatin1(key)).toStdString();
    if (r.part(QStringLiteral("sucursal_id"))) row["sucursal_id"] = r.partText(QStringLiteral("sucursal_id")).toLongLong();
    if (r.part(QStringLiteral("usuario_id"))) {
        // An empty value unlinks the user. The name is cleared first and then looked up among the
        // free users: 4 gives "Vendedor Demo", while an id not in that list leaves it null and
        // enriquecido falls back to the number.
        const QString u = r.partText(QStringLiteral("usuario_id"));
        row["usuario_id"] = u.isEmpty() ? Json() : Json(u.toLongLong());
        row["usuario_nombre"] = nullptr;
        for (const Json& usuario : d.usuarios)
            if (QString::fromStdString(usuario.value("id", Json()).dump()) == u) row["usuario_nombre"] = usuario["name"];
    }
    if (const auto* f = r.part(QStringLiteral("foto")); f && f->isFile()) {
        // The file name is filled in last, so a percent sign within it is not taken for a
        // placeholder.
        const QString nombre = QStringLiteral("empleado-%1-%2").arg(d.siguienteFoto++).arg(f->fileName);
        d.fotos[nombre] = f->data;
        row["foto"] = (QStringLiteral("storage/empleados/") + nombre).toStdString();
    }
    // No value means the form was accepted; otherwise the result is the body for a 422 reply.
    return std::nullopt;
}

}  // namespace

void registerDemoEmpleados(test::FakeBackend& backend) {
    // Each handler captures a copy of this pointer, which keeps the state alive after the function
    // returns.
    auto d = std::make_shared<DemoEmpleados>();
    d->empleados = &backend.resource(QStringLiteral("empleados"));
    d->sucursales = &backend.resource(QStringLiteral("sucursales"));
    d->departamentos = Json::array({{{"id", 1}, {"nombre", "Ventas"}},
                                    {{"id", 2}, {"nombre", "Bodega"}},
                                    {{"id", 3}, {"nombre", "Administración"}}});
    d->usuarios = Json::array({{{"id", 3}, {"name", "Supervisor Demo"}}, {{"id", 4}, {"name", "Vendedor Demo"}}});
    // Seeding reads and writes through the empleados pointer, so it has to come after the pointers
    // are set.
    demoSeedEmpleados(*d);

    backend.on(QStringLiteral("GET"), QStringLiteral("/api/empleados"), [d](const RecordedRequest& r) {
        const QString needle = r.queryValue(QStringLiteral("busqueda")).trimmed();
        const bool porSucursal = r.hasQuery(QStringLiteral("sucursal_id"));
        const bool porDepartamento = r.hasQuery(QStringLiteral("departamento_id"));
        std::vector<Json> rows;
        for (const Json& row : d->empleados->rows) {
            if (!demoEmpleadoCoincide(row, needle)) continue;
            if (porSucursal && demoEmpleadoTexto(row, "sucursal_id") != r.queryValue(QStringLiteral("sucursal_id"))) continue;
            if (porDepartamento &&
                demoEmpleadoTexto(row, "departamento_id") != r.queryValue(QStringLiteral("departamento_id")))
                continue;
            rows.push_back(d->enriquecido(row));
        }
        // A value starting with "Nombre" sorts by name and any other by id; only one ending in
        // "Asc" sorts upwards. Without the parameter the highest ids come first.
        const QString orden = r.queryValue(QStringLiteral("orden"));
        const bool porNombre = orden.startsWith(QLatin1String("Nombre"));
        const bool asc = orden.endsWith(QLatin1String("Asc"));
        std::stable_sort(rows.begin(), rows.end(), [&](const Json& a, const Json& b) {
            if (porNombre) {
                const int c = QString::localeAwareCompare(demoEmpleadoTexto(a, "nombre"), demoEmpleadoTexto(b, "nombre"));
                // Each direction has its own strict comparison, because negating one would call
                // equal names ordered both ways, which the sort does not allow. Equal names keep
                // their stored order.
                return asc ? c < 0 : c > 0;
            }
            const long long ia = a.value("id", 0LL), ib = b.value("id", 0LL);
            return asc ? ia < ib : ia > ib;
        });
        bool ok = false;
        int perPage = r.queryValue(QStringLiteral("per_page")).toInt(&ok);
        // A missing, unreadable, zero or negative size falls back to 20.
        if (!ok || perPage <= 0) perPage = 20;
        const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
        Json reply = test::pagedReply(rows, page, perPage, test::FakeResource::Paging::Meta);
        reply["links"] = {{"first", nullptr}, {"last", nullptr}, {"prev", nullptr}, {"next", nullptr}};
        return FakeResponse::json(reply);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/empleados/foraneas"), [d](const RecordedRequest& r) {
        Json sucursales = Json::array();
        for (const Json& s : d->sucursales->rows) sucursales.push_back({{"id", s["id"]}, {"nombre", s.value("nombre", "")}});
        // The users free to link, and the one this employee already has.
        Json usuarios = d->usuarios;
        if (r.hasQuery(QStringLiteral("empleado_id")))
            if (const Json* e = d->empleados->find(r.queryValue(QStringLiteral("empleado_id")).toLongLong()))
                if (const Json u = d->enriquecido(*e)["usuario"]; u.is_object()) usuarios.push_back(u);
        return FakeResponse::json({{"sucursales", sucursales}, {"usuarios", usuarios}, {"departamentos", d->departamentos}});
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/empleados/:id"), [d](const RecordedRequest& r) {
        const Json* row = d->empleados->find(r.params.value(QStringLiteral("id")).toLongLong());
        if (!row) return FakeResponse::json({{"message", "Empleado no encontrado"}}, 404);
        return FakeResponse::json({{"data", d->enriquecido(*row)}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/empleados/store"), [d](const RecordedRequest& r) {
        // The id is provisional but already needed, since the identity check compares it with the
        // other rows.
        Json row = {{"id", d->empleados->nextId}, {"usuario_id", nullptr}, {"foto", nullptr}};
        if (auto invalido = demoAplicarEmpleado(r, row, *d)) return FakeResponse::json(*invalido, 422);
        // Counted up only after the form is accepted, so a refused form uses up no number and the
        // first new employee gets 13.
        ++d->empleados->nextId;
        d->empleados->rows.push_back(row);
        return FakeResponse::json({{"message", "Empleado creado"}, {"data", d->enriquecido(row)}}, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/empleados/update/:id"), [d](const RecordedRequest& r) {
        Json* row = d->empleados->find(r.params.value(QStringLiteral("id")).toLongLong());
        if (!row) return FakeResponse::json({{"message", "Empleado no encontrado"}}, 404);
        // The form is applied to a copy, and the stored row is replaced only once it has been
        // accepted.
        Json copia = *row;
        if (auto invalido = demoAplicarEmpleado(r, copia, *d)) return FakeResponse::json(*invalido, 422);
        *row = copia;
        return FakeResponse::json({{"message", "Empleado actualizado"}, {"data", d->enriquecido(*row)}});
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/storage/empleados/:file"), [d](const RecordedRequest& r) {
        // Looks up the bare name, the last part of the path stored in foto when a photo is
        // uploaded.
        auto it = d->fotos.find(r.params.value(QStringLiteral("file")));
        if (it == d->fotos.end()) return FakeResponse::json({{"message", "No encontrado"}}, 404);
        return FakeResponse::text(it->second, 200, "application/octet-stream");
    });
}

}  // namespace vok::devbackend
