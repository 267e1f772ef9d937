#pragma once

// Reading the letter documents back, and a sale record to build them from.

#include <QBuffer>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QStringList>

#include "core/json.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
// The PDF reader keeps parser caches that it never frees; they are not ours to report.
#define VOK_CARTA_READER_SCOPE __lsan::ScopedDisabler cartaLsanOff
#else
#define VOK_CARTA_READER_SCOPE
#endif

namespace cartas_test {

// Every page's text with runs of white space made one blank, so wrapped lines compare.
struct CartaLeida {
    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument doc;
    explicit CartaLeida(QByteArray b) : bytes(std::move(b)), buffer(&bytes) {
        VOK_CARTA_READER_SCOPE;
        buffer.open(QIODevice::ReadOnly);
        doc.load(&buffer);
    }
    int pages() const { return doc.pageCount(); }
    QSizeF size(int page) {
        VOK_CARTA_READER_SCOPE;
        return doc.pagePointSize(page);
    }
    QString page(int i) {
        VOK_CARTA_READER_SCOPE;
        return doc.getAllText(i).text().simplified();
    }
    QString all() {
        QStringList parts;
        for (int i = 0; i < pages(); ++i) parts << page(i);
        return parts.join(QLatin1Char(' '));
    }
};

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
