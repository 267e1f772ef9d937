// The batch sheet: the screen's load (batch, then company and logo), its three views and
// "Reintentar", and the Letter document read back with QtPdf.
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>

#include "screens/transferencias/transferencia_inventario_pdf_screen.h"
#include "screens/transferencias/transferencia_pdf.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"
#include "transferencias/transferencias_fixture.h"
#include "widgets/pdf_preview_widget.h"

namespace {

// Makes a small real PNG in memory, so the tests need no image file.
QByteArray pdfLogoPng() {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds the reply for a batch of `lineas` lines: types alternate from "Producto", names count
// from 1, and so do the quantities. The total quantity is a fixed text that is not their sum, so a
// sheet that added up the lines itself would show: for 60 lines it would print 1830 and not 12.50.
Json pdfLote(int lineas) {
    Json detalles = Json::array();
    for (int i = 0; i < lineas; ++i)
        detalles.push_back({{"tipo", i % 2 ? "Ingrediente" : "Producto"}, {"nombre", "Artículo " + std::to_string(i + 1)},
                            {"cantidad", 1 + i}});
    return {{"lote_id", "L-7"},
            {"fecha", "2025-03-07T15:20:00Z"},
            {"sucursal_origen", {{"nombre", "Matriz"}}},
            {"sucursal_destino", {{"nombre", "Norte"}}},
            {"estado", "Completada"},
            {"total_items", lineas},
            {"total_cantidad", "12.50"},
            {"detalles", detalles}};
}

// Opens the sheet's screen on batch L-7 and returns when its load has ended, well or not. The
// document is made separately from the load, so tests that look at the preview must call built()
// first. `status` applies to the batch only; the company is answered with 200.
struct PdfRun {
    TransferenciasFixture f;
    TransferenciaInventarioPdfScreen* screen = nullptr;
    explicit PdfRun(const Json& lote, const Json& empresa = {{"data", {{"razon_social", "Comercial Demo"}, {"rtn", "0801"}}}},
                    int status = 200) {
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/transferencias-inventario/L-7"), lote, status);
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/empresa"), empresa);
        // Answers for whatever file name is asked, so the name the screen chose is checked from
        // the recorded path and not by a missing image.
        f.backend.on(QStringLiteral("GET"), QStringLiteral("/imagenes/:file"), [](const vok::test::RecordedRequest&) {
            vok::test::FakeResponse r;
            r.body = pdfLogoPng();
            r.contentType = "image/png";
            return r;
        });
        screen = new TransferenciaInventarioPdfScreen(*f.service, QStringLiteral("L-7"));
        QSignalSpy loaded(screen, &TransferenciaInventarioPdfScreen::loadEnded);
        f.open(screen, 1000);
        // Waits only if the load did not already end during f.open(); the signal would not come a
        // second time.
        if (loaded.isEmpty()) loaded.wait(5000);
    }
    // Returns at once if the preview is no longer loading, since the signal has then passed;
    // otherwise waits up to five seconds and gives false if the sheet does not come.
    bool built() {
        QSignalSpy spy(screen, &TransferenciaInventarioPdfScreen::sheetBuilt);
        return !screen->preview()->isLoading() || spy.wait(5000);
    }
    QList<vok::test::RecordedRequest> logos() const {
        QList<vok::test::RecordedRequest> out;
        for (const auto& r : f.backend.requests())
            if (r.path.startsWith(QLatin1String("/imagenes/"))) out << r;
        return out;
    }
};

// Text read back without any blank: the reader breaks lines and words where the
// layout placed glyphs apart (the repeated header comes back one glyph per line).
QString pdfCompact(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Joins the pages, so a text can be looked for without knowing on which page it fell.
QString pdfAllText(vok::test::PdfReader& pdf) {
    QString all;
    for (int p = 0; p < pdf.pageCount(); ++p) all += pdfCompact(pdf.text(p));
    return all;
}

}  // namespace

// The first two tests build the document directly and read it back; the others go through the
// screen and its requests.
class TransferenciaPdfTest : public QObject {
    Q_OBJECT
private slots:
    void manyLinesFlowOverLetterPages() {
        // 60 lines are enough to need a second page, and the empty company object shows that the
        // sheet does not depend on it.
        const QByteArray bytes = transferencia_pdf::construir(pdfLote(60), Json::object(), pdfLogoPng());
        // With this variable set to a path, the document is also written there to be looked at.
        // The checks are the same either way.
        if (qEnvironmentVariableIsSet("VOK_DUMP_PDF")) {
            QFile out(qEnvironmentVariable("VOK_DUMP_PDF"));
            if (out.open(QIODevice::WriteOnly)) out.write(bytes);
        }
        vok::test::PdfReader pdf(bytes);
        QVERIFY(pdf.pageCount() >= 2);
        for (int p = 0; p < pdf.pageCount(); ++p) {
            // 612 by 792 points are 8.5 by 11 inches at 72 points each, Letter upright.
            QCOMPARE(pdf.pageSize(p), QSizeF(612, 792));
            const QString text = pdfCompact(pdf.text(p));
            // The table's header must stand on each page, not only on the first.
            for (const char* head : {"#", "Tipo", "Item", "Cantidad"})
                QVERIFY2(text.contains(QLatin1String(head)), qPrintable(QStringLiteral("page %1 lacks %2").arg(p).arg(head)));
        }
        const QString all = pdfAllText(pdf);
        // The last line is the one that would be missing if the flow stopped at a page's end.
        QVERIFY(all.contains(pdfCompact(QStringLiteral("Artículo 60"))));
        QVERIFY(all.contains(pdfCompact(QStringLiteral("TRANSFERENCIA DE INVENTARIO"))));
        QVERIFY(all.contains(pdfCompact(QStringLiteral("Fecha: 07/03/2025"))));
        QVERIFY(all.contains(pdfCompact(QStringLiteral("Origen: Matriz"))));
        QVERIFY(all.contains(pdfCompact(QStringLiteral("Destino: Norte"))));
        QVERIFY(all.contains(pdfCompact(QStringLiteral("Total de items: 60"))));
        // Printed as the reply gives it, with both decimals; read as a number it could lose the
        // last one.
        QVERIFY(all.contains(pdfCompact(QStringLiteral("Cantidad total: 12.50"))));
    }

    void headingAndCells_data() {
        QTest::addColumn<Json>("lote");
        QTest::addColumn<Json>("empresa");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        Json cantidades = pdfLote(0);
        // "2.50" is a text and must keep its final zero. The second line has neither type nor
        // quantity, which become "-" and 0.
        cantidades["detalles"] = Json::parse(R"([{"tipo":"Producto","nombre":"Café","cantidad":"2.50"},{"nombre":"Sal"}])");
        QTest::newRow("quantities as sent, none as 0")
            << cantidades << Json{{"razon_social", "Comercial Demo"}, {"rtn", "0801-1"}}
            << QStringList{"Comercial Demo", "RTN: 0801-1", "1 Producto Café 2.50", "2 - Sal 0"} << QStringList{};
        // Without a name the heading says "Empresa", while the tax id gets no placeholder: its
        // whole line is left out, label included. The next row asks the same for a tax id of
        // blanks.
        QTest::newRow("no name and no tax id") << pdfLote(1) << Json::object() << QStringList{"Empresa"} << QStringList{"RTN"};
        QTest::newRow("blank tax id") << pdfLote(1) << Json{{"rtn", "  "}} << QStringList{"Empresa"} << QStringList{"RTN"};
        // Neither value can be used: "ayer" is not a date and gives "-", and a text in place of
        // the list counts as no lines. The table's header is still printed.
        Json vacio = {{"fecha", "ayer"}, {"detalles", "no es lista"}};
        QTest::newRow("no values") << vacio << Json::object()
                                   << QStringList{"Lote: -", "Fecha: -", "Origen: -", "Destino: -", "Estado: -",
                                                  "Total de items: 0", "Cantidad total: 0", "Cantidad"}
                                   << QStringList{"Artículo"};
    }
    void headingAndCells() {
        QFETCH(Json, lote);
        QFETCH(Json, empresa);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // The logo bytes are not an image on purpose: the sheet must be made all the same, on one
        // page.
        vok::test::PdfReader pdf(transferencia_pdf::construir(lote, empresa, QByteArray("no es una imagen")));
        QCOMPARE(pdf.pageCount(), 1);
        const QString text = pdfCompact(pdf.text(0));
        // The expected text is stripped of blanks like the page. "2 - Sal 0" is looked for as
        // "2-Sal0", which also fixes the order of the cells in the row.
        for (const QString& t : present) QVERIFY2(text.contains(pdfCompact(t)), qPrintable(t + QStringLiteral(" in ") + text));
        for (const QString& t : absent) QVERIFY2(!text.contains(pdfCompact(t)), qPrintable(t));
    }

    void screenShowsTheSheet() {
        // Here the company comes under "empresa", while PdfRun's default has it under "data" and a
        // later test sends it bare. `logo` is null, so the name is taken from `logo_light`.
        PdfRun run(pdfLote(3), Json{{"empresa", {{"razon_social", "Comercial Demo"}, {"logo", nullptr}, {"logo_light", "l.png"}}}});
        QVERIFY(run.built());
        QVERIFY(run.screen->showsSheet());
        QCOMPARE(run.screen->titleText(), QStringLiteral("Transferencia L-7"));
        PdfPreviewWidget* preview = run.screen->preview();
        QVERIFY(!preview->hasError());
        QCOMPARE(preview->pagePointSize(0), QSizeF(612, 792));
        QCOMPARE(preview->documentName(), QStringLiteral("document.pdf"));
        QCOMPARE(preview->printJobName(), QStringLiteral("Document"));
        QVERIFY(preview->printButton()->isVisibleTo(preview));
        QVERIFY(preview->shareButton()->isVisibleTo(preview));
        // The logo from `logo_light`, fetched without the session's headers.
        const auto logos = run.logos();
        QCOMPARE(logos.size(), 1);
        QCOMPARE(logos.first().path, QStringLiteral("/imagenes/l.png"));
        QVERIFY(logos.first().header("authorization").isEmpty());
        const auto lote = run.f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/transferencias-inventario/L-7"));
        // The batch is read with the session's token, in contrast to the logo above.
        QCOMPARE(lote.first().header("authorization"), QByteArray("Bearer tok"));
        // The orientation switch builds the sheet anew (its logo read again), still Letter
        // portrait.
        QComboBox* orientation = preview->orientationSwitch();
        QVERIFY(orientation->isVisibleTo(preview));
        orientation->setCurrentIndex(1);
        // The spy is made after setCurrentIndex(), so it counts only a sheet built from
        // activated(), the signal that Qt sends for a user's choice and that is emitted by hand
        // here.
        QSignalSpy rebuilt(run.screen, &TransferenciaInventarioPdfScreen::sheetBuilt);
        emit orientation->activated(1);
        QVERIFY(rebuilt.wait(5000));
        QCOMPARE(run.logos().size(), 2);
        QCOMPARE(preview->pagePointSize(0), QSizeF(612, 792));
    }

    // A null or absent `logo` falls back to `logo_light`, but an empty text does not: it counts as
    // a value and the result is empty. The name found is trimmed.
    void logoName_data() {
        QTest::addColumn<Json>("empresa");
        QTest::addColumn<QString>("name");
        QTest::newRow("logo") << Json{{"logo", " a.png "}, {"logo_light", "l.png"}} << "a.png";
        QTest::newRow("logo null") << Json{{"logo", nullptr}, {"logo_light", "l.png"}} << "l.png";
        QTest::newRow("logo absent") << Json{{"logo_light", "l.png"}} << "l.png";
        QTest::newRow("logo empty text") << Json{{"logo", ""}, {"logo_light", "l.png"}} << "";
        QTest::newRow("neither") << Json::object() << "";
    }
    void logoName() {
        QFETCH(Json, empresa);
        QFETCH(QString, name);
        QCOMPARE(TransferenciaInventarioPdfScreen::logoName(empresa), name);
    }

    // An empty name has to end as no address at all. Otherwise the screen would ask for the image
    // folder itself, and the sheet is expected without a logo and without an error.
    void emptyLogoMakesNoRequest() {
        PdfRun run(pdfLote(1), Json{{"logo", ""}, {"logo_light", "l.png"}});
        QVERIFY(run.built());
        QVERIFY(!run.screen->state().logoUrl);
        QVERIFY(run.logos().isEmpty());
        QVERIFY(!run.screen->preview()->hasError());
    }

    // A reply with status 200 can fail too: a list where one batch is expected is treated like a
    // server error.
    void failedReadThenRetry_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("reply");
        QTest::newRow("500") << 500 << Json{{"message", "Error"}};
        QTest::newRow("an array for one batch") << 200 << Json::array({pdfLote(1)});
    }
    void failedReadThenRetry() {
        QFETCH(int, status);
        QFETCH(Json, reply);
        PdfRun run(reply, Json::object(), status);
        QVERIFY(run.screen->showsFailed());
        QCOMPARE(run.screen->failedText()->text(), QStringLiteral("No se pudo cargar la transferencia"));
        // The batch's number is not shown in the title until the batch has been read.
        QCOMPARE(run.screen->titleText(), QStringLiteral("PDF transferencia"));
        QVERIFY(run.f.toasts->seen.isEmpty());  // no toast for a failed sheet
        // Replaces the failing reply before the click, so the second read is the one that
        // succeeds.
        run.f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/transferencias-inventario/L-7"), pdfLote(2));
        QSignalSpy loaded(run.screen, &TransferenciaInventarioPdfScreen::loadEnded);
        run.screen->retryButton()->click();
        // Read straight after the click, before a reply can have been handled: the failure view
        // must give way at once.
        QVERIFY(run.screen->showsLoading());
        QVERIFY(loaded.wait(5000));
        QVERIFY(run.screen->showsSheet());
        // One read at opening and one for the retry, so a single click makes a single request.
        QCOMPARE(run.f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/transferencias-inventario/L-7")).size(), 2);
        QVERIFY(run.built());
        QVERIFY(!run.screen->preview()->hasError());
    }

    // The company is asked for only after the batch has come. The window is closed while the batch
    // is still held back, so a request for the company would mean that the load went on without
    // its screen. PdfRun is not used because its constructor waits for the load to end.
    void closedMidLoadChangesNothing() {
        TransferenciasFixture f;
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/transferencias-inventario/L-7"), pdfLote(1));
        f.backend.setDelay(QStringLiteral("GET"), QStringLiteral("/api/transferencias-inventario/L-7"), 200);
        f.open(new TransferenciaInventarioPdfScreen(*f.service, QStringLiteral("L-7")));
        f.window.reset();
        // 350 ms outlast the 200 ms of delay, so the batch's reply is due before the check.
        QTest::qWait(350);
        QVERIFY(f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/empresa")).isEmpty());
    }
};
VOK_TEST(TransferenciaPdfTest)

#include "transferencia_pdf_tests.moc"
