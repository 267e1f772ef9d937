// The administrator's dashboard on the home page: the request and its period, the range
// picker, the failed load's texts and panel, the summary strip, overlapping loads, and
// the charts and rankings drawn from a summary.
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/formatters.h"
#include "core/http_client.h"
#include "inicio_fixture.h"
#include "screens/inicio/inicio_charts.h"
#include "screens/inicio/inicio_dashboard.h"
#include "screens/inicio/inicio_tiles.h"
#include "support/test_registry.h"
#include "widgets/date_range_picker_dialog.h"

using dashboard_model::DashboardResumen;
using inicio_test::InicioFixture;
using inicio_test::inicioUser;

namespace {

// Passed to the page as its current day, which fixes the default period at 1 to 15 March 2025
// whatever the real date is.
const QDate kQuinceMarzo(2025, 3, 15);

// Builds a summary with predictable figures. Day i after 1 March sells 100 * (i + 1), so 30 points
// end at 3,000 on 30 March. Client totals fall from 500 and their counts from 9, product totals
// fall from 300, and each product has quantity 2.5. Zero for puntos or tops gives empty lists.
Json dashResumen(double ingresos, double egresos, int puntos = 3, int tops = 2) {
    Json serie = Json::array();
    for (int i = 0; i < puntos; ++i)
        serie.push_back({{"fecha", QDate(2025, 3, 1).addDays(i).toString(Qt::ISODate).toStdString()}, {"total", 100 * (i + 1)}});
    Json clientes = Json::array();
    Json productos = Json::array();
    for (int i = 0; i < tops; ++i) {
        clientes.push_back({{"cliente", "Cliente " + std::to_string(i + 1)}, {"total", 500 - i}, {"cantidad", 9 - i}});
        productos.push_back({{"producto", "Producto " + std::to_string(i + 1)}, {"total", 300 - i}, {"cantidad", 2.5}});
    }
    return {{"ventas", {{"series", serie}}},
            {"finanzas", {{"ingresos", ingresos}, {"egresos", egresos}}},
            {"top_clientes", clientes},
            {"top_productos", productos}};
}

// The open range picker, searched for among the screen's children. It is null when none exists or
// the screen is gone, so it can be polled.
DateRangePickerDialog* dashPicker(InicioScreen* screen) {
    return screen ? screen->findChild<DateRangePickerDialog*>() : nullptr;
}

// The strip's texts in card order: income, expenses, balance, first client, first product. Tests
// index into this list, and dashCaptions follows the same order.
QStringList dashValues(InicioScreen* screen) {
    QStringList out;
    for (InicioMetricCard* card : screen->summaryStrip()->cards()) out << card->valueText()->text();
    return out;
}

QStringList dashCaptions(InicioScreen* screen) {
    QStringList out;
    for (InicioMetricCard* card : screen->summaryStrip()->cards()) out << card->captionLabel()->text();
    return out;
}

// An administrator's home opened on 15 March 2025, its first dashboard load answered.
InicioScreen* dashOpened(InicioFixture& f, int width = 1280) {
    // Two waits are needed. The loading flag may still be false before the load starts, so a
    // request has to be seen first; after that a false flag means the load has ended. A timeout
    // gives null, which the callers check with QVERIFY.
    InicioScreen* screen = f.open(width, {}, kQuinceMarzo);
    if (!QTest::qWaitFor([&] { return f.requests("/api/dashboard/resumen") > 0; }, 5000)) return nullptr;
    if (!QTest::qWaitFor([&] { return f.screen && !f.screen->state().cargandoDashboard; }, 5000)) return nullptr;
    return screen;
}

}  // namespace

// The first tests call the dashboard's calculations directly, without a page, so their rules can
// be checked with exact numbers. The rest open the home page through the fixture and follow a load
// into the strip, the body and the header. DateRangePickerDialog is also tested alone, in
// theEndNeverGoesBeforeTheStart.
class InicioDashboardTest : public QObject {
    Q_OBJECT
private slots:
    void theLabelsAndNumbersFollowTheirRules_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QList<int>>("labelled");
        // The step is 5, which ends at 25, and the last point, 29, is labelled as well even though
        // it is off the step.
        QTest::newRow("30 wide points: every fifth and the last") << 30 << false << QList<int>{0, 5, 10, 15, 20, 25, 29};
        QTest::newRow("3 compact points: all") << 3 << true << QList<int>{0, 1, 2};
        QTest::newRow("one point") << 1 << false << QList<int>{0};
        // With step 3 the last point, 9, is on the step already and so appears once.
        QTest::newRow("10 compact points: step 3") << 10 << true << QList<int>{0, 3, 6, 9};
    }
    void theLabelsAndNumbersFollowTheirRules() {
        QFETCH(int, points);
        QFETCH(bool, compact);
        QFETCH(QList<int>, labelled);
        QList<int> got;
        for (int i = 0; i < points; ++i)
            if (inicio_dashboard::llevaEtiqueta(i, points, compact)) got << i;
        QCOMPARE(got, labelled);
        // Even for 100,000 points the step stops at 999.
        QCOMPARE(inicio_dashboard::pasoEtiquetas(100000, false), 999);
    }

    void theCompactFormKeepsThreeSignificantDigits_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("twelve thousand") << 12000.0 << "12K";
        QTest::newRow("1500") << 1500.0 << "1.5K";
        // 1.234567 million keeps three digits and becomes 1.23M. Trailing zeros are dropped, as in
        // 12K and 1.5K.
        QTest::newRow("1234567") << 1234567.0 << "1.23M";
        QTest::newRow("950") << 950.0 << "950";
        // 999.95 thousand rounds to 1000 at three digits, so the number has to move up a unit and
        // read 1M instead of 1000K.
        QTest::newRow("rounds up a unit") << 999950.0 << "1M";
        QTest::newRow("negative") << -2500.0 << "-2.5K";
        QTest::newRow("a fraction") << 12.345 << "12.3";
        QTest::newRow("billions") << 4.5e9 << "4.5B";
    }
    void theCompactFormKeepsThreeSignificantDigits() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Formatters::compactNumber(value), text);
    }

    // The balance is the difference in whole cents of the amounts as shown.
    void theBalanceAgreesWithTheFiguresShown_data() {
        QTest::addColumn<double>("ingresos");
        QTest::addColumn<double>("egresos");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("caption");
        // The second amount is larger by a rounding error of binary fractions. In cents both are
        // 30, so the balance is zero and the range still counts as profitable.
        QTest::newRow("binary noise is no loss") << 0.3 << 0.30000000000000004
                                                 << QStringList{"L. 0.30", "L. 0.30", "L. 0.00"} << "Rango rentable";
        // 10.005 is shown as 10.01 and 0.004 as 0.00. Subtracting first would give 10.001, shown
        // as 10.00, which would not agree with the two figures beside it.
        QTest::newRow("sub-cent amounts") << 10.005 << 0.004 << QStringList{"L. 10.01", "L. 0.00", "L. 10.01"}
                                          << "Rango rentable";
        // 500 cents less 501 is -1, and one cent below zero is enough to change the caption.
        QTest::newRow("a cent short") << 5.0 << 5.01 << QStringList{"L. 5.00", "L. 5.01", "L. -0.01"}
                                      << "Rango en revisión";
    }
    void theBalanceAgreesWithTheFiguresShown() {
        QFETCH(double, ingresos);
        QFETCH(double, egresos);
        QFETCH(QStringList, values);
        QFETCH(QString, caption);
        DashboardResumen r;
        r.ingresos = ingresos;
        r.egresos = egresos;
        const QList<InicioMetric> m = inicio_dashboard::metricas(&r, false);
        QCOMPARE((QStringList{m[0].value, m[1].value, m[2].value}), values);
        QCOMPARE(m[2].caption, caption);
    }

    // titulosPie gives the two slice titles, or nothing when there is no total to share. primeras
    // cuts a ranking and ticksEje chooses the values of the axis.
    void thePieSharesAndTheRankingCut() {
        QCOMPARE(inicio_dashboard::titulosPie(0, 50), (QStringList{"0%", "100%"}));
        // The shares are 33.33 and 66.67. Rounded down they make 99, and the missing point goes to
        // the second, which has the larger remainder.
        QCOMPARE(inicio_dashboard::titulosPie(1, 2), (QStringList{"33%", "67%"}));
        QVERIFY(!inicio_dashboard::titulosPie(0, 0));
        // The amounts cancel out, so the total is zero and there are no titles, although one of
        // them is positive.
        QVERIFY(!inicio_dashboard::titulosPie(100, -100));
        // Whole percents by largest remainder: the two titles add up to 100, and a
        // negative amount, drawn as no slice, titles none.
        QCOMPARE(inicio_dashboard::titulosPie(1, 7), (QStringList{"13%", "87%"}));
        QCOMPARE(inicio_dashboard::titulosPie(1, 1), (QStringList{"50%", "50%"}));
        // 99.5 and 0.5 tie in the same way, so the first is lifted to 100 and the second is left
        // at 0.
        QCOMPARE(inicio_dashboard::titulosPie(995, 5), (QStringList{"100%", "0%"}));
        QCOMPARE(inicio_dashboard::titulosPie(-10, 110), (QStringList{"0%", "100%"}));
        // Twelve products go in and ten come out in their original order, so the last one kept is
        // "Producto 10".
        const DashboardResumen r = DashboardResumen::fromMap(dashResumen(1, 1, 1, 12));
        const auto top = inicio_dashboard::primeras(r.topProductos);
        QCOMPARE(top.size(), size_t(10));
        QCOMPARE(top.back().nombre, QStringLiteral("Producto 10"));
        // The axis starts at zero and its last tick must reach the largest value, or the tallest
        // bar would rise above the scale.
        const QList<double> ticks = inicio_dashboard::ticksEje(12000);
        QCOMPARE(ticks.first(), 0.0);
        QVERIFY(ticks.last() >= 12000);
    }

    void aFailedLoadsTextNamesTheStatusAndTheBody_data() {
        QTest::addColumn<int>("kind");  // 0: HTTP error, 1: other failure
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("text");
        // The limit is 500 characters: one text lies beyond it and gets cut, the other is exactly
        // at it and must not gain an ellipsis.
        const QString six = QString(600, QLatin1Char('x'));
        const QString five = QString(500, QLatin1Char('y'));
        QTest::newRow("500 with 600 characters: the first 500 and an ellipsis")
            << 0 << 500 << Json(six.toStdString())
            << QStringLiteral("No se pudo cargar el dashboard (HTTP 500).\nRespuesta: ") + six.left(500) + QChar(0x2026);
        QTest::newRow("500 characters show whole")
            << 0 << 500 << Json(five.toStdString())
            << QStringLiteral("No se pudo cargar el dashboard (HTTP 500).\nRespuesta: ") + five;
        QTest::newRow("a JSON body in compact form")
            << 0 << 422 << Json{{"message", "malo"}}
            << QStringLiteral("No se pudo cargar el dashboard (HTTP 422).\nRespuesta: {\"message\":\"malo\"}");
        // Status 0 stands for a request that got no answer. The text then says "sin status" and,
        // with a null body, has no "Respuesta" line.
        QTest::newRow("no reply at all") << 0 << 0 << Json() << QStringLiteral("No se pudo cargar el dashboard (HTTP sin status).");
        QTest::newRow("another failure") << 1 << 0 << Json()
                                         << QStringLiteral("No se pudo cargar el dashboard: Error HTTP 204");
    }
    void aFailedLoadsTextNamesTheStatusAndTheBody() {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(Json, body);
        QFETCH(QString, text);
        // errorTexto takes an exception_ptr, so HTTP errors and other exceptions go through the
        // same call and are told apart inside it.
        std::exception_ptr error;
        if (kind == 0) {
            // A status makes it a bad response; zero makes it a connection error. The message "x"
            // must not turn up in the text, which is built from the status and the body.
            HttpError e(status ? HttpError::Kind::BadResponse : HttpError::Kind::ConnectionError, QStringLiteral("x"));
            e.status = status;
            e.body = body;
            error = std::make_exception_ptr(e);
        } else {
            // For an exception that is not an HttpError, the text after the colon is the
            // exception's own message.
            error = std::make_exception_ptr(std::runtime_error("Error HTTP 204"));
        }
        QCOMPARE(inicio_dashboard::errorTexto(error), text);
    }

    // Opening the page sends a single dashboard request, from the first of the month up to the
    // current day, and the same period appears on the range button.
    void theFirstLoadAsksForTheMonthSoFar() {
        InicioFixture f(inicioUser(true));
        f.r.backend.replaceJson("GET", "/api/dashboard/resumen", dashResumen(1000, 400));
        InicioScreen* screen = dashOpened(f);
        QVERIFY(screen);
        const auto asked = f.r.backend.requestsTo("GET", "/api/dashboard/resumen");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().rawQuery, QStringLiteral("fecha_desde=2025-03-01&fecha_hasta=2025-03-15"));
        // The balance is 1000 - 400, and the last two cards name the first entry of each ranking.
        QCOMPARE(dashValues(screen), (QStringList{"L. 1,000.00", "L. 400.00", "L. 600.00", "Cliente 1", "Producto 1"}));
        // A product quantity is written with two decimals, so 2.5 becomes 2.50, while the client's
        // count of sales stays a whole number.
        QCOMPARE(dashCaptions(screen).value(4), QStringLiteral("2.50 unidades • L. 300.00"));
        QCOMPARE(dashCaptions(screen).value(3), QStringLiteral("9 ventas • L. 500.00"));
        QCOMPARE(screen->dashboardHeader()->rangeButton()->text(), QStringLiteral("01/03/2025 - 15/03/2025"));
        QVERIFY(screen->dashboardBody()->analytics());
        QVERIFY(screen->dashboardBody()->rankings());
    }

    void theRangePickerAppliesOrChangesNothing_data() {
        QTest::addColumn<bool>("apply");
        QTest::newRow("applied") << true;
        QTest::newRow("dismissed") << false;
    }
    void theRangePickerAppliesOrChangesNothing() {
        QFETCH(bool, apply);
        InicioFixture f(inicioUser(true));
        InicioScreen* screen = dashOpened(f);
        QVERIFY(screen);
        // Forgets the opening load, so the counts below start from zero and cover just what the
        // picker causes.
        f.r.backend.clearRequests();
        screen->dashboardHeader()->rangeButton()->click();
        QTRY_VERIFY(dashPicker(screen));
        DateRangePickerDialog* picker = dashPicker(screen);
        QCOMPARE(picker->helpLabel()->text(), QStringLiteral("Rango de fechas (dashboard)"));
        QCOMPARE(picker->applyButton()->text(), QStringLiteral("Aplicar"));
        // The limits reach past the current day of 15 March 2025, which is why the end can be
        // moved to 31 March below.
        QCOMPARE(picker->startCalendar()->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(picker->startCalendar()->maximumDate(), QDate(2026, 12, 31));
        QCOMPARE(picker->startCalendar()->selectedDate(), QDate(2025, 3, 1));
        QCOMPARE(picker->endCalendar()->selectedDate(), kQuinceMarzo);
        if (apply) {
            // The start is already this date; the end is what changes the period.
            picker->startCalendar()->setSelectedDate(QDate(2025, 3, 1));
            picker->endCalendar()->setSelectedDate(QDate(2025, 3, 31));
            picker->applyButton()->click();
            QTRY_COMPARE(f.requests("/api/dashboard/resumen"), 1);
            QCOMPARE(f.r.backend.requestsTo("GET", "/api/dashboard/resumen").first().rawQuery,
                     QStringLiteral("fecha_desde=2025-03-01&fecha_hasta=2025-03-31"));
            QCOMPARE(screen->dashboardHeader()->rangeButton()->text(), QStringLiteral("01/03/2025 - 31/03/2025"));
        } else {
            QTest::keyClick(picker, Qt::Key_Escape);
            // Either outcome counts as closed: the dialog may have been deleted or merely hidden.
            QTRY_VERIFY(!dashPicker(screen) || !dashPicker(screen)->isVisible());
            // Nothing is expected to happen, so there is no condition to poll for. The short wait
            // gives an unwanted request time to show up before the count is read.
            QTest::qWait(50);
            QCOMPARE(f.requests("/api/dashboard/resumen"), 0);
            QCOMPARE(screen->state().periodoFin, kQuinceMarzo);
        }
    }

    void theEndNeverGoesBeforeTheStart() {
        DateRangePickerDialog picker({QDate(2025, 3, 1), QDate(2025, 3, 5)}, QDate(2020, 1, 1), QDate(2026, 12, 31),
                                     QStringLiteral("Rango"));
        // The new start lies after the old end of 5 March. The end has to follow it to the 20th,
        // and that day becomes the earliest the end calendar accepts.
        picker.startCalendar()->setSelectedDate(QDate(2025, 3, 20));
        QCOMPARE(picker.endCalendar()->selectedDate(), QDate(2025, 3, 20));
        QCOMPARE(picker.endCalendar()->minimumDate(), QDate(2025, 3, 20));
        // The 10th is below that minimum, so the end calendar stays on the 20th.
        picker.endCalendar()->setSelectedDate(QDate(2025, 3, 10));
        QCOMPARE(picker.endCalendar()->selectedDate(), QDate(2025, 3, 20));
    }

    void aFailedLoadShowsItsPanelAndNoZeros() {
        InicioFixture f(inicioUser(true));
        // The 600 characters are plain text, not JSON, which also checks that such a body reaches
        // the panel and is cut at 500.
        f.r.backend.replace("GET", "/api/dashboard/resumen", [](const vok::test::RecordedRequest&) {
            return vok::test::FakeResponse::text(QByteArray(600, 'x'), 500);
        });
        InicioScreen* screen = dashOpened(f);
        QVERIFY(screen);
        InicioDashboardErrorPanel* panel = screen->dashboardBody()->errorPanel();
        QVERIFY(panel);
        QCOMPARE(panel->textLabel()->text(), QStringLiteral("No se pudo cargar el dashboard (HTTP 500).\nRespuesta: ") +
                                                 QString(500, QLatin1Char('x')) + QChar(0x2026));
        // A dash in each of the five cards, so that a failed read cannot be mistaken for a range
        // without sales.
        QCOMPARE(dashValues(screen), (QStringList{"-", "-", "-", "-", "-"}));
        QVERIFY(!dashValues(screen).contains(QStringLiteral("L. 0.00")));
        // No card reads as an empty range ("Aún sin ventas facturadas") while the read failed.
        QCOMPARE(dashCaptions(screen).mid(2), (QStringList{"No disponible", "No disponible", "No disponible"}));
        QVERIFY(!screen->dashboardBody()->analytics());
        // "Reintentar dashboard" asks again, for the same period, and a good reply replaces the panel.
        f.r.backend.replaceJson("GET", "/api/dashboard/resumen", dashResumen(50, 50));
        // The good reply is in place before the press. The count of 2 includes the failed opening
        // load, since the requests were not cleared here.
        panel->retryButton()->click();
        QTRY_COMPARE(f.requests("/api/dashboard/resumen"), 2);
        QTRY_VERIFY(screen->dashboardBody()->analytics());
        QCOMPARE(f.r.backend.requestsTo("GET", "/api/dashboard/resumen").last().rawQuery,
                 QStringLiteral("fecha_desde=2025-03-01&fecha_hasta=2025-03-15"));
        // Equal income and expenses: a zero balance that is still "rentable".
        QCOMPARE(dashValues(screen).value(2), QStringLiteral("L. 0.00"));
        QCOMPARE(dashCaptions(screen).value(2), QStringLiteral("Rango rentable"));
        // The failure was told in the panel, so no toast is expected for it, nor for the retry.
        QVERIFY(f.toasts->seen.isEmpty());
    }

    void aSuccessOtherThan200IsAFailure() {
        InicioFixture f(inicioUser(true));
        // 204 is a success for HTTP but carries no summary. It takes the path of the non-HTTP
        // failures, so the text has the colon form instead of "(HTTP 204)".
        f.r.backend.replace("GET", "/api/dashboard/resumen",
                            [](const vok::test::RecordedRequest&) { return vok::test::FakeResponse::empty(204); });
        InicioScreen* screen = dashOpened(f);
        QVERIFY(screen);
        QVERIFY(screen->dashboardBody()->errorPanel());
        const QString text = screen->dashboardBody()->errorPanel()->textLabel()->text();
        QVERIFY2(text.startsWith(QStringLiteral("No se pudo cargar el dashboard: ")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Error HTTP 204")), qPrintable(text));
    }

    void theStripShowsTheBarFirstAndKeepsFiguresOnReload() {
        InicioFixture f(inicioUser(true));
        f.r.backend.replaceJson("GET", "/api/dashboard/resumen", dashResumen(800, 200));
        // The delay holds for the reload too, so both loads last long enough to be seen in
        // progress.
        f.r.backend.setDelay("GET", "/api/dashboard/resumen", 400);
        // Opened directly and not through dashOpened, which would return after the load, when the
        // bars are gone.
        InicioScreen* screen = f.open(1280, {}, kQuinceMarzo);
        QTRY_VERIFY(screen->state().cargandoDashboard);
        QVERIFY(screen->summaryStrip()->loadingBar()->isVisibleTo(screen));
        QVERIFY(screen->dashboardBody()->loadingBar());
        QTRY_VERIFY(!screen->state().cargandoDashboard);
        QVERIFY(!screen->summaryStrip()->loadingBar()->isVisibleTo(screen));
        screen->dashboardHeader()->refreshButton()->click();
        QTRY_VERIFY(screen->state().cargandoDashboard);
        // A reload keeps the figures it has.
        QVERIFY(!screen->summaryStrip()->loadingBar()->isVisibleTo(screen));
        QCOMPARE(dashValues(screen).value(0), QStringLiteral("L. 800.00"));
        // Refreshing stays possible while a load is running.
        QVERIFY(screen->dashboardHeader()->refreshButton()->isEnabled());
        QTRY_VERIFY(!screen->state().cargandoDashboard);
    }

    void aRangeAppliedDuringASlowLoadEndsWithTheNewPeriod() {
        InicioFixture f(inicioUser(true));
        // The reply is chosen by the period's end date: the default period gets 111 after 600 ms,
        // any other gets 222 at once. The older request is thereby answered last, and the two
        // figures tell which one is on screen.
        f.r.backend.replace("GET", "/api/dashboard/resumen", [](const vok::test::RecordedRequest& req) {
            const bool marzo = req.queryValue(QStringLiteral("fecha_hasta")) == QLatin1String("2025-03-15");
            vok::test::FakeResponse r = vok::test::FakeResponse::json(marzo ? dashResumen(111, 0) : dashResumen(222, 0));
            if (marzo) r.delayMs = 600;
            return r;
        });
        InicioScreen* screen = f.open(1280, {}, kQuinceMarzo);
        // The slow request must be under way before the range is changed, or there would be no
        // overlap to test.
        QTRY_COMPARE(f.requests("/api/dashboard/resumen"), 1);
        screen->dashboardHeader()->rangeButton()->click();
        QTRY_VERIFY(dashPicker(screen));
        DateRangePickerDialog* picker = dashPicker(screen);
        picker->startCalendar()->setSelectedDate(QDate(2025, 2, 1));
        picker->endCalendar()->setSelectedDate(QDate(2025, 2, 28));
        picker->applyButton()->click();
        QTRY_COMPARE(f.requests("/api/dashboard/resumen"), 2);
        QTRY_COMPARE(dashValues(screen).value(0), QStringLiteral("L. 222.00"));
        QTest::qWait(800);  // the older, slower reply arrives and changes nothing
        QCOMPARE(dashValues(screen).value(0), QStringLiteral("L. 222.00"));
        // The late reply must not leave the loading flag set either.
        QVERIFY(!screen->state().cargandoDashboard);
    }

    void theChartsAndRankingsDrawTheSummary_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        // The two widths fall on either side of the point where the page changes to its compact
        // layout.
        QTest::newRow("wide") << 1280 << false;
        QTest::newRow("compact") << 700 << true;
    }
    void theChartsAndRankingsDrawTheSummary() {
        QFETCH(int, width);
        QFETCH(bool, compact);
        InicioFixture f(inicioUser(true));
        // Zero income makes the pie one-sided, 30 points make the chart thin out its labels, and
        // 12 entries per ranking exceed the ten that are shown.
        f.r.backend.replaceJson("GET", "/api/dashboard/resumen", dashResumen(0, 300, 30, 12));
        InicioScreen* screen = dashOpened(f, width);
        QVERIFY(screen);
        auto* chart = screen->dashboardBody()->findChild<InicioVentasChart*>();
        QVERIFY(chart);
        QCOMPARE(chart->height(), compact ? 220 : 280);
        QCOMPARE(chart->barWidth(), compact ? 10 : 14);
        QTRY_COMPARE(chart->barRects().size(), 30);
        QStringList labelled;
        for (const QString& l : chart->bottomLabels())
            if (!l.isEmpty()) labelled << l;
        // The same rule as in theLabelsAndNumbersFollowTheirRules: points 0, 5, 10, 15, 20, 25 and
        // 29 are the days 1 to 30 March. Points without a label hold empty texts, which were
        // filtered out above.
        if (!compact) QCOMPARE(labelled, (QStringList{"01/03", "06/03", "11/03", "16/03", "21/03", "26/03", "30/03"}));
        QCOMPARE(chart->leftLabels().first(), QStringLiteral("0"));
        // A taller bar for a larger total; hovering shows its day and amount.
        QTRY_VERIFY(chart->barRects().last().height() > chart->barRects().first().height());
        // Index 29 is the thirtieth bar: 30 March with 100 * 30. An index of -1 means no bar and
        // hides the hover text.
        chart->showHover(29);
        QCOMPARE(chart->hoverText(), QStringLiteral("30/03\nL. 3,000.00"));
        chart->showHover(-1);
        QVERIFY(!chart->hoverVisible());

        // The page grows with the dashboard built after it was shown: nothing is squeezed.
        QTRY_VERIFY(screen->dashboardBody()->height() >= screen->dashboardBody()->heightForWidth(screen->dashboardBody()->width()));
        auto* pie = screen->dashboardBody()->findChild<InicioIngresosPie*>();
        QVERIFY(pie);
        QCOMPARE(pie->sliceLabels(), (QStringList{"0%", "100%"}));
        QCOMPARE(pie->radius(), compact ? 56 : 70);

        // Two gaps narrower than the sections': under the header and between the two rows.
        InicioDashboardBody* body = screen->dashboardBody();
        // QRect::bottom() is top + height - 1, one less than the real edge, so the extra 1 is
        // taken off to get the gap in pixels.
        QTRY_COMPARE(body->geometry().top() - screen->dashboardHeader()->geometry().bottom() - 1, compact ? 10 : 14);
        QTRY_COMPARE(body->rankings()->geometry().top() - body->analytics()->geometry().bottom() - 1, compact ? 12 : 16);

        if (compact) {
            // Ten tiles for each of the two rankings, which take the place of the tables on a
            // narrow page.
            QCOMPARE(screen->dashboardBody()->findChildren<InicioRankingTile*>().size(), 20);
            QVERIFY(screen->dashboardBody()->findChildren<QTableView*>().isEmpty());
        } else {
            const QList<QTableView*> tables = screen->dashboardBody()->findChildren<QTableView*>();
            QCOMPARE(tables.size(), 2);
            for (QTableView* t : tables) QCOMPARE(t->model()->rowCount(), 10);
            // Column 1 of the first row in the last table reads 2.50, the quantity given to
            // products, so the product table comes second.
            QCOMPARE(tables.last()->model()->data(tables.last()->model()->index(0, 1)).toString(), QStringLiteral("2.50"));
        }
    }

    void anEmptySeriesAndNoTopsSayTheyHaveNoData() {
        InicioFixture f(inicioUser(true));
        // Income and expenses are present while the series and both rankings are empty, so the pie
        // is still drawn and the sales chart is not created.
        f.r.backend.replaceJson("GET", "/api/dashboard/resumen", dashResumen(100, 50, 0, 0));
        InicioScreen* screen = dashOpened(f);
        QVERIFY(screen);
        QVERIFY(!screen->dashboardBody()->findChild<InicioVentasChart*>());
        QVERIFY(screen->dashboardBody()->findChild<InicioIngresosPie*>());
        QStringList texts;
        for (QLabel* l : screen->dashboardBody()->findChildren<QLabel*>()) texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Sin datos para el rango seleccionado.")));
        // count() matches whole texts, so the longer sentence of the chart is not included: the
        // two are one for each ranking.
        QCOMPARE(texts.count(QStringLiteral("Sin datos.")), 2);
    }
};

VOK_TEST(InicioDashboardTest)
#include "inicio_dashboard_tests.moc"
