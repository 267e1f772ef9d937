/*
 * Forwards the balance calls to RecordService and returns its tasks directly; the list asks for 50
 * rows a page, and save bodies are moved through without being checked here.
 */
#include "services/balances_service.h"

QCoro::Task<Json> BalancesService::obtenerBalances(int page) {
    return records_.listar(RecordService::accountingQuery(page, 50), RecordService::ListReply::Accounting);
}

QCoro::Task<Json> BalancesService::obtenerBalance(qint64 id) { return records_.obtenerRespuesta(id); }

QCoro::Task<Json> BalancesService::crearBalance(Json body) { return records_.crearRespuesta(std::move(body)); }

QCoro::Task<Json> BalancesService::editarBalance(qint64 id, Json body) {
    return records_.actualizarRespuesta(id, std::move(body));
}

QCoro::Task<void> BalancesService::eliminarBalance(qint64 id) { return records_.eliminar(id); }
