/*
 * Checks the preview PDF at three levels: the height estimated from the ticket lines, the laid-out
 * page with its fonts and boxes, and the finished file read back through QPdfDocument. Lines come
 * either from small hand-made lists or from a sale built out of JSON. The read-back test takes its
 * expected height from the layout function, so it shows that the file agrees with the layout,
 * while the fixed heights are checked on their own.
 */
#include <QTest>

#include <QBuffer>
#include <QPdfDocument>

#include "documents/escpos_lines.h"
#include "documents/factura_documento.h"
#include "documents/sale_ticket_lines.h"
#include "printing/pdf_fonts.h"
#include "printing/print_preview_pdf.h"
#include "support/test_registry.h"

namespace {

// The defaults give a plain line. In the layout test align 1 comes out centred, and size 1 with
// bold gives the larger Helvetica face.
EscPosPreviewLine previewLine(const QString& text, int align = 0, bool bold = false, int size = 0, bool compact = false) {
    EscPosPreviewLine l;
    l.text = text;
    l.align = align;
    l.bold = bold;
    l.size = size;
    l.compact = compact;
    return l;
}

// Keeps a PDF open for reading. The member order matters: the buffer points at bytes and the
// document reads from the buffer, so they are built in that order and destroyed in reverse. All
// three must live as long as the document is queried.
struct PreviewReadBack {
    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument doc;
    explicit PreviewReadBack(const QByteArray& pdf) : bytes(pdf), buffer(&bytes) {
        buffer.open(QIODevice::ReadOnly);
        doc.load(&buffer);
    }
};

// detalles is pasted into the JSON in place of %1, so it has to be a complete JSON array.
FacturaDocumento previewDoc(bool autoKitchen, const QString& detalles) {
    DocumentPrintOptions o;
    o.autoPrintKitchenTicket = autoKitchen;
    return FacturaDocumento(
        Json::parse(QString(R"({"venta":{"id":12,"tipo_documento":"Factura","detalles":%1},
                                "empresa":{"razon_social":"Comercial Nubra"}})")
                        .arg(detalles)
                        .toStdString()),
        o);
}

const char* const kPreviewKitchenLines = R"([{"cantidad":1,"precio":10,"producto":{"nombre":"Pollo"}}])";
// This sale line has es_envio "1" and no product. It leads to no kitchen page even when the option
// is on.
const char* const kPreviewNoKitchenLines = R"([{"cantidad":1,"precio":10,"es_envio":"1"}])";

}  // namespace

class PrintPreviewTest : public QObject {
    Q_OBJECT
private slots:
    void heights() {
        const EscPosLines six = {previewLine("a"), previewLine("b"), previewLine("c"), previewLine("d", 0, false, 0, true),
                                 previewLine("e", 0, false, 0, true), previewLine("F", 1, true, 1)};
        QCOMPARE(print_preview::estimateEscPosPreviewPdfHeightPoints(six), 92.0);
        // One compact line and no lines at all both give 72 points, the least height a page gets.
        QCOMPARE(print_preview::estimateEscPosPreviewPdfHeightPoints({previewLine("x", 0, false, 0, true)}), 72.0);
        QCOMPARE(print_preview::estimateEscPosPreviewPdfHeightPoints({}), 72.0);
        // Adds two blank lines, one of them made of spaces. Both are trimmed, and the estimate
        // stays at 92 because it leaves trailing blanks out by itself.
        EscPosLines trailing = six;
        trailing.push_back(previewLine("  "));
        trailing.push_back(previewLine("", 0, false, 0, true));
        QCOMPARE(print_preview::trimTrailingEmptyPreviewLines(trailing).size(), six.size());
        QCOMPARE(print_preview::estimateEscPosPreviewPdfHeightPoints(trailing), 92.0);
    }

    void ticketsKeepInnerBlanks() {
        const FacturaDocumento doc = previewDoc(true, kPreviewKitchenLines);
        const EscPosLines sale = buildEscPosPreviewLines(doc);
        const EscPosLines trimmed = print_preview::trimTrailingEmptyPreviewLines(sale);
        QCOMPARE(trimmed.size(), sale.size());  // the blank before "Gracias por su compra" stays
        const EscPosLines kitchenLines = kitchen::buildKitchenEscPosPreviewLines(doc);
        // The kitchen ticket ends in exactly one blank line, so trimming takes one away; the sale
        // ticket ends in text and loses none.
        QCOMPARE(print_preview::trimTrailingEmptyPreviewLines(kitchenLines).size(), kitchenLines.size() - 1);
    }

    void layoutFaces() {
        const EscPosLines lines = {previewLine(escpos::doubleRule(), 1, false, 0, true),
                                   previewLine("Comercial Nubra", 1, true, 1), previewLine("Cliente: Ana", 0, true)};
        const print_preview::PreviewPage page = print_preview::layoutEscPosPage(lines);
        // None of these lines wraps or has columns, so item i belongs to line i in the checks that
        // follow.
        QCOMPARE(int(page.items.size()), 3);
        QCOMPARE(page.items[0].font.family(), pdf_fonts::courierFamily());
        QVERIFY(page.items[0].centred);
        QCOMPARE(page.items[1].font.family(), pdf_fonts::helveticaFamily());
        // QCOMPARE compares floating-point values with a small tolerance, so a size such as 10.2
        // needs no exact binary match.
        QCOMPARE(page.items[1].font.pointSizeF(), 10.2);
        QVERIFY(page.items[1].font.bold());
        QVERIFY(page.items[1].centred);
        QCOMPARE(page.items[2].font.family(), pdf_fonts::courierFamily());
        QCOMPARE(page.items[2].font.pointSizeF(), 8.6);
        QCOMPARE(page.size.width(), print_preview::kPageWidthPt);
    }

    void cutLabelShowsWholeInItsColumn() {
        EscPosLines lines;
        escpos::EscPosWriter w(lines);
        // At 57 characters the label is too long for the row's text, which holds it cut. The whole
        // label survives in the line's columns, and the layout must draw it from there.
        const QString label = "Impuesto sobre ventas de bebidas alcoholicas y tabaco 18%";
        w.writeAmountRow(label, "1,234.56", {});
        QVERIFY(lines[0].hasColumns());
        QVERIFY(!lines[0].text.contains(label));
        const print_preview::PreviewPage page = print_preview::layoutEscPosPage(lines);
        QString left;
        // Rejoins the wrapped pieces with single spaces, which restores the label only if the
        // lines break at spaces and lose no letter. Items marked right hold the amount and are
        // skipped.
        for (const auto& item : page.items)
            if (!item.right) left += (left.isEmpty() ? "" : " ") + item.text;
        QCOMPARE(left, label);
        QVERIFY(page.items.size() >= 3);  // wrapped over two lines at least, plus the amount
        // Each box must end at least 7 points before the page's right edge, the amount included.
        for (const auto& item : page.items) QVERIFY(item.box.right() <= print_preview::kPageWidthPt - 7.0);
    }

    void tallContentGrowsThePage() {
        EscPosLines lines;
        // Eighty lines of 60 characters without a space make the content far taller than the
        // minimum page.
        for (int i = 0; i < 80; ++i) lines.push_back(previewLine(QString(60, 'x'), 0, false, 0, true));
        const print_preview::PreviewPage page = print_preview::layoutEscPosPage(lines);
        double bottom = 0;
        for (const auto& item : page.items) bottom = std::max(bottom, item.box.bottom());
        // The page must reach below its lowest box by a full margin, so the last line is not cut
        // off. The estimate is only a lower bound, as the next check shows.
        QVERIFY(page.size.height() >= bottom + print_preview::kMarginPt);
        QVERIFY(page.size.height() >= print_preview::estimateEscPosPreviewPdfHeightPoints(lines));
    }

    void pdfReadBack_data() {
        QTest::addColumn<bool>("autoKitchen");
        QTest::addColumn<QString>("detalles");
        QTest::addColumn<int>("pages");
        QTest::newRow("automatic kitchen ticket with kitchen lines") << true << kPreviewKitchenLines << 2;
        // The two extra rows each remove one condition: a second page needs both the option and at
        // least one line meant for the kitchen.
        QTest::newRow("option off") << false << kPreviewKitchenLines << 1;
        QTest::newRow("no kitchen lines") << true << kPreviewNoKitchenLines << 1;
    }
    void pdfReadBack() {
        QFETCH(bool, autoKitchen);
        QFETCH(QString, detalles);
        QFETCH(int, pages);
        const FacturaDocumento doc = previewDoc(autoKitchen, detalles);
        PreviewReadBack pdf(print_preview::buildPrintPreviewPdf(doc));
        // Checked before the page count and sizes, which mean nothing unless the document has
        // loaded.
        QCOMPARE(pdf.doc.status(), QPdfDocument::Status::Ready);
        QCOMPARE(pdf.doc.pageCount(), pages);
        const double expectedHeight = print_preview::layoutEscPosPage(buildEscPosPreviewLines(doc)).size.height();
        const QSizeF size = pdf.doc.pagePointSize(0);
        QVERIFY2(qAbs(size.width() - 226.77) < 0.01, qPrintable(QString::number(size.width())));
        // A tolerance of 0.01 point allows for the rounding of numbers written into the PDF.
        QVERIFY2(qAbs(size.height() - expectedHeight) < 0.01, qPrintable(QString::number(size.height())));
        // Text can be extracted only if the page holds real text, so this also shows that the
        // ticket was not drawn as a picture.
        const QString text = pdf.doc.getAllText(0).text();
        QVERIFY2(text.contains("FACTURA"), qPrintable(text));
        QVERIFY(text.contains("Comercial Nubra"));
        if (pages == 2) QVERIFY(pdf.doc.getAllText(1).text().contains("TICKET COCINA"));
    }

    void kitchenAndEmptyDocuments() {
        // The option is off here, yet the kitchen ticket is still built: it governs the extra page
        // of the preview and not a ticket asked for directly.
        PreviewReadBack kitchenPdf(print_preview::buildKitchenTicketPdf(previewDoc(false, kPreviewKitchenLines)));
        QCOMPARE(kitchenPdf.doc.pageCount(), 1);
        QVERIFY(kitchenPdf.doc.getAllText(0).text().contains("1 x Pollo"));
        // No lines still make a valid one-page PDF, at the minimum height of 72 points.
        PreviewReadBack empty(print_preview::buildEscPosLinesPdf({}));
        QCOMPARE(empty.doc.pageCount(), 1);
        QVERIFY(qAbs(empty.doc.pagePointSize(0).height() - 72.0) < 0.01);
    }
};

VOK_TEST(PrintPreviewTest)
#include "print_preview_tests.moc"
