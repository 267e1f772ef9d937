// The component rows shared by the ingredient forms, and the create form with its copy.
#include <functional>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/http_client.h"
#include "ingredientes/ingrediente_form_support.h"
#include "screens/ingredientes/componentes_editor.h"
#include "screens/ingredientes/crear_ingrediente_screen.h"
#include "support/test_registry.h"
#include "widgets/retry_bar.h"
#include "widgets/form_field_row.h"

using namespace ingform_test;

namespace {

// Reads the text shown in the quantity fields, not the stored rows, so the checks built on it also
// pin the formatting: a dot for decimals, and "2.0" for a whole number given to setRows.
QStringList cantidadTexts(ComponentesEditor* editor) {
    QStringList out;
    for (QLineEdit* e : editor->cantidadEdits()) out << e->text();
    return out;
}

// A row without an ingredient becomes -1 instead of being left out, so the list stays as long as
// the editor's rows and positions can be compared directly.
QList<qint64> rowIds(ComponentesEditor* editor) {
    QList<qint64> out;
    for (const Json& r : editor->rows()) out << editor->ingredienteDe(r).value_or(-1);
    return out;
}

QList<vok::test::RecordedRequest> optionRequests(IngredientesFixture& f) {
    return f.backend.requestsTo(kGet, QStringLiteral("/api/ingredientes"));
}

// Fixture and open create screen for one test. The order in the constructor matters: the usual
// lookup replies are registered first, then the test's own setup, and only then is the screen
// built, so its loads already meet the replies the test wants. Passing an id in duplicar opens the
// form as a copy of that ingredient.
struct CrearForm {
    IngredientesFixture f;
    CrearIngredienteScreen* screen = nullptr;
    explicit CrearForm(std::optional<int> duplicar = std::nullopt,
                       const std::function<void(IngredientesFixture&)>& setup = {}) {
        lookups(f);
        if (setup) setup(f);
        screen = new CrearIngredienteScreen(*f.ingredientes, *f.service, duplicar);
        f.open(screen, 1000);
    }
    // The lookups arrive asynchronously, so this turns the event loop until units and branches
    // hold their two entries each and the state is no longer saving. It returns false on timeout,
    // hence the QVERIFY around it in the tests.
    bool ready() {
        return QTest::qWaitFor([this] {
            return screen->unidadCombo()->count() == 2 && screen->sucursalStockCombo()->count() == 2 &&
                   !screen->state().saving;
        });
    }
    // Switching the type makes the component editor load its options. Waiting for both of them
    // here lets a test add rows straight afterwards against a filled list.
    void compuesto() {
        choose(screen->tipoCombo(), QStringLiteral("Compuesto"));
        (void)QTest::qWaitFor([this] { return screen->componentes()->options().size() == 2; });
    }
    // The create requests the backend has recorded so far; an empty list proves that a refused
    // form sent nothing.
    QList<vok::test::RecordedRequest> stores() const { return f.posts(QStringLiteral("/api/ingredientes/store")); }
};

}  // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data fills the table for the
// slot of the same name. QFETCH finds a column by its name and needs the same type, so a renamed
// or retyped column has to change in both slots.
class ComponentesEditorTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheRecordsComponents_data() {
        QTest::addColumn<Json>("componentes");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QStringList>("fields");
        // The id comes from the nested ingredient and the quantity from the pivot. The decimal
        // comma is accepted on reading, but the field shows a dot: "1,5" becomes 1.5.
        QTest::newRow("pivot text with a comma") << Json::parse(R"([{"ingrediente":{"id":7},"pivot":{"cantidad":"1,5"}}])")
                                                 << QList<qint64>{7} << QStringList{"1.5"};
        QTest::newRow("whole numbers show a decimal") << Json::parse(R"([{"ingrediente_id":4,"cantidad":2}])")
                                                      << QList<qint64>{4} << QStringList{"2.0"};
        // The text "9" is read as 9, and the real 3.9 is cut to 3, not rounded to 4. A null
        // ingrediente_id counts as absent, so the third entry goes on to its id, 11. A quantity
        // that is no number, "x", becomes 0.0 and does not cost the row.
        QTest::newRow("ids as text or real, first present key")
            << Json::parse(R"([{"id":"9","cantidad":"0,25"},{"componente_id":3.9,"cantidad":1.5},
                               {"ingrediente_id":null,"id":11,"cantidad":"x"}])")
            << QList<qint64>{9, 3, 11} << QStringList{"0.25", "1.5", "0.0"};
        // Five entries, one survivor. A nested ingredient without an id drops the entry even
        // though it has an id of its own, 2, so that number is not mistaken for the ingredient's.
        // The id "abc" and the bare string are dropped too, while 5 stays with 0.0 for its missing
        // quantity.
        QTest::newRow("no id left out") << Json::parse(R"([{"cantidad":3},{"ingrediente":{"nombre":"Sal"},"id":2},
                                                          {"ingrediente_id":"abc"},"texto",{"ingrediente_id":5}])")
                                        << QList<qint64>{5} << QStringList{"0.0"};
    }
    void readsTheRecordsComponents() {
        QFETCH(Json, componentes);
        QFETCH(QList<qint64>, ids);
        QFETCH(QStringList, fields);
        IngredientesFixture f;
        ComponentesEditor editor(ComponentesEditor::Modo::Editar, *f.ingredientes);
        // Takes the path of a loaded record: leerComponentes picks the usable entries from the
        // record's "componentes", and setRows turns them into rows and fields. Ids and texts are
        // then compared separately, as the fields have their own formatting.
        editor.setRows(ComponentesEditor::leerComponentes({{"componentes", componentes}}));
        QCOMPARE(rowIds(&editor), ids);
        QCOMPARE(cantidadTexts(&editor), fields);
    }

    // Each rows value is a list of pairs, ingredient id and quantity text, with null for a row
    // where nothing was chosen. Messages count rows from 1, and an empty message means the rows
    // are valid.
    void checksTheRowsInOrder_data() {
        QTest::addColumn<Json>("rows");
        QTest::addColumn<QString>("message");
        QTest::newRow("valid, comma quantity") << Json::parse(R"([[4,"2,5"],[6,"1"]])") << QString();
        // The second row is fine, so the fault has to be reported for the row it belongs to, not
        // for the last one looked at.
        QTest::newRow("no ingredient") << Json::parse(R"([[null,"1"],[4,"1"]])")
                                       << QStringLiteral("Componente sin ingrediente en fila 1");
        QTest::newRow("zero on row 2") << Json::parse(R"([[4,"1"],[6,"0"]])")
                                       << QStringLiteral("Cantidad inválida (>0) en fila 2");
        QTest::newRow("word on row 2") << Json::parse(R"([[4,"1"],[6,"x"]])")
                                       << QStringLiteral("Cantidad inválida (>0) en fila 2");
        QTest::newRow("nan on row 1") << Json::parse(R"([[4,"nan"]])") << QStringLiteral("Cantidad inválida (>0) en fila 1");
        QTest::newRow("negative") << Json::parse(R"([[4,"-1"]])") << QStringLiteral("Cantidad inválida (>0) en fila 1");
        // The repeated ids are not neighbours: 4, 6, 4. Comparing each row only with the one
        // before it would miss the repeat.
        QTest::newRow("row 3 repeats row 1") << Json::parse(R"([[4,"1"],[6,"2"],[4,"3"]])")
                                             << QStringLiteral("Ingrediente duplicado en componentes");
        // Row 2 both repeats ingredient 4 and has a zero quantity. The quantity message is
        // expected, so the search for duplicates must not get ahead of the check of the
        // quantities.
        QTest::newRow("the earlier row's fault first") << Json::parse(R"([[4,"1"],[4,"0"]])")
                                                       << QStringLiteral("Cantidad inválida (>0) en fila 2");
    }
    void checksTheRowsInOrder() {
        QFETCH(Json, rows);
        QFETCH(QString, message);
        IngredientesFixture f;
        lookups(f);
        ComponentesEditor editor(ComponentesEditor::Modo::Crear, *f.ingredientes);
        // The branch has to be set before the load, because without one the editor sends no
        // request and has no options.
        editor.setSucursal(QStringLiteral("3"));
        QCoro::waitFor(editor._cargarIngredientesSimples());
        QVERIFY(addRows(&editor, rows));
        QCOMPARE(editor.validar(), message);
    }

    void loadsTheBranchsSimpleIngredients() {
        IngredientesFixture f;
        lookups(f);
        f.open();
        auto* editor = new ComponentesEditor(ComponentesEditor::Modo::Crear, *f.ingredientes, f.screen);
        QCoro::waitFor(editor->_cargarIngredientesSimples());
        QVERIFY(optionRequests(f).isEmpty());  // no branch, no request
        QVERIFY(editor->options().empty());

        // Setting the branches and the current branch by code starts no load of its own: after the
        // explicit load below exactly one request is on record. Picking a branch in the combo,
        // further down, does start one.
        editor->setSucursales(Json::parse(R"([{"id":3,"nombre":"Centro"},{"id":4,"nombre":"Norte"}])"));
        editor->setSucursal(QStringLiteral("3"));
        QCoro::waitFor(editor->_cargarIngredientesSimples());
        QCOMPARE(optionRequests(f).size(), 1);
        // Compared as raw text, so the order of the parameters and the capital in "Simple" count
        // as well as the values.
        QCOMPARE(optionRequests(f).first().rawQuery, QStringLiteral("page=1&sucursal=3&tipo=Simple&per_page=500"));
        QVERIFY(addRows(editor, Json::parse(R"([[4,"2"]])")));
        const SearchableSelectField* picker = editor->pickers().first();
        // The label joins the name, the stock with a thousands separator and the unit's symbol.
        QCOMPARE(picker->shownText(), QStringLiteral("Harina | 1,250.5 kg"));
        // The key holds the mode, the row's position counted from 0 and the chosen ingredient's
        // id, here create, 0 and 4.
        QCOMPARE(picker->property("identityKey").toString(), QStringLiteral("componente-create-0-4-2"));

        // Another branch: new options, the row keeps its ingredient (shown empty).
        QVERIFY(choose(editor->sucursalCombo(), QStringLiteral("4")));
        // The choice in the combo loads by itself, so the test polls until Norte's single option
        // has replaced Centro's two.
        QTRY_COMPARE(editor->options().size(), std::size_t(1));
        QCOMPARE(rowIds(editor), QList<qint64>{4});
        QCOMPARE(editor->pickers().first()->shownText(), QString());
        // The text entered for the row is still "2" after the new options arrive; it is not
        // reformatted to "2.0" as a value given to setRows would be.
        QCOMPARE(cantidadTexts(editor), QStringList{"2"});
        MultipartForm form;
        // The row is still sent although its picker shows nothing: one row gives two parts, the id
        // and the quantity, and the id is still 4. What is saved follows the row, not the visible
        // text.
        editor->appendTo(form);
        QCOMPARE(form.parts().size(), std::size_t(2));
        QCOMPARE(form.parts()[0].data, QByteArray("4"));
    }

    // Follows the places where stock and unit may stand. Harina has two branch rows, and with
    // branch 3 set the 9 of branch 2 is ignored and the text "1250.5" used. Sal takes 7 from its
    // pivot and has no unit to show. Agua is nested, has no stock and shows the unit's name for
    // want of a symbol. The entry without an id is left out, so four entries give three labels.
    void optionStockFallsBackToTheBranchRow() {
        IngredientesFixture f;
        f.backend.onJson(kGet, QStringLiteral("/api/ingredientes"), Json::parse(R"({"data":[
            {"id":4,"nombre":"Harina","unidades":{"simbolo":"kg"},
             "sucursales":[{"sucursal":{"id":2},"existencias":9},{"sucursal":{"id":3},"cantidad":"1250.5"}]},
            {"id":5,"nombre":"Sal","pivot":{"existencias":7}},
            {"nombre":"sin id"},
            {"ingrediente":{"id":6,"nombre":"Agua","unidades":{"nombre":"Litro"}}}]})"));
        ComponentesEditor editor(ComponentesEditor::Modo::Crear, *f.ingredientes);
        editor.setSucursal(QStringLiteral("3"));
        QCoro::waitFor(editor._cargarIngredientesSimples());
        QStringList labels;
        for (const Json& o : editor.options()) labels << ComponentesEditor::_label(o);
        QCOMPARE(labels, (QStringList{"Harina | 1,250.5 kg", "Sal | 7", "Agua | Litro"}));
    }

    // Guards against a slow reply for the old branch overwriting the options of the new one. Both
    // replies hold one entry, so the size alone cannot tell them apart; the id does, 4 for Centro
    // and 8 for Norte.
    void onlyTheLatestOptionsReplyCounts() {
        IngredientesFixture f;
        // Centro's options come late, after Norte's.
        f.backend.on(kGet, QStringLiteral("/api/ingredientes"), [](const vok::test::RecordedRequest& req) {
            const bool centro = req.queryValue(QStringLiteral("sucursal")) == QLatin1String("3");
            auto r = vok::test::FakeResponse::json(
                {{"data", Json::array({{{"id", centro ? 4 : 8}, {"nombre", centro ? "Harina" : "Azúcar"}}})}});
            if (centro) r.delayMs = 400;
            return r;
        });
        f.open();
        auto* editor = new ComponentesEditor(ComponentesEditor::Modo::Crear, *f.ingredientes, f.screen);
        editor->setSucursales(Json::parse(R"([{"id":3,"nombre":"Centro"},{"id":4,"nombre":"Norte"}])"));
        editor->setSucursal(QStringLiteral("3"));
        // Not waited for, since this reply must still be on its way when the branch changes.
        editor->_cargarIngredientesSimples();
        // Centro's request has to be recorded before the choice, or the test would not have two
        // loads overlapping in the intended order.
        QTRY_COMPARE(optionRequests(f).size(), 1);
        QVERIFY(choose(editor->sucursalCombo(), QStringLiteral("4")));
        QTRY_COMPARE(editor->options().size(), std::size_t(1));
        // Centro's reply is held back 400 ms, so after 600 ms it has had time to come in. Checking
        // the id earlier would pass even if the late reply won.
        QTest::qWait(600);
        QCOMPARE(editor->options()[0]["id"], Json(8));
    }

    // The first load succeeds and gives two options, and only then does the backend start to fail,
    // so the test can tell keeping the old options from never having had any.
    void failedOptionsKeepThePreviousOnes() {
        IngredientesFixture f;
        lookups(f);
        f.open();
        auto* editor = new ComponentesEditor(ComponentesEditor::Modo::Crear, *f.ingredientes, f.screen);
        editor->setSucursal(QStringLiteral("3"));
        QCoro::waitFor(editor->_cargarIngredientesSimples());
        f.backend.setStatus(kGet, QStringLiteral("/api/ingredientes"), 500, {{"message", "Caído"}});
        QCoro::waitFor(editor->_cargarIngredientesSimples());
        QCOMPARE(editor->options().size(), std::size_t(2));
        QTRY_COMPARE(f.toasts->last(), QStringLiteral("Error cargando ingredientes simples: Caído"));
        // Told under the branch, and the recipe cannot be saved until a retry reads them.
        QCOMPARE(editor->opcionesFallo()->error(), QStringLiteral("Error cargando ingredientes simples: Caído"));
        // The editor has no rows here, which is otherwise valid, as the last line shows. The
        // message therefore comes from the failed load alone and blocks saving even though older
        // options are still present.
        QCOMPARE(editor->validar(), QStringLiteral("Error cargando ingredientes simples: Caído"));
        // With the forced status gone the earlier replies answer again, so the retry succeeds,
        // clears the error and makes the editor valid.
        f.backend.clearOverrides();
        editor->opcionesFallo()->retryButton()->click();
        QTRY_VERIFY(!editor->opcionesFallo()->hasError());
        QCOMPARE(editor->validar(), QString());
    }

    // Covers two ways of counting rows. In the editor a row without an ingredient keeps its place,
    // so validar names row 2. In the form data it is skipped and the indexes close up: id 3 stands
    // at position 2 in the editor but is sent as componentes[1]. A gap in the sent indexes would
    // break the comparison.
    void editRowsAreNumberedAsSent() {
        IngredientesFixture f;
        ComponentesEditor editor(ComponentesEditor::Modo::Editar, *f.ingredientes);
        // Rows given straight to setRows keep the entry without an ingredient, unlike those read
        // through leerComponentes, which drops it. The null ingrediente_id of the first row gives
        // way to its componente_id, "7".
        editor.setRows(Json::parse(R"([{"ingrediente_id":null,"componente_id":"7","cantidad":"1,5"},
                                       {"ingrediente_id":null},{"id":3,"cantidad":2}])"));
        QCOMPARE(editor.validar(), QStringLiteral("Componente sin ingrediente en fila 2"));
        MultipartForm form;
        editor.appendTo(form);
        QStringList parts;
        for (const auto& p : form.parts()) parts << p.name + QLatin1Char('=') + QString::fromUtf8(p.data);
        QCOMPARE(parts, (QStringList{"componentes[0][ingrediente_id]=7", "componentes[0][cantidad]=1.5",
                                     "componentes[1][ingrediente_id]=3", "componentes[1][cantidad]=2.0"}));
        // The picker key goes by the position in the editor, counted from 0, so the empty row is 1
        // and has "none" in place of an id.
        QCOMPARE(editor.pickerKey(1), QStringLiteral("componente-edit-1-none-0"));
    }

    void removingARowDropsItsField() {
        IngredientesFixture f;
        ComponentesEditor editor(ComponentesEditor::Modo::Crear, *f.ingredientes);
        // The editor is never shown here. isVisibleTo asks whether the label would appear if the
        // editor were, where isVisible would be false throughout.
        QVERIFY(editor.emptyLabel()->isVisibleTo(&editor));
        editor.setRows(Json::parse(R"([{"ingrediente_id":4,"cantidad":1},{"ingrediente_id":6,"cantidad":2}])"));
        QVERIFY(!editor.emptyLabel()->isVisibleTo(&editor));
        editor.quitarButtons()[0]->click();
        QCOMPARE(rowIds(&editor), QList<qint64>{6});
        QCOMPARE(cantidadTexts(&editor), QStringList{"2.0"});
        // The list of buttons is fetched again because the first removal changed it; button 0 now
        // belongs to the row of ingredient 6. Removing that one brings the empty label back.
        editor.quitarButtons()[0]->click();
        QVERIFY(editor.emptyLabel()->isVisibleTo(&editor));
    }
};
VOK_TEST(ComponentesEditorTest)

class CrearIngredienteTest : public QObject {
    Q_OBJECT
private slots:
    // The expected parts are complete and in order, so a part too many fails as surely as a
    // missing one.
    void sendsThePartsInOrder_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("existencias");
        QTest::addColumn<QString>("lote");
        QTest::addColumn<QString>("umbral");
        QTest::addColumn<Json>("rows");
        QTest::addColumn<QStringList>("parts");
        // A simple ingredient sends its branch right after the type. A composite one sends it
        // after the components, and only if a threshold or a batch size goes with it, so its
        // common beginning leaves the branch out.
        const QStringList simple{"nombre=Pan", "unidad_id=2", "tipo=Simple", "sucursal_id=3"};
        const QStringList compuesto{"nombre=Pan", "unidad_id=2", "tipo=Compuesto"};
        // A blank threshold is left out altogether, not sent as 0.
        QTest::newRow("simple, blank threshold") << "Simple" << "10" << "" << "" << Json::array()
                                                 << simple + QStringList{"existencias=10.0"};
        // The spaces around 0 are trimmed, and zero is a valid stock, unlike a component's
        // quantity, which must be above 0. The threshold "2,5" goes out as 2.5.
        QTest::newRow("simple, comma threshold") << "Simple" << " 0 " << "" << "2,5" << Json::array()
                                                 << simple + QStringList{"existencias=0.0", "stock_minimo=2.5"};
        QTest::newRow("composite, threshold only")
            << "Compuesto" << "" << "" << "3" << Json::parse(R"([[4,"2,5"],[6,"1"]])")
            << compuesto + QStringList{"componentes[0][ingrediente_id]=4", "componentes[0][cantidad]=2.5",
                                       "componentes[1][ingrediente_id]=6", "componentes[1][cantidad]=1.0",
                                       "sucursal_id=3", "stock_minimo=3.0"};
        // A composite with no rows is accepted, and a batch size alone is enough to bring the
        // branch along.
        QTest::newRow("composite, batch only") << "Compuesto" << "" << "4" << "" << Json::array()
                                               << compuesto + QStringList{"sucursal_id=3", "cantidad_lote=4.0"};
        // The 7 typed as stock must not be sent, since a composite carries no stock of its own.
        // With threshold and batch blank as well there is nothing per branch, so sucursal_id is
        // missing too.
        QTest::newRow("composite, nothing per branch") << "Compuesto" << "7" << "" << "" << Json::array() << compuesto;
    }
    void sendsThePartsInOrder() {
        QFETCH(QString, tipo);
        QFETCH(QString, existencias);
        QFETCH(QString, lote);
        QFETCH(QString, umbral);
        QFETCH(Json, rows);
        QFETCH(QStringList, parts);
        CrearForm c;
        c.f.backend.onJson(kPost, QStringLiteral("/api/ingredientes/store"), {{"id", 30}}, 201);
        QVERIFY(c.ready());
        QCOMPARE(c.screen->titleLabel()->text(), QStringLiteral("Nuevo Ingrediente"));
        // Typed with spaces around it and expected as "nombre=Pan", which pins the trimming.
        QTest::keyClicks(c.screen->nombreEdit(), QStringLiteral(" Pan "));
        QVERIFY(choose(c.screen->unidadCombo(), QStringLiteral("2")));
        // The type is chosen before the rows are added because that choice loads the options for
        // the component rows.
        if (tipo == QLatin1String("Compuesto")) c.compuesto();
        QCOMPARE(c.screen->compuestoSection()->isVisibleTo(c.screen), tipo == QLatin1String("Compuesto"));
        QTest::keyClicks(c.screen->existenciasEdit(), existencias);
        QTest::keyClicks(c.screen->cantidadLoteEdit(), lote);
        QTest::keyClicks(c.screen->umbralEdit(), umbral);
        QVERIFY(addRows(c.screen->componentes(), rows));
        c.screen->guardarButton()->click();
        // The click only starts the save, so request, navigation and toast are polled for or
        // checked after a poll. Leaving for the list comes only after the backend has answered.
        QTRY_COMPARE(c.stores().size(), 1);
        QCOMPARE(partsOf(c.stores().first()), parts);
        QTRY_COMPARE(c.f.nav.gone, QStringList{"/ingredientes"});
        QVERIFY(c.f.toasts->has(QStringLiteral("Ingrediente creado")));
    }

    // Each row breaks one rule in a form that is otherwise complete. Faults that belong to a field
    // show beside it; a missing unit and faulty component rows have no such field and are told in
    // a toast.
    void refusesBeforeSending_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("unidad");
        QTest::addColumn<QString>("existencias");
        QTest::addColumn<QString>("lote");
        QTest::addColumn<QString>("umbral");
        QTest::addColumn<Json>("rows");
        QTest::addColumn<QString>("field");  // "" or the field whose message shows
        QTest::addColumn<QString>("message");
        const Json none = Json::array();
        QTest::newRow("no name") << "Simple" << "  " << true << "1" << "" << "" << none << "nombre" << "Ingrese nombre";
        // A single space counts as no stock at all and asks for a quantity, while "-1" below is a
        // value and is called invalid.
        QTest::newRow("no stock") << "Simple" << "Pan" << true << " " << "" << "" << none << "existencias"
                                  << "Ingrese cantidad";
        QTest::newRow("negative stock") << "Simple" << "Pan" << true << "-1" << "" << "" << none << "existencias"
                                        << "Cantidad inválida (>=0)";
        QTest::newRow("inf stock") << "Simple" << "Pan" << true << "inf" << "" << "" << none << "existencias"
                                   << "Cantidad inválida (>=0)";
        QTest::newRow("bad threshold") << "Simple" << "Pan" << true << "1" << "" << "-2" << none << "umbral"
                                       << "Umbral inválido (>=0)";
        QTest::newRow("no unit") << "Simple" << "Pan" << false << "1" << "" << "" << none << "" << "Seleccione unidad";
        // Stock is left blank in the composite rows on purpose: it is not required for that type,
        // so the message can only come from the batch size or the components.
        QTest::newRow("bad batch") << "Compuesto" << "Pan" << true << "" << "abc" << "" << none << "lote"
                                   << "Cantidad inválida";
        QTest::newRow("row without ingredient") << "Compuesto" << "Pan" << true << "" << "" << ""
                                                << Json::parse(R"([[null,"1"]])") << ""
                                                << "Componente sin ingrediente en fila 1";
        QTest::newRow("row 3 repeats row 1") << "Compuesto" << "Pan" << true << "" << "" << ""
                                             << Json::parse(R"([[4,"1"],[6,"1"],[4,"1"]])") << ""
                                             << "Ingrediente duplicado en componentes";
    }
    void refusesBeforeSending() {
        QFETCH(QString, tipo);
        QFETCH(QString, nombre);
        QFETCH(bool, unidad);
        QFETCH(QString, existencias);
        QFETCH(QString, lote);
        QFETCH(QString, umbral);
        QFETCH(Json, rows);
        QFETCH(QString, field);
        QFETCH(QString, message);
        CrearForm c;
        QVERIFY(c.ready());
        QTest::keyClicks(c.screen->nombreEdit(), nombre);
        if (unidad) QVERIFY(choose(c.screen->unidadCombo(), QStringLiteral("2")));
        if (tipo == QLatin1String("Compuesto")) c.compuesto();
        QTest::keyClicks(c.screen->existenciasEdit(), existencias);
        QTest::keyClicks(c.screen->cantidadLoteEdit(), lote);
        QTest::keyClicks(c.screen->umbralEdit(), umbral);
        QVERIFY(addRows(c.screen->componentes(), rows));
        // Loading may have left toasts behind. Clearing them makes the later check for none speak
        // only of the save.
        c.f.toasts->seen.clear();
        // Awaited directly instead of clicking the button, so the attempt is over when the test
        // checks that nothing was sent. After a click an empty request list could just mean that
        // it was too early to look.
        QCoro::waitFor(c.screen->_guardar());
        const QMap<QString, FormFieldRow*> rowsByName{{"nombre", c.screen->nombreRow()},
                                                     {"existencias", c.screen->existenciasRow()},
                                                     {"lote", c.screen->cantidadLoteRow()},
                                                     {"umbral", c.screen->umbralRow()}};
        if (field.isEmpty()) {
            QTRY_COMPARE(c.f.toasts->last(), message);
        } else {
            // A fault shown at its field must not be repeated in a toast.
            QCOMPARE(rowsByName[field]->error(), message);
            QVERIFY(c.f.toasts->seen.isEmpty());
        }
        QVERIFY(c.stores().isEmpty());
        // A refused save has to give the button back, or the user could not try again after
        // correcting the form.
        QVERIFY(c.screen->guardarButton()->isEnabled());
    }

    // A refusal by the server puts its message after the form's own prefix, stays on the screen
    // and keeps what was typed, so the user can change the name and save again.
    void failedCreateKeepsTheForm() {
        CrearForm c;
        c.f.backend.onJson(kPost, QStringLiteral("/api/ingredientes/store"), {{"message", "El nombre ya existe"}}, 422);
        QVERIFY(c.ready());
        QTest::keyClicks(c.screen->nombreEdit(), QStringLiteral("Pan"));
        QVERIFY(choose(c.screen->unidadCombo(), QStringLiteral("2")));
        QTest::keyClicks(c.screen->existenciasEdit(), QStringLiteral("1"));
        QCoro::waitFor(c.screen->_guardar());
        QTRY_COMPARE(c.f.toasts->last(), QStringLiteral("Error al crear: El nombre ya existe"));
        QVERIFY(c.f.nav.gone.isEmpty());
        QCOMPARE(c.screen->nombreEdit()->text(), QStringLiteral("Pan"));
        QVERIFY(c.screen->guardarButton()->isEnabled());
    }

    // The copy and the branches load independently. Each row delays one of the two, so both orders
    // of arrival are run and must end in the same form.
    void copiesAnIngredient_data() {
        QTest::addColumn<QString>("slow");  // the path answered late
        QTest::newRow("branches first") << QStringLiteral("/api/ingredientes/9");
        QTest::newRow("copy first") << QStringLiteral("/api/productos/foraneas");
    }
    void copiesAnIngredient() {
        QFETCH(QString, slow);
        CrearForm c(9, [&slow](IngredientesFixture& f) {
            // The second component has no id and is dropped, leaving 4 and 6. Branch 4 comes from
            // the first stock row, nested there and flat in the second. The threshold is that
            // first row's "1,5"; its batch size is null, so the 2 of the second row is used. The 8
            // belongs to branch 3 and must not appear.
            f.backend.onJson(kGet, QStringLiteral("/api/ingredientes/9"), Json::parse(R"({
            "nombre":"Pan","tipo":"Compuesto","unidades":{"id":5},
            "sucursales":[{"sucursal":{"id":4},"stock_minimo":"1,5","cantidad_lote":null},
                          {"sucursal_id":4,"cantidad_lote":"2"},{"sucursal_id":3,"cantidad_lote":8}],
            "componentes":[{"ingrediente":{"id":4},"cantidad":2},{"pivot":{"cantidad":"1"}},
                           {"ingrediente_id":"6","cantidad":"0,5"}]})"));
            f.backend.setDelay(kGet, slow, 300);
        });
        QVERIFY(!c.screen->guardarButton()->isEnabled());  // the copy is loading
        QVERIFY(c.ready());
        // One option means that Norte's list was loaded; the default branch, Centro, would have
        // given two.
        QTRY_COMPARE(c.screen->componentes()->options().size(), std::size_t(1));  // Norte's
        QCOMPARE(c.screen->titleLabel()->text(), QStringLiteral("Duplicar Ingrediente"));
        QCOMPARE(c.screen->nombreEdit()->text(), QStringLiteral("Pan + Copia"));
        // The record names no stock, and the copy opens with 0 in the field instead of leaving it
        // blank.
        QCOMPARE(c.screen->existenciasEdit()->text(), QStringLiteral("0"));
        QCOMPARE(c.screen->state().tipo, QStringLiteral("Compuesto"));
        QCOMPARE(c.screen->unidadCombo()->currentData().toString(), QStringLiteral("5"));
        QCOMPARE(rowIds(c.screen->componentes()), (QList<qint64>{4, 6}));
        QCOMPARE(cantidadTexts(c.screen->componentes()), (QStringList{"2.0", "0.5"}));
        // The copy's branch wins over the first one, whichever came first.
        QCOMPARE(c.screen->componentes()->sucursal(), QStringLiteral("4"));
        QCOMPARE(c.screen->state().sucursalLote, QStringLiteral("4"));
        QCOMPARE(c.screen->state().sucursalStock, QStringLiteral("4"));
        QCOMPARE(c.screen->sucursalLoteCombo()->currentText(), QStringLiteral("Norte"));
        // A row of the branch without a batch size lets the walk go on to the next one.
        QCOMPARE(c.screen->cantidadLoteEdit()->text(), QStringLiteral("2.0"));
        QCOMPARE(c.screen->umbralEdit()->text(), QStringLiteral("1.5"));
        QVERIFY(c.screen->guardarButton()->isEnabled());
    }

    // Without stock rows there is no branch to take over, so the first one, 3, stays selected.
    // Batch size and threshold remain blank and are not filled with 0, which would be sent as a
    // real value.
    void copyWithoutStockRowsKeepsTheDefaults() {
        CrearForm c(9, [](IngredientesFixture& f) {
            f.backend.onJson(kGet, QStringLiteral("/api/ingredientes/9"),
                             Json::parse(R"({"nombre":"Sal","tipo":"Simple","unidad_id":2})"));
        });
        QVERIFY(c.ready());
        QTRY_COMPARE(c.screen->nombreEdit()->text(), QStringLiteral("Sal + Copia"));
        QCOMPARE(c.screen->state().sucursalStock, QStringLiteral("3"));
        QCOMPARE(c.screen->cantidadLoteEdit()->text(), QString());
        QCOMPARE(c.screen->umbralEdit()->text(), QString());
        QVERIFY(c.screen->simpleSection()->isVisibleTo(c.screen));
    }

    void failedLoadsSayWhy_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("saveable");
        // A copy that cannot be read leaves a usable blank form: the error is told, and the button
        // becomes enabled all the same.
        QTest::newRow("copy") << QStringLiteral("/api/ingredientes/9") << Json{{"message", "No existe"}}
                              << QStringLiteral("Error al duplicar ingrediente: No existe") << true;
        // Without the branches the form cannot save until "Reintentar" loads them.
        QTest::newRow("branches not a list") << QStringLiteral("/api/productos/foraneas") << Json{{"sucursales", "x"}}
                                             << QStringLiteral("Error sucursales: Respuesta inválida del servidor") << false;
    }
    void failedLoadsSayWhy() {
        QFETCH(QString, path);
        QFETCH(Json, body);
        QFETCH(QString, toast);
        QFETCH(bool, saveable);
        IngredientesFixture f;
        lookups(f);
        // The branches fail with status 200 and a body of the wrong shape, so it is the reading of
        // the reply that must notice. The copy fails with a plain 404.
        f.backend.onJson(kGet, path, body, path.contains(QLatin1String("foraneas")) ? 200 : 404);
        auto* screen = new CrearIngredienteScreen(*f.ingredientes, *f.service, 9);
        f.open(screen, 1000);
        QTRY_VERIFY(f.toasts->hasError(toast));
        if (saveable) {
            QTRY_VERIFY(screen->guardarButton()->isEnabled());
            return;
        }
        // Gives the remaining replies a moment to arrive, so that a button wrongly enabled by one
        // of them would be caught.
        QTest::qWait(50);
        QVERIFY(!screen->guardarButton()->isEnabled());
        auto* bar = screen->findChild<RetryBar*>();
        QVERIFY(bar && bar->isVisibleTo(screen));
        // Registers the normal replies again, over the faulty one, before the retry asks for the
        // branches a second time.
        lookups(f);
        bar->retryButton()->click();
        QTRY_VERIFY(screen->guardarButton()->isEnabled());
        QVERIFY(!bar->isVisibleTo(screen));
    }

    // Deletes the screen while its loads are still under way. The fixture lives on, so the
    // replies, held back 200 ms, arrive with the screen already gone; they must neither touch it
    // nor raise a toast.
    void closedWhileLoadingIsHarmless() {
        IngredientesFixture f;
        lookups(f);
        f.backend.setDelay(kGet, QStringLiteral("/api/ingredientes/9"), 200);
        f.backend.setDelay(kGet, QStringLiteral("/api/productos/foraneas"), 200);
        f.open();
        auto* screen = new CrearIngredienteScreen(*f.ingredientes, *f.service, 9, f.screen);
        screen->show();
        // Lets the event loop run so that the requests can start, yet stays well below the 200 ms
        // delay.
        QTest::qWait(20);
        delete screen;
        // Waits past the 200 ms delay, since the test would prove nothing if it ended before the
        // replies were due.
        QTest::qWait(400);
        QVERIFY(f.toasts->seen.isEmpty());
    }
};
VOK_TEST(CrearIngredienteTest)

#include "crear_ingrediente_tests.moc"
