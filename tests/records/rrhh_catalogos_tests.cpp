/*
 * Drives the list, create, edit and view screens for deductions and benefits against a faked
 * backend, and checks what the user sees and what goes over the wire. A typical test registers
 * canned replies on the fixture's backend, opens a screen through the fixture, acts on its
 * widgets, then reads back the recorded requests, the last toast and the recorded navigation.
 * Replies have to be registered before the screen opens, because opening a screen with data to
 * show starts its load. Loads and saves finish in the event loop, so their results are awaited
 * with the QTRY macros, while filtering and field checks are compared at once.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "screens/rrhh/beneficios/beneficios_screens.h"
#include "screens/rrhh/deducciones/deducciones_screens.h"
#include "services/beneficios_service.h"
#include "services/deducciones_service.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "widgets/chip_paint.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_field_row.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

using DeduccionesFixture = vok::test::ScreenFixture<DeduccionesService>;
using BeneficiosFixture = vok::test::ScreenFixture<BeneficiosService>;
// The full set lets the list offer three actions on a row plus the "Nuevo" button;
// viewKeyOnlyShowsVer passes a smaller set to see them disappear.
const QSet<QString> kDeduccionesTodo = {"deducciones.ver", "deducciones.crear", "deducciones.editar",
                                        "deducciones.eliminar"};
const QSet<QString> kBeneficiosTodo = {"beneficios.ver", "beneficios.crear", "beneficios.editar", "beneficios.eliminar"};

// Each entry carries one awkward shape. "activo" comes as text "1", number 1.0, text "true",
// number 2 and a real boolean; amounts come as number, text, null or not at all; one object has no
// id and the last entry is no object. Several tests count on five rows in this order, so a changed
// entry means changed expectations in all of them.
const char* kDeduccionesRows = R"([
  {"id":5,"nombre":"Ley","porcentaje":3.5,"monto_fijo":null,"activo":"1"},
  {"id":6,"nombre":"ley vieja","porcentaje":"2","activo":1.0},
  {"id":7,"nombre":"RAP","monto_fijo":50,"activo":"true"},
  {"id":8,"nombre":"Otra","activo":2},
  {"nombre":"Sin id","activo":true},
  "no es un objeto"])";

// Reads the text shown in the model's current rows, top to bottom, so after a search it returns
// just the rows that passed the filter, in display order.
QStringList rrhhColumn(RowsTableModel* m, int column) {
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->textAt(r, column);
    return out;
}

// The delete questions on screen (one that was answered may linger until deleted).
QList<ConfirmDialog*> rrhhOpenDialogs(QWidget* screen) {
    QList<ConfirmDialog*> out;
    for (ConfirmDialog* d : screen->findChildren<ConfirmDialog*>())
        if (d->isVisible()) out << d;
    return out;
}

}  // namespace

// Each test builds its own fixture, so replies, recorded requests and navigation do not carry over
// from one to the next. Functions ending in _data feed the rows of the test that has the same name
// without that suffix.
class DeduccionesScreensTest : public QObject {
    Q_OBJECT
private slots:
    // Cells as received, the active rule, actions left out without an id, objects only.
    void listCellsChipsAndActions() {
        DeduccionesFixture f(kDeduccionesTodo);
        // The reply here is a bare array; the benefits list further down gets its rows inside a
        // "data" object.
        f.backend.onJson("GET", "/api/deducciones", Json::parse(kDeduccionesRows));
        auto* s = f.open(new DeduccionesScreen(*f.service, f.session), 1100);
        // Six entries arrive and five rows remain: the plain string is dropped, while the object
        // without an id is kept.
        QTRY_COMPARE(s->model()->rowCount(), 5);
        QCOMPARE(rrhhColumn(s->model(), 0), QStringList({"5", "6", "7", "8", ""}));
        // The number 3.5 and the text "2" both show as they came. A null and an absent value both
        // give an empty cell.
        QCOMPARE(rrhhColumn(s->model(), 2), QStringList({"3.5", "2", "", "", ""}));
        QCOMPARE(rrhhColumn(s->model(), 3), QStringList({"", "", "50", "", ""}));
        // Text "1", number 1.0 and boolean true count as active. Text "true" and number 2 do not,
        // so the rule is neither truthiness nor "anything but zero".
        QCOMPARE(rrhhColumn(s->model(), 4), QStringList({"Activo", "Activo", "Inactivo", "Inactivo", "Activo"}));
        // "Activo" is a chip: green for active, grey for inactive.
        QCOMPARE(s->model()->index(0, 4).data(RowActionsDelegate::ChipRole).value<QColor>(), chip_colors::verde());
        QCOMPARE(s->model()->index(2, 4).data(RowActionsDelegate::ChipRole).value<QColor>(), chip_colors::gris());
        // Row 0 has an id and gets all three actions. Row 4, the one named "Sin id", gets none,
        // since there is no id to build a route or a delete request from.
        QCOMPARE(RowActionsDelegate::unpack(s->model()->index(0, s->model()->actionsColumn()).data(RowActionsDelegate::ActionsRole)).size(), 3);
        QVERIFY(RowActionsDelegate::unpack(s->model()->index(4, s->model()->actionsColumn()).data(RowActionsDelegate::ActionsRole)).isEmpty());
        QCOMPARE(s->agregarButton()->text(), QStringLiteral("Nuevo"));
        s->agregarButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/deducciones/nuevo"));
        // The id is given as text here, and the route still ends in plain 5 without quotes.
        s->runAction(Json::parse(R"({"id":"5"})"), "Ver");
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/deducciones/ver/5"));
    }
    void viewKeyOnlyShowsVer() {
        DeduccionesFixture f({"deducciones.ver"});
        f.backend.onJson("GET", "/api/deducciones", Json::parse(kDeduccionesRows));
        auto* s = f.open(new DeduccionesScreen(*f.service, f.session), 1100);
        QTRY_COMPARE(s->model()->rowCount(), 5);
        // Row 0 had three actions with the full key set; with the view key alone one is left.
        QCOMPARE(RowActionsDelegate::unpack(s->model()->index(0, s->model()->actionsColumn()).data(RowActionsDelegate::ActionsRole)).size(), 1);
        QVERIFY(!s->agregarButton()->isVisible());
    }

    // The name only, lower-cased, matched as typed: "ley " misses "Ley".
    void searchByNameAsTyped_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("capitals") << "LEY" << QStringList({"Ley", "ley vieja"});
        QTest::newRow("trailing blank") << "ley " << QStringList({"ley vieja"});
        // Blanks alone leave the list unfiltered, although a blank after a word does count, as the
        // row above shows: "ley " is found in "ley vieja" but not in "Ley".
        QTest::newRow("blanks only") << "   " << QStringList({"Ley", "ley vieja", "RAP", "Otra", "Sin id"});
        // "3.5" is the percentage of the first row, so an empty result proves that column is not
        // searched. It is also the case that reaches the empty-list label.
        QTest::newRow("not the percentage") << "3.5" << QStringList();
    }
    void searchByNameAsTyped() {
        QFETCH(QString, search);
        QFETCH(QStringList, names);
        DeduccionesFixture f(kDeduccionesTodo);
        f.backend.onJson("GET", "/api/deducciones", Json::parse(kDeduccionesRows));
        auto* s = f.open(new DeduccionesScreen(*f.service, f.session), 1100);
        QTRY_COMPARE(s->model()->rowCount(), 5);
        // No waiting is needed after this line: the filter is applied while the text is being set,
        // so the rows can be compared straight away.
        s->searchField()->setText(search);
        QCOMPARE(rrhhColumn(s->model(), 1), names);
        QCOMPARE(s->view()->showsEmpty(), names.isEmpty());
        if (names.isEmpty()) QCOMPARE(s->view()->emptyLabel()->text(), QStringLiteral("No hay deducciones para mostrar."));
        // One request is the initial load. A second would mean that typing went back to the server
        // instead of filtering the rows already held.
        QCOMPARE(f.backend.requestsTo("GET", "/api/deducciones").size(), 1);
    }

    void failedFirstLoadShowsItsError() {
        DeduccionesFixture f(kDeduccionesTodo);
        // The status is 500 with a message body. The toast is compared by its prefix, so the
        // wording that follows it may change without breaking the test.
        f.backend.setStatus("GET", "/api/deducciones", 500, {{"message", "Caído"}});
        auto* s = f.open(new DeduccionesScreen(*f.service, f.session), 1100);
        QTRY_VERIFY(f.lastToast().startsWith(QStringLiteral("Error al cargar deducciones: ")));
        QTRY_VERIFY(s->view()->hasError());
        // The failing reply has to go before the good one is registered, so that pressing retry
        // gets the rows and the error state can clear.
        f.backend.clearOverrides();
        f.backend.onJson("GET", "/api/deducciones", Json::parse(kDeduccionesRows));
        s->view()->retryButton()->click();
        QTRY_COMPARE(s->model()->rowCount(), 5);
        QVERIFY(!s->view()->hasError());
    }

    // Esc asks nothing more; "Eliminar" deletes once, says so and reloads; a second
    // "Eliminar" while the first runs sends nothing.
    void deleteConfirmation() {
        DeduccionesFixture f(kDeduccionesTodo);
        f.backend.onJson("GET", "/api/deducciones", Json::parse(kDeduccionesRows));
        // The 150 ms delay keeps the delete in flight long enough to look at the disabled action
        // and to press "Eliminar" again. With an instant reply the reload could finish first and
        // those checks would test nothing.
        f.backend.on("DELETE", "/api/deducciones/5", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json({{"ok", true}});
            r.delayMs = 150;
            return r;
        });
        auto* s = f.open(new DeduccionesScreen(*f.service, f.session), 1100);
        QTRY_COMPARE(s->model()->rowCount(), 5);
        // The row is copied out of the model because it is used again below, and a reference into
        // the model could not be relied on across a reload.
        const Json row = s->model()->rowAt(0);
        s->runAction(row, "Eliminar");
        QTRY_COMPARE(rrhhOpenDialogs(s).size(), 1);
        ConfirmDialog* d = rrhhOpenDialogs(s).first();
        QCOMPARE(d->windowTitle(), QStringLiteral("Eliminar deducción"));
        QTest::keyClick(d, Qt::Key_Escape);
        // The flag has to drop before the next attempt, since a pending question makes a new
        // "Eliminar" do nothing. Counting the requests before this point would also prove little.
        QTRY_VERIFY(!s->state().deleting);
        QCOMPARE(f.backend.requestsTo("DELETE", "/api/deducciones/5").size(), 0);
        // The answered dialog must be out of sight first, otherwise it could be mistaken for the
        // second question or make the count below two.
        QTRY_COMPARE(rrhhOpenDialogs(s).size(), 0);
        s->runAction(row, "Eliminar");
        s->runAction(row, "Eliminar");  // asks once
        QTRY_COMPARE(rrhhOpenDialogs(s).size(), 1);
        rrhhOpenDialogs(s).first()->confirmButton()->click();
        QTRY_COMPARE(f.backend.requestsTo("DELETE", "/api/deducciones/5").size(), 1);
        // "Eliminar" is disabled while the delete runs, and a press does nothing.
        QVERIFY(!RowActionsDelegate::unpack(s->model()->index(0, s->model()->actionsColumn()).data(RowActionsDelegate::ActionsRole))[2].enabled);
        s->runAction(row, "Eliminar");
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Deducción eliminada"));
        QVERIFY(!f.lastToastIsError());
        // The first GET is the opening load and the second is the reload that follows the delete.
        QTRY_COMPARE(f.backend.requestsTo("GET", "/api/deducciones").size(), 2);
        // Counted again after the reload: the press made during the delete has had time to send a
        // second request, and the count is still one.
        QCOMPARE(f.backend.requestsTo("DELETE", "/api/deducciones/5").size(), 1);
        QVERIFY(!s->state().deleting);
    }

    // The body column is compared byte for byte, so the key order and the decimal form (50 typed,
    // 50.0 sent) are part of what is checked. On create an empty field is left out of the body
    // altogether.
    void createBodies_data() {
        QTest::addColumn<QString>("porcentaje");
        QTest::addColumn<QString>("monto");
        QTest::addColumn<bool>("activo");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("only a fixed amount") << "" << "50" << true << QByteArray(R"({"nombre":"Ley","monto_fijo":50.0,"activo":true})");
        // Zero is a value and not an absence: " 0 " is trimmed and sent as 0.0, and 0 in both
        // fields satisfies the rule that one of them must be given.
        QTest::newRow("both, switched off") << " 0 " << "0" << false
                                            << QByteArray(R"({"nombre":"Ley","porcentaje":0.0,"monto_fijo":0.0,"activo":false})");
        // 100 is the upper edge and is accepted; checksSendNothing_data holds 100.5 as the case
        // just past it.
        QTest::newRow("percentage 100") << "100" << "" << true << QByteArray(R"({"nombre":"Ley","porcentaje":100.0,"activo":true})");
    }
    void createBodies() {
        QFETCH(QString, porcentaje);
        QFETCH(QString, monto);
        QFETCH(bool, activo);
        QFETCH(QByteArray, body);
        DeduccionesFixture f(kDeduccionesTodo);
        f.backend.onJson("POST", "/api/deducciones/store", {{"id", 9}});
        auto* s = f.open(new CrearDeduccionScreen(*f.service));
        QCOMPARE(s->title(), QStringLiteral("Nueva Deducción"));
        // The blanks around the name are typed on purpose: the expected bodies hold "Ley" without
        // them.
        s->lineEdit("nombre")->setText(" Ley ");
        s->lineEdit("porcentaje")->setText(porcentaje);
        s->lineEdit("monto_fijo")->setText(monto);
        s->toggle("activo")->setChecked(activo);
        s->saveButton()->click();
        // Compared right after the click, before the event loop runs again, so the busy label and
        // the locked cancel button must be set within the click itself. Once the reply is handled
        // the screen leaves this state.
        QCOMPARE(s->saveButton()->text(), QStringLiteral("Guardando…"));
        QVERIFY(!s->cancelButton()->isEnabled());
        QTRY_COMPARE(f.posts("/api/deducciones/store").size(), 1);
        QCOMPARE(f.posts("/api/deducciones/store")[0].body, body);
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Deducción creada"));
        QVERIFY(!f.lastToastIsError());
        // The fixture's history flag is left alone here, so leaving the form goes to the list
        // route. The edit test sets the flag and expects a step back instead.
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/deducciones"));  // no page behind
    }

    // Field checks and the rule, each stopping the save before anything is sent.
    void checksSendNothing_data() {
        // An empty "field" column means the message belongs to no single input and is expected as
        // a toast; otherwise it names the row that must show the error.
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("porcentaje");
        QTest::addColumn<QString>("monto");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << "   " << "1" << "" << "nombre" << "Requerido";
        QTest::newRow("100.5") << "Ley" << "100.5" << "" << "porcentaje" << "Debe estar entre 0 y 100";
        // A number outside the range and text that is no number get different messages, so -1 and
        // "abc" have to stay separate cases.
        QTest::newRow("-1") << "Ley" << "-1" << "" << "porcentaje" << "Debe estar entre 0 y 100";
        QTest::newRow("abc") << "Ley" << "abc" << "" << "porcentaje" << "Porcentaje inválido";
        QTest::newRow("-0.01") << "Ley" << "" << "-0.01" << "monto_fijo" << "Debe ser >= 0";
        QTest::newRow("letters amount") << "Ley" << "" << "x1" << "monto_fijo" << "Monto inválido";
        // The percentage is a single blank, which counts as empty, so this row reaches the rule
        // about needing one of the two values rather than the number check.
        QTest::newRow("both empty") << "Ley" << " " << "" << "" << "Debe definir porcentaje o monto fijo";
    }
    void checksSendNothing() {
        QFETCH(QString, nombre);
        QFETCH(QString, porcentaje);
        QFETCH(QString, monto);
        QFETCH(QString, field);
        QFETCH(QString, message);
        DeduccionesFixture f(kDeduccionesTodo);
        auto* s = f.open(new CrearDeduccionScreen(*f.service));
        s->lineEdit("nombre")->setText(nombre);
        s->lineEdit("porcentaje")->setText(porcentaje);
        s->lineEdit("monto_fijo")->setText(monto);
        s->saveButton()->click();
        // The row error is set during the click and is compared at once, while the toast is
        // awaited.
        if (field.isEmpty()) QTRY_COMPARE(f.lastToast(), message);
        else QCOMPARE(s->row(field.toStdString())->error(), message);
        QVERIFY(s->saveButton()->isEnabled());
        // The pause gives a request sent by mistake time to reach the backend; without it a count
        // of zero could simply be too early.
        QTest::qWait(30);
        QCOMPARE(f.backend.requests().size(), 0);
    }

    // The edit form fills from the record; an emptied percentage is sent as null.
    void editClearsAnEmptiedPercentage() {
        DeduccionesFixture f(kDeduccionesTodo);
        // The amount arrives as text "10.00" and the state as the number 0. The form shows the
        // text untouched, and the save sends it as the number 10.0 with "activo" as false.
        f.backend.onJson("GET", "/api/deducciones/5",
                         {{"id", 5}, {"nombre", "Ley"}, {"porcentaje", 3.5}, {"monto_fijo", "10.00"}, {"activo", 0}});
        f.backend.onJson("POST", "/api/deducciones/update/5", {{"id", 5}});
        // With a page behind, a successful save steps back once instead of going to the list
        // route.
        f.nav.history = true;
        auto* s = f.open(new EditarDeduccionScreen(*f.service, 5));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->title(), QStringLiteral("Editar Deducción #5"));
        QCOMPARE(s->lineEdit("porcentaje")->text(), QStringLiteral("3.5"));
        QCOMPARE(s->lineEdit("monto_fijo")->text(), QStringLiteral("10.00"));
        QVERIFY(!s->toggle("activo")->isChecked());
        s->lineEdit("porcentaje")->clear();
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/deducciones/update/5").size(), 1);
        // On update the emptied field is present as null, whereas create leaves it out. An absent
        // key would not tell the server that the old 3.5 is to be cleared.
        QCOMPARE(f.posts("/api/deducciones/update/5")[0].body,
                 QByteArray(R"({"nombre":"Ley","porcentaje":null,"monto_fijo":10.0,"activo":false})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Deducción actualizada"));
        QCOMPARE(f.nav.pops, 1);  // back to the page it came from
    }
    void failedEditLoadRefusesToSave() {
        DeduccionesFixture f(kDeduccionesTodo);
        f.backend.setStatus("GET", "/api/deducciones/5", 404, {{"message", "No existe"}});
        auto* s = f.open(new EditarDeduccionScreen(*f.service, 5));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error cargando deducción: ")));
        // The failed-load page with the error and "Reintentar" stands in place of the form.
        QVERIFY(s->loadFailed());
        QVERIFY(s->retryButton()->isVisible());
        QVERIFY(s->loadErrorLabel()->text().startsWith(QStringLiteral("Error cargando deducción: ")));
        QVERIFY(!s->saveButton()->isEnabled());
        // Calling the save directly goes round the disabled button, so the refusal must come from
        // the method itself and not just from the button's state.
        s->guardar();
        QTest::qWait(50);
        QCOMPARE(f.posts("/api/deducciones/update/5").size(), 0);
    }

    void viewLines_data() {
        // Records are raw JSON bytes, so each value reaches the screen with exactly the type
        // written here. A missing value keeps its line with nothing after the label, such as
        // "Monto fijo: ".
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("active as text 1") << QByteArray(R"({"id":5,"nombre":"Ley","porcentaje":3.5,"activo":"1"})")
                                          << QStringList({"Nombre: Ley", "Porcentaje: 3.5", "Monto fijo: ", "Activo: Sí"});
        QTest::newRow("active as 2") << QByteArray(R"({"id":5,"nombre":"Ley","monto_fijo":"20","activo":2})")
                                     << QStringList({"Nombre: Ley", "Porcentaje: ", "Monto fijo: 20", "Activo: No"});
    }
    void viewLines() {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, lines);
        DeduccionesFixture f(kDeduccionesTodo);
        // The reply is built by hand to send the bytes unchanged. The record is captured by copy
        // because the handler runs later, from the event loop.
        f.backend.on("GET", "/api/deducciones/5", [record](const RecordedRequest&) {
            FakeResponse r;
            r.body = record;
            return r;
        });
        auto* s = f.open(new VerDeduccionScreen(*f.service, 5));
        QTRY_VERIFY(s->hasRecord());
        QCOMPARE(s->heading(), QStringLiteral("Deducción #5"));
        QCOMPARE(s->lines(), lines);
        QCOMPARE(s->backButton()->accessibleName(), QStringLiteral("Cerrar"));
        // The page has a single way back, the one named "Cerrar"; the other accessor gives null.
        QVERIFY(!s->volverButton());
        s->backButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/deducciones"));
    }
    void viewNotFound() {
        DeduccionesFixture f(kDeduccionesTodo);
        // The request succeeds but carries an empty list where a record is expected. That is
        // treated as a failed load: the toast appears and the page shows its not-found label.
        f.backend.onJson("GET", "/api/deducciones/5", Json::array());
        auto* s = f.open(new VerDeduccionScreen(*f.service, 5));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error cargando deducción: ")));
        QCOMPARE(s->notFoundLabel()->text(), QStringLiteral("No se encontró"));
    }
};

// Benefits have one amount and looser rules than deductions: it may be negative or empty, and the
// search looks at it as well as at the name.
class BeneficiosScreensTest : public QObject {
    Q_OBJECT
private slots:
    // Name and amount are searched: digits find a benefit by its amount.
    void searchFindsTheAmount() {
        BeneficiosFixture f(kBeneficiosTodo);
        // The rows sit under "data", so the test also covers the unwrapping of that envelope. The
        // amounts mix a number and a text.
        f.backend.onJson("GET", "/api/beneficios",
                         {{"data", Json::parse(R"([{"id":1,"nombre":"Bono","monto":1500,"activo":true},
                                                   {"id":2,"nombre":"Transporte","monto":"800.00","activo":2}])")}});
        auto* s = f.open(new BeneficiosScreen(*f.service, f.session), 1100);
        QTRY_COMPARE(s->model()->rowCount(), 2);
        QCOMPARE(rrhhColumn(s->model(), 3), QStringList({"Activo", "Inactivo"}));
        // "15" occurs in 1500 and in neither name nor in "800.00", so one row is left, found
        // through its amount.
        s->searchField()->setText("15");
        QCOMPARE(rrhhColumn(s->model(), 1), QStringList({"Bono"}));
        s->searchField()->setText("");
        QCOMPARE(s->model()->rowCount(), 2);
    }
    // Walks one benefit through create and then edit in the same fixture. The store and update
    // routes differ, so the posts of the two forms can be counted apart.
    void negativeAmountPassesEmptyGoesAsNull() {
        BeneficiosFixture f(kBeneficiosTodo);
        f.backend.onJson("POST", "/api/beneficios/store", {{"id", 3}});
        f.backend.onJson("GET", "/api/beneficios/3", {{"id", 3}, {"nombre", "Bono"}, {"monto", -20}, {"activo", 1}});
        f.backend.onJson("POST", "/api/beneficios/update/3", {{"id", 3}});
        auto* c = f.open(new CrearBeneficioScreen(*f.service));
        c->lineEdit("nombre")->setText("Bono");
        c->lineEdit("monto")->setText("-20");
        c->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/beneficios/store").size(), 1);
        QCOMPARE(f.posts("/api/beneficios/store")[0].body, QByteArray(R"({"nombre":"Bono","monto":-20.0,"activo":true})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Beneficio creado"));
        auto* e = f.open(new EditarBeneficioScreen(*f.service, 3));
        QTRY_VERIFY(!e->isLoading());
        // The number -20 fills the field without decimals, though the save above wrote it as
        // -20.0.
        QCOMPARE(e->lineEdit("monto")->text(), QStringLiteral("-20"));
        // The bad text is tried first on the same form, so the save that follows also shows that
        // an earlier field error does not block a corrected one.
        e->lineEdit("monto")->setText("abc");
        e->saveButton()->click();
        QCOMPARE(e->row("monto")->error(), QStringLiteral("Monto inválido"));
        e->lineEdit("monto")->clear();
        e->saveButton()->click();
        // A count of one covers both presses: the attempt with "abc" sent nothing.
        QTRY_COMPARE(f.posts("/api/beneficios/update/3").size(), 1);
        QCOMPARE(f.posts("/api/beneficios/update/3")[0].body, QByteArray(R"({"nombre":"Bono","monto":null,"activo":true})"));
    }
    void viewSaysNoForActivo2() {
        BeneficiosFixture f(kBeneficiosTodo);
        // The value 2 follows the same rule as in the list: it is not 1 or true, so the line reads
        // "No".
        f.backend.onJson("GET", "/api/beneficios/4", {{"id", 4}, {"nombre", "Bono"}, {"monto", 1500}, {"activo", 2}});
        auto* s = f.open(new VerBeneficioScreen(*f.service, 4));
        QTRY_VERIFY(s->hasRecord());
        QCOMPARE(s->heading(), QStringLiteral("Beneficio #4"));
        QCOMPARE(s->lines(), QStringList({"Nombre: Bono", "Monto: 1500", "Activo: No"}));
    }
};

// The test classes are declared in a .cpp and use Q_OBJECT, so the generated .moc has to be
// included at the end, after their definitions.
VOK_TEST(DeduccionesScreensTest)
VOK_TEST(BeneficiosScreensTest)

#include "rrhh_catalogos_tests.moc"
