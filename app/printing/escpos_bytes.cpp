/*
 * Turns ticket lines into the bytes a thermal printer takes. The sale and kitchen builders get
 * their lines from the document, and both pass them to buildEscPosBytesForLines, which writes the
 * setup, the lines and the closing commands in that order.
 */
#include "printing/escpos_bytes.h"

#include <algorithm>

#include "documents/document_values.h"
#include "documents/factura_documento.h"
#include "documents/sale_ticket_lines.h"

namespace escpos {

QByteArray encodeEscPosText(const QString& text) {
    const QString t = normalizeEscPosText(text);
    QByteArray out;
    out.reserve(t.size());
    // Goes by code points, not UTF-16 units, so a surrogate pair gives one "?" and not two.
    for (const char32_t cp : t.toUcs4()) {
        if (cp == 0x00A0) out.append(char(0x20));
        else if (cp == 0x2026) out.append("...", 3);
        else if (cp <= 0xFF) out.append(char(static_cast<unsigned char>(cp)));
        else out.append('?');
    }
    return out;
}

QByteArray buildEscPosFinishCommands(bool autoCut, int feedLines, bool openDrawer) {
    QByteArray out;
    // Lengths are passed because some commands hold zero bytes, where an append without a length
    // would stop.
    if (openDrawer) out.append("\x1B\x70\x00\x19\xFA", 5);
    out.append("\x1B\x64", 2);
    // The count is a single byte: 0 is sent as 2, and 300 as 255.
    out.append(char(static_cast<unsigned char>(std::clamp(feedLines, 2, 255))));
    if (autoCut) out.append("\x1D\x56\x00", 3);
    return out;
}

QByteArray buildEscPosBytesForLines(const EscPosLines& lines, bool autoCut, int feedLines, bool openDrawer) {
    QByteArray out;
    out.reserve(int(lines.size()) * 60 + 32);
    out.append("\x1B\x40\x1B\x32\x1B\x74\x10", 7);
    auto command = [&out](std::initializer_list<unsigned char> bytes) {
        for (unsigned char b : bytes) out.append(char(b));
    };
    for (const EscPosPreviewLine& l : lines) {
        const auto size = static_cast<unsigned char>(l.size & 0xFF);
        const auto align = static_cast<unsigned char>(l.align & 0xFF);
        command({0x1B, 0x4D, static_cast<unsigned char>(l.compact ? 1 : 0)});
        command({0x1B, 0x61, align});
        command({0x1B, 0x45, static_cast<unsigned char>(l.bold ? 1 : 0)});
        command({0x1D, 0x21, size});
        out.append(encodeEscPosText(l.text));
        out.append('\n');
        // Whatever differs from the defaults is undone after the line feed, so it reaches neither
        // the next line nor the closing commands.
        if (l.size != 0) command({0x1D, 0x21, 0x00});
        if (l.bold) command({0x1B, 0x45, 0x00});
        if (l.align != 0) command({0x1B, 0x61, 0x00});
        if (l.compact) command({0x1B, 0x4D, 0x00});
    }
    out.append(buildEscPosFinishCommands(autoCut, feedLines, openDrawer));
    return out;
}

QByteArray buildEscPosTicketBytes(const FacturaDocumento& doc, bool autoCut, int feedLines) {
    bool drawer = false;
    for (const Json& p : doc._pagosDisplay()) {
        if (FacturaDocumento::_metodoLlevaEfectivo(docval::at(p, "metodo"))) {
            // One cash payment is enough, so a sale with several still gives one pulse.
            drawer = true;
            break;
        }
    }
    return buildEscPosBytesForLines(buildEscPosPreviewLines(doc), autoCut, feedLines, drawer);
}

QByteArray buildKitchenEscPosTicketBytes(const FacturaDocumento& doc, bool autoCut, int feedLines) {
    return buildEscPosBytesForLines(kitchen::buildKitchenEscPosPreviewLines(doc), autoCut, feedLines, false);
}

}  // namespace escpos
