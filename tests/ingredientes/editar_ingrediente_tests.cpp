// The ingredient edit form: one load of three requests, the main save, the per-branch
// saves and the backend's own failure texts.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/http_client.h"
#include "ingredientes/ingrediente_form_support.h"
#include "screens/ingredientes/editar_ingrediente_screen.h"
#include "support/test_registry.h"
#include "widgets/form_field_row.h"

using namespace ingform_test;

namespace {

const QString kEditRecord = QStringLiteral("/api/ingredientes/7");
const QString kEditUpdate = QStringLiteral("/api/ingredientes/update/7");

// A record that mixes the shapes the form has to accept: a branch as an object, as a bare id or as
// both; numbers as JSON numbers or as text, with a decimal comma in "2,5" and "1,5"; a component's
// id nested or flat, and its quantity possibly under pivot. Branch 3 appears in two rows and only
// the second has a threshold, which is what the checks on Centro rely on.
Json masa() {
    return Json::parse(R"({"id":7,"nombre":"Masa","tipo":"Compuesto","unidad_id":2,
        "sucursales":[{"sucursal":{"id":3,"nombre":"Centro"},"sucursal_id":3,"existencias":1234.5,"cantidad_lote":"2,5"},
                      {"sucursal_id":3,"stock_minimo":9},
                      {"sucursal":{"id":4,"nombre":"Norte"},"existencias":"3","stock_minimo":1}],
        "componentes":[{"ingrediente":{"id":4},"cantidad":2},{"ingrediente_id":6,"pivot":{"cantidad":"1,5"}}]})");
}

// Opens the edit screen for ingredient 7 on prepared replies. They are registered before the
// screen exists because building and opening it starts the load, and the constructor then waits
// for that load to end. The wait's result is dropped, so a load that never ends shows up in the
// test's own checks, not here.
struct EditForm {
    IngredientesFixture f;
    EditarIngredienteScreen* screen = nullptr;
    explicit EditForm(const Json& record = masa(), int status = 200) {
        lookups(f);
        f.backend.onJson(kGet, kEditRecord, record, status);
        f.backend.onJson(kPost, kEditUpdate, {{"message", "ok"}});
        screen = new EditarIngredienteScreen(*f.ingredientes, *f.service, 7);
        f.open(screen, 1000);
        (void)QTest::qWaitFor([this] { return !screen->state().busy; });
    }
    // The main save and both branch saves post to this one path, so the tests tell them apart by
    // their parts, not by the address.
    QList<vok::test::RecordedRequest> updates() const { return f.posts(kEditUpdate); }
    int recordLoads() const { return f.backend.requestsTo(kGet, kEditRecord).size(); }
};

// Builds a failed response by hand, so the message rules can be tested without a request. The
// message is the exception's own text and is independent of the status.
HttpError editHttpError(int status, const Json& body, const QString& message) {
    HttpError e(HttpError::Kind::BadResponse, message);
    e.status = status;
    e.body = body;
    return e;
}

}  // namespace

class EditarIngredienteTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheStoredIngredient() {
        EditForm e;
        QVERIFY(!e.screen->showsBusy());
        QCOMPARE(e.f.backend.requestsTo(kGet, QStringLiteral("/api/ingredientes/unidades")).size(), 1);
        QCOMPARE(e.f.backend.requestsTo(kGet, QStringLiteral("/api/productos/foraneas")).size(), 1);
        QCOMPARE(e.screen->nombreEdit()->text(), QStringLiteral("Masa"));
        QCOMPARE(e.screen->unidadCombo()->currentText(), QStringLiteral("Kilogramo"));
        QCOMPARE(e.screen->state().tipo, QStringLiteral("Compuesto"));
        QVERIFY(e.screen->loteSection()->isVisibleTo(e.screen));
        QVERIFY(!e.screen->simpleNote()->isVisibleTo(e.screen));
        QCOMPARE(e.screen->componentes()->cantidadEdits().size(), 2);
        QCOMPARE(e.screen->componentes()->cantidadEdits()[1]->text(), QStringLiteral("1.5"));
        QCOMPARE(e.screen->componentes()->options().size(), std::size_t(2));  // loaded for Centro
        // Every branch choice starts at the first branch; the first row of Centro decides.
        QCOMPARE(e.screen->sucursalLoteCombo()->currentText(), QStringLiteral("Centro"));
        QCOMPARE(e.screen->cantidadLoteEdit()->text(), QStringLiteral("2.5"));
        // The threshold stays blank although a second row of branch 3 holds 9: the field follows
        // the first matching row, which has none. The list below prints that same gap as 0.
        QCOMPARE(e.screen->umbralEdit()->text(), QString());
        // The list keeps both rows of branch 3 instead of merging them; a row without a branch
        // object is named "-", and a missing stock counts as 0.
        QCOMPARE(e.screen->stockLines(), (QStringList{"Centro|Existencias: 1,234.5 | Umbral: 0",
                                                      "-|Existencias: 0 | Umbral: 9",
                                                      "Norte|Existencias: 3 | Umbral: 1"}));
        // Another branch: its own values.
        QVERIFY(choose(e.screen->sucursalUmbralCombo(), QStringLiteral("4")));
        QCOMPARE(e.screen->umbralEdit()->text(), QStringLiteral("1.0"));
        QVERIFY(choose(e.screen->filtroCombo(), QStringLiteral("4")));
        QCOMPARE(e.screen->stockLines(), QStringList{"Norte|Existencias: 3 | Umbral: 1"});
        QVERIFY(!e.screen->sinStocksLabel()->isVisibleTo(e.screen));
    }

    void stockListWithoutRows() {
        Json record = masa();
        // Removes the key itself rather than leaving an empty list, so the form must cope with a
        // record that has no branch data at all.
        record.erase("sucursales");
        record["tipo"] = "Simple";
        EditForm e(record);
        QVERIFY(e.screen->sinStocksLabel()->isVisibleTo(e.screen));
        QVERIFY(e.screen->simpleNote()->isVisibleTo(e.screen));
        QVERIFY(!e.screen->loteSection()->isVisibleTo(e.screen));
        // The component options come from the ingredient list, and a simple ingredient has no use
        // for them, so that list is not requested until the type changes.
        QVERIFY(e.f.backend.requestsTo(kGet, QStringLiteral("/api/ingredientes")).isEmpty());
        // A composite type shows its batch section at once and loads the options.
        QVERIFY(choose(e.screen->tipoCombo(), QStringLiteral("Compuesto")));
        QVERIFY(e.screen->loteSection()->isVisibleTo(e.screen));
        QTRY_COMPARE(e.screen->componentes()->options().size(), std::size_t(2));
    }

    void mainSaveSendsTheRecipe() {
        EditForm e;
        e.screen->nombreEdit()->setText(QStringLiteral(" Masa fina "));
        // Adds a third row with a quantity but no ingredient. The refusal counts rows from 1, so
        // index 2 is reported as row 3, and nothing is posted.
        QVERIFY(addRows(e.screen->componentes(), Json::parse(R"([[null,"3"]])")));
        QCoro::waitFor(e.screen->_guardar());
        QTRY_COMPARE(e.f.toasts->last(), QStringLiteral("Componente sin ingrediente en fila 3"));
        QVERIFY(e.updates().isEmpty());
        e.screen->componentes()->quitarButtons()[2]->click();
        e.screen->componentes()->cantidadEdits()[0]->setText(QString());
        // Typed key by key because setText would skip the field's handling of keys, such as a
        // validator; the comma is sent as a point, 0.75.
        QTest::keyClicks(e.screen->componentes()->cantidadEdits()[0], QStringLiteral("0,75"));
        QCoro::waitFor(e.screen->_guardar());
        QTRY_COMPARE(e.updates().size(), 1);
        QCOMPARE(partsOf(e.updates().first()),
                 (QStringList{"nombre=Masa fina", "unidad_id=2", "tipo=Compuesto", "componentes[0][ingrediente_id]=4",
                              "componentes[0][cantidad]=0.75", "componentes[1][ingrediente_id]=6",
                              "componentes[1][cantidad]=1.5"}));
        QTRY_COMPARE(e.f.nav.gone, QStringList{"/ingredientes"});
        QVERIFY(e.f.toasts->has(QStringLiteral("Ingrediente actualizado")));
    }

    void simpleSaveSendsNoComponents() {
        EditForm e;
        QVERIFY(choose(e.screen->tipoCombo(), QStringLiteral("Simple")));
        QVERIFY(choose(e.screen->unidadCombo(), QStringLiteral("5")));
        QCoro::waitFor(e.screen->_guardar());
        QTRY_COMPARE(e.updates().size(), 1);
        QCOMPARE(partsOf(e.updates().first()), (QStringList{"nombre=Masa", "unidad_id=5", "tipo=Simple"}));
    }

    // A stored type the form does not know is kept: shown as it is and sent back unchanged.
    void unknownStoredTypeIsKept() {
        Json record = masa();
        record["tipo"] = "Preparado";
        EditForm e(record);
        QCOMPARE(e.screen->state().tipo, QStringLiteral("Preparado"));
        QCOMPARE(e.screen->tipoCombo()->currentText(), QStringLiteral("Preparado"));
        QCoro::waitFor(e.screen->_guardar());
        QTRY_COMPARE(e.updates().size(), 1);
        QVERIFY(partsOf(e.updates().first()).contains(QStringLiteral("tipo=Preparado")));
    }

    void failedFirstLoadSavesNothing() {
        EditForm e(Json{{"message", "Ingrediente no encontrado"}}, 404);
        QTRY_VERIFY(e.f.toasts->hasError(QStringLiteral("Error cargando ingrediente: Ingrediente no encontrado")));
        QVERIFY(!e.screen->showsBusy());
        e.screen->nombreEdit()->setText(QStringLiteral("Otra"));
        // The form never received the stored values, so a save now would replace the record with
        // whatever the fields hold. The refusal has to come before an update is posted, even with
        // a name typed in.
        QCoro::waitFor(e.screen->_guardar());
        QTRY_COMPARE(e.f.toasts->last(), QStringLiteral("No se pudo cargar el ingrediente; vuelve a abrirlo."));
        QVERIFY(e.updates().isEmpty());
    }

    // A branch save reads the record and its lookups again, and that reload may refresh just the
    // branch values: the typed name, the chosen type and the component rows must survive it.
    void branchSaveKeepsTheTypedForm() {
        EditForm e;
        QTest::keyClicks(e.screen->nombreEdit(), QStringLiteral(" nueva"));
        QVERIFY(choose(e.screen->tipoCombo(), QStringLiteral("Simple")));
        QCOMPARE(e.recordLoads(), 1);
        // The stored record now has a threshold at Centro.
        Json stored = masa();
        // The first row had no threshold before, so the field was blank. A stored 0 makes the
        // reload visible, as the field then shows 0.0, while the list prints 0 in both cases.
        stored["sucursales"][0]["stock_minimo"] = 0;
        e.f.backend.onJson(kGet, kEditRecord, stored);
        e.screen->umbralEdit()->clear();
        // A blank threshold is accepted and goes out as 0.0, not as a missing value.
        QCoro::waitFor(e.screen->_guardarStockMinimo());
        QCOMPARE(e.updates().size(), 1);
        QCOMPARE(partsOf(e.updates().first()), (QStringList{"sucursal_id=3", "stock_minimo=0.0"}));
        QVERIFY(e.f.toasts->has(QStringLiteral("Umbral mínimo actualizado")));
        QCOMPARE(e.recordLoads(), 2);
        QCOMPARE(e.f.backend.requestsTo(kGet, QStringLiteral("/api/ingredientes/unidades")).size(), 2);
        QCOMPARE(e.screen->nombreEdit()->text(), QStringLiteral("Masa nueva"));
        QCOMPARE(e.screen->state().tipo, QStringLiteral("Simple"));
        QCOMPARE(e.screen->componentes()->cantidadEdits().size(), 2);
        QCOMPARE(e.screen->umbralEdit()->text(), QStringLiteral("0.0"));
        QCOMPARE(e.screen->stockLines().first(), QStringLiteral("Centro|Existencias: 1,234.5 | Umbral: 0"));
        QVERIFY(!e.screen->showsBusy());
    }

    void branchSavesCheckTheirInput_data() {
        // One table serves both branch fields: umbral picks the threshold or the batch quantity,
        // and branch is the id to choose first.
        QTest::addColumn<bool>("umbral");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toast");   // a refusal, or empty when sent
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("threshold below 0") << true << "3" << "-2" << "Umbral mínimo inválido (>=0)" << QStringList();
        QTest::newRow("threshold a word") << true << "3" << "abc" << "Umbral mínimo inválido" << QStringList();
        // NaN is not below 0, so a range check alone would let it through. It has to be refused as
        // not being a number, which is why the message lacks the (>=0).
        QTest::newRow("threshold nan") << true << "3" << "nan" << "Umbral mínimo inválido" << QStringList();
        QTest::newRow("threshold with comma") << true << "4" << "3,5" << ""
                                              << QStringList{"sucursal_id=4", "stock_minimo=3.5"};
        QTest::newRow("batch below 0") << false << "3" << "-1" << "Cantidad por lote inválida (>=0)" << QStringList();
        QTest::newRow("batch a word") << false << "3" << "x" << "Cantidad por lote inválida" << QStringList();
        QTest::newRow("blank batch switches off") << false << "4" << " " << ""
                                                  << QStringList{"sucursal_id=4", "cantidad_lote=0.0"};
    }
    void branchSavesCheckTheirInput() {
        QFETCH(bool, umbral);
        QFETCH(QString, branch);
        QFETCH(QString, text);
        QFETCH(QString, toast);
        QFETCH(QStringList, parts);
        EditForm e;
        // The branch comes before the text, because choosing one writes that branch's stored value
        // into the field and would overwrite what the test put there.
        QVERIFY(choose(umbral ? e.screen->sucursalUmbralCombo() : e.screen->sucursalLoteCombo(), branch));
        QLineEdit* field = umbral ? e.screen->umbralEdit() : e.screen->cantidadLoteEdit();
        field->setText(text);
        QPushButton* save = umbral ? e.screen->guardarUmbralButton() : e.screen->guardarLoteButton();
        save->click();
        if (toast.isEmpty()) {
            QTRY_COMPARE(e.updates().size(), 1);
            QCOMPARE(partsOf(e.updates().first()), parts);
            // A successful save starts a reload. Waiting for it to end keeps the slot from tearing
            // the fixture down in the middle of it.
            QTRY_COMPARE(e.recordLoads(), 2);
            QTRY_VERIFY(!e.screen->showsBusy());
        } else {
            QTRY_COMPARE(e.f.toasts->last(), toast);
            QVERIFY(e.updates().isEmpty());
        }
    }

    void branchSaveWithoutBranch() {
        Json none = Json::parse(R"({"sucursales":[],"marcas":[]})");
        IngredientesFixture f;
        lookups(f);
        // Registered after the standard lookups and before the screen is built, so that the load
        // finds no branches. EditForm would have opened the screen too early for this.
        f.backend.onJson(kGet, QStringLiteral("/api/productos/foraneas"), none);
        // The record still holds rows for branches 3 and 4, but the choice is filled from the
        // lookup, so no branch is selected and the save is refused.
        f.backend.onJson(kGet, kEditRecord, masa());
        auto* screen = new EditarIngredienteScreen(*f.ingredientes, *f.service, 7);
        f.open(screen, 1000);
        QTRY_VERIFY(!screen->state().busy);
        QCoro::waitFor(screen->_guardarCantidadLote());
        QTRY_COMPARE(f.toasts->last(), QStringLiteral("Seleccione sucursal"));
        QVERIFY(f.posts(kEditUpdate).isEmpty());
    }

    void failedSavesShowTheBackendsWords() {
        EditForm e;
        e.f.backend.onJson(kPost, kEditUpdate, {{"errors", {{"nombre", {"El nombre ya existe"}}}}}, 422);
        QCoro::waitFor(e.screen->_guardar());
        QTRY_COMPARE(e.f.toasts->last(), QStringLiteral("El nombre ya existe"));
        QVERIFY(e.f.nav.gone.isEmpty());
        e.f.backend.onJson(kPost, kEditUpdate, Json::object(), 500);
        QCoro::waitFor(e.screen->_guardarStockMinimo());
        QTRY_COMPARE(e.f.toasts->last(), QStringLiteral("El servidor respondió con el estado HTTP 500."));
        QCOMPARE(e.recordLoads(), 1);
        QVERIFY(!e.screen->showsBusy());
    }

    void backendMessage_data() {
        QTest::addColumn<int>("kind");  // 0 an HTTP failure, 1 another failure
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("expected");
        const QString fb = QStringLiteral("Error al actualizar ingrediente");
        // Fixes the order of the sources: an empty message is passed over, and errors wins over
        // mensaje, which is used when it stands alone.
        QTest::newRow("empty message goes to errors")
            << 0 << Json{{"message", ""}, {"mensaje", "No"}, {"errors", {{"campo", {"Falta"}}}}} << "" << "Falta";
        QTest::newRow("only mensaje") << 0 << Json{{"mensaje", "Sin permiso"}} << "" << "Sin permiso";
        QTest::newRow("error key") << 0 << Json{{"message", nullptr}, {"error", "Bloqueado"}} << "" << "Bloqueado";
        // Null and blank entries are skipped, so the third one, a plain text and not a list, is
        // taken.
        QTest::newRow("errors text entry after empty ones")
            << 0 << Json{{"errors", {{"a", nullptr}, {"b", " "}, {"c", "Texto"}}}} << "" << "Texto";
        QTest::newRow("text body") << 0 << Json("Servicio no disponible") << "x" << "Servicio no disponible";
        QTest::newRow("own message") << 0 << Json() << "El servidor respondió con el estado HTTP 502." << "El servidor respondió con el estado HTTP 502.";
        QTest::newRow("nothing") << 0 << Json(Json::object()) << "  " << fb;
        QTest::newRow("another failure") << 1 << Json() << "Sucursal invalida" << "Sucursal invalida";
        QTest::newRow("another failure, blank") << 1 << Json() << " " << fb;
    }
    void backendMessage() {
        QFETCH(int, kind);
        QFETCH(Json, body);
        QFETCH(QString, own);
        QFETCH(QString, expected);
        const QString fb = QStringLiteral("Error al actualizar ingrediente");
        if (kind == 0) {
            // The status is 422 for each of these rows, even where the expected text says 502: the
            // wording comes from the message passed in, not from the status field.
            QCOMPARE(EditarIngredienteScreen::_extractBackendMessage(editHttpError(422, body, own), fb), expected);
        } else {
            const std::runtime_error e(own.toStdString());
            QCOMPARE(EditarIngredienteScreen::_extractBackendMessage(e, fb), expected);
        }
    }

    void closedWhileLoadingIsHarmless() {
        IngredientesFixture f;
        lookups(f);
        f.backend.onJson(kGet, kEditRecord, masa());
        // The reply takes 200 ms. The screen is deleted after about 30, while the load is still
        // waiting, and the 400 ms wait then runs past the moment the reply would arrive, so a
        // handler that still reported an error would be noticed.
        f.backend.setDelay(kGet, kEditRecord, 200);
        f.open();
        auto* screen = new EditarIngredienteScreen(*f.ingredientes, *f.service, 7, f.screen);
        screen->show();
        QTest::qWait(30);
        delete screen;
        QTest::qWait(400);
        QVERIFY(f.toasts->seen.isEmpty());
    }
};
VOK_TEST(EditarIngredienteTest)

#include "editar_ingrediente_tests.moc"
