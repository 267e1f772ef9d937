/*
 * Builds the JSON of stock transfers and adjustments, leaving an optional key out instead of
 * sending it empty.
 */
#include "services/stock_bodies.h"

Json stockTransferBody(std::string_view idKey, qint64 id, qint64 sucursalOrigenId, qint64 sucursalDestinoId,
                       double cantidad, std::optional<QDate> fecha) {
    Json body = Json::object();
    body[std::string(idKey)] = id;
    body["sucursal_origen_id"] = sucursalOrigenId;
    body["sucursal_destino_id"] = sucursalDestinoId;
    body["cantidad"] = cantidad;
    // An invalid QDate formats as an empty string, so without isValid() the body would carry
    // "fecha": "".
    if (fecha && fecha->isValid()) body["fecha"] = fecha->toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    return body;
}

bool detailPresent(const QString& text) { return !text.trimmed().isEmpty(); }

Json stockAdjustBody(qint64 sucursalId, const QString& tipo, double cantidad, const QString& motivo,
                     const QString& detalle) {
    Json body = Json::object();
    body["sucursal_id"] = sucursalId;
    body["tipo"] = tipo.toStdString();
    body["cantidad"] = cantidad;
    body["motivo"] = motivo.toStdString();
    // "  " leaves the key out, while " roto " goes with its blanks.
    if (detailPresent(detalle)) body["detalle"] = detalle.toStdString();
    return body;
}
