/*
 * Runs the product list screen in a shown window against a fake HTTP backend and checks the
 * requests it sends, the rows, pagers and menus it shows, and the routes it asks the navigator
 * for. Fixture signs a user in as it is built; a test usually registers the "/productos" reply
 * next and then calls open(), which waits for the first load to end, so the reply has to be in
 * place by then. The second class feeds replies to the profit projection and compares its totals
 * with sums worked out by hand, then opens its dialog on a failing backend.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QMenu>
#include <QVBoxLayout>
#include <QToolButton>

#include <qcoro/qcorotask.h>

#include "screens/productos/lista/producto_card.h"
#include "screens/productos/lista/producto_display.h"
#include "screens/productos/lista/productos_screen.h"
#include "screens/productos/lista/productos_table_model.h"
#include "screens/productos/lista/proyeccion_ganancias_dialog.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "services/productos_service.h"
#include "core/secret_store.h"
#include "support/recording_navigator.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "core/navigator.h"
#include "widgets/confirm_dialog.h"
#include "widgets/pager_bar.h"
#include "widgets/retry_bar.h"
#include "widgets/table_cards_view.h"
#include "shell/toast_host.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {
const QString kProductosScreenGet = QStringLiteral("GET");

using vok::test::RecordingNavigator;

// Gives the shape a role's "permisos" has in the login reply: an array with one object per key, in
// the order given. {"productos.ver"} becomes [{"nombre":"productos.ver"}], and an empty list gives
// an empty array.
Json permisos(const QStringList& keys) {
    Json out = Json::array();
    for (const QString& k : keys) out.push_back({{"nombre", k.toStdString()}});
    return out;
}

// The default permissions of Fixture. The action lists expected below follow from these five keys,
// so a key taken out here changes what the table and its menus offer; cardsBelow800WithMenu passes
// two keys of its own instead.
const QStringList kAll = {"productos.ver", "productos.crear", "productos.editar", "productos.eliminar",
                          "transferencias.crear"};

// A signed-in session against the fake backend, a screen inside a window with a toast host.
struct Fixture {
    // Declared first and so destroyed last: the session and the screen talk to this server's
    // address until they are gone.
    FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    // Owns the widgets. It is declared after auth because the screen inside is handed a reference
    // to *auth and has to go before it.
    std::unique_ptr<QWidget> window;
    // Not owned here, and neither is screen: both are children of window and die with it. They
    // stay null until open() has run.
    ToastHost* toasts = nullptr;
    ProductosScreen* screen = nullptr;
    // Stands in for the application's navigator and keeps the routes asked for in nav.gone, so a
    // test reads where the screen wanted to go without another screen being built.
    RecordingNavigator nav;

    // Leaves a signed-in session behind but no screen yet. admin changes the role's name and
    // nothing else, since perms goes into the role either way. Without sucursalId the user record
    // has no "sucursal_id" key at all, which is a different case from a null one.
    explicit Fixture(bool admin = true, std::optional<int> sucursalId = std::nullopt, const QStringList& perms = kAll) {
        backend.start();
        backend.setApiPrefix(QString());
        // The store is process-wide, so it is replaced before the login: what the session saves
        // then goes to this fresh in-memory store and not to one filled by an earlier test.
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        Json user = {{"id", 1}, {"nombre", "Ana"},
                     {"roles", Json::array({{{"nombre", admin ? "Admin" : "Cajero"}, {"permisos", permisos(perms)}}})}};
        if (sucursalId) user["sucursal_id"] = *sucursalId;
        backend.onJson("POST", "/login", {{"token", "tok"}, {"user", user}});
        backend.onJson(kProductosScreenGet, "/auth/context", Json::object());
        // The value has a space at both ends, yet tableActionsFollowPermissionsAndRecord expects
        // esRestaurante to turn true, so the padding must not count.
        backend.onJson(kProductosScreenGet, "/empresa", {{"empresa", {{"actividad_economica", " Restaurante "}}}});
        // Several tests lean on these rows: branch 4 comes first, branch 5 is the cashier's own,
        // and category 7 is "Bebidas". "marcas" is there though empty, because a reply without
        // that key makes the service read "/marcas" as well, for which no reply is set up here.
        backend.onJson(kProductosScreenGet, "/productos/foraneas",
                       {{"sucursales", Json::array({{{"id", 4}, {"nombre", "Centro"}}, {{"id", 5}, {"nombre", "Norte"}}})},
                        {"categorias", Json::array({{{"id", 7}, {"nombre", "Bebidas"}}})},
                        {"marcas", Json::array()}});
        auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl()));
        // Runs the event loop until the login has ended. The replies above must be registered
        // before it, and open() needs its result, as the screen reads the user's role and branch
        // from the session.
        QCoro::waitFor(auth->login("ana", "x"));
        Navigator::setInstance(&nav);
    }
    // The window goes first, so the screen is destroyed while auth and nav still exist. The global
    // navigator pointer is cleared next, because nav itself dies right after this body.
    ~Fixture() {
        window.reset();
        Navigator::setInstance(nullptr);
    }
    // Builds the screen as the application would for a route with this query string, and returns
    // when its first load has ended. The "/productos" reply must be registered beforehand. The
    // default width of 1200 gives the table; tests of the cards pass 700, which is below the limit
    // of 800.
    void open(const QString& query = {}, bool global = false, int width = 1200) {
        window = std::make_unique<QWidget>();
        window->resize(width, 700);
        auto* layout = new QVBoxLayout(window.get());
        screen = new ProductosScreen(new HttpClient(backend.baseUrl()), *auth, global, QUrlQuery(query));
        layout->addWidget(screen);
        toasts = new ToastHost(window.get());
        window->show();
        // QVERIFY leaves the function it stands in. On a failure here open() returns early and the
        // test is marked as failed, but the calling test method goes on with its next line.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // This tells that the first list request has reached the backend, not that its reply is
        // in, which is why waitLoaded() follows.
        QVERIFY(QTest::qWaitFor([&] { return !backend.requestsTo(kProductosScreenGet, "/productos").isEmpty(); }));
        waitLoaded();
    }
    // The short wait comes first because a click or a filter change may start its load in a later
    // turn of the event loop. Tested at once, loading could still be false from the load before,
    // and the caller would read the old request.
    void waitLoaded() {
        QTest::qWait(20);
        QTRY_VERIFY(!screen->state().loading);
    }
    // Needs at least one list request on record, since last() on an empty list is not allowed;
    // after open() there is one. Requests to longer paths such as "/productos/foraneas" are not
    // counted.
    RecordedRequest lastList() const { return backend.requestsTo(kProductosScreenGet, "/productos").last(); }
};

// Rows with consecutive ids and names made from them: products(1, 40) is one product with id 40
// named "P40". The stock of 20 keeps them transferable, and n = 0 gives an empty array.
Json products(int n, int firstId = 1) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"id", firstId + i}, {"nombre", "P" + std::to_string(firstId + i)}, {"existencias", 20}});
    return list;
}
}  // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the slot it is named after. The tests build their own Fixture, so requests and routes
// do not carry over.
class ProductosScreenTest : public QObject {
    Q_OBJECT
private slots:
    // The pager has to follow "meta" and not the rows: three rows arrive, but the total reads 20,
    // and page 1 of 2 leaves "previous" off and "next" on.
    void firstPageCarriesTheListQuery() {
        Fixture f;
        f.backend.onJson(kProductosScreenGet, "/productos", {{"data", products(3)}, {"meta", {{"current_page", 1}, {"last_page", 2}, {"total", 20}}}});
        f.open();
        const RecordedRequest r = f.lastList();
        // The comparison covers the order of the keys too. Brand and search are unset and must be
        // left out, not sent empty.
        QCOMPARE(r.queryKeys(), QStringList({"page", "sucursal", "categoria", "orden"}));
        QCOMPARE(r.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(r.queryValue("sucursal"), QStringLiteral("all"));
        QCOMPARE(r.queryValue("categoria"), QStringLiteral("all"));
        QCOMPARE(r.queryValue("orden"), QStringLiteral("Fecha creado Desc"));
        // A space in a query may be written as %20 or as +, and both reach the server as the same
        // value, so either form passes.
        QVERIFY(r.rawQuery.contains(QStringLiteral("orden=Fecha%20creado%20Desc")) ||
                r.rawQuery.contains(QStringLiteral("orden=Fecha+creado+Desc")));
        // Company record first, then the lookups, then the page.
        QStringList order;
        // The login and the context read belong to the session and are filtered out. What remains
        // is the order in which the requests were sent; the list does not wait for the reply with
        // the lookups.
        for (const auto& req : f.backend.requests())
            if (req.path != "/login" && req.path != "/auth/context") order << req.path;
        QCOMPARE(order.mid(0, 3), QStringList({"/empresa", "/productos/foraneas", "/productos"}));
        QCOMPARE(f.screen->model()->rowCount(), 3);
        QCOMPARE(f.screen->table()->columnWidth(ProductosTableModel::kNombreSection), 250);
        QCOMPARE(f.screen->tablePager()->totalText(), QStringLiteral("Total: 20 productos"));
        QVERIFY(!f.screen->tablePager()->previousButton()->isEnabled());
        QVERIFY(f.screen->tablePager()->nextButton()->isEnabled());

        // The backend repeats the same reply, whose meta still says page 1, so the click is judged
        // by the page number in the request and not by what is shown afterwards.
        QTest::mouseClick(f.screen->tablePager()->nextButton(), Qt::LeftButton);
        f.waitLoaded();
        QCOMPARE(f.lastList().queryValue("page"), QStringLiteral("2"));
    }

    // A reply without "meta" is treated as a single page whose total is its number of rows, here
    // 7, so both buttons are off. The pagers of both views are checked, although one view is on
    // display, because they must agree when the user switches.
    void bareListIsOnePageInThePager() {
        Fixture f;
        f.backend.onJson(kProductosScreenGet, "/productos", products(7));
        f.open();
        for (PagerBar* p : {f.screen->tablePager(), f.screen->cardsPager()}) {
            QCOMPARE(p->totalText(), QStringLiteral("Total: 7 productos"));
            QCOMPARE(p->pageText(), QStringLiteral("1 / 1"));
            QVERIFY(!p->previousButton()->isEnabled());
            QVERIFY(!p->nextButton()->isEnabled());
        }
        QCOMPARE(f.screen->model()->rowCount(), 7);
        QVERIFY(f.screen->table()->isVisible());
        QCOMPARE(f.screen->table()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(f.screen->table()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void queryStringRestoresFilters() {
        Fixture f;
        f.backend.onJson(kProductosScreenGet, "/productos", products(1));
        // QUrlQuery does not turn "+" into a space, so the screen has to do it for "Precio+Asc" to
        // match an entry of the order box. "abc" is no number and falls back to page 1.
        f.open(QStringLiteral("categoria=7&orden=Precio+Asc&page=abc"));
        // first() and not lastList(): the restored filters must already be in the opening request,
        // not in a second one sent after it.
        const RecordedRequest r = f.backend.requestsTo(kProductosScreenGet, "/productos").first();
        QCOMPARE(r.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(r.queryValue("categoria"), QStringLiteral("7"));
        QCOMPARE(r.queryValue("orden"), QStringLiteral("Precio Asc"));
        // The text can be right only after the lookups have come, as they map id 7 to "Bebidas";
        // hence the retrying comparison.
        QTRY_COMPARE(f.screen->categoriaCombo()->currentText(), QStringLiteral("Bebidas"));
        QCOMPARE(f.screen->ordenCombo()->currentText(), QStringLiteral("Precio Asc"));
        // The link carries the list's state so that it can be restored on the way back. A branch
        // of "all" is left out, and the space in the order is written as "+", the form read above.
        QCOMPARE(f.screen->buildVerProductoUri(9), QStringLiteral("/productos/ver/9?page=1&categoria=7&orden=Precio+Asc"));
    }

    // For a cashier the session's branch 5 wins over the 4 in the address, and the branch box is
    // hidden. The search text still comes from the address, with %C3%A9 decoded to "é".
    void nonAdminKeepsOwnBranch() {
        Fixture f(false, 5);
        f.backend.onJson(kProductosScreenGet, "/productos", products(1));
        f.open(QStringLiteral("sucursal=4&busqueda=caf%C3%A9"));
        QVERIFY(!f.screen->sucursalCombo()->isVisible());
        QCOMPARE(f.backend.requestsTo(kProductosScreenGet, "/productos").first().queryValue("sucursal"), QStringLiteral("5"));
        QCOMPARE(f.backend.requestsTo(kProductosScreenGet, "/productos").first().queryValue("busqueda"), QStringLiteral("café"));
    }

    // A user with neither the admin role nor a branch starts on "all". Once the lookups name the
    // branches, the screen takes the first, 4, and reads page 1 again, which makes two list
    // requests.
    void nonAdminWithoutBranchTakesTheFirstListed() {
        Fixture f(false, std::nullopt);
        // Holding the lookups back for 300 ms keeps the two steps apart, so the first list request
        // is sure to go out before a branch is known.
        f.backend.setDelay(kProductosScreenGet, "/productos/foraneas", 300);
        f.backend.onJson(kProductosScreenGet, "/productos", products(1));
        f.open();
        QCOMPARE(f.backend.requestsTo(kProductosScreenGet, "/productos").first().queryValue("sucursal"), QStringLiteral("all"));
        QTRY_COMPARE(f.backend.requestsTo(kProductosScreenGet, "/productos").size(), 2);
        QCOMPARE(f.lastList().queryValue("sucursal"), QStringLiteral("4"));
        QCOMPARE(f.lastList().queryValue("page"), QStringLiteral("1"));
    }

    // In global mode the branch in the address is dropped and the rows have no actions or history.
    // Stock is summed over "stocks_por_sucursal", text included: 1 + 2 + "4" gives 7, and the
    // record's own 3 is not used. Three entries are told as "3 sucursales".
    void globalQueryHasNoActions() {
        Fixture f;
        Json rows = Json::parse(R"([{"id":1,"nombre":"A","existencias":3,"stocks_por_sucursal":[
            {"existencias":1,"sucursal":{"nombre":"Centro"}},{"existencias":2,"sucursal":{"nombre":"Norte"}},
            {"existencias":"4","sucursal":{"nombre":"Sur"}}]}])");
        f.backend.onJson(kProductosScreenGet, "/productos", rows);
        f.open(QStringLiteral("sucursal=4"), true);
        QCOMPARE(f.lastList().queryValue("sucursal"), QStringLiteral("all"));
        QCOMPARE(f.screen->titleLabel()->text(), QStringLiteral("Consulta Global de Productos"));
        auto* m = f.screen->model();
        // columnOf() answers a negative number for a column this mode does not have, so a caller
        // must test it before building an index.
        QVERIFY(m->columnOf(ProductosTableModel::Column::Acciones) < 0);
        const int suc = m->columnOf(ProductosTableModel::Column::Sucursal);
        QCOMPARE(m->index(0, suc).data().toString(), QStringLiteral("3 sucursales"));
        QCOMPARE(m->index(0, m->columnOf(ProductosTableModel::Column::Existencias)).data().toString(), QStringLiteral("7"));
        QVERIFY(!m->historialAt(0));
        QVERIFY(f.screen->buildVerProductoUri(1).endsWith(QStringLiteral("&origen=consulta-global")));
        QVERIFY(!f.screen->buildVerProductoUri(1).contains(QStringLiteral("sucursal")));
    }

    // One row per rule. The first is a plain product that can be produced; the second has an id
    // that is no number; the other three are a service, an ingredient and a product with negative
    // stock, and these cannot be transferred.
    void tableActionsFollowPermissionsAndRecord() {
        Fixture f;
        Json rows = Json::parse(R"([
          {"id":1,"nombre":"Pan","existencias":5,"producible":1},
          {"id":"x","nombre":"Raro","existencias":5},
          {"id":3,"nombre":"Corte","tipo":"Servicio"},
          {"id":4,"nombre":"Harina","tipo":"Ingrediente","existencias":2},
          {"id":5,"nombre":"Agotado","existencias":-1}])");
        f.backend.onJson(kProductosScreenGet, "/productos", rows);
        f.open();
        // "Producir" depends on the company's activity, which comes in a reply of its own, so the
        // action lists are read after that has arrived.
        QTRY_VERIFY(f.screen->state().esRestaurante);
        // Marks a disabled action with "(off)", so that one comparison tells an action that is
        // missing from one that is shown but cannot be used.
        auto names = [&](int r) {
            QStringList out;
            for (const auto& a : f.screen->model()->actionsAt(r)) out << a.name + (a.enabled ? "" : "(off)");
            return out;
        };
        QCOMPARE(names(0), QStringList({"Ver", "Movimientos", "Editar", "Duplicar", "Eliminar", "Producir", "Transferir"}));
        // Without a numeric id "Duplicar" and "Eliminar" stay visible but are off, while "Editar"
        // stays on.
        QCOMPARE(names(1), QStringList({"Ver", "Movimientos", "Editar", "Duplicar(off)", "Eliminar(off)", "Transferir"}));
        QVERIFY(!f.screen->model()->historialAt(1)->enabled);
        QVERIFY(f.screen->model()->historialAt(0)->enabled);
        for (int r : {2, 3, 4}) QVERIFY(!names(r).contains("Transferir"));

        // The id "x" reads as 0, and the route is built with that 0 instead of the text.
        f.screen->runAction(rows[1], "Movimientos", false);
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/productos/0/movimientos"));
        f.screen->runAction(rows[0], "Editar", false);
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/productos/editar/1"));
    }

    // Keyboard users reach every row action: Enter opens them as a named menu, the
    // history button of the "#" cell first; a chosen entry runs the action.
    void enterOpensTheRowActionsAsAMenu() {
        Fixture f;
        f.backend.onJson(kProductosScreenGet, "/productos", Json::parse(R"([{"id":1,"nombre":"Pan","existencias":5},
            {"id":2,"nombre":"Leche","existencias":3}])"));
        f.open();
        QTableView* table = f.screen->table();
        table->setFocus();
        // Row 1 is "Leche" with id 2. Taking the second row shows that the menu belongs to the
        // current row and not to the first one.
        table->setCurrentIndex(f.screen->model()->index(1, 1));
        QTest::keyClick(table, Qt::Key_Return);
        // The menu is read right after the key press, so it has to open without a loop of its own;
        // a blocking menu would keep keyClick() from returning.
        QMenu* menu = f.screen->rowActions()->currentMenu();
        QVERIFY(menu);
        QStringList names;
        for (QAction* a : menu->actions()) names << a->text();
        QCOMPARE(names, QStringList({"Historial", "Ver", "Movimientos", "Editar", "Duplicar", "Eliminar", "Transferir"}));
        // Counted from 0 with "Historial" in front, entry 3 is "Editar". The route for product 2
        // must be recorded by the time trigger() returns.
        menu->actions()[3]->trigger();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/productos/editar/2"));
        const int acciones = f.screen->model()->columnOf(ProductosTableModel::Column::Acciones);
        // Assistive technology reads this text for the cell. "Historial" is not in it, because its
        // button sits in the "#" cell.
        QCOMPARE(f.screen->model()->index(0, acciones).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Ver, Movimientos, Editar, Duplicar, Eliminar, Transferir"));
    }

    // With two permissions the menu keeps three entries, and their order differs from the table's.
    // On the card, the text price "35" shows as "L. 35.00", the missing cost as "L. 0.00", and the
    // brand is read from a plain string while the category comes from an object.
    void cardsBelow800WithMenu() {
        Fixture f(true, std::nullopt, {"productos.ver", "productos.crear"});
        f.backend.onJson(kProductosScreenGet, "/productos", Json::parse(R"([{"id":2,"nombre":"Café","existencias":12,"precio":"35",
            "categorias":{"nombre":"Bebidas"},"marca":"Maya"}])"));
        f.open({}, false, 700);
        QVERIFY(f.screen->filterPanelShown());
        QTRY_COMPARE(f.screen->cardsArea()->findChildren<ProductoCard*>().size(), 1);
        ProductoCard* card = f.screen->cardsArea()->findChildren<ProductoCard*>().first();
        QCOMPARE(card->chipTexts(), QStringList({"Precio: L. 35.00", "Costo: L. 0.00", "Stock total: 12",
                                                 "Categoría: Bebidas", "Marca: Maya"}));
        QVERIFY(card->menuButton());
        QStringList entries;
        for (QAction* a : card->menuButton()->menu()->actions()) entries << a->text();
        QCOMPARE(entries, QStringList({"Ver", "Duplicar", "Movimientos"}));
        card->menuButton()->menu()->actions()[1]->trigger();
        QVERIFY(f.nav.gone.isEmpty());  // deferred until the menu has closed
        // value(0) gives an empty string while the list is still empty, so the check can be
        // repeated until the route arrives; first() could not be used like that.
        QTRY_COMPARE(f.nav.gone.value(0), QStringLiteral("/productos/nuevo?duplicar=2"));
    }

    // The label is looked up once by its object name, without retrying: it must be in place as
    // soon as loading is over, not at a later turn.
    void emptyPageShowsNoProductsText() {
        Fixture f;
        f.backend.onJson(kProductosScreenGet, "/productos", Json::array());
        f.open({}, false, 700);
        auto* label = f.screen->cardsArea()->findChild<QLabel*>("SinProductos");
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("No hay productos disponibles"));
    }

    void failedLoadShowsToast() {
        Fixture f;
        f.backend.setStatus(kProductosScreenGet, "/productos", 500, {{"message", "Servidor caido"}});
        f.open();
        QTRY_VERIFY(f.toasts->currentText().startsWith(QStringLiteral("Error al obtener productos: ")));
        QVERIFY(f.toasts->currentText().contains(QStringLiteral("Servidor caido")));
        // The list says why in place of "No hay productos disponibles", and "Reintentar" reads again.
        TableCardsView* view = f.screen->view();
        QTRY_VERIFY(view->hasError());
        QVERIFY(view->errorLabel()->text().contains(QStringLiteral("Servidor caido")));
        QVERIFY(!view->showsEmpty());
        // The failing status has to be lifted before the click, or the retry would meet the same
        // 500. The new product has no stock or price, which must not keep it from being listed.
        f.backend.clearOverrides();
        f.backend.onJson(kProductosScreenGet, "/productos", Json::parse(R"([{"id":2,"nombre":"Café"}])"));
        QTest::mouseClick(view->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(f.screen->model()->rowCount(), 1);
        QVERIFY(!view->hasError());
        QCOMPARE(view->currentPage(), view->tablePage());
    }

    // The filters' lookups failing (an error, or a reply that is no map of tables) are told
    // above the filters with "Reintentar", whose read fills the drop-downs.
    void failedFiltersAreToldInPlace_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"Servidor caido"})");
        // Status 200 with a list as its body: success is judged by the shape of the reply as well
        // as by its status.
        QTest::newRow("not a map") << 200 << QByteArray(R"([1,2])");
    }
    void failedFiltersAreToldInPlace() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Fixture f;
        f.backend.on(kProductosScreenGet, "/productos/foraneas", [status, body](const RecordedRequest&) {
            FakeResponse r;
            r.status = status;
            r.body = body;
            return r;
        });
        // The list itself loads well, so the error found below can come only from the lookups.
        f.backend.onJson(kProductosScreenGet, "/productos", Json::array());
        f.open();
        auto* bar = f.screen->findChild<RetryBar*>();
        QVERIFY(bar);
        QTRY_VERIFY(bar->hasError());
        QVERIFY(bar->error().startsWith(QStringLiteral("Error cargando filtros: ")));
        QVERIFY(bar->isVisible());
        f.backend.clearOverrides();
        f.backend.onJson(kProductosScreenGet, "/productos/foraneas",
                         {{"sucursales", Json::array({{{"id", 4}, {"nombre", "Centro"}}})},
                          {"categorias", Json::array()}, {"marcas", Json::array()}});
        QTest::mouseClick(bar->retryButton(), Qt::LeftButton);
        QTRY_VERIFY(!bar->hasError());
        // findText() gives -1 when no entry matches. Finding "Centro" proves that the retry filled
        // the box and did not just hide the message.
        QVERIFY(f.screen->sucursalCombo()->findText(QStringLiteral("Centro")) >= 0);
    }

    void deleteAsksAndFallsBackAPage_data() {
        QTest::addColumn<int>("rowsOnPage");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("reloaded");
        // The page to ask for after the delete is one lower when the page has just lost its last
        // row: one row on page 3 leads to 2, two rows leave it at 3. Page 1 has nothing below it
        // and stays 1.
        QTest::newRow("only row of page 3") << 1 << 3 << "2";
        QTest::newRow("one of two on page 3") << 2 << 3 << "3";
        QTest::newRow("only row of page 1") << 1 << 1 << "1";
    }
    // The backend goes on sending the same rows after the delete, so the fallback shows in the
    // requested page number alone. The first product is number 40, which is where "P40" and the
    // deleted path come from.
    void deleteAsksAndFallsBackAPage() {
        QFETCH(int, rowsOnPage);
        QFETCH(int, page);
        QFETCH(QString, reloaded);
        Fixture f;
        f.backend.onJson(kProductosScreenGet, "/productos", {{"data", products(rowsOnPage, 40)},
                                              {"meta", {{"current_page", page}, {"last_page", page}, {"total", 40}}}});
        f.backend.onJson("DELETE", "/productos/:id", {{"ok", true}});
        f.open(QStringLiteral("page=%1").arg(page));
        f.screen->runAction(f.screen->rows()[0], "Eliminar", false);
        ConfirmDialog* dialog = nullptr;
        // The question is opened asynchronously, so the search is repeated; the inner parentheses
        // make the assignment part of the condition.
        QTRY_VERIFY((dialog = f.screen->findChild<ConfirmDialog*>()));
        QCOMPARE(dialog->findChild<QLabel*>("ConfirmText")->text(),
                 QStringLiteral("¿Seguro que deseas eliminar \"P40\"? Esta acción no se puede deshacer."));
        // Counted before the answer is given, so that before + 1 below stands for a single reload
        // caused by the delete.
        const int before = f.backend.requestsTo(kProductosScreenGet, "/productos").size();
        QTRY_VERIFY(dialog->isVisible());
        dialog->confirmButton()->click();
        QTRY_COMPARE(f.backend.requestsTo(kProductosScreenGet, "/productos").size(), before + 1);
        QCOMPARE(f.backend.requestsTo("DELETE", "/productos/40").size(), 1);
        QCOMPARE(f.lastList().queryValue("page"), reloaded);
        QTRY_COMPARE(f.toasts->currentText(), QStringLiteral("Producto eliminado"));
    }

    void cancelledDeleteSendsNothing() {
        Fixture f;
        f.backend.onJson(kProductosScreenGet, "/productos", products(2));
        f.open();
        // The name is two spaces. A blank name counts as none, and the question says "este
        // producto" where it would otherwise quote it.
        f.screen->runAction(Json{{"id", 2}, {"nombre", "  "}}, "Eliminar", false);
        ConfirmDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = f.screen->findChild<ConfirmDialog*>()));
        QCOMPARE(dialog->findChild<QLabel*>("ConfirmText")->text(),
                 QStringLiteral("¿Seguro que deseas eliminar este producto? Esta acción no se puede deshacer."));
        dialog->cancelButton()->click();
        // A request that must not be sent cannot be waited for, so a wrong one is given 50 ms to
        // arrive before the check.
        QTest::qWait(50);
        QVERIFY(f.backend.requestsTo("DELETE", "/productos/2").isEmpty());
        QVERIFY(!f.screen->state().eliminando);  // a declined question turns "Eliminar" on again
    }

    // From the question to the reply "Eliminar" is off in the table: one product is not
    // confirmed twice.
    void deleteIsBusyUntilItsReply() {
        Fixture f;
        f.backend.onJson(kProductosScreenGet, "/productos", products(2));
        f.backend.onJson("DELETE", "/productos/:id", {{"ok", true}});
        // The delay keeps the delete open long enough to look at the screen between the request
        // and its reply.
        f.backend.setDelay("DELETE", "/productos/:id", 300);
        f.open();
        // Reads the action anew at each call, as the model rebuilds its answer from the current
        // state. A missing "Eliminar" gives false, just like one that is off; the first check
        // below rules that case out.
        const auto eliminarOn = [&] {
            for (const auto& a : f.screen->model()->actionsAt(0))
                if (a.name == QLatin1String("Eliminar")) return a.enabled;
            return false;
        };
        QVERIFY(eliminarOn());
        f.screen->runAction(f.screen->rows()[0], "Eliminar", false);
        ConfirmDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = f.screen->findChild<ConfirmDialog*>()));
        QVERIFY(!eliminarOn());
        dialog->confirmButton()->click();
        // Both parts are tested together: the request has reached the backend while the screen
        // still counts itself as deleting.
        QTRY_VERIFY(f.screen->state().eliminando && f.backend.requestsTo("DELETE", "/productos/1").size() == 1);
        QTRY_COMPARE(f.toasts->currentText(), QStringLiteral("Producto eliminado"));
        QTRY_VERIFY(!f.screen->state().loading);
        QVERIFY(eliminarOn());
        QCOMPARE(f.backend.requestsTo("DELETE", "/productos/1").size(), 1);
    }

    void viewChoiceDoesNotReload() {
        Fixture f;
        f.backend.onJson(kProductosScreenGet, "/productos", products(2));
        f.open();
        const int before = f.backend.requestsTo(kProductosScreenGet, "/productos").size();
        f.screen->vistaCombo()->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the test emits it itself. The cards are then built from the rows already held,
        // without a new request.
        emit f.screen->vistaCombo()->activated(1);
        QCOMPARE(f.screen->state().vista, QStringLiteral("movil"));
        QTRY_COMPARE(f.screen->cardsArea()->findChildren<ProductoCard*>().size(), 2);
        QCOMPARE(f.backend.requestsTo(kProductosScreenGet, "/productos").size(), before);
        // Entry 1 is "Bebidas", id 7. Unlike the view, a filter changes what the server has to
        // send, so the list is read again from page 1.
        f.screen->categoriaCombo()->setCurrentIndex(1);
        emit f.screen->categoriaCombo()->activated(1);
        f.waitLoaded();
        QCOMPARE(f.lastList().queryValue("categoria"), QStringLiteral("7"));
        QCOMPARE(f.lastList().queryValue("page"), QStringLiteral("1"));
    }

    void closingMidRequestIsSafe() {
        Fixture f;
        f.backend.setDelay(kProductosScreenGet, "/productos", 300);
        f.backend.onJson(kProductosScreenGet, "/productos", products(2));
        // Built by hand, because open() would wait for the very load that has to be still running
        // here. The screen is a child of the window and goes with it.
        f.window = std::make_unique<QWidget>();
        auto* s = new ProductosScreen(new HttpClient(f.backend.baseUrl()), *f.auth, false, QUrlQuery(), f.window.get());
        f.window->show();
        QTRY_VERIFY(s->state().loading);
        f.window.reset();
        // Longer than the 300 ms delay, so the reply comes due after the screen is gone. The test
        // passes if nothing touches the destroyed widgets.
        QTest::qWait(400);
    }
};
VOK_TEST(ProductosScreenTest)

class ProyeccionTest : public QObject {
    Q_OBJECT
private slots:
    // Worked by hand: 2 units bought at 6 and sold at 10, plus 3 units at 5 and 5, cost 12 + 15 =
    // 27 and sell for 20 + 15 = 35. The gain is 8, and 8 / 5 units gives the margin of 1.6. The
    // service, the negative stock and the entry that is no object add nothing.
    void twoPagesInOrder() {
        FakeBackend backend;
        backend.start();
        backend.setApiPrefix(QString());
        // Answers by page number. "last_page" is the text "2" on the first page, so page 2 is
        // asked for only if numbers sent as text are read too.
        backend.on(kProductosScreenGet, "/productos", [](const RecordedRequest& r) {
            if (r.queryValue("page") == "1")
                return FakeResponse::json(Json::parse(R"({"data":[
                    {"existencias":2,"precio":10,"precio_compra":"6"},
                    {"tipo":"Servicio","existencias":5,"precio":100},
                    {"existencias":-1,"precio":100},
                    "no es un mapa"],
                  "meta":{"current_page":1,"last_page":"2","total":5}})"));
            return FakeResponse::json(Json::parse(R"({"data":[
                    {"existencias":"3","precio":"5","precio_compra":5},
                    {"existencias":0,"precio":9}],
                  "meta":{"current_page":2,"last_page":2,"total":5}})"));
        });
        HttpClient http(backend.baseUrl());
        ProductosService service(http);
        const GananciaProyeccion p = QCoro::waitFor(GananciaProyeccionDialog::calcularProyeccion(
            service, "x", "all", "all", "Precio Asc", "4"));
        const auto reqs = backend.requestsTo(kProductosScreenGet, "/productos");
        QCOMPARE(reqs.size(), 2);
        QCOMPARE(reqs[0].queryValue("page"), QStringLiteral("1"));
        QCOMPARE(reqs[1].queryValue("page"), QStringLiteral("2"));
        QCOMPARE(reqs[0].queryValue("orden"), QStringLiteral("Precio Asc"));
        QCOMPARE(reqs[0].queryValue("busqueda"), QStringLiteral("x"));
        // This is the total from "meta", not the number of rows that entered the sums, which is
        // two.
        QCOMPARE(p.productos, 5LL);
        QCOMPARE(p.unidades, 5.0);
        QCOMPARE(p.totalCompra, 27.0);
        QCOMPARE(p.totalVenta, 35.0);
        QCOMPARE(p.ganancia, 8.0);
        QCOMPARE(p.margenPromedio, 1.6);
        const QStringList lines = GananciaProyeccionDialog::resultLines(p);
        QCOMPARE(lines[0], QStringLiteral("Productos (total): 5"));
        QCOMPARE(lines[1], QStringLiteral("Unidades con stock: 5"));
        QCOMPARE(lines[2], QStringLiteral("Total compra (compra × existencias): L. 27.00"));
        QCOMPARE(lines[3], QStringLiteral("Total venta (precio × existencias): L. 35.00"));
        QCOMPARE(lines[4], QStringLiteral("Margen promedio por unidad: L. 1.60"));
        QCOMPARE(lines[6], QStringLiteral("L. 35.00 - L. 27.00 = L. 8.00"));
        QCOMPARE(lines[7], QStringLiteral("L. 8.00"));
    }

    // Without "meta" one request is enough and the product total is 0, although one row came. With
    // no units in stock the margin is given as 0.00 instead of being divided by zero.
    void noMetaStopsAfterFirstPageAndErrorsShow() {
        FakeBackend backend;
        backend.start();
        backend.setApiPrefix(QString());
        backend.onJson(kProductosScreenGet, "/productos", {{"data", Json::array({{{"existencias", 0}}})}});
        HttpClient http(backend.baseUrl());
        ProductosService service(http);
        const GananciaProyeccion p = QCoro::waitFor(
            GananciaProyeccionDialog::calcularProyeccion(service, {}, "all", "all", "Precio Asc", "all"));
        QCOMPARE(backend.requestsTo(kProductosScreenGet, "/productos").size(), 1);
        QCOMPARE(p.productos, 0LL);
        QCOMPARE(GananciaProyeccionDialog::resultLines(p)[4], QStringLiteral("Margen promedio por unidad: L. 0.00"));

        backend.setStatus(kProductosScreenGet, "/productos", 500);
        QWidget screen;
        // The task ends when the dialog is closed, so it is kept and not waited for yet; waiting
        // here would block with nobody to close it.
        auto task = GananciaProyeccionDialog::show(&screen, service, {}, "all", "all", "Precio Asc", "all");
        GananciaProyeccionDialog* d = nullptr;
        QTRY_VERIFY((d = screen.findChild<GananciaProyeccionDialog*>()));
        QTRY_VERIFY(d->bodyText().startsWith(QStringLiteral("Error calculando proyección: ")));
        // The dialog is closed first and the task awaited after it, so the coroutine has ended
        // before the screen, service and client it uses are destroyed.
        d->accept();
        QCoro::waitFor(std::move(task));
    }
};
VOK_TEST(ProyeccionTest)

#include "productos_screen_tests.moc"
