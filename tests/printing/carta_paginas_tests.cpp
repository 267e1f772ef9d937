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

QString cpKey(char prefix, int i) { return QStringLiteral("%1%2").arg(QLatin1Char(prefix)).arg(i, 4, 10, QLatin1Char('0')); }

// The page of each key, -1 for a key not found exactly once in the document.
QList<int> cpPages(const QStringList& pages, const QStringList& keys) {
    QList<int> where;
    for (const QString& key : keys) {
        const QList<int> counts = vok::test::occurrencesIn(pages, key);
        where << (vok::test::totalOf(counts) == 1 ? int(counts.indexOf(1)) : -1);
    }
    return where;
}

// Lines named and described by keys: `N0001` in the name, `D0001` ending a description
// long enough to wrap, so each row is several lines tall.
Json cpVenta(int lines) {
    Json detalles = Json::array();
    for (int i = 0; i < lines; ++i) {
        const std::string desc = "Descripción del artículo con varias palabras para ocupar dos líneas " +
                                 cpKey('D', i).toStdString();
        detalles.push_back({{"cantidad", 1 + i % 3},
                            {"precio", 10.5},
                            {"producto", {{"nombre", cpKey('N', i).toStdString()}, {"descripcion", desc}}}});
    }
    return {{"venta", {{"id", 9}, {"tipo_documento", "Factura"}, {"numero_factura", "000-001-01-00000009"},
                       {"fecha", "2025-03-01T10:00:00"}, {"updated_at", "2025-03-01T10:00:00"}, {"detalles", detalles}}},
            {"empresa", {{"razon_social", "Comercial Nubra"}}}};
}

void cpCheck(const QByteArray& pdf, int lines, const QString& heading, double margin) {
    PdfReader r(pdf);
    QVERIFY(r.pageCount() >= 3);
    const QStringList pages = r.compactPages();
    QStringList names, descriptions;
    for (int i = 0; i < lines; ++i) {
        names << cpKey('N', i);
        descriptions << cpKey('D', i);
    }
    const QList<int> top = cpPages(pages, names), bottom = cpPages(pages, descriptions);
    for (int i = 0; i < lines; ++i) {
        QVERIFY2(top[i] >= 0, qPrintable(names[i] + QStringLiteral(" not once")));
        // A row is never cut: its last line is on the page of its first.
        QVERIFY2(bottom[i] == top[i], qPrintable(names[i] + QStringLiteral(" cut over a page")));
        if (i > 0) QVERIFY(top[i] >= top[i - 1]);
    }
    const QList<int> headings = vok::test::occurrencesIn(pages, heading);
    for (int p = 0; p < pages.size(); ++p)
        if (top.contains(p)) QVERIFY2(headings[p] == 1, qPrintable(QStringLiteral("page %1 headings").arg(p)));
    for (int p = 0; p < r.pageCount(); ++p) {
        const QSizeF size = r.pageSize(p);
        const QRectF content(margin - 1, margin - 1, size.width() - 2 * margin + 2, size.height() - 2 * margin + 2);
        QVERIFY2(content.contains(r.textBounds(p)), qPrintable(QStringLiteral("page %1 writes in its margin").arg(p)));
    }
}

}  // namespace

class CartaPagesTest : public QObject {
    Q_OBJECT
private slots:
    void letterInvoice() {
        factura_carta::Entrada in;
        in.record = cpVenta(120);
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

    void transferSheet() {
        Json detalles = Json::array();
        QStringList keys;
        for (int i = 0; i < 300; ++i) {
            keys << cpKey('T', i);
            detalles.push_back({{"tipo", i % 2 ? "Ingrediente" : "Producto"}, {"nombre", keys.back().toStdString()},
                                {"cantidad", 1 + i}});
        }
        const Json lote{{"lote_id", "L-7"},           {"fecha", "2025-03-07T15:20:00Z"}, {"estado", "Completada"},
                        {"total_items", 300},         {"total_cantidad", "12.50"},        {"detalles", detalles}};
        PdfReader r(transferencia_pdf::construir(lote, Json::object(), QByteArray()));
        QVERIFY(r.pageCount() >= 5);
        const QStringList pages = r.compactPages();
        const QList<int> where = cpPages(pages, keys);
        for (int i = 0; i < keys.size(); ++i) QVERIFY2(where[i] >= 0, qPrintable(keys[i] + QStringLiteral(" not once")));
        const QList<int> headings = vok::test::occurrencesIn(pages, QStringLiteral("Tipo"));
        for (int p = 0; p < pages.size(); ++p) QCOMPARE(headings[p], 1);
        for (int p = 0; p < r.pageCount(); ++p) {
            const QRectF content(27, 27, 612 - 54, 792 - 54);
            QVERIFY2(content.contains(r.textBounds(p)), qPrintable(QStringLiteral("page %1 writes in its margin").arg(p)));
        }
    }
};

VOK_TEST(CartaPagesTest)
#include "carta_paginas_tests.moc"
