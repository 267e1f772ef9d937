/*
 * Turns ASCII text into Code128 bars with zint and hands them back as Qt rectangles, so that
 * drawing needs no zint type. The text is encoded into a symbol, rendered to vectors, and its dark
 * rectangles are copied, moved to the origin and sorted. Each failed step returns through `fail`,
 * which sets `error` when the caller gave one; on success `error` is left untouched.
 */
#include "printing/code128.h"

#include <algorithm>
#include <memory>

#include <zint.h>

namespace {
// zint allocates the symbol and what hangs from it, so it must be released by zint's own function;
// through the unique_ptr this also happens on the early returns.
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
}  // namespace

std::optional<Code128Symbol> encodeCode128(const QString& data, QString* error) {
    auto fail = [error](const QString& text) -> std::optional<Code128Symbol> {
        if (error) *error = text;
        return std::nullopt;
    };
    if (data.isEmpty()) return fail(QStringLiteral("El código está vacío."));
    for (const QChar c : data) {
        if (c.unicode() > 0x7f)
            return fail(QStringLiteral("El código contiene caracteres que Code128 no admite: ") + QString(c));
    }

    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) return fail(QStringLiteral("No se pudo generar el código de barras."));
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    symbol->scale = 0.5f;  // one vector unit per module

    // The ASCII check above makes this conversion lossless, one byte per character.
    const QByteArray bytes = data.toLatin1();
    int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
    // Codes below ZINT_ERROR are zint's warnings, after which the symbol is still usable.
    if (rc >= ZINT_ERROR) return fail(QStringLiteral("No se pudo generar el código de barras: ") +
                                      QString::fromLatin1(symbol->errtxt));
    rc = ZBarcode_Buffer_Vector(symbol.get(), 0);
    if (rc >= ZINT_ERROR || !symbol->vector)
        return fail(QStringLiteral("No se pudo generar el código de barras: ") + QString::fromLatin1(symbol->errtxt));

    Code128Symbol out;
    out.data = data;
    out.modules = symbol->width;
    // The limits start inverted, so the first bar kept sets all four.
    double top = 1e9, bottom = -1e9, left = 1e9, right = -1e9;
    for (auto* r = symbol->vector->rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7) continue;  // only foreground (or black) bars
        const QRectF bar(r->x, r->y, r->width, r->height);
        out.bars.append(bar);
        top = std::min(top, bar.top());
        bottom = std::max(bottom, bar.bottom());
        left = std::min(left, bar.left());
        right = std::max(right, bar.right());
    }
    // Must come before the bounds are used: without a bar they are still inverted and would give a
    // negative size.
    if (out.bars.isEmpty()) return fail(QStringLiteral("No se pudo generar el código de barras."));
    // Bars relative to their own bounding box, so the caller fits exactly the symbol.
    for (QRectF& bar : out.bars) bar.translate(-left, -top);
    std::sort(out.bars.begin(), out.bars.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    out.size = QSizeF(right - left, bottom - top);
    return out;
}
