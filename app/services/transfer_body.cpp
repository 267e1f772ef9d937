/*
 * Builds the transfer body key by key, with the caller naming the id key so that one builder
 * serves several kinds of item.
 */
#include "services/transfer_body.h"

Json stockTransferBody(std::string_view idKey, qint64 id, qint64 sucursalOrigenId, qint64 sucursalDestinoId,
                       double cantidad, std::optional<QDate> fecha) {
    Json body = Json::object();
    body[std::string(idKey)] = id;
    body["sucursal_origen_id"] = sucursalOrigenId;
    body["sucursal_destino_id"] = sucursalDestinoId;
    body["cantidad"] = cantidad;
    // Skips an invalid date, which would format as "".
    if (fecha && fecha->isValid()) body["fecha"] = fecha->toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    return body;
}
