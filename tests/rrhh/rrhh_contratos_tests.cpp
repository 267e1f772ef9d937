/*
 * Drives the contract screens, the commissions list and the routes that open them against a fake
 * backend, and compares the table texts, totals, request bodies, toasts and navigation with fixed
 * values. A test registers the replies, opens the screen, waits for the load to end and only then
 * acts. The contract form reads employees, positions and currencies one after another, and when
 * editing the contract last, so its tests call `lookups()` before opening it. The list tests also
 * separate an empty list, which shows a text, from an unreadable reply, which offers a retry.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "screens/rrhh/comisiones/comisiones_screen.h"
#include "screens/rrhh/contratos/contratos_screens.h"
#include "services/comisiones_service.h"
#include "services/contratos_service.h"
#include "services/empleados_service.h"
#include "services/monedas_service.h"
#include "services/puestos_service.h"
#include "support/json_metatype.h"
#include "support/screen_fixture.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"
#include "widgets/choice_field.h"
#include "widgets/retry_bar.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/form_field_row.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"
#include <QTableView>

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// The default for a run; `tableAndSearch` passes fewer keys to see which actions go away.
const QSet<QString> kContratosTodo = {"contratos.ver", "contratos.crear", "contratos.editar", "contratos.eliminar"};

// The end date comes as `fecha_final` in the first row, as `fecha_fin` in the second and not at
// all in the third. The employee is given by `empleado_id` and object, by an object with a text
// id, or by a text `empleado_id` alone. The closing text is no record and is dropped, leaving
// three rows.
const char* kContratosRows = R"([
  {"id":1,"empleado_id":6,"empleado":{"id":6,"nombre":"Otro","apellido":"Más"},"puesto":{"name":"Bodeguero"},
   "fecha_inicio":"2024-06-15","fecha_final":"2025-06-14","salario":"14000.00","tipo_contrato":"Temporal","jornada":"Completa"},
  {"id":2,"empleado":{"id":"5","nombre":"E5","apellido":"Prueba"},"puesto":{"nombre":"Cajero"},
   "fecha_inicio":"2025-01-15T00:00:00Z","fecha_fin":"2025-12-31","salario":1500,"tipo_contrato":"Indefinido","jornada":"Media"},
  {"id":"x","empleado_id":"5","fecha_inicio":"no es fecha","salario":null},
  "texto"])";

// The contract screens' four services over one client of the fake backend.
struct ContratosRun {
    // Must stay first: the three services below are built from its client, and members are built
    // in the order of declaration.
    vok::test::ScreenFixture<ContratosService> f;
    EmpleadosService empleados;
    PuestosService puestos;
    MonedasService monedas;
    explicit ContratosRun(QSet<QString> keys = kContratosTodo)
        : f(std::move(keys)), empleados(*f.client), puestos(*f.client), monedas(*f.client) {}
    // Registers the three lists the contract form needs. The delay applies to each reply, and as
    // the form asks for them one at a time, 40 ms means about 120 ms of loading.
    void lookups(int delayMs = 0) {
        // Makes a handler for a given body. Both lambdas capture by value, because the handlers
        // are called after `lookups()` has returned.
        auto delayed = [delayMs](Json body) {
            return [delayMs, body](const RecordedRequest&) {
                FakeResponse r = FakeResponse::json(body);
                r.delayMs = delayMs;
                return r;
            };
        };
        // Two of the four are offered: id 6 has a blank name and is labelled by its number, while
        // id 0 and the text id "x" are left out.
        f.backend.on("GET", "/api/empleados",
                     delayed(Json::parse(R"({"data":[{"id":5,"nombre":"E5","apellido":"Prueba"},{"id":6,"nombre":"  "},
                                          {"id":0,"nombre":"Cero"},{"id":"x"}],"meta":{}})")));
        // A bare list, where the other two are under `data`. The names come as `nombre`, as `name`
        // or not at all, which gives "Cajero (#2)", "Bodega (#3)" and "#4".
        f.backend.on("GET", "/api/puestos", delayed(Json::parse(R"([{"id":2,"nombre":"Cajero"},{"id":3,"name":"Bodega"},{"id":4}])")));
        f.backend.on("GET", "/api/monedas", delayed(Json::parse(R"({"data":[{"id":1,"nombre":"Lempira"},{"id":2,"name":"Dólar"}]})")));
    }
};

// The labels in the order the menu offers them, so comparing the list checks order, texts and
// left-out entries at once.
QStringList contratosEtiquetas(ChoiceField* c) {
    QStringList out;
    for (const ChoiceField::Entry& e : c->entries()) out << e.label;
    return out;
}

// Picks `day` in the date picker that the next click opens. Call it before that click: the timer
// looks for a visible picker once, 80 ms later, and does nothing if there is none.
void contratosAceptarFecha(QDate day) {
    QTimer::singleShot(80, [day] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<DatePickerDialog*>(w); d && d->isVisible()) {
                d->calendar()->setSelectedDate(day);
                d->acceptButton()->click();
            }
    });
}

}  // namespace

// Covers the contract list, the create and edit forms and the read-only view. Each test builds its
// own backend, so the recorded requests start empty and can be checked by index and by count.
class ContratosScreensTest : public QObject {
    Q_OBJECT
private slots:
    void filterCard_data() {
        QTest::addColumn<qint64>("empleado");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("rows");
        // The second row matches by its object's text id "5" and the third by its text
        // `empleado_id`. The label uses the first match, as the third row has no name to give.
        QTest::newRow("named by the first row") << qint64(5) << "Filtrado por empleado: E5 Prueba" << 2;
        QTest::newRow("no row of it") << qint64(9) << "Filtrado por empleado: #9" << 0;
    }
    // The filter card, the rows of that employee only, "Nuevo" carrying the employee.
    void filterCard() {
        QFETCH(qint64, empleado);
        QFETCH(QString, label);
        QFETCH(int, rows);
        ContratosRun run;
        run.f.backend.onJson("GET", "/api/contratos", Json::parse(kContratosRows));
        auto* s = run.f.open(new ContratosScreen(*run.f.service, run.f.session, empleado), 1100);
        // Waits on the load and not on the rows, because 0 rows is also what the table has before
        // the reply.
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->filtroEmpleadoLabel()->text(), label);
        QCOMPARE(s->model()->rowCount(), rows);
        if (!rows) QCOMPARE(s->view()->emptyLabel()->text(), QStringLiteral("No hay contratos para mostrar."));
        s->agregarButton()->click();
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/contratos/nuevo?empleado_id=") + QString::number(empleado));
        // Taking the filter off is a navigation to the plain list, so it is checked by the route
        // and not by the rows.
        s->quitarFiltroButton()->click();
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/contratos"));
    }
    // Two-line "Inicio" (the end from `fecha_fin` else `fecha_final`), labels, actions
    // only with an id, the search over the labels as typed.
    void tableAndSearch() {
        ContratosRun run({"contratos.ver", "contratos.eliminar"});
        run.f.backend.onJson("GET", "/api/contratos", {{"data", Json::parse(kContratosRows)}});
        auto* s = run.f.open(new ContratosScreen(*run.f.service, run.f.session, std::nullopt), 1100);
        QTRY_COMPARE(s->model()->rowCount(), 3);
        QVERIFY(!s->filtroEmpleadoCard());
        QCOMPARE(s->model()->textAt(0, 1), QStringLiteral("Otro Más"));
        QCOMPARE(s->model()->textAt(0, 2), QStringLiteral("Bodeguero"));
        // The two dates share one cell, split by a line break. Without an end the second line
        // reads "Indefinido", and a start that is no date is shown as it came.
        QCOMPARE(s->model()->textAt(0, 3), QStringLiteral("15/06/2024\n14/06/2025"));
        QCOMPARE(s->model()->textAt(1, 3), QStringLiteral("15/01/2025\n31/12/2025"));
        QCOMPARE(s->model()->textAt(2, 3), QStringLiteral("no es fecha\nIndefinido"));
        // The numeric salary is shown without added decimals.
        QCOMPARE(s->model()->textAt(1, 4), QStringLiteral("1500"));
        QCOMPARE(s->model()->actionsAt(0).size(), 2);  // "Ver" and "Eliminar"
        QVERIFY(s->model()->actionsAt(2).isEmpty());
        s->searchField()->setText("CAJERO");
        QCOMPARE(s->model()->rowCount(), 1);
        // The space is part of the search: " prueba" is found inside "E5 Prueba", but " e5" is
        // not, since nothing stands before the name.
        s->searchField()->setText(" prueba");
        QCOMPARE(s->model()->rowCount(), 1);
        s->searchField()->setText(" e5");
        QCOMPARE(s->model()->rowCount(), 0);
        s->searchField()->setText("   ");
        QCOMPARE(s->model()->rowCount(), 3);
    }

    // The lookups one after another; the route's employee chosen; the exact create body.
    void createForEmployee() {
        ContratosRun run;
        // Slow enough that the form is still loading when `isLoading()` is checked below.
        run.lookups(40);
        run.f.backend.onJson("POST", "/api/contratos/store", {{"id", 9}});
        auto* s = run.f.open(new CrearContratoScreen(*run.f.service, run.empleados, run.puestos, run.monedas, 5));
        // Pins the form's today, so that picking 2025-01-15 further down does not depend on the
        // day the tests are run.
        s->setHoy(QDate(2025, 6, 1));
        QVERIFY(s->isLoading());
        QTRY_VERIFY(!s->isLoading());
        QStringList order;
        for (const RecordedRequest& r : run.f.backend.requests()) order << r.path;
        // The recorded order shows that the calls are made in sequence; `closedWhileLoading`
        // relies on this.
        QCOMPARE(order, QStringList({"/api/empleados", "/api/puestos", "/api/monedas"}));
        QCOMPARE(run.f.backend.requests()[0].queryValue("per_page"), QStringLiteral("200"));
        QCOMPARE(contratosEtiquetas(s->choice("empleado_id")), QStringList({"E5 Prueba (#5)", "Empleado #6"}));
        QCOMPARE(contratosEtiquetas(s->choice("puesto_id")), QStringList({"Cajero (#2)", "Bodega (#3)", "#4"}));
        QCOMPARE(contratosEtiquetas(s->choice("moneda_id")), QStringList({"Lempira (#1)", "Dólar (#2)"}));
        QCOMPARE(s->choice("empleado_id")->value(), Json(5));
        QCOMPARE(s->choice("tipo_contrato")->value(), Json("Indefinido"));
        QCOMPARE(s->choice("jornada")->value(), Json("Completa"));
        s->choice("puesto_id")->setValue(Json(2));
        s->choice("moneda_id")->setValue(Json(1));
        s->lineEdit("salario")->setText("1500");
        // Everything but the start date is filled in, so the toast can only be about that field.
        s->saveButton()->click();
        QTRY_COMPARE(run.f.lastToast(), QStringLiteral("Seleccione fecha inicio"));
        // Armed before the tile is clicked, as the picker must be found while it is open.
        contratosAceptarFecha(QDate(2025, 1, 15));
        s->tile("fecha_inicio")->click();
        QTRY_COMPARE(s->tile("fecha_inicio")->text(), QStringLiteral("2025-01-15"));
        s->saveButton()->click();
        // Read before control returns to the event loop, so the reply cannot yet have put the
        // button back.
        QCOMPARE(s->saveButton()->text(), QStringLiteral("Guardando…"));
        QVERIFY(!s->cancelButton()->isEnabled());
        QTRY_COMPARE(run.f.posts("/api/contratos/store").size(), 1);
        // The typed text "1500" is sent as the number 1500.0. A new contract without an end leaves
        // `fecha_fin` out, where an edit sends it as null. The comparison is by bytes, so key
        // order matters too.
        QCOMPARE(run.f.posts("/api/contratos/store")[0].body,
                 QByteArray(R"({"empleado_id":5,"puesto_id":2,"fecha_inicio":"2025-01-15","salario":1500.0,)"
                            R"("tipo_contrato":"Indefinido","jornada":"Completa","moneda_id":1})"));
        QTRY_COMPARE(run.f.lastToast(), QStringLiteral("Contrato creado"));
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/contratos"));
    }
    // A failed currency call leaves all three menus empty, tells the failure above the
    // fields with "Reintentar" and keeps the form from saving; the retry fills them.
    void failedLookupLeavesEveryMenuEmpty() {
        ContratosRun run;
        run.lookups();
        // Takes precedence over the reply set by `lookups()` until `clearOverrides()` is called.
        run.f.backend.setStatus("GET", "/api/monedas", 500, {{"message", "Caído"}});
        auto* s = run.f.open(new CrearContratoScreen(*run.f.service, run.empleados, run.puestos, run.monedas, 5));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(run.f.lastToast().startsWith(QStringLiteral("Error cargando datos: ")));
        // Employees and positions had already been answered, yet their menus are empty too: the
        // options are filled together or not at all.
        for (const char* key : {"empleado_id", "puesto_id", "moneda_id"}) QVERIFY(s->choice(key)->entries().isEmpty());
        QVERIFY(!s->choice("empleado_id")->hasValue());
        QVERIFY(s->optionsFailed());
        QVERIFY(s->optionsRetryBar()->isVisible());
        QVERIFY(s->optionsRetryBar()->error().startsWith(QStringLiteral("Error cargando datos: ")));
        QVERIFY(!s->saveButton()->isEnabled());
        // Lifts the 500, so that the retry gets the currencies registered by `lookups()`.
        run.f.backend.clearOverrides();
        s->optionsRetryBar()->retryButton()->click();
        QTRY_VERIFY(s->saveButton()->isEnabled());
        QVERIFY(!s->optionsRetryBar()->isVisible());
        QVERIFY(!s->choice("moneda_id")->entries().isEmpty());
        // The route's employee must survive the failed load and be chosen once the menu has
        // entries.
        QCOMPARE(s->choice("empleado_id")->value(), Json(5));
    }

    // Every employee is offered, read 200 a page to the last page: the 450th too.
    void theEmployeeOnTheThirdPageIsOffered() {
        ContratosRun run;
        run.lookups();
        std::vector<Json> staff;
        // At 200 a page, 450 employees make pages of 200, 200 and 50, hence three reads; number
        // 450 is the last entry of the last page.
        for (int i = 1; i <= 450; ++i) staff.push_back(Json{{"id", i}, {"nombre", "E" + std::to_string(i)}});
        // Takes the place of the fixed reply from `lookups()` and cuts the page asked for out of
        // the whole staff.
        run.f.backend.replace("GET", "/api/empleados", [staff](const RecordedRequest& r) {
            // A request without `page` reads as 0 and is raised to 1, the first page.
            const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
            return FakeResponse::json(vok::test::pagedReply(staff, page, r.queryValue(QStringLiteral("per_page")).toInt(),
                                                            vok::test::FakeResource::Paging::Meta));
        });
        auto* s = run.f.open(new CrearContratoScreen(*run.f.service, run.empleados, run.puestos, run.monedas, 450));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->choice("empleado_id")->entries().size(), 450);
        // Could not hold if the form stopped after the first or second page, as the id would not
        // be among the entries.
        QCOMPARE(s->choice("empleado_id")->value(), Json(450));
        const auto reads = run.f.backend.requestsTo("GET", "/api/empleados");
        QCOMPARE(reads.size(), 3);
        for (const auto& r : reads) QCOMPARE(r.queryValue(QStringLiteral("per_page")), QStringLiteral("200"));
    }
    // Closed while its lookups are in flight, its page's client going with it: the
    // cancelled call ends the lookups, and nothing resumes on the dead form.
    void closedWhileLoading() {
        ContratosRun run;
        run.lookups(150);
        run.f.open(new CrearContratoScreen(*run.f.service, run.empleados, run.puestos, run.monedas, 5));
        // The employee request must be on its way before the window goes, or there would be
        // nothing to cancel.
        QTRY_COMPARE(run.f.backend.requests().size(), 1);
        run.f.window.reset();
        // The client goes after the window. From here the test just reads what the backend
        // recorded, since the client behind the run's services is gone.
        run.f.client.reset();
        // Longer than the 150 ms reply, so a lookup chain that went on would have asked for the
        // positions by now.
        QTest::qWait(400);
        QCOMPARE(run.f.backend.requestsTo("GET", "/api/puestos").size(), 0);
    }
    // Only digits and the point can be typed; two points are no number.
    void salaryField() {
        ContratosRun run;
        run.lookups();
        auto* s = run.f.open(new CrearContratoScreen(*run.f.service, run.empleados, run.puestos, run.monedas, std::nullopt));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(!s->choice("empleado_id")->hasValue());
        s->lineEdit("salario")->setFocus();
        // Sent as key presses, because `setText` does not pass through the field's input filter.
        // The letters are dropped and both points stay, giving "1.2.3".
        QTest::keyClicks(s->lineEdit("salario"), "1a.2b.3");
        QCOMPARE(s->lineEdit("salario")->text(), QStringLiteral("1.2.3"));
        s->saveButton()->click();
        // Read right after the click: field errors appear under the row at once, unlike the
        // toasts, which the tests wait for.
        QCOMPARE(s->row("salario")->error(), QStringLiteral("Número inválido"));
        s->lineEdit("salario")->clear();
        s->saveButton()->click();
        QCOMPARE(s->row("salario")->error(), QStringLiteral("Requerido"));
    }

    // The stored ids kept when listed (a stored currency not listed leaves its menu
    // empty); an edit without an end sends `fecha_fin` as null, never the employee.
    void editForm() {
        ContratosRun run;
        run.lookups();
        // The record sits two levels down, under `data` and `contrato`, and gives its ids in three
        // ways: an object with a number, a text, and an object whose currency 9 is not in the
        // menu.
        run.f.backend.onJson("GET", "/api/contratos/7", Json::parse(R"({"data":{"contrato":{"id":7,"empleado":{"id":5},
            "puesto_id":"2","moneda":{"id":9},"salario":"1500.50","fecha_inicio":"2025-01-15T10:00:00Z",
            "fecha_final":null,"tipo_contrato":"Temporal"}}})"));
        run.f.backend.onJson("POST", "/api/contratos/update/7", {{"id", 7}});
        auto* s = run.f.open(new EditarContratoScreen(*run.f.service, run.empleados, run.puestos, run.monedas, 7));
        QTRY_VERIFY(!s->isLoading());
        QStringList order;
        for (const RecordedRequest& r : run.f.backend.requests()) order << r.path;
        // The contract is read last, when the menus that its ids are looked up in have been
        // filled.
        QCOMPARE(order, QStringList({"/api/empleados", "/api/puestos", "/api/monedas", "/api/contratos/7"}));
        QCOMPARE(s->title(), QStringLiteral("Editar Contrato"));
        QCOMPARE(s->row("empleado_id")->findChild<QLabel*>()->text().startsWith(QStringLiteral("Empleado")), true);
        QVERIFY(!s->choice("empleado_id")->isEnabled());
        // The edit form labels the employee with the first name only, where the create form shows
        // "E5 Prueba (#5)".
        QCOMPARE(contratosEtiquetas(s->choice("empleado_id")).first(), QStringLiteral("E5 (#5)"));
        QCOMPARE(s->choice("empleado_id")->value(), Json(5));
        QCOMPARE(s->choice("puesto_id")->value(), Json(2));
        QVERIFY(!s->choice("moneda_id")->hasValue());
        QCOMPARE(s->choice("tipo_contrato")->value(), Json("Temporal"));
        // The record has no `jornada`, so the form's default stands.
        QCOMPARE(s->choice("jornada")->value(), Json("Completa"));
        // The stored text keeps its last zero in the field, while the body below carries the
        // number 1500.5.
        QCOMPARE(s->lineEdit("salario")->text(), QStringLiteral("1500.50"));
        QCOMPARE(s->tile("fecha_inicio")->text(), QStringLiteral("2025-01-15"));
        QCOMPARE(s->tile("fecha_fin")->text(), QStringLiteral("Opcional"));
        // The unlisted currency left its menu without a choice, so the save is refused until one
        // is picked.
        s->saveButton()->click();
        QTRY_COMPARE(run.f.lastToast(), QStringLiteral("Complete puesto y moneda"));
        s->choice("moneda_id")->setValue(Json(1));
        s->saveButton()->click();
        QTRY_COMPARE(run.f.posts("/api/contratos/update/7").size(), 1);
        // The start date loses its time part, the absent end is sent as null, and the employee is
        // not sent since it cannot be changed here.
        QCOMPARE(run.f.posts("/api/contratos/update/7")[0].body,
                 QByteArray(R"({"puesto_id":2,"fecha_inicio":"2025-01-15","fecha_fin":null,"salario":1500.5,)"
                            R"("tipo_contrato":"Temporal","jornada":"Completa","moneda_id":1})"));
        QTRY_COMPARE(run.f.lastToast(), QStringLiteral("Contrato actualizado"));
        QVERIFY(!run.f.lastToastIsError());
    }

    void view_data() {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QStringList>("lines");
        // Names are taken from `name` or `nombres`, a bare number becomes "#3", and the spaces
        // around the end date are trimmed.
        QTest::newRow("objects and fecha_fin")
            << Json::parse(R"({"empleado":{"name":"Ana"},"puesto":{"nombres":"Caja"},"moneda":3,"fecha_inicio":"2025-01-15",
                              "fecha_fin":" 2025-12-31 ","salario":1500.5,"tipo_contrato":"Temporal"})")
            << QStringList({"Empleado: Ana", "Puesto: Caja", "Moneda: #3", "Inicio: 2025-01-15", "Fin: 2025-12-31",
                            "Salario: 1500.5", "Tipo: Temporal", "Jornada: "});
        // The text "null" counts as no value: the employee is blank and the end falls back to
        // "Indefinido". A plain text such as "Lempira" is used as the name itself, and missing
        // fields leave their line empty after the label.
        QTest::newRow("text null end")
            << Json::parse(R"({"empleado":"null","moneda":"Lempira","fecha_final":"null"})")
            << QStringList({"Empleado: ", "Puesto: ", "Moneda: Lempira", "Inicio: ", "Fin: Indefinido", "Salario: ",
                            "Tipo: ", "Jornada: "});
    }
    void view() {
        QFETCH(Json, record);
        QFETCH(QStringList, lines);
        vok::test::ScreenFixture<ContratosService> f(kContratosTodo);
        // The record comes inside a list of one, which the view must unwrap before it has a
        // record.
        f.backend.onJson("GET", "/api/contratos/4", Json::array({record}));
        auto* s = f.open(new VerContratoScreen(*f.service, 4));
        QTRY_VERIFY(s->hasRecord());
        QCOMPARE(s->lines(), lines);
        QVERIFY(!s->volverButton());
        s->backButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/contratos"));
    }
};

// The commissions list is read-only: its totals are worked out from the rows shown, so they change
// with the search as well as with a load.
class ComisionesScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Totals in whole cents over the rows shown; labels; "-" finds rows without a product.
    void totalsLabelsAndSearch() {
        // No permission keys are given, and the screen takes no session, so what it shows here
        // does not depend on any key.
        vok::test::ScreenFixture<ComisionesService> f({});
        // The amounts come as a number, as a text and as a text that is no number, which add up as
        // 10.00 + 2.50 + 0.00 = 12.50. The fourth entry is no object and is counted neither as a
        // row nor in the total.
        f.backend.onJson("GET", "/api/movimientos-comisiones", Json::parse(R"({"data":[
            {"fecha":"2025-03-02T23:20:00-06:00","empleado":{"id":5,"nombre":" María ","apellido":" López "},
             "producto":{"nombre":"Camisa"},"venta":{"id":1003},"tipo":"Venta","monto":10,"descripcion":"Cinco"},
            {"fecha":"2025-03-03","empleado":{"id":6},"venta_id":15,"tipo":"Bono","monto":"2.5"},
            {"fecha":" mañana ","empleado":"x","venta":{"folio":"A"},"monto":"x","descripcion":""},
            "no es objeto"]})"));
        auto* s = f.open(new ComisionesScreen(*f.service, std::nullopt), 1100);
        QCOMPARE(s->totalLabel()->text(), QStringLiteral("0.00"));
        QTRY_COMPARE(s->model()->rowCount(), 3);
        // Without a filter the key is still sent, bare, with neither "=" nor a value.
        QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("empleado_id"));
        QVERIFY(!s->filtroEmpleadoCard());
        QVERIFY(!s->agregarButton()->isVisible());
        QCOMPARE(s->model()->actionsColumn(), -1);
        QCOMPARE(s->totalLabel()->text(), QStringLiteral("12.50"));
        QCOMPARE(s->registrosLabel()->text(), QStringLiteral("3"));
        // 23:20 on 2 March at -06:00 is 05:20 UTC on 3 March, so the day shown is the 3rd and not
        // the one written in the text.
        QCOMPARE(s->model()->textAt(0, 0), QStringLiteral("03/03/2025"));
        QCOMPARE(s->model()->textAt(0, 1), QStringLiteral("María López"));
        QCOMPARE(s->model()->textAt(1, 1), QStringLiteral("Empleado #6"));
        // This row has no `venta` object, so its number comes from `venta_id`. In the third row
        // the object has no id and is printed whole after the "#".
        QCOMPARE(s->model()->textAt(1, 3), QStringLiteral("#15"));
        QCOMPARE(s->model()->textAt(2, 3), QStringLiteral("#{\"folio\":\"A\"}"));
        QCOMPARE(s->model()->textAt(2, 0), QStringLiteral("mañana"));
        QCOMPARE(s->model()->textAt(0, 5), QStringLiteral("10.00"));
        QCOMPARE(s->model()->textAt(2, 5), QStringLiteral("0.00"));
        // A missing description is shown as "-", an empty one stays empty.
        QCOMPARE(s->model()->textAt(1, 6), QStringLiteral("-"));
        QCOMPARE(s->model()->textAt(2, 6), QStringLiteral(""));
        // The shown dates use slashes, so the "-" inside the first row's stored date is not found.
        // The other two rows stay, and the total becomes 2.50 + 0.00.
        s->searchField()->setText("-");
        QCOMPARE(s->model()->rowCount(), 2);
        QCOMPARE(s->registrosLabel()->text(), QStringLiteral("2"));
        QCOMPARE(s->totalLabel()->text(), QStringLiteral("2.50"));
        // Both 2025 rows are shown as 03/03/2025 and match; the third shows "mañana".
        s->searchField()->setText("03/2025");
        QCOMPARE(s->model()->rowCount(), 2);
        s->searchField()->setText("  ");
        QCOMPARE(s->totalLabel()->text(), QStringLiteral("12.50"));
    }
    void filteredByEmployee() {
        vok::test::ScreenFixture<ComisionesService> f({});
        f.backend.onJson("GET", "/api/movimientos-comisiones",
                         Json::parse(R"([{"empleado_id":"7","empleado":{"id":7,"nombre":"Ana"},"monto":1}])"));
        auto* s = f.open(new ComisionesScreen(*f.service, 7), 1100);
        QTRY_COMPARE(s->model()->rowCount(), 1);
        // With an employee the id goes to the server in the query, unlike the contract list, whose
        // request answers with all rows here and is narrowed by the screen.
        QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("empleado_id=7"));
        QCOMPARE(s->filtroEmpleadoLabel()->text(), QStringLiteral("Filtrado por empleado: Ana"));
        s->quitarFiltroButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/comisiones"));
    }
    // A failed load keeps the rows and totals it had.
    void failedReloadKeepsTheTotals() {
        vok::test::ScreenFixture<ComisionesService> f({});
        // Amounts alone are enough for a row: 4.10 + 0.20 gives 4.30.
        f.backend.onJson("GET", "/api/movimientos-comisiones", Json::parse(R"([{"monto":"4.10"},{"monto":"0.2"}])"));
        auto* s = f.open(new ComisionesScreen(*f.service, std::nullopt), 1100);
        QTRY_COMPARE(s->totalLabel()->text(), QStringLiteral("4.30"));
        f.backend.setStatus("GET", "/api/movimientos-comisiones", 500, {{"message", "Caído"}});
        s->actualizarButton()->click();
        // The toast shows that the failed reply has been handled; checking the total earlier would
        // just read the state before the reload.
        QTRY_VERIFY(f.lastToast().startsWith(QStringLiteral("Error al cargar comisiones: ")));
        QCOMPARE(s->totalLabel()->text(), QStringLiteral("4.30"));
        QCOMPARE(s->model()->rowCount(), 2);
    }
};

// An empty list says so inside a card, centred, in place of the table.
class RrhhListaVaciaTest : public QObject {
    Q_OBJECT
private slots:
    // The same checks for two lists that share their base class, so a change to one screen that
    // breaks the common empty card is seen.
    void emptyTextInACard_data() {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("text");
        QTest::newRow("contracts") << "contratos" << "No hay contratos para mostrar.";
        QTest::newRow("commissions") << "comisiones" << "No hay comisiones para mostrar.";
    }
    void emptyTextInACard() {
        QFETCH(QString, lista);
        QFETCH(QString, text);
        vok::test::ScreenFixture<ContratosService> f(kContratosTodo);
        // Built on the fixture's client, so both services talk to the same fake backend.
        ComisionesService comisiones(*f.client);
        f.backend.onJson("GET", "/api/contratos", {{"data", Json::array()}});
        f.backend.onJson("GET", "/api/movimientos-comisiones", Json::array());
        // Held by the base type, as everything checked below is offered by it for either list.
        RecordListScreen* s = nullptr;
        if (lista == QLatin1String("contratos")) s = f.open(new ContratosScreen(*f.service, f.session, std::nullopt), 1100);
        else s = f.open(new ComisionesScreen(comisiones, std::nullopt), 1100);
        QTRY_VERIFY(!s->state().loading);
        // The label must be visible while the table and the retry button are not; an empty list is
        // a successful read.
        QLabel* empty = s->view()->emptyLabel();
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), text);
        QVERIFY(empty->alignment() & Qt::AlignHCenter);
        auto* card = qobject_cast<QFrame*>(empty->parentWidget());
        QVERIFY(card);
        QCOMPARE(card->objectName(), QStringLiteral("recordVacioTarjeta"));
        QCOMPARE(card->frameShape(), QFrame::StyledPanel);
        QVERIFY(!s->view()->table()->isVisible());
        QVERIFY(!s->view()->retryButton()->isVisible());
    }

    // A `data` that is no list is a failed read: "Reintentar", and no "No hay contratos".
    void aDataThatIsNoListFails() {
        vok::test::ScreenFixture<ContratosService> f(kContratosTodo);
        // The status is good and the body is an object, so just the type of `data` can make this
        // read fail.
        f.backend.onJson("GET", "/api/contratos", {{"data", "no es lista"}});
        auto* s = f.open(new ContratosScreen(*f.service, f.session, std::nullopt), 1100);
        QTRY_VERIFY(!s->state().loading);
        QVERIFY(!s->view()->emptyLabel()->isVisible());
        QVERIFY(s->view()->retryButton()->isVisible());
    }

    // A local list answered with rows that are no records is a failed read with
    // "Reintentar", never "No hay comisiones para mostrar.".
    void rowsThatAreNoRecordsFail_data() {
        // Kept as raw bytes and parsed in the test, so each row of the table can hold a different
        // kind of reply.
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("numbers") << QByteArray("[1,2,3]");
        QTest::newRow("texts") << QByteArray(R"(["a","b"])");
        QTest::newRow("texts under data") << QByteArray(R"({"data":["x"]})");
    }
    void rowsThatAreNoRecordsFail() {
        QFETCH(QByteArray, reply);
        vok::test::ScreenFixture<ContratosService> f(kContratosTodo);
        ComisionesService comisiones(*f.client);
        f.backend.onJson("GET", "/api/movimientos-comisiones", Json::parse(reply.toStdString()));
        RecordListScreen* s = f.open(new ComisionesScreen(comisiones, std::nullopt), 1100);
        QTRY_VERIFY(!s->state().loading);
        QVERIFY(!s->view()->emptyLabel()->isVisible());
        QVERIFY(s->view()->retryButton()->isVisible());
        // None of the entries may become a blank row in the table.
        QCOMPARE(s->model()->rowCount(), 0);
    }
};

// The routes hand the screens the query's employee.
class RrhhRoutesTest : public QObject {
    Q_OBJECT
private slots:
    // "abc" must act like no filter at all: the request goes out with the bare key and no card is
    // shown.
    void queryEmployee_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("card");
        QTest::newRow("unfiltered") << "/comisiones" << "empleado_id" << false;
        QTest::newRow("not a number") << "/comisiones?empleado_id=abc" << "empleado_id" << false;
        QTest::newRow("filtered") << "/comisiones?empleado_id=7" << "empleado_id=7" << true;
    }
    void queryEmployee() {
        QFETCH(QString, location);
        QFETCH(QString, query);
        QFETCH(bool, card);
        // Opens the screen by its address through the router, so the reading of the query is
        // tested and not just the screen's constructor.
        vok::test::SignedInRouter r({"comisiones.ver"});
        r.backend.onJson("GET", "/api/movimientos-comisiones", Json::array());
        auto* s = r.screenIn<ComisionesScreen>(r.open(location));
        QVERIFY(s);
        // The request is sent after the page is built, so its query may be read only once it has
        // been recorded.
        QTRY_COMPARE(r.backend.requestsTo("GET", "/api/movimientos-comisiones").size(), 1);
        QCOMPARE(r.backend.requestsTo("GET", "/api/movimientos-comisiones")[0].rawQuery, query);
        QCOMPARE(s->filtroEmpleadoCard() != nullptr, card);
    }
    void contractFormForEmployee() {
        vok::test::SignedInRouter r({"contratos.crear"});
        r.backend.onJson("GET", "/api/empleados", {{"data", Json::parse(R"([{"id":5,"nombre":"E5","apellido":"Prueba"}])")}});
        // Empty lists are valid replies: the load still succeeds and the route's employee is
        // chosen.
        r.backend.onJson("GET", "/api/puestos", Json::array());
        r.backend.onJson("GET", "/api/monedas", Json::array());
        auto* s = r.screenIn<CrearContratoScreen>(r.open("/contratos/nuevo?empleado_id=5"));
        QVERIFY(s);
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->choice("empleado_id")->value(), Json(5));
        QCOMPARE(s->choice("empleado_id")->currentText(), QStringLiteral("E5 Prueba (#5)"));
    }
};

// The four classes are declared with Q_OBJECT in this .cpp, so the .moc include at the end must
// stay after them, or their meta-object code would be missing.
VOK_TEST(ContratosScreensTest)
VOK_TEST(ComisionesScreenTest)
VOK_TEST(RrhhRoutesTest)
VOK_TEST(RrhhListaVaciaTest)

#include "rrhh_contratos_tests.moc"
