// The four date-range report screens driven through their real widgets, on the fake backend.
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_client.h"
#include "core/honduras_clock.h"
#include "core/http_client.h"
#include "core/preferences_store.h"
#include "engine/plugin_registry.h"
#include "engine/plugins.h"
#include "reportes/report_fakes.h"
#include "screens/reportes/date_field.h"
#include "screens/reportes/report_range_screen.h"
#include "services/reportes_service.h"
#include "support/backend/fake_backend.h"
#include "support/pc_zone.h"
#include "support/pdf_reader.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "utils/file_share.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/pdf_preview_widget.h"

using vok::test::FakeResponse;
using vok::test::PdfReader;
using vok::test::RecordedRequest;
using Kind = ReportRangeScreen::Kind;

namespace {

// A report client on the fake backend and a window holding the screen under test.
struct ReportesScreenFx {
    // Members are destroyed in reverse order, so the service goes before the client it was built
    // on, and the client before the backend it talks to.
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<ReportesService> reportes;
    std::unique_ptr<QWidget> window;
    reportes_test::RecordingShare share;
    // Borrowed: the plugin registry owns this object once the constructor has handed it over, and
    // the pointer is good only until the registry is cleared.
    reportes_test::RecordingPrinting* printing = nullptr;

    ReportesScreenFx() {
        backend.start();
        // The tests on this fixture register bare paths such as /reportes/ganancias, so the
        // backend must not expect a prefix in front of them.
        backend.setApiPrefix(QString());
        // The store is one instance for the whole process; clearing it here and in the destructor
        // keeps a preference saved by one test out of the next.
        PreferencesStore::instance().clear();
        http = std::make_unique<HttpClient>(backend.baseUrl());
        reportes = std::make_unique<ReportesService>(*http);
        FileShare::setInstance(&share);
        auto plugin = std::make_unique<reportes_test::RecordingPrinting>();
        // Taken before the move below, which leaves the unique_ptr null; the tests read the
        // recorded jobs and PDF through this pointer.
        printing = plugin.get();
        vok::engine::PluginRegistry::instance().add(std::move(plugin));
        window = std::make_unique<QWidget>();
        window->resize(1100, 700);
        // Constructing the layout with the window as parent installs it, which is what makes
        // window->layout() usable on the next line and in open().
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
    }
    // The window goes first, so the screens in it die while the service, the share and the
    // printing plugin still exist. Only then are the process-wide hooks undone; the share in
    // particular is a member here and must not stay installed after it. A failed check returns
    // early from a test, and this still runs.
    ~ReportesScreenFx() {
        window.reset();
        FileShare::setInstance(nullptr);
        vok::engine::PluginRegistry::instance().clear();
        PreferencesStore::instance().clear();
    }
    // `today` invalid: the screen's own clock (HondurasClock).
    ReportRangeScreen* open(Kind kind, QDate today) {
        std::function<QDate()> hoy;
        if (today.isValid()) hoy = [today] { return today; };
        auto* s = new ReportRangeScreen(kind, *reportes, hoy);
        // The layout gives the screen to the window as its child, so the window deletes it; a test
        // may also delete the screen earlier by hand.
        window->layout()->addWidget(s);
        window->show();
        return s;
    }
    // Sets the controls' own width, whatever the screen's margins.
    static void setControlsWidth(ReportRangeScreen* s, int width) {
        QWidget* top = s->window();
        // The difference between window and controls is not known beforehand, so the window is
        // corrected by the amount the controls are off. With controls 1068 wide in a window of
        // 1100, asking for 519 gives 1100 + 519 - 1068 = 551. Layout may shift the result, hence
        // up to four tries; giving up is silent, so a test that depends on the exact width
        // compares it afterwards.
        for (int i = 0; i < 4 && s->controlsArea()->width() != width; ++i) {
            top->resize(top->width() + width - s->controlsArea()->width(), top->height());
            QCoreApplication::processEvents();
        }
    }
};

// One payment amount is a number and the other a string, so the report meets both forms; 300 + 100
// add up to the 400 of the total.
const Json kRsDetalles = Json::parse(R"({"total_ventas": 400, "cantidad_ventas": 3,
    "pagos_por_metodo": {"Efectivo": 300, "Tarjeta": "100"}})");

// Parses the PDF the preview holds and returns the text of its first page only, or an empty string
// when there are no pages.
QString rsPreviewText(ReportRangeScreen* s) {
    PdfReader r(s->preview()->bytes());
    return r.pageCount() > 0 ? r.text(0) : QString();
}

// Picks `date` in the date picker the screen has open.
void rsPick(ReportRangeScreen* s, QDate date) {
    DatePickerDialog* dialog = nullptr;
    // The dialog may appear only after some events have run, so this polls for it. By default a
    // failed check returns from this helper alone and the calling test goes on, so callers check
    // the resulting range themselves.
    QTRY_VERIFY((dialog = s->findChild<DatePickerDialog*>()) != nullptr);
    QCOMPARE(dialog->calendar()->minimumDate(), QDate(2000, 1, 1));
    dialog->calendar()->setSelectedDate(date);
    dialog->acceptButton()->click();
}

}  // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, running it once per row. The tests build their own fixture or router, so request counts
// start from zero in a new run.
class ReportesScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Each report's opening range, its request and its download name.
    void openingRange_data() {
        // The kind travels as an int, which Qt Test can store and fetch without the enum being
        // registered as a metatype; the test casts it back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("file");
        // This kind opens on seven days counting both ends: 31 March back six days is 25 March.
        QTest::newRow("details") << int(Kind::DetallesVentas) << QDate(2025, 3, 31) << "/reportes/detalles-ventas"
                                 << "fecha_desde=2025-03-25&fecha_hasta=2025-03-31"
                                 << "reporte_detalles_ventas_2025-03-25_2025-03-31.pdf";
        // This kind opens on the first of the month up to today, so on the first both ends are the
        // same day and the range is still valid.
        QTest::newRow("invoices first of month") << int(Kind::VentasFacturas) << QDate(2025, 3, 1) << "/reportes/ventas-facturas"
                                                 << "fecha_desde=2025-03-01&fecha_hasta=2025-03-01"
                                                 << "reporte_ventas_facturas_2025-03-01_2025-03-01.pdf";
        // The download name says egresos while the path says compras-gastos, so the one cannot be
        // derived from the other.
        QTest::newRow("purchases") << int(Kind::ComprasGastos) << QDate(2024, 5, 31) << "/reportes/compras-gastos"
                                   << "fecha_desde=2024-05-01&fecha_hasta=2024-05-31"
                                   << "reporte_egresos_2024-05-01_2024-05-31.pdf";
        // The seven days cross a month end: 2025 is not a leap year, so three days before 3 March
        // is 28 February and six days before is 25 February.
        QTest::newRow("profit across months") << int(Kind::Ganancias) << QDate(2025, 3, 3) << "/reportes/ganancias"
                                              << "fecha_desde=2025-02-25&fecha_hasta=2025-03-03"
                                              << "reporte_ganancias_2025-02-25_2025-03-03.pdf";
    }
    void openingRange() {
        QFETCH(int, kind);
        QFETCH(QDate, today);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, file);
        ReportesScreenFx f;
        // An empty object is a valid reply: the report must still be drawn, without an error, when
        // all its figures are absent.
        f.backend.onJson("GET", path, Json::object());
        auto* s = f.open(Kind(kind), today);
        QTRY_COMPARE(f.backend.requests().size(), 1);
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
        QCOMPARE(s->downloadFileName(), file);
        QCOMPARE(s->preview()->documentName(), file);
        // The request is recorded before its reply has been turned into a PDF, so the error flag
        // and the page size mean something only once loading ends.
        QTRY_VERIFY(!s->preview()->isLoading());
        QVERIFY2(!s->preview()->hasError(), qPrintable(s->preview()->errorText()));
        // US Letter in points: 8.5 by 11 inches at 72 points to the inch.
        QCOMPARE(s->preview()->pagePointSize(0), QSizeF(612, 792));
        QCOMPARE(s->desdeField()->accessibleName(), QStringLiteral("Fecha inicio"));
        // The field shows the day first, while the query and file name above carry the same date
        // in ISO order.
        QCOMPARE(s->hastaField()->dateText(), today.toString("dd/MM/yyyy"));
        QCOMPARE(s->downloadButton()->accessibleName(), QStringLiteral("Descargar PDF"));
        QCOMPARE(s->printButton()->accessibleName(), QStringLiteral("Imprimir"));
    }

    // The opening range ends on Honduras's today and the footer tells Honduras's time,
    // whatever the PC's zone: at 19:00 and 23:30 of 31 March in Honduras, a PC at UTC or
    // UTC+9 is already on 1 April.
    void openingRangeOnHondurasToday_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("generado");
        // Honduras is at UTC-6 all year. Its 19:00 is 01:00 of the next day in UTC and 10:00 in
        // Tokyo; its 23:30 is 05:30 and 14:30. In these rows the PC's date is therefore one day
        // ahead of the expected one.
        for (const char* zone : {"UTC", "Asia/Tokyo"}) {
            QTest::addRow("%s, week, 19:00", zone) << QByteArray(zone) << int(Kind::DetallesVentas) << QTime(19, 0)
                                                   << "fecha_desde=2026-03-25&fecha_hasta=2026-03-31"
                                                   << "Generado: 31/03/2026 07:00 PM";
            QTest::addRow("%s, week, 23:30", zone) << QByteArray(zone) << int(Kind::DetallesVentas) << QTime(23, 30)
                                                   << "fecha_desde=2026-03-25&fecha_hasta=2026-03-31"
                                                   << "Generado: 31/03/2026 11:30 PM";
            // The empty last column tells the test to skip the footer check for this row.
            QTest::addRow("%s, month, 23:30", zone) << QByteArray(zone) << int(Kind::VentasFacturas) << QTime(23, 30)
                                                    << "fecha_desde=2026-03-01&fecha_hasta=2026-03-31" << QString();
        }
    }
    void openingRangeOnHondurasToday() {
        QFETCH(QByteArray, zone);
        QFETCH(int, kind);
        QFETCH(QTime, time);
        QFETCH(QString, query);
        QFETCH(QString, generado);
        // The zone and the pinned clock are set before the fixture, so they are in force when the
        // screen works out its opening range, and they outlive it.
        vok::test::PcZone pc(zone.constData());
        HondurasClock::Pinned pinned(QDate(2026, 3, 31), time);
        // Checks the setup itself: the PC's local date must already be 1 April, or the test would
        // also pass for a screen that used the local date.
        QCOMPARE(HondurasClock::nowUtc().toLocalTime().date(), QDate(2026, 4, 1));
        ReportesScreenFx f;
        f.backend.onJson("GET", kind == int(Kind::DetallesVentas) ? "/reportes/detalles-ventas" : "/reportes/ventas-facturas",
                         kRsDetalles);
        // An invalid date makes open() pass an empty function, so the screen reads the pinned
        // Honduras clock instead of a date fixed by the test.
        auto* s = f.open(Kind(kind), QDate());
        QTRY_COMPARE(f.backend.requests().size(), 1);
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
        QCOMPARE(s->hastaField()->dateText(), QStringLiteral("31/03/2026"));
        if (!generado.isEmpty()) {
            QTRY_VERIFY(!s->preview()->isLoading());
            QVERIFY2(rsPreviewText(s).contains(generado), qPrintable(rsPreviewText(s)));
        }
    }

    void rangeLineAndWidthSwitch() {
        ReportesScreenFx f;
        f.backend.onJson("GET", "/reportes/detalles-ventas", kRsDetalles);
        auto* s = f.open(Kind::DetallesVentas, QDate(2025, 3, 31));
        QCOMPARE(s->rangeLabel()->text(), QStringLiteral("Rango: 25/03/2025 - 31/03/2025"));
        // The switch is tested on both sides of its edge: 519 is the last width that stacks the
        // controls, 520 the first that puts them in one row. The button's caption changes with it.
        f.setControlsWidth(s, 519);
        QCOMPARE(s->controlsArea()->width(), 519);
        QVERIFY(!s->controlsInOneRow());
        QCOMPARE(s->refreshButton()->text(), QStringLiteral("Actualizar"));
        // The button's position is mapped into the controls area so that it compares with the
        // label's. It is polled because the new layout may settle only after more events.
        QTRY_VERIFY(s->rangeLabel()->geometry().top() > s->refreshButton()->mapTo(s->controlsArea(), QPoint(0, 0)).y());
        QVERIFY(s->rangeLabel()->isVisibleTo(s));
        f.setControlsWidth(s, 520);
        QCOMPARE(s->controlsArea()->width(), 520);
        QVERIFY(s->controlsInOneRow());
        QCOMPARE(s->refreshButton()->text(), QStringLiteral("Actualizar reporte"));
        QTRY_COMPARE(s->rangeLabel()->geometry().center().y(), s->refreshButton()->geometry().center().y());
        QVERIFY(s->paletteButton()->isVisibleTo(s));
        // The one-row reports keep their row and show no range line.
        f.backend.onJson("GET", "/reportes/ventas-facturas", Json::object());
        // This second screen joins the first one in the same window, and setControlsWidth then
        // resizes that shared window by the new screen's controls.
        auto* facturas = f.open(Kind::VentasFacturas, QDate(2025, 3, 31));
        // Well under 520, where the details report would stack its controls.
        f.setControlsWidth(facturas, 400);
        QVERIFY(facturas->controlsInOneRow());
        QCOMPARE(facturas->refreshButton()->text(), QStringLiteral("Actualizar"));
        QVERIFY(!facturas->rangeLabel()->isVisibleTo(facturas));
        // Here the pointer itself is null: this kind has no palette button at all, whereas its
        // range label exists and is merely hidden.
        QVERIFY(!facturas->paletteButton());
    }

    // The pickers keep a valid range: either end pulls the other along.
    void pickingClampsTheRange() {
        ReportesScreenFx f;
        f.backend.onJson("GET", "/reportes/ganancias", Json::object());
        auto* s = f.open(Kind::Ganancias, QDate(2025, 3, 31));
        // The opening request is waited for first, so the counts of 2 and 3 further down belong to
        // the picks alone.
        QTRY_COMPARE(f.backend.requests().size(), 1);

        s->hastaField()->setFocus();
        QTest::keyClick(s->hastaField(), Qt::Key_Return);  // the whole field opens it
        DatePickerDialog* dialog = nullptr;
        // Found here only to read its upper limit, which is the today given to open(); rsPick then
        // looks it up again and uses it.
        QTRY_VERIFY((dialog = s->findChild<DatePickerDialog*>()) != nullptr);
        QCOMPARE(dialog->calendar()->maximumDate(), QDate(2025, 3, 31));
        // The range opened as 25 to 31 March. An end of the 20th falls before that start, so the
        // start is pulled back to the 20th and one day is left.
        rsPick(s, QDate(2025, 3, 20));
        QTRY_COMPARE(s->desde(), QDate(2025, 3, 20));
        QCOMPARE(s->hasta(), QDate(2025, 3, 20));
        QTRY_COMPARE(f.backend.requests().size(), 2);
        QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("fecha_desde=2025-03-20&fecha_hasta=2025-03-20"));
        QCOMPARE(s->rangeLabel()->text(), QStringLiteral("Rango: 20/03/2025 - 20/03/2025"));

        s->desdeField()->click();
        // Now the other way: a start of the 28th lies after the end on the 20th, so the end moves
        // up to the 28th.
        rsPick(s, QDate(2025, 3, 28));
        QTRY_COMPARE(s->hasta(), QDate(2025, 3, 28));
        QCOMPARE(s->desde(), QDate(2025, 3, 28));
        QTRY_COMPARE(f.backend.requests().size(), 3);

        // Cancelling changes nothing and asks nothing.
        s->desdeField()->click();
        QTRY_VERIFY((dialog = s->findChild<DatePickerDialog*>()) != nullptr);
        dialog->cancelButton()->click();
        // Waits until the dialog is no longer a child of the screen, so the checks below run after
        // the cancel has been handled.
        QTRY_VERIFY(!s->findChild<DatePickerDialog*>());
        QCOMPARE(s->desde(), QDate(2025, 3, 28));
        QCOMPARE(f.backend.requests().size(), 3);
    }

    void paletteToggleRedrawsWithoutAsking() {
        ReportesScreenFx f;
        f.backend.onJson("GET", "/reportes/detalles-ventas", kRsDetalles);
        auto* s = f.open(Kind::DetallesVentas, QDate(2025, 3, 31));
        QTRY_VERIFY(!s->preview()->isLoading() && !s->preview()->hasError());
        // Kept to compare with the PDF drawn after the switch; different bytes show that the
        // palette reached the document and not just the button's caption.
        const QByteArray company = s->preview()->bytes();
        QCOMPARE(s->paletteButton()->text(), QStringLiteral("Cambiar colores (Empresa)"));
        // Attached after the first preview is done, so it counts redraws only.
        QSignalSpy built(s, &ReportRangeScreen::previewBuilt);
        s->paletteButton()->click();
        QTRY_COMPARE(built.size(), 1);
        QVERIFY(s->classicColors());
        QCOMPARE(s->paletteButton()->text(), QStringLiteral("Cambiar colores (Clásicos)"));
        QCOMPARE(s->paletteButton()->accessibleName(), s->paletteButton()->text());
        QVERIFY(s->preview()->bytes() != company);
        s->paletteButton()->click();
        QTRY_COMPARE(built.size(), 2);
        QCOMPARE(s->paletteButton()->text(), QStringLiteral("Cambiar colores (Empresa)"));
        // Two redraws and still one request: both were drawn from the reply already held.
        QCOMPARE(f.backend.requests().size(), 1);
        // "Actualizar" asks again.
        s->refreshButton()->click();
        QTRY_COMPARE(f.backend.requests().size(), 2);
    }

    void downloadAndPrintUseThePendingReply() {
        ReportesScreenFx f;
        f.backend.onJson("GET", "/reportes/compras-gastos", Json::object());
        auto* s = f.open(Kind::ComprasGastos, QDate(2024, 5, 31));
        QSignalSpy downloaded(s, &ReportRangeScreen::downloadEnded);
        // The button is enabled only once the report is in, and click() on a disabled button does
        // nothing.
        QTRY_VERIFY(s->downloadButton()->isEnabled());
        s->downloadButton()->click();
        QTRY_COMPARE(downloaded.size(), 1);
        QCOMPARE(downloaded.at(0).at(0).toBool(), true);
        QCOMPARE(f.share.name, QStringLiteral("reporte_egresos_2024-05-01_2024-05-31.pdf"));
        QCOMPARE(f.share.mime, QStringLiteral("application/pdf"));
        PdfReader shared(f.share.bytes);
        // The period inside the document must match the range in its name, written day first.
        QVERIFY(shared.text(0).contains(QStringLiteral("Período: 01/05/2024 al 31/05/2024")));
        QSignalSpy printed(s, &ReportRangeScreen::printEnded);
        s->printButton()->click();
        QTRY_COMPARE(printed.size(), 1);
        QCOMPARE(f.printing->jobs, 1);
        PdfReader r(f.printing->pdf);
        QCOMPARE(r.pageSize(0), QSizeF(612, 792));
        QCOMPARE(f.backend.requests().size(), 1);  // neither asked again
    }

    // While the report loads its actions are off: presses meanwhile open nothing, later.
    void actionsWaitForTheReport() {
        ReportesScreenFx f;
        // The delay leaves time to look at the buttons, and press them, while the reply is still
        // out.
        f.backend.on("GET", "/reportes/ganancias", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(Json::object());
            r.delayMs = 300;
            return r;
        });
        auto* s = f.open(Kind::Ganancias, QDate(2025, 3, 31));
        QTRY_COMPARE(f.backend.requests().size(), 1);
        QVERIFY(!s->printButton()->isEnabled());
        QVERIFY(!s->downloadButton()->isEnabled());
        QSignalSpy printed(s, &ReportRangeScreen::printEnded);
        QSignalSpy downloaded(s, &ReportRangeScreen::downloadEnded);
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(s->printButton(), Qt::LeftButton);
            QTest::mouseClick(s->downloadButton(), Qt::LeftButton);
        }
        QTRY_VERIFY(s->printButton()->isEnabled() && s->downloadButton()->isEnabled());
        // A press that had been queued would surface only after the buttons came back on, so
        // events run a little longer before the counts are compared with zero.
        QTest::qWait(100);
        QCOMPARE(printed.size(), 0);
        QCOMPARE(downloaded.size(), 0);
        QCOMPARE(f.printing->jobs, 0);
        // The same button does work once the report is in, so the zeros above come from its being
        // disabled and not from a dead connection.
        s->printButton()->click();
        QTRY_COMPARE(printed.size(), 1);
        QCOMPARE(f.printing->jobs, 1);
        // "Actualizar" turns them off again until its reply.
        s->refreshButton()->click();
        // Checked without polling: the button must be off by the time click() returns, before any
        // reply can arrive.
        QVERIFY(!s->printButton()->isEnabled());
        QTRY_VERIFY(s->printButton()->isEnabled());
    }

    // A failure stays until the range changes or "Actualizar"; print and download stay silent.
    void failedReplies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"Error interno del reporte"})")
                                      << "Error interno del reporte";
        // Valid JSON with a success status, but not an object, so the failure has to come from the
        // reply's shape.
        QTest::newRow("array") << 200 << QByteArray("[]") << "Respuesta inválida del reporte";
        // The object is accepted but its detalle has the wrong type. Only a fragment of the
        // message is given, as the test looks for it inside the error text.
        QTest::newRow("detalle not a list") << 200 << QByteArray(R"({"detalle":"x"})") << "facturas";
    }
    void failedReplies() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        ReportesScreenFx f;
        int calls = 0;
        f.backend.on("GET", "/reportes/ventas-facturas", [&](const RecordedRequest&) {
            FakeResponse r;
            // The increment happens on this line and the next one reads the new value, so the two
            // must keep their order. The first call gets the row's failing reply, later ones an
            // empty object with status 200.
            r.status = ++calls == 1 ? status : 200;
            r.body = calls == 1 ? body : QByteArray("{}");
            return r;
        });
        auto* s = f.open(Kind::VentasFacturas, QDate(2025, 3, 31));
        QTRY_VERIFY(!s->preview()->isLoading());
        QVERIFY(s->preview()->hasError());
        QVERIFY2(s->preview()->errorText().contains(shown), qPrintable(s->preview()->errorText()));
        // The actions come back on even after a failed report; pressing them then ends without
        // producing anything.
        QTRY_VERIFY(s->printButton()->isEnabled());
        QSignalSpy downloaded(s, &ReportRangeScreen::downloadEnded);
        QSignalSpy printed(s, &ReportRangeScreen::printEnded);
        s->downloadButton()->click();
        s->printButton()->click();
        // The ended signals are sent for a failed report too. Waiting for them first makes the
        // zero counts below meaningful, since by then both actions have finished.
        QTRY_COMPARE(downloaded.size(), 1);
        QTRY_COMPARE(printed.size(), 1);
        QCOMPARE(f.share.calls, 0);
        QCOMPARE(f.printing->jobs, 0);
        // Neither action tried the request again; only the refresh below makes the second call.
        QCOMPARE(calls, 1);
        s->refreshButton()->click();
        QTRY_VERIFY(!s->preview()->isLoading() && !s->preview()->hasError());
        QCOMPARE(calls, 2);
    }

    void backendDown() {
        ReportesScreenFx f;
        QTcpServer probe;  // a port nothing listens on once closed
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // Must be read before close(), after which the server no longer reports a port.
        const quint16 port = probe.serverPort();
        probe.close();
        HttpClient down(QStringLiteral("http://127.0.0.1:%1").arg(port));
        ReportesService reportes(down);
        auto* s = new ReportRangeScreen(Kind::Ganancias, reportes, [] { return QDate(2025, 3, 31); });
        f.window->layout()->addWidget(s);
        f.window->show();
        // The QTRY macros wait five seconds by default; a connection that has to fail gets up to
        // fifteen.
        QTRY_VERIFY_WITH_TIMEOUT(!s->preview()->isLoading(), 15000);
        QVERIFY(s->preview()->hasError());
        QVERIFY(!s->preview()->errorText().isEmpty());
        QTRY_VERIFY(s->downloadButton()->isEnabled());
        QSignalSpy downloaded(s, &ReportRangeScreen::downloadEnded);
        s->downloadButton()->click();
        QTRY_COMPARE(downloaded.size(), 1);
        QCOMPARE(f.share.calls, 0);
        // The client and service used here are locals and end before the fixture's window would
        // delete the screen built on them, so the screen has to go first.
        delete s;
    }

    // Only the latest request's reply is shown; an older one arriving later is dropped.
    void latestReplyWins() {
        ReportesScreenFx f;
        int calls = 0;
        f.backend.on("GET", "/reportes/detalles-ventas", [&](const RecordedRequest&) {
            ++calls;
            // Call 1 is the opening request, answered with 111 after 300 ms. Call 2 is the
            // refresh, answered with 222 at once, so it overtakes the first. Call 3 carries 111 as
            // well.
            FakeResponse r = FakeResponse::json(calls == 2 ? Json{{"total_ventas", 222}} : Json{{"total_ventas", 111}});
            if (calls == 1) r.delayMs = 300;
            if (calls == 3) r.delayMs = 600;  // the test's own call, answered after the first
            return r;
        });
        auto* s = f.open(Kind::DetallesVentas, QDate(2025, 3, 31));
        QTRY_COMPARE(calls, 1);
        QVERIFY(!s->refreshButton()->isEnabled());  // sending
        QSignalSpy built(s, &ReportRangeScreen::previewBuilt);
        // Called directly because the button is disabled while the first request is out, and the
        // test needs a second one in flight beside it.
        s->_refresh();
        QTRY_COMPARE(built.size(), 1);
        QVERIFY(rsPreviewText(s).contains(QStringLiteral("222.00")));
        QVERIFY(s->refreshButton()->isEnabled());
        // Once a later reply is in, the first one has come too: it changed nothing.
        vok::test::wait(f.reportes->obtenerDetallesVentas("a", "b"));
        QCoreApplication::processEvents();
        // Still one build, so the late reply of 111 caused no redraw, not even one later replaced.
        QCOMPARE(built.size(), 1);
        QVERIFY(rsPreviewText(s).contains(QStringLiteral("222.00")));
        QVERIFY(!rsPreviewText(s).contains(QStringLiteral("111.00")));
    }

    // A screen closed while its request is out drops the reply.
    void closedWhileAsking() {
        ReportesScreenFx f;
        f.backend.on("GET", "/reportes/ganancias", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(Json::object());
            r.delayMs = 150;
            return r;
        });
        auto* s = f.open(Kind::Ganancias, QDate(2025, 3, 31));
        QTRY_COMPARE(f.backend.requests().size(), 1);
        // Called directly, as the button is off while the report loads. The download is thus asked
        // for with the reply still out, and the screen is deleted at once after that.
        s->_download();
        delete s;
        // A later call on the same backend returns after the screen's reply went out.
        f.backend.replace("GET", "/reportes/ganancias", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(Json::object());
            r.delayMs = 300;
            return r;
        });
        vok::test::wait(f.reportes->obtenerGanancias("a", "b"));
        QCoreApplication::processEvents();
        QCOMPARE(f.share.calls, 0);
    }

    void routesBuildInTheShell() {
        // Uses the router's own backend and session instead of the fixture. The paths on that
        // backend carry the /api prefix, which the loops below add to the screen routes.
        vok::test::SignedInRouter r({"reportes.ver", "ventas.ver", "gastos.ver", "compras.ver"});
        const QList<QPair<QString, QString>> routes{{"/reportes/detalles-ventas", "DetallesVentasScreen"},
                                                    {"/reportes/ventas-facturas", "VentasFacturasScreen"},
                                                    {"/reportes/compras-gastos", "ComprasGastosScreen"},
                                                    {"/reportes/ganancias", "GananciasScreen"}};
        // The replies are registered before any route is opened, because a screen sends its
        // request as soon as it is built.
        for (const auto& [path, name] : routes) r.backend.onJson("GET", QStringLiteral("/api") + path, Json::object());
        for (const auto& [path, name] : routes) {
            auto* s = r.screenIn<ReportRangeScreen>(r.open(path));
            QVERIFY2(s, qPrintable(path));
            QCOMPARE(s->objectName(), name);
            // The reply came on the page's own session client.
            QTRY_VERIFY(s->refreshButton()->isEnabled());
            const auto req = r.backend.requestsTo("GET", QStringLiteral("/api") + path);
            // Opening the route asks once, and the authorization header checked next shows that
            // the call went out with the session's credentials.
            QCOMPARE(req.size(), 1);
            QVERIFY(req.last().hasHeader("authorization"));
        }
    }
};

VOK_TEST(ReportesScreenTest)
#include "reportes_screen_tests.moc"
