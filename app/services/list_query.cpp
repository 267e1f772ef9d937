/*
 * Shared list helpers: one builds a query before the request, the other two turn the reply into a
 * usable body or throw. Both of these move the body out, so a caller must not read its reply
 * afterwards.
 */
#include "services/list_query.h"

#include <stdexcept>

#include "models/json_readers.h"

QueryItems documentListQuery(int page, const QString& busqueda, const QString& sucursal, const QString& orden,
                             const QString& estado) {
    ListQuery q;
    q.add("page", QString::number(page)).add("per_page", QStringLiteral("20"));
    q.ifSet("busqueda", busqueda).ifSet("sucursal", sucursal).ifSet("orden", orden).ifSet("estado", estado);
    return q.take();
}

Json decodedListBody(HttpResponse&& reply) {
    // The label decides: text sent as "application/json" fails, while text under a type without
    // "json" passes through for the caller to judge.
    if (reply.data.is_string() && reply.contentType.toLower().contains("json"))
        throw JsonReadError(QStringLiteral("la respuesta del servidor no se pudo leer"));
    return std::move(reply.data);
}

Json pageOrList(Json&& reply, int page) {
    if (reply.is_object()) return std::move(reply);
    if (!reply.is_array()) throw std::runtime_error(kServidorRespuestaInvalida);
    // Counted before the move below takes the rows out of reply.
    const auto total = static_cast<long long>(reply.size());
    Json out = Json::object();
    out["data"] = std::move(reply);
    out["meta"] = {{"current_page", page}, {"last_page", 1}, {"total", total}};
    return out;
}
