/*
 * Drives the opportunity list and the create, edit and view forms against a fake backend, with the
 * stress on the customer and user lookups that fill the form menus. The create form shows at once
 * and fetches the lookups beside it, while the edit form needs them before it asks for its record,
 * so the same failure has different effects on the two. Tests register replies, open a screen,
 * wait for it and then compare cells, menus, toasts, navigation and the exact text of the bodies
 * sent.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "screens/crm/oportunidades/oportunidades_screens.h"
#include "services/oportunidades_service.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "widgets/choice_field.h"
#include "widgets/form_field_row.h"
#include "widgets/retry_bar.h"
#include "widgets/rows_table_model.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

using OportunidadesFixture = vok::test::ScreenFixture<OportunidadesService>;
const QSet<QString> kOportunidadesTodo = {"oportunidades.ver", "oportunidades.crear", "oportunidades.editar"};

// Two customers and one user, the counts that foraneasShapes expects. Customers carry their label
// under `nombre` and users under `name`, and both have to reach the menus.
const Json kOportunidadesForaneas = {
    {"clientes", Json::array({{{"id", 7}, {"nombre", "Ana"}}, {{"id", 8}, {"nombre", "Luis"}}})},
    {"usuarios", Json::array({{{"id", 2}, {"name", "Vendedor"}}})}};

}  // namespace

class OportunidadesScreensTest : public QObject {
    Q_OBJECT
private slots:
    // The list asks with `page` alone, and shows probability and value as the list does.
    void listQueryAndCells() {
        OportunidadesFixture f(kOportunidadesTodo);
        f.backend.onJson("GET", "/api/oportunidades",
                         Json::parse(R"({"data":[
            {"id":1,"cliente":{"nombre":"Ana"},"usuario":{"name":"Vendedor"},"etapa":"Propuesta","estado":"Abierta",
             "probabilidad":40,"valor_estimado":1234.5,"fecha_cierre":"2024-06-30"},
            {"id":2,"cliente":null,"probabilidad":null,"valor_estimado":null}],
            "current_page":3,"last_page":4,"total":50})"));
        auto* s = f.open(new OportunidadesScreen(*f.service, f.session), 1200);
        QTRY_COMPARE(s->model()->rowCount(), 2);
        QVERIFY(!s->searchField());
        QStringList first, second;
        // Stops before the actions column, so the two lists hold record values alone.
        for (int c = 0; c < s->model()->actionsColumn(); ++c) {
            first << s->model()->textAt(0, c);
            second << s->model()->textAt(1, c);
        }
        // 40 gains a percent sign, and 1234.5 gets the currency, a thousands comma and two
        // decimals: "L. 1,234.50". The view screen formats the same value differently, see
        // view_data.
        QCOMPARE(first, QStringList({"1", "Ana", "Vendedor", "Propuesta", "Abierta", "40%", "L. 1,234.50", "2024-06-30"}));
        QCOMPARE(second, QStringList({"2", "-", "-", "-", "-", "-", "-", "-"}));  // no value sent: no zero
        s->cargar(3);
        // Opening the list sent the first request and cargar(3) the second; waiting for the count
        // makes sure that last() is the new one.
        QTRY_COMPARE(f.backend.requestsTo("GET", "/api/oportunidades").size(), 2);
        QCOMPARE(f.backend.requestsTo("GET", "/api/oportunidades").last().rawQuery, QStringLiteral("page=3"));
        QCOMPARE(s->agregarButton()->text(), QStringLiteral("Agregar Prospecto"));
        // The view and the edit form open from the row, pushed over the list.
        for (const auto& [action, path] : {std::pair{"Ver", "/oportunidades/ver/1"}, {"Editar", "/oportunidades/editar/1"}}) {
            // Emptied for each action, so the comparison below shows that the action pushed
            // exactly one path.
            f.nav.pushed.clear();
            s->runAction(s->model()->rowAt(0), QString::fromLatin1(action));
            QCOMPARE(f.nav.pushed, QStringList{QString::fromLatin1(path)});
        }
    }

    // The lookups: an object (or a `data` object) gives both lists; a list (or a `data`
    // list) is the customers; anything else, nothing.
    void foraneasShapes_data() {
        // The two counts are the menu entries expected on the create form once the lookups have
        // been read.
        QTest::addColumn<Json>("reply");
        QTest::addColumn<int>("clientes");
        QTest::addColumn<int>("usuarios");
        QTest::newRow("object") << kOportunidadesForaneas << 2 << 1;
        QTest::newRow("data object") << Json({{"data", kOportunidadesForaneas}}) << 2 << 1;
        // A list has no place for users, so that menu stays empty while the customers still load.
        QTest::newRow("list") << kOportunidadesForaneas["clientes"] << 2 << 0;
        QTest::newRow("data list") << Json({{"data", kOportunidadesForaneas["clientes"]}}) << 2 << 0;
        QTest::newRow("text") << Json("nada") << 0 << 0;
        // The right keys with values that are no lists give empty menus, as if the keys were
        // absent.
        QTest::newRow("lists of another kind") << Json({{"clientes", 3}, {"usuarios", nullptr}}) << 0 << 0;
    }
    void foraneasShapes() {
        QFETCH(Json, reply);
        QFETCH(int, clientes);
        QFETCH(int, usuarios);
        OportunidadesFixture f(kOportunidadesTodo);
        f.backend.onJson("GET", "/api/oportunidades/foraneas", reply);
        auto* s = f.open(new CrearOportunidadesScreen(*f.service));
        // Read before the event loop has delivered the reply: the create form is usable while its
        // lookups are pending, which foraneasPendientes() tells apart from isLoading().
        QVERIFY(!s->isLoading());  // shown at once
        QTRY_VERIFY(!s->foraneasPendientes());
        QCOMPARE(s->choice("cliente_id")->count(), clientes);
        QCOMPARE(s->choice("usuario_id")->count(), usuarios);
        // An unusable reply must not make the form ask again by itself.
        QCOMPARE(f.backend.requestsTo("GET", "/api/oportunidades/foraneas").size(), 1);
    }

    // Create: the customer check, then the body in order with no user and no source.
    void createBody() {
        OportunidadesFixture f(kOportunidadesTodo);
        f.backend.onJson("GET", "/api/oportunidades/foraneas", kOportunidadesForaneas);
        f.backend.onJson("POST", "/api/oportunidades/store", {{"id", 9}});
        auto* s = f.open(new CrearOportunidadesScreen(*f.service));
        QTRY_VERIFY(!s->foraneasPendientes());
        QCOMPARE(s->title(), QStringLiteral("Nueva Oportunidad"));
        QCOMPARE(s->choice("fuente")->count(), 5);
        // With both the stage and the customer missing, the stage is reported first, on its own
        // row and without waiting. The customer check comes up only once the required fields are
        // filled.
        s->saveButton()->click();
        QCOMPARE(s->row("etapa")->error(), QStringLiteral("Requerido"));
        s->lineEdit("etapa")->setText(" Propuesta ");
        s->saveButton()->click();
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Seleccione un cliente"));
        // Neither of the two refused saves may have reached the backend.
        QCOMPARE(f.posts("/api/oportunidades/store").size(), 0);
        // Emits the signal of a user's pick without opening the menu. Index 1 is the second
        // customer, "Luis" with id 8, which goes into the body as the text "8".
        emit s->choice("cliente_id")->activated(1);
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/oportunidades/store").size(), 1);
        // Compared as text, so key order counts as well. Fields left alone go as "", the source
        // without a choice as null, and `usuario_id` is left out altogether, unlike in the edit
        // body.
        QCOMPARE(QString::fromUtf8(f.posts("/api/oportunidades/store")[0].body),
                 QStringLiteral(R"({"cliente_id":"8","etapa":"Propuesta","estado":"","probabilidad":"",)"
                                R"("valor_estimado":"","fecha_cierre":"","fuente":null,"descripcion":""})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Oportunidad creada"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/oportunidades"));
    }

    // Edit: the lookups first; a null `cliente_id` reads the customer's object; saving
    // sends the id's text and the user chosen.
    void editFromNestedCustomer() {
        OportunidadesFixture f(kOportunidadesTodo);
        f.backend.onJson("GET", "/api/oportunidades/foraneas", kOportunidadesForaneas);
        f.backend.onJson("GET", "/api/oportunidades/4",
                         Json::parse(R"({"oportunidad":{"id":4,"cliente_id":null,"cliente":{"id":7,"nombre":"Ana"},
                             "usuario_id":2,"etapa":"Cierre","estado":null,"probabilidad":40,"valor_estimado":1234.5,
                             "fecha_cierre":"2024-06-30","fuente":"Web","descripcion":"Grande"}})"));
        f.backend.onJson("POST", "/api/oportunidades/update/4", {{"ok", true}});
        auto* s = f.open(new EditarOportunidadesScreen(*f.service, 4));
        QTRY_VERIFY(!s->isLoading());
        // The menus must be filled before the record arrives, so that ids 7 and 2 find their
        // entries "Ana" and "Vendedor".
        QCOMPARE(f.backend.requests()[0].path, QStringLiteral("/api/oportunidades/foraneas"));
        QCOMPARE(s->title(), QStringLiteral("Editar Oportunidad"));
        QCOMPARE(s->choice("cliente_id")->currentText(), QStringLiteral("Ana"));
        QCOMPARE(s->choice("usuario_id")->currentText(), QStringLiteral("Vendedor"));
        QCOMPARE(s->choice("fuente")->currentText(), QStringLiteral("Web"));
        QCOMPARE(s->lineEdit("probabilidad")->text(), QStringLiteral("40"));
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/oportunidades/update/4").size(), 1);
        // Nothing was edited, so this is the loaded record sent back in form shape: the id 7 taken
        // from the nested customer, the numbers 40 and 1234.5 as text, and the null state as "".
        QCOMPARE(QString::fromUtf8(f.posts("/api/oportunidades/update/4")[0].body),
                 QStringLiteral(R"({"cliente_id":"7","usuario_id":"2","etapa":"Cierre","estado":"","probabilidad":"40",)"
                                R"("valor_estimado":"1234.5","fecha_cierre":"2024-06-30","fuente":"Web","descripcion":"Grande"})"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Oportunidad actualizada"));
    }

    // Failed lookups on the create form: said in a toast and under the empty menus, with
    // "Reintentar", which asks again.
    void createLookupsFail() {
        OportunidadesFixture f(kOportunidadesTodo);
        f.backend.setStatus("GET", "/api/oportunidades/foraneas", 500, {{"message", "Caído"}});
        auto* s = f.open(new CrearOportunidadesScreen(*f.service));
        QTRY_VERIFY(!s->foraneasPendientes());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error cargando datos: ")));
        QVERIFY(s->retryBar()->isVisibleTo(s));
        // The empty menu goes with the retry bar, which tells a failed read from a reply that
        // holds no customers.
        QCOMPARE(s->choice("cliente_id")->count(), 0);
        f.backend.clearOverrides();
        // The 500 has to be cleared before the click, or the retry would fail again.
        f.backend.onJson("GET", "/api/oportunidades/foraneas", kOportunidadesForaneas);
        s->retryBar()->retryButton()->click();
        QTRY_COMPARE(s->choice("cliente_id")->count(), 2);
        QVERIFY(!s->retryBar()->isVisibleTo(s));
    }

    // Failed lookups on the edit form stop the whole load: nothing is sent.
    void editLookupsFail() {
        OportunidadesFixture f(kOportunidadesTodo);
        f.backend.setStatus("GET", "/api/oportunidades/foraneas", 500, {{"message", "Caído"}});
        auto* s = f.open(new EditarOportunidadesScreen(*f.service, 4));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error al cargar: ")));
        // The load stops at the lookups, so the record itself is never asked for. The form then
        // holds nothing worth saving, and the button stays off.
        QCOMPARE(f.backend.requestsTo("GET", "/api/oportunidades/4").size(), 0);
        QVERIFY(s->loadFailed());
        QVERIFY(s->retryButton()->isVisible());
        QVERIFY(!s->saveButton()->isEnabled());
    }

    // The view: "-%" for a null probability, the value as received, "Descripción" only when set.
    void view_data() {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("descripcion");
        // Here the value stays 1234.5, without the currency or the thousands comma that the list
        // adds. The record has no state or closing date, and both show "-".
        QTest::newRow("full") << Json::parse(R"({"id":4,"cliente":{"nombre":"Ana"},"usuario":{"name":"Vendedor"},
                                    "etapa":"Cierre","probabilidad":40,"valor_estimado":1234.5,"fuente":"Web",
                                    "descripcion":"Grande"})")
                              << QStringList({"Cliente: Ana", "Usuario: Vendedor", "Etapa: Cierre", "Estado: -",
                                              "Probabilidad: 40%", "Valor estimado: 1234.5", "Fecha cierre: -",
                                              "Fuente: Web"})
                              << true;
        // A null probability still gets its percent sign, giving "-%" where the list shows "-". An
        // empty description counts as not set.
        QTest::newRow("nulls") << Json::parse(R"({"id":4,"probabilidad":null,"valor_estimado":null,"descripcion":""})")
                               << QStringList({"Cliente: -", "Usuario: -", "Etapa: -", "Estado: -", "Probabilidad: -%",
                                               "Valor estimado: -", "Fecha cierre: -", "Fuente: -"})
                               << false;
    }
    void view() {
        QFETCH(Json, record);
        QFETCH(QStringList, lines);
        QFETCH(bool, descripcion);
        OportunidadesFixture f(kOportunidadesTodo);
        f.backend.onJson("GET", "/api/oportunidades/4", {{"oportunidad", record}});
        auto* s = f.open(new VerOportunidadesScreen(*f.service, 4));
        QTRY_VERIFY(s->hasRecord());
        QCOMPARE(s->heading(), QStringLiteral("Oportunidad #4"));
        QCOMPARE(s->lines(), lines);
        // The label is not created at all without a description, so findChild returns null. The
        // activity view differs: it keeps the label with an empty text.
        QCOMPARE(s->findChild<QLabel*>("descripcion") != nullptr, descripcion);
        s->volverButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/oportunidades"));
    }
};

VOK_TEST(OportunidadesScreensTest)

#include "oportunidades_screens_tests.moc"
