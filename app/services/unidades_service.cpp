#include "services/unidades_service.h"

#include "core/http_client.h"
#include "services/catalogo_pages.h"

namespace cp = catalogo_pages;

QCoro::Task<Json> UnidadesService::listarUnidades(int perPage, std::optional<QString> busqueda, std::optional<int> page) {
    QueryItems query;
    if (busqueda && !busqueda->trimmed().isEmpty()) query.append({QStringLiteral("q"), busqueda->trimmed()});
    if (page) query.append({QStringLiteral("page"), QString::number(*page)});
    query.append({QStringLiteral("per_page"), QString::number(perPage)});
    HttpResponse r = co_await client_->get(QStringLiteral("/unidad"), query);
    co_return cp::normalizarPaginador(r.data);
}

QCoro::Task<Json> UnidadesService::obtenerUnidad(qint64 id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/unidad/") + QString::number(id));
    co_return cp::objetoRespuesta(r.data);
}

// Every key always goes, an absent optional value as JSON null.
static Json unidadBody(QString nombre, std::optional<QString> simbolo) {
    Json body = Json::object();
    body["nombre"] = nombre.toStdString();
    body["simbolo"] = cp::textoONulo(simbolo);
    return body;
}

QCoro::Task<Json> UnidadesService::crearUnidad(QString nombre, std::optional<QString> simbolo) {
    HttpResponse r = co_await client_->post(QStringLiteral("/unidad/store"), unidadBody(nombre, simbolo));
    co_return cp::objetoRespuesta(r.data);
}

QCoro::Task<Json> UnidadesService::actualizarUnidad(qint64 id, QString nombre, std::optional<QString> simbolo) {
    HttpResponse r =
        co_await client_->post(QStringLiteral("/unidad/update/") + QString::number(id), unidadBody(nombre, simbolo));
    co_return cp::objetoRespuesta(r.data);
}

QCoro::Task<void> UnidadesService::eliminarUnidad(qint64 id) {
    co_await client_->del(QStringLiteral("/unidad/") + QString::number(id));
}
