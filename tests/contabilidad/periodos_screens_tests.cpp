/*
 * Drives the accounting period screens against a fake backend, with most attention to the two
 * spellings of the backend path and to how dates are read, shown and sent. The service starts on
 * the hyphen path, repeats a call on the underscore path after a 404, and moves there for good
 * once such a repeat succeeds. That choice is state held by the service and shared by the screens
 * opened on it, so each test builds its own fixture. Create screens are given a fixed "today",
 * which keeps the expected dates independent of the clock.
 */
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "screens/contabilidad/periodos_contables_screens.h"
#include "services/periodos_contables_service.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "widgets/choice_field.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/form_field_row.h"
#include "widgets/pager_bar.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

using PeriodosFixture = vok::test::ScreenFixture<PeriodosContablesService>;
// The full set of period permissions; the list test relies on it when it expects the add button to
// be visible.
const QSet<QString> kPeriodosTodo = {"periodos_contables.ver", "periodos_contables.crear", "periodos_contables.editar",
                                     "periodos_contables.eliminar"};

// The date picker the form has open (one answered may linger until deleted).
DatePickerDialog* periodoPicker(QWidget* s) {
    // Looks up to 100 times with 20 ms between tries, about two seconds, then returns null, which
    // callers check before using the dialog.
    for (int i = 0; i < 100; ++i) {
        for (DatePickerDialog* d : s->findChildren<DatePickerDialog*>())
            if (d->isVisible()) return d;
        // Runs the event loop between tries, so a dialog opened by a queued event can appear.
        QTest::qWait(20);
    }
    return nullptr;
}

}  // namespace

class PeriodosScreensTest : public QObject {
    Q_OBJECT
private slots:
    // The hyphen path answers 404: the list asks the underscore one and stays there.
    void listFallsBackToTheUnderscorePath() {
        PeriodosFixture f(kPeriodosTodo);
        // This path stays at 404 throughout the test, so a later call that went back to it would
        // show up as an extra request.
        f.backend.onJson("GET", "/api/periodos-contables", {{"message", "Not Found"}}, 404);
        f.backend.on("GET", "/api/periodos_contables", [](const RecordedRequest& r) {
            const int page = r.queryValue(QStringLiteral("page")).toInt();
            // A server error instead of a 404: it must reach the user and not set off another try
            // on the other path.
            if (page == 3) return FakeResponse::json({{"message", "Caído"}}, 500);
            // The last page is 3, so the pager still allows a step beyond page 2, onto the failing
            // page.
            return FakeResponse::json({{"data", Json::array({{{"id", page}, {"fecha_inicio", "2026-01-01"}}})},
                                       {"meta", {{"current_page", page}, {"last_page", 3}, {"total", 3}}}});
        });
        f.backend.onJson("DELETE", "/api/periodos_contables/2", {{"message", "No existe"}}, 404);
        auto* s = f.open(new PeriodosContablesScreen(*f.service, f.session));
        QTRY_COMPARE(s->model()->rowCount(), 1);
        // The repeat keeps the query unchanged; only the path differs.
        QCOMPARE(f.backend.requestTargets(), QStringList({"GET /api/periodos-contables?page=1&per_page=50",
                                                         "GET /api/periodos_contables?page=1&per_page=50"}));
        s->view()->pager()->nextButton()->click();
        QTRY_COMPARE(s->state().currentPage, 2);
        // One request for page 2, three in total: the hyphen path is not tried again first.
        QCOMPARE(f.backend.requestTargets().size(), 3);
        QCOMPARE(f.backend.requestTargets().last(), QStringLiteral("GET /api/periodos_contables?page=2&per_page=50"));
        // A 500 and a delete's 404 after the switch are not repeated.
        s->view()->pager()->nextButton()->click();
        QTRY_VERIFY(f.lastToast().startsWith(QStringLiteral("Error al obtener períodos: ")));
        QCOMPARE(f.backend.requestTargets().size(), 4);
        // The failed load of page 3 leaves the screen on the page it was showing.
        QCOMPARE(s->state().currentPage, 2);
        QVERIFY(s->agregarButton()->isVisible());
        // Unlike the currency list, this one offers no search field.
        QVERIFY(!s->searchField());
        QCOMPARE(f.service->basePath(), QStringLiteral("/periodos_contables"));
        s->runAction(Json{{"id", 2}}, QStringLiteral("Eliminar"));
        ConfirmDialog* d = nullptr;
        // The assignment inside the condition is repeated on each poll, so d ends up pointing at
        // the dialog as soon as it exists.
        QTRY_VERIFY((d = s->findChild<ConfirmDialog*>()) != nullptr);
        d->confirmButton()->click();
        QTRY_VERIFY(f.lastToast().startsWith(QStringLiteral("Error al eliminar: ")));
        QCOMPARE(f.backend.requestTargets().last(), QStringLiteral("DELETE /api/periodos_contables/2"));
        // Two requests for the first load, one each for pages 2 and 3, and one delete make five; a
        // repeated delete would make six.
        QCOMPARE(f.backend.requestTargets().size(), 5);
    }

    // A bound shows as its Honduras date in the list and the view, whatever the backend
    // wrote; a text that reads as no date shows as it came.
    void boundsShowAsHondurasDates_data() {
        // Honduras is at UTC-6, so midnight UTC on 1 July is 18:00 on 30 June there, while noon
        // UTC is 06:00 on the same day. A plain date has no time to convert and keeps its day.
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        QTest::newRow("offset") << "2026-07-01T00:00:00-06:00" << "01/07/2026";
        QTest::newRow("utc midnight") << "2026-07-01T00:00:00.000000Z" << "30/06/2026";
        QTest::newRow("utc noon") << "2026-07-01T12:00:00Z" << "01/07/2026";
        QTest::newRow("plain date") << "2026-12-31" << "31/12/2026";
        QTest::newRow("no date") << "pronto" << "pronto";
    }
    void boundsShowAsHondurasDates() {
        QFETCH(QString, written);
        QFETCH(QString, shown);
        PeriodosFixture f(kPeriodosTodo);
        // Both bounds carry the same text, so one row of data checks the start and the end alike.
        const Json periodo = {{"id", 7}, {"fecha_inicio", written.toStdString()}, {"fecha_fin", written.toStdString()},
                              {"estado", "Abierto"}};
        f.backend.onJson("GET", "/api/periodos-contables", {{"data", Json::array({periodo})}});
        f.backend.onJson("GET", "/api/periodos-contables/7", periodo);
        auto* s = f.open(new PeriodosContablesScreen(*f.service, f.session));
        QTRY_COMPARE(s->model()->rowCount(), 1);
        // Columns 1 and 2 are the start and the end; the displayed text is compared, not the
        // stored value.
        QCOMPARE(s->model()->index(0, 1).data().toString(), shown);
        QCOMPARE(s->model()->index(0, 2).data().toString(), shown);
        // Opened on the same service to check that the view formats the bounds just as the list
        // does.
        auto* v = f.open(new VerPeriodoContableScreen(*f.service, 7));
        QTRY_VERIFY(v->hasRecord());
        QCOMPARE(v->lines(), QStringList({"ID: 7", "Inicio: " + shown, "Fin: " + shown, "Estado: Abierto"}));
    }

    // A failed repeat leaves the hyphen path for the next call.
    void failedRepeatKeepsTheHyphen() {
        PeriodosFixture f(kPeriodosTodo);
        // The 404 sets off the repeat, but the 422 on the other path is not a success, so the
        // service has no ground to settle there.
        f.backend.onJson("POST", "/api/periodos-contables/store", {{"message", "Not Found"}}, 404);
        f.backend.onJson("POST", "/api/periodos_contables/store", {{"message", "Fechas inválidas"}}, 422);
        auto* s = f.open(new CrearPeriodoContableScreen(*f.service, QDate(2025, 6, 15)));
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/periodos_contables/store").size(), 1);
        // The repeat has to carry the same body, or the fallback would store something other than
        // what was filled in.
        QCOMPARE(f.posts("/api/periodos_contables/store")[0].body, f.posts("/api/periodos-contables/store")[0].body);
        QTRY_VERIFY(f.lastToast().startsWith(QStringLiteral("Error al crear: ")));
        QCOMPARE(f.service->basePath(), QStringLiteral("/periodos-contables"));
        // Saving is possible again after the failure, so the dates can be corrected without
        // reopening the form.
        QTRY_VERIFY(s->saveButton()->isEnabled());
    }

    // The create form opens on the year of today; its body as typed and chosen.
    void createDefaultsAndBody() {
        PeriodosFixture f(kPeriodosTodo);
        // An empty list as the reply still counts as a successful save.
        f.backend.onJson("POST", "/api/periodos-contables/store", Json::array());
        auto* s = f.open(new CrearPeriodoContableScreen(*f.service, QDate(2025, 6, 15)));
        QCOMPARE(s->title(), QStringLiteral("Nuevo Período Contable"));
        // The bounds come from the year of the date passed in: 15 June 2025 gives 1 January to 31
        // December 2025.
        QCOMPARE(s->lineEdit("fecha_inicio")->text(), QStringLiteral("2025-01-01"));
        QCOMPARE(s->lineEdit("fecha_fin")->text(), QStringLiteral("2025-12-31"));
        QCOMPARE(s->choice("estado")->value(), Json("Abierto"));
        QCOMPARE(s->cancelButton()->text(), QStringLiteral("Volver"));
        // The form trims the text but does not check that it is a real date: month 13 and day 45
        // are sent as typed.
        s->lineEdit("fecha_fin")->setText(QStringLiteral(" 2024-13-45 "));
        s->choice("estado")->setValue("Cerrado");
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/periodos-contables/store").size(), 1);
        QCOMPARE(f.posts("/api/periodos-contables/store")[0].body,
                 QByteArray(R"({"fecha_inicio":"2025-01-01","fecha_fin":"2024-13-45","estado":"Cerrado"})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Período creado"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/periodos-contables"));
        // An emptied date stops at "Requerido".
        auto* t = f.open(new CrearPeriodoContableScreen(*f.service, QDate(2025, 6, 15)));
        t->lineEdit("fecha_inicio")->setText(QStringLiteral("  "));
        t->saveButton()->click();
        QCOMPARE(t->row("fecha_inicio")->error(), QStringLiteral("Requerido"));
    }

    // "Inicio" opens on the field's date, else today, clamped into 2000–2100; picking
    // writes yyyy-MM-dd, dismissing leaves the text.
    void dateButtons_data() {
        // The time row is 05:10 UTC on 6 March, yet the picker opens on the 5th, the day as
        // written. Dates out of range move to the nearest limit, so 2150 opens on 1 January 2100,
        // the last day allowed.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("opensOn");
        QTest::newRow("a date") << "2026-03-05" << QDate(2026, 3, 5);
        QTest::newRow("with a time") << "2026-03-05T23:10:00-06:00" << QDate(2026, 3, 5);
        // Text that cannot be read as a date falls back to the "today" given to the screen, not to
        // the clock.
        QTest::newRow("not a date") << "marzo" << QDate(2025, 6, 15);
        QTest::newRow("before 2000") << "1990-05-05" << QDate(2000, 1, 1);
        QTest::newRow("after 2100") << "2150-01-01" << QDate(2100, 1, 1);
    }
    void dateButtons() {
        QFETCH(QString, text);
        QFETCH(QDate, opensOn);
        PeriodosFixture f(kPeriodosTodo);
        auto* s = f.open(new CrearPeriodoContableScreen(*f.service, QDate(2025, 6, 15)));
        QPushButton* inicio = s->dateButton("fecha_inicio");
        QVERIFY(inicio);
        QCOMPARE(inicio->text(), QStringLiteral("Inicio"));
        QCOMPARE(s->dateButton("fecha_fin")->text(), QStringLiteral("Fin"));
        s->lineEdit("fecha_inicio")->setText(text);
        inicio->click();
        DatePickerDialog* d = periodoPicker(s);
        QVERIFY(d);
        QCOMPARE(d->calendar()->selectedDate(), opensOn);
        QCOMPARE(d->calendar()->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(d->calendar()->maximumDate(), QDate(2100, 1, 1));
        d->cancelButton()->click();
        QTRY_VERIFY(!d->isVisible());
        // Leaves time for a late write to the field, so the unchanged text shows that cancelling
        // really wrote nothing.
        QTest::qWait(50);
        QCOMPARE(s->lineEdit("fecha_inicio")->text(), text);
        inicio->click();
        // The dismissed dialog may still be a child of the screen; the helper passes over hidden
        // ones and finds the new one.
        d = periodoPicker(s);
        QVERIFY(d);
        d->calendar()->setSelectedDate(QDate(2027, 2, 3));
        d->acceptButton()->click();
        QTRY_COMPARE(s->lineEdit("fecha_inicio")->text(), QStringLiteral("2027-02-03"));
    }

    // A date with a time part and an unknown state come back unchanged.
    void editKeepsWhatItRead() {
        PeriodosFixture f(kPeriodosTodo);
        // The record comes wrapped in "data" here, while other tests answer with the bare object;
        // the form reads both.
        f.backend.onJson("GET", "/api/periodos-contables/3",
                         {{"data", {{"id", 3}, {"fecha_inicio", "2026-07-01T00:00:00.000000Z"}, {"fecha_fin", "2026-12-31"},
                                    {"estado", "Suspendido"}}}});
        f.backend.onJson("POST", "/api/periodos-contables/update/3", {{"ok", true}});
        auto* s = f.open(new EditarPeriodoContableScreen(*f.service, 3));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->title(), QStringLiteral("Editar Período Contable"));
        QCOMPARE(s->saveButton()->text(), QStringLiteral("Actualizar"));
        // The form shows the raw text, where the list and the view would show 30/06/2026;
        // converting it here would change the stored value on save.
        QCOMPARE(s->lineEdit("fecha_inicio")->text(), QStringLiteral("2026-07-01T00:00:00.000000Z"));
        // No entry matches "Suspendido", so nothing is selected, yet the value is kept and goes
        // out again in the body below.
        QCOMPARE(s->choice("estado")->currentIndex(), -1);
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/periodos-contables/update/3").size(), 1);
        QCOMPARE(f.posts("/api/periodos-contables/update/3")[0].body,
                 QByteArray(R"({"fecha_inicio":"2026-07-01T00:00:00.000000Z","fecha_fin":"2026-12-31","estado":"Suspendido"})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Período actualizado"));
    }

    // A record without a state reads "Abierto"; a reply that is no map is a failed read,
    // told with "Reintentar" rather than shown as a record of "-".
    void editAndViewReadings() {
        PeriodosFixture f(kPeriodosTodo);
        // The end and the state are missing. The edit form takes "Abierto" as the state and leaves
        // the end blank, while the view shows "-" for both.
        f.backend.onJson("GET", "/api/periodos-contables/4", {{"id", 4}, {"fecha_inicio", "2026-01-01"}});
        f.backend.onJson("GET", "/api/periodos-contables/5", Json::array({1, 2}));
        auto* s = f.open(new EditarPeriodoContableScreen(*f.service, 4));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->choice("estado")->value(), Json("Abierto"));
        QCOMPARE(s->lineEdit("fecha_fin")->text(), QString());
        auto* v = f.open(new VerPeriodoContableScreen(*f.service, 4));
        QTRY_VERIFY(v->hasRecord());
        QCOMPARE(v->lines(), QStringList({"ID: 4", "Inicio: 01/01/2026", "Fin: -", "Estado: -"}));
        // The missing fields are not treated as a failed read, so no error toast may have appeared
        // by now.
        QVERIFY(!f.lastToastIsError());
        auto* w = f.open(new VerPeriodoContableScreen(*f.service, 5));
        // The pointer is tested first because the retry button may not exist until the load has
        // failed. The screen stays open with it, where the currency screens go back to their list.
        QTRY_VERIFY(w->retryButton() && w->retryButton()->isVisible());
        QVERIFY(!w->hasRecord());
        QVERIFY(w->loadErrorLabel()->text().endsWith(QStringLiteral("Respuesta inválida del servidor")));
        auto* e = f.open(new EditarPeriodoContableScreen(*f.service, 5));
        QTRY_VERIFY(e->loadFailed());
        QVERIFY(e->retryButton()->isVisible());
        // With no record read, saving has to stay off, or the unfilled form could overwrite the
        // stored period.
        QVERIFY(!e->saveButton()->isEnabled());
    }
};

VOK_TEST(PeriodosScreensTest)

#include "periodos_screens_tests.moc"
