/*
 * Drives the create and edit forms of an insumo as a user would, typing and clicking against a
 * fake backend, and checks the requests sent, the toasts, the navigation and the state of the
 * widgets. FormRun registers both catalogue replies first; a test then adds its own replies, opens
 * a form with crear() or editar(), waits for the load to end, edits fields and presses save.
 * Replies have to be in place before the form opens, because opening it starts the load. Results
 * arrive through the event loop, so the QTRY macros wait for them.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "insumos/insumos_fixture.h"
#include "screens/insumos/insumo_form_screen.h"
#include "support/test_registry.h"
#include "widgets/retry_bar.h"
#include "widgets/form_field_row.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

const QString kGet = QStringLiteral("GET");
const QString kCategorias = QStringLiteral("/api/categorias");
const QString kUnidades = QStringLiteral("/api/unidad");
const QString kStore = QStringLiteral("/api/insumos/store");

// Entry 4 comes first and is what a new form picks; 9 serves where a test needs another choice.
// Entry 11 has no nombre, so loading this list also covers a nameless category.
Json categorias() {
    return {{"data", Json::array({{{"id", 4}, {"nombre", "Empaque"}}, {{"id", 9}, {"nombre", "Aseo"}}, {{"id", 11}}})}};
}
Json unidades() {
    return {{"data", Json::array({{{"id", 2}, {"nombre", "Unidad"}, {"simbolo", ""}},
                                  {{"id", 3}, {"nombre", "Kilogramo"}, {"simbolo", "kg"}}})}};
}

// form stays null until crear() or editar() runs, so a test may use it only after one of them.
struct FormRun {
    InsumosScreenFixture f;
    InsumoFormScreen* form = nullptr;
    FormRun(const Json& cats = categorias(), const Json& units = unidades()) {
        f.backend.onJson(kGet, kCategorias, cats);
        f.backend.onJson(kGet, kUnidades, units);
    }
    void crear() {
        form = new CrearInsumoScreen(*f.insumos, *f.categorias, *f.unidades);
        f.open(form, 700);
        QTRY_VERIFY(!form->state().loading);
    }
    // Returns without waiting for the load, unlike crear(). The caller waits for what it expects:
    // the end of loading for a good record, or the navigation away for a broken one.
    void editar(int id) {
        form = new EditarInsumoScreen(*f.insumos, *f.categorias, *f.unidades, id);
        f.open(form, 700);
    }
    // Replaces the content with key events, as a user would. Clearing first matters for the stock
    // field, which starts as "0": typing -3 must give "-3", not "0-3". An empty text leaves the
    // field empty.
    static void type(QLineEdit* field, const QString& text) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
};

}  // namespace

class InsumoFormTest : public QObject {
    Q_OBJECT
private slots:
    void newSupplyPostsTheExactBody_data() {
        QTest::addColumn<Json>("cats");
        QTest::addColumn<Json>("units");
        QTest::addColumn<QString>("stock");  // empty: untouched
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("first entries, untouched stock")
            << categorias() << unidades() << QString()
            << QByteArray(R"({"sucursal_id":1,"nombre":"Bolsa","categoria_id":4,"unidad_id":2,"stock_actual":0.0})");
        // One catalogue is empty inside a data object, the other is a bare empty array; both
        // shapes load. With nothing to choose from, the body carries id 1 for category and unit,
        // and saving stays possible, unlike after a failed load.
        QTest::newRow("empty catalogues")
            << Json{{"data", Json::array()}} << Json::array() << QString()
            << QByteArray(R"({"sucursal_id":1,"nombre":"Bolsa","categoria_id":1,"unidad_id":1,"stock_actual":0.0})");
        QTest::newRow("negative stock")
            << categorias() << unidades() << "-3"
            << QByteArray(R"({"sucursal_id":1,"nombre":"Bolsa","categoria_id":4,"unidad_id":2,"stock_actual":-3.0})");
    }
    void newSupplyPostsTheExactBody() {
        QFETCH(Json, cats);
        QFETCH(Json, units);
        QFETCH(QString, stock);
        QFETCH(QByteArray, body);
        FormRun run(cats, units);
        run.f.backend.onJson("POST", kStore, {{"message", "ok"}}, 201);
        run.crear();
        QCOMPARE(run.f.backend.requestsTo(kGet, kCategorias).first().rawQuery, QStringLiteral("page=1&per_page=200"));
        QCOMPARE(run.f.backend.requestsTo(kGet, kUnidades).first().rawQuery, QStringLiteral("page=1&per_page=200"));
        QCOMPARE(run.form->stockField()->text(), QStringLiteral("0"));
        FormRun::type(run.form->nombreField(), " Bolsa ");
        if (!stock.isEmpty()) FormRun::type(run.form->stockField(), stock);
        run.form->guardarButton()->click();
        QTRY_COMPARE(run.f.posts(kStore).size(), 1);
        // Compares raw bytes, so key order and number format count too: stock 0 must go out as
        // 0.0.
        QCOMPARE(run.f.posts(kStore).first().body, body);
        QCOMPARE(run.f.posts(kStore).first().header("accept"), QByteArray("application/json"));
        QTRY_VERIFY(run.f.toasts->has("Insumo creado correctamente"));
        QCOMPARE(run.f.nav.gone, QStringList{"/insumos"});  // no history: back to the list
    }

    void checksStopTheSave_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("nombreError");
        QTest::addColumn<QString>("stockError");
        QTest::newRow("comma") << "Bolsa" << "1,5" << "" << "Ingresa un número válido";
        QTest::newRow("empty stock and name") << "" << "" << "Campo requerido" << "Campo requerido";
        QTest::newRow("word") << "Bolsa" << "diez" << "" << "Ingresa un número válido";
    }
    void checksStopTheSave() {
        QFETCH(QString, nombre);
        QFETCH(QString, stock);
        QFETCH(QString, nombreError);
        QFETCH(QString, stockError);
        FormRun run;
        run.crear();
        FormRun::type(run.form->nombreField(), nombre);
        FormRun::type(run.form->stockField(), stock);
        run.form->guardarButton()->click();
        QCOMPARE(run.form->nombreRow()->error(), nombreError);
        QCOMPARE(run.form->stockRow()->error(), stockError);
        // Gives a wrongly sent POST time to reach the backend; checked at once, an empty list
        // would prove little.
        QTest::qWait(30);
        QVERIFY(run.f.posts(kStore).isEmpty());
    }

    // Only the unit request fails, yet both combos must stay without a choice: one failed
    // catalogue holds back the other and blocks saving.
    void failedCataloguesLeaveNothingChosen() {
        FormRun run;
        run.f.backend.setStatus(kGet, kUnidades, 500, {{"message", "caído"}});
        run.crear();
        QTRY_VERIFY(!run.f.toasts->seen.isEmpty());
        QVERIFY(run.f.toasts->last().startsWith("Error cargando catálogos: "));
        FormRun::type(run.form->nombreField(), "Bolsa");
        // Nothing chosen, and nothing to save until "Reintentar" loads the catalogues.
        QCOMPARE(run.form->categoriaCombo()->currentIndex(), -1);
        QCOMPARE(run.form->unidadCombo()->currentIndex(), -1);
        QVERIFY(!run.form->guardarButton()->isEnabled());
        QVERIFY(run.form->catalogosFallo()->isVisibleTo(run.form));
        QVERIFY(run.form->catalogosFallo()->error().startsWith("Error cargando catálogos: "));
        // Drops the 500, so the unit list registered by FormRun answers again. This has to come
        // before the click, or the retry would fail too.
        run.f.backend.clearOverrides();
        run.form->catalogosFallo()->retryButton()->click();
        QTRY_VERIFY(run.form->guardarButton()->isEnabled());
        QVERIFY(!run.form->catalogosFallo()->isVisibleTo(run.form));
        QVERIFY(run.form->unidadCombo()->currentIndex() >= 0);
    }

    void refusedSaveKeepsTheForm_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("create 422") << false << 422 << Json{{"message", "El nombre ya existe"}}
                                    << "Error al crear insumo: El nombre ya existe";
        QTest::newRow("update 409 bare") << true << 409 << Json() << "Error al actualizar: Solicitud rechazada (409)";
    }
    void refusedSaveKeepsTheForm() {
        QFETCH(bool, edit);
        QFETCH(int, status);
        QFETCH(Json, reply);
        QFETCH(QString, toast);
        FormRun run;
        const QString path = edit ? QStringLiteral("/api/insumos/update/5") : kStore;
        run.f.backend.onJson("POST", path, reply, status);
        run.f.backend.onJson(kGet, "/api/insumos/5", {{"nombre", "Bolsa"}, {"categoria_id", 4}, {"unidad_id", 2}});
        if (edit) run.editar(5);
        else run.crear();
        // Needed for the edit form, since editar() does not wait: a record arriving later could
        // overwrite the name typed next.
        QTRY_VERIFY(!run.form->state().loading);
        FormRun::type(run.form->nombreField(), "Bolsa grande");
        run.form->guardarButton()->click();
        QTRY_VERIFY(!run.f.toasts->seen.isEmpty());
        QTRY_VERIFY(!run.form->state().saving);
        QCOMPARE(run.f.toasts->last(), toast);
        QVERIFY(run.f.toasts->seen.last().first);
        QVERIFY(run.f.nav.gone.isEmpty());
        QCOMPARE(run.form->nombreField()->text(), QStringLiteral("Bolsa grande"));
        QVERIFY(run.form->guardarButton()->isEnabled());
    }

    // slow names the path whose reply is held back 200 ms, which fixes the order of arrival. The
    // first row delays the categories, so the record is there before the combo has entries to
    // match; the others delay the record.
    void editShowsTheRecordWhicheverAnswersFirst_data() {
        QTest::addColumn<QString>("slow");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("record first, bare") << kCategorias << false;
        QTest::newRow("catalogues first, wrapped") << QStringLiteral("/api/insumos/8") << true;
        QTest::newRow("catalogues first, bare") << QStringLiteral("/api/insumos/8") << false;
    }
    void editShowsTheRecordWhicheverAnswersFirst() {
        QFETCH(QString, slow);
        QFETCH(bool, wrapped);
        FormRun run;
        const Json record = {{"id_insumo", 8}, {"nombre", "Cloro"}, {"categoria_id", 9}, {"unidad_id", 3}};
        run.f.backend.onJson(kGet, "/api/insumos/8", wrapped ? Json{{"insumo", record}} : record);
        run.f.backend.setDelay(kGet, slow, 200);
        run.f.backend.onJson("POST", "/api/insumos/update/8", {{"message", "ok"}});
        run.editar(8);
        QTRY_VERIFY(!run.form->state().loading);
        // Category 9 and unit 3 are both second in their lists, so a form left on the first
        // entries would show "Empaque" and "Unidad" and fail here.
        QCOMPARE(run.form->categoriaCombo()->currentText(), QStringLiteral("Aseo"));
        QCOMPARE(run.form->unidadCombo()->currentText(), QStringLiteral("Kilogramo (kg)"));
        QCOMPARE(run.form->nombreField()->text(), QStringLiteral("Cloro"));
        QCOMPARE(run.form->stockField()->text(), QStringLiteral("0"));  // no stock in the record
        run.form->guardarButton()->click();
        QTRY_COMPARE(run.f.posts("/api/insumos/update/8").size(), 1);
        QCOMPARE(run.f.posts("/api/insumos/update/8").first().body,
                 QByteArray(R"({"sucursal_id":1,"nombre":"Cloro","categoria_id":9,"unidad_id":3,"stock_actual":0.0})"));
        QTRY_VERIFY(run.f.toasts->has("Insumo actualizado"));
    }

    // Category 612 is not among 4, 9 and 11. The combo shows it as "#612" and the save posts 612
    // back; falling back to a listed entry would move the insumo to another category unnoticed.
    void anUnlistedStoredIdStaysChosen() {
        FormRun run;
        run.f.backend.onJson(kGet, "/api/insumos/8",
                             {{"nombre", "Cloro"}, {"categoria_id", 612}, {"unidad_id", 3}, {"stock_actual", 12.5}});
        run.f.backend.onJson("POST", "/api/insumos/update/8", {{"message", "ok"}});
        run.editar(8);
        QTRY_VERIFY(!run.form->state().loading);
        QCOMPARE(run.form->categoriaCombo()->currentText(), QStringLiteral("#612"));
        QCOMPARE(run.form->stockField()->text(), QStringLiteral("12.5"));
        run.form->guardarButton()->click();
        QTRY_COMPARE(run.f.posts("/api/insumos/update/8").size(), 1);
        QCOMPARE(run.f.posts("/api/insumos/update/8").first().json->at("categoria_id"), Json(612));
    }

    // Replies that are valid JSON but cannot fill the form. An id given as the text "9" counts as
    // broken and is not converted.
    void aBrokenRecordClosesTheForm_data() {
        QTest::addColumn<Json>("reply");
        QTest::newRow("no keys") << Json::object();
        QTest::newRow("wrapped no keys") << Json{{"insumo", Json::object()}};
        QTest::newRow("category as text") << Json{{"nombre", "x"}, {"categoria_id", "9"}};
        QTest::newRow("a list") << Json::array({1});
    }
    void aBrokenRecordClosesTheForm() {
        QFETCH(Json, reply);
        FormRun run;
        run.f.backend.onJson(kGet, "/api/insumos/8", reply);
        run.editar(8);
        // Waits for the navigation, since closing the form is the result under test. The toast is
        // then read without waiting, so it has to be shown by the time the form leaves.
        QTRY_COMPARE(run.f.nav.gone, QStringList{"/insumos"});
        QVERIFY(run.f.toasts->last().startsWith("Error al cargar insumo: "));
    }
};

VOK_TEST(InsumoFormTest)
#include "insumo_form_tests.moc"
