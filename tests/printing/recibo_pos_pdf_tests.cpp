/*
 * Checks the till receipt in three layers: the wrapping estimate, the page height computed from
 * it, and the finished PDF read back as size and text. The tests start from one sample sale worth
 * 568 pt, change a field or two and state the height as that base plus or minus the parts
 * concerned. The last test goes through the asynchronous builder, which fetches the logo over HTTP
 * from a fake backend.
 */
#include <QBuffer>
#include <QImage>
#include <QTest>

#include "core/api_client.h"
#include "documents/factura_documento.h"
#include "documents/numero_letras.h"
#include "printing/recibo_pos_pdf.h"
#include "support/backend/fake_backend.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Encodes a plain picture in memory. Its proportions matter more than its content: a wide one fits
// the space the page reserves, a tall one outgrows it.
QByteArray reciboPng(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before being saved.
    img.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// One sale line without tax or a list price; the tests add those where they need them.
Json reciboLinea(const std::string& nombre, double cantidad, double precio) {
    return {{"cantidad", cantidad}, {"precio", precio}, {"producto", {{"nombre", nombre}}}};
}

// Three ordinary lines, one payment, a company with address and logo, no invoice: the
// example page of 390 + 3 x 24 + 16 + 56 + 30 + 4 = 568 pt.
Json reciboRecord() {
    // The lines come to 1 x 100 + 2 x 25 + 1 x 50 = 200, which the payment covers exactly. The
    // customer hands over 250, so the receipt has to show 50 of change.
    Json venta = {{"id", 12},
                  {"tipo_documento", "Recibo"},
                  {"fecha", "2025-03-01T10:00:00"},
                  {"cliente", {{"nombre", "Ana Reyes"}}},
                  {"detalles", Json::array({reciboLinea("Café molido", 1, 100), reciboLinea("Azúcar", 2, 25),
                                            reciboLinea("Arroz", 1, 50)})},
                  {"pagos", Json::array({{{"metodo", "Efectivo"}, {"monto", 200}, {"monto_entregado", 250}}})}};
    Json empresa = {{"razon_social", "Comercial Nubra"}, {"direccion", "Col. Palmira"}, {"logo", "logo.png"}};
    return {{"venta", venta}, {"empresa", empresa}};
}

// `codigo` switches the product code column. Without it names have more room, 30 characters a line
// instead of 24, so it affects the height as well as the table header.
FacturaDocumento reciboDoc(const Json& record, bool codigo = true) {
    DocumentPrintOptions o;
    o.showCodigoBarra = codigo;
    return FacturaDocumento(record, o);
}

// Turns the sample receipt into an invoice with a number, tax and a CAI block, leaving lines and
// amounts alone so that height differences come from those additions.
Json reciboFactura() {
    Json r = reciboRecord();
    // A reference into `r`: the edits below change the record that is returned.
    Json& v = r["venta"];
    v["tipo_documento"] = "Factura";
    v["numero_factura"] = "000-001-01-00000077";
    Json isv = {{"id", 1}, {"nombre", "ISV 15%"}, {"porcentaje", 15}, {"activo", true}};
    // The three lines get the same tax, so they add up to a single tax entry, worth 16 pt in the
    // height tests.
    for (Json& d : v["detalles"]) d["producto"]["impuesto"] = isv;
    v["cai"] = {{"cai", "ABC-123"}, {"fecha_limite", "2027-06-30"}, {"numero_inicial", 1}, {"rango_final", 500}};
    return r;
}

}  // namespace

class ReciboPosPdfTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a text, the characters per line, the cap and the expected count. Lengths
    // round up: 25 characters at 24 need 2 lines, 50 need 3.
    void wrappedLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("chars");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("lines");
        // Blank text takes no line at all, not one empty line.
        QTest::newRow("blank") << "   " << 24 << 2 << 0;
        QTest::newRow("25 at 24") << QString(25, QLatin1Char('a')) << 24 << 2 << 2;
        QTest::newRow("25 at 30") << QString(25, QLatin1Char('a')) << 30 << 2 << 1;
        // 100 characters at 24 would need 5 lines; the cap holds the result at 2.
        QTest::newRow("100 kept at max") << QString(100, QLatin1Char('a')) << 24 << 2 << 2;
        QTest::newRow("50 at 24, max 3") << QString(50, QLatin1Char('a')) << 24 << 3 << 3;
        // Both \r\n and a lone \r end a piece. The middle piece is blank and adds nothing, which
        // leaves "abc" and "def".
        QTest::newRow("pieces, blanks skipped") << "abc\r\n  \rdef\n" << 24 << 5 << 2;
        // Pieces wrap on their own: 30 characters need 2 lines each, so 4 together. Counting the
        // 60 letters as one run would give 3.
        QTest::newRow("pieces summed") << QString(30, QLatin1Char('a')) + "\n" + QString(30, QLatin1Char('b')) << 24 << 5
                                       << 4;
    }
    void wrappedLines() {
        QFETCH(QString, text);
        QFETCH(int, chars);
        QFETCH(int, max);
        QFETCH(int, lines);
        QCOMPARE(recibo_pos::estimateWrappedLines(text, chars, max), lines);
    }

    // `change` is a key that heightEstimate() turns into an edit of the record; an empty key
    // leaves the sample as it is.
    void heightEstimate_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("codigo");
        QTest::addColumn<double>("height");
        QTest::newRow("the example") << "" << true << 568.0;
        // 25 characters exceed the 24 that fit beside the code column, so the name takes a second
        // line and the page grows by 10 pt. Without the column the limit is 30 and nothing
        // changes.
        QTest::newRow("25-char name, code column") << "name25" << true << 578.0;
        QTest::newRow("25-char name, no code column") << "name25" << false << 568.0;
        // Names are capped at two lines, so 100 characters cost the same 10 pt as 25.
        QTest::newRow("100-char name") << "name100" << true << 578.0;
        QTest::newRow("no company") << "noempresa" << true << 568.0 - 16 - 56;
        // One tax entry and the CAI block.
        QTest::newRow("invoice") << "factura" << true << 568.0 + 16 + 110;
        // The document type is compared with its case: "factura" gets neither the tax row nor the
        // CAI block, though the record still holds the data for both.
        QTest::newRow("lower-case factura") << "factura-lower" << true << 568.0;
        QTest::newRow("shipping and savings") << "envio-ahorro" << true << 568.0 + 16 + 34 + 10;
    }
    void heightEstimate() {
        QFETCH(QString, change);
        QFETCH(bool, codigo);
        QFETCH(double, height);
        // The prefix covers both invoice rows; the lower-case one is changed further below.
        Json r = change.startsWith("factura") ? reciboFactura() : reciboRecord();
        Json& v = r["venta"];
        if (change == "name25") v["detalles"][0]["producto"]["nombre"] = std::string(25, 'x');
        if (change == "name100") v["detalles"][0]["producto"]["nombre"] = std::string(100, 'x');
        if (change == "noempresa") r.erase("empresa");
        if (change == "factura-lower") v["tipo_documento"] = "factura";
        if (change == "envio-ahorro") {
            // A shipping charge is an ordinary entry in the line list, marked by a flag and
            // described by itself instead of through a product.
            v["detalles"].push_back({{"descripcion", "Envío"}, {"cantidad", 1}, {"precio", 30}, {"es_envio", true}});
            v["detalles"][0]["producto"]["precio"] = 120;  // sold at 100: savings and a normal-price line
        }
        QCOMPARE(recibo_pos::estimatePosPdfHeightPoints(reciboDoc(r, codigo)), height);
    }

    // The example page is 75 mm x 568 pt with or without its logo, and reads its
    // totals, payment, words and closing.
    void examplePage_data() {
        QTest::addColumn<bool>("withLogo");
        QTest::newRow("logo loaded") << true;
        QTest::newRow("logo failed") << false;
    }
    // Reads the page back at its expected size: 75 mm is 75 / 25.4 x 72 = 212.598 pt. The height
    // is the same without a logo because the estimate reserves its space either way.
    void examplePage() {
        QFETCH(bool, withLogo);
        vok::test::PdfReader pdf(recibo_pos::buildPdf(reciboDoc(reciboRecord()), withLogo ? reciboPng(80, 40) : QByteArray()));
        QCOMPARE(pdf.pageCount(), 1);
        QVERIFY(qAbs(pdf.pageSize(0).width() - 212.598) < 0.01);
        QVERIFY(qAbs(pdf.pageSize(0).height() - 568) < 0.01);
        // Runs of blanks and line breaks collapse into single blanks, so table headings and
        // amounts in separate columns can be searched as one phrase.
        const QString text = pdf.text(0).simplified();
        for (const QString& part :
             {QStringLiteral("Comercial Nubra"), QStringLiteral("Col. Palmira"), QStringLiteral("COMPROBANTE DE VENTA"),
              QStringLiteral("Cliente: Ana Reyes"), QStringLiteral("Cod Cant Precio Total"), QStringLiteral("Subtotal: 200.00"),
              QStringLiteral("Total: 200.00"), QStringLiteral("Pago (Efectivo): 200.00"),
              QStringLiteral("Efectivo Entregado: 250.00"), QStringLiteral("Cambio: 50.00"),
              QStringLiteral("Total en letras: ") + NumeroALetras::numeroALetras(200),
              QStringLiteral("¡Gracias por su compra!")})
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" | ") + text));
        // A plain receipt must not show tax or CAI data, so their absence is checked along with
        // the texts.
        QVERIFY(!text.contains("ISV"));
        QVERIFY(!text.contains("Datos del CAI"));
    }

    // An invoice shows its number, its tax line and the CAI block with the range on one line.
    void invoiceAndCai() {
        // Built without the code column, so the table header has to start at "Cant". The range 1
        // to 500 from the record is printed padded to eight digits.
        vok::test::PdfReader pdf(recibo_pos::buildPdf(reciboDoc(reciboFactura(), false), QByteArray()));
        const QString text = pdf.text(0).simplified();
        for (const char* part : {"Factura: 000-001-01-00000077", "Cant Precio Total", "ISV 15%:", "Datos del CAI",
                                 "CAI: ABC-123", "Fecha límite: 2027-06-30", "Rango autorizado: 00000001 - 00000500",
                                 "Original: Cliente. Copia: Obligado Tributario Emisor"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), qPrintable(QString::fromUtf8(part) + " | " + text));
        QVERIFY(!text.contains("Cod "));
        // 568 + 16 + 110 = 694 pt: the real page matches the estimate, so no content had to be
        // given extra room.
        QVERIFY(qAbs(pdf.pageSize(0).height() - (568 + 16 + 110)) < 0.01);
    }

    // Cash with nothing handed over: the change is 0.00, never negative.
    void cashWithoutHandedOver() {
        Json r = reciboRecord();
        // Replaces the payment with one that lacks monto_entregado. It is read as 0, and 0 - 100
        // would give -100 of change.
        r["venta"]["pagos"] = Json::array({{{"metodo", "Efectivo"}, {"monto", 100}}});
        const QString text = vok::test::PdfReader(recibo_pos::buildPdf(reciboDoc(r), QByteArray())).text(0).simplified();
        QVERIFY2(text.contains("Efectivo Entregado: 0.00 Cambio: 0.00"), qPrintable(text));
    }

    // Content taller than the estimate (a tall logo) gets a taller page: the totals, the
    // words and the closing stay on it.
    void tallContentGetsATallerPage() {
        Json r = reciboFactura();
        // The logo is five times as high as it is wide, while the estimate sees just the record
        // and not the picture. The estimate is 694 pt, so the page has to exceed 994.
        vok::test::PdfReader pdf(recibo_pos::buildPdf(reciboDoc(r), reciboPng(40, 200)));
        const double estimate = recibo_pos::estimatePosPdfHeightPoints(reciboDoc(r));
        QVERIFY2(pdf.pageSize(0).height() > estimate + 300, qPrintable(QString::number(pdf.pageSize(0).height())));
        const QString text = pdf.text(0).simplified();
        QVERIFY(text.contains("Total en letras:"));
        QVERIFY(text.contains("Datos del CAI"));
        QVERIFY(text.contains(QStringLiteral("¡Gracias por su compra!")));
    }

    // The builder fetches the logo itself, without the session's headers, and a failed
    // logo leaves the page as it is.
    void builderFetchesTheLogo_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("logo served") << 200;
        QTest::newRow("logo missing") << 404;
    }
    // Runs the builder with and without a logo on the backend and expects the same page height, as
    // in the test with ready bytes.
    void builderFetchesTheLogo() {
        QFETCH(int, status);
        vok::test::FakeBackend backend;
        backend.start();
        // With an empty prefix the route is the bare /imagenes path.
        backend.setApiPrefix(QString());
        ApiClient::setBaseUrl(backend.baseUrl());
        backend.on("GET", "/imagenes/logo.png", [status](const RecordedRequest&) {
            return status == 200 ? FakeResponse::text(reciboPng(80, 40), 200, "image/png")
                                 : FakeResponse::json({{"message", "no"}}, status);
        });
        const QByteArray bytes = vok::test::wait(buildReciboPosPdf(reciboDoc(reciboRecord())));
        // The base URL is static and shared by the whole test program. It is reset before the
        // checks, because a failing check returns at once and would leave it set for later tests.
        ApiClient::setBaseUrl(QString());
        const auto reqs = backend.requestsTo("GET", "/imagenes/logo.png");
        // Exactly one request also guards the first() on the next line, which needs a non-empty
        // list.
        QCOMPARE(reqs.size(), 1);
        QVERIFY(!reqs.first().hasHeader("Authorization"));
        vok::test::PdfReader pdf(bytes);
        QVERIFY(qAbs(pdf.pageSize(0).height() - 568) < 0.01);
    }
};

VOK_TEST(ReciboPosPdfTest)
#include "recibo_pos_pdf_tests.moc"
