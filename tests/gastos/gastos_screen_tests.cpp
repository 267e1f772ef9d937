// The expense list driven through its widgets against the fake backend.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "gastos/gastos_fixture.h"
#include "screens/gastos/gasto_fila.h"
#include "screens/gastos/gastos_screen.h"
#include "support/test_registry.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

const QString kListGet = QStringLiteral("GET");
const QString kListPath = QStringLiteral("/gastos");
const QString kSucursalesPath = QStringLiteral("/gastos/sucursales");
const QStringList kSoloVer{"gastos.ver"};
const QStringList kTodos{"gastos.ver", "gastos.crear", "gastos.editar"};

// Accessible names in the order the row holds its buttons, so comparisons check the order as well
// as the set.
QStringList nombresDe(const GastoFila* fila) {
    QStringList out;
    for (QPushButton* b : fila->buttons()) out << b->accessibleName();
    return out;
}

// One run of the list screen. The scripted branches cover three shapes: a numeric id, an id sent
// as text, and a bare string. With the entry for all branches in front, the combo ends up with
// four items: index 0 for all, 1 Centro, 2 Norte, 3 Bodega.
struct ListRun {
    GastosFixture f;
    GastosScreen* screen = nullptr;
    explicit ListRun(const Json& user) : f(user) {
        f.backend.onJson(kListGet, kSucursalesPath,
                         Json::array({{{"id", 3}, {"nombre", "Centro"}}, {{"id", "4"}, {"nombre", "Norte"}}, "Bodega"}));
    }
    // The list reply must be scripted before this call, because the first page is requested while
    // the screen opens. Returning means the list has settled; the branches may still be on their
    // way, so tests that need them wait for the combo to reach four items.
    void open(int width = 1000) {
        screen = new GastosScreen(*f.service, *f.auth);
        f.open(screen, width);
        QTRY_VERIFY(!screen->state().loading);
    }
    QList<RecordedRequest> lists() const { return f.gets(kListPath); }
};

}  // namespace

// Each slot builds its own fixture or widget, so no replies, requests or navigation carry over
// from one test or data row to the next.
class GastosScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a `_data` slot first and then the slot of the same name once per row. Only an
    // admin's own branch narrows the first request: the cashier also has branch 3 and still asks
    // for `sucursal=all`.
    void firstRequestTakesTheAdminBranch_data() {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QVariant>("sucursal");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("shown");
        QTest::newRow("admin with branch 3") << true << QVariant(3) << "page=1&sucursal=3" << "Centro";
        QTest::newRow("admin without branch") << true << QVariant() << "page=1&sucursal=all" << "Todas las Sucursales";
        QTest::newRow("cashier with branch") << false << QVariant(3) << "page=1&sucursal=all" << "Todas las Sucursales";
    }
    void firstRequestTakesTheAdminBranch() {
        QFETCH(bool, admin);
        QFETCH(QVariant, sucursal);
        QFETCH(QString, query);
        QFETCH(QString, shown);
        // An invalid QVariant stands for a user without a branch, which leaves `sucursal_id` out
        // of the login record altogether.
        ListRun run(gastosUsuario(kSoloVer, admin, sucursal.isValid() ? std::optional<int>(sucursal.toInt()) : std::nullopt));
        run.f.backend.onJson(kListGet, kListPath, {{"data", Json::array()}});
        run.f.backend.setDelay(kListGet, kSucursalesPath, 300);  // the branches answer after the page
        run.open();
        // The delayed branches must not cause a second load: the first request already carries the
        // right branch, and filling the combo later only selects it.
        QCOMPARE(run.lists().size(), 1);
        QCOMPARE(run.lists().first().rawQuery, query);
        QTRY_COMPARE(run.screen->sucursalCombo()->count(), 4);
        QCOMPARE(run.screen->sucursalCombo()->currentText(), shown);
        // The text id "4" is kept as the item's data, while the bare string entry below serves as
        // its own label.
        QCOMPARE(run.screen->sucursalCombo()->itemData(2).toString(), QStringLiteral("4"));
        QCOMPARE(run.screen->sucursalCombo()->itemText(3), QStringLiteral("Bodega"));
    }

    // Walks one screen through each way of loading. The reply claims page 2 of 3 every time, so a
    // `page=1` in the query shows that the action went back to the start instead of reusing the
    // current page.
    void branchMenuSearchAndRefreshLoadPageOne() {
        ListRun run(gastosUsuario(kTodos));
        run.f.backend.onJson(kListGet, kListPath, {{"data", Json::array({gastoFila(1)})}, {"meta", {{"current_page", 2}, {"last_page", 3}}}});
        run.open();
        QTRY_COMPARE(run.screen->sucursalCombo()->count(), 4);
        // Emits the signal a user's pick would send; setCurrentIndex() would not emit activated().
        // Index 1 is Centro, hence `sucursal=3`.
        run.screen->sucursalCombo()->activated(1);
        QTRY_COMPARE(run.lists().size(), 2);
        QCOMPARE(run.lists().last().rawQuery, QStringLiteral("page=1&sucursal=3"));
        // Each step waits for the load to end, because the refresh button and the arrows are
        // disabled meanwhile and click() on a disabled button does nothing.
        QTRY_VERIFY(!run.screen->state().loading);
        QTest::keyClicks(run.screen->searchField(), "   ");
        QTest::qWait(50);
        QCOMPARE(run.lists().size(), 2);  // typing alone loads nothing
        QTest::keyClick(run.screen->searchField(), Qt::Key_Return);
        QTRY_COMPARE(run.lists().size(), 3);
        QCOMPARE(run.lists().last().rawQuery, QStringLiteral("page=1&sucursal=3"));  // blanks send no busqueda
        QTRY_VERIFY(!run.screen->state().loading);
        run.screen->searchField()->setText(QStringLiteral(" luz "));
        run.screen->actualizarButton()->click();
        QTRY_COMPARE(run.lists().size(), 4);
        // The refresh picks up text that was never confirmed with Return, trims " luz " to "luz"
        // and keeps the branch chosen earlier.
        QCOMPARE(run.lists().last().rawQuery, QStringLiteral("page=1&busqueda=luz&sucursal=3"));
        QTRY_VERIFY(!run.screen->state().loading);
        run.screen->pager()->nextButton()->click();
        QTRY_COMPARE(run.lists().size(), 5);
        // The next page is counted from the page the reply reported, 2 + 1 = 3, not from the
        // page=1 that was last asked for.
        QCOMPARE(run.lists().last().queryValue("page"), QStringLiteral("3"));
    }

    // The expected total comes from `meta` when it is there and otherwise from the number of rows:
    // 15 rows with total 300 show 300, while 2 rows without meta show 2. The arrows follow from
    // the page: 2 of 12 enables both, 1 of 20 only the next one.
    void pagerAndTotal_data() {
        QTest::addColumn<Json>("meta");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<bool>("prev");
        QTest::addColumn<bool>("next");
        QTest::newRow("no meta") << Json() << 2 << 2 << "1 / 1" << false << false;
        QTest::newRow("15 rows, total 300") << Json{{"current_page", 1}, {"last_page", 20}, {"total", 300}} << 15 << 300
                                            << "1 / 20" << false << true;
        QTest::newRow("page 2 of 12, total 23") << Json{{"current_page", 2}, {"last_page", 12}, {"total", 23}} << 2 << 23
                                                << "2 / 12" << true << true;
        // Page numbers sent as text still count, so "2" of "2" is the last page: previous is
        // enabled and next is not. No total is given, so the single row makes it 1.
        QTest::newRow("texts read") << Json{{"current_page", "2"}, {"last_page", "2"}} << 1 << 1 << "2 / 2" << true
                                    << false;
        // Neither "x" nor the fraction 2.5 is taken as a page number, so the screen stays at 1 / 1
        // instead of failing the load.
        QTest::newRow("unreadable keeps the page") << Json{{"current_page", "x"}, {"last_page", 2.5}} << 1 << 1
                                                   << "1 / 1" << false << false;
    }
    void pagerAndTotal() {
        QFETCH(Json, meta);
        QFETCH(int, rows);
        QFETCH(int, total);
        QFETCH(QString, pages);
        QFETCH(bool, prev);
        QFETCH(bool, next);
        ListRun run(gastosUsuario(kSoloVer));
        Json data = Json::array();
        for (int i = 1; i <= rows; ++i) data.push_back(gastoFila(i));
        Json reply = {{"data", data}};
        // A null Json marks the row without meta; the key is then missing from the reply rather
        // than sent as null.
        if (!meta.is_null()) reply["meta"] = meta;
        run.f.backend.onJson(kListGet, kListPath, reply);
        run.open();
        QCOMPARE(run.screen->filas().size(), rows);
        QCOMPARE(run.screen->pager()->totalText(), QStringLiteral("Total: %1 gastos").arg(total));
        QCOMPARE(run.screen->pager()->pageText(), pages);
        QCOMPARE(run.screen->pager()->previousButton()->isEnabled(), prev);
        QCOMPARE(run.screen->pager()->nextButton()->isEnabled(), next);
    }

    // Page 2 of 3 would enable both arrows, so finding them disabled can only come from the
    // running load.
    void arrowsAndButtonsWaitForTheLoad() {
        ListRun run(gastosUsuario(kTodos));
        run.f.backend.onJson(kListGet, kListPath, {{"data", Json::array({gastoFila(1)})}, {"meta", {{"current_page", 2}, {"last_page", 3}}}});
        run.open();
        QVERIFY(run.screen->pager()->previousButton()->isEnabled());
        // Set after the first load so that only the refresh is slow. The checks below run straight
        // after click(), before control returns to the event loop, so they see the loading state.
        run.f.backend.setDelay(kListGet, kListPath, 300);
        run.screen->actualizarButton()->click();
        QVERIFY(run.screen->state().loading);
        QVERIFY(!run.screen->pager()->previousButton()->isEnabled());
        QVERIFY(!run.screen->pager()->nextButton()->isEnabled());
        QVERIFY(!run.screen->actualizarButton()->isEnabled());
        QVERIFY(!run.screen->nuevoButton()->isEnabled());
        QTRY_VERIFY(!run.screen->state().loading);
        QVERIFY(run.screen->actualizarButton()->isEnabled());
    }

    // The view permission gives Recibo and Ver, the edit permission gives Editar alone, and
    // Comprobante needs a file on the row as well. The new-expense button is absent for both users
    // who lack `gastos.crear`, even the one who may edit.
    void rowActionsByCondition_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("comprobante");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("nuevo");
        QTest::newRow("view only") << kSoloVer << false << QStringList{"Recibo", "Ver"} << false;
        QTest::newRow("all, with receipt file") << kTodos << true << QStringList{"Comprobante", "Recibo", "Ver", "Editar"}
                                                << true;
        QTest::newRow("edit only") << QStringList{"gastos.editar"} << false << QStringList{"Editar"} << false;
    }
    void rowActionsByCondition() {
        QFETCH(QStringList, keys);
        QFETCH(bool, comprobante);
        QFETCH(QStringList, buttons);
        QFETCH(bool, nuevo);
        ListRun run(gastosUsuario(keys));
        Json row = gastoFila(7);
        if (comprobante) row["comprobante"] = "gastos/7.pdf";
        run.f.backend.onJson(kListGet, kListPath, {{"data", Json::array({row})}});
        run.open();
        QCOMPARE(nombresDe(run.screen->filas().first()), buttons);
        // isVisible() also depends on the parents being shown, which open() has taken care of.
        QCOMPARE(run.screen->nuevoButton()->isVisible(), nuevo);
    }

    // Checks the exact routes, with the row's id 7 in the path, and then the receipt, which is
    // pushed as a page instead of opened by route.
    void rowActionsNavigate() {
        ListRun run(gastosUsuario(kTodos));
        Json sinId = gastoFila(1);
        sinId.erase("id");
        run.f.backend.onJson(kListGet, kListPath, {{"data", Json::array({gastoFila(7), sinId})}});
        run.open();
        run.screen->filas()[0]->button("Ver")->click();
        // Waits before the next click, because a row action may reach the navigator only after
        // events have run. The order of the recorded routes is compared below.
        QTRY_COMPARE(run.f.nav.gone.size(), 1);
        run.screen->filas()[0]->button("Editar")->click();
        QTRY_COMPARE(run.f.nav.gone.size(), 2);
        run.screen->nuevoButton()->click();
        QCOMPARE(run.f.nav.gone, (QStringList{"/gastos/ver/7", "/gastos/editar/7", "/gastos/nuevo"}));
        // A row without an id has no receipt to open.
        run.screen->filas()[1]->button("Recibo")->click();
        // Gives a delayed action time to run; without the pause the check for no pages could pass
        // before anything had happened.
        QTest::qWait(20);
        QVERIFY(run.f.nav.pages.empty());
        // A row's receipt is a full page outside the shell.
        run.screen->filas()[0]->button("Recibo")->click();
        QTRY_COMPARE(run.f.nav.pages.size(), size_t(1));
        // The page pushed and the page marked as outside the shell must be the same widget, not
        // merely one of each.
        QCOMPARE(run.f.nav.outsideShell, std::vector<QWidget*>{run.f.nav.pages.back().get()});
    }

    // Builds the row alone, without screen or backend, to pin its breakpoint: 600 pixels wide is
    // still a list row and 599 is stacked. The values are the same in both: the date loses its
    // time, 1500.5 gains two decimals, and the missing customer becomes "-". Only the way they are
    // joined into lines changes, three lines against five.
    void rowValuesAndLayoutByWidth() {
        gastos_model::Gastos g = gastos_model::Gastos::fromMap(gastoFila(7));
        GastoFila fila(g, {RowAction(QStringLiteral("Ver"))});
        fila.resize(600, 120);
        fila.show();
        QTRY_VERIFY(fila.isListRow());
        QCOMPARE(fila.card()->title(), QStringLiteral("Luz"));
        QCOMPARE(fila.lines(), (QStringList{"Fecha: 2024-05-01 • Monto: 1500.50", "Proveedor: ENEE • Cliente: -",
                                            "Sucursal: Centro • Método: Efectivo"}));
        fila.resize(599, 200);
        QTRY_VERIFY(!fila.isListRow());
        QCOMPARE(fila.lines(), (QStringList{"Fecha: 2024-05-01 • Monto: 1500.50", "Proveedor: ENEE", "Cliente: -",
                                            "Sucursal: Centro", "Método: Efectivo"}));
        QCOMPARE(fila.buttons().size(), 1);
        QCOMPARE(fila.buttons().first()->accessibleName(), QStringLiteral("Ver"));
    }

    // The window's layout has no margins, so the screen is as wide as the window and the
    // breakpoint can be hit exactly: 700 keeps the toolbar in one row, 699 breaks it up.
    void toolbarInOneRowFrom700() {
        ListRun run(gastosUsuario(kTodos));
        run.f.backend.onJson(kListGet, kListPath, {{"data", Json::array()}});
        run.open(700);
        QTRY_VERIFY(run.screen->toolbarEnFila());
        QCOMPARE(run.screen->sucursalCombo()->width(), 220);
        QCOMPARE(run.screen->searchField()->y(), run.screen->sucursalCombo()->y());
        run.f.window->resize(699, 700);
        QTRY_VERIFY(!run.screen->toolbarEnFila());
        QTRY_VERIFY(run.screen->sucursalCombo()->y() > run.screen->searchField()->y());
        // Both positions are mapped to the screen, because y() is relative to each widget's own
        // parent and would not compare if those differ.
        QVERIFY(run.screen->actualizarButton()->mapTo(run.screen, QPoint()).y() >
                run.screen->sucursalCombo()->mapTo(run.screen, QPoint()).y());
        // With an empty list the visible body is the one that holds the "no expenses" label, at
        // the narrow width too.
        QCOMPARE(run.screen->currentBody(), run.screen->vacioLabel()->parentWidget());
    }

    // Two searches overlap and the older one answers last. The handler echoes the search text as
    // the row's description, so the title on screen tells which reply won.
    void staleReplyIsDropped() {
        ListRun run(gastosUsuario(kSoloVer));
        run.f.backend.on(kListGet, kListPath, [](const RecordedRequest& r) {
            // Kept in a local so that the pointer from c_str() stays valid while the row is built.
            const std::string q = r.queryValue("busqueda").toStdString();
            return FakeResponse::json({{"data", Json::array({gastoFila(1, q.empty() ? "todos" : q.c_str())})}});
        });
        run.open();
        run.f.backend.setDelay(kListGet, kListPath, 400);
        run.screen->searchField()->setText(QStringLiteral("viejo"));
        QTest::keyClick(run.screen->searchField(), Qt::Key_Return);
        // The slow request must have reached the backend before the delay is lifted, or both
        // searches would be answered at once and nothing would be stale.
        QTRY_COMPARE(run.lists().size(), 2);
        run.f.backend.clearOverrides();
        run.screen->searchField()->setText(QStringLiteral("nuevo"));
        QTest::keyClick(run.screen->searchField(), Qt::Key_Return);
        QTRY_COMPARE(run.lists().size(), 3);
        QTRY_VERIFY(!run.screen->state().loading);
        // Outlasts the 400 ms delay, so the late "viejo" reply has had its chance to overwrite the
        // rows.
        QTest::qWait(500);
        QCOMPARE(run.screen->filas().first()->card()->title(), QStringLiteral("nuevo"));
    }

    // All three replies are valid JSON that the screen cannot turn into expenses. One bad entry
    // spoils the whole page: a good row followed by the number 5 is an error, not a page with one
    // row.
    void badRepliesToastAndKeepTheRows_data() {
        QTest::addColumn<Json>("reply");
        QTest::newRow("data not a list") << Json{{"data", "x"}};
        QTest::newRow("row not an object") << Json{{"data", Json::array({gastoFila(2), 5})}};
        QTest::newRow("customer unreadable") << Json{{"data", Json::array({{{"id", 2}, {"cliente", {{"id", "x"}}}}})}};
    }
    void badRepliesToastAndKeepTheRows() {
        QFETCH(Json, reply);
        ListRun run(gastosUsuario(kSoloVer));
        run.f.backend.onJson(kListGet, kListPath, {{"data", Json::array({gastoFila(1)})}});
        run.open();
        run.f.backend.onJson(kListGet, kListPath, reply);
        run.screen->actualizarButton()->click();
        // Requires the second request as well as the end of loading, so the state left by the
        // first load cannot satisfy the wait.
        QTRY_VERIFY(run.lists().size() == 2 && !run.screen->state().loading);
        QTRY_COMPARE(run.f.toasts->seen.size(), 1);
        QVERIFY(run.f.toasts->texts().first().startsWith("Error al cargar gastos: "));
        QCOMPARE(run.screen->filas().size(), 1);
        QCOMPARE(run.screen->filas().first()->card()->title(), QStringLiteral("Luz"));
    }

    // A failed read is told, never shown as "Sin gastos"; a bare list is one page.
    void failedReadIsToldAndBareListIsAPage() {
        ListRun run(gastosUsuario(kSoloVer));
        run.f.backend.onJson(kListGet, kListPath, {{"message", "boom"}}, 500);
        run.open();
        QTRY_VERIFY(!run.screen->state().loading);
        // The empty-list body must stay hidden after a failure, so that a user does not take an
        // error for a lack of expenses.
        QVERIFY(run.screen->currentBody() != run.screen->vacioLabel()->parentWidget());
        QVERIFY(run.screen->state().loadError.startsWith(QStringLiteral("Error al cargar gastos: ")));
        QTRY_COMPARE(run.f.toasts->seen.size(), 1);
        // The same screen recovers on refresh. This reply has neither `data` nor `meta`, so its
        // two rows make up page 1 of 1.
        run.f.backend.onJson(kListGet, kListPath, Json::array({gastoFila(1), gastoFila(2)}));
        run.screen->actualizarButton()->click();
        QTRY_VERIFY(run.lists().size() == 2 && !run.screen->state().loading);
        QCOMPARE(run.screen->filas().size(), 2);
        QCOMPARE(run.screen->pager()->pageText(), QStringLiteral("1 / 1"));
    }

    // Both the list and the branch request are still unanswered when the screen is deleted. Their
    // replies must then neither touch the dead screen nor raise a toast.
    void closedMidRequestChangesNothing() {
        ListRun run(gastosUsuario(kSoloVer));
        run.f.backend.onJson(kListGet, kListPath, {{"data", Json::array({gastoFila(1)})}});
        run.f.backend.setDelay(kListGet, kListPath, 200);
        run.f.backend.setDelay(kListGet, kSucursalesPath, 200);
        // Opened by hand, because ListRun::open() waits until loading has ended and the requests
        // would no longer be pending.
        run.screen = new GastosScreen(*run.f.service, *run.f.auth);
        run.f.open(run.screen);
        QTRY_COMPARE(run.lists().size(), 1);
        // Deleting a child takes it out of its parent, so the window will not delete the screen a
        // second time. The toast host belongs to the window and lives on to be checked.
        delete run.screen;
        // Longer than the 200 ms delays, so both replies fall due while the test is still
        // watching.
        QTest::qWait(300);
        QVERIFY(run.f.toasts->seen.isEmpty());
    }
};

VOK_TEST(GastosScreenTest)
#include "gastos_screen_tests.moc"
