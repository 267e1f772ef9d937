/*
 * Builds the delivery sheet of one sale: company, date, customer and a boxed address. The
 * coroutine at the end fetches the invoice record, then the logo, and passes both with the accent
 * colour to buildPdf, which does the layout without waiting on anything. Two address readers share
 * the choice of entry and the joining of its parts, but differ in how they show an unnamed map and
 * when they fall back to the customer's plain `direccion`.
 */
#include "printing/ruta_delivery_pdf.h"

#include <stdexcept>

#include <QDateTime>
#include <QLocale>
#include <QTextDocument>

#include "core/date_format.h"
#include "documents/document_values.h"
#include "printing/carta_pdf.h"
#include "printing/carta_secciones.h"
#include "printing/pdf_fonts.h"
#include "printing/print_pdf_smart.h"
#include "services/ventas_service.h"
#include "utils/logo_download.h"

namespace ruta_delivery {

using carta_pdf::BlockWriter;
using carta_pdf::Style;
using carta_secciones::fcStyle;
using docval::at;
using docval::textOf;

// Text that does not parse is returned as it came, so the sheet still shows something. For example
// "2024-05-03T15:30:00Z" becomes "03/05/2024 09:30 AM", Honduras being six hours behind UTC. The C
// locale keeps AM/PM in English on any PC.
QString fechaTexto(const Json& venta) {
    const QString text = textOf(at(venta, "updated_at"));
    if (text.isEmpty()) return QString();
    const QDateTime dt = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!dt.isValid()) return text;
    // A time with a zone is shown on the Honduras clock; one without is the shop's own.
    return QLocale::c().toString(backendTimeInHonduras(dt), QStringLiteral("dd/MM/yyyy hh:mm AP"));
}

// A place may come as plain text or as a map. In a map the first non-empty of the three usual keys
// wins; without one, its non-empty values are joined by spaces, so {"codigo": "08", "zona":
// "Norte"} gives "08 Norte".
QString parte(const Json& value) {
    if (value.is_null()) return QString();
    if (!value.is_object()) return textOf(value);
    for (const char* k : {"name", "nombre", "direccion"}) {
        const QString t = textOf(at(value, k));
        if (!t.isEmpty()) return t;
    }
    QStringList texts;
    for (const auto& item : value.items()) {
        const QString t = textOf(item.value());
        if (!t.isEmpty()) texts << t;
    }
    return texts.join(QLatin1Char(' '));
}

namespace {
// The default entry of a non-empty `direcciones` (a map whose `predeterminada` is true
// or reads "1"), else its first entry; null without entries.
const Json* rutaDireccionElegida(const Json& cliente) {
    const Json& list = at(cliente, "direcciones");
    if (!list.is_array() || list.empty()) return nullptr;
    for (const Json& d : list) {
        // An entry that is no map cannot be the default, yet it can still be returned below when
        // it comes first. With several flagged entries the earliest wins. The pointer goes into
        // `cliente`, which must outlive it.
        if (!d.is_object()) continue;
        const Json& flag = at(d, "predeterminada");
        if ((flag.is_boolean() && flag.get<bool>()) || textOf(flag) == QLatin1String("1")) return &d;
    }
    return &list.front();
}

// Empty parts are dropped before joining, so a missing city leaves no stray comma. `parteDe`
// decides how each part reads, which is all that separates the two callers here.
QString rutaDireccionUnida(const Json& entry, QString (*parteDe)(const Json&)) {
    QStringList parts;
    for (const char* k : {"direccion", "ciudad", "departamento", "pais"}) {
        const QString p = parteDe(at(entry, k));
        if (!p.isEmpty()) parts << p;
    }
    return parts.join(QStringLiteral(", "));
}
}  // namespace

QString direccion(const Json& cliente) {
    const Json* entry = rutaDireccionElegida(cliente);
    // The plain field is used only when there are no entries; a chosen entry whose parts are all
    // empty gives an empty text.
    if (!entry) return textOf(at(cliente, "direccion"));
    return rutaDireccionUnida(*entry, &parte);
}

QString parteTarjeta(const Json& value) {
    if (!value.is_object()) return textOf(value);
    for (const char* k : {"name", "nombre", "direccion"}) {
        const QString t = textOf(at(value, k));
        if (!t.isEmpty()) return t;
    }
    // Unlike `parte`, a map without a usable name is shown as its JSON text, so even an empty map
    // gives "{}" and counts as a non-empty part.
    return QString::fromStdString(value.dump());
}

QString direccionTarjeta(const Json& cliente) {
    if (const Json* entry = rutaDireccionElegida(cliente)) {
        const QString joined = rutaDireccionUnida(*entry, &parteTarjeta);
        // Here an entry that joins to nothing also falls back to the plain field, which
        // `direccion` does not do.
        if (!joined.isEmpty()) return joined;
    }
    return textOf(at(cliente, "direccion"));
}

QByteArray buildPdf(const Json& record, const QByteArray& logo, const QColor& accent) {
    const Json& venta = at(record, "venta");
    if (!venta.is_object()) throw std::invalid_argument("La respuesta de la factura no trae la venta");
    const Json& empresa = at(record, "empresa");
    // Fonts are registered before the layout, and a failure throws, so no document is produced
    // without them.
    if (!pdf_fonts::ensureRegistered()) throw std::runtime_error("No se pudieron cargar las fuentes del documento");
    return carta_pdf::render(
        [&](QTextDocument& doc) {
            BlockWriter w(QTextCursor(&doc), carta_pdf::kContentWidth, pdf_fonts::helveticaFamily());
            if (empresa.is_object() && !logo.isEmpty()) carta_secciones::logo(w, doc, logo, 200);
            const QString razon = textOf(at(empresa, "razon_social"));
            if (!razon.isEmpty()) w.line(razon, fcStyle(16, true));
            const QString sucursal = textOf(at(at(venta, "sucursal"), "nombre"));
            if (!sucursal.isEmpty()) w.line(QStringLiteral("Sucursal: ") + sucursal, fcStyle(14));
            w.gap(4);
            // fcStyle is given only size and weight here, so the accent is set on the style
            // afterwards.
            Style fecha = fcStyle(14, true);
            fecha.color = accent;
            w.line(QStringLiteral("Fecha: ") + fechaTexto(venta), fecha);
            w.gap(10);
            w.line(QStringLiteral("Datos del cliente"), fcStyle(14, true));
            w.gap(4);
            const Json& cliente = at(venta, "cliente");
            // The labels of name and phone are written even when their values are empty, unlike
            // the company and branch lines above.
            w.line(QStringLiteral("Nombre: ") + textOf(at(cliente, "nombre")), fcStyle(14));
            w.line(QStringLiteral("Teléfono: ") + textOf(at(cliente, "telefono")), fcStyle(14));
            w.gap(12);
            w.line(QStringLiteral("Dirección principal:"), fcStyle(14, true));
            w.gap(4);
            QTextCursor inside = carta_pdf::insertRightBox(w, carta_pdf::kContentWidth, 8, 0.5);
            // The inner width is the box's less 16, twice the 8 passed to insertRightBox, so the
            // address wraps inside the box.
            BlockWriter box(inside, carta_pdf::kContentWidth - 16, w.family());
            box.line(direccion(cliente), fcStyle(14));
        },
        pdf_fonts::helveticaFamily());
}

}  // namespace ruta_delivery

// `ventasService` is held by reference across the waits, so it must live until the task finishes.
QCoro::Task<QByteArray> buildRutaDeliveryPdfCarta(qint64 ventaId, VentasService& ventasService) {
    const QColor accent = loadPrimaryPdfColor();
    const Json record = co_await ventasService.obtenerFactura(ventaId);
    // buildPdf makes the same check, but testing here fails before the logo is downloaded for
    // nothing.
    if (!docval::at(record, "venta").is_object())
        throw std::invalid_argument("La respuesta de la factura no trae la venta");
    const QString url = carta_pdf::logoUrl(docval::at(record, "empresa"));
    // An empty result is accepted: buildPdf then leaves the logo out and prints the rest.
    const QByteArray logo = co_await logo_download::descargarLogo(url);
    co_return ruta_delivery::buildPdf(record, logo, accent);
}
