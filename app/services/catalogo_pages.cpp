/*
 * Turns the differing list replies of the catalogue into one shape, an object with `data` and
 * `meta`, and checks that a single read is an object. Both list normalizers send a bare array
 * through paginaUnica, and a reply that fits no layout ends in an exception.
 */
#include "services/catalogo_pages.h"

#include <optional>

#include <QString>

#include "models/json_readers.h"

namespace catalogo_pages {

namespace {
Json paginaUnica(Json rows) {
    // The count is taken before the rows are moved out, as a moved-from value no longer has a
    // reliable size. Three rows give total 3; none still give page 1 of 1 with total 0.
    const auto total = static_cast<long long>(rows.size());
    Json out = Json::object();
    out["data"] = std::move(rows);
    out["meta"] = {{"current_page", 1}, {"last_page", 1}, {"total", total}};
    return out;
}
}  // namespace

Json normalizarPaginador(const Json& reply) {
    if (reply.is_object() && reply.contains("data")) {
        Json out = Json::object();
        const Json& rows = reply["data"];
        // Rows that are no records (numbers, texts) are no page either.
        out["data"] = rows.is_array() ? json_readers::recordRows(rows) : rows;
        out["meta"] = reply;
        return out;
    }
    if (reply.is_array()) return paginaUnica(json_readers::recordRows(reply));
    // Anything else (an HTML page or an empty body handed back as text) is a failed read.
    json_readers::failInvalidReply();
}

Json normalizarRecurso(const Json& reply) {
    if (reply.is_object() && reply.contains("data") && reply["data"].is_array()) {
        // Called for its check alone: it throws on rows that are no records, and the result is
        // dropped because `data` is copied from the reply below.
        json_readers::recordRows(reply["data"]);
        if (reply.contains("meta") && reply["meta"].is_object()) {
            Json out = Json::object();
            out["data"] = reply["data"];
            out["meta"] = reply["meta"];
            return out;
        }
        return paginaUnica(reply["data"]);
    }
    if (reply.is_array()) return paginaUnica(json_readers::recordRows(reply));
    json_readers::failInvalidReply();
}

Json objetoLeido(const Json& reply) {
    if (!reply.is_object())
        throw JsonReadError(QStringLiteral("Respuesta inválida: se esperaba un objeto y llegó ") +
                            json_readers::kindName(reply));
    return reply;
}

}  // namespace catalogo_pages
