// The demo shop's users for the user administration: the paged list, one user with its
// roles and linked employee, the roles a user can be given, the employees still without a
// user, and creating and updating a user.
#include <algorithm>
#include <memory>

#include "demo_business.h"

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeResponse;
using test::RecordedRequest;

namespace {

// Keeps a small user directory in memory and answers the user administration's requests from it.
// One DemoUsuarios is created at registration and shared by the handlers, so what a POST changes
// is what later GETs return. Users are stored with plain ids for their employee and roles, and
// completo() swaps those ids for objects on the way out. The link between a user and an employee
// is written on both records: a handler sets empleado_id on the user, then vincular() sets
// usuario_id on the employees.
struct DemoUsuarios {
    // Roles are matched by id alone, so the one entry keyed "name" instead of "nombre" reaches the
    // client just as it stands.
    Json roles = Json::parse(R"([{"id":1,"nombre":"Admin"},{"id":2,"nombre":"Cajero"},
        {"id":3,"nombre":"Vendedor"},{"id":4,"name":"Bodega"},{"id":5,"nombre":"Supervisor"}])");
    // Employees that a user can be linked to (the HR demo's, with their identities).
    Json empleados = Json::parse(R"([
        {"id":5,"nombre":"María","apellido":"López","identidad":"0801-1990-01234","usuario_id":2},
        {"id":6,"nombre":"Carlos","apellido":"Mejía","identidad":"0501-1988-04567","usuario_id":null},
        {"id":7,"nombre":"Ana","apellido":"Rodríguez","identidad":"0801-1995-07890","usuario_id":1},
        {"id":8,"nombre":"Luis","apellido":null,"identidad":"1804-2000-00112","usuario_id":null}])");
    std::vector<Json> usuarios;
    // One past the highest seeded id (4). Another seeded user needs this raised too, because
    // usuario() stops at the first row with a matching id.
    long long siguiente = 5;

    DemoUsuarios() {
        // The seeded links agree with the employee table: user 1 with employee 7, user 2 with
        // employee 5.
        usuarios.push_back(Json::parse(
            R"({"id":1,"name":"Administrador Demo","username":"admin","email":"admin@demo.hn","empleado_id":7,"roles":[1]})"));
        usuarios.push_back(Json::parse(
            R"({"id":2,"name":"María López","username":"mlopez","email":"maria@demo.hn","empleado_id":5,"roles":[2,5]})"));
        usuarios.push_back(Json::parse(
            R"({"id":3,"name":"Supervisor Demo","username":"","email":"supervisor@demo.hn","empleado_id":null,"roles":[5]})"));
        usuarios.push_back(
            Json::parse(R"({"id":4,"name":"Vendedor Demo","username":"vendedor","email":"ventas@demo.hn","empleado_id":null,"roles":[3]})"));
    }

    // The pointer leads into the vector, so it must not be kept across a push_back, which may move
    // the rows.
    Json* usuario(long long id) {
        for (Json& u : usuarios)
            if (u.value("id", 0LL) == id) return &u;
        return nullptr;
    }
    // Returns a copy, or JSON null when the id is null or unknown, so a user without an employee
    // is sent with "empleado": null.
    Json empleado(const Json& id) const {
        for (const Json& e : empleados)
            if (!id.is_null() && e["id"] == id) return e;
        return nullptr;
    }
    // A user as the backend sends it: its employee and its roles as objects.
    Json completo(const Json& u) const {
        Json out = u;
        out["empleado"] = empleado(u.value("empleado_id", Json()));
        Json rs = Json::array();
        // The result follows the order of the user's own list, and ids without a role are dropped:
        // [2,5] becomes Cajero, Supervisor.
        for (const Json& id : u.value("roles", Json::array()))
            for (const Json& r : roles)
                if (r["id"] == id) rs.push_back(r);
        out["roles"] = rs;
        out.erase("empleado_id");
        return out;
    }
    // Links `empleadoId` (or nobody) to user `id`, unlinking whoever held either.
    void vincular(long long id, const Json& empleadoId) {
        for (Json& e : empleados) {
            // Clearing comes before setting, so linking a user again to the same employee works.
            // Moving user 2 from employee 5 to 6 empties 5 and writes 2 on 6; a null id only
            // clears.
            if (e["usuario_id"] == Json(id)) e["usuario_id"] = nullptr;
            if (!empleadoId.is_null() && e["id"] == empleadoId) e["usuario_id"] = id;
        }
    }
};

// Takes the id as a number or as text: 6 and "6" both give 6, while "" and other types give null,
// which vincular() reads as nobody.
Json demoUsEmpleadoId(const Json& v) {
    if (v.is_number_integer()) return v;
    if (v.is_string() && !v.get<std::string>().empty()) return std::stoll(v.get<std::string>());
    return nullptr;
}

}  // namespace

void registerDemoUsuarios(test::FakeBackend& backend) {
    auto d = std::make_shared<DemoUsuarios>();
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/users"), [d](const RecordedRequest& req) {
        // Missing or unreadable text converts to 0, which becomes 1 here; this also keeps the
        // division below from dividing by zero.
        const int perPage = std::max(1, req.queryValue(QStringLiteral("per_page")).toInt());
        const int page = std::max(1, req.queryValue(QStringLiteral("page")).toInt());
        const auto total = static_cast<long long>(d->usuarios.size());
        // Rounds up: 4 users at 3 per page give (4 + 2) / 3 = 2 pages. An empty list still reports
        // one page.
        const long long last = std::max(1LL, (total + perPage - 1) / perPage);
        Json data = Json::array();
        for (long long i = static_cast<long long>(page - 1) * perPage; i < total && i < page * perPage; ++i)
            data.push_back(d->completo(d->usuarios[static_cast<size_t>(i)]));
        return FakeResponse::json(
            {{"data", data}, {"meta", {{"current_page", page}, {"last_page", last}, {"per_page", perPage}, {"total", total}}}});
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/users/roles"),
               [d](const RecordedRequest&) { return FakeResponse::json(d->roles); });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/users/empleados"), [d](const RecordedRequest& req) {
        const QString usuario = req.queryValue(QStringLiteral("usuario_id"));
        Json out = Json::array();
        for (const Json& e : d->empleados) {
            const Json& u = e["usuario_id"];
            // Free employees are always offered; a usuario_id adds the one that user already
            // holds, so it can stay selected. With the seeded data that is 6 and 8, and
            // usuario_id=2 adds 5.
            if (u.is_null() || (!usuario.isEmpty() && u == Json(usuario.toLongLong()))) out.push_back(e);
        }
        return FakeResponse::json(out);
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/users/:id"), [d](const RecordedRequest& req) {
        const Json* u = d->usuario(req.params.value(QStringLiteral("id")).toLongLong());
        if (!u) return FakeResponse::json({{"message", "Usuario no encontrado"}}, 404);
        return FakeResponse::json(d->completo(*u));
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/users/store"), [d](const RecordedRequest& req) {
        const Json body = req.json.value_or(Json::object());
        const Json empleado = demoUsEmpleadoId(body.value("empleado_id", Json()));
        Json u = {{"id", d->siguiente++},
                  {"name", body.value("name", Json())},
                  {"username", body.value("username", Json())},
                  {"email", body.value("email", Json())},
                  {"empleado_id", empleado},
                  {"roles", Json::array()}};
        d->usuarios.push_back(u);
        // Linking comes before the reply is built, so the employee inside it already carries the
        // new user's id.
        d->vincular(u["id"].get<long long>(), empleado);
        return FakeResponse::json({{"message", "Usuario creado"}, {"data", d->completo(u)}}, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/users/update/:id"), [d](const RecordedRequest& req) {
        const long long id = req.params.value(QStringLiteral("id")).toLongLong();
        Json* u = d->usuario(id);
        if (!u) return FakeResponse::json({{"message", "Usuario no encontrado"}}, 404);
        const Json body = req.json.value_or(Json::object());
        // Only the keys that were sent are replaced; the others keep their stored values.
        for (const char* k : {"name", "username", "email", "roles"})
            if (body.contains(k)) (*u)[k] = body[k];
        // A missing key leaves the link alone, while null or "" removes it.
        if (body.contains("empleado_id")) {
            (*u)["empleado_id"] = demoUsEmpleadoId(body["empleado_id"]);
            d->vincular(id, (*u)["empleado_id"]);
        }
        return FakeResponse::json({{"message", "Usuario actualizado"}, {"data", d->completo(*u)}});
    });
}

}  // namespace vok::devbackend
