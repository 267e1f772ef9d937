/*
 * Tests the three stock dialogs (adjust, transfer, produce) and the registry through which they
 * are opened. Each dialog's show() returns a coroutine task: the test finds the open dialog, types
 * and clicks as a user would, then compares the request body and toasts and waits for the task to
 * finish. Refused input must send nothing and keep the dialog open; a refusal by the server must
 * also leave it usable. Bodies are compared as exact bytes in several tests, so field order and
 * number format count there. Quantity rules differ between dialogs: the adjustment refuses a
 * decimal comma, while transfer and production accept it.
 */
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/honduras_clock.h"
#include "screens/productos/stock/produce_product_dialog.h"
#include "screens/productos/stock/product_stock_adjust_dialog.h"
#include "screens/productos/stock/stock_dialog_openers.h"
#include "screens/productos/stock/transfer_stock_dialog.h"
#include "support/test_registry.h"
#include "widgets/retry_bar.h"
#include "stock_test_support.h"

using stock_test::Fixture;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

const QString kForaneas = QStringLiteral("/api/productos/foraneas");
const QString kAjuste = QStringLiteral("/api/productos/7/ajustar-stock");
const QString kTransferir = QStringLiteral("/api/productos/transferir");
const QString kProducir = QStringLiteral("/api/productos/producir/7");

// Three branches whose ids start at 3. producto() belongs to branch 3, so a transfer has two
// destinations left, Norte and Sur.
Json sucursales() {
    return Json::array({{{"id", 3}, {"nombre", "Centro"}}, {{"id", 4}, {"nombre", "Norte"}}, {{"id", 5}, {"nombre", "Sur"}}});
}

// Branch 4 comes first although the branch list starts with 3, which makes it visible that the
// dialog opens on the first stock row. Its stock is text, the other a number, as both kinds must
// be read.
Json stocks() {
    return Json::array({{{"sucursal_id", 4}, {"existencias", "12.5"}}, {{"sucursal_id", 3}, {"existencias", 2}}});
}

// The adjustment dialog over the fixture's screen, its branches loaded.
struct AdjustRun {
    // The fixture must outlive this struct. The save callback captures this, so an AdjustRun must
    // not be copied or moved while its task runs.
    Fixture& f;
    // Declared before task because members are initialised in order, and the callback handed to
    // show() counts here.
    int saved = 0;
    QCoro::Task<void> task;
    ProductStockAdjustDialog* dialog = nullptr;

    // Starts show() in the initialiser list, then finds the dialog and waits until its branches
    // are read. The default prices cover a fraction, a whole number and none at all. The dialog
    // stays null if none opened, so a test can check it before use.
    AdjustRun(Fixture& fx, Json stockRows, std::optional<double> precio = 12.5, std::optional<double> compra = 12,
              std::optional<double> mayorista = std::nullopt)
        : f(fx),
          task(ProductStockAdjustDialog::show(
              fx.screen,
              [this]() -> QCoro::Task<void> {
                  ++saved;
                  co_return;
              },
              precio, compra, mayorista, 7, QStringLiteral("Café molido"), *fx.service, std::move(stockRows))) {
        dialog = stock_test::openDialog<ProductStockAdjustDialog>(fx.screen);
        if (dialog) (void)QTest::qWaitFor([this] { return !dialog->isLoading(); });
    }
    // Sets the quantity and the reason, the two fields an adjustment cannot go without. The branch
    // is left as the dialog chose it.
    void fill(const QString& cantidad, const QString& motivo) {
        dialog->cantidadEdit()->setText(cantidad);
        dialog->motivoEdit()->setText(motivo);
    }
};

}  // namespace

class ProductStockAdjustDialogTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnFirstStockRowBranch() {
        Fixture f;
        f.backend.onJson(QStringLiteral("GET"), kForaneas, {{"sucursales", sucursales()}});
        f.open();
        // The first stock row names branch 9, which the list does not hold: it stays chosen.
        AdjustRun run(f, Json::array({{{"sucursal_id", 9}, {"existencias", 4}}}));
        QVERIFY(run.dialog);
        QCOMPARE(run.dialog->windowTitle(), QStringLiteral("Registrar ajuste de stock"));
        QCOMPARE(run.dialog->sucursalElegida(), QStringLiteral("9"));
        QCOMPARE(run.dialog->sucursalCombo()->count(), 3);
        QCOMPARE(run.dialog->stockActualLabel()->text(), QStringLiteral("Stock actual en sucursal: 4"));
        // Prices follow the same format as stock: 12.5 shows as "12.50", 12 as "12", and a missing
        // price leaves the field empty.
        QCOMPARE(run.dialog->precioEdit()->text(), QStringLiteral("12.50"));
        QCOMPARE(run.dialog->precioCompraEdit()->text(), QStringLiteral("12"));
        QCOMPARE(run.dialog->precioMayoristaEdit()->text(), QString());
        QCOMPARE(run.dialog->tipo(), QStringLiteral("entrada"));
        // Another branch without a stock row reads "0".
        run.dialog->sucursalCombo()->setCurrentIndex(1);
        // QComboBox sends activated for a user's choice and not for setCurrentIndex, so the signal
        // is emitted by hand to make the dialog take the new branch.
        emit run.dialog->sucursalCombo()->activated(1);
        QCOMPARE(run.dialog->sucursalElegida(), QStringLiteral("4"));
        QCOMPARE(run.dialog->stockActualLabel()->text(), QStringLiteral("Stock actual en sucursal: 0"));
        run.dialog->cancelarButton()->click();
        QTRY_VERIFY(run.task.isReady());
        // Cancelling ends the task without a request.
        QVERIFY(f.posts(kAjuste).isEmpty());
    }

    // A branch's stock line reads its row's `existencias` as a number from its text (0
    // when it is none) with 2 decimals only when fractional, whatever the row's kinds.
    void stockLineOfABranch_data() {
        QTest::addColumn<QString>("sucursal");
        QTest::addColumn<QString>("texto");
        QTest::newRow("fraction as text") << "4" << "12.50";
        QTest::newRow("whole number") << "3" << "2";
        QTest::newRow("real with decimals") << "7" << "3.25";
        QTest::newRow("not a number") << "5" << "0";
        QTest::newRow("no row") << "8" << "0";
        // No chosen branch gives "-", which is different from a branch without a stock row, whose
        // stock is 0.
        QTest::newRow("no branch") << "" << "-";
    }
    void stockLineOfABranch() {
        QFETCH(QString, sucursal);
        QFETCH(QString, texto);
        Fixture f;
        f.backend.onJson(QStringLiteral("GET"), kForaneas, {{"sucursales", sucursales()}});
        f.open();
        Json rows = stocks();
        rows.push_back({{"sucursal_id", 5}, {"existencias", "abc"}});
        // This row carries its branch id as text, so the lookup has to match "7" whether the id
        // came as text or as number.
        rows.push_back({{"sucursal_id", "7"}, {"existencias", 3.25}});
        AdjustRun run(f, rows);
        QVERIFY(run.dialog);
        // Asks for the text directly, which lets the test use branches 7 and 8 although the combo
        // does not list them.
        QCOMPARE(run.dialog->_stockActualTexto(sucursal), texto);
        run.dialog->cancelarButton()->click();
        QTRY_VERIFY(run.task.isReady());
    }

    void withoutStockRowsTheFirstBranchIsChosen() {
        Fixture f;
        f.backend.onJson(QStringLiteral("GET"), kForaneas, {{"sucursales", sucursales()}});
        f.open();
        // With no stock row to take a branch from, the choice falls to the first entry of the
        // branch list.
        AdjustRun run(f, Json::array());
        QCOMPARE(run.dialog->sucursalElegida(), QStringLiteral("3"));
        QCOMPARE(run.dialog->sucursalCombo()->currentText(), QStringLiteral("Centro"));
    }

    void withoutBranchesSavingStopsAtTheBranch() {
        Fixture f;
        // A failed lookup does not raise an error toast of its own here; it shows up as a dialog
        // with no branch to choose.
        f.backend.setStatus(QStringLiteral("GET"), kForaneas, 500);  // the lookups answer an empty set
        f.open();
        AdjustRun run(f, Json::array());
        QCOMPARE(run.dialog->stockActualLabel()->text(), QStringLiteral("Stock actual en sucursal: -"));
        // Quantity and reason are valid on purpose, so the missing branch is the one thing left
        // that can stop the save.
        run.fill(QStringLiteral("2"), QStringLiteral("Conteo"));
        run.dialog->guardarButton()->click();
        QTRY_VERIFY(f.toasts->hasError(QStringLiteral("Seleccione una sucursal")));
        QVERIFY(f.posts(kAjuste).isEmpty());
        QVERIFY(run.dialog->isVisible());
    }

    void malformedBranchListIsToasted() {
        Fixture f;
        // The answer is a 200 whose list is a text. Unlike the failed request, which reads as no
        // branches, this one is told to the user.
        f.backend.onJson(QStringLiteral("GET"), kForaneas, {{"sucursales", "ninguna"}});
        f.open();
        AdjustRun run(f, Json::array());
        QTRY_VERIFY(f.toasts->last().startsWith(QStringLiteral("No se pudieron cargar sucursales: ")));
        QCOMPARE(run.dialog->sucursalCombo()->count(), 0);
        QVERIFY(run.dialog->cantidadEdit()->isVisible());  // the form shows anyway
    }

    // Rows vary one field at a time and keep the others valid. An empty price is allowed, as the
    // quantity rows show by expecting an error on "cantidad" alone.
    void fieldsAreValidated_data() {
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        // "1,5" is refused here because this dialog reads a decimal point; the transfer and
        // production dialogs take "2,5" as 2.5.
        QTest::newRow("decimal comma") << "1,5" << "" << "Conteo" << "cantidad" << "Ingrese una cantidad mayor a 0";
        QTest::newRow("zero") << "0" << "" << "Conteo" << "cantidad" << "Ingrese una cantidad mayor a 0";
        QTest::newRow("negative price") << "1.5" << "-3" << "Conteo" << "precio" << "Inválido";
        QTest::newRow("unreadable price") << "1.5" << "12,5" << "Conteo" << "precio" << "Inválido";
        // The reason is trimmed before the check, so blanks count as empty.
        QTest::newRow("blank reason") << "1.5" << "" << "   " << "motivo" << "Ingrese un motivo";
    }
    void fieldsAreValidated() {
        QFETCH(QString, cantidad);
        QFETCH(QString, precio);
        QFETCH(QString, motivo);
        QFETCH(QString, field);
        QFETCH(QString, message);
        Fixture f;
        f.backend.onJson(QStringLiteral("GET"), kForaneas, {{"sucursales", sucursales()}});
        // A working reply is registered on purpose: if validation let the form through, the POST
        // would succeed and be found below.
        f.backend.onJson(QStringLiteral("POST"), kAjuste, {{"ok", true}});
        f.open();
        AdjustRun run(f, stocks());
        run.fill(cantidad, motivo);
        run.dialog->precioEdit()->setText(precio);
        run.dialog->guardarButton()->click();
        QTRY_COMPARE(run.dialog->fieldError(field), message);
        // Gives a request sent by mistake time to arrive, so that an empty list of posts means
        // something.
        QTest::qWait(50);
        QVERIFY(f.posts(kAjuste).isEmpty());
        QVERIFY(run.dialog->isVisible());
    }

    // An entry sends the prices that are filled in and leaves out the blank ones. Here precio
    // comes from the opener (20) and precio_mayorista is typed (18), while precio_compra holds
    // just spaces.
    void entryWithPointQuantitySendsPricesGiven() {
        Fixture f;
        f.backend.onJson(QStringLiteral("GET"), kForaneas, {{"sucursales", sucursales()}});
        f.backend.onJson(QStringLiteral("POST"), kAjuste, {{"ok", true}});
        f.open();
        AdjustRun run(f, stocks(), 20, std::nullopt, std::nullopt);
        run.fill(QStringLiteral(" 1.5 "), QStringLiteral(" Compra local "));
        run.dialog->precioCompraEdit()->setText(QStringLiteral("  "));  // empty: not sent
        run.dialog->precioMayoristaEdit()->setText(QStringLiteral("18"));
        run.dialog->detalleEdit()->setPlainText(QStringLiteral("  factura 12  "));
        run.dialog->guardarButton()->click();
        QTRY_COMPARE(f.posts(kAjuste).size(), 1);
        // Branch 4 comes from the first stock row. Texts are trimmed, and quantity and prices go
        // out as real numbers, so 20 is written 20.0. The comparison is byte for byte, so a
        // changed field order fails too.
        QCOMPARE(f.posts(kAjuste).first().body,
                 QByteArray("{\"sucursal_id\":4,\"tipo\":\"entrada\",\"cantidad\":1.5,\"motivo\":\"Compra local\","
                            "\"detalle\":\"factura 12\",\"precio\":20.0,\"precio_mayorista\":18.0}"));
    }

    // A branch id past 2^32 goes whole, not cut to 32 bits.
    void aWideBranchIdIsSentWhole() {
        Fixture f;
        f.backend.onJson(QStringLiteral("GET"), kForaneas,
                         {{"sucursales", Json::array({{{"id", 4294967300LL}, {"nombre", "Centro"}}})}});
        f.backend.onJson(QStringLiteral("POST"), kAjuste, {{"ok", true}});
        f.open();
        AdjustRun run(f, Json::array());
        QCOMPARE(run.dialog->sucursalElegida(), QStringLiteral("4294967300"));
        // An exit leaves the prices out, and the detail is not sent because it is empty, which
        // keeps the expected body short.
        run.dialog->salidaButton()->click();
        run.fill(QStringLiteral("3"), QStringLiteral("Merma"));
        run.dialog->guardarButton()->click();
        QTRY_COMPARE(f.posts(kAjuste).size(), 1);
        QCOMPARE(f.posts(kAjuste).first().body,
                 QByteArray("{\"sucursal_id\":4294967300,\"tipo\":\"salida\",\"cantidad\":3.0,\"motivo\":\"Merma\"}"));
        QTRY_VERIFY(run.task.isReady());
    }

    // Switching to "salida" hides the prices. The opener's 12.50 and 12 stay in their fields, yet
    // the body must not carry them, and a negative wholesale price must not block the save.
    void exitSendsNoPriceAndSavesOnce() {
        Fixture f;
        f.backend.onJson(QStringLiteral("GET"), kForaneas, {{"sucursales", sucursales()}});
        f.backend.onJson(QStringLiteral("POST"), kAjuste, {{"ok", true}});
        f.open();
        AdjustRun run(f, stocks());
        run.dialog->precioMayoristaEdit()->setText(QStringLiteral("-5"));  // hidden: neither checked nor sent
        run.dialog->salidaButton()->click();
        QCOMPARE(run.dialog->tipo(), QStringLiteral("salida"));
        QVERIFY(!run.dialog->preciosSection()->isVisible());
        run.fill(QStringLiteral("3"), QStringLiteral("Merma"));
        run.dialog->guardarButton()->click();
        // While the save runs nothing can be sent twice or closed.
        QVERIFY(!run.dialog->guardarButton()->isEnabled());
        QVERIFY(!run.dialog->cancelarButton()->isEnabled());
        // The second click falls on a disabled button. reject() is called directly because Escape
        // or the window's close button can reach it without the cancel button, so the dialog
        // itself has to ignore it during a save.
        run.dialog->guardarButton()->click();
        run.dialog->reject();
        QTRY_VERIFY(run.task.isReady());
        // Counted after the task has ended, when a second request would already have been made.
        QCOMPARE(f.posts(kAjuste).size(), 1);
        QCOMPARE(f.posts(kAjuste).first().body,
                 QByteArray("{\"sucursal_id\":4,\"tipo\":\"salida\",\"cantidad\":3.0,\"motivo\":\"Merma\"}"));
        QVERIFY(f.toasts->has(QStringLiteral("Ajuste guardado")));
        QTRY_COMPARE(run.saved, 1);
    }

    // A 2xx has moved the stock whatever its body: an answer that is no map is a saved
    // adjustment, told once, never an error inviting a second one.
    void aSuccessOfAnyBodyIsSaved() {
        Fixture f;
        f.backend.onJson(QStringLiteral("GET"), kForaneas, {{"sucursales", sucursales()}});
        // A list is valid JSON but not the object a reply normally is; the status alone decides
        // that the stock was adjusted.
        f.backend.onJson(QStringLiteral("POST"), kAjuste, Json::array({1}), 200);
        f.open();
        AdjustRun run(f, stocks());
        run.fill(QStringLiteral("3"), QStringLiteral("Merma"));
        run.dialog->guardarButton()->click();
        QTRY_VERIFY(run.task.isReady());
        QVERIFY(f.toasts->has(QStringLiteral("Ajuste guardado")));
        // Both a success toast and an error toast would be wrong, so the absence of errors is
        // checked separately.
        QVERIFY(!f.toasts->hasAnyError());
        QTRY_COMPARE(run.saved, 1);
        QCOMPARE(f.posts(kAjuste).size(), 1);
    }

    void refusalKeepsTheDialogOpen_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("server message") << 422 << Json{{"message", "Stock insuficiente"}}
                                        << "Error guardando ajuste: Stock insuficiente";
    }
    void refusalKeepsTheDialogOpen() {
        QFETCH(int, status);
        QFETCH(Json, body);
        QFETCH(QString, toast);
        Fixture f;
        f.backend.onJson(QStringLiteral("GET"), kForaneas, {{"sucursales", sucursales()}});
        // The refusal comes from the server, after local validation has passed, so the request is
        // really sent once.
        f.backend.onJson(QStringLiteral("POST"), kAjuste, body, status);
        f.open();
        AdjustRun run(f, stocks());
        run.fill(QStringLiteral("3"), QStringLiteral("Merma"));
        run.dialog->guardarButton()->click();
        QTRY_VERIFY(f.toasts->hasError(toast));
        // The button comes back after the answer, which lets the user correct the entry and try
        // again; the typed quantity is still there for that.
        QTRY_VERIFY(run.dialog->guardarButton()->isEnabled());
        QVERIFY(run.dialog->isVisible());
        QCOMPARE(run.dialog->cantidadEdit()->text(), QStringLiteral("3"));
        // The saved callback belongs to success alone, since it is what makes the opener reload.
        QCOMPARE(run.saved, 0);
    }

    void screenClosedMidSaveIsHarmless() {
        Fixture f;
        f.backend.onJson(QStringLiteral("GET"), kForaneas, {{"sucursales", sucursales()}});
        f.backend.onJson(QStringLiteral("POST"), kAjuste, {{"ok", true}});
        // The delay keeps the answer pending long enough for the window to be closed first.
        f.backend.setDelay(QStringLiteral("POST"), kAjuste, 100);
        f.open();
        AdjustRun run(f, stocks());
        run.fill(QStringLiteral("3"), QStringLiteral("Merma"));
        run.dialog->guardarButton()->click();
        f.window.reset();  // the screen goes, and its dialog with it
        // The task must still end after its dialog is deleted; one that waited for ever would hold
        // its coroutine frame. run.dialog is dangling from here on and is not touched.
        QTRY_VERIFY(run.task.isReady());
        QTRY_COMPARE(f.posts(kAjuste).size(), 1);
        // Waits longer than the 100 ms delay so the late answer has landed. The save reached the
        // server, but the callback is not called because its screen is gone.
        QTest::qWait(150);
        QCOMPARE(run.saved, 0);
    }
};

namespace {

// The product as the transfer and production dialogs receive it. The branch id is text while the
// expected bodies carry the number 3, so the dialogs have to convert it.
Json producto(double existencias, const char* tipo = "Estandar") {
    return {{"id", 7}, {"nombre", "Café molido"}, {"sucursal_id", "3"}, {"existencias", existencias}, {"tipo", tipo}};
}

// Runs a transfer with a callback that counts successes. succeeded stands before task because
// show() receives a callback that writes to it, and the struct must stay in place while the task
// runs.
struct TransferRun {
    int succeeded = 0;
    QCoro::Task<void> task;
    TransferStockDialog* dialog = nullptr;
    TransferRun(Fixture& f, Json prod, Json branches = sucursales())
        : task(TransferStockDialog::show(f.screen, std::move(prod), *f.service, std::move(branches),
                                         [this] { ++succeeded; })) {}
    // Separate from the constructor because some products are refused without a dialog, and
    // waiting for one there would just run into the timeout.
    void open(Fixture& f) { dialog = stock_test::openDialog<TransferStockDialog>(f.screen); }
    // findText gives -1 for a name that is not listed, and setCurrentIndex(-1) clears the choice.
    // Passing an empty name is therefore how a test leaves the destination open.
    void choose(const QString& destino, const QString& cantidad) {
        dialog->destinoCombo()->setCurrentIndex(dialog->destinoCombo()->findText(destino));
        dialog->cantidadEdit()->setText(cantidad);
    }
};

}  // namespace

class TransferStockDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Services have no stock to move, and a stock of -1 means unlimited, as number or as text. The
    // service row has a stock of 10, so its type alone must be enough to refuse it.
    void productsWithoutTransferAreRefused_data() {
        QTest::addColumn<Json>("prod");
        QTest::newRow("service") << producto(10, "Servicio");
        QTest::newRow("unlimited") << producto(-1);
        QTest::newRow("unlimited as text") << Json{{"id", 7}, {"sucursal_id", 3}, {"existencias", "-1"}};
    }
    void productsWithoutTransferAreRefused() {
        QFETCH(Json, prod);
        Fixture f;
        f.open();
        TransferRun run(f, prod);
        // Ready straight after the call, with no event loop run in between: the refusal happens
        // before any dialog is created.
        QVERIFY(run.task.isReady());
        QVERIFY(!f.screen->findChild<TransferStockDialog*>());
        QCOMPARE(f.toasts->last(), QStringLiteral("Este producto no requiere transferencia de stock."));
    }

    void destinationsLeaveOutTheOwnBranch() {
        Fixture f;
        f.open();
        TransferRun run(f, producto(10));
        run.open(f);
        QVERIFY(run.dialog);
        QCOMPARE(run.dialog->windowTitle(), QStringLiteral("Transferir stock"));
        QCOMPARE(run.dialog->productoLabel()->text(), QStringLiteral("Producto: Café molido"));
        QCOMPARE(run.dialog->disponibleLabel()->text(), QStringLiteral("Cantidad a transferir (Disponible: 10)"));
        // Three branches less the product's own. The own id is the text "3" and the listed one the
        // number 3, so the comparison must not depend on the kind.
        QCOMPARE(run.dialog->destinoCombo()->count(), 2);
        QCOMPARE(run.dialog->destinoCombo()->findText(QStringLiteral("Centro")), -1);
        // No destination is chosen beforehand, so the user has to pick one; a default could send
        // stock to the wrong branch.
        QCOMPARE(run.dialog->destinoCombo()->currentIndex(), -1);
        QCOMPARE(run.dialog->fechaButton()->text(), QStringLiteral("Seleccionar fecha"));
        // isVisibleTo asks about the button's own hidden flag relative to the dialog, and there is
        // no date yet to remove.
        QVERIFY(!run.dialog->quitarFechaButton()->isVisibleTo(run.dialog));
        run.dialog->cancelarButton()->click();
        QTRY_VERIFY(run.task.isReady());
        QVERIFY(f.posts(kTransferir).isEmpty());
    }

    // Opened without branches (the opener's read failed), the dialog reads them; a failed
    // read is told in the dialog with "Reintentar", and nothing is sent until they came.
    void failedBranchReadIsToldInTheDialog_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("texto");
        QTest::newRow("server down") << 500 << Json{{"message", "Sin base"}} << "Error cargando sucursales: Sin base";
        QTest::newRow("not a list") << 200 << Json{{"sucursales", "x"}}
                                    << "Error cargando sucursales: sucursales no es una lista";
    }
    // Goes through failure, blocked sending, retry and a transfer that works, in the same dialog.
    // The empty branch list passed to show() is what makes the dialog read the branches itself.
    void failedBranchReadIsToldInTheDialog() {
        QFETCH(int, status);
        QFETCH(Json, reply);
        QFETCH(QString, texto);
        Fixture f;
        f.backend.onJson(QStringLiteral("POST"), kTransferir, {{"ok", true}});
        f.backend.onJson(QStringLiteral("GET"), kForaneas, reply, status);
        f.open();
        TransferRun run(f, producto(10), Json::array());
        run.open(f);
        QVERIFY(run.dialog);
        QTRY_VERIFY(run.dialog->sucursalesFallo()->isVisible());
        // Compared by its beginning, since the bar may show more after the reason.
        QVERIFY(run.dialog->sucursalesFallo()->error().startsWith(texto));
        QVERIFY(!run.dialog->transferirButton()->isEnabled());
        run.dialog->cantidadEdit()->setText(QStringLiteral("2"));
        // Return in the quantity field is a second way to submit, so disabling the button alone
        // would not be enough.
        QTest::keyClick(run.dialog->cantidadEdit(), Qt::Key_Return);
        QTest::qWait(50);
        QVERIFY(f.posts(kTransferir).isEmpty());

        // Replaces the failing reply before the retry button is pressed.
        f.backend.onJson(QStringLiteral("GET"), kForaneas, {{"sucursales", sucursales()}});
        run.dialog->sucursalesFallo()->retryButton()->click();
        QTRY_VERIFY(!run.dialog->sucursalesFallo()->isVisible());
        QVERIFY(run.dialog->transferirButton()->isEnabled());
        // The own branch is left out of the branches read here too, just as when the opener passes
        // them.
        QCOMPARE(run.dialog->destinoCombo()->count(), 2);
        run.choose(QStringLiteral("Norte"), QStringLiteral("2"));
        run.dialog->transferirButton()->click();
        QTRY_COMPARE(f.posts(kTransferir).size(), 1);
    }

    // Branches given: no read of its own.
    void givenBranchesAreNotReadAgain() {
        Fixture f;
        f.open();
        // The count is taken beforehand and compared, so requests made while the fixture opened
        // would not upset the test.
        const int antes = int(f.backend.requestsTo(QStringLiteral("GET"), kForaneas).size());
        TransferRun run(f, producto(10));
        run.open(f);
        QTest::qWait(50);
        QCOMPARE(int(f.backend.requestsTo(QStringLiteral("GET"), kForaneas).size()), antes);
        QVERIFY(!run.dialog->sucursalesFallo()->isVisible());
        QVERIFY(run.dialog->transferirButton()->isEnabled());
        run.dialog->cancelarButton()->click();
        QTRY_VERIFY(run.task.isReady());
    }

    void invalidInputIsRefused_data() {
        QTest::addColumn<Json>("branches");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("toast");
        const QString invalid = QStringLiteral("Selecciona sucursal y cantidad válida (>0)");
        // Without another branch the combo is empty, which ends in the same message as leaving the
        // destination open.
        QTest::newRow("only own branch") << Json::array({{{"id", 3}, {"nombre", "Centro"}}}) << "" << "2" << invalid;
        QTest::newRow("no destination") << sucursales() << "" << "2" << invalid;
        QTest::newRow("unreadable") << sucursales() << "Norte" << "dos" << invalid;
        QTest::newRow("zero") << sucursales() << "Norte" << "0" << invalid;
        // 11 is more than the 10 available. The limit is written as a real number, "10.0", in this
        // message, though the label shows "10".
        QTest::newRow("above stock") << sucursales() << "Norte" << "11"
                                     << "Cantidad supera el stock disponible (10.0).";
    }
    void invalidInputIsRefused() {
        QFETCH(Json, branches);
        QFETCH(QString, destino);
        QFETCH(QString, cantidad);
        QFETCH(QString, toast);
        Fixture f;
        f.backend.onJson(QStringLiteral("POST"), kTransferir, {{"ok", true}});
        f.open();
        TransferRun run(f, producto(10), branches);
        run.open(f);
        run.choose(destino, cantidad);
        run.dialog->transferirButton()->click();
        // Entries of seen pair an error flag with the text, so this checks that the refusal came
        // as an error. It can be read at once because no request is involved.
        QCOMPARE(f.toasts->seen.last(), qMakePair(true, toast));
        QTest::qWait(50);
        QVERIFY(f.posts(kTransferir).isEmpty());
        QVERIFY(run.dialog->isVisible());
        // The text is left as typed, even when it is not a number, so that the user can correct
        // it.
        QCOMPARE(run.dialog->cantidadEdit()->text(), cantidad);
    }

    // The rest is worked out from the stock of 10: 8 leaves 2 and adds the low stock warning, 5
    // leaves 5 without one, and "2,5" is read as 2.5 and leaves 7.5. No date is chosen, so the
    // body has no fecha.
    void transferTellsTheRest_data() {
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("low rest") << "8"
                                  << QByteArray("{\"producto_id\":7,\"sucursal_origen_id\":3,\"sucursal_destino_id\":4,"
                                                "\"cantidad\":8.0}")
                                  << QStringList{"Transferencia realizada", "Stock restante en origen: 2",
                                                 "Stock bajo (restante: 2)"};
        QTest::newRow("rest five") << "5"
                                   << QByteArray("{\"producto_id\":7,\"sucursal_origen_id\":3,\"sucursal_destino_id\":4,"
                                                 "\"cantidad\":5.0}")
                                   << QStringList{"Transferencia realizada", "Stock restante en origen: 5"};
        QTest::newRow("decimal comma") << "2,5"
                                       << QByteArray("{\"producto_id\":7,\"sucursal_origen_id\":3,\"sucursal_destino_id\":4,"
                                                     "\"cantidad\":2.5}")
                                       << QStringList{"Transferencia realizada", "Stock restante en origen: 7.5"};
    }
    void transferTellsTheRest() {
        QFETCH(QString, cantidad);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, toasts);
        Fixture f;
        f.backend.onJson(QStringLiteral("POST"), kTransferir, {{"ok", true}});
        f.open();
        TransferRun run(f, producto(10));
        run.open(f);
        run.choose(QStringLiteral("Norte"), cantidad);
        run.dialog->transferirButton()->click();
        QVERIFY(!run.dialog->transferirButton()->isEnabled());  // no second transfer while this one runs
        run.dialog->transferirButton()->click();
        QTRY_VERIFY(run.task.isReady());
        QCOMPARE(f.posts(kTransferir).size(), 1);
        QCOMPARE(f.posts(kTransferir).first().body, body);
        // Compares the full list of toasts in order, so an extra or repeated message fails as well
        // as a missing one.
        QCOMPARE(f.toasts->texts(), toasts);
        QCOMPARE(run.succeeded, 1);
    }

    // Follows a date from the calendar to the request, then reopens the picker and cancels it to
    // show that a date counts once it is accepted.
    void chosenDateIsSentAndCanBeCleared() {
        Fixture f;
        f.backend.onJson(QStringLiteral("POST"), kTransferir, {{"ok", true}});
        f.open();
        TransferRun run(f, producto(10));
        run.open(f);
        QDialog* picker = run.dialog->abrirSelectorFecha();
        // Today is taken from the Honduras clock and not from the machine's date, since the two
        // can differ near midnight.
        const QDate today = HondurasClock::today();
        QCOMPARE(run.dialog->calendario()->selectedDate(), today);
        // The range runs from 1 January two years back to 1 January of next year, so for a day in
        // 2026 it is 2024-01-01 to 2027-01-01.
        QCOMPARE(run.dialog->calendario()->minimumDate(), QDate(today.year() - 2, 1, 1));
        QCOMPARE(run.dialog->calendario()->maximumDate(), QDate(today.year() + 1, 1, 1));
        // The first day of the current year lies inside the range whatever day the test runs.
        const QDate day(today.year(), 1, 1);
        run.dialog->calendario()->setSelectedDate(day);
        picker->accept();
        QCOMPARE(run.dialog->fechaButton()->text(), day.toString(QStringLiteral("yyyy-MM-dd")));
        QVERIFY(run.dialog->quitarFechaButton()->isVisibleTo(run.dialog));
        // A cancelled picker keeps the date.
        QDialog* again = run.dialog->abrirSelectorFecha();
        run.dialog->calendario()->setSelectedDate(today);
        again->reject();
        QCOMPARE(run.dialog->fecha(), std::optional<QDate>(day));

        run.choose(QStringLiteral("Sur"), QStringLiteral("1"));
        run.dialog->transferirButton()->click();
        QTRY_COMPARE(f.posts(kTransferir).size(), 1);
        // Read from the parsed JSON and not compared as bytes, because the date changes with the
        // year in which the test runs.
        QCOMPARE(QString::fromStdString((*f.posts(kTransferir).first().json)["fecha"].get<std::string>()),
                 day.toString(QStringLiteral("yyyy-MM-dd")));
    }

    void clearedDateIsNotSent() {
        Fixture f;
        f.backend.onJson(QStringLiteral("POST"), kTransferir, {{"ok", true}});
        f.open();
        TransferRun run(f, producto(10));
        run.open(f);
        // Sets the date without the calendar, as this test is about removing it.
        run.dialog->setFecha(QDate(2026, 3, 4));
        run.dialog->quitarFechaButton()->click();
        QCOMPARE(run.dialog->fechaButton()->text(), QStringLiteral("Seleccionar fecha"));
        run.choose(QStringLiteral("Sur"), QStringLiteral("1"));
        run.dialog->transferirButton()->click();
        QTRY_COMPARE(f.posts(kTransferir).size(), 1);
        // A removed date leaves the key out altogether; sending it as null or as empty text would
        // fail here.
        QVERIFY(!f.posts(kTransferir).first().json->contains("fecha"));
    }

    void refusalShowsTheServerText_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("toast");
        // The server's message stands alone here, without a prefix like the adjustment's "Error
        // guardando ajuste: ".
        QTest::newRow("message verbatim") << 422 << Json{{"message", "Sucursal destino cerrada"}}
                                          << "Sucursal destino cerrada";
        // The body has no message field, so its error text is not used and the user gets a
        // sentence with the status instead.
        QTest::newRow("no message") << 500 << Json{{"error", "x"}} << "El servidor respondió con el estado HTTP 500.";
    }
    void refusalShowsTheServerText() {
        QFETCH(int, status);
        QFETCH(Json, body);
        QFETCH(QString, toast);
        Fixture f;
        f.backend.onJson(QStringLiteral("POST"), kTransferir, body, status);
        f.open();
        TransferRun run(f, producto(10));
        run.open(f);
        run.choose(QStringLiteral("Norte"), QStringLiteral("2"));
        run.dialog->transferirButton()->click();
        QTRY_VERIFY(f.toasts->hasError(toast));
        // The button returns once the answer is handled, so the same transfer can be tried again.
        QTRY_VERIFY(run.dialog->transferirButton()->isEnabled());
        QVERIFY(run.dialog->isVisible());
        QCOMPARE(run.succeeded, 0);
    }

    void unreachableBackendIsToldInSpanish() {
        Fixture f;
        f.open();
        // Uses its own client on a loopback port where nothing is expected to answer, so the
        // failure happens in the connection and no HTTP status exists.
        HttpClient dead(QStringLiteral("http://127.0.0.1:1/api"));
        ProductosService service(dead);
        auto task = TransferStockDialog::show(f.screen, producto(10), service, sucursales());
        auto* dialog = stock_test::openDialog<TransferStockDialog>(f.screen);
        dialog->destinoCombo()->setCurrentIndex(0);
        dialog->cantidadEdit()->setText(QStringLiteral("1"));
        dialog->transferirButton()->click();
        QTRY_VERIFY(dialog->transferirButton()->isEnabled());
        // The flag marks the last toast as an error. Its exact wording is left open; what counts
        // is that the technical name of the exception does not reach the user.
        QVERIFY(f.toasts->seen.last().first);
        QVERIFY(!f.toasts->last().contains(QStringLiteral("HttpError")));
        // Closing the dialog and waiting for the task ends the coroutine while the service and
        // client it uses are still in scope.
        dialog->cancelarButton()->click();
        QTRY_VERIFY(task.isReady());
    }
};

class ProduceProductDialogTest : public QObject {
    Q_OBJECT
private slots:
    // The id has to be a whole number and the branch a positive one. 7.5 must not be cut to 7, and
    // "0" as text is refused like a missing branch.
    void invalidProductOrBranchIsRefused_data() {
        QTest::addColumn<Json>("prod");
        QTest::newRow("no id") << Json{{"sucursal_id", 3}, {"existencias", 4}};
        QTest::newRow("real id") << Json{{"id", 7.5}, {"sucursal_id", 3}};
        QTest::newRow("no branch") << Json{{"id", 7}, {"sucursal_id", nullptr}};
        QTest::newRow("branch zero") << Json{{"id", 7}, {"sucursal_id", "0"}};
    }
    void invalidProductOrBranchIsRefused() {
        QFETCH(Json, prod);
        Fixture f;
        f.open();
        int called = 0;
        auto task = ProduceProductDialog::show(f.screen, [&] { ++called; }, prod, *f.service);
        // The check comes before the dialog is built, so the task is already finished and no
        // dialog is found under the screen.
        QVERIFY(task.isReady());
        QVERIFY(!f.screen->findChild<ProduceProductDialog*>());
        QCOMPARE(f.toasts->last(), QStringLiteral("Producto o sucursal inválidos."));
        QCOMPARE(called, 0);
    }

    // The estimate adds the typed quantity to the stock of 4: "8" gives 12 and "2,5" gives 6.5.
    // Empty or negative input adds nothing, so the line stays at 4 and does not drop to 2.
    void estimateFollowsTheTyping_data() {
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("estimado");
        QTest::newRow("eight") << "8" << "Nuevo stock estimado: 12";
        QTest::newRow("comma") << "2,5" << "Nuevo stock estimado: 6.5";
        QTest::newRow("empty") << "" << "Nuevo stock estimado: 4";
        QTest::newRow("negative") << "-2" << "Nuevo stock estimado: 4";
    }
    void estimateFollowsTheTyping() {
        QFETCH(QString, cantidad);
        QFETCH(QString, estimado);
        Fixture f;
        f.open();
        auto task = ProduceProductDialog::show(f.screen, [] {}, producto(4), *f.service);
        auto* dialog = stock_test::openDialog<ProduceProductDialog>(f.screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Producir producto"));
        QCOMPARE(dialog->cantidadEdit()->text(), QStringLiteral("1"));
        QCOMPARE(dialog->stockLabel()->text(), QStringLiteral("Stock actual: 4"));
        // The dialog starts with a quantity of 1, so the first estimate is 4 + 1 = 5 before
        // anything is typed.
        QCOMPARE(dialog->estimadoLabel()->text(), QStringLiteral("Nuevo stock estimado: 5"));
        dialog->cantidadEdit()->clear();
        // Sends the keys one by one, as a user would, so the estimate also passes through
        // half-typed values such as "2,".
        QTest::keyClicks(dialog->cantidadEdit(), cantidad);
        QCOMPARE(dialog->estimadoLabel()->text(), estimado);
        dialog->cancelarButton()->click();
        QTRY_VERIFY(task.isReady());
    }

    void unreadableQuantityIsRefused() {
        Fixture f;
        f.backend.onJson(QStringLiteral("POST"), kProducir, {{"ok", true}});
        f.open();
        auto task = ProduceProductDialog::show(f.screen, [] {}, producto(4), *f.service);
        auto* dialog = stock_test::openDialog<ProduceProductDialog>(f.screen);
        dialog->cantidadEdit()->setText(QStringLiteral("ocho"));
        dialog->producirButton()->click();
        // The toast is there right after the click because the quantity is checked locally before
        // a request is made.
        QCOMPARE(f.toasts->seen.last(), qMakePair(true, QStringLiteral("Cantidad inválida (>0).")));
        QTest::qWait(50);
        QVERIFY(f.posts(kProducir).isEmpty());
        dialog->cancelarButton()->click();
        QTRY_VERIFY(task.isReady());
    }

    void productionIsSentOnceAndCalledBack() {
        Fixture f;
        f.backend.onJson(QStringLiteral("POST"), kProducir, {{"ok", true}});
        f.open();
        int called = 0;
        auto task = ProduceProductDialog::show(f.screen, [&] { ++called; }, producto(4), *f.service);
        auto* dialog = stock_test::openDialog<ProduceProductDialog>(f.screen);
        dialog->cantidadEdit()->setText(QStringLiteral("2,5"));
        dialog->producirButton()->click();
        QVERIFY(!dialog->producirButton()->isEnabled());
        // A click on a disabled button does nothing in Qt, so the one request counted below also
        // shows that the button was disabled in time.
        dialog->producirButton()->click();
        QTRY_VERIFY(task.isReady());
        QCOMPARE(f.posts(kProducir).size(), 1);
        // The body carries the branch as a number although producto() gives it as text; the
        // product id travels in the path.
        QCOMPARE(f.posts(kProducir).first().body, QByteArray("{\"sucursal_id\":3,\"cantidad\":2.5}"));
        // The quantity in the toast comes out with a point even though it was typed with a comma.
        QCOMPARE(f.toasts->seen.last(), qMakePair(false, QStringLiteral("Producción registrada (+2.5)")));
        QCOMPARE(called, 1);
    }

    void refusalKeepsTheDialog() {
        Fixture f;
        f.backend.onJson(QStringLiteral("POST"), kProducir, {{"message", "Faltan ingredientes"}}, 422);
        f.open();
        int called = 0;
        auto task = ProduceProductDialog::show(f.screen, [&] { ++called; }, producto(4), *f.service);
        auto* dialog = stock_test::openDialog<ProduceProductDialog>(f.screen);
        // Clicked without typing, so the initial quantity of 1 is what goes out, written as 1.0.
        dialog->producirButton()->click();
        QTRY_VERIFY(f.toasts->hasError(QStringLiteral("Faltan ingredientes")));
        QTRY_VERIFY(dialog->producirButton()->isEnabled());
        QVERIFY(dialog->isVisible());
        QCOMPARE(f.posts(kProducir).first().body, QByteArray("{\"sucursal_id\":3,\"cantidad\":1.0}"));
        // The callback is for a production that was registered; after a refusal the dialog stays
        // and the opener hears nothing.
        QCOMPARE(called, 0);
    }
};

class StockDialogRegistryTest : public QObject {
    Q_OBJECT
private slots:
    // The product list and detail open the dialogs through the registry only.
    void openersOpenTheDialogs() {
        // Both entries are callable objects that must be filled before use, and calling an empty
        // std::function would throw. Checking them first gives a clear failure instead.
        QVERIFY(bool(stock_dialogs::transfer()));
        QVERIFY(bool(stock_dialogs::produce()));
        Fixture f;
        f.open();
        // Both openers take the same kinds of argument: parent, product, service, branches and
        // callback. The callback is left empty here because the dialog is cancelled and there is
        // no success to report.
        auto task = stock_dialogs::transfer()(f.screen, producto(10), *f.service, sucursales(), {});
        auto* dialog = stock_test::openDialog<TransferStockDialog>(f.screen);
        QVERIFY(dialog);
        dialog->cancelarButton()->click();
        QTRY_VERIFY(task.isReady());
        // Production needs no list of branches, since the product brings its own, so an empty
        // array is enough.
        auto produce = stock_dialogs::produce()(f.screen, producto(4), *f.service, Json::array(), [] {});
        auto* produceDialog = stock_test::openDialog<ProduceProductDialog>(f.screen);
        QVERIFY(produceDialog);
        produceDialog->cancelarButton()->click();
        QTRY_VERIFY(produce.isReady());
    }
};

// One registration per test class. The single .moc include below serves all four, because their
// Q_OBJECT classes live in the same source file.
VOK_TEST(ProductStockAdjustDialogTest)
VOK_TEST(TransferStockDialogTest)
VOK_TEST(ProduceProductDialogTest)
VOK_TEST(StockDialogRegistryTest)
#include "stock_dialogs_tests.moc"
