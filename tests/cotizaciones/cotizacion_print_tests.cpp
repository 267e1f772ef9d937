/*
 * Tests how a quotation's JSON becomes printable text, then a PDF, then a print screen. The
 * contenido function turns the record into ready strings, build lays those out as pages, and the
 * screen reads the record from a fake backend, shows the same strings and passes a PDF to the
 * printing plugin. Each stage has its own test class, so a wrong date or amount should fail in the
 * first class before it shows in the later two. Tests that check dates set the process's time zone
 * first, because the expected day depends on it.
 */
#include <ctime>

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "engine/plugin_registry.h"
#include "engine/plugins.h"
#include "printing/cotizacion_impresa.h"
#include "printing/cotizacion_impresa_pdf.h"
#include "screens/crm/cotizaciones/cotizacion_print_screen.h"
#include "services/cotizaciones_service.h"
#include "support/pdf_reader.h"
#include "support/screen_fixture.h"
#include "support/shown_texts.h"
#include "support/test_registry.h"

using vok::test::FakeResponse;
using vok::test::PdfReader;
using vok::test::RecordedRequest;

namespace {

using CotPrintFx = vok::test::ScreenFixture<CotizacionesService>;

// The PC's zone for the scope of a test (the suite runs in Asia/Tokyo, far from UTC−6).
struct CotZona {
    // Holds the TZ value found on construction, which the destructor puts back even when a failed
    // QCOMPARE or QVERIFY returns early from the test.
    QByteArray before;
    explicit CotZona(const QByteArray& zone) : before(qgetenv("TZ")) {
        qputenv("TZ", zone);
        // The C library keeps the zone it last read, so tzset has to follow each change of TZ for
        // local times to use the new one.
        tzset();
    }
    ~CotZona() {
        qputenv("TZ", before);
        tzset();
    }
};

// A UTC time before 06:00 falls on the previous local day here, which is how the date rows tell
// local dates from UTC ones.
const QByteArray kCotHonduras = "America/Tegucigalpa";

// Builds n lines of quantity 1 named "Producto 1" to "Producto n", so the lines add up to n times
// precio. Tests store a different total when they need to see which of the two is printed.
Json cotLineas(int n, double precio = 10) {
    Json out = Json::array();
    for (int i = 1; i <= n; ++i)
        out.push_back({{"producto", {{"nombre", "Producto " + std::to_string(i)}}}, {"cantidad", 1}, {"precio", precio}});
    return out;
}

// Every page's text, one after the other.
QString cotPdfText(PdfReader& pdf) {
    QString out;
    // The newline keeps the last word of one page from running into the first word of the next.
    for (int i = 0; i < pdf.pageCount(); ++i) out += pdf.text(i) + QLatin1Char('\n');
    return out;
}

// Records the PDFs the print dialog would get.
class CotPrinting : public vok::engine::PrintingPlugin {
public:
    // Both lists grow together in layoutPdf, so entry i of each belongs to the same print call.
    QList<QByteArray> pdfs;
    QStringList jobNames;
    QList<PrinterInfo> listPrinters() override { return {}; }
    // With no printers listed and direct printing refused, layoutPdf is the one route here that
    // accepts a PDF.
    bool directPrintPdf(const QString&, const QByteArray&, const QString&) override { return false; }
    bool layoutPdf(const QByteArray& pdf, const QString& jobName, QWidget*) override {
        pdfs << pdf;
        jobNames << jobName;
        // Reports the dialog as having succeeded, so the caller follows its normal path to the
        // end.
        return true;
    }
};

}  // namespace

// Checks the text stage alone, with no PDF or widget involved: dates, amounts, labels and the
// unwrapping of a server reply.
class CotizacionImpresaTest : public QObject {
    Q_OBJECT
private slots:
    // The dates count from the quotation's `fecha`, else `updated_at`, in the PC's zone (an
    // edit moves neither the date nor the due date); the due date is
    // `validez` days later when it holds a number of days, else 15 days; without a base date
    // the raw value and `validez` show as they came.
    void dates_data() {
        // Qt Test runs this function first and then dates() once per row. The column names and
        // types must match the QFETCH calls there. An empty vence means that no due date is
        // expected at all.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("vence");
        QTest::newRow("an edit after the date moves nothing")
            << kCotHonduras << QByteArray(R"({"updated_at":"2024-03-20T15:00:00Z","fecha":"2024-03-01","validez":30})")
            << "Fecha: 01/03/2024" << "Vence: 31/03/2024";
        QTest::newRow("the quotation's date, not its last change")
            << kCotHonduras << QByteArray(R"({"updated_at":"2024-03-01T15:00:00Z","fecha":"2023-01-01"})")
            << "Fecha: 01/01/2023" << "Vence: 16/01/2023";
        // 03:00Z less six hours is 21:00 on 29 February, as 2024 is a leap year. Fifteen days from
        // there is 15 March, so the due date counts from the local day and not from the UTC one.
        QTest::newRow("03:00Z in Honduras, the evening before")
            << kCotHonduras << QByteArray(R"({"updated_at":"2024-03-01T03:00:00Z"})") << "Fecha: 29/02/2024"
            << "Vence: 15/03/2024";
        QTest::newRow("03:00Z in Tokyo") << QByteArray("Asia/Tokyo") << QByteArray(R"({"updated_at":"2024-03-01T03:00:00Z"})")
                                         << "Fecha: 01/03/2024" << "Vence: 16/03/2024";
        // 15:00Z plus nine hours is exactly midnight on 2 March, the first instant of the next
        // local day.
        QTest::newRow("15:00Z in Tokyo, the next day")
            << QByteArray("Asia/Tokyo") << QByteArray(R"({"updated_at":"2024-03-01T15:00:00Z"})") << "Fecha: 02/03/2024"
            << "Vence: 17/03/2024";
        QTest::newRow("fecha only, validez 30 days")
            << kCotHonduras << QByteArray(R"({"updated_at":null,"fecha":"2024-03-01","validez":30})") << "Fecha: 01/03/2024"
            << "Vence: 31/03/2024";
        // Text counts as a number of days once the blanks around it are ignored: 1 March plus 10
        // is 11 March.
        QTest::newRow("validez as text") << kCotHonduras << QByteArray(R"({"fecha":"2024-03-01","validez":" 10 "})")
                                         << "Fecha: 01/03/2024" << "Vence: 11/03/2024";
        QTest::newRow("validez no number: 15 days")
            << kCotHonduras << QByteArray(R"({"fecha":"2024-03-01","validez":"un mes"})") << "Fecha: 01/03/2024"
            << "Vence: 16/03/2024";
        QTest::newRow("pendiente, validez 30") << kCotHonduras << QByteArray(R"({"fecha":"pendiente","validez":30})")
                                               << "Fecha: pendiente" << "Vence: 30";
        QTest::newRow("pendiente, no validez") << kCotHonduras << QByteArray(R"({"fecha":"pendiente"})")
                                               << "Fecha: pendiente" << "";
        // This validez begins with digits but is a timestamp, so it must not be read as 2024 days.
        // It falls back to 15 days: 1 March becomes 16 March.
        QTest::newRow("an unreadable updated_at does not matter")
            << kCotHonduras << QByteArray(R"({"updated_at":"ayer","fecha":"2024-03-01","validez":"2024-04-01T03:00:00Z"})")
            << "Fecha: 01/03/2024" << "Vence: 16/03/2024";
        // updated_at stands in for a missing fecha, not for an unreadable one. Although it holds a
        // valid time here, no date is computed and validez is printed raw.
        QTest::newRow("an unreadable fecha is shown as it came")
            << kCotHonduras << QByteArray(R"({"updated_at":"2024-03-01T15:00:00Z","fecha":"pendiente","validez":30})")
            << "Fecha: pendiente" << "Vence: 30";
    }
    void dates() {
        QFETCH(QByteArray, zone);
        QFETCH(QByteArray, record);
        QFETCH(QString, fecha);
        QFETCH(QString, vence);
        // Must come before contenido, which works out the local dates as it runs.
        CotZona z(zone);
        const cotizacion_impresa::Contenido c = cotizacion_impresa::contenido(Json::parse(record.toStdString()));
        QCOMPARE(c.fecha, fecha);
        QCOMPARE(c.vence.value_or(QString()), vence);
        // value_or above makes a missing due date and an empty one look alike; this line tells
        // them apart.
        QCOMPARE(c.vence.has_value(), !vence.isEmpty());
    }

    // Currency labels, symbols, the stored total and the line values.
    void amountsAndLabels() {
        // The lines give 2.5 × 10 = 25, then 3 × 25 = 75 with the price sent as text, then 0 for
        // values that are not numbers. That makes 100 against a stored total of 90.
        const Json r = Json::parse(R"({"id":12,"estado":null,"total":90,
            "moneda":{"nombre":"Dólar","codigo":"USD","simbolo":"$","es_predeterminada":1},
            "cliente":{"nombre":"Ana","rtn":"0801","telefono":""},
            "detalles":[{"producto":{"nombre":"Café"},"cantidad":2.5,"precio":10},{"cantidad":3.0,"precio":"25"},
                        {"cantidad":"x","precio":[1]}],"notas":"  "})");
        const cotizacion_impresa::Contenido c = cotizacion_impresa::contenido(r);
        QCOMPARE(c.numero, QStringLiteral("Cotización #12"));
        QVERIFY(!c.estado);
        QCOMPARE(c.moneda.value_or(""), QStringLiteral("Moneda: Dólar (USD) — Predeterminada"));
        // The paper label leaves out the default-currency mark that the screen label carries.
        QCOMPARE(c.monedaPdf.value_or(""), QStringLiteral("Moneda: Dólar (USD)"));
        QCOMPARE(c.cliente, QStringLiteral("Ana"));
        QCOMPARE(c.rtn.value_or(""), QStringLiteral("RTN: 0801"));
        // An empty phone gives no phone line at all, whereas a missing product name still gives
        // "-" to keep its table cell filled.
        QVERIFY(!c.telefono);
        QCOMPARE(c.filas.size(), size_t(3));
        QCOMPARE(c.filas[0].cantidad, QStringLiteral("2.5"));
        QCOMPARE(c.filas[0].precio, QStringLiteral("$ 10.00"));
        QCOMPARE(c.filas[0].subtotal, QStringLiteral("$ 25.00"));
        QCOMPARE(c.filas[1].producto, QStringLiteral("-"));
        // A whole quantity sent as 3.0 loses its decimals, while 2.5 above keeps them.
        QCOMPARE(c.filas[1].cantidad, QStringLiteral("3"));
        QCOMPARE(c.filas[1].subtotal, QStringLiteral("$ 75.00"));
        QCOMPARE(c.filas[2].numero, QStringLiteral("3"));
        QCOMPARE(c.filas[2].subtotal, QStringLiteral("$ 0.00"));
        // 100 in the lines, 90 stored: the stored one.
        QCOMPARE(c.total, QStringLiteral("$ 90.00"));
        // Notes made of blanks are kept untrimmed and count as present; the "none" default would
        // show if they had been dropped.
        QCOMPARE(c.notas.value_or("none"), QStringLiteral("  "));

        // A currency that is present but no object still gets a label, with "-" in it, and amounts
        // fall back to the "L." symbol. With no currency key, as in the empty record below, there
        // is no label.
        const cotizacion_impresa::Contenido bare = cotizacion_impresa::contenido(Json::parse(R"({"moneda":5,"total":"1500.5"})"));
        QCOMPARE(bare.moneda.value_or(""), QStringLiteral("Moneda: -"));
        QCOMPARE(bare.total, QStringLiteral("L. 1,500.50"));
        QCOMPARE(bare.cliente, QStringLiteral("-"));
        const cotizacion_impresa::Contenido none = cotizacion_impresa::contenido(Json::object());
        QVERIFY(!none.moneda && !none.estado && !none.notas);
        QCOMPARE(none.total, QStringLiteral("L. 0.00"));
    }

    void registro_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::newRow("bare") << QByteArray(R"({"id":1})") << true;
        QTest::newRow("wrapped") << QByteArray(R"({"cotizacion":{"id":1,"detalles":[]}})") << true;
        // A null wrapper counts as no wrapper, so the outer object is the record and its own id is
        // the one read.
        QTest::newRow("wrapped null") << QByteArray(R"({"cotizacion":null,"id":1})") << true;
        QTest::newRow("wrapped text") << QByteArray(R"({"cotizacion":"x"})") << false;
        // The record itself is an object, but registro also refuses lines that are not a list.
        QTest::newRow("lines a text") << QByteArray(R"({"detalles":"x"})") << false;
        QTest::newRow("a list") << QByteArray(R"([])") << false;
    }
    void registro() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        bool threw = false;
        try {
            // Rows expected to fail must throw before the comparison is reached; the others must
            // yield id 1 whether wrapped or not.
            QCOMPARE(cotizacion_impresa::registro(Json::parse(reply.toStdString()))["id"], Json(1));
        } catch (const std::exception&) {
            threw = true;
        }
        QCOMPARE(threw, !ok);
    }
};

// Reads the built PDF back and checks page count, page size and text, so layout changes that keep
// these intact do not break it.
class CotizacionPdfTest : public QObject {
    Q_OBJECT
private slots:
    // The letter page and its texts: the paper label without the default mark, the
    // stored total, the dates in the PC's zone.
    void onePage() {
        CotZona z(kCotHonduras);
        const Json r = Json::parse(R"({"id":12,"updated_at":"2024-03-01T15:00:00Z","estado":"Aprobada",
            "moneda":{"nombre":"Dólar","codigo":"USD","simbolo":"$","es_predeterminada":1},
            "cliente":{"nombre":"Ana","rtn":"0801199012345","telefono":"9988-7766"},"total":1234.5,"notas":"Pago al contado"})");
        Json c = r;
        c["detalles"] = cotLineas(5, 20);  // 100 in the lines, 1234.5 stored
        PdfReader pdf(cotizacion_impresa_pdf::build(cotizacion_impresa::contenido(c)));
        QCOMPARE(pdf.pageCount(), 1);
        // Sizes are in points, 72 to the inch: 612 × 792 is 8.5 × 11 inches.
        QCOMPARE(pdf.pageSize(0), QSizeF(612, 792));
        const QString text = pdf.text(0);
        for (const char* expected : {"COTIZACIÓN", "Fecha: 01/03/2024", "Vence: 16/03/2024", "Cotización #12",
                                     "Estado: Aprobada", "Moneda: Dólar (USD)", "Cliente", "Ana", "RTN: 0801199012345",
                                     "Teléfono: 9988-7766", "Detalles", "Producto", "Cant.", "Subtotal", "Producto 5",
                                     "$ 20.00", "Total:", "$ 1,234.50", "Notas:", "Pago al contado"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!text.contains(QStringLiteral("Predeterminada")));
        // 100 is the sum of the five lines, so finding it would mean the total had been recomputed
        // instead of taken from the record.
        QVERIFY(!text.contains(QStringLiteral("$ 100.00")));
    }

    // Lines that do not fit one page go on under the repeated header; the total ends the
    // last page.
    void linesContinueOverPages() {
        // Sixty lines of 10 make 600, equal to the stored total, so this test is about paging and
        // not about which total wins.
        Json c = {{"id", 3}, {"fecha", "2024-03-01"}, {"total", 600}, {"detalles", cotLineas(60)}};
        PdfReader pdf(cotizacion_impresa_pdf::build(cotizacion_impresa::contenido(c)));
        QVERIFY(pdf.pageCount() >= 2);
        for (int i = 0; i < pdf.pageCount(); ++i) {
            QCOMPARE(pdf.pageSize(i), QSizeF(612, 792));
            // The reader may split a page's words into single letters: compared without blanks.
            const QString page = pdf.text(i).remove(QRegularExpression(QStringLiteral("\\s")));
            QVERIFY2(page.contains(QStringLiteral("#ProductoCant.PrecioSubtotal")), qPrintable(QString::number(i)));
        }
        const QString all = cotPdfText(pdf);
        QVERIFY(all.contains(QStringLiteral("Producto 1")));
        QVERIFY(all.contains(QStringLiteral("Producto 60")));
        QVERIFY(pdf.text(pdf.pageCount() - 1).contains(QStringLiteral("Total:")));
        // The page count checked above ensures that the first and last pages differ, so this
        // proves the total is not repeated on each page.
        QVERIFY(!pdf.text(0).contains(QStringLiteral("Total:")));
    }
};

// Drives the real screen against a fake backend, waiting with QTRY_VERIFY wherever a reply has to
// arrive through the event loop.
class CotizacionPrintScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function. The registry is shared by the whole process, so
    // a plugin left in it would receive the prints of later tests.
    void cleanup() { vok::engine::PluginRegistry::instance().clear(); }

    // A failed read shows "Reintentar" with its toast; pressing it reads again and shows
    // the quotation, whose card holds the content the PDF prints.
    void retryAfterFailure() {
        CotZona z(kCotHonduras);
        CotPrintFx f({"cotizaciones.ver"});
        int calls = 0;
        f.backend.on("GET", "/api/cotizaciones/12", [&calls](const RecordedRequest&) {
            // The counter makes the first read fail and later ones succeed; the test checks it
            // afterwards to prove that one press causes exactly one new read.
            if (++calls == 1) return FakeResponse::json({{"message", "caído"}}, 500);
            return FakeResponse::json(
                {{"cotizacion",
                  {{"id", 12}, {"updated_at", "2024-03-01T03:00:00Z"}, {"estado", "Borrador"},
                   {"moneda", {{"nombre", "Dólar"}, {"codigo", "USD"}, {"simbolo", "$"}, {"es_predeterminada", 1}}},
                   {"cliente", nullptr}, {"total", 1234.5},
                   {"detalles", Json::array({{{"producto", {{"nombre", "Café"}}}, {"cantidad", 2.5}, {"precio", 10}}})}}}});
        });
        auto* s = f.open(new CotizacionPrintScreen(*f.service, 12));
        QVERIFY(s->showsLoading());
        QTRY_VERIFY(s->showsFailed());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error al cargar: ")));
        QVERIFY(f.lastToastIsError());
        QCOMPARE(s->failedText()->text(), QStringLiteral("No se pudo cargar la cotización"));
        // Without a loaded quotation the screen keeps this general title; the quotation's number
        // replaces it after the retry.
        QVERIFY(vok::test::shownTexts(s).contains(QStringLiteral("Imprimir Cotización")));
        QVERIFY(s->retryButton()->isVisible());
        s->retryButton()->click();
        QTRY_VERIFY(s->showsLoaded());
        QCOMPARE(calls, 2);
        QCOMPARE(s->titleText(), QStringLiteral("Cotización #12"));
        const QStringList shown = vok::test::shownTexts(s);
        // Unlike the substring search in the PDF tests, contains on a string list matches a whole
        // text. So "-" must be a label of its own, here for the null client, and the currency must
        // carry its default mark.
        for (const char* expected : {"COTIZACIÓN", "Fecha: 29/02/2024", "Vence: 15/03/2024", "Estado: Borrador",
                                     "Moneda: Dólar (USD) — Predeterminada", "-", "2.5", "$ 10.00", "$ 25.00",
                                     "$ 1,234.50"})
            QVERIFY2(shown.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(s->card()->maximumWidth() <= 800);
        QCOMPARE(s->table()->rowCount(), 1);
        // Column 1 holds the product, since column 0 is the line number.
        QCOMPARE(s->table()->item(0, 1)->text(), QStringLiteral("Café"));
        QCOMPARE(s->state().lineas.size(), size_t(1));
        QVERIFY(s->printButton()->isEnabled());
        QCOMPARE(s->printButton()->accessibleName(), QStringLiteral("Imprimir PDF"));
    }

    // Lines that are no list fail like a failed read.
    void badLines() {
        CotPrintFx f({"cotizaciones.ver"});
        // The request itself succeeds here; it is the content of the reply that sends the screen
        // to its failed state.
        f.backend.onJson("GET", "/api/cotizaciones/12", {{"id", 12}, {"detalles", "ninguno"}});
        auto* s = f.open(new CotizacionPrintScreen(*f.service, 12));
        QTRY_VERIFY(s->showsFailed());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error al cargar: ")));
    }

    // "Imprimir PDF" hands the printing plugin one letter PDF, built anew, and no job name.
    void printHandsOnePdf() {
        CotZona z(kCotHonduras);
        auto plugin = std::make_unique<CotPrinting>();
        // Taken before the move, since the registry owns the plugin from then on. The pointer
        // stays good until cleanup clears the registry, after the test body has ended.
        CotPrinting* printing = plugin.get();
        vok::engine::PluginRegistry::instance().add(std::move(plugin));
        CotPrintFx f({"cotizaciones.ver"});
        // Two lines of 50 add up to 100 while 90 is stored, so the text check below also shows
        // that the printed PDF uses the stored total.
        f.backend.onJson("GET", "/api/cotizaciones/7",
                         {{"id", 7}, {"fecha", "2024-03-01"}, {"total", 90}, {"detalles", cotLineas(2, 50)}});
        auto* s = f.open(new CotizacionPrintScreen(*f.service, 7));
        QTRY_VERIFY(s->showsLoaded());
        // The spy has to exist before the click, because printEnded is expected by the time click
        // returns: the count is checked without waiting.
        QSignalSpy ended(s, &CotizacionPrintScreen::printEnded);
        s->printButton()->click();
        QCOMPARE(ended.size(), 1);
        QCOMPARE(printing->pdfs.size(), 1);
        // Expects exactly one call whose job name is an empty string, which is not the same as an
        // empty list.
        QCOMPARE(printing->jobNames, QStringList{QString()});
        PdfReader pdf(printing->pdfs.first());
        QCOMPARE(pdf.pageCount(), 1);
        QCOMPARE(pdf.pageSize(0), QSizeF(612, 792));
        QVERIFY(pdf.text(0).contains(QStringLiteral("L. 90.00")));
        QVERIFY(pdf.text(0).contains(QStringLiteral("Vence: 16/03/2024")));
    }

    // A screen closed while its read is on the way changes nothing and toasts nothing.
    void closedMidRequest() {
        CotPrintFx f({"cotizaciones.ver"});
        f.backend.onJson("GET", "/api/cotizaciones/12", {{"id", 12}});
        // The delay keeps the reply pending while the screen is deleted. The wait of 300 ms
        // further down outlasts these 150 ms, so the late reply has its chance to arrive.
        f.backend.setDelay("GET", "/api/cotizaciones/12", 150);
        auto* s = f.open(new CotizacionPrintScreen(*f.service, 12));
        // Deleting before the request had gone out would test a screen that never started its
        // read.
        QVERIFY(f.backend.waitForRequests(1));
        delete s;
        QTest::qWait(300);
        QVERIFY(f.lastToast().isEmpty());
    }
};

// The .moc include below must follow the classes: they use Q_OBJECT inside a .cpp, and Qt Test
// finds their slots through the meta-object code it brings in.
VOK_TEST(CotizacionImpresaTest)
VOK_TEST(CotizacionPdfTest)
VOK_TEST(CotizacionPrintScreenTest)
#include "cotizacion_print_tests.moc"
