/*
 * Builds the benefit bodies and hands the requests to RecordService. Create and update differ in
 * how they treat a missing amount.
 */
#include "services/beneficios_service.h"

QCoro::Task<Json> BeneficiosService::listarBeneficios() { return records_.listar({}, RecordService::ListReply::Local); }

QCoro::Task<Json> BeneficiosService::obtenerBeneficio(qint64 id) { return records_.obtener(id); }

QCoro::Task<Json> BeneficiosService::crearBeneficio(QString nombre, std::optional<double> monto, bool activo) {
    return records_.crear(
        RecordBody().text("nombre", nombre).numberIfGiven("monto", monto).flag("activo", activo).take());
}

// With no monto the body still carries "monto": null, where crearBeneficio() leaves the key out.
// Swapping the two builder calls would make an emptied amount impossible to clear.
QCoro::Task<Json> BeneficiosService::actualizarBeneficio(qint64 id, QString nombre, std::optional<double> monto,
                                                         bool activo) {
    return records_.actualizar(
        id, RecordBody().text("nombre", nombre).numberOrNull("monto", monto).flag("activo", activo).take());
}

QCoro::Task<void> BeneficiosService::eliminarBeneficio(qint64 id) { return records_.eliminar(id); }
