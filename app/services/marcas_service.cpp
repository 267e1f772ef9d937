#include "services/marcas_service.h"

#include "core/http_client.h"
#include "services/catalogo_pages.h"

namespace cp = catalogo_pages;

QCoro::Task<Json> MarcasService::listarMarcas(QString busqueda, int page) {
    QueryItems query;
    if (!busqueda.trimmed().isEmpty()) query.append({QStringLiteral("busqueda"), busqueda.trimmed()});
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("per_page"), QStringLiteral("25")});
    HttpResponse r = co_await client_->get(QStringLiteral("/marcas"), query);
    co_return cp::normalizarRecurso(r.data);
}

QCoro::Task<Json> MarcasService::obtenerMarca(qint64 id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/marcas/") + QString::number(id));
    co_return cp::objetoRespuesta(r.data);
}

// Every key always goes, an absent optional value as JSON null.
static Json marcaBody(QString nombre, std::optional<QString> descripcion) {
    Json body = Json::object();
    body["nombre"] = nombre.toStdString();
    body["descripcion"] = cp::textoONulo(descripcion);
    return body;
}

QCoro::Task<Json> MarcasService::crearMarca(QString nombre, std::optional<QString> descripcion) {
    HttpResponse r = co_await client_->post(QStringLiteral("/marcas/store"), marcaBody(nombre, descripcion));
    co_return cp::objetoRespuesta(r.data);
}

QCoro::Task<Json> MarcasService::actualizarMarca(qint64 id, QString nombre, std::optional<QString> descripcion) {
    HttpResponse r =
        co_await client_->post(QStringLiteral("/marcas/update/") + QString::number(id), marcaBody(nombre, descripcion));
    co_return cp::objetoRespuesta(r.data);
}

QCoro::Task<void> MarcasService::eliminarMarca(qint64 id) {
    co_await client_->del(QStringLiteral("/marcas/") + QString::number(id));
}
