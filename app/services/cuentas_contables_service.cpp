#include "services/cuentas_contables_service.h"

#include "core/json_cast.h"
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
    Json cuentas = Json::array();
    long long last = 1;
    // A chart beyond one page is common: the rest would be missing from every picker.
    for (int page = 1; page <= last; ++page) {
        auto task = obtenerCuentas(page, kCatalogoPorPagina);
        const Json reply = co_await std::move(task);
        const Json& data = fieldOrNull(reply, "data");
        if (!data.is_null() && !data.is_array())
            throw JsonReadError(QStringLiteral("las cuentas no llegaron como lista (%1)").arg(json_readers::kindName(data)));
        if (page == 1) {
            const Json& meta = fieldOrNull(reply, "meta");
            if (meta.is_object()) last = json_readers::pageNumberOr(meta, "last_page", 1);
        }
        if (!data.is_array() || data.empty()) break;
        for (const Json& cuenta : data) cuentas.push_back(cuenta);
    }
    co_return cuentas;
}
