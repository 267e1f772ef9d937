/*
 * Checks product labels from the typed count to the printed bars. A product is prepared into
 * pictures and a Code128 symbol, laid out in millimetres and written to PDF; the tests inspect
 * each stage and render the page to read the bars back from its pixels. Expected bar widths come
 * from a table kept here, so the encoder is not checked against itself. The logo download is
 * tested with a fake backend.
 */
#include <cstring>

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "screens/productos/detalle/etiquetas_pdf.h"
#include "support/backend/fake_backend.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "printing/code128.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {
using PdfLeido = vok::test::PdfReader;

// Dark runs along one row of a rendered page: the bars a scanner would see.
int barrasEnFila(const QImage& img, int y) {
    // Counts changes from light to dark, so a bar many pixels wide still counts once.
    int runs = 0;
    bool dark = false;
    for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        // Opacity is tested too, because a transparent pixel may have black colour values and
        // would otherwise pass for a bar.
        const bool d = qAlpha(p) > 128 && qGray(p) < 128;
        if (d && !dark) ++runs;
        dark = d;
    }
    return runs;
}

// A small opaque picture, twice as wide as high, encoded in memory for the tests that need a logo.
QByteArray pngLogo() {
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}
// Code128 symbol patterns, by symbol value: widths in modules of bar, space, bar, space,
// bar, space (the stop, 106, has a final bar more). Written out from the symbology's
// table, not taken from the encoder.
const char* const kCode128Patterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// Joins the patterns of the given symbol values into one list of widths. Values must lie between 0
// and 106, as they index the table directly; 104 gives 2, 1, 1, 2, 1, 4.
QList<int> code128Widths(const QList<int>& values) {
    QList<int> out;
    for (int v : values)
        for (const char* c = kCode128Patterns[v]; *c; ++c) out << (*c - '0');
    return out;
}

// Bar and space widths in modules of an encoded symbol, left to right.
QList<int> symbolWidths(const Code128Symbol& symbol) {
    QList<int> out;
    for (int i = 0; i < symbol.bars.size(); ++i) {
        if (i > 0) out << qRound(symbol.bars[i].left() - symbol.bars[i - 1].right());
        out << qRound(symbol.bars[i].width());
    }
    return out;
}

// Dark and light run lengths along one row, from the first dark pixel to the last.
QList<int> runsInRow(const QImage& img, int y) {
    QList<int> runs;
    bool started = false, dark = false;
    int length = 0;
    for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        const bool d = qAlpha(p) > 128 && qGray(p) < 128;
        // The left margin is passed over without being counted, so the list starts with a bar.
        if (!started) {
            if (!d) continue;
            started = true;
            dark = true;
        }
        if (d == dark) {
            ++length;
        } else {
            // A change of colour closes the current run, and the pixel just read is the first of
            // the next one.
            runs << length;
            dark = d;
            length = 1;
        }
    }
    if (started && dark) runs << length;  // a trailing light run is the margin
    return runs;
}
}  // namespace

class EtiquetasPdfTest : public QObject {
    Q_OBJECT
private slots:
    // Whatever is typed must end up between 1 and 500. Text that is not a whole number falls back
    // to 1, so "2.5" is not rounded.
    void labelCount_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("cantidad");
        QTest::newRow("empty") << QString() << 1;
        QTest::newRow("zero") << QStringLiteral("0") << 1;
        QTest::newRow("negative") << QStringLiteral("-3") << 1;
        QTest::newRow("letters") << QStringLiteral("abc") << 1;
        QTest::newRow("decimal") << QStringLiteral("2.5") << 1;
        QTest::newRow("above") << QStringLiteral("501") << 500;
        // Too large for a 32-bit int, yet expected at the upper limit: overflow must not be
        // treated like unreadable text, which would give 1.
        QTest::newRow("huge") << QStringLiteral("99999999999") << 500;
        QTest::newRow("blanks") << QStringLiteral("  12 ") << 12;
    }
    void labelCount() {
        QFETCH(QString, texto);
        QFETCH(int, cantidad);
        QCOMPARE(etiquetas::cantidadEtiquetas(texto), cantidad);
    }

    // Prints the largest batch and a single label of the same product, to compare page count, page
    // size and file size.
    void pagesHaveTheLabelSizeAndCount() {
        const Json producto = {{"nombre", "Café molido"}, {"codigo_barra", "7501234"},
                               {"descripcion", "Bolsa 500 g"}, {"marca", {{"nombre", "Maya"}}}};
        const auto etiqueta = etiquetas::prepararEtiqueta(producto);
        // The count passes through cantidadEtiquetas() as it would from the input field, so "501"
        // yields 500 pages here and "abc" a single one further down.
        PdfLeido quinientas(etiquetas::buildEtiquetaPdf(etiqueta, etiquetas::cantidadEtiquetas(QStringLiteral("501"))));
        QCOMPARE(quinientas.doc.status(), QPdfDocument::Status::Ready);
        QCOMPARE(quinientas.doc.pageCount(), 500);
        for (int i = 0; i < quinientas.doc.pageCount(); ++i) {
            const QSizeF s = quinientas.pageSize(i);
            // The page is 38 x 25 mm: 38 / 25.4 x 72 = 107.7165 pt and 25 / 25.4 x 72 = 70.8661
            // pt.
            QVERIFY2(std::abs(s.width() - 107.7165) < 0.001 && std::abs(s.height() - 70.8661) < 0.001,
                     qPrintable(QStringLiteral("page %1: %2 x %3").arg(i).arg(s.width()).arg(s.height())));
        }
        // Pictures are shared: 500 pages cost little more than one.
        PdfLeido una(etiquetas::buildEtiquetaPdf(etiqueta, etiquetas::cantidadEtiquetas(QStringLiteral("abc"))));
        QCOMPARE(una.doc.pageCount(), 1);
        // If each page carried its own copy of the pictures, the size would grow roughly with the
        // page count and pass this bound by far.
        QVERIFY(quinientas.bytes.size() < una.bytes.size() * 100);
        // Texts are pictures: the page holds no PDF text.
        QVERIFY(una.text(0).trimmed().isEmpty());
    }

    // Follows one code from the JSON field to the rendered page. Blanks, line breaks and tabs are
    // removed inside the code as well as around it.
    void barcodeCarriesTheCodeWithoutBlanks() {
        const Json producto = {{"nombre", "Azúcar"}, {"codigo_barra", " 750 12\n34\t56 "}};
        QCOMPARE(etiquetas::datosCodigoBarras(producto["codigo_barra"]), QStringLiteral("750123456"));
        // A missing code arrives as JSON null and becomes an empty string rather than an error.
        QCOMPARE(etiquetas::datosCodigoBarras(Json()), QString());

        const auto etiqueta = etiquetas::prepararEtiqueta(producto);
        QCOMPARE(etiqueta.codigo, QStringLiteral("750123456"));
        QVERIFY(etiqueta.barras);
        QCOMPARE(etiqueta.barras->data, QStringLiteral("750123456"));
        const auto esperado = encodeCode128(QStringLiteral("750123456"));
        const auto conBlancos = encodeCode128(QStringLiteral("750 12"));
        QVERIFY(esperado && conBlancos);
        QCOMPARE(etiqueta.barras->bars, esperado->bars);
        // Shows that different codes give different bars, so the equality just above does tell
        // something.
        QVERIFY(esperado->bars != conBlancos->bars);
        QVERIFY(etiqueta.digitos);

        // Read back: a row through the drawn symbol crosses exactly its bars.
        PdfLeido pdf(etiquetas::buildEtiquetaPdf(etiqueta, 1));
        const auto d = etiquetas::distribuir(etiqueta);
        QVERIFY(d.barras);
        // Pixels per millimetre of the rendered page: 4000 over 38 mm is about 105, enough for
        // narrow bars to stay apart.
        const double pxPorMm = 4000.0 / etiquetas::kPaginaAnchoMm;
        const QImage pagina = pdf.render(0, QSize(4000, int(4000 * 25.0 / 38.0)));
        // Half way down the barcode box, so the row stays clear of the digits and the other texts.
        const int y = int((d.barras->top() + d.barras->height() / 2) * pxPorMm);
        QCOMPARE(barrasEnFila(pagina, y), int(esperado->bars.size()));
        // The symbol spans the content width from the left margin.
        int primera = -1;
        // Stops at the first dark pixel, the left edge of the first bar.
        for (int x = 0; x < pagina.width() && primera < 0; ++x)
            if (qAlpha(pagina.pixel(x, y)) > 128 && qGray(pagina.pixel(x, y)) < 128) primera = x;
        // The bars begin right at the content margin: the box adds no blank zone of its own in
        // front of them.
        QVERIFY(std::abs(primera / pxPorMm - etiquetas::kMargenIzquierdoMm) < 0.1);
    }

    // The rows cover text in code B, digits in code C and a switch between them. The checksum is
    // the start value plus each value times its position, modulo 103: for "75012345", 105 + 75 + 2
    // + 69 + 180 = 431, which leaves 19.
    void barsFollowTheCode128Table_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QList<int>>("valores");  // start, data, checksum, stop
        QTest::newRow("code B text") << QStringLiteral("VOK-abc") << QList<int>{104, 54, 47, 43, 13, 65, 66, 67, 78, 106};
        // Code C packs two digits into one symbol, so eight digits become 75, 1, 23 and 45.
        QTest::newRow("code C digits") << QStringLiteral("75012345") << QList<int>{105, 75, 1, 23, 45, 19, 106};
        QTest::newRow("letters then a digit run")
            << QStringLiteral("ab123456") << QList<int>{104, 65, 66, 99, 12, 34, 56, 19, 106};
    }
    void barsFollowTheCode128Table() {
        QFETCH(QString, texto);
        QFETCH(QList<int>, valores);
        // Checks the table before relying on it: a single mistyped digit would break the sum. The
        // stop pattern is the exception, with seven widths and 13 modules.
        for (const char* pattern : kCode128Patterns) {  // the table itself: 11 modules, even bars
            int sum = 0, bars = 0;
            for (int i = 0; pattern[i]; ++i) {
                sum += pattern[i] - '0';
                // Even positions are the bars, as a pattern starts with one.
                if (i % 2 == 0) bars += pattern[i] - '0';
            }
            QVERIFY(sum == 11 || (sum == 13 && std::strlen(pattern) == 7));
            QCOMPARE(bars % 2, 0);
        }
        const QList<int> expected = code128Widths(valores);
        // Total width of the symbol in modules. "75012345" has six symbols of 11 and the stop of
        // 13, 79 together.
        int modules = 0;
        for (int w : expected) modules += w;

        const auto etiqueta = etiquetas::prepararEtiqueta({{"nombre", "X"}, {"codigo_barra", texto.toStdString()}});
        QVERIFY(etiqueta.barras);
        // Equal to the bare sum of the patterns, so `modules` does not include blank margins.
        QCOMPARE(etiqueta.barras->modules, modules);
        QCOMPARE(symbolWidths(*etiqueta.barras), expected);

        // The printed label carries the same bars.
        PdfLeido pdf(etiquetas::buildEtiquetaPdf(etiqueta, 1));
        const auto d = etiquetas::distribuir(etiqueta);
        QVERIFY(d.barras);
        const double pxPorMm = 4000.0 / etiquetas::kPaginaAnchoMm;
        const QImage pagina = pdf.render(0, QSize(4000, int(4000 * 25.0 / 38.0)));
        const QList<int> runs = runsInRow(pagina, int((d.barras->top() + d.barras->height() / 2) * pxPorMm));
        int span = 0;
        // The drawn symbol serves as its own scale: its full pixel width stands for all the
        // modules, so the test needs no fixed module size.
        for (int r : runs) span += r;
        QList<int> drawn;
        // Turns pixels back into modules. With 79 modules over 3950 pixels, a run of 100 is 100 x
        // 79 / 3950 = 2. Rounding takes up the blur at the edges, and the conversion to double
        // avoids an integer division.
        for (int r : runs) drawn << qRound(r * double(modules) / span);
        QCOMPARE(drawn, expected);
    }

    // A code that cannot be encoded costs the label its bars, not the label itself: the reason is
    // kept in errorBarras and the page is still produced.
    void codesOutsideCode128AreReported() {
        const auto etiqueta = etiquetas::prepararEtiqueta({{"nombre", "X"}, {"codigo_barra", "ÑANDÚ"}});
        QVERIFY(!etiqueta.barras);
        QVERIFY(etiqueta.errorBarras.contains(QStringLiteral("Code128")));
        QVERIFY(etiqueta.digitos);  // the code is still printed
        PdfLeido pdf(etiquetas::buildEtiquetaPdf(etiqueta, 1));
        QCOMPARE(pdf.doc.pageCount(), 1);
    }

    // Compares the layout of a nearly empty label with a full one: what is absent has no box, and
    // what is present moves the boxes below it.
    void boxesFollowTheContent() {
        // No brand and no logo: the name starts at the top of the content, one line in 4 mm.
        const auto corta = etiquetas::prepararEtiqueta({{"nombre", "  Sal  "}, {"codigo_barra", ""}});
        QCOMPARE(corta.nombre->lineas, 1);
        const auto d1 = etiquetas::distribuir(corta);
        // An empty code leaves out the digits as well as the bars.
        QVERIFY(!d1.logo && !d1.marca && !d1.barras && !d1.digitos && !d1.descripcion);
        // The 1e-9 here and below allows for floating-point remainders when millimetres are added
        // up.
        QVERIFY(d1.nombre->top() >= etiquetas::kMargenSuperiorMm - 1e-9);
        QVERIFY(d1.nombre->bottom() <= etiquetas::kMargenSuperiorMm + 4.0 + 1e-9);
        QCOMPARE(d1.nombre->left(), etiquetas::kMargenIzquierdoMm);

        const QString larga = QStringLiteral("Salsa de tomate natural con albahaca fresca y ajo asado en frasco ") +
                              QStringLiteral("de vidrio reciclable edición especial para restaurantes y hoteles ") +
                              QStringLiteral("con receta tradicional hondureña de la abuela");
        // The text is long enough to fill the given limit of lines, so the same string tests two
        // lines and one; 552 is the greatest picture width.
        const auto dos = etiquetas::renderTextImageWrapped(larga, 2, 16, 552);
        QVERIFY(dos);
        QCOMPARE(dos->lineas, 2);
        const auto una = etiquetas::renderTextImageWrapped(larga, 1, 16, 552);
        QVERIFY(una->imagen.width() <= 552);
        QVERIFY(dos->imagen.height() > una->imagen.height());
        // Blank text gives no picture, which is how optional parts stay off the label.
        QVERIFY(!etiquetas::renderTextImageWrapped(QStringLiteral("   "), 2, 16, 552));

        // A product with every part filled in, including a name that needs both of its lines.
        const auto conMarca = etiquetas::prepararEtiqueta(
            {{"nombre", larga.toStdString()}, {"codigo_barra", "123"}, {"descripcion", "Frasco"}, {"marca", {{"nombre", "Maya"}}}},
            pngLogo());
        QVERIFY(conMarca.logo);
        const auto d2 = etiquetas::distribuir(conMarca);
        QVERIFY(d2.logo && d2.marca && d2.nombre && d2.descripcion && d2.barras && d2.digitos);
        QVERIFY(d2.logo->height() <= 4.5 + 1e-9);
        QVERIFY(d2.marca->right() <= etiquetas::kMargenIzquierdoMm + etiquetas::kContenidoAnchoMm + 1e-9);
        // With a logo and brand present the name starts below their strip of 4.5 mm instead of at
        // the top margin.
        QVERIFY(d2.nombre->top() >= etiquetas::kMargenSuperiorMm + 4.5 - 1e-9);
        // A name of two lines takes 6 mm, so the description begins at least 4.5 + 6 = 10.5 mm
        // below the top margin.
        QVERIFY(d2.descripcion->top() >= etiquetas::kMargenSuperiorMm + 4.5 + 6.0 - 1e-9);
        QCOMPARE(d2.barras->height(), 6.0);
        QVERIFY(d2.digitos->bottom() <= etiquetas::kPaginaAltoMm - etiquetas::kMargenInferiorMm + 1e-9);
    }

    // The label builder and descargarLogo() ask for the same address one after the other, yet the
    // backend sees one request: the second answer comes from the kept picture.
    void logoIsFetchedOnceWithoutSessionHeaders() {
        FakeBackend backend;
        QVERIFY(backend.start());
        const QByteArray png = pngLogo();
        backend.on(QStringLiteral("GET"), QStringLiteral("/imagenes/logo.png"),
                   [png](const RecordedRequest&) { return FakeResponse::text(png, 200, "image/png"); });
        const QString url = backend.baseUrl() + QStringLiteral("/imagenes/logo.png");
        const QByteArray pdf = vok::test::wait(etiquetas::buildEtiquetaPdf(Json{{"nombre", "Sal"}}, url, 2));
        QCOMPARE(vok::test::wait(etiquetas::descargarLogo(url)), png);
        // Has to follow both calls, since a second download would show up just here.
        QCOMPARE(backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/imagenes/logo.png")).size(), 1);
        // The logo address may lie outside the API, so the session's token and tenant must not
        // travel with the request.
        QVERIFY(!backend.lastRequest().hasHeader("Authorization"));
        QVERIFY(!backend.lastRequest().hasHeader("X-Tenant"));
        PdfLeido leido(pdf);
        QCOMPARE(leido.doc.pageCount(), 2);

        // Not an http address, or an unreachable one: no logo, no failure.
        QVERIFY(vok::test::wait(etiquetas::descargarLogo(QStringLiteral("imagenes/logo.png"))).isEmpty());
        // A different name is needed here, because logo.png is already kept and would not reach
        // the backend again.
        backend.setStatus(QStringLiteral("GET"), QStringLiteral("/imagenes/otro.png"), 404);
        QVERIFY(vok::test::wait(etiquetas::descargarLogo(backend.baseUrl() + QStringLiteral("/imagenes/otro.png"))).isEmpty());
    }
};

VOK_TEST(EtiquetasPdfTest)
#include "etiquetas_pdf_tests.moc"
