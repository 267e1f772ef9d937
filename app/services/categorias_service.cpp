#include "services/categorias_service.h"

#include "core/http_client.h"
#include "services/catalogo_pages.h"

namespace cp = catalogo_pages;

QCoro::Task<Json> CategoriasService::listarCategorias(int perPage, std::optional<QString> busqueda, std::optional<int> page) {
    QueryItems query;
    if (busqueda && !busqueda->trimmed().isEmpty()) query.append({QStringLiteral("q"), busqueda->trimmed()});
    if (page) query.append({QStringLiteral("page"), QString::number(*page)});
    query.append({QStringLiteral("per_page"), QString::number(perPage)});
    HttpResponse r = co_await client_->get(QStringLiteral("/categorias"), query);
    co_return cp::normalizarPaginador(r.data);
}

QCoro::Task<Json> CategoriasService::obtenerCategoria(qint64 id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/categorias/") + QString::number(id));
    co_return cp::objetoRespuesta(r.data);
}

// Every key always goes, an absent optional value as JSON null.
static Json categoriaBody(QString nombre, std::optional<QString> descripcion, bool publicadoCatalogo, std::optional<QString> catalogoSlug) {
    Json body = Json::object();
    body["nombre"] = nombre.toStdString();
    body["descripcion"] = cp::textoONulo(descripcion);
    body["publicado_catalogo"] = publicadoCatalogo;
    body["catalogo_slug"] = cp::textoONulo(catalogoSlug);
    return body;
}

QCoro::Task<Json> CategoriasService::crearCategoria(QString nombre, std::optional<QString> descripcion, bool publicadoCatalogo, std::optional<QString> catalogoSlug) {
    HttpResponse r = co_await client_->post(QStringLiteral("/categorias/store"), categoriaBody(nombre, descripcion, publicadoCatalogo, catalogoSlug));
    co_return cp::objetoRespuesta(r.data);
}

QCoro::Task<Json> CategoriasService::actualizarCategoria(qint64 id, QString nombre, std::optional<QString> descripcion, bool publicadoCatalogo, std::optional<QString> catalogoSlug) {
    HttpResponse r =
        co_await client_->post(QStringLiteral("/categorias/update/") + QString::number(id), categoriaBody(nombre, descripcion, publicadoCatalogo, catalogoSlug));
    co_return cp::objetoRespuesta(r.data);
}

QCoro::Task<void> CategoriasService::eliminarCategoria(qint64 id) {
    co_await client_->del(QStringLiteral("/categorias/") + QString::number(id));
}
