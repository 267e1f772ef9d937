#include "services/atributos_service.h"
#include "models/json_readers.h"

#include "core/http_client.h"
#include "services/catalogo_pages.h"

namespace cp = catalogo_pages;

QCoro::Task<Json> AtributosService::listarAtributos(QString busqueda, int page) {
    QueryItems query;
    if (!busqueda.trimmed().isEmpty()) query.append({QStringLiteral("q"), busqueda.trimmed()});
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("per_page"), QStringLiteral("25")});
    HttpResponse r = co_await client_->get(QStringLiteral("/atributos"), query);
    co_return cp::normalizarPaginador(r.data);
}

QCoro::Task<Json> AtributosService::crearAtributo(QString nombre) {
    Json body = {{"nombre", nombre.toStdString()}};
    HttpResponse r = co_await client_->post(QStringLiteral("/atributos/store"), body);
    co_return cp::objetoRespuesta(r.data);
}

QCoro::Task<Json> AtributosService::actualizarAtributo(qint64 id, QString nombre) {
    Json body = {{"nombre", nombre.toStdString()}};
    HttpResponse r = co_await client_->post(QStringLiteral("/atributos/update/") + QString::number(id), body);
    co_return cp::objetoRespuesta(r.data);
}

QCoro::Task<void> AtributosService::eliminarAtributo(qint64 id) {
    co_await client_->del(QStringLiteral("/atributos/") + QString::number(id));
}

QCoro::Task<Json> AtributosService::obtenerForaneas(std::optional<qint64> categoriaId) {
    QueryItems query;
    if (categoriaId) query.append({QStringLiteral("categoria_id"), QString::number(*categoriaId)});
    HttpResponse r = co_await client_->get(QStringLiteral("/atributos/foraneas"), query);
    co_return json_readers::objectReply(r.data);
}
