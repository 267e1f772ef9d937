/*
 * Drives the department and position screens against a fake HTTP backend and checks what the user
 * would see and what the server would receive. A test registers canned replies on its fixture,
 * opens a screen and waits with QTRY_ macros until the asynchronous load has settled. It then
 * reads the table model, cards, form widgets, posted bodies, last toast and navigation targets.
 * The replies must be registered before the screen that asks for them is opened. Much of the
 * canned data is deliberately malformed, so that the fallbacks for odd ids, blank names and values
 * of the wrong type are exercised along with the normal path.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "screens/rrhh/departamentos/departamentos_screens.h"
#include "screens/rrhh/puestos/puestos_screens.h"
#include "services/departamentos_service.h"
#include "services/puestos_service.h"
#include "support/json_metatype.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "widgets/choice_field.h"
#include "widgets/confirm_dialog.h"
#include "widgets/filtros_panel.h"
#include "widgets/form_field_row.h"
#include "widgets/record_card.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

using DepartamentosFixture = vok::test::ScreenFixture<DepartamentosService>;
using PuestosFixture = vok::test::ScreenFixture<PuestosService>;
// Holds all four department keys, so that a disabled action in these tests comes from the row's
// data and not from a lacking permission.
const QSet<QString> kDepartamentosTodo = {"departamentos.ver", "departamentos.crear", "departamentos.editar",
                                          "departamentos.eliminar"};

// Shared list reply whose entries differ in one respect each from a well-formed row: an id sent as
// text, a blank name, an id that is no number, and a bare 7 that is no object. Tests refer to the
// rows by index, so a new entry belongs at the end, and the expected row count of 4 and the column
// lists change with it.
const char* kDepartamentosRows = R"([
  {"id":1,"nombre":"Ventas","descripcion":"Sala","activo":true,"puestos":[{"nombre":"Cajero"},{"nombre":"Vendedor"}]},
  {"id":"2","nombre":"Bodega","activo":"1","puestos":"ninguno"},
  {"id":3,"nombre":"","descripcion":"Sin nombre","activo":5},
  {"id":"x","nombre":"Mercadeo","activo":"true"},
  7])";

// Reads the text of one column from top to bottom. It walks the model's current rows, so after a
// search it returns just the matches, and one comparison covers count, order and content.
QStringList estructuraColumn(RowsTableModel* m, int column) {
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->textAt(r, column);
    return out;
}

// Marks a disabled action with " (off)", so a single list comparison checks which actions exist,
// their order and their enabled state. An enabled "Ver" stays "Ver", a disabled one becomes "Ver
// (off)".
QStringList estructuraNames(const QList<RowAction>& actions) {
    QStringList out;
    for (const RowAction& a : actions) out << a.name + (a.enabled ? "" : " (off)");
    return out;
}

// Puts the list view at `width` px.
template <class F, class S>
void estructuraAncho(F& f, S* s, int width) {
    // The layout breakpoint depends on the view's width, not the window's, so the difference
    // between the two is measured first and added back. With a window of 1100 and a view of 1060,
    // asking for 799 resizes the window to 839.
    const int margins = f.window->width() - s->view()->width();
    f.window->resize(width + margins, 700);
    // The layout may pass on the new size later, through the event loop, so the width is polled.
    // This also confirms that the measured margins still hold at the new size.
    QTRY_COMPARE(s->view()->width(), width);
}

// Finds the first visible confirm dialog anywhere below the screen and ignores hidden ones. The
// result is null while none is showing, which lets callers poll it with QTRY_VERIFY.
ConfirmDialog* estructuraDialogo(QWidget* screen) {
    for (ConfirmDialog* d : screen->findChildren<ConfirmDialog*>())
        if (d->isVisible()) return d;
    return nullptr;
}

}  // namespace

// Covers the department list, its delete dialog, the create and edit forms and the detail view.
// Every test slot builds its own fixture, so recorded requests, toasts and navigation do not carry
// over. Qt Test pairs a slot with its data by name: activoReading_data feeds activoReading, and
// renaming one without the other breaks the pair.
class DepartamentosScreensTest : public QObject {
    Q_OBJECT
private slots:
    // Parsed ids, "-" for blanks, the default-flag reading, the positions' count.
    void tableCells() {
        DepartamentosFixture f(kDepartamentosTodo);
        f.backend.onJson("GET", "/api/departamentos", Json::parse(kDepartamentosRows));
        auto* s = f.open(new DepartamentosScreen(*f.service, f.session), 1100);
        // Five entries are sent and four rows remain, because the bare 7 is dropped.
        QTRY_COMPARE(s->model()->rowCount(), 4);
        // The text "2" is parsed to an id and shown as 2, while "x" cannot be parsed and shows as
        // "-".
        QCOMPARE(estructuraColumn(s->model(), 0), QStringList({"1", "2", "3", "-"}));
        QCOMPARE(estructuraColumn(s->model(), 1), QStringList({"Ventas", "Bodega", "-", "Mercadeo"}));
        QCOMPARE(estructuraColumn(s->model(), 2), QStringList({"Sala", "-", "Sin nombre", "-"}));
        QCOMPARE(estructuraColumn(s->model(), 3), QStringList({"Activo", "Activo", "Activo", "Inactivo"}));
        // Only a list is counted: Ventas has two positions, whereas the text "ninguno" and a
        // missing key both give 0.
        QCOMPARE(estructuraColumn(s->model(), 4), QStringList({"2", "0", "0", "0"}));
        // Row 3 has the id "x". With no usable id its three actions stay listed but are disabled,
        // even though the session holds every key.
        QCOMPARE(estructuraNames(s->model()->actionsAt(3)), QStringList({"Ver (off)", "Editar (off)", "Eliminar (off)"}));
        // The search trims its text, ignores case and also looks at the description: "  SALA "
        // finds Ventas through its description "Sala".
        s->searchField()->setText("  SALA ");
        QCOMPARE(estructuraColumn(s->model(), 1), QStringList({"Ventas"}));
        s->searchField()->setText("nada");
        // No waiting here: the filter must take effect at once when the text changes.
        QVERIFY(s->view()->showsEmpty());
        QCOMPARE(s->view()->emptyLabel()->text(), QStringLiteral("Sin departamentos"));
    }

    // Non-zero numbers and the text "1" count as active. The text "true" does not, so it must not
    // be treated like the boolean.
    void activoReading_data() {
        QTest::addColumn<Json>("activo");
        QTest::addColumn<QString>("chip");
        QTest::newRow("true") << Json(true) << "Activo";
        QTest::newRow("1") << Json(1) << "Activo";
        QTest::newRow("5") << Json(5) << "Activo";
        QTest::newRow("\"1\"") << Json("1") << "Activo";
        QTest::newRow("false") << Json(false) << "Inactivo";
        QTest::newRow("0") << Json(0) << "Inactivo";
        QTest::newRow("\"0\"") << Json("0") << "Inactivo";
        QTest::newRow("\"true\"") << Json("true") << "Inactivo";
        // A null value stands for an absent key here. The test leaves "activo" out of the row
        // instead of sending null.
        QTest::newRow("missing") << Json() << "Inactivo";
    }
    // The list, the edit form's switch and the view read it alike.
    void activoReading() {
        QFETCH(Json, activo);
        QFETCH(QString, chip);
        Json row = {{"id", 1}, {"nombre", "Ventas"}};
        if (!activo.is_null()) row["activo"] = activo;
        DepartamentosFixture f(kDepartamentosTodo);
        // The same row answers both the list and the single-record request, so the chip and the
        // switch are judged on one identical value.
        f.backend.onJson("GET", "/api/departamentos", Json::array({row}));
        f.backend.onJson("GET", "/api/departamentos/1", row);
        auto* s = f.open(new DepartamentosScreen(*f.service, f.session), 1100);
        QTRY_COMPARE(s->model()->rowCount(), 1);
        QCOMPARE(s->model()->textAt(0, 3), chip);
        auto* e = f.open(new EditarDepartamentoScreen(*f.service, 1));
        QTRY_VERIFY(!e->isLoading());
        // The expected switch position is derived from the expected chip. If the two screens ever
        // read the flag differently, one of the two comparisons fails.
        QCOMPARE(e->toggle("activo")->isChecked(), chip == QLatin1String("Activo"));
    }

    // 799 px: cards and a closed "Filtros" holding the search; 800: the table. An opened
    // panel stays open across resizes.
    void narrowLayout() {
        DepartamentosFixture f(kDepartamentosTodo);
        f.backend.onJson("GET", "/api/departamentos", Json::parse(kDepartamentosRows));
        auto* s = f.open(new DepartamentosScreen(*f.service, f.session), 1100);
        QTRY_COMPARE(s->model()->rowCount(), 4);
        // 799 is the widest view that still gets cards, so an off-by-one change of the breakpoint
        // shows up here or at 800 below.
        estructuraAncho(f, s, 799);
        QTRY_VERIFY(!s->view()->showsTable());
        FiltrosPanel* panel = s->filtrosPanel();
        QVERIFY(panel->isVisible());
        QVERIFY(!panel->isOpen());
        // The search field is one widget that moves between parents, not a copy for each layout.
        // Its parent therefore tells which layout owns it now.
        QCOMPARE(s->searchField()->parentWidget(), panel->body());
        // "Actualizar" and "Nuevo" share one row under the panel.
        QCOMPARE(s->actualizarButton()->parentWidget(), s->agregarButton()->parentWidget());
        QTRY_COMPARE(s->cards().size(), 4);
        RecordCard* first = s->cards().first();
        QCOMPARE(first->title(), QStringLiteral("Ventas"));
        QCOMPARE(first->chipTexts(), QStringList({"Descripción: Sala", "Puestos: 2"}));
        // The third record has a blank name, so its card falls back to the id: "Departamento #3".
        QCOMPARE(s->cards()[2]->title(), QStringLiteral("Departamento #3"));
        QVERIFY(first->menuButton());
        QStringList items;
        // The card's menu must offer the same actions, in the same order, as an enabled table row.
        for (QAction* a : first->menuButton()->menu()->actions()) items << a->text();
        QCOMPARE(items, QStringList({"Ver", "Editar", "Eliminar"}));
        // Opened by the user's own click. The open state then has to survive the wide layout,
        // where the panel is hidden, and is checked again at 700.
        panel->header()->click();
        QVERIFY(panel->isOpen());
        estructuraAncho(f, s, 800);
        QTRY_VERIFY(s->view()->showsTable());
        QVERIFY(!panel->isVisible());
        // In the wide layout the search field is back in the row that holds the "Nuevo" button.
        QCOMPARE(s->searchField()->parentWidget(), s->agregarButton()->parentWidget());
        estructuraAncho(f, s, 700);
        QTRY_VERIFY(!s->view()->showsTable());
        QVERIFY(panel->isOpen());
    }

    void deleteQuestionNamesTheRecord_data() {
        // The row numbers index kDepartamentosRows: 0 is Ventas and 2 is the record with a blank
        // name, whose question leaves out the quoted part.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("question");
        QTest::newRow("named") << 0 << QStringLiteral("¿Seguro que deseas eliminar \"Ventas\"?");
        QTest::newRow("nameless") << 2 << QStringLiteral("¿Seguro que deseas eliminar?");
    }
    void deleteQuestionNamesTheRecord() {
        QFETCH(int, row);
        QFETCH(QString, question);
        DepartamentosFixture f(kDepartamentosTodo);
        f.backend.onJson("GET", "/api/departamentos", Json::parse(kDepartamentosRows));
        // The wildcard answers a delete for whichever id the data row picks, 1 for row 0 and 3 for
        // row 2.
        f.backend.onJson("DELETE", "/api/departamentos/*", {{"ok", true}});
        auto* s = f.open(new DepartamentosScreen(*f.service, f.session), 1100);
        QTRY_COMPARE(s->model()->rowCount(), 4);
        // Runs the action through the screen's own entry point, with no need to hit the right spot
        // of a painted table cell.
        s->runAction(s->model()->rowAt(row), "Eliminar");
        QTRY_VERIFY(estructuraDialogo(s));
        ConfirmDialog* d = estructuraDialogo(s);
        QCOMPARE(d->windowTitle(), QStringLiteral("Eliminar departamento"));
        QVERIFY(d->findChildren<QLabel*>().size() > 0);
        bool found = false;
        // The question is looked for in all the dialog's labels, so the test does not depend on
        // how the dialog arranges them.
        for (QLabel* l : d->findChildren<QLabel*>()) found = found || l->text() == question;
        QVERIFY(found);
        d->confirmButton()->click();
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Departamento eliminado"));
        // The first GET is the initial load and the second is the reload after the delete. Without
        // that reload the deleted row would stay on screen.
        QTRY_COMPARE(f.backend.requestsTo("GET", "/api/departamentos").size(), 2);
    }

    // A cleared description goes as null; the switch is sent as a boolean.
    void editSendsClearedDescriptionAsNull() {
        DepartamentosFixture f(kDepartamentosTodo);
        // The flag arrives as the number 0 and must open the switch in the off position.
        f.backend.onJson("GET", "/api/departamentos/1", {{"id", 1}, {"nombre", "Ventas"}, {"descripcion", "Sala"}, {"activo", 0}});
        f.backend.onJson("POST", "/api/departamentos/update/1", {{"id", 1}});
        auto* s = f.open(new EditarDepartamentoScreen(*f.service, 1));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->title(), QStringLiteral("Editar Departamento"));
        QCOMPARE(s->textEdit("descripcion")->toPlainText(), QStringLiteral("Sala"));
        QVERIFY(!s->toggle("activo")->isChecked());
        // Spaces alone count as cleared. On an edit the key is still sent, with null, so that the
        // stored "Sala" is erased and not left untouched.
        s->textEdit("descripcion")->setPlainText("   ");
        s->lineEdit("nombre")->setText(" Ventas ");
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/departamentos/update/1").size(), 1);
        // A byte comparison fixes the key order and the value types as well as the content: the
        // name is trimmed and the flag that came in as 0 goes out as false.
        QCOMPARE(f.posts("/api/departamentos/update/1")[0].body,
                 QByteArray(R"({"nombre":"Ventas","descripcion":null,"activo":false})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Departamento actualizado"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/departamentos"));
    }
    void createRefusesABlankName() {
        DepartamentosFixture f(kDepartamentosTodo);
        f.backend.onJson("POST", "/api/departamentos/store", {{"id", 8}});
        auto* s = f.open(new CrearDepartamentoScreen(*f.service));
        QCOMPARE(s->title(), QStringLiteral("Nuevo Departamento"));
        // A new department starts out active.
        QVERIFY(s->toggle("activo")->isChecked());
        s->lineEdit("nombre")->setText("  ");
        s->saveButton()->click();
        // The error appears on the field straight after the click. That the refused save sent
        // nothing is proved further down, where exactly one POST is counted after the second
        // click.
        QCOMPARE(s->row("nombre")->error(), QStringLiteral("Requerido"));
        s->lineEdit("nombre")->setText("Ventas");
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/departamentos/store").size(), 1);
        // On creation an empty description is left out altogether, unlike on an edit, where it is
        // sent as null.
        QCOMPARE(f.posts("/api/departamentos/store")[0].body, QByteArray(R"({"nombre":"Ventas","activo":true})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Departamento creado"));
    }

    void viewListsItsPositions() {
        DepartamentosFixture f(kDepartamentosTodo);
        // Of the three positions sent, the text "x" is no object and is dropped. The one without a
        // name stays and shows as "-", so the title counts 2.
        f.backend.onJson("GET", "/api/departamentos/1",
                         Json::parse(R"({"id":1,"nombre":"","activo":"0","puestos":[{"nombre":"Cajero","descripcion":"Caja"},"x",{"descripcion":""}]})"));
        auto* s = f.open(new VerDepartamentoScreen(*f.service, 1));
        QTRY_VERIFY(s->hasRecord());
        QCOMPARE(s->heading(), QStringLiteral("Departamento"));
        // With a record loaded, volverButton() is null.
        QVERIFY(!s->volverButton());
        auto* titulo = s->findChild<QLabel*>("departamentoPuestosTitulo");
        QVERIFY(titulo);
        QCOMPARE(titulo->text(), QStringLiteral("Puestos (2)"));
        QCOMPARE(s->findChild<QLabel*>("departamentoDescripcion")->text(), QStringLiteral("Sin descripción"));
        QStringList names;
        // The name labels carry a "puestoNombre" property, which separates them from the other
        // labels in the view. Dropping that property would leave this list empty.
        for (QLabel* l : s->findChildren<QLabel*>())
            if (l->property("puestoNombre").toBool()) names << l->text();
        QCOMPARE(names, QStringList({"Cajero", "-"}));
        bool inactive = false;
        // The state is looked up by accessible name, so the label may show it in another way but
        // must keep that name.
        for (QLabel* l : s->findChildren<QLabel*>()) inactive = inactive || l->accessibleName() == QLatin1String("Inactivo");
        QVERIFY(inactive);

        // A second fixture keeps the failed load apart from the first view's toasts and requests.
        DepartamentosFixture g(kDepartamentosTodo);
        g.backend.setStatus("GET", "/api/departamentos/2", 404, {{"message", "No existe"}});
        auto* v = g.open(new VerDepartamentoScreen(*g.service, 2));
        QTRY_VERIFY(!v->isLoading());
        // Only the prefix is compared, as the text after it comes from the error itself.
        QVERIFY(g.lastToast().startsWith(QStringLiteral("Error cargando departamento: ")));
        QCOMPARE(v->notFoundLabel()->text(), QStringLiteral("No se encontró el departamento"));
    }
};

// Covers the position list, its search, the two forms with their department menu, and the detail
// view. The forms take a second service for the departments, so their tests have to answer two
// endpoints.
class PuestosScreensTest : public QObject {
    Q_OBJECT
private slots:
    // With "puestos.ver" only: "Ver" enabled by the id, "Editar" shown disabled,
    // "Eliminar" absent, no "Nuevo"; the cards' menu offers "Ver" alone.
    void viewKeyOnly() {
        PuestosFixture f({"puestos.ver"});
        // This list comes wrapped in "data", while the search test below sends a bare array. The
        // screen has to accept both.
        f.backend.onJson("GET", "/api/puestos", Json::parse(R"({"data":[
            {"id":1,"nombre":"Cajero","departamento":{"nombre":"Ventas"}},
            {"id":"abc","nombre":"","descripcion":"Sin id"}]})"));
        auto* s = f.open(new PuestosScreen(*f.service, f.session), 1100);
        QTRY_COMPARE(s->model()->rowCount(), 2);
        QCOMPARE(estructuraNames(s->model()->actionsAt(0)), QStringList({"Ver", "Editar (off)"}));
        // The id "abc" is no number, so even "Ver", whose key is held, is disabled.
        QCOMPARE(estructuraNames(s->model()->actionsAt(1)), QStringList({"Ver (off)", "Editar (off)"}));
        QCOMPARE(estructuraColumn(s->model(), 2), QStringList({"Ventas", "-"}));
        QCOMPARE(estructuraColumn(s->model(), 1), QStringList({"Cajero", "-"}));
        QVERIFY(!s->agregarButton()->isVisible());
        estructuraAncho(f, s, 600);
        QTRY_COMPARE(s->cards().size(), 2);
        QStringList items;
        for (QAction* a : s->cards().first()->menuButton()->menu()->actions()) items << a->text();
        QCOMPARE(items, QStringList({"Ver"}));
        // The card's fallback title shows the id as received, although "abc" is not usable as an
        // id.
        QCOMPARE(s->cards()[1]->title(), QStringLiteral("Puesto #abc"));
        // No description was sent, so it gets no chip, not even an empty one.
        QCOMPARE(s->cards().first()->chipTexts(), QStringList({"Departamento: Ventas"}));
        // "Actualizar" fills the row alone.
        QVERIFY(s->actualizarButton()->isVisible());
        QVERIFY(!s->agregarButton()->isVisible());
    }
    // The department's name is searched too, trimmed and in any case.
    void searchFindsTheDepartment() {
        PuestosFixture f({"puestos.ver"});
        // The second row's department is plain text where an object is expected, which the last
        // search below relies on.
        f.backend.onJson("GET", "/api/puestos", Json::parse(R"([
            {"id":1,"nombre":"Cajero","departamento":{"nombre":"Ventas"}},
            {"id":2,"nombre":"Bodeguero","departamento":"Bodega"}])"));
        auto* s = f.open(new PuestosScreen(*f.service, f.session), 1100);
        QTRY_COMPARE(s->model()->rowCount(), 2);
        s->searchField()->setText(" VENTAS ");
        QCOMPARE(estructuraColumn(s->model(), 1), QStringList({"Cajero"}));
        // Finds nothing: "Bodeguero" does not contain "bodega", and the department sent as plain
        // text is not searched.
        s->searchField()->setText("bodega");
        QVERIFY(s->view()->showsEmpty());
        QCOMPARE(s->view()->emptyLabel()->text(), QStringLiteral("Sin puestos"));
    }

    // The menu offers departments with an id other than 0; none chosen fails; the edit
    // form starts on the stored one (from `departamento` when `departamento_id` is missing).
    void departmentMenu() {
        PuestosFixture f({"puestos.crear", "puestos.editar"});
        // Built on the fixture's client, so department requests reach the same fake backend as the
        // position requests.
        DepartamentosService departamentos(*f.client);
        // Two entries survive: Ventas, and the id "3", which has no name and is labelled "-". The
        // id 0, the unparsable "x" and the bare text are left out of the menu.
        f.backend.onJson("GET", "/api/departamentos", Json::parse(R"([
            {"id":1,"nombre":"Ventas"},{"id":0,"nombre":"Cero"},{"id":"x","nombre":"Malo"},{"id":"3"},"no"])"));
        f.backend.onJson("POST", "/api/puestos/store", {{"id", 9}});
        auto* s = f.open(new CrearPuestoScreen(*f.service, departamentos));
        QTRY_VERIFY(!s->isLoading());
        QStringList labels;
        for (const ChoiceField::Entry& e : s->choice("departamento_id")->entries()) labels << e.label;
        QCOMPARE(labels, QStringList({"Ventas", "-"}));
        s->lineEdit("nombre")->setText("Cajero");
        s->saveButton()->click();
        // The save stops at the missing department. The single POST counted below shows that this
        // first click sent nothing.
        QCOMPARE(s->row("departamento_id")->error(), QStringLiteral("Seleccione un departamento"));
        // The entry came with the id "3" as text but is selected by the number 3, so ids are
        // converted when the menu is filled.
        s->choice("departamento_id")->setValue(Json(3));
        s->textEdit("descripcion")->setPlainText("  ");
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/puestos/store").size(), 1);
        // As with departments, a blank description is left out of a new record.
        QCOMPARE(f.posts("/api/puestos/store")[0].body, QByteArray(R"({"nombre":"Cajero","departamento_id":3})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Puesto creado"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/puestos"));

        // This record has no departamento_id, and its nested id is text. Both have to be resolved
        // for the menu to start on Ventas.
        f.backend.onJson("GET", "/api/puestos/4",
                         {{"id", 4}, {"nombre", "Cajero"}, {"descripcion", "Caja"}, {"departamento", {{"id", "1"}}}});
        f.backend.onJson("POST", "/api/puestos/update/4", {{"id", 4}});
        auto* e = f.open(new EditarPuestoScreen(*f.service, departamentos, 4));
        QTRY_VERIFY(!e->isLoading());
        QCOMPARE(e->choice("departamento_id")->currentText(), QStringLiteral("Ventas"));
        e->textEdit("descripcion")->clear();
        e->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/puestos/update/4").size(), 1);
        // The cleared description goes as null, and the department read as "1" is sent back as the
        // number 1.
        QCOMPARE(f.posts("/api/puestos/update/4")[0].body,
                 QByteArray(R"({"nombre":"Cajero","descripcion":null,"departamento_id":1})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Puesto actualizado"));
    }
    void failedDepartmentsKeepTheCreateFormUsable() {
        PuestosFixture f({"puestos.crear"});
        DepartamentosService departamentos(*f.client);
        // The department list fails, yet loading must still end. Otherwise the form would stay
        // blocked for good.
        f.backend.setStatus("GET", "/api/departamentos", 500, {{"message", "Caído"}});
        auto* s = f.open(new CrearPuestoScreen(*f.service, departamentos));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error cargando departamentos: ")));
        // After the failure the menu is empty, not filled with placeholders.
        QVERIFY(s->choice("departamento_id")->entries().isEmpty());
    }
    void view() {
        PuestosFixture f({"puestos.ver"});
        // Each field is empty in its own way: the name is blank, the description is null and the
        // department is absent.
        f.backend.onJson("GET", "/api/puestos/2", {{"id", 2}, {"nombre", ""}, {"descripcion", nullptr}});
        auto* s = f.open(new VerPuestoScreen(*f.service, 2));
        QTRY_VERIFY(s->hasRecord());
        QCOMPARE(s->heading(), QStringLiteral("Puesto"));
        QCOMPARE(s->findChild<QLabel*>("puestoDepartamento")->text(), QStringLiteral("-"));
        QCOMPARE(s->findChild<QLabel*>("puestoDescripcion")->text(), QStringLiteral("Sin descripción"));
        s->backButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/puestos"));
    }
};

// The .moc include below has to stay: both Q_OBJECT classes are declared in this .cpp, so their
// meta-object code is compiled through that include.
VOK_TEST(DepartamentosScreensTest)
VOK_TEST(PuestosScreensTest)

#include "rrhh_estructura_tests.moc"
