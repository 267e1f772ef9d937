#pragma once

// The sale editor's rules that need no widget: reading a stored sale into the editor,
// the store, multipart and invoice bodies, the new sale's id, the cash check, receipt
// names and the delivered supplies of a sale's history.

#include <optional>
#include <vector>

#include <QString>

#include "core/http_client.h"
#include "core/json.h"
#include "screens/ventas/editor/pos_editar_state.h"

namespace pos_editar {

// Fills `s` from the stored sale. Throws (JsonReadError or std::invalid_argument) when a
// part of it cannot be read; the caller fills a copy and keeps it only when this returns.
void llenarDesdeVenta(PosEditarState& s, const Json& venta);

struct Envio {
    std::optional<QString> token;  // the held edit lock's token
    bool soloActualizar = false;
    bool esApartado = false;
};
Json cuerpoGuardar(const PosEditarState& s, const Envio& envio);
// Receipt files picked in this editor (bytes or a local path) are to be uploaded.
bool hayComprobantes(const PosEditarState& s);
// The update as a multipart form with the receipt files; throws std::runtime_error with a
// Spanish message when a picked file can no longer be read.
MultipartForm formularioGuardar(const PosEditarState& s, const Envio& envio);
Json cuerpoFactura(const PosEditarState& s, const std::optional<QString>& token);

std::optional<qint64> extractVentaId(const Json& answer);

// "comprobante_transferencia.pdf" → "comp....pdf"; a base of 10 characters or less stays.
QString shortenFilename(const QString& name);
QString basename(const QString& path);
// The receipt name shown for payment i, none without one.
std::optional<QString> nombreComprobante(const PosEditarState& s, int i);
QString tituloPago(const pagos_model::Pago& p);
QString subtituloPago(const PosEditarState& s, int i);

// A refusal handed back as a reply: its `message`, else "Error HTTP <status>".
QString mensajeRespuesta(const Json& data, int status);

// The delivered supplies of GET "/insumos/historial/<id>"; empty for any other shape.
std::vector<Json> leerInsumosEntregados(const Json& historial);
// "Cantidad: 3 kg", or "Cantidad: 3" without a unit.
QString cantidadInsumo(const Json& registro);

}  // namespace pos_editar
