/*
 * Drives the register screens (list, form and detail) and the branch and employee lookups behind
 * them against a fake backend. A fixture signs a user in, builds the services and shows one screen
 * in a real window; the test then acts on its widgets and checks the recorded requests, the
 * toasts, the recorded navigation and the visible texts. Replies arrive asynchronously, so
 * expected changes are polled for with the QTRY macros, while the absence of a request is checked
 * after a fixed wait. Screens refer to the fixture's services, so the window has to be closed
 * before those are destroyed.
 */
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "models/json_readers.h"
#include "screens/cajas/caja_form_screen.h"
#include "screens/cajas/cajas_screen.h"
#include "services/cajas_service.h"
#include "services/empleados_service.h"
#include "services/sucursales_service.h"
#include "caja/caja_fixture.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "support/service_fixture.h"
#include "support/signed_in_auth.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "support/wait_task.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/retry_bar.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"
#include "shell/toast_host.h"

namespace {

const QString kGetCj = QStringLiteral("GET");
const QString kPostCj = QStringLiteral("POST");

using caja_test::usuario;

// The register screens' services on the fixture's client, with a page of two branches
// and of two employees (one named under `name`).
struct CjFixture : caja_test::ScreenFixture {
    // The services use the base fixture's HTTP client. As members of the derived struct they are
    // created after it and destroyed before it.
    std::unique_ptr<CajasService> cajas;
    std::unique_ptr<SucursalesService> sucursales;
    std::unique_ptr<EmpleadosService> empleados;

    explicit CjFixture(const Json& user) : ScreenFixture(user) {
        cajas = std::make_unique<CajasService>(*http);
        sucursales = std::make_unique<SucursalesService>(*http);
        empleados = std::make_unique<EmpleadosService>(*http);
        backend.onJson(kGetCj, QStringLiteral("/sucursales"),
                       {{"data", Json::array({{{"id", 3}, {"nombre", "Centro"}}, {{"id", 4}, {"nombre", "Norte"}}})}});
        // Employees come as a bare list and Carlos has his name under `name`, so tests using this
        // default also cover both variations.
        backend.onJson(kGetCj, QStringLiteral("/empleados"),
                       Json::array({{{"id", 7}, {"nombre", "María"}}, {{"id", 8}, {"name", "Carlos"}}}));
        // Forgets what was recorded during setup, so tests can count requests from zero and index
        // the first ones a screen sends.
        backend.clearRequests();
    }
    // Derived members are destroyed before the base destructor runs, so leaving the closing to the
    // base would outlive the services the screen uses. The base closes again afterwards, which
    // finds both pointers already empty.
    ~CjFixture() { close(); }
    // Counts the register list reads alone, leaving out the branch and employee requests a screen
    // may send as well.
    QList<vok::test::RecordedRequest> lists() const { return backend.requestsTo(kGetCj, QStringLiteral("/cajas")); }
};

}  // namespace

// Covers the two lookups that fill the form's choices: branches gathered from all pages, and
// employees read one filtered page at a time.
class CajasLookupServicesTest : public QObject {
    Q_OBJECT
private slots:
    // The branch lookup: every page of ten; a failure or a reply that is no list reaches
    // the form (told at its field), never "no branches".
    void branchesTellTheirFailure_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");  // empty: the read fails
        // Only `data` survives: the reply's `meta` is dropped, since the result stands for all
        // pages together and not for one of them.
        QTest::newRow("object's data") << 200 << QByteArray(R"({"data":[{"id":1}],"meta":{"total":1}})")
                                       << QByteArray(R"({"data":[{"id":1}]})");
        QTest::newRow("list") << 200 << QByteArray(R"([{"id":1}])") << QByteArray(R"({"data":[{"id":1}]})");
        // A quoted text is valid JSON, so this row fails on its shape, while the malformed row
        // below fails on parsing.
        QTest::newRow("text fails") << 200 << QByteArray(R"("ok")") << QByteArray();
        QTest::newRow("failure fails") << 500 << QByteArray(R"({"message":"x"})") << QByteArray();
        QTest::newRow("malformed fails") << 200 << QByteArray(R"({"data":[)") << QByteArray();
    }
    void branchesTellTheirFailure() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        vok::test::ServiceFixture<SucursalesService> f;
        f.backend.on(kGetCj, QStringLiteral("/sucursales"), [body, status](const vok::test::RecordedRequest&) {
            return vok::test::FakeResponse::text(body, status, "application/json");
        });
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(std::exception, vok::test::wait(f.service->todasLasSucursales()));
        } else {
            const Json got = vok::test::wait(f.service->todasLasSucursales());
            QCOMPARE(QByteArray::fromStdString(got.dump()), expected);
        }
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/sucursales"));
        // Also holds for the failing rows. For the good ones it shows that a single page ends the
        // reading, as the latest request is still page 1.
        QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("page=1&per_page=10"));
        f.backend.clearOverrides();
        // The route is replaced by an empty list, so the next call succeeds even in rows whose
        // first call had to fail.
        f.backend.replaceJson(kGetCj, QStringLiteral("/sucursales"), Json::array());
        // The arguments are search, page and page size. The single space is neither trimmed nor
        // treated as no search, and goes out encoded as `%20`.
        vok::test::wait(f.service->leerSucursales(QStringLiteral(" "), 2, 5));
        QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("page=2&per_page=5&busqueda=%20"));
    }

    // Eleven branches, ten a page: the lookup reads the second page too, and the eleventh
    // can be chosen.
    void theEleventhBranchIsOffered() {
        vok::test::ServiceFixture<SucursalesService> f;
        std::vector<Json> rows;
        for (int i = 1; i <= 11; ++i) rows.push_back(Json{{"id", i}, {"nombre", "Sucursal " + std::to_string(i)}});
        // Eleven rows at ten a page give a first page of ten and a second page of one.
        f.backend.resource(QStringLiteral("sucursales")).seed(Json(rows)).perPage = 10;
        const Json got = vok::test::wait(f.service->todasLasSucursales(10));
        QCOMPARE(int(got["data"].size()), 11);
        // Index 10 is the eleventh row, the one that reading only the first page would lose.
        QCOMPARE(got["data"][10]["nombre"], Json("Sucursal 11"));
        // Exactly two requests: reading stops at the last page without asking for an empty third
        // one.
        QCOMPARE(f.backend.requestTargets(), (QStringList{"GET /sucursales?page=1&per_page=10",
                                                          "GET /sucursales?page=2&per_page=10"}));
    }

    void employeesQuery_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("sucursal");
        QTest::addColumn<QString>("departamento");
        QTest::addColumn<QString>("query");
        // The part common to all rows. The test sets neither page, order nor page size, so these
        // values come from the defaults of `Filtros`.
        const QString base = QStringLiteral("page=1&orden=Fecha%20creado%20Desc&per_page=20");
        QTest::newRow("defaults") << "" << "all" << "all" << base;
        QTest::newRow("a blank search is sent") << " " << "all" << "all" << base + "&busqueda=%20";
        // The word "all" is what leaves a filter out. An empty department is not "all", so it is
        // sent with an empty value.
        QTest::newRow("filters unless all") << "" << "3" << "" << base + "&sucursal_id=3&departamento_id=";
    }
    void employeesQuery() {
        QFETCH(QString, busqueda);
        QFETCH(QString, sucursal);
        QFETCH(QString, departamento);
        QFETCH(QString, query);
        vok::test::ServiceFixture<EmpleadosService> f;
        f.backend.onJson(kGetCj, QStringLiteral("/empleados"), {{"data", Json::array()}});
        EmpleadosService::Filtros filtros;
        filtros.busqueda = busqueda;
        filtros.sucursal_id = sucursal;
        filtros.departamento_id = departamento;
        vok::test::wait(f.service->obtenerEmpleados(filtros));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/empleados"));
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
    }

    void employeesReplies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        // Ends with two closing braces: one for `links` and one for the whole expected object it
        // is appended to.
        const QByteArray links = R"("links":{"first":null,"last":null,"prev":null,"next":null}})";
        QTest::newRow("object unchanged") << QByteArray(R"({"data":[{"id":7}],"meta":{"total":"1"}})")
                                          << QByteArray(R"({"data":[{"id":7}],"meta":{"total":"1"}})");
        // The page data is made up from the request and the list: page 3 is the one asked for, 20
        // the default page size, 2 the number of rows, and the last page is 1.
        QTest::newRow("bare list is one page")
            << QByteArray(R"([{"id":7},{"id":8}])")
            << QByteArray(R"({"data":[{"id":7},{"id":8}],"meta":{"current_page":3,"last_page":1,"per_page":20,"total":2},)") +
                   links;
        // Empty: anything else is no page at all, a failed read.
        QTest::newRow("anything else fails") << QByteArray(R"("sin datos")") << QByteArray();
    }
    void employeesReplies() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        vok::test::ServiceFixture<EmpleadosService> f;
        f.backend.onJson(kGetCj, QStringLiteral("/empleados"), Json::parse(body.constData()));
        EmpleadosService::Filtros filtros;
        // Asks for a page other than 1, so the bare list row shows that `current_page` is taken
        // from the request and not fixed.
        filtros.page = 3;
        if (expected.isEmpty()) {
            // The status is fine here, so the error must be the one for an unreadable reply.
            QVERIFY_THROWS_EXCEPTION(JsonReadError, vok::test::wait(f.service->obtenerEmpleados(filtros)));
            return;
        }
        const Json got = vok::test::wait(f.service->obtenerEmpleados(filtros));
        QCOMPARE(QByteArray::fromStdString(got.dump()), expected);
    }

    void employeesFailuresReachTheCaller() {
        vok::test::ServiceFixture<EmpleadosService> f;
        f.backend.onJson(kGetCj, QStringLiteral("/empleados"), {{"message", "x"}}, 500);
        QVERIFY_THROWS_EXCEPTION(std::exception, vok::test::wait(f.service->obtenerEmpleados()));
    }
};

// Exercises the register list: which requests the user's role and filters lead to, how rows and
// actions are built, and where a failed read is shown.
class CajasScreenTest : public QObject {
    Q_OBJECT
private slots:
    void nonAdminWithoutEmployeeReadsNothing() {
        CjFixture f(usuario(false, std::nullopt, 2, {"cajas.ver"}));
        // The backend does have a register to give, so an empty table means that nothing was read
        // and not that nothing was found.
        f.backend.onJson(kGetCj, QStringLiteral("/cajas"), {{"data", Json::array({{{"id", 1}}})}});
        auto* s = f.show(new CajasScreen(*f.cajas, *f.auth));
        // The absence of a request cannot be polled for, so the test gives a wrong one time to
        // arrive.
        QTest::qWait(150);
        QVERIFY(f.lists().isEmpty());
        QCOMPARE(s->model()->rowCount(), 0);
    }

    void responsibleByEmployeeIdOnly_data() {
        QTest::addColumn<QByteArray>("cajas");
        QTest::addColumn<QString>("cajaId");
        // Both registers belong to employee 7; the first match, 4, is the one expected.
        QTest::newRow("number matches text") << QByteArray(R"([{"id":4,"responsable_id":7},{"id":5,"responsable_id":7}])")
                                             << "4";
        // The lookup must step over an entry that is no object, and with a null `responsable_id`
        // fall back to the nested employee id, here as text.
        QTest::newRow("responsable.empleado_id")
            << QByteArray(R"(["x",{"id":6,"responsable_id":null,"responsable":{"empleado_id":"7"}}])") << "6";
        // The session user's own id is 1 and matches `usuario_id`, yet this must not count as
        // being responsible.
        QTest::newRow("user id is not enough") << QByteArray(R"([{"id":6,"responsable":{"usuario_id":1}}])") << "";
    }
    void responsibleByEmployeeIdOnly() {
        QFETCH(QByteArray, cajas);
        QFETCH(QString, cajaId);
        CjFixture f(usuario(false, 7, 2, {"cajas.ver"}));
        f.backend.on(kGetCj, QStringLiteral("/cajas"), [cajas](const vok::test::RecordedRequest& r) {
            // Two different reads share this path. The lookup of the operator's register asks for
            // 500 rows; the list asks for the usual page and is answered with the second reply.
            if (r.queryValue(QStringLiteral("per_page")) == QStringLiteral("500"))
                return vok::test::FakeResponse::json({{"data", Json::parse(cajas.constData())}});
            // The reply claims page 2 although page 1 was asked for, and gives the last page as
            // text, so the pager text checked below can only come from this `meta`.
            return vok::test::FakeResponse::json(
                {{"data", Json::array({{{"id", 4}, {"nombre", "Mía"}}})}, {"meta", {{"current_page", 2}, {"last_page", "5"}}}});
        });
        auto* s = f.show(new CajasScreen(*f.cajas, *f.auth));
        QTRY_VERIFY(!f.lists().isEmpty());
        QCOMPARE(f.lists()[0].rawQuery, QStringLiteral("page=1&per_page=500&sucursal_id=2"));
        // Without a register of their own the operator gets the lookup and no list request after
        // it.
        if (cajaId.isEmpty()) {
            QTest::qWait(100);
            QCOMPARE(f.lists().size(), 1);
            return;
        }
        QTRY_COMPARE(f.lists().size(), 2);
        // The list is narrowed by the register found, and the branch used for the lookup is no
        // longer sent.
        QCOMPARE(f.lists()[1].rawQuery, QStringLiteral("page=1&per_page=20&caja_id=") + cajaId);
        QTRY_COMPARE(s->view()->pager()->pageText(), QStringLiteral("2 / 5"));
        QVERIFY(!s->sucursalCombo()->isVisible());
    }

    void adminBranchSearchAndActions() {
        // The user's branch, 3, is expected as the initial filter, and the combo shows its name
        // from the fixture's branch page.
        CjFixture f(usuario(true, std::nullopt, 3, {"cajas.ver", "cajas.crear"}));
        f.backend.onJson(kGetCj, QStringLiteral("/cajas"),
                         {{"data", Json::array({{{"id", 1}, {"nombre", "Caja 1"}, {"sucursales", {{"nombre", "Centro"}}},
                                                 {"responsable", {{"nombre", "María"}}}}})}});
        auto* s = f.show(new CajasScreen(*f.cajas, *f.auth));
        QTRY_COMPARE(f.lists().size(), 1);
        QCOMPARE(f.lists()[0].rawQuery, QStringLiteral("page=1&per_page=20&sucursal_id=3"));
        QCOMPARE(s->sucursalCombo()->currentText(), QStringLiteral("Centro"));
        QTRY_COMPARE(s->model()->rowCount(), 1);
        QCOMPARE(s->model()->textAt(0, 2), QStringLiteral("Centro"));
        QCOMPARE(s->model()->textAt(0, 3), QStringLiteral("María"));
        // The stubbed register has no state, and the list shows "Activa" for it.
        QCOMPARE(s->model()->textAt(0, 4), QStringLiteral("Activa"));
        QCOMPARE(s->model()->actionsAt(0).size(), 1);  // "Ver" only, no "cajas.editar"
        s->runAction(s->model()->rowAt(0), QStringLiteral("Ver"));
        QCOMPARE(f.nav.gone, QStringList({"/cajas/ver/1"}));

        s->sucursalCombo()->setCurrentIndex(0);
        // QComboBox emits `activated` only for a user's choice and not for setCurrentIndex, so the
        // test emits it by hand. The first entry removes the branch from the query.
        emit s->sucursalCombo()->activated(0);
        QTRY_COMPARE(f.lists().size(), 2);
        QCOMPARE(f.lists()[1].rawQuery, QStringLiteral("page=1&per_page=20"));
        QTest::keyClicks(s->searchField(), QStringLiteral("ab"));
        // One initial read, one for the branch change and one for each of the two keystrokes make
        // four.
        QTRY_COMPARE(f.lists().size(), 4);
        // One search per keystroke; the two may reach the backend in either order.
        QStringList searched = {f.lists()[2].queryValue(QStringLiteral("q")), f.lists()[3].queryValue(QStringLiteral("q"))};
        searched.sort();
        QCOMPARE(searched, QStringList({"a", "ab"}));
        QVERIFY(s->agregarButton()->isVisible());
        QTest::mouseClick(s->agregarButton(), Qt::LeftButton);
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/cajas/nueva"));
    }

    // Sends two searches whose replies arrive in the wrong order and checks that the older one
    // does not overwrite the newer.
    void latestSearchWins() {
        CjFixture f(usuario(true, std::nullopt, std::nullopt, {"cajas.ver", "cajas.editar"}));
        f.backend.on(kGetCj, QStringLiteral("/cajas"), [](const vok::test::RecordedRequest& r) {
            const std::string q = r.queryValue(QStringLiteral("q")).toStdString();
            auto reply = vok::test::FakeResponse::json(
                {{"data", Json::array({{{"id", 1}, {"nombre", "Caja " + q}}, {{"id", nullptr}, {"nombre", "Sin id"}}})}});
            if (q == "a") reply.delayMs = 300;  // the older search answers last
            return reply;
        });
        auto* s = f.show(new CajasScreen(*f.cajas, *f.auth));
        QTRY_COMPARE(s->model()->rowCount(), 2);
        s->searchField()->setText(QStringLiteral("a"));
        // Each setText starts its own search, so "a" is already on its way when "ab" is sent.
        s->searchField()->setText(QStringLiteral("ab"));
        QTRY_COMPARE(s->model()->textAt(0, 1), QStringLiteral("Caja ab"));
        // Longer than the 300 ms delay of the older reply, so by the next checks it has arrived
        // and been dropped.
        QTest::qWait(450);
        // The first read plus the two searches.
        QCOMPARE(f.lists().size(), 3);
        QCOMPARE(s->model()->textAt(0, 1), QStringLiteral("Caja ab"));
        QVERIFY(!s->state().loading);
        // A register without an id offers no page.
        const QList<RowAction> sinId = s->model()->actionsAt(1);
        QCOMPARE(sinId.size(), 2);
        QVERIFY(!sinId[0].enabled && !sinId[1].enabled);
        // Calls the action directly, past the disabled button, so the missing id has to be caught
        // in `runAction` too.
        s->runAction(s->model()->rowAt(1), QStringLiteral("Ver"));
        QVERIFY(f.nav.gone.isEmpty());
    }

    // A page holding an entry that is no register is a failed read told in place, never a
    // row of "-" with its actions.
    void aRowThatIsNoRegisterFailsTheRead() {
        CjFixture f(usuario(true, std::nullopt, std::nullopt, {"cajas.ver", "cajas.editar"}));
        // The first entry is a good register; a single bad one beside it is enough to refuse the
        // whole page.
        f.backend.onJson(kGetCj, QStringLiteral("/cajas"), {{"data", Json::array({{{"id", 1}, {"nombre", "Caja"}}, "x"})}});
        auto* s = f.show(new CajasScreen(*f.cajas, *f.auth));
        QTRY_VERIFY(s->view()->hasError());
        QVERIFY(s->view()->errorLabel()->text().contains(json_readers::kInvalidReply));
        QVERIFY(s->view()->retryButton()->isVisible());
        // The good entry is not shown either, so the table never holds part of a page.
        QCOMPARE(s->model()->rowCount(), 0);
    }

    // Once rows are on screen, a failed read is told by a toast and the rows stay; with no rows
    // yet, the next test expects the error in place.
    void unreadableReplyKeepsTheRows() {
        CjFixture f(usuario(true, std::nullopt, std::nullopt, {}));
        f.backend.onJson(kGetCj, QStringLiteral("/cajas"), {{"data", Json::array({{{"id", 1}}})}});
        auto* s = f.show(new CajasScreen(*f.cajas, *f.auth));
        QTRY_COMPARE(s->model()->rowCount(), 1);
        // Here `data` is an object and not a list. It has id 2, so a row wrongly built from it
        // would be noticed.
        f.backend.onJson(kGetCj, QStringLiteral("/cajas"), {{"data", {{"id", 2}}}});
        emit s->view()->pager()->pageRequested(2);
        QTRY_VERIFY(!f.toasts->texts().isEmpty());
        QVERIFY(f.toasts->texts()[0].startsWith(QStringLiteral("Error al obtener cajas: ")));
        // The row from the first read is still there, and the loading flag is cleared although the
        // read failed.
        QCOMPARE(s->model()->textAt(0, 0), QStringLiteral("1"));
        QVERIFY(!s->state().loading);
    }

    // A first page of the wrong shape (an object without its list too) is told in place.
    void unreadableFirstPageIsToldInPlace() {
        CjFixture f(usuario(true, std::nullopt, std::nullopt, {}));
        // An object with only `meta` counts as unreadable here, not as an empty page, even though
        // it reports a total of 3.
        f.backend.onJson(kGetCj, QStringLiteral("/cajas"), {{"meta", {{"total", 3}}}});
        auto* s = f.show(new CajasScreen(*f.cajas, *f.auth));
        QTRY_VERIFY(s->view()->hasError());
        QVERIFY(s->view()->errorLabel()->text().startsWith(QStringLiteral("Error al obtener cajas: ")));
        f.backend.onJson(kGetCj, QStringLiteral("/cajas"), {{"data", Json::array({{{"id", 1}}})}});
        s->view()->retryButton()->click();
        QTRY_COMPARE(s->model()->rowCount(), 1);
        QVERIFY(!s->view()->hasError());
    }

    void narrowMoreOptions() {
        CjFixture f(usuario(true, std::nullopt, std::nullopt, {"cajas.crear", "cajas.ver", "cajas.editar"}));
        f.backend.onJson(kGetCj, QStringLiteral("/cajas"), {{"data", Json::array({{{"id", 1}, {"nombre", "Caja 1"}}})}});
        // At a width of 700 the screen shows cards instead of the table, and the add button goes
        // behind a section that opens on demand.
        auto* s = f.show(new CajasScreen(*f.cajas, *f.auth), 700);
        QTRY_COMPARE(s->cards().size(), 1);
        RecordCard* card = s->cards()[0];
        // Missing branch and responsible show a dash, while a missing state shows "Activa".
        QCOMPARE(card->lines(), QStringList({"ID: 1", "Sucursal: -", "Responsable: -", "Estado: Activa"}));
        QVERIFY(card->button(QStringLiteral("Ver")) && card->button(QStringLiteral("Editar")));
        QVERIFY(s->agregarButton()->isVisible());
        // A widget inside a hidden parent is not visible. The add button can be seen while the
        // section is hidden, so it starts outside and is found inside once the section has been
        // opened.
        QVERIFY(!s->masOpcionesSection()->isVisible());
        QTest::mouseClick(s->masOpcionesButton(), Qt::LeftButton);
        QVERIFY(s->masOpcionesSection()->isVisible());
        QVERIFY(s->masOpcionesSection()->isAncestorOf(s->agregarButton()));
        QTest::mouseClick(card->button(QStringLiteral("Editar")), Qt::LeftButton);
        QCOMPARE(f.nav.gone, QStringList({"/cajas/editar/1"}));
    }
};

// Covers the create, edit and detail screens of a register: what is sent on saving, what stops a
// save, and how failed loads are told and retried.
class CajaFormTest : public QObject {
    Q_OBJECT
private slots:
    // `responsable` is an index in the combo, with -1 for leaving it alone. Index 0 is the entry
    // for no responsible, 1 is María (id 7) and 2 is Carlos (id 8).
    void createSendsResponsibleOnlyWhenChosen_data() {
        QTest::addColumn<int>("responsable");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no choice") << -1 << QByteArray(R"({"nombre":"Caja 1","sucursal_id":"4","estado":"Activa"})");
        // Choosing the empty entry on creation leaves the key out, just as making no choice does.
        QTest::newRow("Sin responsable asignado")
            << 0 << QByteArray(R"({"nombre":"Caja 1","sucursal_id":"4","estado":"Activa"})");
        QTest::newRow("Carlos") << 2
                                << QByteArray(R"({"nombre":"Caja 1","sucursal_id":"4","estado":"Activa","responsable_id":"8"})");
    }
    void createSendsResponsibleOnlyWhenChosen() {
        QFETCH(int, responsable);
        QFETCH(QByteArray, body);
        CjFixture f(usuario(true, std::nullopt, std::nullopt, {}));
        f.backend.onJson(kPostCj, QStringLiteral("/cajas/store"), {{"id", 9}}, 201);
        auto* s = f.show(new CrearCajaScreen(*f.cajas, *f.sucursales, *f.empleados));
        // Three entries: the one for no responsible plus the fixture's two employees. Reaching
        // this count also means the load is over.
        QTRY_COMPARE(s->responsableCombo()->count(), 3);
        // Fixes the order of the two lookups and relies on the fixture having cleared the earlier
        // requests.
        QCOMPARE(f.backend.requests()[0].path, QStringLiteral("/sucursales"));
        QCOMPARE(f.backend.requests()[1].path, QStringLiteral("/empleados"));
        QCOMPARE(s->responsableCombo()->itemText(2), QStringLiteral("Carlos"));
        QCOMPARE(s->responsableCombo()->currentIndex(), -1);
        // The spaces around the name must be gone from the body that is sent.
        QTest::keyClicks(s->nombreField(), QStringLiteral(" Caja 1 "));
        // Index 1 is Norte, whose numeric id 4 goes out as the text "4".
        s->sucursalCombo()->setCurrentIndex(1);
        emit s->sucursalCombo()->activated(1);
        if (responsable >= 0) {
            s->responsableCombo()->setCurrentIndex(responsable);
            emit s->responsableCombo()->activated(responsable);
        }
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.nav.gone, QStringList({"/cajas"}));
        QCOMPARE(f.backend.requestsTo(kPostCj, QStringLiteral("/cajas/store"))[0].body, body);
        QVERIFY(f.toasts->texts().contains(QStringLiteral("Caja creada")));
    }

    // The two refusals are told in different places: a blank name by the error at its field
    // (`requerido`), a missing branch by a toast.
    void refusedInputSendsNothing_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("sucursal");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("requerido");
        QTest::newRow("name of spaces") << "   " << true << "" << true;
        QTest::newRow("no branch") << "Caja" << false << "Seleccione una sucursal" << false;
    }
    void refusedInputSendsNothing() {
        QFETCH(QString, nombre);
        QFETCH(bool, sucursal);
        QFETCH(QString, toast);
        QFETCH(bool, requerido);
        CjFixture f(usuario(true, std::nullopt, std::nullopt, {}));
        auto* s = f.show(new CrearCajaScreen(*f.cajas, *f.sucursales, *f.empleados));
        QTRY_COMPARE(s->sucursalCombo()->count(), 2);
        s->nombreField()->setText(nombre);
        if (sucursal) emit s->sucursalCombo()->activated(0);
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        // Gives a request that should not have been sent time to show up before the checks.
        QTest::qWait(50);
        QCOMPARE(s->nombreError()->isVisible(), requerido);
        if (!toast.isEmpty()) QVERIFY(f.toasts->texts().contains(toast));
        QVERIFY(f.backend.requestsTo(kPostCj, QStringLiteral("/cajas/store")).isEmpty());
    }

    // Saves a loaded register with only the responsible changed; the other values must go back as
    // they came.
    void editKeepsIdsAndClearsTheResponsible() {
        CjFixture f(usuario(true, std::nullopt, std::nullopt, {}));
        // Branch and responsible come only as nested objects, so the form has to take their ids
        // from there.
        f.backend.onJson(kGetCj, QStringLiteral("/cajas/5"),
                         {{"id", 5}, {"nombre", "Caja SPS"}, {"sucursales", {{"id", 4}, {"nombre", "Norte"}}},
                          {"responsable", {{"id", 7}}}, {"estado", "Cerrada"}});
        f.backend.onJson(kPostCj, QStringLiteral("/cajas/update/5"), {{"ok", true}});
        auto* s = f.show(new EditarCajaScreen(*f.cajas, *f.sucursales, *f.empleados, 5));
        // The form stays hidden until the register has arrived, so no empty fields can be edited
        // meanwhile.
        QVERIFY(!s->isFormShown());
        QTRY_VERIFY(s->isFormShown());
        QCOMPARE(s->nombreField()->text(), QStringLiteral("Caja SPS"));
        QCOMPARE(s->sucursalCombo()->currentText(), QStringLiteral("Norte"));
        QCOMPARE(s->responsableCombo()->currentText(), QStringLiteral("María"));
        QCOMPARE(s->estadoCombo()->currentText(), QStringLiteral("Cerrada"));
        QCOMPARE(s->guardarButton()->text(), QStringLiteral("Actualizar"));
        s->responsableCombo()->setCurrentIndex(0);
        emit s->responsableCombo()->activated(0);
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.nav.gone, QStringList({"/cajas"}));
        // Clearing the responsible on an edit sends an explicit null, whereas creation leaves the
        // key out. The untouched branch is sent as "4".
        QCOMPARE(f.backend.requestsTo(kPostCj, QStringLiteral("/cajas/update/5"))[0].body,
                 QByteArray(R"({"nombre":"Caja SPS","sucursal_id":"4","estado":"Cerrada","responsable_id":null})"));
    }

    void editOutsideTheOfferedPagesKeepsItsIds() {
        CjFixture f(usuario(true, std::nullopt, std::nullopt, {}));
        // Neither branch 40 nor employee 70 is among the fixture's choices (3 and 4, 7 and 8), so
        // the combos cannot show them.
        f.backend.onJson(kGetCj, QStringLiteral("/cajas/5"),
                         {{"id", 5}, {"nombre", "Caja"}, {"sucursal_id", 40}, {"responsable_id", 70}});
        f.backend.onJson(kPostCj, QStringLiteral("/cajas/update/5"), {{"message", "Nombre duplicado"}}, 422);
        auto* s = f.show(new EditarCajaScreen(*f.cajas, *f.sucursales, *f.empleados, 5));
        QTRY_VERIFY(s->isFormShown());
        QCOMPARE(s->sucursalCombo()->currentIndex(), -1);
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        QTRY_VERIFY(f.toasts->texts().contains(QStringLiteral("Error al actualizar: Nombre duplicado")));
        // With nothing selected in the branch combo, the loaded ids must still be sent, or saving
        // a new name would lose the branch and the responsible. The missing state goes out as
        // "Activa".
        QCOMPARE(f.backend.requestsTo(kPostCj, QStringLiteral("/cajas/update/5"))[0].body,
                 QByteArray(R"({"nombre":"Caja","sucursal_id":"40","estado":"Activa","responsable_id":"70"})"));
        // After a refusal by the backend the screen stays open and the button works again, so the
        // user can correct the name.
        QVERIFY(s->guardarButton()->isEnabled());
        QVERIFY(f.nav.gone.isEmpty());
    }

    void failedEditLoadCannotSave_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not found") << 404 << QByteArray(R"({"message":"Caja no encontrada"})");
        // A 200 reply can fail the load too: a list is not a register.
        QTest::newRow("not an object") << 200 << QByteArray(R"([1])");
    }
    void failedEditLoadCannotSave() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        CjFixture f(usuario(true, std::nullopt, std::nullopt, {}));
        f.backend.onJson(kGetCj, QStringLiteral("/cajas/5"), Json::parse(body.constData()), status);
        auto* s = f.show(new EditarCajaScreen(*f.cajas, *f.sucursales, *f.empleados, 5));
        // The form is shown even though the load failed, so what keeps an unknown register from
        // being overwritten is the disabled save button.
        QTRY_VERIFY(s->isFormShown());
        QVERIFY(f.toasts->texts().value(0).startsWith(QStringLiteral("Error al cargar: ")));
        QVERIFY(s->loadError()->isVisible());
        QVERIFY(!s->guardarButton()->isEnabled());
        // Fills the fields as a user might, to check that input does not enable saving again.
        s->nombreField()->setText(QStringLiteral("Otra"));
        emit s->sucursalCombo()->activated(0);
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(f.backend.requestsTo(kPostCj, QStringLiteral("/cajas/update/5")).isEmpty());
        // Saving is blocked, but the way back to the list must stay open.
        QVERIFY(s->volverButton()->isEnabled());
        QTest::mouseClick(s->volverButton(), Qt::LeftButton);
        QCOMPARE(f.nav.gone, QStringList({"/cajas"}));
    }

    // Any employee can be the responsible: served in pages of 5, the last page's employee
    // is offered and sent whole (an id past 2^32).
    void everyPageOfEmployeesIsOffered() {
        CjFixture f(usuario(true, std::nullopt, std::nullopt, {}));
        std::vector<Json> staff;
        for (int i = 1; i <= 12; ++i) staff.push_back({{"id", i}, {"nombre", "Empleado " + std::to_string(i)}});
        // The id is 2^32 + 12. Cut to 32 bits it would become 12, so the body checked at the end
        // shows that the whole number was kept.
        staff.back() = {{"id", 4294967308LL}, {"nombre", "Última"}};
        f.backend.on(kGetCj, QStringLiteral("/empleados"), [staff](const vok::test::RecordedRequest& r) {
            const int page = r.queryValue(QStringLiteral("page")).toInt();
            // Twelve employees at 5 a page make pages of 5, 5 and 2 rows, hence the three requests
            // expected below.
            return vok::test::FakeResponse::json(vok::test::pagedReply(staff, page, 5, vok::test::FakeResource::Paging::Meta));
        });
        f.backend.onJson(kPostCj, QStringLiteral("/cajas/store"), {{"id", 9}}, 201);
        auto* s = f.show(new CrearCajaScreen(*f.cajas, *f.sucursales, *f.empleados));
        // Twelve employees plus the entry for no responsible.
        QTRY_COMPARE(s->responsableCombo()->count(), 13);
        QCOMPARE(f.backend.requestsTo(kGetCj, QStringLiteral("/empleados")).size(), 3);
        const int last = s->responsableCombo()->findText(QStringLiteral("Última"));
        // findText gives -1 when the name is missing, and 0 is the entry for no responsible, so
        // only a positive index is an employee.
        QVERIFY(last > 0);
        QTest::keyClicks(s->nombreField(), QStringLiteral("Caja 1"));
        s->sucursalCombo()->setCurrentIndex(1);
        emit s->sucursalCombo()->activated(1);
        s->responsableCombo()->setCurrentIndex(last);
        emit s->responsableCombo()->activated(last);
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.nav.gone, QStringList({"/cajas"}));
        QCOMPARE(f.backend.requestsTo(kPostCj, QStringLiteral("/cajas/store"))[0].body,
                 QByteArray(R"({"nombre":"Caja 1","sucursal_id":"4","estado":"Activa","responsable_id":"4294967308"})"));
    }

    void createWithoutEmployeesFillsNothing() {
        CjFixture f(usuario(true, std::nullopt, std::nullopt, {}));
        // Only the employee read fails; the branches would load normally.
        f.backend.onJson(kGetCj, QStringLiteral("/empleados"), {{"message", "Sin permiso"}}, 403);
        auto* s = f.show(new CrearCajaScreen(*f.cajas, *f.sucursales, *f.empleados));
        QTRY_VERIFY(!f.toasts->texts().isEmpty());
        QCOMPARE(f.toasts->texts()[0], QStringLiteral("Error cargando datos: Sin permiso"));
        // The branches are left out as well: the form fills its choices when both reads have
        // succeeded, not one by one.
        QCOMPARE(s->sucursalCombo()->count(), 0);
        // Told above the fields with "Reintentar"; nothing can be saved meanwhile.
        QVERIFY(s->loadErrorBar()->isVisible());
        QCOMPARE(s->loadErrorBar()->error(), QStringLiteral("Error cargando datos: Sin permiso"));
        QVERIFY(!s->guardarButton()->isEnabled());
        f.backend.onJson(kGetCj, QStringLiteral("/empleados"),
                         Json::array({{{"id", 7}, {"nombre", "María"}}, {{"id", 8}, {"name", "Carlos"}}}));
        // The retry has to read both lookups' data into the combos, clear the bar and allow saving
        // again.
        s->loadErrorBar()->retryButton()->click();
        QTRY_COMPARE(s->responsableCombo()->count(), 3);
        QCOMPARE(s->sucursalCombo()->count(), 2);
        QVERIFY(!s->loadErrorBar()->isVisible());
        QVERIFY(s->guardarButton()->isEnabled());
    }

    // The detail's failed read says why with "Reintentar" (only a 404 is "not found"),
    // and the retry shows the register.
    void detailRetriesAFailedRead() {
        CjFixture f(usuario(true, std::nullopt, std::nullopt, {}));
        f.backend.onJson(kGetCj, QStringLiteral("/cajas/5"), {{"message", "Sin base"}}, 500);
        auto* s = f.show(new VerCajaScreen(*f.cajas, 5));
        QTRY_VERIFY(!s->loading());
        // The failure text is all the screen shows, with no empty register lines beside it.
        QCOMPARE(s->shownTexts(), QStringList({"Error al cargar la caja: Sin base"}));
        QVERIFY(s->retryButton()->isVisible());
        f.backend.replaceJson(kGetCj, QStringLiteral("/cajas/5"), {{"id", 5}, {"nombre", "Caja SPS"}});
        s->retryButton()->click();
        // Polls for the id line, which only the replaced reply can supply, so the retry must have
        // sent a new request.
        QTRY_VERIFY(s->shownTexts().contains(QStringLiteral("ID: 5")));
        QVERIFY(!s->retryButton()->isVisible());
    }

    void detailShowsFallbacks_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("texts");
        // The branch has only a name and the responsible uses `name`. A missing state is a dash
        // here, unlike in the list, which shows "Activa".
        QTest::newRow("fallbacks and dashes")
            << 200 << QByteArray(R"({"id":5,"nombre":"Caja SPS","sucursales":{"nombre":"Norte"},"responsable":{"name":"Carlos"}})")
            << QStringList({"Caja SPS", "ID: 5", "Sucursal: Norte", "Responsable: Carlos", "Estado: -"});
        // A 404 gets its fixed text, and the backend's own message "x" is not shown.
        QTest::newRow("not found") << 404 << QByteArray(R"({"message":"x"})") << QStringList({"No se encontró la caja"});
    }
    void detailShowsFallbacks() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, texts);
        CjFixture f(usuario(true, std::nullopt, std::nullopt, {}));
        f.backend.onJson(kGetCj, QStringLiteral("/cajas/5"), Json::parse(body.constData()), status);
        auto* s = f.show(new VerCajaScreen(*f.cajas, 5));
        QTRY_VERIFY(!s->loading());
        QCOMPARE(s->shownTexts(), texts);
    }
};

// A reply that lands after its screen closed touches nothing: no navigation, no crash.
class CajasClosedMidRequestTest : public QObject {
    Q_OBJECT
private slots:
    // One row for each kind of pending request: a list read, the load before an edit, a save and a
    // detail read.
    void closedScreenChangesNothing_data() {
        QTest::addColumn<QString>("screen");
        QTest::newRow("list") << "list";
        QTest::newRow("edit load") << "edit";
        QTest::newRow("create save") << "save";
        QTest::newRow("detail") << "detail";
    }
    void closedScreenChangesNothing() {
        QFETCH(QString, screen);
        CjFixture f(usuario(true, std::nullopt, std::nullopt, {"cajas.ver"}));
        f.backend.onJson(kGetCj, QStringLiteral("/cajas"), {{"data", Json::array({{{"id", 1}}})}});
        f.backend.onJson(kGetCj, QStringLiteral("/cajas/5"), {{"id", 5}, {"nombre", "Caja"}, {"sucursal_id", 3}});
        f.backend.onJson(kPostCj, QStringLiteral("/cajas/store"), {{"id", 9}}, 201);
        // The 200 ms delays keep the reply on its way long enough for the window to be destroyed
        // first.
        f.backend.setDelay(kGetCj, QStringLiteral("/cajas"), 200);
        f.backend.setDelay(kGetCj, QStringLiteral("/cajas/5"), 200);
        f.backend.setDelay(kPostCj, QStringLiteral("/cajas/store"), 200);
        if (screen == QStringLiteral("list")) {
            f.show(new CajasScreen(*f.cajas, *f.auth));
        } else if (screen == QStringLiteral("edit")) {
            f.show(new EditarCajaScreen(*f.cajas, *f.sucursales, *f.empleados, 5));
        } else if (screen == QStringLiteral("detail")) {
            f.show(new VerCajaScreen(*f.cajas, 5));
        } else {
            auto* s = f.show(new CrearCajaScreen(*f.cajas, *f.sucursales, *f.empleados));
            // A save needs the branch choices loaded, so the form is allowed to finish its lookups
            // before it is filled in.
            QTRY_COMPARE(s->sucursalCombo()->count(), 2);
            s->nombreField()->setText(QStringLiteral("Caja 2"));
            emit s->sucursalCombo()->activated(0);
            QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        }
        // Waits until the request has really left. For a save that is the third one, after the
        // branch and employee reads; the other rows need just one.
        QVERIFY(f.backend.waitForRequests(screen == QStringLiteral("save") ? 3 : 1));
        // Destroys only the window and its screen. The services, the client and the backend live
        // on, so the reply still has somewhere to arrive.
        f.window.reset();
        // Longer than the 200 ms delay, so the reply lands inside the test and a late effect would
        // show up here.
        QTest::qWait(350);
        // For the save row this matters most, as a successful creation otherwise goes to the
        // register list.
        QVERIFY(f.nav.gone.isEmpty());
    }
};

VOK_TEST(CajasLookupServicesTest)
VOK_TEST(CajasClosedMidRequestTest)
VOK_TEST(CajasScreenTest)
VOK_TEST(CajaFormTest)
#include "cajas_screens_tests.moc"
