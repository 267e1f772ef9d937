#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the chart of accounts, on the base path its route gives
// ("/cuentas-contables"). A call answered 404 is repeated once on "/cuentas_contables",
// which the object keeps after the first success there. The list comes as the accounting
// page (record_replies::paginaContable); reads and saves as the reply, whatever its
// shape. Other failures reach the caller.
class CuentasContablesService {
public:
    explicit CuentasContablesService(HttpClient& client, QString basePath = QStringLiteral("/cuentas-contables"))
        : records_(client, std::move(basePath), RecordService::UnderscoreFallback{QStringLiteral("/cuentas_contables")}) {}

    // `page`, `per_page` and `busqueda` (trimmed, when not blank).
    QCoro::Task<Json> obtenerCuentas(int page, int perPage, QString busqueda = {});
    QCoro::Task<Json> obtenerCuenta(qint64 id);
    QCoro::Task<Json> crearCuenta(Json body);
    QCoro::Task<Json> editarCuenta(qint64 id, Json body);
    QCoro::Task<void> eliminarCuenta(qint64 id);

    // The accounts the forms offer: page after page of 200 (no search) up to the first
    // reply's `last_page` or the first empty page, in the backend's order. A missing or
    // null `data` is a page without accounts; a `data` that is no list fails with
    // JsonReadError.
    QCoro::Task<Json> obtenerCatalogoCuentas();

    static constexpr int kCatalogoPorPagina = 200;

    const QString& basePath() const { return records_.basePath(); }

private:
    RecordService records_;
};
