/*
 * Lists, reads, saves and deletes combos over HTTP. The general and the point-of-sale list share
 * one reply reader, a single read must be an object, and both saves leave their reply to
 * postStored.
 */
#include "services/combos_service.h"

#include "core/write_reply.h"
#include "models/json_readers.h"
#include "services/catalogo_pages.h"

Json CombosService::listaDeCombos(const Json& reply) { return json_readers::listReply(reply); }

QCoro::Task<Json> CombosService::listarCombos() {
    HttpResponse r = co_await client_->get(QStringLiteral("/combos"));
    co_return listaDeCombos(r.data);
}

QCoro::Task<Json> CombosService::listarCombosPos() {
    HttpResponse r = co_await client_->get(QStringLiteral("/pos/combos"));
    co_return listaDeCombos(r.data);
}

QCoro::Task<Json> CombosService::obtenerCombo(qint64 id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/combos/") + QString::number(id));
    co_return catalogo_pages::objetoLeido(r.data);
}

QCoro::Task<Json> CombosService::crearCombo(Json body) {
    // Returns the task of postStored directly, with the body moved into it, so nothing of this
    // service is needed afterwards.
    return postStored(*client_, QStringLiteral("/combos/store"), std::move(body));
}

QCoro::Task<Json> CombosService::actualizarCombo(qint64 id, Json body) {
    return postStored(*client_, QStringLiteral("/combos/update/") + QString::number(id), std::move(body));
}

QCoro::Task<Json> CombosService::eliminarCombo(qint64 id) {
    HttpResponse r = co_await client_->del(QStringLiteral("/combos/") + QString::number(id));
    // A delete answered with text, a list or nothing gives {}, so callers can rely on an object;
    // obtenerCombo would throw on the same reply.
    co_return r.data.is_object() ? r.data : Json::object();
}
