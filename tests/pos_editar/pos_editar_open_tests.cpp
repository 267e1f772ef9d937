/*
 * Opens the editor on stored and new sales and checks what it requests, in which order, and the
 * state it ends in. A stored sale takes its edit lock before it is read; a refused lock stops
 * there, and closing releases a lock only if it was obtained. New sales skip the lock altogether.
 * The later tests alter the sale, the replies or their delays before calling open, because open
 * loads them, and then inspect the screen's state: customer and seller, cart lines, dates, and
 * whether saving is allowed.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "screens/ventas/editor/edit_lock.h"
#include "screens/ventas/editor/pago_card.h"
#include "screens/ventas/pos/cart_panel.h"
#include "screens/ventas/pos/totales_block.h"
#include "core/date_format.h"
#include "screens/ventas/documentos/cotizacion_pdf_screen.h"
#include "support/test_registry.h"
#include "tests/pos_editar/editor_fixture.h"

using namespace editortest;

class PosEditarOpenTest : public QObject {
    Q_OBJECT
private slots:
    // Reading before locking would leave a gap in which someone else could change the sale, so the
    // order of the two requests matters, not just their presence.
    void aStoredSaleIsLockedBeforeItIsRead() {
        EditorFixture f;
        f.open(42);
        const QStringList trail = f.trailOf(QStringLiteral("/api/ventas/42"));
        // Only the first two matches are compared; later requests under the same path are allowed.
        QCOMPARE(trail.mid(0, 2), QStringList({"POST /api/ventas/42/edit-lock/acquire", "GET /api/ventas/42"}));
        QCOMPARE(f.backend.requestsTo("POST", "/api/ventas/42/edit-lock/acquire").front().body, QByteArray("{}"));
        QCOMPARE(f.backend.requestsTo("GET", "/api/insumos/historial/42").size(), 1);
        QCOMPARE(f.screen->titulo()->text(), QStringLiteral("POS"));
        QVERIFY(f.screen->cotizacionButton()->isVisible());
        QVERIFY(f.screen->cart()->guardarButton()->isEnabled());
        QVERIFY(f.screen->cart()->facturarButton()->isEnabled());
        // The quotation as a page without currencies: no "Moneda: " row, no currency request.
        f.backend.onJson("GET", "/api/ventas/factura/:id", {{"venta", f.venta}, {"empresa", Json::object()}});
        QTest::mouseClick(f.screen->cotizacionButton(), Qt::LeftButton);
        auto* cotizacion = f.navigator.lastPage<CotizacionPdfScreen>();
        QVERIFY(cotizacion);
        QCOMPARE(cotizacion->ventaId(), qint64(42));
        // Waits until the page has asked for its data. The two checks that follow expect something
        // to be absent and would prove little on a page that had not started loading.
        QTRY_VERIFY(!f.backend.requestsTo("GET", "/api/ventas/factura/42").isEmpty());
        QVERIFY(!cotizacion->monedaRow()->isVisibleTo(cotizacion));
        QVERIFY(f.trailOf(QStringLiteral("/monedas")).isEmpty());
        // The quotation opens as a page on top of the editor, so no move to another route is
        // recorded.
        QVERIFY(f.navigator.gone.isEmpty());

        // Closing posts one release.
        f.backend.clearRequests();
        // Destroying the window ends the editor, and that is what sends the release.
        f.window.reset();
        QTRY_COMPARE(f.backend.requestsTo("POST", "/api/ventas/42/edit-lock/release").size(), 1);
        // QTRY_COMPARE stops at the first match, so the test waits another 100 ms and counts again
        // to catch a second release.
        QTest::qWait(100);
        QCOMPARE(f.backend.requestsTo("POST", "/api/ventas/42/edit-lock/release").size(), 1);
    }

    // When the lock is refused with 409, the backend's message becomes the text of a notice with a
    // single button, and accepting it leads back to the list of sales. The sale itself is not
    // requested, and saving stays disabled.
    void aRefusedLockShowsWhyAndLeaves() {
        EditorFixture f;
        f.backend.setStatus("POST", "/api/ventas/42/edit-lock/acquire", 409, {{"message", "Luis edita esta venta"}});
        f.open(42, false, false);
        auto* d = f.dialog<ConfirmDialog>();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Venta en edición"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("ConfirmText"))->text(), QStringLiteral("Luis edita esta venta"));
        QVERIFY(!d->cancelButton()->isVisible());
        QCOMPARE(d->confirmButton()->text(), QStringLiteral("Entendido"));
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(f.navigator.gone, QStringList{"/ventas"});
        QVERIFY(f.backend.requestsTo("GET", "/api/ventas/42").isEmpty());
        QVERIFY(!f.screen->cart()->guardarButton()->isEnabled());
        // The lock was not obtained, so a release sent now would concern a lock that belongs to
        // someone else.
        f.window.reset();
        QTest::qWait(100);
        QVERIFY(f.backend.requestsTo("POST", "/api/ventas/42/edit-lock/release").isEmpty());
    }

    // The first column also serves as the expected state of the invoice button: enabled for the
    // quick sale, disabled for the new layaway.
    void newSalesSendNoLockSaleOrSupplies_data() {
        QTest::addColumn<bool>("rapida");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("invoice");
        QTest::newRow("quick sale") << true << "Venta rápida" << "Guardar" << "Facturar";
        QTest::newRow("new layaway") << false << "Nuevo Apartado" << "Guardar Apartado" << "Convertir en Factura";
    }
    void newSalesSendNoLockSaleOrSupplies() {
        QFETCH(bool, rapida);
        QFETCH(QString, title);
        QFETCH(QString, save);
        QFETCH(QString, invoice);
        EditorFixture f;
        if (rapida) f.openRapida();
        else f.open(0, true);
        // Looks through the whole list of requests and prints the offending one. The path with id
        // 0 would reveal a new sale treated as a stored one.
        for (const QString& t : f.trail()) {
            QVERIFY2(!t.contains("edit-lock") && !t.contains("/api/ventas/0") && !t.contains("/insumos"), qPrintable(t));
        }
        QCOMPARE(f.screen->titulo()->text(), title);
        QVERIFY(!f.screen->cotizacionButton()->isVisible());
        // With a line in the cart, an empty cart cannot be the reason for a disabled button.
        f.screen->addToCart(f.screen->state().productos.front());
        QCOMPARE(f.screen->cart()->guardarButton()->text(), save);
        QCOMPARE(f.screen->cart()->facturarButton()->text(), invoice);
        QVERIFY(f.screen->cart()->guardarButton()->isEnabled());
        // A new layaway is invoiced only after it is opened again.
        QCOMPARE(f.screen->cart()->facturarButton()->isEnabled(), rapida);
        f.window.reset();
        QTest::qWait(50);
        QVERIFY(f.backend.requestsTo("POST", "/api/ventas/0/edit-lock/release").isEmpty());
    }

    // The sale's customer shows first and selected whichever answer comes first.
    void theSalesCustomerWinsWhicheverLoadEndsFirst_data() {
        QTest::addColumn<bool>("clientesLast");
        QTest::newRow("customers answer last") << true;
        QTest::newRow("sale answers last") << false;
    }
    void theSalesCustomerWinsWhicheverLoadEndsFirst() {
        QFETCH(bool, clientesLast);
        EditorFixture f;
        // Customer 9 comes only with the sale and is not in the customer list, so it has to be
        // added at the front: one customer from the list plus this one makes two.
        f.venta["cliente"] = {{"id", 9}, {"nombre", "Marta Núñez"}};
        // The id is text here and must still match the numeric 3. Seller 1 is listed first, so
        // simply taking the first seller would fail the test.
        f.venta["vendedor_id"] = "3";
        f.backend.onJson("GET", "/api/ventas/vendedores",
                         {{"vendedores", Json::array({{{"usuario_id", 1}, {"nombre", "Ana"}},
                                                      {{"usuario_id", 3}, {"nombre", "Luis"}}})}});
        // Holds back one of the two competing answers by 300 ms: the customer list in the first
        // row, the sale in the second.
        f.backend.setDelay("GET", clientesLast ? "/api/clientes/clientesPOS" : "/api/ventas/42", 300);
        // In the second row the sellers answer after the sale, 400 ms against 300, so the sale's
        // seller has to be kept until the list arrives. In the first row they answer without
        // delay.
        f.backend.setDelay("GET", "/api/ventas/vendedores", clientesLast ? 0 : 400);
        f.open(42);
        const auto& s = f.screen->state();
        QVERIFY(!s.clientes.empty());
        QCOMPARE(s.clientes.front().id, 9);
        QCOMPARE(s.clientes.size(), size_t(2));
        QCOMPARE(s.clienteId, std::optional<qint64>(9));
        QCOMPARE(s.vendedorId, std::optional<qint64>(3));
    }

    // Of five detail lines two become cart items. The two shipping lines are added up, 30 plus
    // "20" giving 50.00, whether the price is a number or text, and the combo line counts in
    // neither place.
    void shippingLinesAddUpAndCombosAreSkipped() {
        EditorFixture f;
        f.venta["detalles"] = Json::array({linea(7, "Café", "2", 100.0),
                                           {{"es_envio", true}, {"precio", 30}},
                                           {{"es_envio", true}, {"precio", "20"}},
                                           {{"is_combo_line", true}, {"precio", 5}},
                                           linea(8, "Té", 1, 49.99)});
        // The list price becomes 50.00 while the line was sold at 49.99; that difference is what
        // marks the price as set by hand.
        f.venta["detalles"][4]["producto"]["precio"] = 50.0;
        // The tip arrives as text with three decimals and is rounded to cents, 12.345 becoming
        // 12.35.
        f.venta["propina"] = "12.345";
        f.venta["fecha_vencimiento"] = "2026-03-07";
        f.venta["condicion_pago"] = "Credito";
        f.open(42);
        const auto& s = f.screen->state();
        QCOMPARE(s.items.size(), size_t(2));
        QCOMPARE(s.items[0].cantidad, 2);
        QVERIFY(!s.items[0].precioManual);
        QVERIFY(s.items[1].precioManual);  // one cent off the list price
        QCOMPARE(s.propina, 12.35);
        auto* envio = f.screen->cart()->totales()->envioRow();
        QVERIFY(envio->isVisible());
        QCOMPARE(envio->value()->text(), QStringLiteral("L. 50.00"));
        QCOMPARE(f.screen->pagoCard()->fechaButton()->text(), QStringLiteral("Vence: 2026-03-07"));
        // The due date stored with the sale is also the earliest date that can be chosen here.
        QCOMPARE(f.screen->fechaMinima(), QDate(2026, 3, 7));
        // The latest date is the last day of the fifth year after the current one: a current year
        // of 2030 would give 2035-12-31. The year is taken in Honduras time, which can differ from
        // UTC around New Year.
        QCOMPARE(f.screen->fechaMaxima(), QDate(toHondurasTime(QDateTime::currentDateTimeUtc()).date().year() + 5, 12, 31));
        // A cash sale has no due date, so switching to it clears the stored one and hides its
        // button.
        f.screen->setCondicionPago(QStringLiteral("Contado"));
        QVERIFY(!f.screen->state().fechaVencimiento);
        QVERIFY(!f.screen->pagoCard()->fechaButton()->isVisible());
    }

    // A sale not read whole changes nothing and cannot be saved over.
    void aSaleNotReadWholeIsNotApplied_data() {
        // Names the one thing that is wrong in each row; everything else in the sale stays
        // readable.
        QTest::addColumn<QString>("fault");
        QTest::newRow("payment amount as text") << "monto";
        QTest::newRow("quantity not integer text") << "cantidad";
        QTest::newRow("failed request") << "request";
    }
    void aSaleNotReadWholeIsNotApplied() {
        QFETCH(QString, fault);
        EditorFixture f;
        f.venta["cliente"] = {{"id", 9}, {"nombre", "Marta"}};
        // A valid payment is the starting point, so the rows for the quantity and the request fail
        // for their own reason only.
        f.venta["pagos"] = Json::array({{{"metodo", "Efectivo"}, {"monto", 10}}});
        // A payment amount must be a JSON number. Even "12.5" is refused, although the tip may
        // come as text.
        if (fault == "monto") f.venta["pagos"] = Json::array({{{"metodo", "Efectivo"}, {"monto", "12.5"}}});
        // Text is accepted for a quantity if it holds a whole number, as "2" is in the shipping
        // test; "1.5" is not.
        if (fault == "cantidad") f.venta["detalles"][0]["cantidad"] = "1.5";
        if (fault == "request") f.backend.setStatus("GET", "/api/ventas/42", 500);
        f.open(42);
        QVERIFY(f.toastTexts().contains(QStringLiteral("No se pudo cargar la venta")));
        const auto& s = f.screen->state();
        QVERIFY(s.items.empty());
        QVERIFY(s.pagos.empty());
        // The selection stays on customer 5 although the sale names 9, so not even the readable
        // parts were applied.
        QCOMPARE(s.clienteId, std::optional<qint64>(5));
        // A line is added to show that the buttons stay disabled because of the failed load and
        // not because the cart is empty.
        f.screen->addToCart(s.productos.front());
        QVERIFY(!f.screen->cart()->guardarButton()->isEnabled());
        QVERIFY(!f.screen->cart()->facturarButton()->isEnabled());
    }
};

VOK_TEST(PosEditarOpenTest)
#include "pos_editar_open_tests.moc"
