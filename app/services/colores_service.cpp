/*
 * Reads the first colour record of the business and writes colour records. obtenerUltimo builds on
 * obtenerColores and reduces its page to one record or none. crear and actualizar send the same
 * four keys and differ in the path alone.
 */
#include "services/colores_service.h"

#include "core/http_client.h"
#include "core/json_cast.h"
#include "core/write_reply.h"

QCoro::Task<Json> ColoresService::obtenerColores() {
    QueryItems query;
    // One record is asked for and no sort order is named, so the backend's own order decides which
    // one comes first.
    query.append({QStringLiteral("page"), QStringLiteral("1")});
    query.append({QStringLiteral("per_page"), QStringLiteral("1")});
    const HttpResponse r = co_await client_.get(QStringLiteral("/colores"), query);
    co_return asStringKeyedMap(normalizeJson(r.data));
}

QCoro::Task<std::optional<Json>> ColoresService::obtenerUltimo() {
    const Json reply = co_await obtenerColores();
    const auto it = reply.find("data");
    // The empty test must precede front(), which is undefined on an empty array. A missing `data`
    // or one that is no list also counts as "no record" rather than a failure.
    if (it == reply.end() || !it->is_array() || it->empty()) co_return std::nullopt;
    const Json& first = it->front();
    if (!first.is_object()) co_return std::nullopt;
    co_return first;
}

Json ColoresService::body(const QString& primario, const QString& secundario, const QString& terciario,
                          const QString& tema) {
    Json b = Json::object();
    b["tema_color"] = tema.toStdString();
    b["color_primario"] = primario.toStdString();
    b["color_secundario"] = secundario.toStdString();
    b["color_terciario"] = terciario.toStdString();
    return b;
}

QCoro::Task<Json> ColoresService::crear(const QString& primario, const QString& secundario,
                                        const QString& terciario, const QString& tema) {
    // The four texts are copied into the body before the wait, so the reference parameters are not
    // read once the request is running.
    auto task = postStored(client_, QStringLiteral("/colores/store"), body(primario, secundario, terciario, tema));
    co_return co_await std::move(task);
}

QCoro::Task<Json> ColoresService::actualizar(const QString& primario, const QString& secundario,
                                             const QString& terciario, qint64 id, const QString& tema) {
    auto task = postStored(client_, QStringLiteral("/colores/update/") + QString::number(id),
                           body(primario, secundario, terciario, tema));
    co_return co_await std::move(task);
}

std::optional<qint64> ColoresService::readId(const Json& value) {
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_unsigned()) return static_cast<qint64>(value.get<quint64>());
    if (!value.is_string()) return std::nullopt;
    bool ok = false;
    // Base 10 is fixed, so "010" gives 10 and "0x1F" gives none. " 12 " gives 12, while "", "12a"
    // and a number too large for 64 bits clear `ok`.
    const qint64 id = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return id;
}
