#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the commission movements ("/movimientos-comisiones"), read only.
class ComisionesService {
public:
    explicit ComisionesService(HttpClient& client) : records_(client, QStringLiteral("/movimientos-comisiones")) {}

    // The key `empleado_id` is always sent: with the id, or bare ("empleado_id", no "=")
    // for every employee. The rows: a list reply, else its `data` list, else none.
    QCoro::Task<Json> listarComisiones(std::optional<qint64> empleadoId = std::nullopt);

private:
    RecordService records_;
};
