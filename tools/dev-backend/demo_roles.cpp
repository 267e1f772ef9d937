// The demo shop's roles and the permission catalogue: four roles, 40 permissions, one
// role's detail with its permissions and users, the new role and its edits, and the
// permission set assigned to a role (stored, so the editor shows it again).
#include "demo_business.h"

#include <memory>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// Answers the role requests from one in-memory state, created at registration and shared by the
// handlers, so a change made by a POST shows in the next GET. Handlers look a role up with find
// and answer 404 when it is not there. Create and update run the body through apply on a row that
// is not stored yet, and keep it only when apply returns an empty string; otherwise they answer
// 422. Assigned permissions are kept apart from the roles as lists of ids, which the detail
// request joins with the catalogue by position.
struct DemoRoles {
    Json roles = Json::parse(R"([
      {"id":1,"nombre":"Admin","descripcion":"Acceso completo a la administración","created_at":"2024-01-10T15:00:00Z"},
      {"id":2,"nombre":"Cajero","descripcion":"Ventas y caja del día","created_at":"2024-01-10T15:05:00Z"},
      {"id":3,"nombre":"Bodega","descripcion":"Inventario, compras y traslados","created_at":"2024-02-01T16:20:00Z"},
      {"id":4,"nombre":"Mesero","descripcion":null,"created_at":"2024-03-15T18:45:00Z"}])");
    Json permisos = Json::array();
    // Permission ids by role id. A role without an entry, such as 4 at the start or a newly
    // created one, has no permissions.
    std::map<long long, std::vector<long long>> asignados;
    // One above the highest seeded role id, so the first created role gets 5 without a clash.
    long long nextId = 5;

    DemoRoles() {
        const char* modulos[][2] = {{"roles", "roles"},          {"permisos", "permisos"},
                                    {"usuarios", "usuarios"},    {"empresa", "los datos de la empresa"},
                                    {"ventas", "ventas"},        {"productos", "productos"},
                                    {"clientes", "clientes"},    {"compras", "compras"},
                                    {"inventario", "inventario"}, {"reportes", "reportes"}};
        const char* acciones[][2] = {{"ver", "Ver"}, {"crear", "Crear"}, {"editar", "Editar"}, {"eliminar", "Eliminar"}};
        // Ids run from 1 without gaps, so permission p sits at index p - 1 of permisos, and the
        // detail handler relies on that. An id is module index * 4 + action index + 1: ventas has
        // index 4, which makes ventas.ver 17 and ventas.crear 18. A module inserted in the middle
        // shifts the later ids and changes what the lists below grant.
        long long id = 1;
        for (const auto& m : modulos)
            for (const auto& a : acciones)
                permisos.push_back({{"id", id++},
                                    {"nombre", std::string(m[0]) + "." + a[0]},
                                    {"descripcion", std::string(a[1]) + " " + m[1]}});
        // 40 is 10 modules times 4 actions. The assign handler repeats it as its upper limit, so
        // both must follow a change to the tables above.
        for (long long p = 1; p <= 40; ++p) asignados[1].push_back(p);
        // ventas.ver, ventas.crear, productos.ver and clientes.ver.
        asignados[2] = {17, 18, 21, 25};
        // productos.ver, compras.ver, compras.crear, inventario.ver and inventario.crear.
        asignados[3] = {21, 29, 30, 33, 34};
    }
    // Ids are compared as text: "2" finds role 2, "02" finds nothing. The pointer goes into the
    // roles array, so it must not be used after a role is appended.
    Json* find(const QString& id) {
        for (Json& r : roles)
            if (QString::number(r.value("id", 0LL)) == id) return &r;
        return nullptr;
    }
    static QString apply(const RecordedRequest& req, Json& row) {
        if (!req.json || !req.json->is_object()) return QStringLiteral("Solicitud inválida.");
        const Json& body = *req.json;
        // Only these two keys are taken, so an id in the body cannot renumber a role, and a key
        // left out keeps its current value.
        if (body.contains("nombre")) row["nombre"] = body["nombre"];
        if (body.contains("descripcion")) row["descripcion"] = body["descripcion"];
        // The merged row is checked, not the body: an update without nombre passes on the stored
        // name, a create without it fails. The type test comes first because get would throw on
        // null or a number.
        if (!row.value("nombre", Json()).is_string() || row["nombre"].get<std::string>().empty())
            return QStringLiteral("El nombre es obligatorio.");
        return {};
    }
};

}  // namespace

void registerDemoRoles(FakeBackend& backend) {
    auto demo = std::make_shared<DemoRoles>();
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/roles"),
               [demo](const RecordedRequest&) { return FakeResponse::json({{"data", demo->roles}}); });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/permisos"),
               [demo](const RecordedRequest&) { return FakeResponse::json({{"data", demo->permisos}}); });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/roles/:id"), [demo](const RecordedRequest& req) {
        const Json* rol = demo->find(req.params.value(QStringLiteral("id")));
        if (!rol) return FakeResponse::json({{"message", "Rol no encontrado."}}, 404);
        const long long id = rol->value("id", 0LL);
        Json permisos = Json::array();
        // For a role without an entry, operator[] adds an empty list and the answer holds an empty
        // array.
        for (long long p : demo->asignados[id]) permisos.push_back(demo->permisos[size_t(p - 1)]);
        Json usuarios = Json::array();
        if (id == 1) usuarios.push_back({{"id", 1}, {"name", "Administrador Demo"}, {"email", "admin@demo.hn"}});
        return FakeResponse::json({{"data", {{"rol", *rol}, {"permisos", permisos}, {"usuarios", usuarios}}}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/rol-permisos/roles/store"),
               [demo](const RecordedRequest& req) {
                   Json row = {{"id", demo->nextId}, {"descripcion", nullptr}};
                   const QString error = DemoRoles::apply(req, row);
                   if (!error.isEmpty()) return FakeResponse::json({{"message", error.toStdString()}}, 422);
                   // Advanced only after validation, so a refused request uses up no id.
                   ++demo->nextId;
                   demo->roles.push_back(row);
                   return FakeResponse::json({{"message", "Rol creado"}, {"data", row}}, 201);
               });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/rol-permisos/roles/update/:id"),
               [demo](const RecordedRequest& req) {
                   Json* row = demo->find(req.params.value(QStringLiteral("id")));
                   if (!row) return FakeResponse::json({{"message", "Rol no encontrado."}}, 404);
                   // apply writes before it checks, so it works on a copy and a refused edit
                   // leaves the stored role as it was.
                   Json changed = *row;
                   const QString error = DemoRoles::apply(req, changed);
                   if (!error.isEmpty()) return FakeResponse::json({{"message", error.toStdString()}}, 422);
                   *row = changed;
                   return FakeResponse::json({{"message", "Rol actualizado"}, {"data", *row}});
               });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/rol-permisos/roles/:id/permisos/assign"),
               [demo](const RecordedRequest& req) {
                   const Json* rol = demo->find(req.params.value(QStringLiteral("id")));
                   if (!rol) return FakeResponse::json({{"message", "Rol no encontrado."}}, 404);
                   if (!req.json || !req.json->contains("permisos") || !(*req.json)["permisos"].is_array())
                       return FakeResponse::json({{"message", "Lista de permisos inválida."}}, 422);
                   std::vector<long long> ids;
                   // Entries that are not integers from 1 to 40 are dropped silently, which keeps
                   // the p - 1 index of the detail handler in range. [3, 41, "5"] stores just 3.
                   for (const Json& p : (*req.json)["permisos"])
                       if (p.is_number_integer() && p.get<long long>() >= 1 && p.get<long long>() <= 40)
                           ids.push_back(p.get<long long>());
                   // Replaces the whole set instead of adding to it, so an empty list takes all
                   // permissions away from the role.
                   demo->asignados[rol->value("id", 0LL)] = ids;
                   return FakeResponse::json({{"message", "Permisos asignados"}});
               });
}

}  // namespace vok::devbackend
