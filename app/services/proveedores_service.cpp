/*
 * Sends supplier requests through the HTTP client it was given and hands back decoded JSON. The
 * list read checks the shape of its reply, drops entries that are no records and sorts the rest by
 * name. The single read and both saves return whatever JSON came, so their callers have to check
 * it before use.
 */
#include "services/proveedores_service.h"

#include "core/http_client.h"
#include "models/json_readers.h"
#include "utils/name_sort.h"

QCoro::Task<Json> ProveedoresService::leerProveedores(QString busqueda, QString categoria) {
    QueryItems q;
    // An empty search with "all" sends no query items; "leche" with "all" sends `busqueda` alone.
    // The match on "all" is case-sensitive.
    if (!busqueda.isEmpty()) q.append({QStringLiteral("busqueda"), busqueda});
    if (!categoria.isEmpty() && categoria != QLatin1String("all")) q.append({QStringLiteral("categoria"), categoria});
    HttpResponse r = co_await client_->get(QStringLiteral("/proveedores"), q);
    if (!r.data.is_array())
        throw JsonReadError(QStringLiteral("la lista de proveedores no es una lista: ") + json_readers::kindName(r.data));
    // Entries that are no records are left out; a list of nothing but such entries
    // (numbers, texts) fails the read, never "Sin proveedores".
    co_return name_sort::sorted(json_readers::recordsAmong(r.data));
}

QCoro::Task<Json> ProveedoresService::obtenerProveedor(qint64 id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/proveedores/") + QString::number(id));
    co_return std::move(r.data);
}

QCoro::Task<Json> ProveedoresService::agregarProveedor(MultipartForm form) {
    HttpResponse r = co_await client_->postForm(QStringLiteral("/proveedores/store"), std::move(form));
    co_return std::move(r.data);
}

QCoro::Task<Json> ProveedoresService::editarProveedor(qint64 id, MultipartForm form) {
    HttpResponse r =
        co_await client_->postForm(QStringLiteral("/proveedores/update/") + QString::number(id), std::move(form));
    co_return std::move(r.data);
}
