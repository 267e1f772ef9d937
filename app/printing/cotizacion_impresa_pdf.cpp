/*
 * Lays a quotation out as one text document and renders it to PDF bytes. build makes sure of the
 * fonts, then gives render a function that fills the document from top to bottom. The helpers
 * write at the current place of the writer they are given, so the order of the calls is the order
 * on paper. Amounts and dates arrive as finished text in Contenido; only widths and gaps are
 * worked out here. An optional field that is not set takes no line.
 */
#include "printing/cotizacion_impresa_pdf.h"

#include <array>
#include <stdexcept>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include "printing/carta_pdf.h"
#include "printing/cotizacion_impresa.h"
#include "printing/pdf_fonts.h"

namespace cotizacion_impresa_pdf {

namespace {

using carta_pdf::BlockWriter;
using carta_pdf::Style;

constexpr double kCotImpresaMargin = 32;
constexpr double kCotImpresaWidth = carta_pdf::kPageWidth - 2 * kCotImpresaMargin;  // 548
const QColor kCotImpresaGris(224, 224, 224);

Style cotImpresaStyle(double size = 12, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    Style s;
    s.size = size;
    s.bold = bold;
    s.align = align;
    s.color = Qt::black;
    return s;
}

// "Total:" and the amount, both bold, on one right-aligned line with 8 pt between them:
// the blank between is widened to 8 pt by word spacing (a Helvetica blank is 0.278 em
// wide, and the stand-in face has Helvetica's widths).
void cotImpresaTotal(BlockWriter& w, const QString& amount) {
    const Style bold = cotImpresaStyle(12, true, Qt::AlignRight);
    w.line(QStringLiteral("Total:"), bold);
    QTextCharFormat text;
    text.setFont(w.font(bold));
    text.setForeground(Qt::black);
    QTextCharFormat gap = text;
    gap.setFontWordSpacing(8 - 0.278 * 12);
    w.cursor().insertText(QStringLiteral(" "), gap);
    w.cursor().insertText(amount, text);
}

// The space under a table: the layout drops the top margin of the first block after a
// table, so a blank line of 1 pt comes first and the rest of the gap goes over the next.
void cotImpresaTrasTabla(BlockWriter& w, double points) {
    w.line(QString(), cotImpresaStyle(1));
    w.gap(points - 1);
}

// insertItemTable makes the grid first; then each cell gets its alignment and its text through a
// writer of its own. The row count and the filling loop both follow c.filas, so an empty list asks
// for no rows and fills none.
void cotImpresaLineas(BlockWriter& w, const cotizacion_impresa::Contenido& c) {
    carta_pdf::TableLook look;
    look.border = 1;
    look.borderColor = kCotImpresaGris;
    look.padding = 4;
    look.headerBackground = kCotImpresaGris;
    look.headerText = Qt::black;
    look.textSize = 12;
    // The shares 5 : 35 : 10 : 15 : 15 of what the cells' borders leave of the width; the
    // product column takes what is left, so rounding never widens the table.
    constexpr std::array<double, 5> shares = {5, 35, 10, 15, 15};
    // Five columns have six vertical rules, each counted as twice the border: 2 * 1 * 6 = 12 pt,
    // which leaves 548 - 12 = 536 pt. The shares add up to 80, so "#" gets 536 * 5 / 80 = 33.5 pt
    // and each money column 100.5 pt.
    const double borders = 2 * look.border * double(shares.size() + 1);
    const double inner = kCotImpresaWidth - borders;
    std::vector<carta_pdf::Column> cols = {
        {QStringLiteral("#"), inner * shares[0] / 80},
        {QStringLiteral("Producto"), 0},
        {QStringLiteral("Cant."), inner * shares[2] / 80},
        {QStringLiteral("Precio"), inner * shares[3] / 80, Qt::AlignRight, Qt::AlignRight},
        {QStringLiteral("Subtotal"), inner * shares[4] / 80, Qt::AlignRight, Qt::AlignRight},
    };
    QTextTable* table = carta_pdf::insertItemTable(w, cols, int(c.filas.size()), look, kCotImpresaWidth);
    // The text width of a cell is its column less the padding on both sides: 33.5 - 8 = 25.5 pt
    // for "#". The product column has width 0 in cols, so its share is worked out here: 536 * 35 /
    // 80 = 234.5, less 8 is 226.5 pt.
    std::array<double, 5> widths{};
    for (size_t i = 0; i < cols.size(); ++i)
        widths[i] = (cols[i].width > 0 ? cols[i].width : inner * shares[1] / 80) - 2 * look.padding;
    QTextTableCellFormat middle;
    middle.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    for (int col = 0; col < table->columns(); ++col) {
        QTextTableCell head = table->cellAt(0, col);
        // Starts from the format the heading cell already has, so that only its vertical alignment
        // changes.
        QTextTableCellFormat f = head.format().toTableCellFormat();
        f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        head.setFormat(f);
    }
    for (int r = 0; r < int(c.filas.size()); ++r) {
        const cotizacion_impresa::Fila& f = c.filas[size_t(r)];
        // Same order as cols: one index picks the text, the width and the alignment, so a new
        // column has to be added to all of them.
        const std::array<const QString*, 5> texts = {&f.numero, &f.producto, &f.cantidad, &f.precio, &f.subtotal};
        for (int col = 0; col < 5; ++col) {
            // Row 0 holds the headings, so entry r of filas goes into row r + 1.
            table->cellAt(r + 1, col).setFormat(middle);
            BlockWriter cell = carta_pdf::cellWriter(table, r + 1, col, widths[size_t(col)], w.family());
            cell.line(*texts[size_t(col)], cotImpresaStyle(12, false, cols[size_t(col)].align));
        }
    }
}

}  // namespace

QByteArray build(const cotizacion_impresa::Contenido& c) {
    if (!pdf_fonts::ensureRegistered()) throw std::runtime_error("No se pudieron cargar las fuentes del documento");
    const QString family = pdf_fonts::helveticaFamily();
    return carta_pdf::render(
        [&](QTextDocument& doc) {
            BlockWriter w(QTextCursor(&doc), kCotImpresaWidth, family);
            // Two halves of (548 - 8) / 2 = 270 pt and the 8 pt between them fill the width
            // exactly.
            const double half = (kCotImpresaWidth - 8) / 2;
            auto [leftCursor, rightCursor] = carta_pdf::insertColumns(w, half, 8, half);
            BlockWriter left(leftCursor, half, family);
            left.line(c.titulo, cotImpresaStyle(20, true));
            left.gap(8);
            left.line(c.fecha, cotImpresaStyle());
            if (c.vence) left.line(*c.vence, cotImpresaStyle());
            BlockWriter right(rightCursor, half, family);
            right.line(c.numero, cotImpresaStyle(12, true, Qt::AlignRight));
            if (c.estado) right.line(*c.estado, cotImpresaStyle(12, false, Qt::AlignRight));
            if (c.monedaPdf) right.line(*c.monedaPdf, cotImpresaStyle(12, false, Qt::AlignRight));
            // Back on w, below both columns: a 1 pt line and a 23 pt gap make the 24.
            cotImpresaTrasTabla(w, 24);

            w.line(QStringLiteral("Cliente"), cotImpresaStyle(12, true));
            w.gap(4);
            w.line(c.cliente, cotImpresaStyle());
            if (c.rtn) w.line(*c.rtn, cotImpresaStyle());
            if (c.telefono) w.line(*c.telefono, cotImpresaStyle());

            w.gap(16);
            w.line(QStringLiteral("Detalles"), cotImpresaStyle(12, true));
            w.gap(8);
            cotImpresaLineas(w, c);
            cotImpresaTrasTabla(w, 16);
            cotImpresaTotal(w, c.total);
            if (c.notas) {
                w.gap(16);
                w.line(QStringLiteral("Notas:"), cotImpresaStyle(12, true));
                w.line(*c.notas, cotImpresaStyle());
            }
        },
        family, kCotImpresaMargin);
}

}  // namespace cotizacion_impresa_pdf
