/*
 * Checks how the point of sale arranges itself by window width. In a narrow window the cart lives
 * in a bottom sheet opened from a button, and the tests follow that one cart widget into the sheet
 * and back, or to its end with the screen. The remaining tests open the sale parameters and
 * compare the positions of the controls inside. Replies that differ from the fixture's defaults
 * are set before `open()`, which waits for the loads, so the state can be read straight after it.
 */
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "screens/ventas/pos/cart_panel.h"
#include "screens/ventas/pos/catalogo_panel.h"
#include "screens/ventas/pos/pos_panes.h"
#include "support/test_registry.h"
#include "tests/pos/pos_screen_fixture.h"
#include "widgets/bottom_sheet.h"

using namespace postest;

namespace {

// Where a control of "Parámetros de venta" stands, in the panel's own coordinates.
QPoint enParametros(CatalogoPanel* c, QWidget* w) { return w->mapTo(c->parametros(), QPoint(0, 0)); }

}  // namespace

// The narrow layout of the point of sale (the sheet), and the order of its parameters.
class PosLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void theSheetClosesEveryWay_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << QStringLiteral("esc");
        QTest::newRow("backdrop") << QStringLiteral("backdrop");
        QTest::newRow("wider window") << QStringLiteral("wide");
        QTest::newRow("page hidden") << QStringLiteral("hidden");
    }
    void theSheetClosesEveryWay() {
        QFETCH(QString, how);
        PosFixture f;
        f.catalogo = Json::array({producto(1, "Pan", 10, 50), producto(2, "Leche", 30, 50)});
        f.open(std::nullopt, std::nullopt, QSize(700, 700));
        QVERIFY(!f.screen->panes()->dosPaneles());
        QCOMPARE(f.screen->panes()->carritoButton()->text(), QStringLiteral("Carrito (0)"));
        f.screen->addToCart(f.screen->state().productos[0]);
        f.screen->addToCart(f.screen->state().productos[1]);
        f.screen->increment(1);
        // The button counts lines, the card units.
        QCOMPARE(f.screen->panes()->carritoButton()->text(), QStringLiteral("Carrito (2)"));
        QCOMPARE(f.screen->panes()->resumenArticulos()->text(), QStringLiteral("Artículos: 3"));
        QCOMPARE(f.screen->panes()->resumenCobro()->text(), QStringLiteral("Total a cobrar: L. 70.00"));

        QTest::mouseClick(f.screen->panes()->carritoButton(), Qt::LeftButton);
        // The pointer clears itself when the sheet is deleted, which is how the end of the test
        // tells a closed sheet from one merely hidden.
        QPointer<BottomSheet> sheet = f.screen->panes()->sheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        // The screen's own cart widget is moved into the sheet; there is no second cart to keep in
        // step.
        QVERIFY(sheet->isAncestorOf(f.screen->cart()));
        QCOMPARE(f.screen->cart()->lines().size(), size_t(2));
        // A second press does not stack a second sheet.
        f.screen->panes()->abrirCarrito();
        QCOMPARE(f.window->findChildren<BottomSheet*>().size(), 1);
        // The sheet's cart is the screen's: "Vaciar" there empties the screen's cart.
        QTest::mouseClick(f.screen->cart()->lines().front()->deleteButton(), Qt::LeftButton);
        // The press was on the delete button of the first line, so one of the two lines is left.
        QCOMPARE(f.screen->panes()->carritoButton()->text(), QStringLiteral("Carrito (1)"));

        if (how == QStringLiteral("esc")) {
            // Keys go to the widget with the focus, so the test waits until the focus is inside
            // the sheet; sent earlier, Escape could reach something behind it.
            QTRY_VERIFY(QApplication::focusWidget() && sheet->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (how == QStringLiteral("backdrop")) {
            // The point is in the sheet's own coordinates, near its top left corner, where the
            // backdrop shows and not the cart.
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(5, 5));
        } else if (how == QStringLiteral("wide")) {
            f.window->resize(1200, 700);
            QTRY_VERIFY(f.screen->panes()->dosPaneles());
        } else {
            f.screen->hide();
        }
        QTRY_VERIFY(!sheet);
        QVERIFY(f.screen->panes()->isAncestorOf(f.screen->cart()));
        // Visibility is asked relative to the screen because in the "page hidden" row the screen
        // itself is hidden, and a plain `isVisible()` would be false for all that it holds.
        QCOMPARE(f.screen->cart()->isVisibleTo(f.screen), how == QStringLiteral("wide"));
        QCOMPARE(f.screen->panes()->carritoButton()->isVisibleTo(f.screen), how != QStringLiteral("wide"));
        if (how == QStringLiteral("hidden")) return;
        // It opens again afterwards, or not at all beside the cart.
        QTest::mouseClick(f.screen->panes()->carritoButton(), Qt::LeftButton);
        // Beside the cart the button is hidden and no sheet comes, so `sheet()` is null; in the
        // narrow rows the press makes a new one.
        QCOMPARE(bool(f.screen->panes()->sheet()), how != QStringLiteral("wide"));
    }

    void theScreenGoesWhileItsSheetIsOpen() {
        PosFixture f;
        f.open(std::nullopt, std::nullopt, QSize(700, 700));
        f.screen->addToCart(f.screen->state().productos.front());
        QTest::mouseClick(f.screen->panes()->carritoButton(), Qt::LeftButton);
        QPointer<BottomSheet> sheet = f.screen->panes()->sheet();
        QVERIFY(sheet);
        QPointer<CartPanel> cart = f.screen->cart();
        delete f.screen;
        // Clears the fixture's pointer to the deleted screen, since helpers such as `dialog()`
        // would follow it.
        f.screen = nullptr;
        // The cart went with its screen, the sheet right after.
        QVERIFY(!cart);
        QTRY_VERIFY(!sheet);
    }

    void parametersStandInTheirOrder_data() {
        QTest::addColumn<int>("width");
        // One width on each side of 800, where the customer buttons change from sharing a row to
        // standing one above the other.
        QTest::newRow("1200") << 1200;
        QTest::newRow("799") << 799;
    }
    void parametersStandInTheirOrder() {
        QFETCH(int, width);
        PosFixture f;
        // The table menu shows just for a restaurant, so the company reply is changed before the
        // screen loads it.
        f.empresa = {{"data", {{"actividad_economica", "Restaurante"}}}};
        f.open(std::nullopt, std::nullopt, QSize(width, 700));
        CatalogoPanel* c = f.screen->catalogo();
        // The customer and combo buttons go into their slots.
        auto* buscar = new QPushButton(QStringLiteral("Buscar Cliente"));
        auto* nuevo = new QPushButton(QStringLiteral("Nuevo Cliente"));
        // The stretch of 1 gives this button the spare width of a shared row, which is why it must
        // come out wider than the other one below.
        c->clientesRow()->addWidget(buscar, 1);
        c->clientesRow()->addWidget(nuevo);
        auto* combo = new QPushButton(QStringLiteral("Agregar combo"));
        c->comboSlot()->addWidget(combo);
        QTest::mouseClick(c->parametrosButton(), Qt::LeftButton);
        QTRY_VERIFY(c->parametros()->isVisible());
        QTRY_VERIFY(c->mesaBox()->isVisible());
        QVERIFY(c->clientesBox()->isVisible());
        QVERIFY(c->comboBox()->isVisible());
        // Search; customer buttons; combo; selected customer; seller; document type; table; categories.
        const QList<QWidget*> orden = {buscar,        combo, c->seleccionadoLabel(), c->vendedorBox(),
                                       c->tipoDocumentoBox(), c->mesaBox(), c->chipsArea()};
        // The search field stands outside the parameters, so both are measured in the panel that
        // holds them.
        QVERIFY(c->searchField()->mapTo(c, QPoint()).y() < c->parametros()->mapTo(c, QPoint()).y());
        // Comparing neighbours is enough to prove the whole order; the index in the message tells
        // which pair failed.
        for (int i = 1; i < orden.size(); ++i)
            QVERIFY2(enParametros(c, orden[i - 1]).y() < enParametros(c, orden[i]).y(), qPrintable(QString::number(i)));
        // The customer buttons share a row from 800 on; the menus never do here.
        if (width >= 800) {
            QCOMPARE(enParametros(c, buscar).y(), enParametros(c, nuevo).y());
            QVERIFY(enParametros(c, buscar).x() < enParametros(c, nuevo).x());
            QVERIFY(buscar->width() > nuevo->width());
        } else {
            QVERIFY(enParametros(c, buscar).y() < enParametros(c, nuevo).y());
            // Stacked buttons each take the full width, so the stretch no longer makes a
            // difference.
            QCOMPARE(buscar->width(), nuevo->width());
        }
        QCOMPARE(c->tipoDocumentoMenu()->itemText(0), QStringLiteral("Recibo sin CAI"));
    }

    void theSlotsHoldThePanelsOwnButtons() {
        PosFixture f;
        f.open();
        CatalogoPanel* c = f.screen->catalogo();
        QTest::mouseClick(c->parametrosButton(), Qt::LeftButton);
        QTRY_VERIFY(c->parametros()->isVisible());
        QVERIFY(c->clientesBox()->isVisible());
        QVERIFY(c->comboBox()->isVisible());
        QCOMPARE(c->buscarClienteButton()->parentWidget(), c->clientesBox());
        QCOMPARE(c->comboButton()->parentWidget(), c->comboBox());
        // The customer search is the first thing in the parameters, flush with their top edge.
        QCOMPARE(enParametros(c, c->buscarClienteButton()).y(), 0);
        QVERIFY(enParametros(c, c->buscarClienteButton()).y() < enParametros(c, c->comboButton()).y());
        QVERIFY(enParametros(c, c->comboButton()).y() < enParametros(c, c->seleccionadoLabel()).y());
    }
};
VOK_TEST(PosLayoutTest)

#include "pos_layout_tests.moc"
