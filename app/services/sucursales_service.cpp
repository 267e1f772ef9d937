/*
 * Turns each branch operation into one request, except the full lookup, which repeats the paged
 * read. Reads check the shape of the reply and throw when it is unusable; writes return the
 * decoded reply unchecked, since their success does not depend on it. Blank values are judged by
 * one helper, so creating and editing agree on what counts as empty.
 */
#include "services/sucursales_service.h"

#include "core/http_client.h"
#include "core/lookup_loader.h"
#include "models/json_readers.h"
#include "services/cajas_service.h"

namespace {

// A single read's reply: an object, else a failure for the caller. (A write's 2xx stored
// the branch whatever its body.)
Json sucursalObjeto(const Json& reply) {
    if (!reply.is_object())
        throw JsonReadError(QStringLiteral("la respuesta de la sucursal no es un objeto (%1)")
                                .arg(json_readers::kindName(reply)));
    return reply;
}

// Absent, empty and blank-only values count the same.
bool sucursalEnBlanco(const std::optional<QString>& v) { return !v || v->trimmed().isEmpty(); }

}  // namespace

QCoro::Task<Json> SucursalesService::leerSucursales(QString busqueda, int page, int perPage) {
    QueryItems query;
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("per_page"), QString::number(perPage)});
    // Tested without trimming, so a search of blanks is still sent.
    if (!busqueda.isEmpty()) query.append({QStringLiteral("busqueda"), busqueda});
    HttpResponse r = co_await client_->get(QStringLiteral("/sucursales"), query);
    co_return cajas_envelope::wrap(std::move(r.data));
}

QCoro::Task<Json> SucursalesService::todasLasSucursales(int perPage) {
    // The lambda calls back into this service for its pages, so the service must outlive the task.
    auto todas = lookup::todasLasPaginas([this, perPage](int page) { return leerSucursales(QString(), page, perPage); });
    Json rows = co_await std::move(todas);
    co_return Json{{"data", std::move(rows)}};
}

QCoro::Task<Json> SucursalesService::obtenerSucursal(qint64 id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/sucursales/") + QString::number(id));
    co_return sucursalObjeto(r.data);
}

QCoro::Task<Json> SucursalesService::crearSucursal(std::optional<QString> nombre, QString direccion, QString telefono,
                                                   std::optional<QString> email) {
    Json body = Json::object();
    // A blank name or email is left out, but address and phone go even as "".
    if (!sucursalEnBlanco(nombre)) body["nombre"] = nombre->toStdString();
    body["direccion"] = direccion.toStdString();
    body["telefono"] = telefono.toStdString();
    if (!sucursalEnBlanco(email)) body["email"] = email->toStdString();
    HttpResponse r = co_await client_->post(QStringLiteral("/sucursales/store"), body);
    co_return std::move(r.data);
}

QCoro::Task<Json> SucursalesService::editarSucursal(qint64 id, std::optional<QString> nombre,
                                                    std::optional<QString> direccion, std::optional<QString> telefono,
                                                    std::optional<QString> email, QSet<QString> vaciar) {
    Json body = Json::object();
    // Points at the parameters, which live in the coroutine frame, and fixes the key order.
    const std::pair<const char*, const std::optional<QString>*> campos[] = {
        {"nombre", &nombre}, {"direccion", &direccion}, {"telefono", &telefono}, {"email", &email}};
    for (const auto& [key, value] : campos) {
        // A value wins over `vaciar`. With "telefono" in `vaciar`, "555" sends "555" and " " sends
        // null; without it, " " sends no key.
        if (!sucursalEnBlanco(*value)) body[key] = (*value)->toStdString();
        else if (vaciar.contains(QString::fromLatin1(key))) body[key] = nullptr;
    }
    HttpResponse r = co_await client_->post(QStringLiteral("/sucursales/update/") + QString::number(id), body);
    co_return std::move(r.data);
}
