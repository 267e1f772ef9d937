/*
 * Drives the product movements screen against a fake HTTP backend and checks what the user would
 * see: header, totals, table or cards, toasts, navigation and the stock adjustment dialog. The
 * usual path builds a Screen, which registers a canned reply, opens the window and waits for the
 * first load to end. Tests that need a failing, delayed or view-only start set up the Fixture
 * themselves. A reply registered later for the same route replaces the earlier one, so a test
 * swaps the reply first and then clicks refresh. Loads are counted from the requests the backend
 * recorded, which still works once the window is gone.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "screens/stock/movimientos_producto_model.h"
#include "screens/productos/stock/movimientos_producto_screen.h"
#include "screens/productos/stock/product_stock_adjust_dialog.h"
#include "router/fake_session.h"
#include "support/test_registry.h"
#include "stock_test_support.h"

using stock_test::Fixture;

namespace {

// A user who may adjust the product's stock.
const FakeSession& movimientosEditor() {
    // A static outlives the windows of the tests, so the session is still there while a screen
    // built from it closes. It is const after the lambda fills it, so one test cannot change the
    // keys another one sees.
    static const FakeSession session = [] {
        FakeSession f;
        f.keys = {QStringLiteral("productos.ver"), QStringLiteral("productos.editar")};
        return f;
    }();
    return session;
}


const QString kGet = QStringLiteral("GET");
// The 7 has to match the product id given to the screen's constructor, or the screen would ask for
// a route with no reply registered.
const QString kMovimientos = QStringLiteral("/api/productos/7/movimientos");

// Builds the standard reply, with values chosen so that mixed-up sources show. The branch stocks
// add up to existencias (10 + 5 = 15) while existencias_total is 15.5, so the two header figures
// differ. The three prices come as numeric text, number and unreadable text, which the adjustment
// dialog must tell apart.
Json reply() {
    Json producto = {{"nombre", "Café molido"},
                     {"codigo_barra", "750100"},
                     {"existencias", 15},
                     {"existencias_total", 15.5},
                     {"precio", "20.5"},
                     {"precio_compra", 12},
                     {"precio_mayorista", "n/a"},
                     {"stocks_por_sucursal",
                      Json::array({{{"sucursal_id", 1}, {"sucursal", {{"nombre", "A"}}}, {"existencias", 10}},
                                   {{"sucursal_id", 2}, {"sucursal", {{"nombre", "B"}}}, {"existencias", 5}}})}};
    // Movements run from newest to oldest. Quantities mix numbers and text, the user name carries
    // spaces to trim, and no row names a third party, so the origin and destination columns must
    // fall back to default wording.
    Json data = Json::array({{{"tipo", "Compra"}, {"sucursal", "A"}, {"entrada", 3}, {"documento", "C-1"}},
                             {{"tipo", "Venta"}, {"sucursal", "B"}, {"salida", 2}, {"usuario", " Ana "}},
                             {{"tipo", "Venta"}, {"sucursal", "A"}, {"salida", "1"}, {"notas", "caja 2"}}});
    // The rows' exits add up to 2 + 1 = 3, but total_salidas says 3.5, so a screen that summed the
    // rows itself would fail the summary check.
    return {{"producto", producto},
            {"resumen", {{"total_movimientos", 3}, {"total_entradas", 3}, {"total_salidas", 3.5}}},
            {"data", data}};
}

// Holds a screen whose first load has finished. The window in the fixture owns the screen, so the
// raw pointer dangles after f.window.reset(); from then on use loads(), which reads the backend
// alone.
struct Screen {
    Fixture f;
    MovimientosProductoScreen* screen = nullptr;
    explicit Screen(const Json& body = reply(), int width = 1300) {
        // The reply is registered before the screen exists, so the first request finds it however
        // early the load starts.
        f.backend.onJson(kGet, kMovimientos, body);
        screen = new MovimientosProductoScreen(*f.service, 7, movimientosEditor());
        f.open(screen, width);
        (void)QTest::qWaitFor([this] { return !f.backend.requestsTo(kGet, kMovimientos).isEmpty(); });
        // Runs after the wait for the request, because a loading flag that is still false before
        // the load starts would end this wait too early.
        waitLoaded();
    }
    // QTRY_VERIFY returns from the enclosing function on failure, so it needs a void function, and
    // a timeout here ends the helper while the test body goes on.
    void waitLoaded() { QTRY_VERIFY(!screen->state().loading); }
    int loads() const { return int(f.backend.requestsTo(kGet, kMovimientos).size()); }
};

}  // namespace

class MovimientosProductoScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Covers the whole screen with the standard reply: header line, totals, branch chips, the
    // computed stock column and the default texts of the table.
    void showsHeaderSummaryAndRunningStock() {
        Screen s;
        MovimientosProductoScreen* m = s.screen;
        QCOMPARE(m->titleLabel()->text(), QStringLiteral("Movimientos del producto"));
        QCOMPARE(m->nombreLabel()->text(), QStringLiteral("Café molido"));
        // Whole numbers show without decimals and fractions with two, so 15 stays "15" and 15.5
        // becomes "15.50".
        QCOMPARE(m->headerInfoText(),
                 QStringLiteral("Código: 750100 · Stock actual: 15 · Stock total: 15.50 · Movimientos: 3"));
        QCOMPARE(m->entradasValue()->text(), QStringLiteral("3"));
        QCOMPARE(m->salidasValue()->text(), QStringLiteral("3.50"));
        QCOMPARE(m->chipTexts(), QStringList({"A: 10", "B: 5"}));
        QVERIFY(m->registrarButton()->isEnabled());
        QVERIFY(m->showingTable());
        QCOMPARE(m->model()->rowCount(), 3);
        QStringList resultantes;
        for (int r = 0; r < 3; ++r) resultantes << m->model()->cellText(r, MovimientosTableModel::StockResultante);
        // The stock after a movement is worked out backwards from the branch's current stock,
        // separately for each branch. Branch A holds 10 now, so row 0 shows 10; that row brought
        // in 3, so the older A movement in row 2 shows 10 - 3 = 7. Row 1 belongs to B and shows
        // its 5.
        QCOMPARE(resultantes, QStringList({"10", "5", "7"}));
        // A purchase without a third party comes from "Proveedor", and a sale without one goes to
        // "Consumidor final".
        QCOMPARE(m->model()->cellText(0, MovimientosTableModel::Origen), QStringLiteral("Proveedor"));
        QCOMPARE(m->model()->cellText(1, MovimientosTableModel::Destino), QStringLiteral("Consumidor final"));
        QCOMPARE(m->model()->cellText(1, MovimientosTableModel::Usuario), QStringLiteral("Ana"));
        QCOMPARE(m->model()->cellText(2, MovimientosTableModel::Notas), QStringLiteral("caja 2"));
        QCOMPARE(m->table()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The columns together are wider than the 1300 px window, which is why the horizontal
        // scroll bar has to stay on.
        int width = 0;
        for (int c = 0; c < MovimientosTableModel::ColumnCount; ++c) width += m->table()->columnWidth(c);
        QVERIFY(width >= 1450);
    }

    void unboundedTextsAreCutForDisplay() {
        // 200 KB names without a single space: shown cut, kept whole in the data.
        const std::string huge(200 * 1024, 'W');
        // Puts the huge text in the places that reach a label, a chip, a table cell or a card
        // line, since a cut missing in one of them could widen the whole window.
        Json body = reply();
        body["producto"]["nombre"] = huge;
        body["producto"]["codigo_barra"] = huge;
        body["producto"]["stocks_por_sucursal"][0]["sucursal"]["nombre"] = huge;
        body["data"][0]["sucursal"] = huge;
        body["data"][0]["tercero"] = huge;
        body["data"][1]["usuario"] = huge;
        body["data"][2]["notas"] = huge;
        body["data"][2]["documento"] = huge;
        Screen s(body, 1280);
        MovimientosProductoScreen* m = s.screen;
        // The cut belongs to the display; the state must still hold the full text.
        QCOMPARE(m->state().entidad["nombre"].get<std::string>().size(), huge.size());
        QVERIFY(m->nombreLabel()->text().startsWith(QStringLiteral("WWWW")));
        QVERIFY(m->nombreLabel()->text().size() < 200);
        QVERIFY(m->headerInfoText().size() < 300);
        for (const QString& chip : m->chipTexts()) QVERIFY2(chip.size() < 100, qPrintable(QString::number(chip.size())));
        // The limit is checked on the model's own text for each cell, so it does not depend on the
        // column widths or on elision by the view.
        for (int r = 0; r < m->model()->rowCount(); ++r)
            for (int c = 0; c < MovimientosTableModel::ColumnCount; ++c)
                QVERIFY(m->model()->cellText(r, c).size() <= 201);
        for (int r = 0; r < m->model()->rowCount(); ++r)
            for (const QString& line : m->model()->data(m->model()->index(r, 0), MovimientosTableModel::CardLinesRole).toStringList())
                QVERIFY(line.size() <= 260);
        // The window is not pushed wider than the screen, and both views paint.
        QVERIFY2(s.f.window->minimumSizeHint().width() <= 1280,
                 qPrintable(QString::number(s.f.window->minimumSizeHint().width())));
        QVERIFY(!s.f.window->grab().isNull());
        // Switches to the cards so that they are painted with the huge texts too, not just the
        // table.
        m->vistaButton(QStringLiteral("movil"))->click();
        QVERIFY(m->showingCards());
        QVERIFY(!s.f.window->grab().isNull());
    }

    // In "auto" the table starts at exactly 1180 px, hence the pair 1179 and 1180. The other two
    // rows force a view at a width where "auto" would choose the opposite one.
    void viewFollowsTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<bool>("table");
        QTest::newRow("auto 1179") << 1179 << "auto" << false;
        QTest::newRow("auto 1180") << 1180 << "auto" << true;
        QTest::newRow("tabla narrow") << 700 << "tabla" << true;
        QTest::newRow("movil wide") << 1400 << "movil" << false;
    }
    void viewFollowsTheWidth() {
        QFETCH(int, width);
        QFETCH(QString, vista);
        QFETCH(bool, table);
        Screen s(reply(), 1300);
        s.f.window->resize(width, 800);
        s.screen->vistaButton(vista)->click();
        // The resize reaches the layout through events, so the view is checked after the list area
        // has taken the new width. Comparing with the window's width also shows that no side
        // margin is taken from the list.
        QTRY_COMPARE(s.screen->listArea()->width(), width);
        QCOMPARE(s.screen->showingTable(), table);
        QCOMPARE(s.screen->showingCards(), !table);
        QVERIFY(s.screen->vistaButton(vista)->isChecked());
        if (!table) {
            // Row 2 is the older movement of branch A, so its card carries the same 7 as the
            // table, and its note comes last.
            const QStringList lines =
                s.screen->model()->index(2, 0).data(MovimientosTableModel::CardLinesRole).toStringList();
            QVERIFY(lines.contains(QStringLiteral("Stock resultante: 7")));
            QCOMPARE(lines.last(), QStringLiteral("Notas: caja 2"));
        }
    }

    void screenClosedWithTheDialogOpen() {
        Screen s;
        s.f.backend.onJson(kGet, QStringLiteral("/api/productos/foraneas"), {{"sucursales", Json::array()}});
        s.screen->registrarButton()->click();
        QPointer<ProductStockAdjustDialog> dialog = stock_test::openDialog<ProductStockAdjustDialog>(s.screen);
        QVERIFY(dialog);
        s.f.window.reset();  // the opener resumes after its screen is gone
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!dialog);
        // The opener resumed without saving and without its screen, so there must be no second
        // load. The count comes from the backend because the screen is already deleted.
        QCOMPARE(s.loads(), 1);
    }

    void headerStacksBelow700() {
        Screen s(reply(), 1300);
        QVERIFY(!s.screen->headerNarrow());
        s.f.window->resize(650, 800);
        QTRY_VERIFY(s.screen->headerNarrow());
        QVERIFY(s.screen->showingCards());
    }

    void emptyReplyShowsPlaceholders() {
        // An empty object is a successful load without a product. The title falls back to the id,
        // the code is left out of the header, the figures read 0, and the adjustment is off
        // because there is no product to adjust.
        Screen s(Json::object());
        QVERIFY(s.screen->showingEmpty());
        QCOMPARE(s.screen->nombreLabel()->text(), QStringLiteral("Producto #7"));
        QCOMPARE(s.screen->chipTexts(), QStringList({"Sin sucursales con stock registradas."}));
        QCOMPARE(s.screen->headerInfoText(), QStringLiteral("Stock actual: 0 · Stock total: 0 · Movimientos: 0"));
        QVERIFY(!s.screen->registrarButton()->isEnabled());
    }

    void failedLoadKeepsWhatWasShown_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("server message") << 500 << Json{{"message", "Servidor caido"}}
                                        << "Error cargando movimientos: Servidor caido";
        // A 200 does not make a load good: a body that is no object, or whose data is no list, is
        // treated as a failure with a fixed message.
        QTest::newRow("not an object") << 200 << Json::array() << "Error cargando movimientos: Respuesta invalida del servidor";
        QTest::newRow("data of another type") << 200 << Json{{"data", "nada"}}
                                              << "Error cargando movimientos: Respuesta invalida del servidor";
    }
    void failedLoadKeepsWhatWasShown() {
        QFETCH(int, status);
        QFETCH(Json, body);
        QFETCH(QString, toast);
        Screen s;
        // Replaces the good reply after the first load, so the refresh below is the one that
        // fails.
        s.f.backend.onJson(kGet, kMovimientos, body, status);
        s.screen->refrescarButton()->click();
        // Waiting for the second request first matters: loading is still false from the first
        // load, and waitLoaded could otherwise pass at once.
        QTRY_COMPARE(s.loads(), 2);
        s.waitLoaded();
        QTRY_VERIFY(s.f.toasts->hasError(toast));
        // The rows, name and enabled button from the first load must survive the failed refresh.
        QCOMPARE(s.screen->model()->rowCount(), 3);
        QCOMPARE(s.screen->nombreLabel()->text(), QStringLiteral("Café molido"));
        QVERIFY(s.screen->registrarButton()->isEnabled());
    }

    void firstLoadFailureLeavesTheAdjustmentOff() {
        Fixture f;
        f.backend.setStatus(kGet, kMovimientos, 404);
        auto* screen = new MovimientosProductoScreen(*f.service, 7, movimientosEditor());
        f.open(screen);
        QTRY_VERIFY(f.toasts->last().startsWith(QStringLiteral("Error cargando movimientos: ")));
        QTRY_VERIFY(!screen->state().loading);
        // With no earlier product to keep, a failed load leaves the button off and the name at its
        // fallback, in contrast to a failed refresh.
        QVERIFY(!screen->registrarButton()->isEnabled());
        QCOMPARE(screen->nombreLabel()->text(), QStringLiteral("Producto #7"));
    }

    // A user who may only see products sees the history, not "Registrar ajuste".
    void adjustmentNeedsTheEditKey() {
        Fixture f;
        f.backend.onJson(kGet, kMovimientos, reply());
        FakeSession viewer;
        viewer.keys = {QStringLiteral("productos.ver")};
        auto* screen = new MovimientosProductoScreen(*f.service, 7, viewer);
        f.open(screen);
        QTRY_VERIFY(!screen->state().loading);
        // Shows that the product did load, so the hidden button below is due to the missing key
        // and not to a missing product.
        QVERIFY(screen->state().entidad.is_object());
        QVERIFY(!screen->registrarButton()->isVisibleTo(screen));
        // viewer is declared after f and so is destroyed before it. Closing the window here
        // deletes the screen while its session still exists.
        f.window.reset();
    }

    void volverGoesBackOrToTheList() {
        Screen s;
        // The navigator starts without history, so going back leads to the product list. It merely
        // records the call, so the same screen can be clicked again once history is on.
        s.screen->volverButton()->click();
        QCOMPARE(s.f.nav.gone, QStringList({"/productos"}));
        s.f.nav.history = true;
        s.screen->volverButton()->click();
        QCOMPARE(s.f.nav.pops, 1);
    }

    void savedAdjustmentReloadsOnceAfterClosing() {
        Screen s;
        // The dialog reads its branches from this route when it opens, so it must be registered
        // before the click.
        s.f.backend.onJson(kGet, QStringLiteral("/api/productos/foraneas"),
                           {{"sucursales", Json::array({{{"id", 1}, {"nombre", "A"}}, {{"id", 2}, {"nombre", "B"}}})}});
        s.f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/productos/7/ajustar-stock"), {{"ok", true}});
        s.screen->registrarButton()->click();
        auto* dialog = stock_test::openDialog<ProductStockAdjustDialog>(s.screen);
        QVERIFY(dialog);
        QVERIFY(!s.screen->registrarButton()->isEnabled());  // one dialog at a time
        QTRY_VERIFY(!dialog->isLoading());
        // Prices from the product: a number, a numeric text, and text that is no number.
        QCOMPARE(dialog->precioEdit()->text(), QStringLiteral("20.50"));
        QCOMPARE(dialog->precioCompraEdit()->text(), QStringLiteral("12"));
        QCOMPARE(dialog->precioMayoristaEdit()->text(), QString());
        // Branch 1 is the first entry of stocks_por_sucursal, and the 10 is that entry's stock.
        QCOMPARE(dialog->sucursalElegida(), QStringLiteral("1"));
        QCOMPARE(dialog->stockActualLabel()->text(), QStringLiteral("Stock actual en sucursal: 10"));
        dialog->cantidadEdit()->setText(QStringLiteral("2"));
        dialog->motivoEdit()->setText(QStringLiteral("Conteo"));
        QPointer<ProductStockAdjustDialog> watch(dialog);
        bool closedBeforeReload = false;
        // The dialog's state is noted when the reload request is reported, because checking after
        // the wait could not tell which came first. A deleted dialog counts as closed, hence the
        // QPointer.
        connect(&s.f.backend, &vok::test::FakeBackend::requestReceived, this,
                [&](const vok::test::RecordedRequest& r) {
                    if (r.path == kMovimientos) closedBeforeReload = !watch || !watch->isVisible();
                });
        dialog->guardarButton()->click();
        QTRY_COMPARE(s.loads(), 2);
        s.waitLoaded();
        QVERIFY(closedBeforeReload);
        QTRY_VERIFY(s.screen->registrarButton()->isEnabled());
        // Leaves time for an unwanted second reload to show up before counting again.
        QTest::qWait(50);
        QCOMPARE(s.loads(), 2);
        QVERIFY(s.f.toasts->has(QStringLiteral("Ajuste guardado")));
    }

    void screenClosedMidLoadIsHarmless() {
        Fixture f;
        f.backend.onJson(kGet, kMovimientos, reply());
        f.backend.setDelay(kGet, kMovimientos, 100);
        auto* screen = new MovimientosProductoScreen(*f.service, 7, movimientosEditor());
        f.open(screen);
        // The request must have reached the backend before the window closes, or there would be no
        // load to interrupt.
        QTRY_COMPARE(int(f.backend.requestsTo(kGet, kMovimientos).size()), 1);
        f.window.reset();
        QTest::qWait(200);  // the reply lands after the screen is gone
    }
};

// The class declares Q_OBJECT inside a .cpp file, so the generated .moc is included after it;
// without that its meta-object code would be missing.
VOK_TEST(MovimientosProductoScreenTest)
#include "movimientos_screen_tests.moc"
