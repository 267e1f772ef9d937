#pragma once

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the balance records ("/balances"). The list comes as the accounting page
// (record_replies::paginaContable); reads and saves as the reply, whatever its shape.
// Failures reach the caller.
class BalancesService {
public:
    explicit BalancesService(HttpClient& client) : records_(client, QStringLiteral("/balances")) {}

    // `page` and `per_page` 50; no search.
    QCoro::Task<Json> obtenerBalances(int page);
    QCoro::Task<Json> obtenerBalance(qint64 id);
    // `tipo`, `fecha`, `datos` (any JSON value).
    QCoro::Task<Json> crearBalance(Json body);
    QCoro::Task<Json> editarBalance(qint64 id, Json body);
    QCoro::Task<void> eliminarBalance(qint64 id);

private:
    RecordService records_;
};
