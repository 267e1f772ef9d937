/*
 * Reads and saves opportunities through a shared record service and normalises the lookup reply
 * into two lists. The lookup path awaits the raw reply, then passes it to the static `foraneas`,
 * which needs no client and can be run on any JSON value.
 */
#include "services/oportunidades_service.h"

#include "models/json_readers.h"

namespace {

// A list of numbers or texts offers nobody to pick: a failed read.
Json oportunidadesLista(const Json& object, const char* key) {
    const auto it = object.find(key);
    // A missing key or a value that is not a list gives an empty list, without failing the read.
    return it != object.end() && it->is_array() ? json_readers::recordsAmong(*it) : Json::array();
}

}  // namespace

Json OportunidadesService::foraneas(const Json& reply) {
    Json body = reply;
    // One envelope is opened at most. With `data` null or a text, the outer object stays and its
    // own lists are read.
    if (body.is_object() && body.contains("data") && (body["data"].is_object() || body["data"].is_array()))
        body = Json(body["data"]);
    Json out = {{"clientes", Json::array()}, {"usuarios", Json::array()}};
    if (body.is_array()) {
        out["clientes"] = json_readers::recordsAmong(body);
    } else if (body.is_object()) {
        // `{"data": {"clientes": [{"id": 1}]}}` arrives here as the inner object: one customer,
        // and `usuarios` stays empty.
        out["clientes"] = oportunidadesLista(body, "clientes");
        out["usuarios"] = oportunidadesLista(body, "usuarios");
    } else {
        // An HTML page or an empty body holds no lists: a failed read, never "no choices".
        json_readers::failInvalidReply();
    }
    return out;
}

QCoro::Task<Json> OportunidadesService::listarOportunidades(int page) {
    return records_.listar({{QStringLiteral("page"), QString::number(page)}}, RecordService::ListReply::Paged);
}

QCoro::Task<Json> OportunidadesService::obtenerOportunidad(qint64 id) { return records_.obtener(id); }

QCoro::Task<Json> OportunidadesService::crearOportunidad(Json body) { return records_.crear(std::move(body)); }

QCoro::Task<Json> OportunidadesService::actualizarOportunidad(qint64 id, Json body) {
    return records_.actualizar(id, std::move(body));
}

QCoro::Task<Json> OportunidadesService::obtenerOportunidadesForaneas() {
    auto task = records_.foraneas();
    const Json reply = co_await std::move(task);
    // An unusable reply throws inside the coroutine, so the error surfaces where the caller awaits
    // the task.
    co_return foraneas(reply);
}
