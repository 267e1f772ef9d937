#pragma once

// Code128 symbols from zint's vector output, for drawing with QPainter at any size.

#include <optional>

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

struct Code128Symbol {
    QString data;        // the text handed to the encoder
    QSizeF size;         // symbol size in zint's vector units (bars only, no text)
    QList<QRectF> bars;  // dark bars in the same units, left to right
    int modules = 0;     // width in modules
};

// Encodes `data` as Code128 (code sets A, B and C chosen by the encoder, not GS1),
// without human-readable text. Only ASCII is accepted (Code128's own character set):
// the extended Latin-1 forms are not read back reliably by label scanners. On failure, none and a Spanish `error`.
std::optional<Code128Symbol> encodeCode128(const QString& data, QString* error = nullptr);
