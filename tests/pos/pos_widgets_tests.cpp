/*
 * Drives the widgets of the sale screen, from the totals block alone up to a whole sale in the
 * demo shop. The block tests run carts through pos_totales::calcular and compare the texts,
 * strike-through and visibility of the rows it then shows. The demo tests open the real window,
 * wait for its data to load, fill the cart by hand or from route data, and check the outcome.
 * Loading goes on in the event loop, so those tests poll for a state before they rely on it.
 */
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "documents/pos_totales.h"
#include "core/pos_route_data.h"
#include "screens/ventas/pos/cart_panel.h"
#include "screens/ventas/pos/catalogo_panel.h"
#include "screens/ventas/pos/pos_logic.h"
#include "screens/ventas/pos/pos_screen.h"
#include "screens/ventas/pos/totales_block.h"
#include "support/demo_run.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"

namespace {

// A negative list price stands for "same as the sale price", so a line shows a discount only when
// a test passes a list price of its own.
productos_model::Producto posTestProducto(double precio, double tasa, double lista = -1) {
    Json j = {{"id", 1}, {"nombre", "P"}, {"precio", lista < 0 ? precio : lista}, {"existencias", 10}};
    if (tasa > 0) j["impuestos"] = {{"id", 1}, {"nombre", "ISV"}, {"porcentaje", tasa}, {"activo", true}};
    return productos_model::Producto::fromJson(j);
}

// Rows fill this by position, so the order of the fields matters: items first, then document type
// and tax mode. Whatever is left out keeps the defaults of a tax-exclusive invoice on the sale
// screen.
struct PosTestCase {
    std::vector<cart_item::CartItem> items;
    QString tipo = QStringLiteral("Factura");
    QString modo = QStringLiteral("exclusivo");
    double descuento = 0;
    pos_totales::Pantalla pantalla = pos_totales::Pantalla::Pos;
};

}  // namespace

// Lets QTest store the struct in a table column. The macro has to stand outside any namespace and
// before the first use of the type as a column.
Q_DECLARE_METATYPE(PosTestCase)

class PosTotalesBlockTest : public QObject {
    Q_OBJECT
private slots:
    void rows_data() {
        QTest::addColumn<PosTestCase>("input");
        QTest::addColumn<QStringList>("expected");  // Subtotal, tax rows, Descuento, Total; "~" marks a struck row
        auto line = [](double precio, qint64 n, double tasa, double lista = -1) {
            return cart_item::CartItem{posTestProducto(precio, tasa, lista), n, precio, false};
        };
        PosTestCase exclusiva{{line(100, 3, 15)}};
        QTest::newRow("exclusive invoice") << exclusiva
                                           << QStringList{"L. 300.00", "L. 45.00", "L. 0.00", "L. 345.00"};
        PosTestCase inclusiva{{line(115, 1, 15)}, QStringLiteral("Factura"), QStringLiteral("inclusivo")};
        QTest::newRow("inclusive invoice") << inclusiva << QStringList{"L. 100.00", "L. 15.00", "L. 0.00", "L. 115.00"};
        // Copies of an earlier case change one field only, so the difference between the expected
        // texts comes from that field.
        PosTestCase recibo = exclusiva;
        recibo.tipo = QStringLiteral("Recibo");
        // The tax row of a receipt is struck through: it tells 45.00 that the total of 300.00 does
        // not hold.
        QTest::newRow("receipt, sale screen") << recibo << QStringList{"L. 300.00", "~L. 45.00", "L. 0.00", "L. 300.00"};
        PosTestCase reciboInc = inclusiva;
        reciboInc.tipo = QStringLiteral("Recibo");
        QTest::newRow("inclusive receipt") << reciboInc << QStringList{"L. 115.00", "~L. 17.25", "L. 0.00", "L. 115.00"};
        PosTestCase editor = recibo;
        editor.pantalla = pos_totales::Pantalla::Editor;
        QTest::newRow("receipt, editor") << editor << QStringList{"L. 300.00", "~L. 0.00", "L. 0.00", "L. 300.00"};
        PosTestCase centavos{{line(0.10, 1, 15), line(0.10, 1, 15), line(0.10, 1, 15)}};
        QTest::newRow("three lines at 0.10") << centavos << QStringList{"L. 0.30", "L. 0.05", "L. 0.00", "L. 0.35"};
        PosTestCase descuento{{line(100, 1, 15)}};
        descuento.descuento = 0.10;
        // A discount that is not zero is shown with a leading minus; the zero in the other rows
        // has none.
        QTest::newRow("10 % off") << descuento << QStringList{"L. 100.00", "L. 13.50", "- L. 10.00", "L. 103.50"};
        // Without a tax there is no tax row at all, so this list has three texts where the others
        // have four.
        PosTestCase lista{{line(80, 1, 0, 100)}, QStringLiteral("Recibo")};
        QTest::newRow("under the list price") << lista << QStringList{"L. 80.00", "- L. 20.00", "L. 80.00"};
    }
    void rows() {
        QFETCH(PosTestCase, input);
        QFETCH(QStringList, expected);
        pos_totales::Entrada e;
        e.items = &input.items;
        e.tipoDocumento = input.tipo;
        e.modoIsv = input.modo;
        e.descuentoGlobal = input.descuento;
        e.pantalla = input.pantalla;
        TotalesBlock block;
        TotalesVista v;
        // The screen, document type and discount go to the calculation and to the view separately.
        // They must agree, or the rows would be drawn for a different case than the one
        // calculated.
        v.pantalla = input.pantalla;
        v.tipoDocumento = input.tipo;
        v.descuentoGlobal = input.descuento;
        v.puedeDarDescuento = true;
        block.mostrar(pos_totales::calcular(e), v);
        QStringList shown{block.subtotalRow()->value()->text()};
        // One text per tax row. The strike-through is read from the style sheet and marked with
        // "~", so a change in how it is styled also touches this check.
        for (TotalRow* r : block.impuestoRows())
            shown << (r->value()->styleSheet().contains(QStringLiteral("line-through")) ? QStringLiteral("~") : QString()) +
                         r->value()->text();
        shown << block.descuentoRow()->value()->text() << block.totalRow()->value()->text();
        QCOMPARE(shown, expected);
        // The block is never shown, so isVisible() would be false for every row. isVisibleTo()
        // tells whether a row would appear once the block is shown.
        QCOMPARE(block.envioRow()->isVisibleTo(&block), input.pantalla == pos_totales::Pantalla::Editor);
        // None of the carts sells above the list price, so the surcharge row stays hidden
        // throughout.
        QCOMPARE(block.recargoRow()->isVisibleTo(&block), false);
    }

    void buttonsAndSummary() {
        std::vector<cart_item::CartItem> items{{posTestProducto(20, 0), 1, 20, false},
                                               {posTestProducto(20, 0), 4, 20, false}};
        pos_totales::Entrada e;
        e.items = &items;
        e.propina = 10;
        TotalesBlock block;
        TotalesVista v;
        // The discount is set in the view only, not in the calculation. It feeds the button label,
        // 0.125 as 12.50%, and leaves the amounts untouched.
        v.descuentoGlobal = 0.125;
        v.puedeDarDescuento = true;
        v.propina = 10;
        v.combos = {QStringLiteral("Desayuno x3")};
        const auto t = pos_totales::calcular(e);
        block.mostrar(t, v);
        QCOMPARE(block.descuentoRow()->button()->text(), QStringLiteral("Editar (12.50%)"));
        QCOMPARE(block.propinaRow()->button()->text(), QStringLiteral("Editar"));
        QVERIFY(block.totalCobroRow()->isVisibleTo(&block));
        // 5 units at 20 plus the tip of 10.
        QCOMPARE(block.totalCobroRow()->value()->text(), QStringLiteral("L. 110.00"));
        QCOMPARE(block.comboLines().size(), size_t(1));
        ResumenRapido resumen;
        resumen.mostrar(t);
        // The boxes are addressed by position: 0 holds the units, 1 the average per line (100 / 2)
        // and 2 the amount to collect.
        QCOMPARE(resumen.valor(0)->text(), QStringLiteral("5"));
        QCOMPARE(resumen.valor(1)->text(), QStringLiteral("L. 50.00"));
        QCOMPARE(resumen.titulo(2)->text(), QStringLiteral("Cobro"));
        QCOMPARE(resumen.valor(2)->text(), QStringLiteral("L. 110.00"));
        // Without a tip, and tips off: no tip row, the box reads "Total".
        e.propina = 0;
        v.propina = 0;
        // The same block is filled again on purpose: rows that were visible a moment ago must be
        // hidden again, not merely start hidden.
        block.mostrar(pos_totales::calcular(e), v);
        QVERIFY(!block.propinaRow()->isVisibleTo(&block));
        QVERIFY(!block.totalCobroRow()->isVisibleTo(&block));
        resumen.mostrar(pos_totales::calcular(e));
        QCOMPARE(resumen.titulo(2)->text(), QStringLiteral("Total"));
    }

    void stockBadges_data() {
        QTest::addColumn<double>("existencias");
        QTest::addColumn<bool>("sinLimite");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("nivel");
        QTest::newRow("11") << 11.0 << false << "11" << int(pos_logic::NivelStock::Alto);
        QTest::newRow("10") << 10.0 << false << "10" << int(pos_logic::NivelStock::Medio);
        QTest::newRow("3") << 3.0 << false << "3" << int(pos_logic::NivelStock::Medio);
        // A fraction is rounded for the label only as far as the row shows: 2.6 reads "3" and is
        // Medio, while a plain 2 is already Bajo.
        QTest::newRow("2.6") << 2.6 << false << "3" << int(pos_logic::NivelStock::Medio);
        QTest::newRow("2") << 2.0 << false << "2" << int(pos_logic::NivelStock::Bajo);
        // Negative stock is shown as 0 and not with its sign.
        QTest::newRow("-4") << -4.0 << false << "0" << int(pos_logic::NivelStock::Bajo);
        // No limit wins over the stored quantity, so a stock of 0 still gives the highest level.
        QTest::newRow("unlimited") << 0.0 << true << "∞" << int(pos_logic::NivelStock::Alto);
    }
    void stockBadges() {
        QFETCH(double, existencias);
        QFETCH(bool, sinLimite);
        QFETCH(QString, label);
        QFETCH(int, nivel);
        productos_model::Producto p;
        p.existencias = existencias;
        p.sinLimite = sinLimite;
        QCOMPARE(pos_logic::stockLabel(p), label);
        QCOMPARE(int(pos_logic::nivelStock(p)), nivel);
    }
};
VOK_TEST(PosTotalesBlockTest)

namespace {

// A widget without an accessibility interface gives an empty text, which the scan below counts as
// a missing name.
QString posAccessibleText(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

}  // namespace

// The sale screen as ./scripts/run shows it: the demo shop's catalogue, customers and
// sellers, a sale stored, every control named, the window kept at its size.
class PosDemoTest : public QObject {
    Q_OBJECT
private slots:
    void demoShopSells_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280x720") << QSize(1280, 720);
        // The 1280x720 window divided by a scale of 1.25: 1280 / 1.25 = 1024 and 720 / 1.25 = 576.
        QTest::newRow("at 1.25") << QSize(1024, 576);
    }
    void demoShopSells() {
        QFETCH(QSize, window);
        demotest::DemoRun run(true, window);
        QVERIFY(QTest::qWaitForWindowExposed(run.window.get()));
        QWidget* page = run.open(QStringLiteral("/ventas/pos"));
        QVERIFY(page);
        PosScreen* pos = nullptr;
        // The assignment is repeated on each try until the screen exists, and pos keeps the found
        // widget. The extra parentheses mark the assignment as intended.
        QTRY_VERIFY((pos = page->findChild<PosScreen*>()));
        QTRY_VERIFY(!pos->state().productos.empty());
        QTRY_VERIFY(!pos->state().clientes.empty());
        QTRY_VERIFY(pos->state().vendedorId.has_value());
        // Lets the event loop run on for a while, so that a late layout change which would resize
        // the window shows up in the next check.
        QTest::qWait(300);
        QCOMPARE(run.window->size(), window);
        pos->catalogo()->parametrosButton()->click();
        int added = 0;
        // Takes the first two products that can be sold, with no limit or at least one unit in
        // stock, so the test does not depend on particular demo articles.
        for (const auto& p : pos->state().productos)
            if (p.sinLimite || p.existencias >= 1) {
                pos->addToCart(p);
                if (++added == 2) break;
            }
        QCOMPARE(pos->state().items.size(), size_t(2));
        // Neither the click on the parameters button nor the new cart lines may push the window to
        // a larger size.
        QCOMPARE(run.window->size(), window);

        // Faults are collected and reported together, so one run names every control that lacks an
        // accessible name.
        QStringList faults;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            // Hidden controls are passed over, and so is anything on the page outside the sale
            // screen.
            if (!w->isVisibleTo(page) || !pos->isAncestorOf(w)) continue;
            // Only controls that can take focus count; a button with NoFocus is left out of this
            // check.
            const bool interactive = (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                      qobject_cast<QAbstractItemView*>(w)) &&
                                     w->focusPolicy() != Qt::NoFocus;
            if (interactive && posAccessibleText(w).trimmed().isEmpty())
                faults << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
            // Combo boxes are none of the three classes above. They are checked on the property
            // itself, whatever their focus policy, so a name must have been set on the widget.
            if (auto* c = qobject_cast<QComboBox*>(w); c && c->accessibleName().trimmed().isEmpty())
                faults << QStringLiteral("combo ") + c->currentText();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // The spy must exist before the click, or an early signal would be missed.
        QSignalSpy done(pos, &PosScreen::ventaTerminada);
        vok::test::ToastLog shown(run.toasts);  // a busy machine may hide the toast before it is read
        QTest::mouseClick(pos->cart()->guardarButton(), Qt::LeftButton);
        // wait() counts only signals that arrive while it runs, so the sale has to finish after
        // the click has returned, within five seconds.
        QVERIFY(done.wait(5000));
        QTRY_VERIFY(shown.texts().contains(QStringLiteral("Venta guardada")));
    }

    // A voided sale's cart handed over by the router rebuilds the cart once the catalogue came.
    void routeDataRebuildsTheCart() {
        demotest::DemoRun run;
        QVERIFY(QTest::qWaitForWindowExposed(run.window.get()));
        // The first line gives its quantity as a double, as JSON numbers may arrive. The second
        // names a product that the catalogue lacks and has no price.
        const QVariantList items{QVariantMap{{"producto_id", 1}, {"cantidad", 2.0}, {"precio", 50.0}},
                                 QVariantMap{{"producto_id", 999999}, {"cantidad", 1}}};
        run.router()->go(QStringLiteral("/ventas/pos"), PosRouteData::make(1, items));
        PosScreen* pos = nullptr;
        // There may be no current page while the router is still switching, so each try checks for
        // null before it searches.
        QTRY_VERIFY((pos = run.router()->currentPage() ? run.router()->currentPage()->findChild<PosScreen*>() : nullptr));
        // One line out of two: the unknown product is dropped and does not stop the rest of the
        // cart.
        QTRY_COMPARE(pos->state().items.size(), size_t(1));
        QCOMPARE(pos->state().items.front().cantidad, 2);
        QCOMPARE(pos->state().items.front().precio, 50.0);
        // The price handed over, 50.0, is kept and marked as set by hand.
        QVERIFY(pos->state().items.front().precioManual);
        QCOMPARE(run.toasts->currentText(), QStringLiteral("Venta revertida. Revisa el carrito y cobra de nuevo."));
    }
};
VOK_TEST(PosDemoTest)

#include "pos_widgets_tests.moc"
