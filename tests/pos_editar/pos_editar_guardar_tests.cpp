/*
 * Checks how the sale editor saves and invoices: what it sends, what it refuses to send, and how
 * the buttons, messages and navigation follow the answers. Each test opens a stored sale or a
 * quick sale through EditorFixture, presses the real buttons or calls the screen, and compares the
 * recorded requests. Invoicing asks for confirmation, checks the payments, stores the sale and
 * then requests the invoice. A save needs a lock on a stored sale, while a new one is created
 * first and has no token to send. Several tests delay or withhold a reply to look at the state in
 * between.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "screens/ventas/editor/pos_editar_logic.h"
#include "screens/ventas/pos/cart_panel.h"
#include "screens/ventas/pos/catalogo_grid.h"
#include "screens/ventas/pos/catalogo_panel.h"
#include "screens/ventas/pos/pos_dialogs.h"
#include "screens/ventas/pos/totales_block.h"
#include "support/test_registry.h"
#include "tests/pos_editar/editor_fixture.h"

using namespace editortest;

namespace {
// The amount handed over defaults to 0. A cash payment left that way is still invoiced with
// monto_entregado equal to its amount, as the quick sale test shows.
pagos_model::Pago pagoDe(const char* metodo, double monto, double entregado = 0) {
    pagos_model::Pago p;
    p.metodo = QString::fromLatin1(metodo);
    p.monto = monto;
    p.montoEntregado = entregado;
    return p;
}
// Confirms the invoice question.
bool confirmarFactura(EditorFixture& f) {
    auto* q = f.dialog<ConfirmDialog>();
    // No dialog appeared within the polling time; the caller's QVERIFY then fails instead of a
    // null pointer being used.
    if (!q) return false;
    QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
    return true;
}
}  // namespace

class PosEditarGuardarTest : public QObject {
    Q_OBJECT
private slots:
    void savingAStoredSaleSendsJson() {
        EditorFixture f;
        f.open(42);
        // The reply is held for 300 ms so that the disabled buttons can be seen while the save
        // runs.
        f.backend.setDelay("POST", "/api/ventas/update/42", 300);
        QTest::mouseClick(f.screen->cart()->guardarButton(), Qt::LeftButton);
        // Waits for whichever sign of the save shows first, the request or the disabled button,
        // before both buttons are checked.
        QTRY_VERIFY(!f.backend.requestsTo("POST", "/api/ventas/update/42").isEmpty() ||
                    !f.screen->cart()->guardarButton()->isEnabled());
        QVERIFY(!f.screen->cart()->guardarButton()->isEnabled());  // no second start while it runs
        QVERIFY(!f.screen->cart()->facturarButton()->isEnabled());
        QTRY_VERIFY(f.toastTexts().contains(QStringLiteral("Venta actualizada")));
        const QByteArray body = f.backend.requestsTo("POST", "/api/ventas/update/42").front().body;
        // Compared as text, so the order of the fields is checked too, with the lock's token
        // first.
        QVERIFY2(body.startsWith(R"({"edit_lock_token":"t1","solo_actualizar":true,"mesa_id":null,)"), body.constData());
        QVERIFY(body.contains(R"("tipo_registro":"Venta","condicion_pago":"Contado","costo_envio":0.0,)"));
        // The number formats count as well: the quantity is written as the integer 1, the price as
        // 100.0.
        QVERIFY(body.contains(R"("items":[{"producto_id":7,"cantidad":1,"precio":100.0}])"));
        // Once the save is answered and the lock is still held, the sale can be saved again.
        QVERIFY(f.screen->cart()->guardarButton()->isEnabled());
    }

    // Receipt files go as a form, which still carries the sale's kind, condition, due date
    // and the receipts stored before.
    void receiptsGoAsAFormThatLosesNothing() {
        EditorFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ticket.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PNGDATA");
        file.close();
        // The stored sale is changed before open, because the editor takes these values from the
        // reply it loads.
        f.venta["condicion_pago"] = "Credito";
        f.venta["fecha_vencimiento"] = "2026-03-07";
        f.venta["pagos"] = Json::array({{{"metodo", "Tarjeta"}, {"monto", 5}, {"recibo", "recibos/previo.jpg"}}});
        // Opened as "apartado", which is what turns tipo_registro from "Venta" into "Apartado" in
        // the form.
        f.open(42, true);
        auto p = pagoDe("Transferencia", 12.5, 12.5);
        p.comprobantePath = path;
        f.screen->agregarPago(p, std::nullopt, std::nullopt);
        // A receipt given as bytes has no file name. This is the third payment, index 2, so its
        // part is named recibo_2.bin.
        f.screen->agregarPago(pagoDe("NubraPay", 1), QByteArray("raw"), std::nullopt);
        QTest::mouseClick(f.screen->cart()->guardarButton(), Qt::LeftButton);
        QTRY_VERIFY(f.toastTexts().contains(QStringLiteral("Venta actualizada")));
        const RecordedRequest r = f.backend.requestsTo("POST", "/api/ventas/update/42").front();
        // The first ten parts are compared in order: the form starts with the token, as the JSON
        // body does.
        QCOMPARE(r.partNames().mid(0, 10),
                 QStringList({"edit_lock_token", "solo_actualizar", "mesa_id", "cliente_id", "tipo_documento",
                              "tipo_registro", "condicion_pago", "fecha_vencimiento", "costo_envio", "propina"}));
        QCOMPARE(r.partText("tipo_registro"), QStringLiteral("Apartado"));
        QCOMPARE(r.partText("condicion_pago"), QStringLiteral("Credito"));
        QCOMPARE(r.partText("fecha_vencimiento"), QStringLiteral("2026-03-07"));
        // A form has no booleans, so the true of the JSON body becomes "1" here.
        QCOMPARE(r.partText("solo_actualizar"), QStringLiteral("1"));
        // Amounts travel as text with two decimals: 100.0 becomes "100.00" and 12.5 becomes
        // "12.50".
        QCOMPARE(r.partText("items[0][precio]"), QStringLiteral("100.00"));
        QCOMPARE(r.partText("pagos[1][monto]"), QStringLiteral("12.50"));
        QCOMPARE(r.partText("pagos[1][monto_entregado]"), QStringLiteral("12.50"));
        // The receipt stored earlier goes back as a text part holding its path. Sending it as a
        // file, or leaving it out, would not say which stored receipt the payment keeps.
        const auto* stored = r.part(QStringLiteral("pagos[0][recibo]"));
        QVERIFY(stored && !stored->isFile());
        QCOMPARE(stored->text(), QStringLiteral("recibos/previo.jpg"));
        const auto* ticket = r.part(QStringLiteral("pagos[1][recibo]"));
        QVERIFY(ticket && ticket->isFile());
        // The part carries the bare file name, without the temporary directory of the path.
        QCOMPARE(ticket->fileName, QStringLiteral("ticket.png"));
        QCOMPARE(ticket->data, QByteArray("PNGDATA"));
        QCOMPARE(r.part(QStringLiteral("pagos[2][recibo]"))->fileName, QStringLiteral("recibo_2.bin"));
    }

    void aCreatedSaleTakesItsIdButHoldsNoLock() {
        EditorFixture f;
        f.openRapida();
        f.screen->addToCart(f.screen->state().productos.front());
        QTest::mouseClick(f.screen->cart()->guardarButton(), Qt::LeftButton);
        QTRY_VERIFY(f.toastTexts().contains(QStringLiteral("Venta creada")));
        // The reply's id is adopted, so from here the editor works on sale 15 instead of a new
        // one.
        QCOMPARE(f.screen->ventaIdOperativo(), 15);
        const QByteArray body = f.backend.requestsTo("POST", "/api/ventas/store").front().body;
        // The body starts at solo_actualizar: a sale that does not exist yet has no lock token to
        // send.
        QVERIFY2(body.startsWith(R"({"solo_actualizar":true,"mesa_id":null,"cliente_id":5,"tipo_documento":"Recibo","tipo_registro":"Venta",)"),
                 body.constData());
        // The sale now has an id but no lock was taken for it, so both buttons go off. A new sale
        // needs no lock, which is why they worked before.
        QTRY_VERIFY(!f.screen->cart()->guardarButton()->isEnabled());
        QVERIFY(!f.screen->cart()->facturarButton()->isEnabled());
        QVERIFY(f.screen->cotizacionButton()->isVisible());
    }

    // Locked but not read yet: a tapped product neither enables "Guardar" nor sends the
    // cart over the stored lines.
    void aStoredSaleIsNotSavedBeforeItIsRead() {
        EditorFixture f;
        // Just the sale's own reply is late, so the lock and the catalogue arrive first and leave
        // the editor in the state under test.
        f.backend.setDelay("GET", "/api/ventas/42", 800);
        // The loads are not awaited, since waiting for all nine would also wait for the sale.
        f.open(42, false, false);
        QTRY_VERIFY(f.screen->lock()->tieneLock());
        QTRY_VERIFY(!f.screen->state().productos.empty());
        QVERIFY(!f.screen->state().ventaLeida);
        f.screen->addToCart(f.screen->state().productos.front());
        QVERIFY(!f.screen->cart()->guardarButton()->isEnabled());
        QVERIFY(!f.screen->cart()->facturarButton()->isEnabled());
        QTest::mouseClick(f.screen->cart()->guardarButton(), Qt::LeftButton);
        // The button is disabled and swallows the click, so the save is also called directly: the
        // method itself must refuse while the sale is unread.
        vok::test::wait(f.screen->actualizarVenta());
        QVERIFY(f.backend.requestsTo("POST", "/api/ventas/update/42").isEmpty());
        // Once read, the stored sale is what the editor holds and saves.
        QTRY_VERIFY_WITH_TIMEOUT(f.screen->state().ventaLeida, 5000);
        QTRY_VERIFY(f.screen->cart()->guardarButton()->isEnabled());
        QCOMPARE(f.screen->state().items.size(), size_t(1));
    }

    // A create answered without a readable id may have stored the sale: the buttons stay
    // off, the cashier is told where to find it, and a second press sends nothing.
    void aCreateWithoutAnIdIsSentOnce_data() {
        QTest::addColumn<bool>("facturar");
        QTest::newRow("Guardar") << false;
        QTest::newRow("Facturar") << true;
    }
    void aCreateWithoutAnIdIsSentOnce() {
        QFETCH(bool, facturar);
        EditorFixture f;
        // Registered after the fixture's own route, so this answer without an id replaces the one
        // that gives "15".
        f.backend.onJson("POST", "/api/ventas/store", {{"message", "ok"}});
        f.openRapida();
        f.screen->addToCart(f.screen->state().productos.front());
        // 100.00 covers the whole total, so the cash check does not stop the "Facturar" row before
        // it creates the sale.
        f.screen->agregarPago(pagoDe("Efectivo", 100), std::nullopt, std::nullopt);
        QPushButton* boton = facturar ? f.screen->cart()->facturarButton() : f.screen->cart()->guardarButton();
        // The first press sends the create, after the question when invoicing. The second finds
        // the button disabled, so no further question is expected.
        for (int vez = 0; vez < 2; ++vez) {
            QTest::mouseClick(boton, Qt::LeftButton);
            if (facturar && vez == 0) QVERIFY(confirmarFactura(f));
            if (vez == 0) QTRY_COMPARE(f.backend.requestsTo("POST", "/api/ventas/store").size(), 1);
        }
        // Calls the save past the disabled button; the count below must still be one.
        vok::test::wait(f.screen->actualizarVenta());
        const QString aviso = QStringLiteral(
            "Venta creada, pero la respuesta no indicó su número: búsquela en la lista de ventas antes de volver a "
            "registrarla.");
        QTRY_VERIFY(f.toastTexts().contains(aviso));
        // A string list's contains compares whole texts, so the longer notice, which begins with
        // the same words, does not match here.
        QVERIFY(!f.toastTexts().contains(QStringLiteral("Venta creada")));
        QTRY_VERIFY(!f.screen->state().ocupado);
        QVERIFY(!f.screen->cart()->guardarButton()->isEnabled());
        QVERIFY(!f.screen->cart()->facturarButton()->isEnabled());
        QCOMPARE(f.backend.requestsTo("POST", "/api/ventas/store").size(), 1);
        // Without an id there is nothing to invoice and no invoice page to go to, so both must
        // stay empty.
        QVERIFY(f.trailOf(QStringLiteral("/api/ventas/facturar")).isEmpty());
        QVERIFY(f.navigator.gone.isEmpty());
    }

    // From the cash check to the invoice request the payments, the cart and the customer
    // stay as checked: the invoice carries what the check passed.
    void whatTheCashCheckPassedIsInvoiced() {
        EditorFixture f;
        f.open(42);
        // Paid in full, 100.00 of 100.00, so the cash check passes and the flow reaches the
        // requests.
        f.screen->agregarPago(pagoDe("Efectivo", 100, 100), std::nullopt, std::nullopt);
        f.backend.setDelay("POST", "/api/ventas/update/42", 300);
        QTest::mouseClick(f.screen->cart()->facturarButton(), Qt::LeftButton);
        QVERIFY(confirmarFactura(f));
        QTRY_VERIFY(!f.backend.requestsTo("POST", "/api/ventas/update/42").isEmpty() ||
                    f.screen->lock()->token().has_value());
        QVERIFY(f.screen->state().ocupado);
        // Four changes are tried while the editor is busy: removing the payment, adding another,
        // adding the product and clearing the customer. Each must be ignored.
        f.screen->eliminarPago(0);
        f.screen->agregarPago(pagoDe("Tarjeta", 1), std::nullopt, std::nullopt);
        f.screen->addToCart(f.screen->state().productos.front());
        f.screen->setCliente(std::nullopt);
        // One payment would also be left if the cash had been swapped for the card, so the
        // invoice's body below settles which one it is.
        QCOMPARE(f.screen->state().pagos.size(), size_t(1));
        // The product is the one already in the cart; had the tap counted, the quantity would be
        // 2.
        QCOMPARE(f.screen->state().items.front().cantidad, qint64(1));
        QTRY_COMPARE(f.navigator.gone, QStringList{"/ventas/factura/42"});
        const QByteArray body = f.backend.requestsTo("POST", "/api/ventas/facturar/42").front().body;
        // The customer was cleared during the run, yet the invoice still names customer 5.
        QVERIFY2(body.contains(R"("cliente_id":5,)"), body.constData());
        QVERIFY2(body.contains(R"("pagos":[{"metodo":"Efectivo","monto":100.0,"monto_entregado":100.0}])"), body.constData());
    }

    void theIdOfACreateAnswer_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("id");  // 0: none
        QTest::newRow("venta id as text") << QByteArray(R"({"venta":{"id":"15"}})") << qint64(15);
        // The top-level id wins over the one inside "venta": 16, not 3.
        QTest::newRow("top-level id") << QByteArray(R"({"id":16,"venta":{"id":3}})") << qint64(16);
        QTest::newRow("data id") << QByteArray(R"({"data":{"id":"17"}})") << qint64(17);
        // Text that is not a number counts as no id, the same as a missing field.
        QTest::newRow("unreadable") << QByteArray(R"({"id":"x"})") << qint64(0);
        QTest::newRow("no id") << QByteArray(R"({"message":"ok"})") << qint64(0);
        // A list is valid JSON but has no fields; it must give no id instead of taking its first
        // element.
        QTest::newRow("a list") << QByteArray(R"([15])") << qint64(0);
    }
    void theIdOfACreateAnswer() {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, id);
        // The function returns an optional; value_or(0) folds "none" into the 0 used by the rows.
        QCOMPARE(pos_editar::extractVentaId(Json::parse(answer.toStdString())).value_or(0), id);
    }

    // Refused before anything is sent.
    void invoiceChecks_data() {
        QTest::addColumn<QString>("condicion");
        QTest::addColumn<double>("pagado");
        QTest::addColumn<bool>("descuento");
        QTest::addColumn<QString>("message");
        // The total is 100.00 and 90.00 is paid, so 10.00 is missing.
        QTest::newRow("cash short") << "Contado" << 90.0 << false
                                    << "Para ventas de contado debe cubrir el 100%. Faltan L. 10.00";
        // With 10 % off, the total to cover is 90.00; 89.99 leaves one cent missing. Checked
        // against the undiscounted total, the message would say 10.01.
        QTest::newRow("cash short of the discounted total")
            << "Contado" << 89.99 << true << "Para ventas de contado debe cubrir el 100%. Faltan L. 0.01";
        // A credit sale need not be covered in full, but its payments may not pass the total:
        // 100.01 against 100.00 is refused.
        QTest::newRow("credit a cent over") << "Credito" << 100.01 << false
                                            << "El total de pagos no puede exceder el total a cobrar de la venta";
    }
    void invoiceChecks() {
        QFETCH(QString, condicion);
        QFETCH(double, pagado);
        QFETCH(bool, descuento);
        QFETCH(QString, message);
        EditorFixture f;
        f.open(42);
        f.screen->setCondicionPago(condicion);
        f.screen->agregarPago(pagoDe("Efectivo", pagado, pagado), std::nullopt, std::nullopt);
        if (descuento) {
            QTest::mouseClick(f.screen->cart()->totales()->descuentoRow()->button(), Qt::LeftButton);
            auto* d = f.dialog<DescuentoDialog>();
            QVERIFY(d);
            // The dialog takes a percentage, while the state keeps the fraction: 10 becomes 0.1.
            d->field()->setText(QStringLiteral("10"));
            QTest::mouseClick(d->guardarButton(), Qt::LeftButton);
            QTRY_COMPARE(f.screen->state().descuentoGlobal, 0.1);
        }
        // Clears the requests of the opening, so that what is found below comes from the invoice
        // attempt.
        f.backend.clearRequests();
        QTest::mouseClick(f.screen->cart()->facturarButton(), Qt::LeftButton);
        QVERIFY(confirmarFactura(f));
        QTRY_VERIFY(f.toastTexts().contains(message));
        // The message is already up; the short wait gives a request sent in spite of it time to
        // arrive.
        QTest::qWait(50);
        QVERIFY(f.trailOf(QStringLiteral("/api/ventas/update")).isEmpty());
        QVERIFY(f.trailOf(QStringLiteral("/api/ventas/facturar")).isEmpty());
        // The refusal leaves the sale open for changes, so the cashier can correct the payments
        // and try again.
        QVERIFY(f.screen->cart()->facturarButton()->isEnabled());
    }

    // 10 % off a cash sale of L. 100.00: the cart, the payment dialog's proposal, the cash
    // check and the stored sale all say L. 90.00, and the sale is invoiced.
    void aDiscountedCashSaleIsStoredAndInvoicedAtTheCartsTotal() {
        EditorFixture f;
        f.open(42);
        QTest::mouseClick(f.screen->cart()->totales()->descuentoRow()->button(), Qt::LeftButton);
        auto* d = f.dialog<DescuentoDialog>();
        QVERIFY(d);
        d->field()->setText(QStringLiteral("10"));
        QTest::mouseClick(d->guardarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.screen->state().descuentoGlobal, 0.1);
        const auto t = f.screen->state().totalesEditor();
        // Both formatters must show 90.00, and with no payment yet the missing amount equals the
        // whole total.
        QCOMPARE(pos_totales::moneyCents(t.totalCobro), QStringLiteral("L. 90.00"));
        QCOMPARE(pos_totales::money(t.faltante()), QStringLiteral("L. 90.00"));
        f.screen->agregarPago(pagoDe("Efectivo", 90, 90), std::nullopt, std::nullopt);
        f.backend.clearRequests();
        QTest::mouseClick(f.screen->cart()->facturarButton(), Qt::LeftButton);
        QVERIFY(confirmarFactura(f));
        QTRY_COMPARE(f.navigator.pushed, QStringList{"/ventas/factura/42"});
        const QByteArray body = f.backend.requestsTo("POST", "/api/ventas/update/42").front().body;
        // The discount travels inside the line's price: 100.00 less 10 % is sent as 90.0, so the
        // stored total matches the cart's.
        QVERIFY2(body.contains(R"("items":[{"producto_id":7,"cantidad":1,"precio":90.0}])"), body.constData());
        // The texts are joined so that "Faltan" is looked for inside every message; contains on
        // the list would compare whole texts.
        QVERIFY(!f.toastTexts().join(QLatin1Char('|')).contains(QStringLiteral("Faltan")));
    }

    // As at the point of sale: a product already in the cart asks first, and the focus goes
    // back to the search with its text selected, so a scanner's next code lands there.
    void aProductAlreadyInTheCartAsksFirst_data() {
        QTest::addColumn<bool>("agregar");
        QTest::newRow("Agregar") << true;
        QTest::newRow("Cancelar") << false;
    }
    void aProductAlreadyInTheCartAsksFirst() {
        QFETCH(bool, agregar);
        EditorFixture f;
        f.open(42);
        QCOMPARE(f.screen->state().items.size(), size_t(1));
        QLineEdit* search = f.screen->catalogo()->searchField();
        search->setText(QStringLiteral("caf"));
        // Moves the focus away from the search first, so that finding it there afterwards proves
        // the editor brought it back.
        f.screen->catalogo()->grid()->setFocus();
        // Index 0 is the catalogue's only product, the one the opened sale already holds.
        f.screen->onTapProducto(0);
        auto* q = f.dialog<ConfirmDialog>();
        QVERIFY(q);
        QCOMPARE(q->windowTitle(), QStringLiteral("Producto ya en carrito"));
        QTest::mouseClick(agregar ? q->confirmButton() : q->cancelButton(), Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(search));
        QCOMPARE(search->selectedText(), QStringLiteral("caf"));
        // Agreeing raises the quantity of the existing line from 1 to 2 and does not add a second
        // line; cancelling leaves it at 1.
        QCOMPARE(f.screen->state().items.size(), size_t(1));
        QCOMPARE(f.screen->state().items.front().cantidad, agregar ? qint64(2) : qint64(1));
    }

    void theInvoiceQuestionStartsOnCancel() {
        EditorFixture f;
        f.open(42);
        // The payment covers the total, so the answer to the question is all that can hold back
        // the invoice.
        f.screen->agregarPago(pagoDe("Efectivo", 100), std::nullopt, std::nullopt);
        QTest::mouseClick(f.screen->cart()->facturarButton(), Qt::LeftButton);
        auto* q = f.dialog<ConfirmDialog>();
        QVERIFY(q);
        QCOMPARE(q->windowTitle(), QStringLiteral("¿Facturar venta?"));
        QTRY_COMPARE(QApplication::focusWidget(), q->cancelButton());
        // The key goes to the widget that has the focus, as a scanner's would, and so it presses
        // "Cancelar".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // a scanner's stray Enter
        QTRY_VERIFY(q->isEnded() || !q->isVisible());
        // The dialog has closed; the wait gives an invoice request started by mistake time to show
        // up.
        QTest::qWait(50);
        QVERIFY(f.trailOf(QStringLiteral("/api/ventas/facturar")).isEmpty());
    }

    void aQuickSaleIsStoredLockedInvoicedAndReleased() {
        EditorFixture f;
        f.openRapida();
        f.screen->addToCart(f.screen->state().productos.front());
        f.screen->agregarPago(pagoDe("Efectivo", 100), std::nullopt, std::nullopt);
        // Opening the editor also reads "/api/ventas/vendedores", which the filter below would
        // pick up, so those requests are dropped first.
        f.backend.clearRequests();
        QTest::mouseClick(f.screen->cart()->facturarButton(), Qt::LeftButton);
        QVERIFY(confirmarFactura(f));
        QTRY_COMPARE(f.navigator.gone, QStringList{"/ventas/factura/15"});
        // The order matters: the create gives id 15, the lock is taken on that id, the invoice
        // carries its token, and the release comes after the invoice.
        QCOMPARE(f.trailOf(QStringLiteral("/api/ventas/")),
                 QStringList({"POST /api/ventas/store", "POST /api/ventas/15/edit-lock/acquire",
                              "POST /api/ventas/facturar/15", "POST /api/ventas/15/edit-lock/release"}));
        // The payment was added with nothing handed over, and it goes out with monto_entregado
        // 100.0, its full amount.
        QCOMPARE(f.backend.requestsTo("POST", "/api/ventas/facturar/15").front().body,
                 QByteArray(R"({"edit_lock_token":"t1","cliente_id":5,"condicion_pago":"Contado",)"
                            R"("pagos":[{"metodo":"Efectivo","monto":100.0,"monto_entregado":100.0}]})"));
        QVERIFY(f.toastTexts().contains(QStringLiteral("Venta creada")));
        QCOMPARE(f.toastTexts().last(), QStringLiteral("Factura generada"));
        // After the release no token is held, and the invoiced sale cannot be invoiced a second
        // time from this screen.
        QVERIFY(!f.screen->lock()->token());
        QVERIFY(!f.screen->cart()->facturarButton()->isEnabled());
    }

    // A save whose reply never came may have been stored: told so, and the next save asks
    // before it goes ("Cancelar" sends nothing).
    void anUnansweredSaveAsksBeforeSavingAgain() {
        EditorFixture f;
        // The session client is shared by the services, so the 300 ms limit makes the unanswered
        // save give up quickly.
        f.http->setTimeouts({2000, 2000, 300});
        f.open(42);
        const QString path = QStringLiteral("/api/ventas/update/42");
        f.backend.setNeverAnswer("POST", path);
        QPushButton* guardar = f.screen->cart()->guardarButton();
        QTest::mouseClick(guardar, Qt::LeftButton);
        QTRY_VERIFY(f.toastTexts().contains(QStringLiteral(
            "No se recibió respuesta: la operación pudo haberse registrado. Revise la lista de ventas antes de enviarla "
            "de nuevo.")));
        // Unlike a create without an id, this save can be repeated: the sale's number is known,
        // the cart is kept and the button comes back on.
        QTRY_VERIFY(guardar->isEnabled());
        QCOMPARE(f.screen->state().items.size(), size_t(1));

        QTest::mouseClick(guardar, Qt::LeftButton);
        auto* ask = f.dialog<ConfirmDialog>();
        QVERIFY(ask);
        QCOMPARE(ask->windowTitle(), QStringLiteral("Operación sin respuesta"));
        QTest::mouseClick(ask->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(guardar->isEnabled());
        // Still the first request alone: neither the second press nor "Cancelar" sent anything.
        QCOMPARE(f.backend.requestsTo("POST", path).size(), 1);

        // The backend answers again from here, but the question must still come up, because
        // cancelling did not settle what became of the first save.
        f.backend.clearOverrides();
        QTest::mouseClick(guardar, Qt::LeftButton);
        ask = f.dialog<ConfirmDialog>();
        QVERIFY(ask);
        QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(f.toastTexts().contains(QStringLiteral("Venta actualizada")));
        // The unanswered save and the confirmed one make two.
        QCOMPARE(f.backend.requestsTo("POST", path).size(), 2);
    }

    void aConflictOnUpdateEndsTheEditing() {
        EditorFixture f;
        f.open(42);
        // 409 means that someone else now has the sale. The server's message becomes the text of
        // the dialog, so the cashier reads who took it.
        f.backend.setStatus("POST", "/api/ventas/update/42", 409, {{"message", "Luis tomó la venta"}});
        QTest::mouseClick(f.screen->cart()->guardarButton(), Qt::LeftButton);
        auto* d = f.dialog<ConfirmDialog>();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Venta en edición"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("ConfirmText"))->text(), QStringLiteral("Luis tomó la venta"));
        // Already off while the dialog is open, so nothing can be saved over the other person's
        // work.
        QVERIFY(!f.screen->cart()->guardarButton()->isEnabled());
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        // Confirming the notice leaves the editor for the list of sales.
        QTRY_COMPARE(f.navigator.gone, QStringList{"/ventas"});
        QVERIFY(!f.toastTexts().contains(QStringLiteral("Venta actualizada")));
    }
};

VOK_TEST(PosEditarGuardarTest)
#include "pos_editar_guardar_tests.moc"
