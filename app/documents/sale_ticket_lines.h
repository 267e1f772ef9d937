#pragma once

// The sale as a thermal ticket, top to bottom, and as a kitchen order ticket.

#include "core/json.h"
#include "documents/escpos_lines.h"

class FacturaDocumento;

EscPosLines buildEscPosPreviewLines(const FacturaDocumento& doc);

namespace kitchen {

// The sale's lines that go to the kitchen: maps, without combo and shipping lines.
Json kitchenDetalles(const FacturaDocumento& doc);
bool hasKitchenItems(const FacturaDocumento& doc);
// The automatic kitchen ticket is on and the sale has kitchen lines.
bool includeKitchenTicketInPrintPreview(const FacturaDocumento& doc);

// The kitchen's flag test (is_combo_line, es_envio): true, or a value whose text is "1".
bool flagCocina(const Json& value);

QString kitchenClienteNombre(const FacturaDocumento& doc);
QString kitchenMesaNombre(const FacturaDocumento& doc);
QString kitchenVentaNotas(const FacturaDocumento& doc);
QString kitchenLineaNota(const Json& detalle);

// fit: the text trimmed, filled to `width` or cut to it (from the right when `right`).
QString fit(const QString& text, int width, bool right = false);
// A 56-column row "label … value"; "label value" when the value leaves under 8 columns.
QString compactRow(const QString& label, const QString& value);

EscPosLines buildKitchenEscPosPreviewLines(const FacturaDocumento& doc);

}  // namespace kitchen
