#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the accounting periods, on the base path its route gives
// ("/periodos-contables"). A call answered 404 is repeated once on "/periodos_contables",
// which the object keeps after the first success there. The list comes as the accounting
// page (record_replies::paginaContable); reads and saves as the reply, whatever its
// shape. Other failures reach the caller.
class PeriodosContablesService {
public:
    explicit PeriodosContablesService(HttpClient& client, QString basePath = QStringLiteral("/periodos-contables"))
        : records_(client, std::move(basePath), RecordService::UnderscoreFallback{QStringLiteral("/periodos_contables")}) {}

    // `page` and `per_page` 50; no search.
    QCoro::Task<Json> obtenerPeriodos(int page);
    QCoro::Task<Json> obtenerPeriodo(qint64 id);
    QCoro::Task<Json> crearPeriodo(Json body);
    QCoro::Task<Json> editarPeriodo(qint64 id, Json body);
    QCoro::Task<void> eliminarPeriodo(qint64 id);

    const QString& basePath() const { return records_.basePath(); }

private:
    RecordService records_;
};
