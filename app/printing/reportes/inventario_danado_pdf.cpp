/*
 * Produces the damaged-stock report as a landscape PDF, with its own renderer instead of
 * carta_pdf::render. buildInventarioDanadoPdf first turns the rows into text cells and works out
 * the column widths, then passes danadoRender a function that writes the heading, the summary
 * boxes and the table. danadoRender owns the writer and the document, runs that function once and
 * draws the resulting pages. The summary figures come from `resumen` and are not added up from the
 * rows, so the two can differ.
 */
#include "printing/reportes/inventario_danado_pdf.h"

#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>

#include "core/formatters.h"
#include "core/json_cast.h"
#include "models/json_readers.h"
#include "printing/carta_pdf.h"
#include "printing/print_pdf_smart.h"
#include "printing/reportes/reporte_pdf_kit.h"

namespace reportes_pdf {

namespace {

// Letter turned on its side, 24 points kept on every side.
constexpr double kDanadoPageWidth = 792;
constexpr double kDanadoPageHeight = 612;
constexpr double kDanadoMargin = 24;
constexpr double kDanadoWidth = kDanadoPageWidth - 2 * kDanadoMargin;    // 744
constexpr double kDanadoHeight = kDanadoPageHeight - 2 * kDanadoMargin;  // 564
constexpr double kDanadoFixedColumn = 55;
constexpr double kDanadoBoxWidth = 120;
constexpr double kDanadoBoxGap = 8;
const QColor kDanadoGrey200(0xEE, 0xEE, 0xEE);

// The five summary boxes in a row that wraps: value in 12 bold above its caption in 9.
void danadoBoxes(carta_pdf::BlockWriter& w, const std::vector<std::pair<QString, QString>>& boxes) {
    PaintedObjects& objects = PaintedObjects::of(*w.cursor().document());
    const QFont valueFont = reportFont(w.family(), 12, true);
    const QFont captionFont = reportFont(w.family(), 9);
    const double valueHeight = lineHeight(valueFont, objects.device());
    const double boxHeight = 8 + valueHeight + lineHeight(captionFont, objects.device()) + 8;
    // Five boxes need 5 × 120 + 4 × 8 = 632 of the 744 points and fit on one line; a sixth would
    // need 760 and wrap.
    const std::vector<CardPlace> places = wrapCards(int(boxes.size()), kDanadoBoxWidth, kDanadoBoxGap, kDanadoWidth);
    // Lines count from 0, so the last box's line plus one is the number of lines. `boxes` must not
    // be empty, because back() needs an element.
    const int lines = places.back().line + 1;
    const QSizeF size(kDanadoWidth, lines * boxHeight + (lines - 1) * kDanadoBoxGap);
    objects.add(w, size, [=](QPainter& p, const QRectF& r) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            const QRectF box(r.left() + places[i].column * (kDanadoBoxWidth + kDanadoBoxGap),
                             r.top() + places[i].line * (boxHeight + kDanadoBoxGap), kDanadoBoxWidth, boxHeight);
            p.setPen(Qt::NoPen);
            p.setBrush(kDanadoGrey200);
            p.drawRoundedRect(box, 6, 6);
            // Ten points stay free at the left and right, so a value or caption wider than 100
            // points is shortened with an ellipsis. The width is measured on the device being
            // painted, to match the text drawn there.
            const double inner = kDanadoBoxWidth - 20;
            drawLine(p, valueFont, Qt::black, box.left() + 10, box.top() + 8,
                     QFontMetricsF(valueFont, p.device()).elidedText(boxes[i].second, Qt::ElideRight, inner));
            drawLine(p, captionFont, Qt::black, box.left() + 10, box.top() + 8 + valueHeight,
                     QFontMetricsF(captionFont, p.device()).elidedText(boxes[i].first, Qt::ElideRight, inner));
        }
    });
}

// Lays the document out on landscape Letter pages and writes every page it flows over.
QByteArray danadoRender(const QString& family, const std::function<void(carta_pdf::BlockWriter&)>& fill) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    {
        // This block ends before buffer.close(), so the writer is destroyed while its buffer is
        // still open. The document is declared after the writer and therefore goes first, which
        // matters because its layout holds a pointer to the writer.
        QPdfWriter writer(&buffer);
        // One device unit per point: the layout's sizes are the page's points, inside the margins.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                         QMarginsF(kDanadoMargin, kDanadoMargin, kDanadoMargin, kDanadoMargin),
                                         QPageLayout::Point));
        writer.setCreator(QStringLiteral("VOK"));
        QTextDocument doc;
        doc.setUndoRedoEnabled(false);
        // Qt's default document margin is not zero and would take space from the 744-point lines
        // that the boxes and the table are sized for.
        doc.setDocumentMargin(0);
        doc.setDefaultFont(reportFont(family, 10));
        // The document's page is the area inside the paper's margins, so its page breaks fall
        // where the printable height of 564 points ends.
        doc.setPageSize(QSizeF(kDanadoWidth, kDanadoHeight));
        QTextOption wrap = doc.defaultTextOption();
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        doc.setDefaultTextOption(wrap);
        // The layout last, so the settings above do not lay the empty document out again.
        doc.documentLayout()->setPaintDevice(&writer);
        {
            QTextCursor batch(&doc);
            batch.beginEditBlock();  // one layout pass at the end, not one per row
            // This writer has a cursor of its own, but an edit block belongs to the document, so
            // its insertions are covered too. The block must be closed before drawPages, which
            // needs the finished layout.
            carta_pdf::BlockWriter w(QTextCursor(&doc), kDanadoWidth, family);
            fill(w);
            batch.endEditBlock();
        }
        // The writer's margins already place the painter inside them.
        carta_pdf::drawPages(doc, writer, QPointF(0, 0));
    }
    buffer.close();
    return out;
}

}  // namespace

QString danadoNumero(const Json& value) { return Formatters::formatNumber(value, QStringLiteral("0.00")); }

// Rearranges the text by position, without parsing it or converting time zones: "2024-03-09T18:30"
// gives "09/03/2024". Text shorter than ten characters is returned unchanged, so an empty date
// stays empty.
QString danadoFecha(const Json& value) {
    const QString text = json_readers::textOrEmpty(value);
    if (text.size() < 10) return text;
    return text.mid(8, 2) + QLatin1Char('/') + text.mid(5, 2) + QLatin1Char('/') + text.left(4);
}

QString danadoRegistros(const Json& resumen) {
    return json_readers::textAt(resumen, "total_registros", QStringLiteral("0"));
}

// Compares ids as text, since the selection is a string that may also be "all". A match with a
// blank name does not end the search; if no named match follows, selection "7" prints as
// "Proveedor #7".
QString danadoProveedorLabel(const QString& seleccion, const Json& proveedores) {
    if (seleccion == QLatin1String("all")) return QStringLiteral("Todos los proveedores");
    if (proveedores.is_array()) {
        for (const Json& p : proveedores) {
            if (!p.is_object() || json_readers::textAt(p, "id") != seleccion) continue;
            const QString nombre = json_readers::textAt(p, "nombre").trimmed();
            if (!nombre.isEmpty()) return nombre;
        }
    }
    return QStringLiteral("Proveedor #") + seleccion;
}

// The order here must match danadoTitulos and the weights in buildInventarioDanadoPdf: a cell
// moved in one place only would appear under another column's title.
QStringList danadoCeldas(const Json& row) {
    return {danadoFecha(fieldOrNull(row, "created_at")),
            json_readers::textAt(row, "producto_nombre"),
            json_readers::textAt(row, "proveedor_nombre", QStringLiteral("Sin proveedor")),
            json_readers::textAt(row, "sucursal_nombre", QStringLiteral("N/A")),
            danadoNumero(fieldOrNull(row, "cantidad")),
            json_readers::textAt(row, "etapa"),
            json_readers::textAt(row, "resultado")};
}

QStringList danadoTitulos() {
    return {QStringLiteral("Fecha"),    QStringLiteral("Producto"), QStringLiteral("Proveedor"),
            QStringLiteral("Sucursal"), QStringLiteral("Cantidad"), QStringLiteral("Etapa"),
            QStringLiteral("Resultado")};
}

QByteArray buildInventarioDanadoPdf(const Json& rows, const Json& resumen, const QDate& desde, const QDate& hasta,
                                    const QString& proveedor) {
    const QColor accent = loadPrimaryPdfColor();
    const QString family = reportFamily();
    std::vector<QStringList> cells;
    if (rows.is_array()) {
        cells.reserve(rows.size());
        // Elements that are not objects are skipped, so the table can have fewer rows than the
        // array has elements; the reserved size is only an upper bound.
        for (const Json& row : rows)
            if (row.is_object()) cells.push_back(danadoCeldas(row));
    }
    // Fecha and Cantidad keep 55 points; the rest of the width goes by weight.
    const QStringList titles = danadoTitulos();
    // Needs one entry per title, and a zero marks a fixed column. The weights add up to 7.8 and
    // share 744 - 2 × 55 = 634 points, so Producto gets 634 × 2.2 / 7.8, about 179. A third fixed
    // column would also need the factor 2 in `flexible` changed, or the widths would no longer add
    // up to 744.
    const double weights[] = {0, 2.2, 1.8, 1.5, 0, 1.1, 1.2};
    double total = 0;
    for (double wgt : weights) total += wgt;
    const double flexible = kDanadoWidth - 2 * kDanadoFixedColumn;
    std::vector<carta_pdf::Column> columns;
    for (int c = 0; c < titles.size(); ++c) {
        const double width = weights[c] == 0 ? kDanadoFixedColumn : flexible * weights[c] / total;
        columns.push_back({titles[c], width, Qt::AlignLeft, Qt::AlignLeft});
    }
    carta_pdf::TableLook look;
    look.padding = 4;
    look.border = 0.4;
    look.headerBackground = accent;
    look.textSize = 8;

    // Capturing by reference is enough here, because danadoRender calls the function before it
    // returns, while these locals still exist.
    return danadoRender(family, [&](carta_pdf::BlockWriter& w) {
        w.line(QStringLiteral("Reporte de Inventario Dañado"), reportStyle(18, true, accent));
        w.gap(8);
        w.line(QStringLiteral("Rango: ") + desde.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                   hasta.toString(QStringLiteral("dd/MM/yyyy")),
               reportStyle(10));
        w.line(QStringLiteral("Proveedor: ") + proveedor, reportStyle(10));
        w.gap(10);
        danadoBoxes(w, {{QStringLiteral("Registros"), danadoRegistros(resumen)},
                        {QStringLiteral("Cantidad total"), danadoNumero(fieldOrNull(resumen, "total_cantidad"))},
                        {QStringLiteral("Recuperado"), danadoNumero(fieldOrNull(resumen, "total_recuperado"))},
                        {QStringLiteral("Desechado"), danadoNumero(fieldOrNull(resumen, "total_desechado"))},
                        {QStringLiteral("Pendiente"), danadoNumero(fieldOrNull(resumen, "total_pendiente"))}});
        w.gap(14);
        PaintedTableOptions options;
        options.rules = PaintedTableOptions::Rules::UnderRows;
        options.headerSize = 9;
        paintedTable(w, columns, cells, look, 3, options);
    });
}

}  // namespace reportes_pdf
