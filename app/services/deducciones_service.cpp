/*
 * Builds the request bodies for payroll deductions and passes them to one RecordService, whose
 * tasks are returned directly, so failures surface where the caller awaits them. Creating and
 * updating differ only in how they write a missing percentage or amount.
 */
#include "services/deducciones_service.h"

QCoro::Task<Json> DeduccionesService::listarDeducciones() {
    return records_.listar({}, RecordService::ListReply::Local);
}

QCoro::Task<Json> DeduccionesService::obtenerDeduccion(qint64 id) { return records_.obtener(id); }

QCoro::Task<Json> DeduccionesService::crearDeduccion(QString nombre, std::optional<double> porcentaje,
                                                     std::optional<double> montoFijo, bool activo) {
    // With a percentage of 5 and no amount, the body holds porcentaje 5 and no monto_fijo key at
    // all.
    return records_.crear(RecordBody()
                              .text("nombre", nombre)
                              .numberIfGiven("porcentaje", porcentaje)
                              .numberIfGiven("monto_fijo", montoFijo)
                              .flag("activo", activo)
                              .take());
}

QCoro::Task<Json> DeduccionesService::actualizarDeduccion(qint64 id, QString nombre, std::optional<double> porcentaje,
                                                          std::optional<double> montoFijo, bool activo) {
    // The same input here sends monto_fijo as null. Switching to numberIfGiven would leave the key
    // out, and a value emptied on the form would not be cleared.
    return records_.actualizar(id, RecordBody()
                                       .text("nombre", nombre)
                                       .numberOrNull("porcentaje", porcentaje)
                                       .numberOrNull("monto_fijo", montoFijo)
                                       .flag("activo", activo)
                                       .take());
}

QCoro::Task<void> DeduccionesService::eliminarDeduccion(qint64 id) { return records_.eliminar(id); }
