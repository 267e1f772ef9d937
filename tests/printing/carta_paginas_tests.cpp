// The letter documents read back page by page: every line once, whole on one page,
// inside the content area, under the table's headings.
#include <QTest>

#include "printing/carta_pdf.h"
#include "printing/cotizacion_carta_pdf.h"
#include "printing/factura_carta_pdf.h"
#include "screens/transferencias/transferencia_pdf.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"

using vok::test::PdfReader;

namespace {

using vok::test::pageOfEach;

// Lines named and described by keys: `N0001` in the name, `D0001` ending a description
// long enough to wrap, so each row is several lines tall.
Json cpVenta(int lines) {
    Json detalles = Json::array();
    for (int i = 0; i < lines; ++i) {
        // The key closes the description, so finding it on a page shows that the end of the
        // wrapped text was printed there and not cut off.
        const std::string desc = "Descripción del artículo con varias palabras para ocupar dos líneas " +
                                 vok::test::rowKey('D', i).toStdString();
        detalles.push_back({{"cantidad", 1 + i % 3},
                            {"precio", 10.5},
                            {"producto", {{"nombre", vok::test::rowKey('N', i).toStdString()}, {"descripcion", desc}}}});
    }
    return {{"venta", {{"id", 9}, {"tipo_documento", "Factura"}, {"numero_factura", "000-001-01-00000009"},
                       {"fecha", "2025-03-01T10:00:00"}, {"updated_at", "2025-03-01T10:00:00"}, {"detalles", detalles}}},
            {"empresa", {{"razon_social", "Comercial Nubra"}}}};
}

// Rebuilds the keys from the same indexes as cpVenta, so `lines` must equal the count given there.
// A failed check returns from this function but not from the calling slot; the callers end with
// this call, so nothing runs on after a failure.
void cpCheck(const QByteArray& pdf, int lines, const QString& heading, double margin) {
    PdfReader r(pdf);
    // Three pages mean two page breaks. A table that fitted on one page would pass the row checks
    // below without testing a break.
    QVERIFY(r.pageCount() >= 3);
    const QStringList pages = r.compactPages();
    QStringList names, descriptions;
    for (int i = 0; i < lines; ++i) {
        names << vok::test::rowKey('N', i);
        descriptions << vok::test::rowKey('D', i);
    }
    // Both lists run parallel to the keys, so top[i] and bottom[i] are the pages of the first and
    // last line of row i.
    const QList<int> top = pageOfEach(pages, names), bottom = pageOfEach(pages, descriptions);
    for (int i = 0; i < lines; ++i) {
        QVERIFY2(top[i] >= 0, qPrintable(names[i] + QStringLiteral(" not once")));
        // A row is never cut: its last line is on the page of its first.
        QVERIFY2(bottom[i] == top[i], qPrintable(names[i] + QStringLiteral(" cut over a page")));
        // Rows keep the order of the sale: pages 0, 0, 1 pass, while 0, 1, 0 fails.
        if (i > 0) QVERIFY(top[i] >= top[i - 1]);
    }
    const QList<int> headings = vok::test::occurrencesIn(pages, heading);
    // Headings are asked for only where a row starts. A last page that holds nothing but what
    // follows the table may go without them.
    for (int p = 0; p < pages.size(); ++p)
        if (top.contains(p)) QVERIFY2(headings[p] == 1, qPrintable(QStringLiteral("page %1 headings").arg(p)));
    for (int p = 0; p < r.pageCount(); ++p)
        QVERIFY2(r.textOutside(p, margin).isEmpty(), qPrintable(r.textOutside(p, margin)));
}

}  // namespace

class CartaPagesTest : public QObject {
    Q_OBJECT
private slots:
    void letterInvoice() {
        factura_carta::Entrada in;
        in.record = cpVenta(120);
        // cpCheck looks for the D keys, which exist only in the descriptions, so these have to be
        // printed.
        in.showDescripcion = true;
        in.accent = QColor(0x80, 0, 0x80);
        cpCheck(factura_carta::buildPdf(in), 120, QStringLiteral("Precio"), carta_pdf::kMargin);
    }

    void quotation() {
        cotizacion_carta::Entrada in;
        in.record = cpVenta(120);
        in.showDescripcion = true;
        in.accent = QColor(0x80, 0, 0x80);
        cpCheck(cotizacion_carta::buildPdf(in), 120, QStringLiteral("Precio"), carta_pdf::kMargin);
    }

    // Rows here have a name and no description, so there is no second key to compare and cpCheck
    // is not used.
    void transferSheet() {
        Json detalles = Json::array();
        QStringList keys;
        for (int i = 0; i < 300; ++i) {
            keys << vok::test::rowKey('T', i);
            detalles.push_back({{"tipo", i % 2 ? "Ingrediente" : "Producto"}, {"nombre", keys.back().toStdString()},
                                {"cantidad", 1 + i}});
        }
        // total_items agrees with the 300 rows, but total_cantidad is free text: the quantities 1
        // to 300 add up to 45150. No check here reads either total.
        const Json lote{{"lote_id", "L-7"},           {"fecha", "2025-03-07T15:20:00Z"}, {"estado", "Completada"},
                        {"total_items", 300},         {"total_cantidad", "12.50"},        {"detalles", detalles}};
        PdfReader r(transferencia_pdf::construir(lote, Json::object(), QByteArray()));
        QVERIFY(r.pageCount() >= 5);
        const QStringList pages = r.compactPages();
        const QList<int> where = pageOfEach(pages, keys);
        for (int i = 0; i < keys.size(); ++i) QVERIFY2(where[i] >= 0, qPrintable(keys[i] + QStringLiteral(" not once")));
        const QList<int> headings = vok::test::occurrencesIn(pages, QStringLiteral("Tipo"));
        // Stricter than cpCheck: the heading must stand once on each page, the last one included.
        for (int p = 0; p < pages.size(); ++p) QCOMPARE(headings[p], 1);
        for (int p = 0; p < r.pageCount(); ++p)
            QVERIFY2(r.textOutside(p, transferencia_pdf::kMargen).isEmpty(), qPrintable(r.textOutside(p, transferencia_pdf::kMargen)));
    }
};

VOK_TEST(CartaPagesTest)
#include "carta_paginas_tests.moc"
