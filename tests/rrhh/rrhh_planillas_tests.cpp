/*
 * Exercises the payroll screens and their service against a fake HTTP backend: unwrapping of
 * replies, the searchable list, the create and edit forms, generation of details and the read-only
 * view. A test sets its replies first, opens the screen, waits for loading to end and then
 * compares model text, posted bodies, toasts and navigation. Some replies are delayed on purpose,
 * so that buttons can be inspected while a request is still running. Where a test must prove that
 * nothing was sent, it lets the event loop run for a moment before it looks at the recorded
 * requests.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/http_client.h"
#include "screens/rrhh/planillas/planillas_screens.h"
#include "services/planillas_service.h"
#include "support/json_metatype.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "widgets/choice_field.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Holds all four payroll keys, for the tests that are not about permissions.
const QSet<QString> kPlanillasTodo = {"planillas.ver", "planillas.crear", "planillas.editar", "planillas.eliminar"};

// The type "Anual" is not one the form's menu offers. untouchedEdit depends on that, and unwrap
// uses it to recognise the record.
const char* kPlanillaRecord = R"({"id":3,"fecha_inicio":"2024-05-01","fecha_fin":"2024-05-31","tipo":"Anual",
  "estado":"Borrador","usuario":{"name":"Admin"}})";

// Registers a POST reply that arrives only after delayMs, which leaves time to check a screen
// while it is busy. The handler runs after this function has returned, so it captures the body and
// the delay by value.
void planillaRespuesta(vok::test::FakeBackend& backend, const char* path, Json body, int delayMs) {
    backend.on("POST", path, [body, delayMs](const RecordedRequest&) {
        FakeResponse r = FakeResponse::json(body);
        r.delayMs = delayMs;
        return r;
    });
}

}  // namespace

// Tests the service directly in unwrap and through its screens elsewhere. Every test slot has its
// own fixture, so counts of posts and the last toast start fresh.
class PlanillasScreensTest : public QObject {
    Q_OBJECT
private slots:
    // The same record in the wrappings the service must see through. A list is accepted only when
    // it holds exactly one record: with none there is nothing to load, and with two the choice
    // would be arbitrary.
    void unwrap_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<bool>("loads");
        const Json r = Json::parse(kPlanillaRecord);
        QTest::newRow("bare") << r << true;
        QTest::newRow("data") << Json{{"data", r}} << true;
        QTest::newRow("data then planilla") << Json{{"data", {{"planilla", r}}}} << true;
        QTest::newRow("result holding a list") << Json{{"result", Json::array({r})}} << true;
        QTest::newRow("a list of one") << Json::array({r}) << true;
        QTest::newRow("empty list") << Json::array() << false;
        QTest::newRow("two records") << Json::array({r, r}) << false;
    }
    void unwrap() {
        QFETCH(Json, reply);
        QFETCH(bool, loads);
        // No permissions are needed, because the service is called directly and no screen is
        // opened.
        vok::test::ScreenFixture<PlanillasService> f({});
        f.backend.onJson("GET", "/api/planillas/3", reply);
        QString failure;
        Json got;
        try {
            // A failed read comes out of wait() as an exception. Its message is kept, so that the
            // comparison can be made after the catch.
            got = vok::test::wait(f.service->obtenerPlanilla(3));
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        // The type sits on the innermost record, so finding "Anual" shows that every wrapper was
        // removed. A wrapper returned by mistake would have no such key.
        if (loads) QCOMPARE(got.value("tipo", Json()), Json("Anual"));
        else QCOMPARE(failure, QStringLiteral("Respuesta no es un objeto JSON"));
    }

    // The values as received, the user's label; the search over dates, type, state and
    // user (not the id); each action only with an id and its key.
    void tableAndSearch() {
        vok::test::ScreenFixture<PlanillasService> f({"planillas.ver", "planillas.editar"});
        // Four entries give three rows, as the bare 5 is dropped. The others vary the user: both
        // name keys, just "name", and plain text instead of an object.
        f.backend.onJson("GET", "/api/planillas", Json::parse(R"({"data":[
            {"id":31,"fecha_inicio":"2024-05-01","fecha_fin":"2024-05-31","tipo":"Mensual","estado":"Pagada",
             "usuario":{"nombre":"Admin","name":"otro"}},
            {"id":"7.5","fecha_inicio":"2024-06-01T00:00:00Z","tipo":"Quincenal","usuario":{"name":"Cajera"}},
            {"id":32,"usuario":"texto"}, 5]})"));
        auto* s = f.open(new PlanillasScreen(*f.service, f.session), 1100);
        QTRY_COMPARE(s->model()->rowCount(), 3);
        // Dates are shown as received, with the time part and not reformatted.
        QCOMPARE(s->model()->textAt(1, 1), QStringLiteral("2024-06-01T00:00:00Z"));
        // When both keys are present "nombre" wins over "name". The next row has just "name" and
        // falls back to it.
        QCOMPARE(s->model()->textAt(0, 5), QStringLiteral("Admin"));
        QCOMPARE(s->model()->textAt(1, 5), QStringLiteral("Cajera"));
        // A user that is no object gives an empty cell, not a "-".
        QCOMPARE(s->model()->textAt(2, 5), QString());
        QStringList names;
        for (const RowAction& a : s->model()->actionsAt(0)) names << a.name;
        QCOMPARE(names, QStringList({"Ver", "Editar"}));
        // "7.5" is no whole number and so no usable id. This list then leaves the actions out,
        // where the department list shows them disabled.
        QVERIFY(s->model()->actionsAt(1).isEmpty());
        QVERIFY(!s->agregarButton()->isVisible());
        s->searchField()->setText("31");
        QCOMPARE(s->model()->rowCount(), 1);  // the end date, not the id
        // Only the third row's id contains "32", so zero matches prove that ids are not searched.
        s->searchField()->setText("32");
        QCOMPARE(s->model()->rowCount(), 0);
        // Matches the user "Cajera" whatever the case.
        s->searchField()->setText("CAJ");
        QCOMPARE(s->model()->rowCount(), 1);
        // The trailing space is kept as part of the search, so "mensual " does not match
        // "Mensual". The department and position lists do trim theirs.
        s->searchField()->setText("mensual ");
        QCOMPARE(s->model()->rowCount(), 0);
    }
    void unexpectedListReply() {
        vok::test::ScreenFixture<PlanillasService> f(kPlanillasTodo);
        // "data" holds a single object where a list is expected.
        f.backend.onJson("GET", "/api/planillas", {{"data", {{"id", 1}}}});
        auto* s = f.open(new PlanillasScreen(*f.service, f.session), 1100);
        QTRY_VERIFY(!s->state().loading);
        // A `data` that is no list is a failed read, not "no payrolls".
        QVERIFY(!s->view()->emptyLabel()->isVisible());
        // A retry button is offered, so the user can tell a failed read from an empty list.
        QVERIFY(s->view()->retryButton()->isVisible());
        QVERIFY(f.lastToast().endsWith(QStringLiteral("Respuesta inválida del servidor")));
    }

    // The signed-in user's id in the body; none: the toast, nothing sent; a save goes to
    // the list, "Cancelar" steps back.
    void create() {
        vok::test::ScreenFixture<PlanillasService> f(kPlanillasTodo);
        f.backend.onJson("POST", "/api/planillas/store", {{"id", 4}});
        // The screen gets a function and not a value, and the lambda captures this variable by
        // reference. Setting it later therefore changes what the next save finds.
        std::optional<qint64> usuario;
        // With history present a step back would be possible, so the zero pops at the end show
        // that saving goes to the list by choice.
        f.nav.history = true;
        auto* s = f.open(new CrearPlanillaScreen(*f.service, [&usuario] { return usuario; }));
        QCOMPARE(s->title(), QStringLiteral("Nueva Planilla"));
        QCOMPARE(s->choice("tipo")->value(), Json("Mensual"));
        QCOMPARE(s->choice("estado")->value(), Json("Borrador"));
        s->setFecha("fecha_inicio", QDate(2024, 5, 1));
        s->saveButton()->click();
        // With just the start date set, the save stops at the missing end date, before the user is
        // looked at.
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Seleccione la fecha de inicio y la fecha de fin."));
        s->setFecha("fecha_fin", QDate(2024, 5, 31));
        s->saveButton()->click();
        QTRY_COMPARE(f.lastToast(), QStringLiteral("No se pudo obtener el usuario responsable."));
        // Gives a request sent by mistake time to reach the backend. Without this wait the empty
        // list below would prove little.
        QTest::qWait(30);
        QVERIFY(f.posts("/api/planillas/store").isEmpty());
        // The same open form can now be saved, which shows that the user is asked for at each save
        // and not once at opening.
        usuario = 7;
        s->choice("tipo")->setValue(Json("Quincenal"));
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/planillas/store").size(), 1);
        // Dates go out as year-month-day, so 1 May 2024 becomes "2024-05-01", and the user's id is
        // sent as a number.
        QCOMPARE(f.posts("/api/planillas/store")[0].body,
                 QByteArray(R"({"fecha_inicio":"2024-05-01","fecha_fin":"2024-05-31","tipo":"Quincenal",)"
                            R"("estado":"Borrador","usuario_id":7})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Planilla creada"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/planillas"));
        QCOMPARE(f.nav.pops, 0);
    }

    // A type outside the three goes back unchanged; a null type keeps "Mensual".
    void untouchedEdit() {
        vok::test::ScreenFixture<PlanillasService> f(kPlanillasTodo);
        // The record is nested two levels deep, so the screen relies on the same unwrapping that
        // the service test checks.
        f.backend.onJson("GET", "/api/planillas/3", {{"data", {{"planilla", Json::parse(kPlanillaRecord)}}}});
        f.backend.onJson("GET", "/api/planillas/4", Json::parse(R"({"tipo":null,"fecha_inicio":"2024-05-01",
            "fecha_fin":"no es fecha"})"));
        f.backend.onJson("POST", "/api/planillas/update/3", {{"id", 3}});
        auto* s = f.open(new EditarPlanillaScreen(*f.service, 3));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->title(), QStringLiteral("Editar Planilla #3"));
        // "Anual" matches no menu entry, so nothing is selected. The stored value must still be
        // sent back below, or an untouched save would change the payroll's type.
        QCOMPARE(s->choice("tipo")->currentIndex(), -1);
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/planillas/update/3").size(), 1);
        // Unlike on creation, no usuario_id is sent, so an edit does not reassign the payroll.
        QCOMPARE(f.posts("/api/planillas/update/3")[0].body,
                 QByteArray(R"({"fecha_inicio":"2024-05-01","fecha_fin":"2024-05-31","tipo":"Anual","estado":"Borrador"})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Planilla actualizada"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/planillas"));

        auto* t = f.open(new EditarPlanillaScreen(*f.service, 4));
        QTRY_VERIFY(!t->isLoading());
        QCOMPARE(t->choice("tipo")->value(), Json("Mensual"));
        // A date that cannot be parsed leaves the tile on its prompt, as if none had been picked.
        QCOMPARE(t->tile("fecha_fin")->text(), QStringLiteral("Seleccione"));
    }
    // A payroll that did not load is not saved over with "Mensual", "Borrador" and the
    // picked dates.
    void failedEditLoadRefusesToSave() {
        vok::test::ScreenFixture<PlanillasService> f(kPlanillasTodo);
        f.backend.setStatus("GET", "/api/planillas/3", 500, {{"message", "Caído"}});
        auto* s = f.open(new EditarPlanillaScreen(*f.service, 3));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error cargando planilla: ")));
        // Both dates are filled in so that the missing-date check cannot be what stops the save.
        // Only the failed load is left as the reason.
        s->setFecha("fecha_inicio", QDate(2024, 5, 1));
        s->setFecha("fecha_fin", QDate(2024, 5, 31));
        s->saveButton()->click();
        // Leaves time for a wrongly sent update to be recorded before the check.
        QTest::qWait(50);
        QVERIFY(f.posts("/api/planillas/update/3").isEmpty());
    }

    void generation_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("summary") << Json::parse(R"({"resumen":{"detalles_creados":3,"detalles_actualizados":0,"total":3}})")
                                 << "Detalles generados. Creados: 3, actualizados: 0, total: 3";
        // The counts are printed as they come, whether text or number. A missing total leaves
        // nothing after "total: ", not a 0.
        QTest::newRow("no total") << Json::parse(R"({"resumen":{"detalles_creados":"2","detalles_actualizados":1}})")
                                  << "Detalles generados. Creados: 2, actualizados: 1, total: ";
        // A "resumen" that is a list and not an object counts as no summary, so the general
        // message is shown.
        QTest::newRow("no summary") << Json::parse(R"({"ok":true,"resumen":[1]})") << "Planilla generada";
    }
    // "Generando…" while it runs, a second press sends nothing, saving stays possible; then
    // the toast and the payroll's view.
    void generation() {
        QFETCH(Json, reply);
        QFETCH(QString, toast);
        vok::test::ScreenFixture<PlanillasService> f(kPlanillasTodo);
        f.backend.onJson("GET", "/api/planillas/3", Json::parse(kPlanillaRecord));
        // The 150 ms delay keeps the request open while the checks straight after the click run.
        planillaRespuesta(f.backend, "/api/planillas/generar-detalles/3", reply, 150);
        auto* s = f.open(new EditarPlanillaScreen(*f.service, 3));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->generarButton()->text(), QStringLiteral("Generar detalles de planilla"));
        s->generarButton()->click();
        QCOMPARE(s->generarButton()->text(), QStringLiteral("Generando…"));
        QVERIFY(!s->generarButton()->isEnabled());
        QVERIFY(s->saveButton()->isEnabled());
        // A click on the disabled button would do nothing, so the method is called directly. It
        // has to refuse a second run by itself, which the count of one POST below confirms.
        s->generar();
        QTRY_COMPARE(f.lastToast(), toast);
        QCOMPARE(f.posts("/api/planillas/generar-detalles/3").size(), 1);
        // The request states that existing details are not to be replaced.
        QCOMPARE(f.posts("/api/planillas/generar-detalles/3")[0].body, QByteArray(R"({"reemplazar":false})"));
        QVERIFY(f.posts("/api/planillas/update/3").isEmpty());  // the form is not saved first
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/planillas/ver/3"));
    }
    void generationFailsAndSavingDisablesIt() {
        vok::test::ScreenFixture<PlanillasService> f(kPlanillasTodo);
        f.backend.onJson("GET", "/api/planillas/3", Json::parse(kPlanillaRecord));
        f.backend.setStatus("POST", "/api/planillas/generar-detalles/3", 500, {{"message", "Caído"}});
        // The update is delayed so that the generate button can be seen disabled while the save is
        // running.
        planillaRespuesta(f.backend, "/api/planillas/update/3", {{"id", 3}}, 150);
        auto* s = f.open(new EditarPlanillaScreen(*f.service, 3));
        QTRY_VERIFY(!s->isLoading());
        s->generarButton()->click();
        QTRY_VERIFY(f.lastToast().startsWith(QStringLiteral("Error generando planilla: ")));
        // After a failure the button is usable again and the screen stays where it is, so the user
        // can retry.
        QVERIFY(s->generarButton()->isEnabled());
        QVERIFY(f.nav.gone.isEmpty());
        s->saveButton()->click();
        // Checked straight after the click without waiting, so the button must be disabled before
        // the reply arrives. Otherwise a generation could start in the middle of a save.
        QVERIFY(!s->generarButton()->isEnabled());
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Planilla actualizada"));
    }

    // The header lines as sent; the details table skips what is no map and names an
    // employee without surname alone.
    void view() {
        vok::test::ScreenFixture<PlanillasService> f(kPlanillasTodo);
        // The null "nombre" makes the user fall back to "name", and the null state leaves its line
        // empty after the label. Of the three details the bare 7 is skipped, which leaves two
        // rows.
        f.backend.onJson("GET", "/api/planillas/3", {{"data", Json::parse(R"({"fecha_inicio":"2024-05-01T00:00:00Z",
            "fecha_fin":"2024-05-31","tipo":"Mensual","estado":null,"usuario":{"nombre":null,"name":"Admin"},
            "detalles":[{"empleado":{"nombre":"Ana"},"salario_base":15000,"comisiones":"120.50","total_ingresos":15120.5,
            "total_deducciones":"0","salario_neto":15120.5},7,
            {"empleado":null,"salario_base":"9000"}]})")}});
        auto* s = f.open(new VerPlanillaScreen(*f.service, 3), 1100);
        QTRY_VERIFY(s->hasRecord());
        QCOMPARE(s->lines(), QStringList({"Inicio: 2024-05-01T00:00:00Z", "Fin: 2024-05-31", "Tipo: Mensual",
                                          "Estado: ", "Usuario: Admin"}));
        QTableView* t = s->detallesTable();
        QVERIFY(t);
        // The cast works because the table is attached directly to a RowsTableModel. With a proxy
        // model in between it would give null.
        auto* m = qobject_cast<RowsTableModel*>(t->model());
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->columnCount(), 7);
        QCOMPARE(m->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Neto"));
        QCOMPARE(m->textAt(0, 0), QStringLiteral("Ana"));
        QCOMPARE(m->textAt(0, 1), QStringLiteral("15000"));
        // The row has no value for column 3, so the cell is blank and not 0.
        QCOMPARE(m->textAt(0, 3), QString());
        // Amounts appear as sent: 15120.5 gets no second decimal and no thousands separator.
        QCOMPARE(m->textAt(0, 6), QStringLiteral("15120.5"));
        // A null employee gives an empty name, but the row itself is kept.
        QCOMPARE(m->textAt(1, 0), QString());
        s->backButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/planillas"));
    }
    void viewWithoutDetails() {
        vok::test::ScreenFixture<PlanillasService> f(kPlanillasTodo);
        // "detalles" is an object instead of a list, so no table is created at all. The user sent
        // as plain text leaves an empty line, as in the list.
        f.backend.onJson("GET", "/api/planillas/3", Json::parse(R"({"tipo":"Mensual","usuario":"texto","detalles":{"a":1}})"));
        auto* s = f.open(new VerPlanillaScreen(*f.service, 3));
        QTRY_VERIFY(s->hasRecord());
        QVERIFY(!s->detallesTable());
        QCOMPARE(s->lines().last(), QStringLiteral("Usuario: "));
    }
};

// The .moc include below must stay, because the Q_OBJECT class is declared in this .cpp and gets
// its meta-object code from there.
VOK_TEST(PlanillasScreensTest)

#include "rrhh_planillas_tests.moc"
