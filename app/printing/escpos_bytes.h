#pragma once

// ESC/POS byte streams of ticket lines: reset and code table 16, every line with its
// font, alignment, emphasis and size, then drawer pulse, feed and cut.

#include <QByteArray>
#include <QString>

#include "documents/escpos_lines.h"

class FacturaDocumento;

namespace escpos {

// Latin-1 bytes of the normalised text: "…" as "...", one "?" per code point above U+00FF.
QByteArray encodeEscPosText(const QString& text);

// Drawer pulse (when asked), feed of feedLines kept to 2..255, full cut (when asked).
QByteArray buildEscPosFinishCommands(bool autoCut, int feedLines, bool openDrawer);

QByteArray buildEscPosBytesForLines(const EscPosLines& lines, bool autoCut, int feedLines, bool openDrawer);

// The sale ticket; the drawer opens when a payment shown on it is in cash.
QByteArray buildEscPosTicketBytes(const FacturaDocumento& doc, bool autoCut, int feedLines);
// The kitchen ticket, which never opens the drawer.
QByteArray buildKitchenEscPosTicketBytes(const FacturaDocumento& doc, bool autoCut, int feedLines);

}  // namespace escpos
