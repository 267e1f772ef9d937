/*
 * Lays out one transfer batch from top to bottom: heading, totals and table of lines. construir
 * settles the fonts, the logo and the row count first, then gives carta_pdf::render a function
 * that fills the document through a BlockWriter. trasladoEncabezado writes the heading into the
 * writer it is given, which spans either the full width or the column beside the logo. Absent
 * fields are replaced by fallback texts, so an incomplete record still gives a sheet.
 */
#include "screens/transferencias/transferencia_pdf.h"

#include <stdexcept>

#include <QImage>
#include <QTextDocument>

#include "core/json_cast.h"
#include "printing/carta_pdf.h"
#include "printing/carta_secciones.h"
#include "printing/pdf_fonts.h"
#include "printing/reportes/reporte_pdf_kit.h"
#include "screens/transferencias/transferencia_textos.h"
#include "screens/stock/stock_dialog_support.h"

namespace transferencia_pdf {

namespace {

using carta_pdf::BlockWriter;
using carta_pdf::Style;
using transferencias::textoO;

// Sets size and weight alone; the other fields keep the defaults of Style.
Style trasladoStyle(double size = carta_pdf::kDefaultSize, bool bold = false) {
    Style s;
    s.size = size;
    s.bold = bold;
    return s;
}

void trasladoEncabezado(BlockWriter& w, const Json& lote, const Json& empresa) {
    w.line(textoO(empresa, "razon_social", QStringLiteral("Empresa")), trasladoStyle(18, true));
    const QString rtn = textoO(empresa, "rtn", QString());
    // Trimming serves the test only: an RTN made of spaces drops the line, while a filled one is
    // printed as it came.
    if (!rtn.trimmed().isEmpty()) w.line(QStringLiteral("RTN: ") + rtn);
    w.gap(8);
    w.line(QStringLiteral("TRANSFERENCIA DE INVENTARIO"), trasladoStyle(16, true));
    w.line(QStringLiteral("Lote: ") + textoO(lote, "lote_id", QStringLiteral("-")));
    w.line(QStringLiteral("Fecha: ") + transferencias::fechaDMY(fieldOrNull(lote, "fecha")));
    w.line(QStringLiteral("Origen: ") + transferencias::nombreDe(lote, "sucursal_origen"));
    w.line(QStringLiteral("Destino: ") + transferencias::nombreDe(lote, "sucursal_destino"));
    w.line(QStringLiteral("Estado: ") + textoO(lote, "estado", QStringLiteral("-")));
}

}  // namespace

QByteArray construir(const Json& lote, const Json& empresa, const QByteArray& logo) {
    // Comes before any layout, because the family name used for all the text below relies on the
    // registered faces.
    if (!pdf_fonts::ensureRegistered()) throw std::runtime_error("No se pudieron cargar las fuentes del documento");
    // The usable width is the page less 28 on each side. The same kMargen goes to render at the
    // end, and the two must agree or the columns no longer fit the printed area.
    const double ancho = carta_pdf::kPageWidth - 2 * kMargen;
    // The image is decoded here just as a test, so bytes that are no image take the branch without
    // columns and leave no empty column beside the heading.
    const bool conLogo = !logo.isEmpty() && !QImage::fromData(logo).isNull();
    const Json& detalles = fieldOrNull(lote, "detalles");
    // A missing list, or a value that is not an array, counts as zero rows, so `detalles` is never
    // indexed in that case.
    const int filas = detalles.is_array() ? int(detalles.size()) : 0;
    const QString family = pdf_fonts::helveticaFamily();
    // The function captures locals by reference, so it must run before construir returns.
    return carta_pdf::render(
        [&](QTextDocument& doc) {
            BlockWriter w(QTextCursor(&doc), ancho, family);
            if (conLogo) {
                const double gap = 18;
                // Logo, gap and data column add up to the full width: with an `ancho` of 556, that
                // is 110 + 18 + 428. The data writer below must get the same width as its column.
                auto [left, right] = carta_pdf::insertColumns(w, kAnchoLogo, gap, ancho - kAnchoLogo - gap);
                BlockWriter logoCell(left, kAnchoLogo, family);
                carta_secciones::logo(logoCell, doc, logo, kAnchoLogo);
                BlockWriter datos(right, ancho - kAnchoLogo - gap, family);
                trasladoEncabezado(datos, lote, empresa);
            } else {
                trasladoEncabezado(w, lote, empresa);
            }
            w.gap(16);
            // Both totals are the batch's own fields; they are not added up from `detalles`.
            carta_pdf::insertAmountLines(
                w,
                {{QStringLiteral("Total de items: ") + textoO(lote, "total_items", QStringLiteral("0")),
                  QStringLiteral("Cantidad total: ") + textoO(lote, "total_cantidad", QStringLiteral("0"))}},
                ancho, carta_pdf::kDefaultSize);
            w.gap(16);

            carta_pdf::TableLook look;
            look.padding = 6;
            look.border = 1;
            look.borderColor = Qt::black;
            look.headerBackground = QColor(0x37, 0x47, 0x4F);
            look.textSize = carta_pdf::kDefaultSize;
            look.collapse = true;
            // The item name takes what the fixed columns leave: with an `ancho` of 556, 556 - 256
            // = 300. A change to a fixed width has to be made both here and in the column list.
            const double item = ancho - 36 - 110 - 110;
            const std::vector<carta_pdf::Column> columnas{
                {QStringLiteral("#"), 36, Qt::AlignLeft, Qt::AlignHCenter},
                {QStringLiteral("Tipo"), 110, Qt::AlignLeft, Qt::AlignHCenter},
                {QStringLiteral("Item"), item, Qt::AlignLeft, Qt::AlignHCenter},
                {QStringLiteral("Cantidad"), 110, Qt::AlignLeft, Qt::AlignHCenter},
            };
            // Painted rows: a thousand lines lay out in a blink and every page repeats the headings.
            std::vector<QStringList> celdas;
            celdas.reserve(size_t(filas));
            for (int r = 0; r < filas; ++r) {
                const Json& d = detalles[size_t(r)];
                // Lines are numbered by their position in the array, from 1. The cells must follow
                // the order of `columnas`.
                celdas.push_back({QString::number(r + 1), textoO(d, "tipo", QStringLiteral("-")),
                                  textoO(d, "nombre", QStringLiteral("-")), textoO(d, "cantidad", QStringLiteral("0"))});
            }
            reportes_pdf::paintedTable(w, columnas, celdas, look, look.padding);
        },
        family, kMargen);
}

}  // namespace transferencia_pdf
