#include "services/combos_service.h"

#include "services/catalogo_pages.h"

Json CombosService::listaDeCombos(const Json& reply) {
    if (reply.is_array()) return reply;
    if (reply.is_object()) {
        auto it = reply.find("data");
        if (it != reply.end() && it->is_array()) return *it;
    }
    return Json::array();
}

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
    co_return catalogo_pages::objetoRespuesta(r.data);
}

QCoro::Task<Json> CombosService::crearCombo(Json body) {
    HttpResponse r = co_await client_->post(QStringLiteral("/combos/store"), std::move(body));
    co_return catalogo_pages::objetoRespuesta(r.data);
}

QCoro::Task<Json> CombosService::actualizarCombo(qint64 id, Json body) {
    HttpResponse r = co_await client_->post(QStringLiteral("/combos/update/") + QString::number(id), std::move(body));
    co_return catalogo_pages::objetoRespuesta(r.data);
}

QCoro::Task<Json> CombosService::eliminarCombo(qint64 id) {
    HttpResponse r = co_await client_->del(QStringLiteral("/combos/") + QString::number(id));
    co_return r.data.is_object() ? r.data : Json::object();
}
