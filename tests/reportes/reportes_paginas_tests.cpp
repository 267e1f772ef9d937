// The report PDFs read back page by page: every row once, on one page, inside the
// content area, under its headings.
#include <QTest>

#include "core/preferences_store.h"
#include "printing/reportes/detalles_ventas_pdf.h"
#include "printing/reportes/inventario_danado_pdf.h"
#include "printing/reportes/tributario_pdf.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"

using vok::test::PdfReader;

namespace {

// Nothing is written in the margins.
void pgInsideContent(PdfReader& r, double margin) {
    // Going through every page, not only those with rows, also covers a last page that holds
    // nothing but totals or a footer. The message is the stray text itself.
    for (int i = 0; i < r.pageCount(); ++i) {
        const QString outside = r.textOutside(i, margin);
        QVERIFY2(outside.isEmpty(), qPrintable(outside));
    }
}

// Every page that holds rows has the heading once; `repeat` off: only the first.
void pgHeadings(const QStringList& pages, const QList<int>& rowPages, const QString& heading, bool repeat) {
    // One count per page, in page order, so `counts[p]` belongs to `pages[p]`.
    const QList<int> counts = vok::test::occurrencesIn(pages, heading);
    // `rowPages` follows the order of the keys, so its front is the page of the first row. When it
    // is empty no page counts as holding rows, and the 0 has no effect.
    const int first = rowPages.isEmpty() ? 0 : rowPages.front();
    for (int p = 0; p < pages.size(); ++p) {
        const bool rows = rowPages.contains(p);
        // A page without rows is compared with its own count, so it passes whatever it shows. With
        // rows on pages 0, 0 and 1 and `repeat` off, page 0 must have the heading once and page 1
        // not at all; with `repeat` on, both must have it once.
        const int expected = !rows ? counts[p] : (repeat || p == first) ? 1 : 0;
        QVERIFY2(counts[p] == expected, qPrintable(QStringLiteral("page %1: heading %2 times").arg(p).arg(counts[p])));
    }
}

// Shared check for a report with a single table, whose `keys` are texts found in one row each, in
// printing order. The steps build on each other: the page found for each key is verified first,
// because the later ones compare those pages and use them as indexes into `pages`.
void pgCheck(const QByteArray& pdf, const QStringList& keys, const QString& heading, bool repeat, double margin,
             int minPages) {
    PdfReader r(pdf);
    QVERIFY(r.pageCount() >= minPages);
    const QStringList pages = r.compactPages();
    const QList<int> where = vok::test::pageOfEach(pages, keys);
    for (int k = 0; k < keys.size(); ++k) QVERIFY2(where[k] >= 0, qPrintable(keys[k] + QStringLiteral(" not once")));
    // In order, page after page.
    for (int k = 1; k < keys.size(); ++k) QVERIFY(where[k] >= where[k - 1]);
    pgHeadings(pages, where, heading, repeat);
    // A repeated heading stands above the page's first row (not under a row that began
    // at the foot of the page before).
    for (int k = 1; repeat && k < keys.size(); ++k)
        if (where[k] != where[k - 1]) {
            // Only reached when row k is the first key on a new page. The index is valid because
            // every `where[k]` was checked to be 0 or more above.
            const QString& page = pages[where[k]];
            QVERIFY2(page.indexOf(heading) < page.indexOf(keys[k]),
                     qPrintable(QStringLiteral("page %1 starts with %2 above its heading").arg(where[k]).arg(keys[k])));
        }
    // Works on the reader itself, since it needs positions and not just the page texts.
    pgInsideContent(r, margin);
}

const QDate kPgDesde(2025, 3, 1);
const QDate kPgHasta(2025, 3, 31);

}  // namespace

// Each test feeds a builder enough rows to force page breaks and gives every row a key of its own,
// so a lost, doubled or split row can be told by name.
class ReportPagesTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before each test. The preferences are one shared instance, so a colour
    // stored by another test would otherwise carry over into these PDFs.
    void init() {
        for (const char* k : {"primaryColor", "secondaryColor", "tertiaryColor"})
            PreferencesStore::instance().remove(QString::fromLatin1(k));
    }

    // 300 invoices: each once, the headings on the first page only, as this report prints them.
    void taxInvoices() {
        Json detalle = Json::array();
        QStringList keys;
        for (int i = 0; i < 300; ++i) {
            keys << vok::test::rowKey('F', i);
            detalle.push_back({{"fecha", "2025-03-01"}, {"numero_factura", keys.back().toStdString()},
                               {"cliente", "Cliente de mostrador"}, {"rtn", "08011999000001"},
                               {"subtotal", 100.0}, {"descuento", 0}, {"impuesto", 15}, {"total", 115}});
        }
        // The reply has no totals, only rows. `false` is for the heading that is not repeated; 28
        // is the margin to keep clear and 5 the fewest pages that 300 rows may take.
        pgCheck(reportes_pdf::_buildVentasFacturasPdf({{"detalle", detalle}}, kPgDesde, kPgHasta), keys,
                QStringLiteral("No. Factura"), false, 28, 5);
    }

    // Two tables in one document, 170 rows each, with their keys in one list. Only presence and
    // margins are checked here, not the order of the rows or the headings.
    void taxPurchasesAndExpenses() {
        Json compras = Json::array(), gastos = Json::array();
        QStringList keys;
        for (int i = 0; i < 170; ++i) {
            keys << vok::test::rowKey('C', i);
            compras.push_back({{"fecha", "2025-03-02"}, {"comprobante", keys.back().toStdString()},
                               {"proveedor", "Distribuidora"}, {"total", 1000}});
        }
        for (int i = 0; i < 170; ++i) {
            keys << vok::test::rowKey('G', i);
            gastos.push_back({{"descripcion", keys.back().toStdString()}, {"metodo_pago", "Efectivo"}, {"total", 5}});
        }
        PdfReader r(reportes_pdf::_buildComprasGastosPdf({{"compras", compras}, {"gastos", gastos}}, kPgDesde, kPgHasta));
        QVERIFY(r.pageCount() >= 5);
        const QStringList pages = r.compactPages();
        // Keys are looked up one at a time, and a negative page means that the key was not found
        // exactly once.
        for (int k = 0; k < keys.size(); ++k)
            QVERIFY2(vok::test::pageOfEach(pages, {keys[k]}).front() >= 0, qPrintable(keys[k] + QStringLiteral(" not once")));
        pgInsideContent(r, 28);
    }

    // 300 records over landscape pages, the headings on top of every page.
    void damagedStock() {
        Json rows = Json::array();
        QStringList keys;
        for (int i = 0; i < 300; ++i) {
            keys << vok::test::rowKey('P', i);
            rows.push_back({{"created_at", "2025-03-05T10:00:00Z"}, {"producto_nombre", keys.back().toStdString()},
                            {"proveedor_nombre", "Lácteos Sula"}, {"cantidad", i}, {"etapa", "RECIBIDO"},
                            {"resultado", "PENDIENTE"}});
        }
        // Same check as for the invoices, but with `repeat` on: each page with rows must have the
        // heading once, above the first row that starts there.
        pgCheck(reportes_pdf::buildInventarioDanadoPdf(rows, Json::object(), kPgDesde, kPgHasta,
                                                       QStringLiteral("Todos los proveedores")),
                keys, QStringLiteral("Resultado"), true, 24, 5);
    }

    // A row of many lines goes whole to the next page: its first and last lines share a page.
    void damagedStockTallRows() {
        Json rows = Json::array();
        QStringList firsts, lasts;
        for (int i = 0; i < 60; ++i) {
            firsts << vok::test::rowKey('A', i);
            lasts << vok::test::rowKey('Z', i);
            // The name opens with the A key, goes on with twelve words and closes with the Z key,
            // so in a wrapped cell the two keys mark its first and last lines.
            QString name = firsts.back();
            for (int w = 0; w < 12; ++w) name += QStringLiteral(" palabra");
            name += QLatin1Char(' ') + lasts.back();
            rows.push_back({{"created_at", "2025-03-05"}, {"producto_nombre", name.toStdString()}, {"cantidad", 1}});
        }
        PdfReader r(reportes_pdf::buildInventarioDanadoPdf(rows, Json::object(), kPgDesde, kPgHasta, QStringLiteral("x")));
        QVERIFY(r.pageCount() >= 2);
        const QStringList pages = r.compactPages();
        const QList<int> top = vok::test::pageOfEach(pages, firsts), bottom = vok::test::pageOfEach(pages, lasts);
        for (int i = 0; i < firsts.size(); ++i) {
            // Must come before the comparison: two keys that were both missing could otherwise
            // compare as equal pages.
            QVERIFY(top[i] >= 0);
            QCOMPARE(bottom[i], top[i]);
        }
        pgHeadings(pages, top, QStringLiteral("Resultado"), true);
    }

    // The sales details over two pages: each payment method and customer once, one footer.
    void salesDetailsOverPages() {
        Json metodos = Json::object();
        QStringList keys;
        for (int i = 0; i < 40; ++i) {
            keys << vok::test::rowKey('M', i);
            // The totals fall from 1000 to 961 without a tie, so sorting by amount keeps the
            // methods in the order of their keys.
            metodos[keys.back().toStdString()] = 1000 - i;
        }
        Json clientes = Json::array();
        for (int i = 0; i < 10; ++i) {
            keys << vok::test::rowKey('K', i);
            clientes.push_back({{"cliente", keys.back().toStdString()}, {"cantidad_ventas", 2}, {"total_vendido", 50}});
        }
        const Json reply{{"total_ventas", 400}, {"cantidad_ventas", 3}, {"pagos_por_metodo", metodos},
                         {"top_clientes", clientes}};
        // This clock has no fixed offset, which does no harm here: only the number of footers is
        // checked, not the time they show.
        PdfReader r(reportes_pdf::buildDetallesVentasPdf(reply, kPgDesde, kPgHasta, true,
                                                         [] { return QDateTime(QDate(2025, 3, 31), QTime(14, 5)); }));
        QVERIFY(r.pageCount() >= 2);
        const QStringList pages = r.compactPages();
        for (const QString& key : keys)
            QVERIFY2(vok::test::pageOfEach(pages, {key}).front() >= 0, qPrintable(key + QStringLiteral(" not once")));
        // Summed over all pages, so a footer repeated on each page would give 2 or more and fail.
        QCOMPARE(vok::test::totalOf(vok::test::occurrencesIn(pages, QStringLiteral("Generado:"))), 1);
        QCOMPARE(vok::test::totalOf(vok::test::occurrencesIn(pages, QStringLiteral("Filtro API:"))), 1);
        pgInsideContent(r, carta_pdf::kMargin);
    }
};

// The include below is needed because a class with Q_OBJECT is defined in this .cpp: its moc
// output has to be compiled in the same unit.
VOK_TEST(ReportPagesTest)
#include "reportes_paginas_tests.moc"
