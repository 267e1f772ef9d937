/*
 * Drives the attendance list, create, edit and view screens against a fake backend and checks what
 * they show, send and report in toasts. A test sets the canned replies first, opens a screen
 * through the fixture, waits with the QTRY_ macros until its load has ended, then works the
 * widgets and reads the recorded requests, the last toast and the last navigation. The forms load
 * the employees before the record, so the tests that open one register `/api/empleados` through
 * `lista()`. The date and time pickers are answered by timers that must be armed before the click
 * that opens them.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include "screens/rrhh/asistencias/asistencias_screens.h"
#include "services/asistencias_service.h"
#include "services/empleados_service.h"
#include "support/json_metatype.h"
#include "support/screen_fixture.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"
#include "widgets/choice_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"
#include "widgets/time_picker_dialog.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// The default for a run; a test that checks hidden actions passes a smaller set instead.
const QSet<QString> kAsistenciasTodo = {"asistencias.ver", "asistencias.crear", "asistencias.editar",
                                        "asistencias.eliminar"};

// Each row covers a different shape: the employee by `empleado_id` and object, by an object with a
// text id only, or by `empleado_id` without a name. The row with id "x" must still be listed but
// get no actions, and the bare text at the end is no record, so four entries give three table
// rows.
const char* kAsistenciasRows = R"([
  {"id":1,"empleado_id":5,"empleado":{"id":5,"nombre":"María"},"fecha":"2024-05-10","hora_entrada":"08:30:00",
   "hora_salida":"17:00","estado":"presente"},
  {"id":2,"empleado":{"id":"5","name":"Otra"},"fecha":"2024-06-01T00:00:00Z","hora_entrada":"830","hora_salida":null,
   "estado":"tarde"},
  {"id":"x","empleado_id":6,"fecha":"no es fecha","hora_entrada":"  ","estado":"ausente"},
  "texto"])";

// The attendance screens' two services over one client of the fake backend.
struct AsistenciasRun {
    // Must stay declared before `empleados`: members are built in the order of declaration, and
    // `empleados` is built from the client that `f` holds.
    vok::test::ScreenFixture<AsistenciasService> f;
    EmpleadosService empleados;
    explicit AsistenciasRun(QSet<QString> keys = kAsistenciasTodo) : f(std::move(keys)), empleados(*f.client) {}
    // Registers the employee list, with a delay when a test needs to see the form while it is
    // still loading. Of the three entries the menu offers two: id 6 has an empty name and is
    // labelled "Empleado #6", and id 0 is left out.
    void lista(int delayMs = 0) {
        const Json body = Json::parse(R"({"data":[{"id":5,"nombre":"E5","apellido":"Prueba"},{"id":6,"name":""},
                                       {"id":0,"nombre":"Cero"}],"meta":{}})");
        // Captured by value, since the handler runs after `lista()` has returned.
        f.backend.on("GET", "/api/empleados", [body, delayMs](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(body);
            r.delayMs = delayMs;
            return r;
        });
    }
};

// Builds the expected text with the same Spanish short format, so the tests do not hard-code how
// the locale data writes an hour.
QString asistenciaHoraEs(int h, int m) { return QLocale(QLocale::Spanish).toString(QTime(h, m), QLocale::ShortFormat); }

// Answers the date picker that the next click opens. The timer runs from the event loop 80 ms
// later, so this must be called before the click. The pointers are copied into the lambda and
// written then, so what they point to must still be alive. If no picker is visible at that moment
// nothing happens, and the caller's wait for the tile's text fails.
void asistenciaFecha(QDate day, QDate* opened = nullptr, QDate* minimum = nullptr, QDate* maximum = nullptr) {
    QTimer::singleShot(80, [=] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<DatePickerDialog*>(w); d && d->isVisible()) {
                // Read before the new day is set; afterwards it would give back `day` and not the
                // day the dialog opened on.
                if (opened) *opened = d->calendar()->selectedDate();
                if (minimum) *minimum = d->calendar()->minimumDate();
                if (maximum) *maximum = d->calendar()->maximumDate();
                d->calendar()->setSelectedDate(day);
                d->acceptButton()->click();
            }
    });
}

// The same for the time picker: arm it first, then click the tile.
void asistenciaHora(QTime time) {
    QTimer::singleShot(80, [time] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TimePickerDialog*>(w); d && d->isVisible()) {
                d->timeEdit()->setTime(time);
                d->acceptButton()->click();
            }
    });
}

}  // namespace

// Qt Test runs the private slots one by one, and a slot ending in `_data` fills the table that the
// slot of the same name is repeated over. Each test builds its own backend and screen, so no test
// depends on another having run.
class AsistenciasScreensTest : public QObject {
    Q_OBJECT
private slots:
    // Dates and times as shown, the search over the shown date and the state as typed,
    // actions only with an id and their key.
    void tableAndSearch() {
        // Without the create and edit keys "Nuevo" must be hidden, and a row with an id keeps just
        // "Ver" and "Eliminar".
        AsistenciasRun run({"asistencias.ver", "asistencias.eliminar"});
        run.f.backend.onJson("GET", "/api/asistencias", {{"data", Json::parse(kAsistenciasRows)}});
        auto* s = run.f.open(new AsistenciasScreen(*run.f.service, run.f.session, std::nullopt), 1100);
        QTRY_COMPARE(s->model()->rowCount(), 3);
        QVERIFY(!s->filtroEmpleadoCard());
        QVERIFY(!s->agregarButton()->isVisible());
        QCOMPARE(s->model()->textAt(0, 1), QStringLiteral("María"));
        QCOMPARE(s->model()->textAt(1, 1), QStringLiteral("Otra"));
        QCOMPARE(s->model()->textAt(0, 2), QStringLiteral("10/05/2024"));
        QCOMPARE(s->model()->textAt(1, 2), QStringLiteral("01/06/2024"));
        // Text that does not read as a date is shown as it came and not blanked.
        QCOMPARE(s->model()->textAt(2, 2), QStringLiteral("no es fecha"));
        QCOMPARE(s->model()->textAt(0, 3), asistenciaHoraEs(8, 30));
        QCOMPARE(s->model()->textAt(0, 4), asistenciaHoraEs(17, 0));
        // "830" has no colon and does not read as a time, so it is shown raw; null and blank times
        // both become "-".
        QCOMPARE(s->model()->textAt(1, 3), QStringLiteral("830"));
        QCOMPARE(s->model()->textAt(1, 4), QStringLiteral("-"));
        QCOMPARE(s->model()->textAt(2, 3), QStringLiteral("-"));
        QCOMPARE(s->model()->textAt(1, 5), QStringLiteral("tarde"));
        QStringList names;
        for (const RowAction& a : s->model()->actionsAt(0)) names << a.name;
        QCOMPARE(names, QStringList({"Ver", "Eliminar"}));
        QVERIFY(s->model()->actionsAt(2).isEmpty());
        // Found in "10/05/2024" alone. The stored form "2024-05" finds nothing, because the search
        // looks at the date as shown.
        s->searchField()->setText("05/2024");
        QCOMPARE(s->model()->rowCount(), 1);
        s->searchField()->setText("2024-05");
        QCOMPARE(s->model()->rowCount(), 0);
        QVERIFY(s->view()->showsEmpty());
        s->searchField()->setText("TARDE");
        QCOMPARE(s->model()->rowCount(), 1);
        // Case is ignored but the leading space counts: "María" has no space before it, so nothing
        // matches. A search of spaces alone is no search and brings back the three rows.
        s->searchField()->setText(" maría");
        QCOMPARE(s->model()->rowCount(), 0);
        s->searchField()->setText("   ");
        QCOMPARE(s->model()->rowCount(), 3);
    }

    void filterCard_data() {
        QTest::addColumn<qint64>("empleado");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("rows");
        // Row 1 matches by `empleado_id` 5 and row 2 by the object's text id "5", so ids are
        // compared as numbers; the label takes "María" from the first of them.
        QTest::newRow("named by the first row") << qint64(5) << "Filtrado por empleado: María" << 2;
        QTest::newRow("no row of it") << qint64(9) << "Filtrado por empleado: #9" << 0;
    }
    // The rows of that employee (by `empleado_id`, else the object's `id`); "Nuevo" carries it.
    void filterCard() {
        QFETCH(qint64, empleado);
        QFETCH(QString, label);
        QFETCH(int, rows);
        AsistenciasRun run;
        // A bare list here, the same rows under `data` in `tableAndSearch`: the screen reads both.
        run.f.backend.onJson("GET", "/api/asistencias", Json::parse(kAsistenciasRows));
        auto* s = run.f.open(new AsistenciasScreen(*run.f.service, run.f.session, empleado), 1100);
        // Waits for the load and not for a row count, since the expected count of 0 would already
        // hold before the reply.
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->filtroEmpleadoLabel()->text(), label);
        QCOMPARE(s->model()->rowCount(), rows);
        if (!rows) {
            QVERIFY(s->view()->emptyLabel()->isVisible());
            QCOMPARE(s->view()->emptyLabel()->text(), QStringLiteral("No hay asistencias para mostrar."));
        }
        s->agregarButton()->click();
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/asistencias/nuevo?empleado_id=") + QString::number(empleado));
    }

    // The route's employee chosen; the date within five years; no times sends neither key,
    // an entry time goes before `estado`.
    void createBodies() {
        AsistenciasRun run;
        // The 40 ms keep the form loading long enough for the `isLoading()` check right after it
        // is opened.
        run.lista(40);
        run.f.backend.onJson("POST", "/api/asistencias/store", {{"id", 9}});
        auto* s = run.f.open(new CrearAsistenciaScreen(*run.f.service, run.empleados, 5));
        // Pins today, which the picker's opening day and its limits come from: 2024 minus and plus
        // five gives 1 January 2019 and 1 January 2029.
        s->setHoy(QDate(2024, 6, 1));
        QVERIFY(s->isLoading());
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(run.f.backend.requests()[0].queryValue("per_page"), QStringLiteral("200"));
        QCOMPARE(s->title(), QStringLiteral("Nueva asistencia"));
        QVERIFY(!s->backButton()->isVisible());
        QStringList labels;
        for (const ChoiceField::Entry& e : s->choice("empleado_id")->entries()) labels << e.label;
        QCOMPARE(labels, QStringList({"E5 (#5)", "Empleado #6"}));
        QCOMPARE(s->choice("empleado_id")->value(), Json(5));
        QCOMPARE(s->choice("estado")->value(), Json("presente"));
        QCOMPARE(s->tile("fecha")->text(), QStringLiteral("Seleccione"));
        QCOMPARE(s->timeTile("hora_entrada")->text(), QStringLiteral("-"));
        // Saving without a date must stop at the toast; the count of one POST further down also
        // proves that this click sent none.
        s->saveButton()->click();
        QTRY_COMPARE(run.f.lastToast(), QStringLiteral("Seleccione fecha"));
        QDate opened, minimum, maximum;
        asistenciaFecha(QDate(2024, 5, 10), &opened, &minimum, &maximum);
        s->tile("fecha")->click();
        QTRY_COMPARE(s->tile("fecha")->text(), QStringLiteral("2024-05-10"));
        QCOMPARE(opened, QDate(2024, 6, 1));
        QCOMPARE(minimum, QDate(2019, 1, 1));
        QCOMPARE(maximum, QDate(2029, 1, 1));
        s->saveButton()->click();
        // Checked straight after the click, before the event loop can deliver the reply that ends
        // the saving state.
        QCOMPARE(s->saveButton()->text(), QStringLiteral("Guardando…"));
        QVERIFY(!s->cancelButton()->isEnabled());
        QTRY_COMPARE(run.f.posts("/api/asistencias/store").size(), 1);
        // Compared as bytes, so the order of the keys is part of what is checked, as is the
        // absence of both time keys.
        QCOMPARE(run.f.posts("/api/asistencias/store")[0].body,
                 QByteArray(R"({"empleado_id":5,"fecha":"2024-05-10","estado":"presente"})"));
        QTRY_COMPARE(run.f.lastToast(), QStringLiteral("Asistencia creada"));
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/asistencias"));

        // A second form on the same backend, so its POST is the second one recorded, at index 1.
        auto* t = run.f.open(new CrearAsistenciaScreen(*run.f.service, run.empleados, 5));
        QTRY_VERIFY(!t->isLoading());
        t->setFecha("fecha", QDate(2024, 5, 10));
        asistenciaHora(QTime(8, 30));
        t->timeTile("hora_entrada")->click();
        QTRY_COMPARE(t->timeTile("hora_entrada")->text(), QStringLiteral("08:30"));
        t->saveButton()->click();
        QTRY_COMPARE(run.f.posts("/api/asistencias/store").size(), 2);
        QCOMPARE(run.f.posts("/api/asistencias/store")[1].body,
                 QByteArray(R"({"empleado_id":5,"fecha":"2024-05-10","hora_entrada":"08:30","estado":"presente"})"));
    }
    void createNeedsAnEmployee() {
        AsistenciasRun run;
        run.lista();
        // Employee 77 is not in the list, so on a new record the route's id is dropped and the
        // menu stays without a choice.
        auto* s = run.f.open(new CrearAsistenciaScreen(*run.f.service, run.empleados, 77));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(!s->choice("empleado_id")->hasValue());
        s->setFecha("fecha", QDate(2024, 5, 10));
        s->saveButton()->click();
        QTRY_COMPARE(run.f.lastToast(), QStringLiteral("Seleccione empleado"));
        // Gives a POST sent by mistake time to be recorded; an emptiness check right away could
        // pass too early.
        QTest::qWait(30);
        QVERIFY(run.f.posts("/api/asistencias/store").isEmpty());
    }

    // An untouched edit sends back what it read: a state outside the four, a time outside
    // the day; a time that does not read stays unset and is not sent; the employee is kept
    // though not listed, and not sent.
    void untouchedEditSendsBack() {
        AsistenciasRun run;
        run.lista();
        // "25:70" has the form of a time but lies outside the day, "0830" has no colon, and
        // "tarde" is not an option of the form.
        run.f.backend.onJson("GET", "/api/asistencias/4", Json::parse(R"({"id":4,"empleado_id":"77",
            "fecha":"2024-05-10T10:00:00","hora_entrada":"25:70","hora_salida":"0830","estado":"tarde"})"));
        run.f.backend.onJson("POST", "/api/asistencias/update/4", {{"id", 4}});
        auto* s = run.f.open(new EditarAsistenciaScreen(*run.f.service, run.empleados, 4));
        QTRY_VERIFY(!s->isLoading());
        QStringList order;
        for (const RecordedRequest& r : run.f.backend.requests()) order << r.path;
        QCOMPARE(order, QStringList({"/api/empleados", "/api/asistencias/4"}));
        QCOMPARE(s->title(), QStringLiteral("Editar asistencia #4"));
        QVERIFY(!s->choice("empleado_id")->isEnabled());
        // The value is held though no entry carries it, hence 77 together with index -1; `estado`
        // works the same way.
        QCOMPARE(s->choice("empleado_id")->value(), Json(77));
        QCOMPARE(s->choice("empleado_id")->currentIndex(), -1);
        QCOMPARE(s->choice("estado")->currentIndex(), -1);
        QCOMPARE(s->tile("fecha")->text(), QStringLiteral("2024-05-10"));
        QCOMPARE(s->timeTile("hora_entrada")->text(), QStringLiteral("25:70"));
        QCOMPARE(s->timeTile("hora_salida")->text(), QStringLiteral("-"));
        s->saveButton()->click();
        QTRY_COMPARE(run.f.posts("/api/asistencias/update/4").size(), 1);
        // The date goes back without its time part, `hora_salida` is left out because "0830" was
        // not read, and there is no `empleado_id`.
        QCOMPARE(run.f.posts("/api/asistencias/update/4")[0].body,
                 QByteArray(R"({"fecha":"2024-05-10","hora_entrada":"25:70","estado":"tarde"})"));
        QTRY_COMPARE(run.f.lastToast(), QStringLiteral("Asistencia actualizada"));
        QVERIFY(!run.f.lastToastIsError());
    }
    void editWithoutStateKeepsPresente() {
        AsistenciasRun run;
        run.lista();
        // A null `estado` falls back to "presente", unlike an unknown text, which is kept; an
        // empty date counts as not chosen.
        run.f.backend.onJson("GET", "/api/asistencias/4", Json::parse(R"({"empleado_id":5,"fecha":"","estado":null})"));
        auto* s = run.f.open(new EditarAsistenciaScreen(*run.f.service, run.empleados, 4));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->choice("estado")->value(), Json("presente"));
        QCOMPARE(s->choice("empleado_id")->currentText(), QStringLiteral("E5 (#5)"));
        s->saveButton()->click();
        QTRY_COMPARE(run.f.lastToast(), QStringLiteral("Seleccione fecha"));
    }
    // A record that did not load is not saved over (its defaults would replace what is stored).
    void failedEditLoadRefusesToSave() {
        AsistenciasRun run;
        run.lista();
        run.f.backend.setStatus("GET", "/api/asistencias/4", 500, {{"message", "Caído"}});
        auto* s = run.f.open(new EditarAsistenciaScreen(*run.f.service, run.empleados, 4));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(run.f.lastToast().startsWith(QStringLiteral("Error cargando asistencia: ")));
        // With a date set, a missing date cannot be what stops the save, so the test shows that
        // the failed load does.
        s->setFecha("fecha", QDate(2024, 5, 10));
        s->saveButton()->click();
        QTest::qWait(50);
        QVERIFY(run.f.posts("/api/asistencias/update/4").isEmpty());
        QVERIFY(run.f.lastToastIsError());
    }
    // Closed while the employees are on their way: nothing resumes on the dead form.
    void closedWhileLoading() {
        AsistenciasRun run;
        run.lista(150);
        run.f.open(new EditarAsistenciaScreen(*run.f.service, run.empleados, 4));
        // Waits until the employee request is out, so the window is closed in the middle of the
        // load and not before it.
        QTRY_COMPARE(run.f.backend.requests().size(), 1);
        run.f.window.reset();
        // Outlasts the 150 ms reply: a form that went on after it would have asked for the record
        // by now.
        QTest::qWait(300);
        QCOMPARE(run.f.backend.requestsTo("GET", "/api/asistencias/4").size(), 0);
    }

    // The stored values unformatted under "Asistencia #<route id>"; "Cerrar" returns to the list.
    void view() {
        vok::test::ScreenFixture<AsistenciasService> f(kAsistenciasTodo);
        // The record's id 99 differs from the route's 4 to show which of them the heading uses.
        f.backend.onJson("GET", "/api/asistencias/4", Json::parse(R"({"id":99,"empleado":{"nombres":"Ana"},
            "fecha":"2024-05-10","hora_entrada":"08:30:00","estado":"presente"})"));
        auto* s = f.open(new VerAsistenciaScreen(*f.service, 4));
        QTRY_VERIFY(s->hasRecord());
        QCOMPARE(s->heading(), QStringLiteral("Asistencia #4"));
        // The seconds stay and the missing `hora_salida` leaves its line empty, where the table
        // would show "-".
        QCOMPARE(s->lines(), QStringList({"Empleado: Ana", "Fecha: 2024-05-10", "Entrada: 08:30:00", "Salida: ",
                                          "Estado: presente"}));
        QCOMPARE(s->backButton()->accessibleName(), QStringLiteral("Cerrar"));
        s->backButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/asistencias"));
    }
    void viewOfAFailedRead() {
        vok::test::ScreenFixture<AsistenciasService> f(kAsistenciasTodo);
        // A list of numbers arrives with a good status but holds no record, so it must end as a
        // failed read.
        f.backend.onJson("GET", "/api/asistencias/4", Json::array({1, 2}));
        auto* s = f.open(new VerAsistenciaScreen(*f.service, 4));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(!s->hasRecord());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error cargando asistencia: ")));
        QCOMPARE(s->notFoundLabel()->text(), QStringLiteral("No se encontró"));
    }
};

// Classes with Q_OBJECT declared in a .cpp need their generated .moc included after them, as done
// below; without it the meta-object code would be missing at link time.
VOK_TEST(AsistenciasScreensTest)

#include "rrhh_asistencias_tests.moc"
