/*
 * Drives the vacation screens (list, create, edit and view) as a user would and checks cells,
 * toasts, navigation and posted bodies. Replies are registered before a screen opens; the QTRY
 * macros then run the event loop until the load or save has finished, and only after that are the
 * widgets read. The list tests share one set of awkward rows, and the forms take their employees
 * from a service that uses the same client as the fixture. Posted requests pile up within a test,
 * so a second save is found at index 1.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "screens/rrhh/vacaciones/vacaciones_screens.h"
#include "services/empleados_service.h"
#include "services/vacaciones_service.h"
#include "support/json_metatype.h"
#include "support/screen_fixture.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"
#include "widgets/choice_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::RecordedRequest;

namespace {

// The full set of permissions, used unless a test passes a smaller one. With "vacaciones.ver"
// alone the add button is hidden and "Ver" is the only row action.
const QSet<QString> kVacacionesTodo = {"vacaciones.ver", "vacaciones.crear", "vacaciones.editar",
                                       "vacaciones.eliminar"};

// Each row has its own oddity. The first ends at a zoned time that falls on the next day in UTC.
// The second has a text id, no `empleado_id`, a padded text in place of a start and a null end.
// The third has no id and names its employee only by a text number.
const char* kVacacionesRows = R"([
  {"id":1,"empleado_id":5,"empleado":{"id":5,"nombre":"María"},"fecha_inicio":"2024-07-01",
   "fecha_fin":"2024-07-15T23:30:00-06:00","estado":"Aprobada"},
  {"id":"2","empleado":{"id":5,"nombres":"Mari"},"fecha_inicio":" luego ","fecha_fin":null,"estado":"Solicitada"},
  {"id":null,"empleado_id":"6","fecha_inicio":"2024-12-20","fecha_fin":"2025-01-03","estado":"Rechazada"}])";

struct VacacionesRun {
    vok::test::ScreenFixture<VacacionesService> f;
    // Built from the fixture's client, so it must stay declared after `f`: members are built in
    // this order and destroyed in reverse.
    EmpleadosService empleados;
    explicit VacacionesRun(QSet<QString> keys = kVacacionesTodo) : f(std::move(keys)), empleados(*f.client) {
        // The two employees differ on purpose: a numeric id with `nombre`, and a text id with
        // `name`. The forms show them as "E5 (#5)" and "Seis (#6)".
        f.backend.onJson("GET", "/api/empleados",
                         Json::parse(R"({"data":[{"id":5,"nombre":"E5"},{"id":"6","name":"Seis"},"x"]})"));
    }
};

// Call this before the click that opens the picker, so the timer is already waiting if the click
// does not return until the dialog closes. It notes the date the calendar opened on and cancels.
// `opened` must outlive the timer, and it stays an invalid date if no picker is visible after 80
// ms.
void vacacionFechaAbre(QDate* opened) {
    QTimer::singleShot(80, [opened] {
        // The test holds no pointer to the dialog, so it is looked for among the top-level
        // windows, passing over hidden ones.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<DatePickerDialog*>(w); d && d->isVisible()) {
                *opened = d->calendar()->selectedDate();
                d->cancelButton()->click();
            }
    });
}

}  // namespace

class VacacionesScreensTest : public QObject {
    Q_OBJECT
private slots:
    // Both dates in the list form (a zoned value in UTC), the search over label, dates and
    // state; "Ver" alone for a user who may only see.
    void tableAndSearch() {
        VacacionesRun run({"vacaciones.ver"});
        run.f.backend.onJson("GET", "/api/vacaciones", Json::parse(kVacacionesRows));
        auto* s = run.f.open(new VacacionesScreen(*run.f.service, run.f.session, std::nullopt), 1100);
        QTRY_COMPARE(s->model()->rowCount(), 3);
        QVERIFY(!s->agregarButton()->isVisible());
        QCOMPARE(s->model()->textAt(0, 2), QStringLiteral("01/07/2024"));
        // 23:30 on the 15th at -06:00 is 05:30 on the 16th in UTC, hence the later day.
        QCOMPARE(s->model()->textAt(0, 3), QStringLiteral("16/07/2024"));
        // With no `nombre` in the employee, the name comes from `nombres`.
        QCOMPARE(s->model()->textAt(1, 1), QStringLiteral("Mari"));
        // A start that is not a date is shown as its text without the blanks around it, and the
        // null end below gives an empty cell.
        QCOMPARE(s->model()->textAt(1, 2), QStringLiteral("luego"));
        QCOMPARE(s->model()->textAt(1, 3), QString());
        QCOMPARE(s->model()->actionsAt(1).size(), 1);
        QCOMPARE(s->model()->actionsAt(1)[0].name, QStringLiteral("Ver"));
        // The third row has a null id, so there is no record to open and it gets no action. The
        // text id "2" of the row before is good enough for "Ver".
        QVERIFY(s->model()->actionsAt(2).isEmpty());
        // Dates are searched as shown, not as stored: "07/2024" is found in 01/07/2024, and
        // "01/2025" below in the third row's end, 03/01/2025.
        s->searchField()->setText("07/2024");
        QCOMPARE(s->model()->rowCount(), 1);
        s->searchField()->setText("01/2025");
        QCOMPARE(s->model()->rowCount(), 1);
        // Case does not matter: "soli" finds "Solicitada".
        s->searchField()->setText("soli");
        QCOMPARE(s->model()->rowCount(), 1);
        // The leading blank is kept as part of the search, so neither "María" nor "Mari" fits.
        s->searchField()->setText(" mar");
        QCOMPARE(s->model()->rowCount(), 0);
    }

    // Filtered by one employee: the card, the empty text in its card, and "Nuevo"
    // opening the create form with the employee chosen.
    void filteredListAndItsNewForm() {
        VacacionesRun run;
        run.f.backend.onJson("GET", "/api/vacaciones", Json::parse(kVacacionesRows));
        // The reply still holds all three rows, so the narrowing to employee 6 happens on this
        // side. The row that stays has "6" as text, which must match the number.
        auto* s = run.f.open(new VacacionesScreen(*run.f.service, run.f.session, 6), 1100);
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->filtroEmpleadoLabel()->text(), QStringLiteral("Filtrado por empleado: #6"));
        QCOMPARE(s->model()->rowCount(), 1);
        s->searchField()->setText("zzz");
        QVERIFY(s->view()->emptyLabel()->isVisible());
        QCOMPARE(s->view()->emptyLabel()->text(), QStringLiteral("No hay vacaciones para mostrar."));
        s->agregarButton()->click();
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/vacaciones/nuevo?empleado_id=6"));
        auto* c = run.f.open(new CrearVacacionScreen(*run.f.service, run.empleados, 6));
        QTRY_VERIFY(!c->isLoading());
        // The employee came with the text id "6", yet the form's value is the number 6, matching
        // the id passed in.
        QCOMPARE(c->choice("empleado_id")->value(), Json(6));
        QCOMPARE(c->choice("empleado_id")->currentText(), QStringLiteral("Seis (#6)"));
    }

    // A comment of blanks sends no key; one with blanks around goes trimmed; the state
    // starts on "Solicitada"; both dates are asked for.
    void createBodies() {
        VacacionesRun run;
        run.f.backend.onJson("POST", "/api/vacaciones/store", {{"id", 3}});
        auto* s = run.f.open(new CrearVacacionScreen(*run.f.service, run.empleados, std::nullopt));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->title(), QStringLiteral("Nueva Vacación"));
        QCOMPARE(s->choice("estado")->value(), Json("Solicitada"));
        s->setFecha("fecha_inicio", QDate(2024, 7, 1));
        // Both the employee and the end are missing here. The toast names the employee, so that
        // check comes before the one for the dates.
        s->saveButton()->click();
        QTRY_COMPARE(run.f.lastToast(), QStringLiteral("Seleccione empleado"));
        s->choice("empleado_id")->setValue(Json(5));
        s->saveButton()->click();
        QTRY_COMPARE(run.f.lastToast(), QStringLiteral("Seleccione fechas"));
        s->setFecha("fecha_fin", QDate(2024, 6, 30));  // before the start: accepted
        s->textEdit("comentarios")->setPlainText("   ");
        s->saveButton()->click();
        // A count of one also shows that the two refused saves above sent nothing.
        QTRY_COMPARE(run.f.posts("/api/vacaciones/store").size(), 1);
        QCOMPARE(run.f.posts("/api/vacaciones/store")[0].body,
                 QByteArray(R"({"empleado_id":5,"fecha_inicio":"2024-07-01","fecha_fin":"2024-06-30","estado":"Solicitada"})"));
        QTRY_COMPARE(run.f.lastToast(), QStringLiteral("Vacación creada"));
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/vacaciones"));

        // Opened with employee 5 already chosen, so this save needs only the dates. It shares the
        // backend with the first form, which is why its body is at index 1.
        auto* t = run.f.open(new CrearVacacionScreen(*run.f.service, run.empleados, 5));
        QTRY_VERIFY(!t->isLoading());
        t->setFecha("fecha_inicio", QDate(2024, 7, 1));
        t->setFecha("fecha_fin", QDate(2024, 7, 2));
        t->choice("estado")->setValue(Json("Aprobada"));
        t->textEdit("comentarios")->setPlainText("  Viaje  ");
        t->saveButton()->click();
        QTRY_COMPARE(run.f.posts("/api/vacaciones/store").size(), 2);
        QCOMPARE(run.f.posts("/api/vacaciones/store")[1].body,
                 QByteArray(R"({"empleado_id":5,"fecha_inicio":"2024-07-01","fecha_fin":"2024-07-02","estado":"Aprobada",)"
                            R"("comentarios":"Viaje"})"));
    }

    // An untouched edit sends its start outside the picker's range as stored; without
    // `estado` it opens and saves on "Solicitada"; an emptied comment is sent as null.
    void editBodies() {
        VacacionesRun run;
        run.f.backend.onJson("GET", "/api/vacaciones/8", Json::parse(R"({"id":8,"empleado_id":5,
            "fecha_inicio":"2010-01-01","fecha_fin":"2010-01-05","comentarios":"Viaje"})"));
        run.f.backend.onJson("POST", "/api/vacaciones/update/8", {{"id", 8}});
        auto* s = run.f.open(new EditarVacacionScreen(*run.f.service, run.empleados, 8));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->title(), QStringLiteral("Editar Vacación #8"));
        // The employee cannot be changed on an edit, and the update bodies below carry no
        // `empleado_id`.
        QVERIFY(!s->choice("empleado_id")->isEnabled());
        QCOMPARE(s->choice("empleado_id")->currentText(), QStringLiteral("E5 (#5)"));
        QCOMPARE(s->choice("estado")->value(), Json("Solicitada"));
        QCOMPARE(s->textEdit("comentarios")->toPlainText(), QStringLiteral("Viaje"));
        s->saveButton()->click();
        QTRY_COMPARE(run.f.posts("/api/vacaciones/update/8").size(), 1);
        QCOMPARE(run.f.posts("/api/vacaciones/update/8")[0].body,
                 QByteArray(R"({"fecha_inicio":"2010-01-01","fecha_fin":"2010-01-05","estado":"Solicitada",)"
                            R"("comentarios":"Viaje"})"));
        QTRY_COMPARE(run.f.lastToast(), QStringLiteral("Vacación actualizada"));
        QVERIFY(!run.f.lastToastIsError());

        // A fresh form reads the same registered record, so it starts from "Viaje" again and the
        // blank text really does clear a stored comment.
        auto* t = run.f.open(new EditarVacacionScreen(*run.f.service, run.empleados, 8));
        QTRY_VERIFY(!t->isLoading());
        t->textEdit("comentarios")->setPlainText(" ");
        t->saveButton()->click();
        QTRY_COMPARE(run.f.posts("/api/vacaciones/update/8").size(), 2);
        QCOMPARE(run.f.posts("/api/vacaciones/update/8")[1].body,
                 QByteArray(R"({"fecha_inicio":"2010-01-01","fecha_fin":"2010-01-05","estado":"Solicitada",)"
                            R"("comentarios":null})"));
    }
    // The end picker of a request without an end opens on its start; a stored state
    // outside the three goes back unchanged.
    void endPickerOpensOnTheStart() {
        VacacionesRun run;
        run.f.backend.onJson("GET", "/api/vacaciones/8", Json::parse(R"({"empleado_id":5,"fecha_inicio":"2024-07-01",
            "fecha_fin":"no es fecha","estado":"En revisión"})"));
        run.f.backend.onJson("POST", "/api/vacaciones/update/8", {{"id", 8}});
        auto* s = run.f.open(new EditarVacacionScreen(*run.f.service, run.empleados, 8));
        // Fixes today at a date far from the start, so that opening on 1 July 2024 can only come
        // from the request and not from the current day.
        s->setHoy(QDate(2025, 3, 1));
        QTRY_VERIFY(!s->isLoading());
        // An end that cannot be read as a date counts as not chosen; its text is not shown on the
        // tile.
        QCOMPARE(s->tile("fecha_fin")->text(), QStringLiteral("Seleccione"));
        // "En revisión" is not among the choices, so none is selected, but the form still has to
        // keep the text for the body checked at the end.
        QCOMPARE(s->choice("estado")->currentIndex(), -1);
        QDate opened;
        vacacionFechaAbre(&opened);
        s->tile("fecha_fin")->click();
        QTRY_COMPARE(opened, QDate(2024, 7, 1));
        // `opened` is written before Cancel is clicked, so the wait above can pass while the
        // dialog is still closing. This pause lets it finish before the next click.
        QTest::qWait(50);
        // Cancelling the picker chose no date, so the save is still refused for the missing end.
        s->saveButton()->click();
        QTRY_COMPARE(run.f.lastToast(), QStringLiteral("Seleccione fechas"));
        s->setFecha("fecha_fin", QDate(2024, 7, 3));
        s->saveButton()->click();
        QTRY_COMPARE(run.f.posts("/api/vacaciones/update/8").size(), 1);
        QCOMPARE(run.f.posts("/api/vacaciones/update/8")[0].body,
                 QByteArray(R"({"fecha_inicio":"2024-07-01","fecha_fin":"2024-07-03","estado":"En revisión",)"
                            R"("comentarios":null})"));
    }

    // The stored dates as they came.
    void view() {
        // The view shows one record and takes no employees service, so the plain fixture is
        // enough.
        vok::test::ScreenFixture<VacacionesService> f(kVacacionesTodo);
        f.backend.onJson("GET", "/api/vacaciones/8", Json::parse(R"({"empleado":{"name":"Ana"},
            "fecha_inicio":"2024-07-01T00:00:00Z","fecha_fin":"2024-07-15","estado":"Aprobada"})"));
        auto* s = f.open(new VerVacacionScreen(*f.service, 8));
        QTRY_VERIFY(s->hasRecord());
        // The employee's name is found under `name`, and the missing comment leaves its line with
        // the label alone.
        QCOMPARE(s->lines(), QStringList({"Empleado: Ana", "Inicio: 2024-07-01T00:00:00Z", "Fin: 2024-07-15",
                                          "Estado: Aprobada", "Comentarios: "}));
        s->backButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/vacaciones"));
    }
};

VOK_TEST(VacacionesScreensTest)

#include "rrhh_vacaciones_tests.moc"
