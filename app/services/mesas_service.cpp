#include "services/mesas_service.h"

#include "core/http_client.h"
#include "services/list_query.h"
#include "models/json_readers.h"

QCoro::Task<Json> MesasService::obtenerMesas(QString busqueda) {
    HttpResponse r = co_await client_->get(QStringLiteral("/mesas"), ListQuery().ifSet("busqueda", busqueda).take());
    // What holds no list of tables (no list, or one of numbers or texts) is a failed read,
    // never "no tables".
    co_return json_readers::recordsAmong(json_readers::listReply(r.data));
}

QCoro::Task<Json> MesasService::obtenerMesa(qint64 id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/mesas/") + QString::number(id));
    co_return std::move(r.data);
}

QCoro::Task<Json> MesasService::agregarMesa(MultipartForm form) {
    HttpResponse r = co_await client_->postForm(QStringLiteral("/mesas/store"), std::move(form));
    co_return std::move(r.data);
}

QCoro::Task<Json> MesasService::editarMesa(qint64 id, MultipartForm form) {
    HttpResponse r = co_await client_->postForm(QStringLiteral("/mesas/update/") + QString::number(id), std::move(form));
    co_return std::move(r.data);
}
