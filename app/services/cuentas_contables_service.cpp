#include "services/cuentas_contables_service.h"

#include "core/json_cast.h"
#include "core/lookup_loader.h"
#include "models/json_readers.h"

QCoro::Task<Json> CuentasContablesService::obtenerCuentas(int page, int perPage, QString busqueda) {
    return records_.listar(RecordService::accountingQuery(page, perPage, busqueda), RecordService::ListReply::Accounting);
}

QCoro::Task<Json> CuentasContablesService::obtenerCuenta(qint64 id) { return records_.obtenerRespuesta(id); }

QCoro::Task<Json> CuentasContablesService::crearCuenta(Json body) { return records_.crearRespuesta(std::move(body)); }

QCoro::Task<Json> CuentasContablesService::editarCuenta(qint64 id, Json body) {
    return records_.actualizarRespuesta(id, std::move(body));
}

QCoro::Task<void> CuentasContablesService::eliminarCuenta(qint64 id) { return records_.eliminar(id); }

QCoro::Task<Json> CuentasContablesService::obtenerCatalogoCuentas() {
    // A chart beyond one page is common: the rest would be missing from every picker. The
    // pages are read to the reply's last one, within the lookups' bound.
    return lookup::todasLasPaginas([this](int page) { return obtenerCuentas(page, kCatalogoPorPagina); });
}
