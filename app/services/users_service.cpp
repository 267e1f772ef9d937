#include "services/users_service.h"

#include "core/http_client.h"
#include "core/lookup_loader.h"
#include "models/json_readers.h"

QCoro::Task<Json> UsersService::obtenerUsuarios(int page) {
    QueryItems query;
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("per_page"), QString::number(kPorPagina)});
    HttpResponse r = co_await client_->get(QStringLiteral("/users"), query);
    if (r.data.is_object()) co_return std::move(r.data);
    // A bare list is the page's rows; anything else (an HTML page, an empty body) is a
    // failed read, never "Sin usuarios".
    if (!r.data.is_array()) json_readers::failInvalidReply();
    Json data = std::move(r.data);
    const auto total = static_cast<long long>(data.size());
    Json pagina = Json::object();
    pagina["data"] = std::move(data);
    pagina["meta"] = {{"current_page", page}, {"last_page", 1}, {"per_page", kPorPagina}, {"total", total}};
    pagina["links"] = {{"first", nullptr}, {"last", nullptr}, {"prev", nullptr}, {"next", nullptr}};
    co_return pagina;
}

QCoro::Task<Json> UsersService::obtenerUsuario(qint64 id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/users/") + QString::number(id));
    if (!r.data.is_object())
        throw JsonReadError(
            QStringLiteral("la respuesta del usuario no es un objeto (%1)").arg(json_readers::kindName(r.data)));
    co_return std::move(r.data);
}

QCoro::Task<Json> UsersService::obtenerEmpleados(std::optional<qint64> usuarioId) {
    QueryItems query;
    if (usuarioId) query.append({QStringLiteral("usuario_id"), QString::number(*usuarioId)});
    HttpResponse r = co_await client_->get(QStringLiteral("/users/empleados"), query);
    Json out = Json::array();
    // A reply with no list of records (an HTML page, an empty body, a list of numbers) is a
    // failed read, never "no employees".
    for (const Json& e : lookup::filasDe(r.data)) {
        Json empleado = Json::object();
        for (const char* key : {"id", "nombre", "apellido", "identidad", "usuario_id"}) {
            const auto it = e.find(key);
            empleado[key] = it == e.end() ? Json() : *it;
        }
        out.push_back(std::move(empleado));
    }
    co_return out;
}

QCoro::Task<Json> UsersService::obtenerRoles() {
    HttpResponse r = co_await client_->get(QStringLiteral("/users/roles"));
    // A reply that holds no list of roles is a failed read, never a form without roles.
    if (!r.data.is_array()) json_readers::failInvalidReply();
    co_return lookup::filasDe(r.data);
}

QCoro::Task<Json> UsersService::crearUsuario(Json body) {
    HttpResponse r = co_await client_->post(QStringLiteral("/users/store"), std::move(body));
    co_return json_readers::objectOrUnderData(std::move(r.data));
}

QCoro::Task<Json> UsersService::actualizarUsuario(qint64 id, Json body) {
    HttpResponse r = co_await client_->post(QStringLiteral("/users/update/") + QString::number(id), std::move(body));
    co_return json_readers::objectOrUnderData(std::move(r.data));
}
