#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// The content type a purchase or expense receipt is sent with, by the file name's
// lower-cased extension: PDF, JPEG or PNG, else "application/octet-stream".
QString comprobanteContentType(const QString& fileName);

// A receipt file chosen by the user, read whole.
struct ComprobanteElegido {
    QByteArray bytes;
    QString fileName;
};

// Opens the file chooser for one PDF, JPG, JPEG or PNG file. None when cancelled or when
// the file cannot be read; `error` then says why (empty after a cancel).
std::optional<ComprobanteElegido> elegirComprobante(QString& error);
