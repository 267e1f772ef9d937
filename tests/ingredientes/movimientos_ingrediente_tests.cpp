// The ingredient movements screen, its running balance and its stock adjustment dialog.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ingredientes_fixture.h"
#include "screens/ingredientes/ingredient_stock_adjust_dialog.h"
#include "screens/ingredientes/movimientos_ingrediente_screen.h"
#include "screens/stock/stock_dialog_support.h"
#include "screens/stock/movimientos_producto_model.h"
#include "support/test_registry.h"

namespace {

// The 5 in both paths is the ingredient id that the screen and the dialog are opened with below;
// changing one without the other leaves the requests unanswered.
const QString kMovIngGet = QStringLiteral("GET");
const QString kMovIngPath = QStringLiteral("/api/ingredientes/5/movimientos");
const QString kAjusteIngPath = QStringLiteral("/api/ingredientes/5/ajustar-stock");

// A stock row as the server sends it, with the branch name nested in an object. A null argument
// leaves its key out altogether, so the tests cover absent fields and not fields set to null.
Json stockRow(const Json& sucursalId, const Json& nombre, const Json& existencias) {
    Json row = Json::object();
    if (!sucursalId.is_null()) row["sucursal_id"] = sucursalId;
    if (!nombre.is_null()) row["sucursal"] = {{"nombre", nombre}};
    if (!existencias.is_null()) row["existencias"] = existencias;
    return row;
}

// A movement row; here the branch is a plain string, unlike the nested object of a stock row. Null
// again means no key, but a blank string such as "  " is kept, which is how the fallback from name
// to id gets tested.
Json mov(const Json& sucursal, const Json& entrada, const Json& salida, const Json& sucursalId = nullptr) {
    Json row = {{"tipo", "Ajuste"}};
    if (!sucursal.is_null()) row["sucursal"] = sucursal;
    if (!sucursalId.is_null()) row["sucursal_id"] = sucursalId;
    if (!entrada.is_null()) row["entrada"] = entrada;
    if (!salida.is_null()) row["salida"] = salida;
    return row;
}

// Goes through the same formatting as the dialogs, so expected values read "13" for a whole number
// and "-2.50" for any other.
QStringList resultantes(const Json& rows) {
    QStringList out;
    for (const Json& r : rows) out << stock_dialog_support::qty(r["stock_resultante"]);
    return out;
}

// The figures agree with each other: 10 at Centro and 2.5 at Norte make the total of 12.5, and the
// entries 1.5 and 5 make 6.5. Some quantities are strings and the user has blanks around the name,
// so the screen has to read the one and trim the other.
Json ingReply() {
    Json ing = {{"nombre", "Harina"},
                {"tipo", "Simple"},
                {"unidad", "kg"},
                {"existencias_total", 12.5},
                {"sucursales", Json::array({stockRow(3, "Centro", 10), stockRow(4, "Norte", "2.5")})}};
    Json data = Json::array({{{"tipo", "Transferencia"}, {"sucursal", "Centro"}, {"salida", 3}, {"origen", "Centro"},
                              {"destino", "Norte"}, {"usuario", " Ana "}},
                             {{"tipo", "Ajuste"}, {"sucursal", "Norte"}, {"entrada", "1.5"}},
                             {{"tipo", "Compra"}, {"sucursal", "Centro"}, {"entrada", 5}}});
    return {{"ingrediente", ing},
            {"resumen", {{"total_movimientos", 3}, {"total_entradas", 6.5}, {"total_salidas", 3}}},
            {"data", data}};
}

// Opens the screen on a canned reply and returns once the first read has ended, whether it worked
// or not. Pass a status such as 500 to start from a failed read.
struct MovIngScreen {
    IngredientesFixture f;
    MovimientosIngredienteScreen* screen = nullptr;
    explicit MovIngScreen(const Json& body = ingReply(), int width = 1300, int status = 200) {
        // Registered before the screen exists, so the first read already finds its answer.
        f.backend.onJson(kMovIngGet, kMovIngPath, body, status);
        screen = new MovimientosIngredienteScreen(*f.ingredientes, 5, f.session);
        f.open(screen, width);
        (void)QTest::qWaitFor([this] { return !f.backend.requestsTo(kMovIngGet, kMovIngPath).isEmpty(); });
        // Checked after the GET has been seen, so that a load that has not begun is not taken for
        // one that has finished.
        QTRY_VERIFY(!screen->state().loading);
    }
    // Reads the balance column through the model, which works the same in the table and the card
    // view.
    QStringList shownStocks() const {
        QStringList out;
        for (int r = 0; r < screen->model()->rowCount(); ++r)
            out << screen->model()->cellText(r, MovimientosTableModel::StockResultante);
        return out;
    }
};

}  // namespace

// The running balance shown beside the movements. Rows come newest first: a branch starts at its
// current stock, a row shows the balance reached so far, and the walk then undoes that row by
// taking off its entry and adding back its exit.
class IngredienteRunningBalanceTest : public QObject {
    Q_OBJECT
private slots:
    // In the first row Centro holds 10 now. The newest movement therefore shows 10, and undoing
    // its exit of 3 gives 13 for the one before. The entry of 5 in the last row changes nothing
    // visible, as no older row follows it.
    void walksBackFromTheCurrentStock_data() {
        QTest::addColumn<Json>("stocks");
        QTest::addColumn<Json>("movimientos");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("newest shows the stock") << Json::array({stockRow(1, "Centro", 10)})
                                                << Json::array({mov("Centro", 0, 3), mov("Centro", 5, 0)})
                                                << QStringList{"10", "13"};
        // Branches keep separate balances. Centro goes 10, then 10 - 2 = 8; Norte goes 4, then 4 +
        // 1 = 5, whatever rows of the other branch lie between.
        QTest::newRow("interleaved branches")
            << Json::array({stockRow(1, "Centro", 10), stockRow(2, "Norte", 4)})
            << Json::array({mov("Centro", 2, 0), mov("Norte", 0, 1), mov("Centro", 0, 1), mov("Norte", 3, 0)})
            << QStringList{"10", "4", "8", "5"};
        // A name of blanks and a missing name both lead to id 4, so the two rows share one
        // balance: 7, then 7 - 1 = 6.
        QTest::newRow("blank name falls back to the id")
            << Json::array({stockRow(4, nullptr, 7)}) << Json::array({mov("  ", 1, 0, 4), mov(nullptr, 0, 0, 4)})
            << QStringList{"7", "6"};
        // A stock row and a movement that both lack name and id still meet, under one common key,
        // so the movement shows 9 and not 0.
        QTest::newRow("sin-sucursal is shared") << Json::array({stockRow(nullptr, nullptr, 9)})
                                                << Json::array({mov(nullptr, 0, 2)}) << QStringList{"9"};
        // Balances may go below zero: Sur has no stock row, starts at 0, and undoing its entry of
        // 2 gives -2.
        QTest::newRow("branch without stock row starts at 0")
            << Json::array({stockRow(1, "Centro", 10)}) << Json::array({mov("Sur", 2, 0), mov("Sur", 0, 1)})
            << QStringList{"0", "-2"};
        // Names are trimmed on both sides before they are matched, but "centro" is another branch
        // than "Centro" and starts at 0.
        QTest::newRow("blanks around match, case does not")
            << Json::array({stockRow(1, " Centro ", 10)}) << Json::array({mov("Centro ", 1, 0), mov("centro", 0, 0)})
            << QStringList{"10", "0"};
        // The stock "nan" counts as 0 and the string "2.5" is read as a number, which gives -2.50.
        // After that "2,5", "inf", "abc" and a list all count as 0, so the balance stays put; a
        // single NaN let through would spoil every older row of the branch.
        QTest::newRow("unreadable quantities count 0")
            << Json::array({stockRow(1, "A", "nan")})
            << Json::array({mov("A", "2.5", 0), mov("A", "2,5", "inf"), mov("A", "abc", Json::array()), mov("A", 0, 0)})
            << QStringList{"0", "-2.50", "-2.50", "-2.50"};
    }
    void walksBackFromTheCurrentStock() {
        QFETCH(Json, stocks);
        QFETCH(Json, movimientos);
        QFETCH(QStringList, expected);
        const Json before = movimientos;
        const Json rows = movimientos_producto::conStockResultante(movimientos, stocks);
        QCOMPARE(resultantes(rows), expected);
        QCOMPARE(movimientos, before);  // the stored rows stay as received
        // The product screen's rows rest on the same walk.
        QCOMPARE(resultantes(movimientos_producto::preparedMovimientos(movimientos, stocks)), expected);
    }

    // A transfer shows its origin and destination, and a purchase shows "-" for both even though
    // it names a branch: the branch must not be copied into either column.
    void ingredientRowsKeepTheirOwnSides() {
        const Json rows = movimientos_producto::conStockResultante(
            Json::array({{{"tipo", "Compra"}, {"sucursal", "A"}}, {{"tipo", "Transferencia"}, {"origen", "A"}, {"destino", "B"}}}),
            Json::array());
        MovimientosTableModel model;
        model.setRows(rows);
        QCOMPARE(model.cellText(0, MovimientosTableModel::Origen), QStringLiteral("-"));
        QCOMPARE(model.cellText(0, MovimientosTableModel::Destino), QStringLiteral("-"));
        QCOMPARE(model.cellText(1, MovimientosTableModel::Origen), QStringLiteral("A"));
        QCOMPARE(model.cellText(1, MovimientosTableModel::Destino), QStringLiteral("B"));
    }
};

// The whole screen on a fake backend, from the first read through view changes and retry to the
// reload after an adjustment.
class MovimientosIngredienteScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Whole numbers are shown bare and others with two decimals: 10 but 12.50. The balances are 10
    // for Centro after its exit of 3, 2.50 for Norte, and 10 + 3 = 13 for the older Centro
    // purchase.
    void showsTheIngredientAndItsBalance() {
        MovIngScreen s;
        MovimientosIngredienteScreen* m = s.screen;
        QCOMPARE(m->titleLabel()->text(), QStringLiteral("Movimientos del ingrediente"));
        QCOMPARE(m->nombreLabel()->text(), QStringLiteral("Harina"));
        QCOMPARE(m->headerInfoText(), QStringLiteral("Tipo: Simple · Unidad: kg · Stock total: 12.50 · Movimientos: 3"));
        QCOMPARE(m->entradasValue()->text(), QStringLiteral("6.50"));
        QCOMPARE(m->salidasValue()->text(), QStringLiteral("3"));
        QCOMPARE(m->chipTexts(), QStringList({"Centro: 10", "Norte: 2.50"}));
        QVERIFY(m->registrarButton()->isEnabled());
        QVERIFY(m->showingTable());
        QCOMPARE(s.shownStocks(), QStringList({"10", "2.50", "13"}));
        QCOMPARE(m->model()->cellText(0, MovimientosTableModel::Usuario), QStringLiteral("Ana"));
        QCOMPARE(m->model()->cellText(0, MovimientosTableModel::Destino), QStringLiteral("Norte"));
        QCOMPARE(m->model()->cellText(2, MovimientosTableModel::Origen), QStringLiteral("-"));
        // The columns together need at least 1450 pixels although the window is 1300 wide, so they
        // must not be squeezed to fit.
        int width = 0;
        for (int c = 0; c < MovimientosTableModel::ColumnCount; ++c) width += m->table()->columnWidth(c);
        QVERIFY(width >= 1450);
        QCOMPARE(m->vistaButton(QStringLiteral("movil"))->text(), QStringLiteral("Movil"));
        // Another view shows the same values.
        m->vistaButton(QStringLiteral("movil"))->click();
        QVERIFY(m->showingCards());
        QCOMPARE(s.shownStocks(), QStringList({"10", "2.50", "13"}));
        m->vistaButton(QStringLiteral("tabla"))->click();
        QCOMPARE(s.shownStocks(), QStringList({"10", "2.50", "13"}));
    }

    // On "auto" the table needs a width of 1180 and one pixel less gives cards. An explicit choice
    // wins over the width both ways: the table stays at 600 and the cards stay at 1400.
    void autoViewFollowsTheWidth_data() {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("table");
        QTest::newRow("auto 1180") << "auto" << 1180 << true;
        QTest::newRow("auto 1179") << "auto" << 1179 << false;
        QTest::newRow("tabla narrow") << "tabla" << 600 << true;
        QTest::newRow("movil wide") << "movil" << 1400 << false;
    }
    void autoViewFollowsTheWidth() {
        QFETCH(QString, vista);
        QFETCH(int, width);
        QFETCH(bool, table);
        MovIngScreen s(ingReply(), 1300);
        s.f.window->resize(width, 700);
        s.screen->vistaButton(vista)->click();
        // The resize reaches the list area through the event loop, so the view is judged once the
        // area really has the new width.
        QTRY_COMPARE(s.screen->listArea()->width(), width);
        QCOMPARE(s.screen->showingTable(), table);
        QCOMPARE(s.screen->showingCards(), !table);
    }

    // Movements are still listed when the reply lacks the ingredient. With no stock to start from,
    // the balances begin at 0: the newest Centro row shows 0 and the older one 0 + 3 = 3. The
    // title falls back to the id, and the chips give way to a single line of text.
    void withoutIngredientTheAdjustmentIsOff() {
        Json body = ingReply();
        body.erase("ingrediente");
        MovIngScreen s(body);
        QVERIFY(!s.screen->registrarButton()->isEnabled());
        QCOMPARE(s.screen->chipTexts(), QStringList({"Sin sucursales con stock registradas."}));
        QCOMPARE(s.screen->nombreLabel()->text(), QStringLiteral("Ingrediente #5"));
        QCOMPARE(s.shownStocks(), QStringList({"0", "0", "3"}));
    }

    // A failed first read is no empty history: its error and "Reintentar" in place of the
    // page, and the retry shows the movements.
    void failedFirstLoadIsToldInPlace() {
        MovIngScreen s(Json{{"message", "Caído"}}, 1300, 500);
        QTRY_VERIFY(s.f.toasts->hasError(QStringLiteral("Error cargando movimientos: Caído")));
        QVERIFY(!s.screen->registrarButton()->isEnabled());
        QVERIFY(!s.screen->showingEmpty());
        QVERIFY(s.screen->failedPage()->isVisible());
        auto* retry = s.screen->failedPage()->findChild<QPushButton*>();
        QVERIFY(retry && retry->text() == QStringLiteral("Reintentar"));
        // Replaces the failing answer before the click, so the retry is the first request to get
        // the good one.
        s.f.backend.onJson(kMovIngGet, kMovIngPath, ingReply());
        retry->click();
        QTRY_VERIFY(!s.screen->state().loading && s.screen->showingTable());
        QVERIFY(!s.screen->failedPage()->isVisible());
        QVERIFY(!s.screen->reloadBar()->isVisible());
    }

    // Compares the full list of navigations, so going to the list twice would fail as well.
    void volverFallsBackToTheList() {
        MovIngScreen s;
        s.screen->volverButton()->click();
        QCOMPARE(s.f.nav.gone, QStringList({"/ingredientes"}));
    }

    // The dialog opens with the first branch of the reply already chosen, id 3, so an amount and a
    // reason are enough to save.
    void savedAdjustmentReloadsTheScreen() {
        MovIngScreen s;
        s.f.backend.onJson(QStringLiteral("POST"), kAjusteIngPath, {{"ok", true}});
        s.screen->registrarButton()->click();
        auto* dialog = stock_test::openDialog<IngredientStockAdjustDialog>(s.screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->sucursalElegida(), QStringLiteral("3"));
        dialog->cantidadEdit()->setText(QStringLiteral("1"));
        dialog->motivoEdit()->setText(QStringLiteral("Conteo"));
        dialog->guardarButton()->click();
        // The second GET is the reload. Waiting for it first keeps the loading check below from
        // passing on the state before the reload.
        QTRY_COMPARE(s.f.backend.requestsTo(kMovIngGet, kMovIngPath).size(), 2);
        QTRY_VERIFY(!s.screen->state().loading);
        QTRY_VERIFY(s.screen->registrarButton()->isEnabled());
    }
};

namespace {

// Runs one adjustment dialog and counts how often its saved callback fires. The callback holds
// this object's address, so an instance must not be copied or moved while the task lives. The
// tests create it after the fixture, whose service the task uses, so it is also destroyed first.
struct IngAdjustRun {
    int saved = 0;
    QCoro::Task<void> task;
    IngredientStockAdjustDialog* dialog = nullptr;
    IngAdjustRun(IngredientesFixture& f, Json stocks)
        : task(IngredientStockAdjustDialog::show(
              f.screen, 5, QStringLiteral("Harina"),
              [this]() -> QCoro::Task<void> {
                  ++saved;
                  co_return;
              },
              *f.ingredientes, std::move(stocks))) {
        // Done in the body because the default of the dialog member is applied after the task has
        // been started, and would wipe a pointer set any earlier.
        dialog = stock_test::openDialog<IngredientStockAdjustDialog>(f.screen);
    }
    void fill(const QString& cantidad, const QString& motivo) {
        dialog->cantidadEdit()->setText(cantidad);
        dialog->motivoEdit()->setText(motivo);
    }
};

// One row for each case: a whole stock, a fractional one, a branch with no name and an unreadable
// stock, and a branch whose id is not a number. Tests pick them by position, so the order matters.
Json ingStocks() {
    return Json::array({stockRow(3, "Centro", 12), stockRow(4, "Norte", 12.5), stockRow(6, nullptr, "abc"),
                        stockRow("x", "Rara", 1)});
}

}  // namespace

// The adjustment dialog alone, without the movements screen: what it shows, what it refuses, and
// what becomes of it during and after a save.
class IngredientStockAdjustDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Rows with bad data are still offered: all four branches are in the list, and the one without
    // a name appears as "Sucursal".
    void stockLineFollowsTheBranch() {
        IngredientesFixture f;
        f.open();
        IngAdjustRun run(f, ingStocks());
        IngredientStockAdjustDialog* d = run.dialog;
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Registrar ajuste de stock"));
        QCOMPARE(d->sucursalCombo()->count(), 4);
        QCOMPARE(d->sucursalCombo()->itemText(2), QStringLiteral("Sucursal"));
        QCOMPARE(d->stockActualLabel()->text(), QStringLiteral("Stock actual en sucursal: 12"));
        // Emits the signal that a user's choice gives; setting the index from code would not emit
        // activated.
        d->sucursalCombo()->activated(1);
        QCOMPARE(d->stockActualLabel()->text(), QStringLiteral("Stock actual en sucursal: 12.50"));
        // An unreadable stock (branch 6) and an unknown branch (99) both read as 0, while "-" is
        // kept for having no branch at all.
        QCOMPARE(d->_stockActualTexto(QStringLiteral("6")), QStringLiteral("0"));
        QCOMPARE(d->_stockActualTexto(QStringLiteral("99")), QStringLiteral("0"));
        QCOMPARE(d->_stockActualTexto(QString()), QStringLiteral("-"));
        d->reject();
        QTRY_VERIFY(run.task.isReady());
    }

    // With no branches the dialog still opens, but saving stops at a toast and sends nothing, even
    // with a valid amount and reason.
    void withoutStockRowsNoBranchIsChosen() {
        IngredientesFixture f;
        f.open();
        IngAdjustRun run(f, Json::array());
        QCOMPARE(run.dialog->sucursalCombo()->count(), 0);
        QCOMPARE(run.dialog->stockActualLabel()->text(), QStringLiteral("Stock actual en sucursal: -"));
        run.fill(QStringLiteral("2"), QStringLiteral("Merma"));
        run.dialog->guardarButton()->click();
        QTRY_VERIFY(f.toasts->hasError(QStringLiteral("Seleccione una sucursal")));
        QVERIFY(f.posts(kAjusteIngPath).isEmpty());
        run.dialog->reject();
    }

    // A row breaks one field and leaves the other valid, which also shows that an error does not
    // spill over to its neighbour. The comma in "1,5" is refused and not read as 1.5. "nan" and
    // "inf" need a check of their own, since Qt's number parsing accepts them.
    void badInputIsRefused_data() {
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("cantidadError");
        QTest::addColumn<QString>("motivoError");
        const QString bad = QStringLiteral("Ingrese una cantidad valida");
        for (const char* c : {"1,5", "0", "-3", "abc", "", "nan", "inf"})
            QTest::newRow(c) << QString::fromUtf8(c) << "Merma" << bad << "";
        QTest::newRow("blank motivo") << "2" << "   " << "" << "Ingrese el motivo";
    }
    void badInputIsRefused() {
        QFETCH(QString, cantidad);
        QFETCH(QString, motivo);
        QFETCH(QString, cantidadError);
        QFETCH(QString, motivoError);
        IngredientesFixture f;
        f.open();
        IngAdjustRun run(f, ingStocks());
        run.fill(cantidad, motivo);
        run.dialog->guardarButton()->click();
        QCOMPARE(run.dialog->fieldError(QStringLiteral("cantidad")), cantidadError);
        QCOMPARE(run.dialog->fieldError(QStringLiteral("motivo")), motivoError);
        // Gives a request sent by mistake the time to arrive, as the check for no POST would
        // otherwise pass too early.
        QTest::qWait(20);
        QVERIFY(f.posts(kAjusteIngPath).isEmpty());
        run.dialog->reject();
    }

    // The delay of 150 ms keeps the save pending while the test tries to close the dialog and to
    // save again. Escape, close() and reject() must all leave it visible, and the second click
    // must not produce a second POST.
    void exitIsSentOnceAndCannotBeDismissedWhileSaving() {
        IngredientesFixture f;
        f.backend.onJson(QStringLiteral("POST"), kAjusteIngPath, {{"ok", true}});
        f.backend.setDelay(QStringLiteral("POST"), kAjusteIngPath, 150);
        f.open();
        IngAdjustRun run(f, ingStocks());
        run.dialog->salidaButton()->click();
        QCOMPARE(run.dialog->tipo(), QStringLiteral("salida"));
        run.fill(QStringLiteral(" 2.5 "), QStringLiteral("Merma"));
        run.dialog->detalleEdit()->setPlainText(QStringLiteral("   "));
        run.dialog->guardarButton()->click();
        QVERIFY(run.dialog->isSaving());
        QVERIFY(!run.dialog->guardarButton()->isEnabled());
        QVERIFY(!run.dialog->cancelarButton()->isEnabled());
        QVERIFY(run.dialog->guardarButton()->text().isEmpty());  // the progress circle stands in its place
        QTest::keyClick(run.dialog, Qt::Key_Escape);
        run.dialog->close();
        run.dialog->reject();
        QVERIFY(run.dialog->isVisible());
        run.dialog->guardarButton()->click();
        QTRY_VERIFY(run.task.isReady());
        QCOMPARE(f.posts(kAjusteIngPath).size(), 1);
        // The amount typed as " 2.5 " is sent as the number 2.5, and the detail made of blanks
        // leaves no key.
        QCOMPARE(f.posts(kAjusteIngPath).first().body,
                 QByteArray(R"({"sucursal_id":3,"tipo":"salida","cantidad":2.5,"motivo":"Merma"})"));
        QVERIFY(f.toasts->has(QStringLiteral("Ajuste guardado")));
        QCOMPARE(run.saved, 1);
    }

    // Two ways to fail. With status 422 the server's own message reaches the toast. Index 3 is the
    // branch with id "x", which fails before anything is sent, so the 200 of that row is never
    // used.
    void failuresKeepTheDialogOpen_data() {
        QTest::addColumn<int>("branchIndex");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("server message") << 0 << 422 << "Error guardando ajuste: Stock insuficiente";
        QTest::newRow("branch id not an integer") << 3 << 200 << "Error guardando ajuste: Sucursal invalida: x";
    }
    void failuresKeepTheDialogOpen() {
        QFETCH(int, branchIndex);
        QFETCH(int, status);
        QFETCH(QString, toast);
        IngredientesFixture f;
        f.backend.onJson(QStringLiteral("POST"), kAjusteIngPath, {{"message", "Stock insuficiente"}}, status);
        f.open();
        IngAdjustRun run(f, ingStocks());
        run.dialog->sucursalCombo()->activated(branchIndex);
        run.fill(QStringLiteral("3"), QStringLiteral("Merma"));
        run.dialog->guardarButton()->click();
        QTRY_VERIFY(f.toasts->hasError(toast));
        // The button comes back once the failed save has wound up, and the typed amount is still
        // there, so the user can try again without filling in the form anew.
        QTRY_VERIFY(run.dialog->guardarButton()->isEnabled());
        QCOMPARE(run.dialog->guardarButton()->text(), QStringLiteral("Guardar"));
        QVERIFY(run.dialog->isVisible());
        QCOMPARE(run.dialog->cantidadEdit()->text(), QStringLiteral("3"));
        QCOMPARE(run.saved, 0);
        QCOMPARE(f.posts(kAjusteIngPath).size(), branchIndex == 3 ? 0 : 1);
        run.dialog->reject();
    }

    // The window goes away while the POST is still waiting for its reply. The task must
    // nevertheless finish, the request must still reach the backend, and the saved callback must
    // not run, since the screen it would reload is gone.
    void screenClosedMidSaveIsHarmless() {
        IngredientesFixture f;
        f.backend.onJson(QStringLiteral("POST"), kAjusteIngPath, {{"ok", true}});
        f.backend.setDelay(QStringLiteral("POST"), kAjusteIngPath, 100);
        f.open();
        IngAdjustRun run(f, ingStocks());
        run.fill(QStringLiteral("3"), QStringLiteral("Merma"));
        run.dialog->guardarButton()->click();
        // From here on run.dialog is left alone, as the dialog may have gone with the window.
        f.window.reset();
        QTRY_VERIFY(run.task.isReady());
        QTRY_COMPARE(f.posts(kAjusteIngPath).size(), 1);
        // Longer than the reply's delay of 100 ms, so a late answer has had its chance to fire the
        // callback before the count is checked.
        QTest::qWait(150);
        QCOMPARE(run.saved, 0);
    }
};

VOK_TEST(IngredienteRunningBalanceTest)
VOK_TEST(MovimientosIngredienteScreenTest)
VOK_TEST(IngredientStockAdjustDialogTest)
#include "movimientos_ingrediente_tests.moc"
