#pragma once

// Reading the letter documents back, and a sale record to build them from.

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QStringList>

#include "core/json.h"
#include "support/pdf_reader.h"

namespace cartas_test {

// Every page's text with runs of white space made one blank, so wrapped lines compare.
struct CartaLeida : vok::test::PdfReader {
    using PdfReader::PdfReader;
    int pages() const { return pageCount(); }
    QSizeF size(int page) { return pageSize(page); }
    QString page(int i) { return text(i).simplified(); }
    QString all() {
        QStringList parts;
        for (int i = 0; i < pages(); ++i) parts << page(i);
        return parts.join(QLatin1Char(' '));
    }
};

// A small PNG standing for the company logo.
inline QByteArray cartaLogoPng() {
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// One sale line of `cantidad` x `precio` named `nombre`.
inline Json cartaLinea(const char* nombre, double cantidad, double precio) {
    Json l = Json::object();
    l["cantidad"] = cantidad;
    l["precio"] = precio;
    l["producto"] = Json{{"nombre", nombre}};
    return l;
}

inline Json cartaRecord(const Json& venta, const Json& empresa = Json()) {
    Json r = Json::object();
    r["venta"] = venta;
    if (!empresa.is_null()) r["empresa"] = empresa;
    return r;
}

}  // namespace cartas_test
