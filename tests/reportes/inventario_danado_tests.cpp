// The damaged-stock report screen driven through its real widgets on the fake backend, and
// its PDF read back.
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

#include "core/preferences_store.h"
#include "shell/toast_host.h"
#include "utils/file_share.h"
#include "engine/plugin_registry.h"
#include "engine/plugins.h"
#include "printing/reportes/inventario_danado_pdf.h"
#include "productos_lista/xlsx_reader.h"
#include "reportes/report_fakes.h"
#include "screens/reportes/inventario_danado_screen.h"
#include "screens/reportes/report_widgets.h"
#include "services/damaged_stock_service.h"
#include "support/recording_url_launcher.h"
#include "support/pdf_reader.h"
#include "support/screen_fixture.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/export_dialog.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::PdfReader;
using vok::test::RecordedRequest;

namespace {

// The endpoint for the stubs and for gets().
const QString kDanadoPath = QStringLiteral("/api/damaged-stock/reporte-productos");

// A report with the awkward values the screen has to lay out.
Json danadoReply() {
    // Row 1 is complete. Row 2 has a date without leading zeros, no product, supplier or branch,
    // and a quantity that is no number. The string is no row. The last has a null supplier and a
    // quantity too large for a double. The summary lacks the number of records, one supplier name
    // has blanks around it, and the supplier 12 is no object.
    return Json::parse(R"({
      "data": [
        {"created_at":"2025-03-05T14:00:00Z","producto_nombre":"Café molido","proveedor_nombre":"Distribuidora Lempira",
         "sucursal_nombre":"Casa Matriz","cantidad":3,"etapa":"RECIBIDO","resultado":"PENDIENTE"},
        {"created_at":"2025-3-5","cantidad":"abc","etapa":"FINALIZADO","resultado":"DESECHADO"},
        "no es un registro",
        {"created_at":"2025-03-07","producto_nombre":"Yogur","cantidad":"1e999","proveedor_nombre":null}],
      "resumen": {"total_cantidad":"nan","total_recuperado":2.5,"total_desechado":"1","total_pendiente":3},
      "proveedores": [{"id":7,"nombre":"  Lácteos Sula  "},{"id":8,"nombre":"Alimentos Copán"},12]
    })");
}

// The screen's service on the fake backend, the plugins it hands its files to, and its window.
struct DanadoFx : vok::test::ScreenFixture<DamagedStockService> {
    // Held by value while FileShare keeps its address, so the destructor has to withdraw it before
    // this member goes.
    reportes_test::RecordingShare share;
    // This pointer and the next only observe: the plugin registry owns both objects, and they are
    // valid until the destructor clears it.
    reportes_test::RecordingPrinting* printing = nullptr;
    vok::test::RecordingUrlLauncher* launcher = nullptr;

    // Sets up state shared by the whole process. The preferences are emptied first so that nothing
    // an earlier test stored can affect this one. The plain pointers are taken before the move,
    // because the unique_ptr is empty afterwards.
    DanadoFx() : ScreenFixture({}) {
        PreferencesStore::instance().clear();
        FileShare::setInstance(&share);
        auto p = std::make_unique<reportes_test::RecordingPrinting>();
        printing = p.get();
        vok::engine::PluginRegistry::instance().add(std::move(p));
        auto l = std::make_unique<vok::test::RecordingUrlLauncher>(nullptr, false);
        // Built with false, the launcher records the address it is asked to open and refuses it.
        // filtersWaitForGenerar needs that refusal to see the path left on screen.
        launcher = l.get();
        vok::engine::PluginRegistry::instance().add(std::move(l));
    }
    // Takes back all that the constructor registered, so the next test starts from nothing. This
    // body runs before the members are destroyed, so FileShare never points at a dead object.
    ~DanadoFx() {
        FileShare::setInstance(nullptr);
        vok::engine::PluginRegistry::instance().clear();
        PreferencesStore::instance().clear();
    }
    // The date is captured by value because the screen keeps calling the clock after this function
    // has returned.
    InventarioDanadoScreen* openAt(int width = 1000, QDate today = QDate(2025, 3, 31)) {
        return open(new InventarioDanadoScreen(*service, [today] { return today; }), width);
    }
    // The report requests so far, oldest first.
    QList<RecordedRequest> gets() const { return backend.requestsTo(QStringLiteral("GET"), kDanadoPath); }
};

// Waits for the date dialog, checks its limits and accepts the given day. The upper limit is
// written out, so this fits only a screen opened with the default today. A failed check leaves
// this helper but not the calling test, which goes on with its next line.
void danadoPick(QWidget* s, QDate date) {
    DatePickerDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = s->findChild<DatePickerDialog*>()) != nullptr);
    QCOMPARE(dialog->calendar()->minimumDate(), QDate(2000, 1, 1));
    QCOMPARE(dialog->calendar()->maximumDate(), QDate(2025, 3, 31));
    dialog->calendar()->setSelectedDate(date);
    dialog->acceptButton()->click();
}

// Reads the tiles from left to right as in tiles(), so one comparison covers both values and
// order.
QStringList danadoTileValues(InventarioDanadoScreen* s) {
    QStringList out;
    for (ReportTile* t : s->tiles()) out << t->value();
    return out;
}

}  // namespace

class InventarioDanadoScreenTest : public QObject {
    Q_OBJECT
private slots:
    // The opening range and its request, the display rules on screen and in the PDF.
    void opensOnTheLastThirtyDays() {
        DanadoFx f;
        f.backend.onJson("GET", kDanadoPath, danadoReply());
        auto* s = f.openAt();
        QTRY_COMPARE(f.gets().size(), 1);
        // 2 to 31 March is thirty days with both ends counted: the start lies 29 days before the
        // fixed today.
        QCOMPARE(f.gets()[0].rawQuery, QStringLiteral("fecha_desde=2025-03-02&fecha_hasta=2025-03-31"));
        QCOMPARE(s->desdeButton()->text(), QStringLiteral("02/03/2025"));
        QCOMPARE(s->hastaButton()->text(), QStringLiteral("31/03/2025"));
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->objectName(), QStringLiteral("InventarioDanadoScreen"));
        // Registros without a total shows 0; "nan" shows 0.00; plain numbers two decimals.
        QCOMPARE(danadoTileValues(s), QStringList({"0", "0.00", "2.50", "1.00", "3.00"}));
        // The entry that is no map is left out.
        QCOMPARE(s->model()->rowCount(), 3);
        // A full timestamp is cut down to its day and shown day first.
        QCOMPARE(s->model()->textAt(0, 0), QStringLiteral("05/03/2025"));
        QCOMPARE(s->model()->textAt(0, 4), QStringLiteral("3.00"));
        // This date is not in the padded form, so it is shown as delivered instead of being
        // guessed at.
        QCOMPARE(s->model()->textAt(1, 0), QStringLiteral("2025-3-5"));
        // A missing product stays empty, whereas a missing supplier or branch gets a text of its
        // own in the next two columns.
        QCOMPARE(s->model()->textAt(1, 1), QString());
        QCOMPARE(s->model()->textAt(1, 2), QStringLiteral("Sin proveedor"));
        QCOMPARE(s->model()->textAt(1, 3), QStringLiteral("N/A"));
        QCOMPARE(s->model()->textAt(1, 4), QStringLiteral("0.00"));
        QCOMPARE(s->model()->textAt(2, 0), QStringLiteral("07/03/2025"));
        // "1e999" overflows, and the cell must show zero and not infinity.
        QCOMPARE(s->model()->textAt(2, 4), QStringLiteral("0.00"));
        // "Todos", then the suppliers that are maps.
        QComboBox* combo = s->proveedorCombo();
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(0), QStringLiteral("Todos los proveedores"));
        // The id comes as the number 7 and is stored as text, the form selectProveedor() takes and
        // the query sends.
        QCOMPARE(combo->itemData(1).toString(), QStringLiteral("7"));
        QCOMPARE(s->proveedorLabel(), QStringLiteral("Todos los proveedores"));
        QCOMPARE(s->excelButton()->accessibleName(), QStringLiteral("Exportar a Excel"));
        QCOMPARE(s->desdeButton()->accessibleName(), QStringLiteral("Fecha desde"));

        // The PDF is built from the rows already loaded, so its texts must agree with the table
        // above.
        const QByteArray pdf = s->buildPdf();
        PdfReader r(pdf);
        // Sizes are in points, 72 to the inch: 792 by 612 is a Letter sheet on its side.
        QCOMPARE(r.pageSize(0), QSizeF(792, 612));
        const QString text = r.text(0);
        // The literals hold accented letters, hence fromUtf8. QVERIFY2 names the text that was not
        // found.
        for (const char* shown : {"Reporte de Inventario Dañado", "Rango: 02/03/2025 - 31/03/2025",
                                  "Proveedor: Todos los proveedores", "Registros", "Cantidad total", "05/03/2025",
                                  "3.00", "2025-3-5", "Sin proveedor", "Café molido", "Resultado"})
            QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
    }

    // Dates and supplier change nothing until "Generar reporte"; the label of a supplier
    // the reply no longer lists is its id, in the PDF and in the workbook.
    void filtersWaitForGenerar() {
        DanadoFx f;
        // From the second reply on, supplier 7 is gone from the list. That forces the screen to
        // label a chosen supplier it no longer has a name for.
        int calls = 0;
        f.backend.on("GET", kDanadoPath, [&](const RecordedRequest&) {
            Json reply = danadoReply();
            if (++calls > 1) reply["proveedores"] = Json::parse(R"([{"id":8,"nombre":"Alimentos Copán"}])");
            return FakeResponse::json(reply);
        });
        auto* s = f.openAt();
        QTRY_VERIFY(!s->state().loading && calls == 1);
        s->selectProveedor(QStringLiteral("7"));
        // The name arrives with blanks on both sides and is shown without them.
        QCOMPARE(s->proveedorLabel(), QStringLiteral("Lácteos Sula"));
        s->desdeButton()->click();
        // The start may equal the end, so the end stays where it was.
        danadoPick(s, QDate(2025, 3, 31));
        QTRY_COMPARE(s->state().desde, QDate(2025, 3, 31));
        QCOMPARE(s->state().hasta, QDate(2025, 3, 31));
        s->hastaButton()->click();
        // The new end, 10 March, lies before the start, 31 March. The start is pulled down with it
        // so that the range never runs backwards.
        danadoPick(s, QDate(2025, 3, 10));
        QTRY_COMPARE(s->state().hasta, QDate(2025, 3, 10));
        QCOMPARE(s->state().desde, QDate(2025, 3, 10));
        QCOMPARE(s->desdeButton()->text(), QStringLiteral("10/03/2025"));
        // Nothing should be sent, so there is nothing to await; the pause gives an unwanted
        // request time to be counted.
        QTest::qWait(50);
        QCOMPARE(calls, 1);

        s->generarButton()->click();
        QTRY_COMPARE(calls, 2);
        // The single load carries the dates and the supplier chosen above, all at once.
        QCOMPARE(f.gets().last().rawQuery,
                 QStringLiteral("fecha_desde=2025-03-10&fecha_hasta=2025-03-10&proveedor_id=7"));
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->proveedorLabel(), QStringLiteral("Proveedor #7"));
        // The combo must keep the chosen id although the reply dropped it; otherwise the label and
        // the next query would silently change to another supplier.
        QCOMPARE(s->proveedorCombo()->currentData().toString(), QStringLiteral("7"));
        QCOMPARE(s->proveedorCombo()->currentText(), QStringLiteral("Proveedor #7"));
        PdfReader r(s->buildPdf());
        QVERIFY(r.text(0).contains(QStringLiteral("Proveedor: Proveedor #7")));

        // The spy has to exist before the click, or a signal sent early would be missed.
        QSignalSpy exported(s, &InventarioDanadoScreen::exportEnded);
        s->excelButton()->click();
        QTRY_COMPARE(exported.size(), 1);
        // The export counts as done because the file was written, even though the launcher refuses
        // to open it.
        QCOMPARE(exported[0][0].toBool(), true);
        QCOMPARE(f.launcher->asked.size(), 1);
        const QString path = f.launcher->asked[0].toLocalFile();
        QVERIFY(path.endsWith(QStringLiteral("InventarioDanado_2025-03-10_2025-03-10.xlsx")));
        // Reads the file back from disk, so the check covers what was really saved.
        const XlsxSheet sheet = XlsxSheet::read(path);
        QVERIFY(sheet.ok);
        // B2 holds the start date and B4 the supplier; row 12 is the first record. The cells keep
        // raw values, "3" and an ISO date, where the screen shows "3.00" and 05/03/2025.
        QCOMPARE(sheet.at("B4"), QStringLiteral("Proveedor #7"));
        QCOMPARE(sheet.at("B2"), QStringLiteral("2025-03-10"));
        QCOMPARE(sheet.at("E12"), QStringLiteral("3"));  // as delivered
        QCOMPARE(sheet.at("A12"), QStringLiteral("2025-03-05"));
        // The launcher refused: the path stays on screen.
        auto bars = s->findChildren<PersistentMessageBar*>(QString(), Qt::FindDirectChildrenOnly);
        // Only direct children of the screen are searched, so a bar nested deeper would not be
        // counted.
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars[0]->text(), QStringLiteral("Archivo generado en: ") + path);
        QVERIFY(f.toasts->texts().contains(QStringLiteral("Generando Excel del reporte...")));
        // The refusal to open the file does not replace the success message.
        QCOMPARE(f.lastToast(), QStringLiteral("Excel generado correctamente"));
    }

    // The rows were loaded for March and every supplier: a new filter not yet generated
    // turns the actions off, and what they make states the loaded filter, never the new one.
    void actionsFollowTheLoadedFilter() {
        DanadoFx f;
        f.backend.onJson("GET", kDanadoPath, danadoReply());
        auto* s = f.openAt();
        QTRY_VERIFY(!s->state().loading);
        // The buttons are gathered as plain widgets so that one loop can check them all after each
        // change of the filter.
        const QList<QWidget*> actions{s->printButton(), s->pdfButton(), s->excelButton()};
        for (QWidget* a : actions) QVERIFY(a->isEnabled());
        s->hastaButton()->click();
        // The new end still lies after 2 March, so only the end moves.
        danadoPick(s, QDate(2025, 3, 20));
        QTRY_COMPARE(s->state().hasta, QDate(2025, 3, 20));
        s->selectProveedor(QStringLiteral("8"));
        QVERIFY(s->filtroCambiado());
        for (QWidget* a : actions) QVERIFY(!a->isEnabled());
        // The name keeps 31 March, the end of the loaded range, although the field already says 20
        // March.
        QCOMPARE(s->fileBase(), QStringLiteral("InventarioDanado_2025-03-02_2025-03-31"));
        PdfReader r(s->buildPdf());
        QVERIFY(r.text(0).contains(QStringLiteral("Rango: 02/03/2025 - 31/03/2025")));
        QVERIFY(r.text(0).contains(QStringLiteral("Proveedor: Todos los proveedores")));
        QVERIFY(!r.text(0).contains(QStringLiteral("Alimentos Copán")));
        // Back to the loaded filter, the actions are on again; "Generar reporte" loads the new one.
        s->selectProveedor(QStringLiteral("all"));
        s->hastaButton()->click();
        danadoPick(s, QDate(2025, 3, 31));
        // The chosen and the loaded filter are compared by value: putting the old values back
        // undoes the change without a new load.
        QTRY_VERIFY(!s->filtroCambiado());
        for (QWidget* a : actions) QVERIFY(a->isEnabled());
        s->hastaButton()->click();
        danadoPick(s, QDate(2025, 3, 20));
        QTRY_VERIFY(s->filtroCambiado());
        s->generarButton()->click();
        QTRY_COMPARE(f.gets().size(), 2);
        QTRY_VERIFY(!s->state().loading);
        for (QWidget* a : actions) QVERIFY(a->isEnabled());
        // The load has made the new range the loaded one, so the file name and the PDF follow it
        // from here.
        QCOMPARE(s->fileBase(), QStringLiteral("InventarioDanado_2025-03-02_2025-03-20"));
        QVERIFY(PdfReader(s->buildPdf()).text(0).contains(QStringLiteral("Rango: 02/03/2025 - 20/03/2025")));
    }

    // The last width with a table and the first with cards.
    void layoutFollowsTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("900") << 900 << true;
        QTest::newRow("899") << 899 << false;
    }
    void layoutFollowsTheWidth() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        DanadoFx f;
        f.backend.onJson("GET", kDanadoPath, danadoReply());
        auto* s = f.openAt(width);
        QTRY_VERIFY(!s->state().loading);
        // Confirms the screen really got the width asked for; otherwise the limit would not be
        // tested at all.
        QCOMPARE(s->width(), width);
        QCOMPARE(s->isWide(), wide);
        QCOMPARE(s->view()->showsTable(), wide);
        // One wrapping row: both date buttons on one line; else stacked.
        const int startY = s->desdeButton()->mapTo(s, QPoint(0, 0)).y();
        const int endY = s->hastaButton()->mapTo(s, QPoint(0, 0)).y();
        QTRY_COMPARE(startY == endY, wide);
        if (wide) {
            // In the wide layout the date buttons have a fixed width.
            QCOMPARE(s->desdeButton()->width(), 180);
        } else {
            const QList<RecordCard*> cards = s->cards();
            // Guards the index below: an empty list would otherwise be read past its end.
            QVERIFY(!cards.isEmpty());
            QCOMPARE(cards[0]->title(), QStringLiteral("Café molido"));
            QCOMPARE(cards[0]->lines(),
                     QStringList({"Proveedor: Distribuidora Lempira", "Sucursal: Casa Matriz",
                                  "Cantidad: 3.00 | Resultado: PENDIENTE", "Fecha: 05/03/2025"}));
        }
        // The contents must not force the window wider than asked, which a large minimum size
        // would do.
        QVERIFY(s->window()->width() == width);
    }

    // An empty report refuses every action with its toast and builds nothing.
    void emptyReportRefusesActions() {
        DanadoFx f;
        // The reply is valid but has no rows, which is the empty state and not an error.
        f.backend.onJson("GET", kDanadoPath, Json{{"data", Json::array()}});
        auto* s = f.openAt();
        QTRY_VERIFY(!s->state().loading);
        QVERIFY(s->view()->showsEmpty());
        QCOMPARE(s->view()->emptyLabel()->text(), QStringLiteral("No hay registros para ese filtro"));
        // The filter equals the loaded one, so the buttons are enabled and the click gets through.
        // The refusal comes from the action itself, with a text of its own for printing.
        s->printButton()->click();
        QCOMPARE(f.lastToast(), QStringLiteral("No hay registros para imprimir"));
        QCOMPARE(f.printing->jobs, 0);
        s->pdfButton()->click();
        QCOMPARE(f.lastToast(), QStringLiteral("No hay registros para exportar"));
        // The recorded call counts show that the refusal comes before a file is handed over, not
        // after.
        QCOMPARE(f.share.calls, 0);
        s->excelButton()->click();
        QCOMPARE(f.lastToast(), QStringLiteral("No hay registros para exportar"));
        QVERIFY(f.launcher->asked.isEmpty());
        // The refusal is shown as an error, not as plain information.
        QVERIFY(f.toasts->seen.last().kind == ToastHost::Kind::Error);
    }

    // Sends the loaded report to the printer and then to the file share, and reads both PDFs back
    // from the recording fakes.
    void printAndDownload() {
        DanadoFx f;
        f.backend.onJson("GET", kDanadoPath, danadoReply());
        auto* s = f.openAt();
        QTRY_VERIFY(!s->state().loading);
        QSignalSpy printed(s, &InventarioDanadoScreen::printEnded);
        s->printButton()->click();
        // Printing reports its end by a signal, so it is awaited. The download below is checked
        // straight after the click, since the share has already been called by then.
        QTRY_COMPARE(printed.size(), 1);
        QCOMPARE(f.printing->jobs, 1);
        QCOMPARE(PdfReader(f.printing->pdf).pageSize(0), QSizeF(792, 612));
        s->pdfButton()->click();
        QCOMPARE(f.share.calls, 1);
        QCOMPARE(f.share.name, QStringLiteral("InventarioDanado_2025-03-02_2025-03-31.pdf"));
        QVERIFY(PdfReader(f.share.bytes).text(0).contains(QStringLiteral("05/03/2025")));
        // Still the opening request alone: both outputs use the rows at hand and do not load
        // again.
        QCOMPARE(f.gets().size(), 1);
    }

    // While a load runs nothing else can be started; a failure empties rows and figures,
    // keeps the suppliers and says why in place, with "Reintentar".
    void slowThenFailedLoad() {
        DanadoFx f;
        // Request 1 succeeds at once, 2 fails with a 500 and a message, and 3 returns an array.
        // The last two take 300 ms, long enough to look at the screen while it loads.
        int calls = 0;
        f.backend.on("GET", kDanadoPath, [&](const RecordedRequest&) {
            ++calls;
            if (calls == 1) return FakeResponse::json(danadoReply());
            FakeResponse r = calls == 2 ? FakeResponse::json({{"message", "Base de datos caída"}}, 500)
                                        : FakeResponse::json(Json::array());
            r.delayMs = 300;
            return r;
        });
        auto* s = f.openAt();
        QTRY_VERIFY(!s->state().loading);
        s->generarButton()->click();
        // Once the request has arrived its answer is still 300 ms away, so the disabled buttons
        // can be checked directly, without waiting.
        QTRY_COMPARE(calls, 2);
        QVERIFY(s->state().loading);
        for (QWidget* w : {static_cast<QWidget*>(s->generarButton()), static_cast<QWidget*>(s->excelButton()),
                           static_cast<QWidget*>(s->pdfButton()), static_cast<QWidget*>(s->printButton())})
            QVERIFY(!w->isEnabled());
        QVERIFY(s->view()->isBusy());
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(f.lastToast(), QStringLiteral("Error cargando reporte de inventario dañado"));
        // Old rows must not stay beside the error, where they could pass for the result of the new
        // request.
        QCOMPARE(s->model()->rowCount(), 0);
        QVERIFY(s->state().resumen.empty());
        QCOMPARE(s->proveedorCombo()->count(), 3);
        QVERIFY(s->view()->hasError());
        QVERIFY2(s->view()->errorLabel()->text().contains(QStringLiteral("Base de datos caída")),
                 qPrintable(s->view()->errorLabel()->text()));
        QVERIFY(!s->tilesRow()->isVisibleTo(s));
        QVERIFY(s->generarButton()->isEnabled());
        // A reply that is no map is a failed load too.
        s->view()->retryButton()->click();
        // Awaits the new request first, so the checks below cannot be met by the error already on
        // screen.
        QTRY_COMPARE(calls, 3);
        QTRY_VERIFY(!s->state().loading);
        QVERIFY(s->view()->errorLabel()->text().contains(QStringLiteral("Respuesta inválida")));
    }

    // The reply arrives after the screen is deleted. It must not reach the deleted object, and no
    // toast may tell of a report nobody is looking at.
    void closedWhileLoading() {
        DanadoFx f;
        f.backend.on("GET", kDanadoPath, [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(danadoReply());
            r.delayMs = 150;
            return r;
        });
        auto* s = f.openAt();
        QTRY_COMPARE(f.gets().size(), 1);
        delete s;
        // Started after the screen's own request and delayed just as long, so the reply to the
        // deleted screen is due before this one.
        vok::test::wait(f.service->obtenerReporteProductosDanados("a", "b", "all"));
        QCoreApplication::processEvents();
        QVERIFY(f.toasts->seen.isEmpty());
    }

    // A report of 2,000 rows flows over landscape pages.
    void largeReportFlowsOverPages() {
        // Calls the PDF builder directly, without a screen or backend. The rows have no supplier,
        // branch, stage or result, and the summary is empty, so the gaps are laid out 2,000 times
        // over as well.
        Json rows = Json::array();
        for (int i = 0; i < 2000; ++i)
            rows.push_back({{"created_at", "2025-03-05T10:00:00Z"},
                            {"producto_nombre", "Producto " + std::to_string(i)},
                            {"cantidad", i}});
        const QByteArray pdf = reportes_pdf::buildInventarioDanadoPdf(rows, Json::object(), QDate(2025, 3, 1),
                                                                     QDate(2025, 3, 31), QStringLiteral("Todos"));
        PdfReader r(pdf);
        // A lower bound and not an exact count, so small changes to row height or margins do not
        // break the test.
        QVERIFY(r.pageCount() > 20);
        QCOMPARE(r.pageSize(r.pageCount() - 1), QSizeF(792, 612));
        // The reader may split a far page's text into single characters: compare without blanks.
        QString last = r.text(r.pageCount() - 1);
        last.remove(QRegularExpression(QStringLiteral("\\s")));
        // i runs from 0, so the last row is "Producto 1999". Finding it on the last page shows
        // that no row was lost on the way.
        QVERIFY2(last.contains(QStringLiteral("Producto1999")), qPrintable(last.left(200)));
        // The quantity equals the row number and is printed with two decimals and no thousands
        // separator.
        QVERIFY(last.contains(QStringLiteral("1999.00")));
    }

    // Opens the report by its route. The permission here is damaged_stock.ver, not the
    // reportes.ver of the other two reports. Exactly one request shows that building the screen
    // through the route does not load twice.
    void routeBuildsInTheShell() {
        vok::test::SignedInRouter r({"damaged_stock.ver"});
        r.backend.onJson("GET", kDanadoPath, danadoReply());
        auto* s = r.screenIn<InventarioDanadoScreen>(r.open(QStringLiteral("/reportes/inventario-danado")));
        QVERIFY(s);
        QTRY_VERIFY(!s->state().loading);
        const auto req = r.backend.requestsTo("GET", kDanadoPath);
        QCOMPARE(req.size(), 1);
        QVERIFY(req.last().hasHeader("authorization"));
    }
};

// Registers the class for the runner; the .moc include has to follow because the Q_OBJECT class is
// declared in this .cpp file.
VOK_TEST(InventarioDanadoScreenTest)
#include "inventario_danado_tests.moc"
