// The 75 mm purchase and expense receipts: the height estimate alone, the value rules, the
// page read back with QtPdf, and the two screens against the fake backend (the reads in
// order, the logo without the session's headers, the failed view and "Reintentar", the
// print path with no printer installed).
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include "compras_list_fixture.h"
#include "core/api_client.h"
#include "engine/plugin_registry.h"
#include "printing/recibo_registro_pdf.h"
#include "screens/compras/recibo_compra_screen.h"
#include "screens/gastos/recibo_gasto_screen.h"
#include "services/gastos_service.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"

using namespace compras_test;
namespace rr = recibo_registro;

namespace {

// Builds n purchase lines whose values tell them apart: quantities run from 1 to n, each subtotal
// is 10.5 times its quantity, and names count from zero. With n = 10 the last line is "Item 9"
// with quantity 10 and subtotal 105. Zero gives an empty array, not null.
Json reciboLineas(int n) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i)
        out.push_back({{"cantidad", i + 1}, {"subtotal", 10.5 * (i + 1)}, {"producto", {{"nombre", "Item " + std::to_string(i)}}}});
    return out;
}

// No printer installed; the print dialog is recorded instead of shown.
class ReciboPrinting : public vok::engine::PrintingPlugin {
public:
    // Counts the calls to layoutPdf, while pdf keeps the bytes of the latest one, so a test can
    // read back exactly what would have been printed.
    int dialogs = 0;
    QByteArray pdf;
    // An empty list together with a directPrintPdf that returns false leaves the dialog as the one
    // way to print that succeeds.
    QList<PrinterInfo> listPrinters() override { return {}; }
    bool directPrintPdf(const QString&, const QByteArray&, const QString&) override { return false; }
    // Returning true reports the dialog as completed, so a toast seen in the test could not be
    // blamed on a failed dialog.
    bool layoutPdf(const QByteArray& bytes, const QString&, QWidget*) override {
        ++dialogs;
        pdf = bytes;
        return true;
    }
};

}  // namespace

// Calls the receipt builder directly, with no screen and no backend. The pages are read back as
// text and size, so the checks hold for what is printed and not for how it is drawn.
class ReciboRegistroPdfTest : public QObject {
    Q_OBJECT
private slots:
    void estimate_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<double>("height");
        // An empty purchase takes 580 points. A missing detalle, a null one and a record that is
        // not an object all have to land on this same base instead of throwing.
        QTest::newRow("purchase, no detalle") << 0 << QByteArray("{}") << 580.0;
        QTest::newRow("purchase, null detalle") << 0 << QByteArray(R"({"detalle":null})") << 580.0;
        // Each entry of detalle adds 34 points, so 580 + 3 × 34 = 682. The string "x" counts like
        // the two objects, because the estimate goes by the number of entries and not by their
        // shape.
        QTest::newRow("purchase, 3 lines (one not an object)") << 0 << QByteArray(R"({"detalle":[{},{},"x"]})") << 682.0;
        QTest::newRow("purchase, not a record") << 0 << QByteArray("[]") << 580.0;
        QTest::newRow("expense, no description") << 1 << QByteArray("{}") << 534.0;
        // The expense estimate assumes 32 characters to a line. Exactly 32 still fit the one line
        // already counted in the 534 base.
        QTest::newRow("expense, 32 characters") << 1 << QByteArray(R"({"descripcion":")" + QByteArray(32, 'a') + R"("})") << 534.0;
        // One character more opens a second line, which adds 14 points: 534 + 14 = 548.
        QTest::newRow("expense, 33 characters") << 1 << QByteArray(R"({"descripcion":")" + QByteArray(33, 'a') + R"("})") << 548.0;
        // 160 characters make five lines of 32, four of them extra: 534 + 4 × 14 = 590.
        QTest::newRow("expense, 160 characters") << 1 << QByteArray(R"({"descripcion":")" + QByteArray(160, 'a') + R"("})") << 590.0;
        // The estimate stops growing at five lines. 500 characters would need sixteen, yet the
        // height stays at 590; longDescriptionPrintsWhole covers what the page itself does with
        // such a text.
        QTest::newRow("expense, 500 characters") << 1 << QByteArray(R"({"descripcion":")" + QByteArray(500, 'a') + R"("})") << 590.0;
    }
    void estimate() {
        QFETCH(int, tipo);
        QFETCH(QByteArray, record);
        QFETCH(double, height);
        QCOMPARE(rr::_estimatePosPdfHeightPoints(tipo ? rr::Tipo::Gasto : rr::Tipo::Compra, Json::parse(record)), height);
        // Does not depend on the row, so it repeats with each one: ten lines give 580 + 10 × 34 =
        // 920, the height purchasePages expects on the real page.
        QCOMPARE(rr::_estimatePosPdfHeightPoints(rr::Tipo::Compra, Json{{"detalle", reciboLineas(10)}}), 920.0);
    }

    // Checks the small conversions that the receipts are built from. Bad input has to end in a
    // printable value (0.00, the raw text, an empty string or a fallback name) and not in an
    // exception, since a record can hold text where a number is expected.
    void valueRules() {
        // Amounts may arrive as text with a decimal comma, so "1500,5" must read as 1500.5 and not
        // as 1500 or 15005.
        QCOMPARE(rr::_toDouble(Json("1500,5")), 1500.5);
        QCOMPARE(rr::_toDouble(Json("abc")), 0.0);
        // A boolean is not taken as a number, so true gives 0 and not 1.
        QCOMPARE(rr::_toDouble(Json(true)), 0.0);
        QCOMPARE(rr::_toDouble(Json(7)), 7.0);
        QCOMPARE(rr::_fmtMoney(1500.5), QStringLiteral("1,500.50"));
        QCOMPARE(rr::_fmtMoney(rr::_toDouble(Json("abc"))), QStringLiteral("0.00"));
        // Quantities drop needless decimals, unlike money, which keeps two: 3.0 prints as "3"
        // while 2.5 keeps its fraction.
        QCOMPARE(rr::_fmtCantidad(3.0), QStringLiteral("3"));
        QCOMPARE(rr::_fmtCantidad(2.5), QStringLiteral("2.5"));
        // A time without a zone is printed as written, only reshaped to day/month/year and a
        // twelve-hour clock. A date alone counts as midnight, hence 12:00 AM on the next check.
        QCOMPARE(rr::_formatDate(Json("2024-03-05 14:30:00")), QStringLiteral("05/03/2024 02:30 PM"));
        QCOMPARE(rr::_formatDate(Json("2024-03-05")), QStringLiteral("05/03/2024 12:00 AM"));
        // A UTC moment on the Honduras clock (UTC-6), whatever the PC's zone (the tests run in Tokyo).
        QCOMPARE(rr::_formatDate(Json("2024-03-05T14:30:00Z")), QStringLiteral("05/03/2024 08:30 AM"));
        // Text that is not a date is passed through unchanged, so the receipt still shows what the
        // record holds. A null date gives an empty string.
        QCOMPARE(rr::_formatDate(Json("ayer")), QStringLiteral("ayer"));
        QCOMPARE(rr::_formatDate(Json()), QString());
        // The name is chosen in steps. An empty product name counts as missing and falls back to
        // the product's id, an ingredient's name wins over that id, and with no usable name or id
        // the line is called "Detalle".
        QCOMPARE(rr::nombreLinea(Json::parse(R"({"producto_id":7,"producto":{"nombre":""}})")), QStringLiteral("Producto #7"));
        QCOMPARE(rr::nombreLinea(Json::parse(R"({"ingrediente":{"nombre":"Tomate"},"producto_id":7})")), QStringLiteral("Tomate"));
        QCOMPARE(rr::nombreLinea(Json::parse(R"({"producto_id":null})")), QStringLiteral("Detalle"));
    }

    void purchasePages_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("height");
        QTest::newRow("none") << 0 << 580.0;
        QTest::newRow("3") << 3 << 682.0;
        QTest::newRow("10") << 10 << 920.0;
    }
    // Builds a whole purchase receipt and reads it back. The page height has to match the estimate
    // exactly for these line counts, and everything has to fit on one page.
    void purchasePages() {
        QFETCH(int, lines);
        QFETCH(double, height);
        rr::Datos d;
        // The total is text with a decimal comma on purpose: it has to pass through _toDouble and
        // _fmtMoney to come out as "1,500.50". The supplier is left out, which must print as
        // "Proveedor: -".
        d.record = {{"id", 12}, {"fecha", "2024-03-05 14:30:00"}, {"total", "1500,5"}, {"estado", "Completada"},
                    {"sucursal", {{"nombre", "Centro"}}}, {"detalle", reciboLineas(lines)}};
        d.empresa = Json{{"razon_social", "Comercial Demo"}, {"rtn", "0801"}};
        vok::test::PdfReader pdf(rr::_buildPdf(d));
        QCOMPARE(pdf.pageCount(), 1);
        // 75 mm is 75 / 25.4 × 72 = 212.598 points. Comparing tenths of a point (2126) leaves room
        // for rounding in the PDF while still catching a wrong paper width.
        QCOMPARE(qRound(pdf.pageSize().width() * 10), 2126);
        QCOMPARE(pdf.pageSize().height(), height);
        const QString text = pdf.text();
        for (const char* t : {"Comercial Demo", "RTN: 0801", "RECIBO DE COMPRA #12", "05/03/2024 02:30 PM", "Proveedor: -",
                              "Sucursal: Centro", "Estado: Completada", "Total", "1,500.50", "Recibo generado por Nubra VOK"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), t);
        // The notice and the column heading exclude each other: without lines the receipt says
        // "Sin detalle." and has no "Cant" heading, with lines it is the other way round.
        QCOMPARE(text.contains(QStringLiteral("Sin detalle.")), lines == 0);
        QCOMPARE(text.contains(QStringLiteral("Cant")), lines > 0);
        // The last line is the one that would be lost if the page were too short, so finding "Item
        // 9" shows that the ten lines fit.
        if (lines == 10) QVERIFY(text.contains(QStringLiteral("Item 9")));
    }

    // With no data the receipt still has to be built. The supplier keeps its row with a dash,
    // while the branch row is dropped altogether.
    void emptyPurchaseReceipt() {
        rr::Datos d;  // a reply that was not an object
        vok::test::PdfReader pdf(rr::_buildPdf(d));
        const QString text = pdf.text();
        QVERIFY(text.contains(QStringLiteral("RECIBO DE COMPRA #")));
        QVERIFY(text.contains(QStringLiteral("Proveedor: -")));
        QVERIFY(text.contains(QStringLiteral("Sin detalle.")));
        QVERIFY(text.contains(QStringLiteral("0.00")));
        QVERIFY(!text.contains(QStringLiteral("Sucursal: ")));
    }

    void linesNamedAndCut() {
        rr::Datos d;
        // Four entries, each with its own problem: an id but no name and a comma in the quantity,
        // a quantity alone, a plain string, and a name too long for its column. The string must
        // not stop the entries around it from printing.
        d.record = {{"detalle", Json::parse(R"([{"producto_id":7,"cantidad":"2,5","subtotal":5},{"cantidad":3},"x",
            {"producto":{"nombre":"Uno dos tres cuatro cinco seis siete ocho nueve diez once doce trece catorce quince dieciseis"}}])")}};
        const QString text = vok::test::PdfReader(rr::_buildPdf(d)).text();
        QVERIFY(text.contains(QStringLiteral("Producto #7")));
        QVERIFY(text.contains(QStringLiteral("Detalle")));
        QVERIFY(text.contains(QStringLiteral("2.5")));
        QVERIFY(!text.contains(QStringLiteral("dieciseis")));  // cut at two lines
    }

    // The date comes from created_at here, as the record has no fecha. A supplier object without a
    // name prints as a dash, just like a missing supplier does on a purchase.
    void expenseReceipt() {
        rr::Datos d;
        d.tipo = rr::Tipo::Gasto;
        d.record = {{"id", 8}, {"created_at", "2024-03-05"}, {"metodo_pago", "Efectivo"}, {"descripcion", "Papelería"},
                    {"monto", 1500.5}, {"proveedor", {{"id", 1}}}};
        vok::test::PdfReader pdf(rr::_buildPdf(d));
        QCOMPARE(pdf.pageSize().height(), 534.0);
        const QString text = pdf.text();
        for (const char* t : {"RECIBO DE GASTO #8", "05/03/2024 12:00 AM", "Proveedor: -", "Método: Efectivo", "Descripción:",
                              "Papelería", "Monto", "1,500.50"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), t);
        // The client row depends on the key and not on its content: no cliente means no row, while
        // an empty object gives "Cliente: -".
        QVERIFY(!text.contains(QStringLiteral("Cliente: ")));
        d.record["cliente"] = Json::object();
        QVERIFY(vok::test::PdfReader(rr::_buildPdf(d)).text().contains(QStringLiteral("Cliente: -")));
    }

    // A description longer than the estimate allows still prints whole, with its amount
    // and the footer, on a taller page.
    void longDescriptionPrintsWhole() {
        rr::Datos d;
        d.tipo = rr::Tipo::Gasto;
        QString larga;
        // Each word takes ten characters with its space, since the number is padded to two digits.
        // Fifty words make 500, or 499 once the last space is trimmed, well past the 160
        // characters the estimate allows for.
        for (int i = 0; i < 50; ++i) larga += QStringLiteral("palabra%1 ").arg(i, 2, 10, QLatin1Char('0'));
        d.record = {{"descripcion", larga.trimmed().toStdString()}, {"monto", 10}};
        QCOMPARE(larga.trimmed().size(), 499);
        d.empresa = Json{{"razon_social", "Comercial Demo"}, {"rtn", "0801"}};
        vok::test::PdfReader pdf(rr::_buildPdf(d));
        const QString text = pdf.text();
        // "palabra49" is the last word, so finding it shows that the text was not cut. The amount
        // and the footer must still follow it.
        QVERIFY(text.contains(QStringLiteral("palabra49")));
        QVERIFY(text.contains(QStringLiteral("Monto")));
        QVERIFY(text.contains(QStringLiteral("Recibo generado por Nubra VOK")));
        QVERIFY(pdf.pageSize().height() >= 590.0);
    }
};
VOK_TEST(ReciboRegistroPdfTest)

class ReciboScreensTest : public QObject {
    Q_OBJECT
private slots:
    // The base address is shared by the whole process. It is emptied before and after each test so
    // that one test's backend address does not reach the next.
    void init() { ApiClient::setBaseUrl(QString()); }
    void cleanup() {
        ApiClient::setBaseUrl(QString());
        // Drops the printing plugin that noPrinterOpensTheDialogWithoutAToast adds. Doing it here
        // covers a test that stops early at a failed check, because Qt runs cleanup either way.
        vok::engine::PluginRegistry::instance().clear();
    }

    void readsInOrderAndFetchesTheLogoPlainly() {
        Fixture f;
        ApiClient::setBaseUrl(f.backend.baseUrl());
        // Stands in for the session's header on the shared client. The record's request must carry
        // it and the logo's must not, which the checks on the first and last request compare.
        f.http->setDefaultHeader("Authorization", "Bearer t");
        f.backend.onJson(kGet, QStringLiteral("/compras/5"),
                         {{"id", 5}, {"total", "80"}, {"detalle", reciboLineas(2)}, {"proveedor", {{"nombre", "Sula"}}}});
        // The company arrives wrapped in "data" here, while expenseNeedsAnObject sends it bare;
        // both forms have to be read. The logo is a bare file name, which the screen must resolve
        // under /imagenes/.
        f.backend.onJson(kGet, QStringLiteral("/empresa"), {{"data", {{"razon_social", "Comercial Demo"}, {"logo_light", "l.png"}}}});
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        logo.save(&buf, "PNG");
        f.backend.on(kGet, QStringLiteral("/imagenes/l.png"),
                     [png](const vok::test::RecordedRequest&) { return vok::test::FakeResponse::text(png, 200, "image/png"); });
        auto* s = f.show(new ReciboCompraScreen(5, *f.service), 1000, 720);
        // The spy has to exist before loadEnded is emitted, and wait only counts a signal that
        // arrives while it runs. The screen must therefore finish its reads from the event loop
        // and not inside show.
        QSignalSpy ended(s, &ReciboRegistroScreen::loadEnded);
        QVERIFY(ended.wait(3000));
        QCOMPARE(s->title(), QStringLiteral("Recibo compra #5"));
        QStringList paths;
        for (const auto& r : f.backend.requests()) paths << r.path;
        // The order matters: the record comes first, then the company, and the logo last, because
        // its name is known only from the company's reply.
        QCOMPARE(paths, (QStringList{"/compras/5", "/empresa", "/imagenes/l.png"}));
        QCOMPARE(f.backend.requests().first().header("Authorization"), QByteArray("Bearer t"));
        QVERIFY(!f.backend.requests().last().hasHeader("Authorization"));
        QCOMPARE(s->logoUrl(), f.backend.baseUrl() + QStringLiteral("/imagenes/l.png"));
        QVERIFY(s->isPreviewShown());
        QVERIFY(s->imprimirButton()->isEnabled());
        const QString text = vok::test::PdfReader(s->_buildPdf()).text();
        QVERIFY(text.contains(QStringLiteral("Comercial Demo")));
        QVERIFY(text.contains(QStringLiteral("Proveedor: Sula")));
    }

    // Takes one screen through three tries: a 404, a reply of the wrong shape and a good record.
    // The request count rises 1, 2, 4, since the company is asked for only after a record that
    // reads.
    void failedReadOffersRetry() {
        Fixture f;
        f.backend.setStatus(kGet, QStringLiteral("/compras/0"), 404, {{"message", "No existe"}});
        f.backend.onJson(kGet, QStringLiteral("/empresa"), Json::array());
        auto* s = f.show(new ReciboCompraScreen(0, *f.service));
        // Printing is off while the first read is still pending, not just after it fails.
        QVERIFY(!s->imprimirButton()->isEnabled());
        QSignalSpy ended(s, &ReciboRegistroScreen::loadEnded);
        QVERIFY(ended.wait(3000));
        QVERIFY(s->isFailedShown());
        QCOMPARE(s->failedLabel()->text(), QStringLiteral("No se pudo cargar el recibo de compra"));
        QVERIFY(!s->imprimirButton()->isEnabled());
        // The failure is told inside the screen, so no toast should repeat it.
        QVERIFY(f.toastTexts().isEmpty());
        QCOMPARE(f.backend.requests().size(), 1);  // the company only after the record
        // Removes the forced 404, so that the reply set next is the one the retry receives.
        f.backend.clearOverrides();
        // A record that is not an object is a failed read too, never a receipt of zeros.
        f.backend.onJson(kGet, QStringLiteral("/compras/0"), Json("no es un objeto"));
        s->reintentarButton()->click();
        QVERIFY(ended.wait(3000));
        QCOMPARE(f.backend.requests().size(), 2);
        QVERIFY(s->isFailedShown());
        QVERIFY(!s->imprimirButton()->isEnabled());
        // A record is shown; a company list is no company.
        f.backend.onJson(kGet, QStringLiteral("/compras/0"), {{"id", 0}, {"total", 0}});
        s->reintentarButton()->click();
        QVERIFY(ended.wait(3000));
        // Two earlier requests plus the record and the company make four. The company's reply is a
        // list, so there is no logo to ask for and the receipt is shown without a company.
        QCOMPARE(f.backend.requests().size(), 4);
        QVERIFY(s->isPreviewShown());
        QVERIFY(!s->empresa());
        QVERIFY(vok::test::PdfReader(s->_buildPdf()).text().contains(QStringLiteral("Sin detalle.")));
    }

    void expenseNeedsAnObject_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("shown");
        QTest::newRow("object") << QByteArray(R"({"id":9,"monto":"20","descripcion":"Taxi"})") << true;
        QTest::newRow("list") << QByteArray("[]") << false;
    }
    // Runs the expense screen through the same load as the purchase one. Only an object counts as
    // a record, so an empty list ends in the failed view with the expense wording.
    void expenseNeedsAnObject() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, shown);
        Fixture f;
        GastosService gastos(*f.http);
        f.backend.onJson(kGet, QStringLiteral("/gastos/9"), Json::parse(reply));
        f.backend.onJson(kGet, QStringLiteral("/empresa"), {{"razon_social", "Comercial Demo"}});
        auto* s = f.show(new ReciboGastoScreen(9, gastos));
        QSignalSpy ended(s, &ReciboRegistroScreen::loadEnded);
        QVERIFY(ended.wait(3000));
        QCOMPARE(s->title(), QStringLiteral("Recibo gasto #9"));
        QCOMPARE(s->isPreviewShown(), shown);
        if (!shown) QCOMPARE(s->failedLabel()->text(), QStringLiteral("No se pudo cargar el recibo de gasto"));
        else QVERIFY(vok::test::PdfReader(s->_buildPdf()).text().contains(QStringLiteral("Taxi")));
    }

    void noPrinterOpensTheDialogWithoutAToast() {
        Fixture f;
        auto plugin = std::make_unique<ReciboPrinting>();
        // The registry takes the plugin over, so this plain pointer is kept for the checks. It
        // stays valid until cleanup empties the registry.
        ReciboPrinting* printing = plugin.get();
        vok::engine::PluginRegistry::instance().add(std::move(plugin));
        f.backend.onJson(kGet, QStringLiteral("/compras/5"), {{"id", 5}});
        f.backend.onJson(kGet, QStringLiteral("/empresa"), Json::object());
        auto* s = f.show(new ReciboCompraScreen(5, *f.service));
        QSignalSpy ended(s, &ReciboRegistroScreen::loadEnded);
        QVERIFY(ended.wait(3000));
        s->imprimirButton()->click();
        // Printing may finish after the click returns, so the count is polled and not read at
        // once.
        QTRY_COMPARE(printing->dialogs, 1);
        QVERIFY(vok::test::PdfReader(printing->pdf).text().contains(QStringLiteral("RECIBO DE COMPRA #5")));
        // Gives a late toast time to appear, as an immediate check could pass too early.
        QTest::qWait(50);
        QVERIFY(f.toastTexts().isEmpty());
    }

    void closedMidRequestChangesNothing() {
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/compras/5"), {{"id", 5}});
        // The delay leaves time to delete the screen while its request is open. The 500 ms wait
        // below outlasts the 300 ms, so the reply comes due after the screen is gone and must not
        // lead to a request for the company.
        f.backend.setDelay(kGet, QStringLiteral("/compras/5"), 300);
        QPointer<ReciboCompraScreen> s = f.show(new ReciboCompraScreen(5, *f.service));
        QTRY_COMPARE(f.backend.requests().size(), 1);
        delete s.data();
        QTest::qWait(500);
        QCOMPARE(f.backend.requests().size(), 1);
    }
};
VOK_TEST(ReciboScreensTest)

#include "recibo_registro_tests.moc"
