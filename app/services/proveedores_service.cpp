#include "services/proveedores_service.h"

#include "core/http_client.h"
#include "utils/name_sort.h"

QCoro::Task<Json> ProveedoresService::obtenerProveedores(QString busqueda, QString categoria) {
    QueryItems q;
    if (!busqueda.isEmpty()) q.append({QStringLiteral("busqueda"), busqueda});
    if (!categoria.isEmpty() && categoria != QLatin1String("all")) q.append({QStringLiteral("categoria"), categoria});
    try {
        HttpResponse r = co_await client_->get(QStringLiteral("/proveedores"), q);
        if (r.data.is_array()) co_return name_sort::sorted(r.data);
    } catch (const std::exception&) {
        // The register reads as empty on any failure; the screen shows "Sin proveedores".
    }
    co_return Json::array();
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
