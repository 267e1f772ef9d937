/*
 * Checks the report PDF builders at two levels: their helpers by returned value, and whole
 * documents by reading back text, page count and page size, or pixels in the case of the pie. JSON
 * replies go in much as a server would send them, including missing, mistyped and oversized
 * values, and the expected texts are literals. Dates and clock are passed in, so a footer comes
 * out the same on every run. Stored colours and the default locale are shared by the whole
 * process, so both are put back after each test.
 */
#include <QTest>

#include <QBuffer>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include "core/date_format.h"
#include "core/preferences_store.h"
#include "printing/reportes/detalles_ventas_pdf.h"
#include "printing/reportes/ganancias_pdf.h"
#include "printing/reportes/reporte_pdf_kit.h"
#include "printing/reportes/tributario_pdf.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"

using namespace reportes_pdf;
using vok::test::PdfReader;

namespace {

// Both dates appear as literals in the expected texts, once as 25/03/2025 - 31/03/2025 and once as
// 2025-03-25 a 2025-03-31, so a change here must be made there too.
const QDate kRpDesde(2025, 3, 25);
const QDate kRpHasta(2025, 3, 31);

// 14:05 in Honduras (the footer shows Honduras time, whatever the PC's zone).
QDateTime rpClock() { return QDateTime(QDate(2025, 3, 31), QTime(14, 5), Qt::OffsetFromUTC, kHondurasOffsetSeconds); }

// Joins the pages with a line break, so the end of one page and the start of the next never read
// as one phrase.
QString rpAllText(const QByteArray& pdf) {
    PdfReader r(pdf);
    QString all;
    for (int i = 0; i < r.pageCount(); ++i) all += r.text(i) + QLatin1Char('\n');
    return all;
}

// The page's text line by line, each trimmed (the reader ends lines in several ways).
QStringList rpLines(const QString& text) {
    QString t = text;
    // The pair goes first and becomes one break. If the single characters were replaced first,
    // each pair would leave an extra empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar c : {QChar('\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)}) t.replace(c, QChar('\n'));
    QStringList out;
    for (const QString& l : t.split(QChar('\n'))) out << l.trimmed();
    return out;
}

// With the keys removed the palette falls back to its default colours, which `palettes` relies on
// for the two it does not set.
void rpClearColours() {
    for (const char* k : {"primaryColor", "secondaryColor", "tertiaryColor"})
        PreferencesStore::instance().remove(QString::fromLatin1(k));
}

// Allows a difference of 6 in each channel, as rendering need not give back the exact value: (214,
// 59, 75) still counts as (220, 53, 69). Alpha is not compared.
bool rpNear(QColor a, QColor b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The number is padded to four digits, so row 79 is F-0079 and no number is part of another. The
// amounts agree: 100 less 0 plus 15 is 115.
Json rpFacturaRow(int i) {
    return {{"fecha", "2025-03-01"},  {"numero_factura", QString("F-%1").arg(i, 4, 10, QChar('0')).toStdString()},
            {"cliente", "Cliente"},   {"rtn", "08011999000001"},
            {"subtotal", 100.0},      {"descuento", 0},
            {"impuesto", 15},         {"total", 115}};
}

}  // namespace

// QtTest pairs each `_data` slot with the test of the same name and runs the test once per row,
// with `init` and `cleanup` around every run.
class ReportesPdfTest : public QObject {
    Q_OBJECT
private slots:
    void init() { rpClearColours(); }
    // Runs after a failed test as well. `footerClock` sets a Spanish default locale, which would
    // otherwise stay for the tests that follow in the same process.
    void cleanup() {
        rpClearColours();
        QLocale::setDefault(QLocale::c());
    }

    // Lenient readers of the figure reports.
    void toDouble_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("value");
        QTest::newRow("number") << "12.5" << 12.5;
        QTest::newRow("integer") << "7" << 7.0;
        // The comma is the decimal mark here, so "1234,50" is 1234.5. In the next row the comma
        // stands before a point, which leaves no readable number, and the result is 0 rather than
        // 1234.5.
        QTest::newRow("comma decimal") << "\"1234,50\"" << 1234.5;
        QTest::newRow("grouped no longer reads") << "\"1,234.50\"" << 0.0;
        QTest::newRow("plain text") << "\"100\"" << 100.0;
        // Many number parsers accept these words. They must give 0, because one NaN or infinity
        // would spoil every sum and percentage it enters.
        QTest::newRow("nan") << "\"nan\"" << 0.0;
        QTest::newRow("inf") << "\"inf\"" << 0.0;
        // Too large for a double, so it would be infinity; it counts as unreadable too.
        QTest::newRow("overflow") << "\"1e999\"" << 0.0;
        // Booleans are not numbers to these readers: true gives 0, not 1.
        QTest::newRow("true") << "true" << 0.0;
        QTest::newRow("null") << "null" << 0.0;
        QTest::newRow("list") << "[1]" << 0.0;
    }
    void toDouble() {
        QFETCH(QString, json);
        QFETCH(double, value);
        QCOMPARE(_toDouble(Json::parse(json.toStdString())), value);
    }

    void toInt_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("value");
        QTest::newRow("integer") << "12" << qint64(12);
        QTest::newRow("truncated") << "12.9" << qint64(12);
        // Cut towards zero: rounding down would give -4.
        QTest::newRow("negative truncated") << "-3.7" << qint64(-3);
        QTest::newRow("text") << "\"15\"" << qint64(15);
        // Text has to be a whole number as written. Unlike the JSON number 12.9, which is cut to
        // 12, a text with decimals is not cut but gives 0.
        QTest::newRow("text with decimals") << "\"15.0\"" << qint64(0);
        // Does not fit in 64 bits. Converting such a double to an integer is undefined in C++, so
        // it has to be caught before the cast.
        QTest::newRow("huge real") << "1e300" << qint64(0);
        QTest::newRow("missing") << "null" << qint64(0);
        QTest::newRow("bool") << "true" << qint64(0);
    }
    void toInt() {
        QFETCH(QString, json);
        QFETCH(qint64, value);
        QCOMPARE(_toInt(Json::parse(json.toStdString())), value);
    }

    // A reply with mixed faults still gives usable data: entries that are not objects are dropped,
    // and unreadable fields take a default while their entry stays.
    void readingTheSalesReply() {
        const DetallesVentasDatos d = leerDetallesVentas(Json::parse(R"({
            "total_ventas": "1234,50", "cantidad_ventas": 7.9,
            "pagos_por_metodo": [{"metodo": "  ", "total": 5}, 3, {"metodo": "Tarjeta", "total": "nan"},
                                 {"total": "20"}, {"metodo": "Efectivo", "total": 40}],
            "top_clientes": [{"cantidad_ventas": "2", "total_vendido": 10}, "x", {"cliente": "Ana", "total_vendido": "1,234.50"}]
        })"));
        QCOMPARE(d.totalVentas, 1234.5);
        QCOMPARE(d.cantidadVentas, qint64(7));
        // Five entries came in and the bare 3 was dropped. The rest are sorted by total, largest
        // first: 40, 20, 5, 0.
        QCOMPARE(int(d.metodos.size()), 4);
        QCOMPARE(d.metodos[0].metodo, QStringLiteral("Efectivo"));
        QCOMPARE(d.metodos[1].metodo, QStringLiteral("Otro"));  // the missing name, 20
        QCOMPARE(d.metodos[2].metodo, QStringLiteral("Otro"));  // the blank one, 5
        QCOMPARE(d.metodos[3].metodo, QStringLiteral("Tarjeta"));
        QCOMPARE(d.metodos[3].total, 0.0);
        // 40 + 20 + 5 + 0; the "nan" total adds nothing. This sum, not `total_ventas`, is what the
        // legend percentages are taken from.
        QCOMPARE(d.totalCobrado, 65.0);
        QCOMPARE(int(d.clientes.size()), 2);
        // The customer without a name gets the default one, and the "x" entry is gone, so the
        // second customer is Ana.
        QCOMPARE(d.clientes[0].cliente, QStringLiteral("Consumidor final"));
        QCOMPARE(d.clientes[0].cantidadVentas, qint64(2));
        QCOMPARE(d.clientes[1].totalVendido, 0.0);

        // Neither list nor object: no methods; an object keeps its keys as names.
        QVERIFY(leerDetallesVentas(Json::parse(R"({"pagos_por_metodo": "x"})")).metodos.empty());
        QVERIFY(leerDetallesVentas(Json::array()).metodos.empty());
        // The object form is sorted as well: 300, 100, 1. A blank key stays as it is, while a
        // blank `metodo` in the list form becomes "Otro".
        const auto byKey = leerDetallesVentas(Json::parse(R"({"pagos_por_metodo": {" ": 1, "Tarjeta": "100", "Efectivo": 300}})"));
        QCOMPARE(byKey.metodos[0].metodo, QStringLiteral("Efectivo"));
        QCOMPARE(byKey.metodos[1].metodo, QStringLiteral("Tarjeta"));
        QCOMPARE(byKey.metodos[2].metodo, QStringLiteral(" "));
    }

    void palettes() {
        const auto classic = _classicReportPalette();
        // The classic palette has six colours and starts over after them, so items 6 and 7 repeat
        // 0 and 1. Asking for 2 still gives all six.
        const auto eight = chartPalette(8, true);
        QCOMPARE(int(eight.size()), 8);
        for (int i = 0; i < 6; ++i) QCOMPARE(eight[size_t(i)], classic[size_t(i)]);
        QCOMPARE(eight[6], classic[0]);
        QCOMPARE(eight[7], classic[1]);
        QCOMPARE(classic[0], QColor(220, 53, 69));
        QCOMPARE(int(chartPalette(2, true).size()), 6);

        // The stored number is ARGB: FF is the alpha and 10, 20, 30 are red, green and blue. Only
        // the primary colour is set, so the next two expected colours are the defaults.
        PreferencesStore::instance().setInt("primaryColor", 0xFF102030LL);
        const auto company = chartPalette(4, false);
        QCOMPARE(int(company.size()), 6);  // at least six
        QCOMPARE(company[0].rgb(), QColor(0x10, 0x20, 0x30).rgb());
        QCOMPARE(company[1].rgb(), QColor(0x80, 0x00, 0x80).rgb());
        QCOMPARE(company[2].rgb(), QColor(0x4C, 0xAF, 0x50).rgb());
        // QColor keeps 16 bits a channel.
        QVERIFY(qAbs(company[3].redF() - 0.9) < 1e-4 && qAbs(company[3].greenF() - 0.315) < 1e-4 &&
                qAbs(company[3].blueF() - 0.315) < 1e-4);
        // After the three company colours come generated ones with the hue moving 47 degrees at a
        // time: 0, 47, 94. The first, at hue 0, is the (0.9, 0.315, 0.315) checked above.
        QCOMPARE(company[4], _hsvToPdfColor(47));
        QCOMPARE(company[5], _hsvToPdfColor(94));
        // Generated hues stop after 202 whatever is asked.
        QCOMPARE(int(_buildChartPalette(1000, Qt::red, Qt::green, Qt::blue).size()), 205);
        // Hues wrap round the circle: 480 degrees is the same as 120.
        QCOMPARE(_hsvToPdfColor(360 + 120), _hsvToPdfColor(120));
    }

    // Angles run counter-clockwise on the page from the bottom; y grows downwards here.
    void pieGeometry() {
        // One method takes the whole circle. The pie has its centre at (85, 85) and radius 84, so
        // the bottom point is at y = 85 + 84 = 169. The separator marks where a wedge ends, which
        // for a full turn is the bottom again.
        const auto one = pieWedges({{QStringLiteral("Efectivo"), 50}}, _classicReportPalette());
        QCOMPARE(int(one.size()), 1);
        QCOMPARE(int(one[0].polygon.size()) - 2, 48);  // centre + 49 arc points: 48 segments
        QCOMPARE(one[0].color, _classicReportPalette()[0]);
        QCOMPARE(one[0].separator.p1(), QPointF(85, 85));
        QVERIFY(qAbs(one[0].separator.p2().x() - 85) < 1e-9);
        QVERIFY(qAbs(one[0].separator.p2().y() - 169) < 1e-9);  // straight down, radius 84

        // Segments are shared out by amount: 300 of 400 gets 36 of the 48, and 100 gets 12.
        const auto two = pieWedges({{"A", 300}, {"B", 100}}, _classicReportPalette());
        QCOMPARE(int(two[0].polygon.size()) - 2, 36);  // three quarters
        QCOMPARE(int(two[1].polygon.size()) - 2, 12);
        // The first wedge's second arc point goes right of the bottom (counter-clockwise).
        QVERIFY(two[0].polygon[2].x() > 85 && two[0].polygon[2].y() > 85);
        // After three quarters the separator points left.
        QVERIFY(qAbs(two[0].separator.p2().x() - 1) < 1e-9);
        // A tiny share still gets at least 8 segments.
        const auto tiny = pieWedges({{"A", 1000}, {"B", 1}}, _classicReportPalette());
        // 1 of 1001 would come to 0.05 of a segment, hence the minimum. A wedge with too few
        // points would have no visible curve.
        QCOMPARE(int(tiny[1].polygon.size()) - 2, 8);
        // With a total of zero there are no shares to work out, so no wedge is returned.
        QVERIFY(pieWedges({{"A", 0}}, _classicReportPalette()).empty());
    }

    // Follows one reply through the whole report: the texts, then the legend, then the colours of
    // the drawn pie. The payments add up to 400, so the shares are exactly 75% and 25%.
    void salesDetailsDocument() {
        const Json reply = Json::parse(R"({"total_ventas": 400, "cantidad_ventas": 3,
            "pagos_por_metodo": {"Efectivo": 300, "Tarjeta": "100"}})");
        const QByteArray pdf = buildDetallesVentasPdf(reply, kRpDesde, kRpHasta, true, rpClock);
        PdfReader r(pdf);
        QCOMPARE(r.pageCount(), 1);
        // Letter size in points: 8.5 by 11 inches at 72 points an inch.
        QCOMPARE(r.pageSize(0), QSizeF(612, 792));
        const QString text = r.text(0);
        for (const char* s : {"Reporte: Detalles de ventas", "Rango: 25/03/2025 - 31/03/2025", "Cantidad de ventas",
                              "Total vendido (L.)", "400.00", "Pagos por método", "Distribución", "L. 300.00",
                              "L. 100.00", "Top 10 clientes", "Sin datos", "Generado: 31/03/2025 02:05 PM",
                              "Filtro API: 2025-03-25 a 2025-03-31"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        // The reader gives a run of blanks as one; the legend's own text has two.
        const qsizetype efectivo = text.indexOf(QStringLiteral("Efectivo (75%)"));
        const qsizetype tarjeta = text.indexOf(QStringLiteral("Tarjeta (25%)"));
        // Both must be there, with the larger share first, in the sorted order of the methods.
        QVERIFY2(efectivo >= 0 && tarjeta > efectivo, qPrintable(text));
        const DetallesVentasDatos d = leerDetallesVentas(reply);
        QCOMPARE(legendText(d.metodos[0], d.totalCobrado), QStringLiteral("Efectivo  (75%)"));
        QCOMPARE(legendText(d.metodos[1], d.totalCobrado), QStringLiteral("Tarjeta  (25%)"));
        // A third is shown as a whole percentage. A collected total of 0 gives 0% instead of a
        // division by zero.
        QCOMPARE(legendText({QStringLiteral("X"), 1}, 3), QStringLiteral("X  (33%)"));
        QCOMPARE(legendText({QStringLiteral("X"), 1}, 0), QStringLiteral("X  (0%)"));

        // The chart: Efectivo (first colour) fills three quarters counter-clockwise from
        // the bottom, Tarjeta (second colour) the lower left quarter. The classic colours
        // differ from the accent of titles and figures.
        const QImage page = r.render(0, QSize(612, 792)).convertToFormat(QImage::Format_RGB32);
        const QColor primary = _classicReportPalette()[0], secondary = _classicReportPalette()[1];
        // Grows to enclose each pixel in one of the two wedge colours; a null rectangle united
        // with another gives the other. The scan stops at x = 230 so that the same colours farther
        // right cannot stretch the box.
        QRect box;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < 230; ++x) {
                const QColor c = page.pixelColor(x, y);
                if (rpNear(c, primary) || rpNear(c, secondary)) box |= QRect(x, y, 1, 1);
            }
        // The pie is 2 x 84 = 168 points wide; the range leaves room for soft edges and pixels
        // outside the colour tolerance.
        QVERIFY(box.width() > 150 && box.width() < 175);
        const QPoint centre = box.center();
        // About 42 pixels. Going that far both across and down lands some 59 from the centre,
        // inside the radius of 84 and midway between the quarter lines, away from any border
        // between wedges.
        const int q = box.width() / 4;
        QVERIFY(rpNear(page.pixelColor(centre + QPoint(-q, q)), secondary));   // lower left
        QVERIFY(rpNear(page.pixelColor(centre + QPoint(-q, -q)), primary));    // upper left
        QVERIFY(rpNear(page.pixelColor(centre + QPoint(q, q)), primary));      // lower right
        QVERIFY(rpNear(page.pixelColor(centre + QPoint(q, -q)), primary));     // upper right
    }

    void salesDetailsEdges_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("no payments") << R"({})"
                                     << QStringList{"Sin datos de pagos para el rango seleccionado.", "0.00", "Sin datos"}
                                     << QStringList{"Distribución"};
        // A method is present but nothing was collected, which counts the same as having no
        // payments: the notice is printed and there is no chart.
        QTest::newRow("collected zero") << R"({"pagos_por_metodo": [{"metodo": "Efectivo", "total": 0}]})"
                                        << QStringList{"Sin datos de pagos para el rango seleccionado."}
                                        << QStringList{"Distribución"};
        // Read with a decimal comma but printed with grouping and a decimal point. The printed
        // form is not accepted back: as input in the next row, it gives 0.00.
        QTest::newRow("decimal comma") << R"({"total_ventas": "1234,50"})" << QStringList{"1,234.50"} << QStringList{};
        QTest::newRow("grouped text") << R"({"total_ventas": "1,234.50"})" << QStringList{"0.00"}
                                      << QStringList{"1,234.50"};
        QTest::newRow("blank method") << R"({"pagos_por_metodo": [{"metodo": " ", "total": 5}]})"
                                      << QStringList{"Otro (100%)", "L. 5.00"} << QStringList{};
        QStringList ten, beyond;
        Json top = Json::array();
        for (int i = 1; i <= 12; ++i) {
            // The padded number and the closing x keep any name from being part of another, which
            // the checks for absent names depend on.
            const QString name = QStringLiteral("Cliente%1x").arg(i, 2, 10, QChar('0'));
            // Totals rise with i, so the two customers left out, 11 and 12, have the largest ones.
            // The report therefore takes the first ten as they come in the reply and does not pick
            // them by amount.
            top.push_back({{"cliente", name.toStdString()}, {"cantidad_ventas", i}, {"total_vendido", i * 10}});
            (i <= 10 ? ten : beyond) << name;
        }
        QTest::newRow("twelve customers") << QString::fromStdString(Json({{"top_clientes", top}}).dump()) << ten << beyond;
    }
    void salesDetailsEdges() {
        QFETCH(QString, reply);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const QString text = rpAllText(buildDetallesVentasPdf(Json::parse(reply.toStdString()), kRpDesde, kRpHasta, true, rpClock));
        for (const QString& s : present) QVERIFY2(text.contains(s), qPrintable(s + " in " + text));
        for (const QString& s : absent) QVERIFY2(!text.contains(s), qPrintable(s));
    }

    // Thirty methods with long names and many customers still make letter pages.
    void salesDetailsManyMethods() {
        // Each name is repeated four times to make it long, and the customer's 2000 letters have
        // no blank to break at. The content has to move on to more pages; no page may grow to fit
        // it.
        Json pagos = Json::array();
        for (int i = 0; i < 30; ++i)
            pagos.push_back({{"metodo", QString(QStringLiteral("Método de pago número %1 ")).arg(i).repeated(4).toStdString()},
                             {"total", 100 + i}});
        const QByteArray pdf =
            buildDetallesVentasPdf({{"pagos_por_metodo", pagos}, {"top_clientes", {{{"cliente", std::string(2000, 'n')}}}}},
                                   kRpDesde, kRpHasta, false, rpClock);
        PdfReader r(pdf);
        QVERIFY(r.pageCount() >= 2);
        for (int i = 0; i < r.pageCount(); ++i) QCOMPARE(r.pageSize(i), QSizeF(612, 792));
        QVERIFY(rpAllText(pdf).contains(QStringLiteral("Filtro API: ")));
    }

    // The footer's time has English AM/PM whatever the PC's language, and is Honduras's
    // whatever the PC's zone.
    void footerClock() {
        // Under this locale, text made with the default locale could write the half of the day in
        // the Spanish way, which the expected AM would reveal.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Honduras));
        const QString text = rpAllText(buildGananciasPdf(Json::object(), kRpDesde, kRpHasta, [] {
            return QDateTime(QDate(2025, 3, 31), QTime(9, 7), Qt::OffsetFromUTC, kHondurasOffsetSeconds);
        }));
        QVERIFY2(text.contains(QStringLiteral("Generado: 31/03/2025 09:07 AM")), qPrintable(text));
        // Half past midnight is 12:30 AM on a twelve-hour clock, not 00:30, and the day comes
        // before the month.
        QCOMPARE(generadoText(QDateTime(QDate(2025, 1, 2), QTime(0, 30), Qt::OffsetFromUTC, kHondurasOffsetSeconds)),
                 QStringLiteral("02/01/2025 12:30 AM"));
        // 05:30 UTC of 1 April is still 31 March in Honduras (and 14:30 of 1 April in Tokyo).
        QCOMPARE(generadoText(QDateTime(QDate(2025, 4, 1), QTime(5, 30), Qt::UTC)), QStringLiteral("31/03/2025 11:30 PM"));
    }

    // An empty reply is no error: title, period and headings are printed, and the amounts are
    // 0.00. Without company data the RTN label is left out altogether.
    void taxInvoicesEmpty() {
        const QString text = rpAllText(_buildVentasFacturasPdf(Json::object(), QDate(2025, 3, 1), QDate(2025, 3, 31)));
        QVERIFY(!text.contains(QStringLiteral("RTN: ")));
        for (const char* s : {"Reporte de Ventas (Facturas) para Declaración Tributaria", "Período: 01/03/2025 al 31/03/2025",
                              "No. Factura", "Subtotal: L. 0.00", "Descuentos: L. 0.00", "ISV: L. 0.00",
                              "Total ventas: L. 0.00"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        // Compares whole lines, because a search in the full text would also accept "Facturas:
        // 12".
        QVERIFY2(rpLines(text).contains(QStringLiteral("Facturas:")), qPrintable(text));  // nothing after it
    }

    void taxInvoicesValues_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The count is printed as the JSON number is written, without passing through an integer:
        // 12.0 keeps its decimal and 12 gets none.
        QTest::newRow("real count") << R"({"totales": {"cantidad": 12.0}})" << QStringList{"Facturas: 12.0"} << QStringList{};
        QTest::newRow("integer count") << R"({"totales": {"cantidad": 12}})" << QStringList{"Facturas: 12"}
                                       << QStringList{"Facturas: 12.0"};
        QTest::newRow("text total") << R"({"detalle": [{"total": "2500", "cliente": null}]})" << QStringList{"2,500.00"}
                                    << QStringList{"null"};
        // Decimal commas are not read in this report: "1234,50" gives 0.00 here, while the sales
        // details read it as 1234.50.
        QTest::newRow("comma text total") << R"({"detalle": [{"total": "2.500,00"}], "totales": {"total": "1234,50"}})"
                                          << QStringList{"0.00", "Total ventas: L. 0.00"} << QStringList{"2,500.00"};
        QTest::newRow("company") << R"({"empresa": {"razon_social": "Pulpería Sol", "rtn": 8011999, "direccion": "Tegucigalpa"}})"
                                 << QStringList{"Pulpería Sol", "RTN: 8011999", "Tegucigalpa"} << QStringList{};
        // The printed total is the one in `totales`, 99, and not the sum of the rows, 1 + 2 = 3.
        QTest::newRow("totals as backend sends them")
            << R"({"detalle": [{"total": 1}, {"total": 2}], "totales": {"total": 99}})"
            << QStringList{"Total ventas: L. 99.00"} << QStringList{"Total ventas: L. 3.00"};
    }
    void taxInvoicesValues() {
        QFETCH(QString, reply);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const QString text = rpAllText(_buildVentasFacturasPdf(Json::parse(reply.toStdString()), kRpDesde, kRpHasta));
        for (const QString& s : present) QVERIFY2(text.contains(s), qPrintable(s + " in " + text));
        for (const QString& s : absent) QVERIFY2(!text.contains(s), qPrintable(s));
    }

    // The count of 80 rows is tied to the layout: they must fill more than one page and fit in
    // two. F-0079 is the last of them, so finding it on the second page shows that the table was
    // not cut short.
    void taxInvoicesFlowWithoutRepeatedHeader() {
        Json detalle = Json::array();
        for (int i = 0; i < 80; ++i) detalle.push_back(rpFacturaRow(i));
        PdfReader r(_buildVentasFacturasPdf({{"detalle", detalle}}, kRpDesde, kRpHasta));
        QCOMPARE(r.pageCount(), 2);
        QCOMPARE(r.pageSize(1), QSizeF(612, 792));
        QVERIFY(r.text(0).contains(QStringLiteral("No. Factura")));
        QVERIFY(!r.text(1).contains(QStringLiteral("No. Factura")));
        QVERIFY(r.text(1).contains(QStringLiteral("F-0079")));
    }

    // `total_egresos` is 1 although the two parts add up to 1,250.50; the report prints the 1.00
    // it was sent. Row dates also stay as received, 2024-05-02, while the period in the title is
    // given day first.
    void taxPurchasesDocument() {
        const Json reply = Json::parse(R"({
            "compras": [{"fecha": "2024-05-02", "comprobante": "C-1", "proveedor": "Distribuidora", "total": 1000}],
            "gastos": [{"descripcion": "Energía", "metodo_pago": "Efectivo", "total": "250.5"}],
            "totales": {"total_compras": 1000, "total_gastos": "250.5", "total_egresos": 1}})");
        const QString text = rpAllText(_buildComprasGastosPdf(reply, QDate(2024, 5, 1), QDate(2024, 5, 31)));
        for (const char* s : {"Reporte de Egresos (Compras y Gastos) para Declaración Tributaria", "Compras", "Gastos",
                              "Sucursal", "Descripción", "Método", "2024-05-02", "Energía", "1,000.00", "250.50",
                              "Total compras: L. 1,000.00", "Total gastos: L. 250.50", "Total egresos: L. 1.00"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        const QString empty = rpAllText(_buildComprasGastosPdf(Json::object(), kRpDesde, kRpHasta));
        QVERIFY(empty.contains(QStringLiteral("Total egresos: L. 0.00")));
    }

    // Row lists of the wrong shape fail the build instead of printing a partial document.
    void taxBadShapes_data() {
        QTest::addColumn<bool>("invoices");
        QTest::addColumn<QString>("reply");
        QTest::newRow("detalle text") << true << R"({"detalle": "x"})";
        QTest::newRow("detalle object") << true << R"({"detalle": {"a": 1}})";
        QTest::newRow("detalle row") << true << R"({"detalle": [{"total": 1}, 5]})";
        QTest::newRow("compras text") << false << R"({"compras": "x"})";
        QTest::newRow("gastos row") << false << R"({"gastos": [null]})";
    }
    void taxBadShapes() {
        QFETCH(bool, invoices);
        QFETCH(QString, reply);
        const Json json = Json::parse(reply.toStdString());
        // The exception has to be a std::runtime_error or derived from it; one of any other type
        // fails the test too.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, invoices ? _buildVentasFacturasPdf(json, kRpDesde, kRpHasta)
                                                              : _buildComprasGastosPdf(json, kRpDesde, kRpHasta));
    }

    // Texts drawn from the glyph cache make the very PDF that drawText makes (the same
    // glyphs, spaces included, at the same places), on first sight and from what was
    // kept, word by word or whole, in plain and bold type.
    void glyphCacheDrawsAsDrawText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::newRow("one word") << QStringLiteral("FINALIZADO") << false;
        QTest::newRow("words") << QStringLiteral("Distribuidora Lempira S. de R.L.") << false;
        QTest::newRow("accents, bold") << QStringLiteral("Producto dañado de prueba número 12") << true;
        QTest::newRow("spaces around and doubled") << QStringLiteral(" Casa  Matriz ") << false;
        QTest::newRow("a space") << QStringLiteral(" ") << false;
        QTest::newRow("ligature letters") << QStringLiteral("fi fl ffi office") << false;
        QTest::newRow("outside Latin-1") << QStringLiteral("Ωmega y más — fin") << false;
        QTest::newRow("amount") << QStringLiteral("L. 1,234.50") << true;
        QTest::newRow("digits first") << QStringLiteral("12 de marzo, 10:30") << false;
        QTest::newRow("no letters") << QStringLiteral("10/03/2025 (2.5)") << false;
    }
    void glyphCacheDrawsAsDrawText() {
        QFETCH(QString, text);
        QFETCH(bool, bold);
        // The cache is built for this one font, and the painter is given the same one, so both
        // ways of drawing start from equal settings.
        const QFont font = reportFont(reportFamily(), 9, bold);
        // Each line twice: the second from what the cache kept, right to left, which orders
        // its spaces and signs otherwise.
        const auto pdf = [&](bool cached) {
            QByteArray out;
            QBuffer buffer(&out);
            buffer.open(QIODevice::WriteOnly);
            {
                // The inner scope matters: the painter, the cache and the writer are destroyed in
                // that order at its end, which finishes the PDF in `out` before it is read below.
                QPdfWriter writer(&buffer);
                // At 72 dots an inch one unit is one point, so the positions below are points on
                // the 300 by 100 page.
                writer.setResolution(72);
                writer.setPageSize(QPageSize(QSizeF(300, 100), QPageSize::Point));
                writer.setPageMargins(QMarginsF(0, 0, 0, 0));
                // Made in both runs, used in only one, so the two documents differ in nothing but
                // the drawing call.
                GlyphCache glyphs(font, &writer);
                QPainter p(&writer);
                p.setFont(font);
                // The fractions make any rounding of positions by the cache show up in the PDF.
                for (const QPointF at : {QPointF(10.3, 30.7), QPointF(12.1, 70.2)}) {
                    p.setLayoutDirection(at.y() < 50 ? Qt::LeftToRight : Qt::RightToLeft);
                    if (cached) glyphs.draw(p, at, text);
                    else p.drawText(at, text);
                }
            }
            // The creation time is the one part that can change between two runs, so it is cut
            // out. Latin-1 maps each byte to one character, which makes the comparison below byte
            // for byte.
            static const QRegularExpression stamp(QStringLiteral("/CreationDate \\(D:[0-9Z+\\-']*\\)"));
            return QString::fromLatin1(out).remove(stamp);
        };
        const QString drawn = pdf(false);
        // Confirms that the text was set in the report's own typeface; two documents that both
        // used some other font would also be equal.
        QVERIFY(drawn.contains(QStringLiteral("/BaseFont /NotoSans")));
        QCOMPARE(pdf(true), drawn);
    }

    void taxLongNameWraps() {
        Json row = rpFacturaRow(1);
        // There is no blank to break at, so the name has to be split inside the word to stay in
        // its column.
        row["cliente"] = std::string(2000, 'w');
        PdfReader r(_buildVentasFacturasPdf({{"detalle", {row}}}, kRpDesde, kRpHasta));
        QCOMPARE(r.pageSize(0), QSizeF(612, 792));
        // The rest of the row still shows beside the wrapped name.
        QVERIFY(r.text(0).contains(QStringLiteral("08011999000001")));
        QVERIFY(r.text(0).contains(QStringLiteral("115.00")));
    }

    // A name longer than a page goes on over the next page; the rows after it still print.
    void taxRowTallerThanAPage() {
        Json row = rpFacturaRow(1);
        row["cliente"] = std::string(12000, 'w');
        PdfReader r(_buildVentasFacturasPdf({{"detalle", {row, rpFacturaRow(2)}}}, kRpDesde, kRpHasta));
        QVERIFY(r.pageCount() >= 2);
        for (int i = 0; i < r.pageCount(); ++i) QCOMPARE(r.pageSize(i), QSizeF(612, 792));
        QVERIFY(r.text(0).contains(QStringLiteral("F-0001")));
        QVERIFY(r.text(1).contains(QStringLiteral("wwww")));
        // The second row and the totals must come after the end of the long name. The totals are
        // 0.00 although the rows amount to 230, because the reply has no `totales` and the report
        // does not add the rows up.
        const QString last = r.text(r.pageCount() - 1);
        QVERIFY(last.contains(QStringLiteral("F-0002")));
        QVERIFY(last.contains(QStringLiteral("Total ventas: L. 0.00")));
    }

    void profitCards_data() {
        QTest::addColumn<QString>("ganancia");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("loss") << "-150.5" << "-150.50" << QColor(211, 47, 47);
        // Only a negative result takes the loss colour. Zero, and a missing value read as zero,
        // take the same colour as a gain.
        QTest::newRow("zero") << "0" << "0.00" << QColor(56, 142, 60);
        QTest::newRow("missing") << "null" << "0.00" << QColor(56, 142, 60);
        QTest::newRow("comma text") << "\"1500,75\"" << "1,500.75" << QColor(56, 142, 60);
    }
    void profitCards() {
        QFETCH(QString, ganancia);
        QFETCH(QString, shown);
        QFETCH(QColor, colour);
        // `ganancia` is pasted in as raw JSON, which is why the text case carries its own quotes.
        const Json reply = Json::parse(("{\"ganancia\": " + ganancia + ", \"cantidad_ventas\": 4.8}").toStdString());
        // The second argument is the accent colour. Card 1 takes it over, while cards 3, 4 and 7
        // have colours that do not depend on it.
        const auto list = gananciasCards(reply, Qt::blue);
        QCOMPARE(int(list.size()), 8);
        QCOMPARE(list[7].title, QStringLiteral("Ganancia (L.)"));
        QCOMPARE(list[7].value, shown);
        QCOMPARE(list[7].color, colour);
        // 4.8 sales are cut to 4, not rounded to 5.
        QCOMPARE(list[0].value, QStringLiteral("4"));
        QCOMPARE(list[3].color, QColor(97, 97, 97));
        QCOMPARE(list[4].color, QColor(211, 47, 47));
        QCOMPARE(list[1].color, QColor(Qt::blue));
        const QString text = rpAllText(buildGananciasPdf(reply, kRpDesde, kRpHasta, rpClock));
        QVERIFY2(text.contains(shown), qPrintable(text));
    }

    void profitDocument() {
        // Cards 170 wide with gaps of 10: three take 3 x 170 + 2 x 10 = 530 and fit in 548, while
        // a fourth would need 710. Eight cards therefore fall into lines of 3, 3 and 2.
        const auto places = wrapCards(8, 170, 10, 548);
        QList<int> perLine{0, 0, 0};
        for (const CardPlace& p : places) perLine[p.line]++;
        QCOMPARE(perLine, (QList<int>{3, 3, 2}));
        // An empty reply still prints every card, the explanation and the footer, all on one page.
        PdfReader r(buildGananciasPdf(Json::object(), kRpDesde, kRpHasta, rpClock));
        QCOMPARE(r.pageCount(), 1);
        QCOMPARE(r.pageSize(0), QSizeF(612, 792));
        const QString text = r.text(0);
        for (const char* s : {"Reporte: Ganancias", "Rango: 25/03/2025 - 31/03/2025", "Cantidad de ventas",
                              "Pagos saldo excluidos (L.)", "Ganancia (L.)", "Cálculo",
                              "Ganancia = Ingresos - (Gastos + Compras).",
                              "Ingresos sin saldo excluye pagos cuyo método sea \"saldo\".",
                              "Generado: 31/03/2025 02:05 PM", "Filtro API: 2025-03-25 a 2025-03-31"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
    }
};

VOK_TEST(ReportesPdfTest)
#include "reportes_pdf_tests.moc"
