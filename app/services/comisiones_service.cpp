#include "services/comisiones_service.h"

#include "core/http_client.h"

QCoro::Task<Json> ComisionesService::listarComisiones(std::optional<qint64> empleadoId) {
    // A null value sends the bare key.
    const QString valor = empleadoId ? QString::number(*empleadoId) : QString();
    return records_.listar({{QStringLiteral("empleado_id"), valor}}, RecordService::ListReply::Local);
}
