/*
 * Resizes the editor's window and checks where the cart, its payments and the sale parameters end
 * up. One cart widget serves both layouts: it sits beside the catalogue when there is room and
 * moves into a bottom sheet when there is not, so the tests look at its ancestors as well as its
 * visibility. Layout changes arrive through the event loop, which is why the checks that follow a
 * resize wait first. The parameter test compares widget positions measured from one common corner.
 */
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "screens/ventas/editor/pago_card.h"
#include "screens/ventas/pos/cart_panel.h"
#include "screens/ventas/pos/catalogo_panel.h"
#include "screens/ventas/pos/pos_panes.h"
#include "support/test_registry.h"
#include "tests/pos_editar/editor_fixture.h"
#include "widgets/bottom_sheet.h"

using namespace editortest;

namespace {

// Gives the widget's top left corner in the coordinates of the parameters area, so widgets with
// different parents can be compared. Qt's mapTo requires that area to be an ancestor of the
// widget.
QPoint enParametrosEditor(CatalogoPanel* c, QWidget* w) { return w->mapTo(c->parametros(), QPoint(0, 0)); }

}  // namespace

// The editor's view on narrow and wide windows: the cart with its payment card in the
// sheet, and the editor's own order of "Parámetros de venta".
class PosEditarLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void theCartAndItsPaymentsGoIntoTheSheet() {
        EditorFixture f;
        f.open(42);
        // The switch lies between 824 and 823 pixels: two panes here, one pane a pixel narrower
        // below.
        f.window->resize(824, 720);
        QTRY_VERIFY(f.screen->panes()->dosPaneles());
        // isVisibleTo asks whether the widget would show if the screen did, so the answer does not
        // depend on the window itself being shown.
        QVERIFY(f.screen->cart()->isVisibleTo(f.screen));
        QVERIFY(!f.screen->panes()->carritoButton()->isVisibleTo(f.screen));
        f.window->resize(823, 720);
        QTRY_VERIFY(!f.screen->panes()->dosPaneles());
        QVERIFY(!f.screen->cart()->isVisibleTo(f.screen));
        QPushButton* carrito = f.screen->panes()->carritoButton();
        QVERIFY(carrito->isVisibleTo(f.screen));
        QCOMPARE(carrito->text(), QStringLiteral("Carrito (1)"));
        // The button counts lines and the summary counts units: a second unit of the same line
        // leaves "Carrito (1)" but makes two articles and a total of 200.00.
        f.screen->increment(0);
        QCOMPARE(carrito->text(), QStringLiteral("Carrito (1)"));
        QCOMPARE(f.screen->panes()->resumenArticulos()->text(), QStringLiteral("Artículos: 2"));
        QCOMPARE(f.screen->panes()->resumenCobro()->text(), QStringLiteral("Total a cobrar: L. 200.00"));

        QTest::mouseClick(carrito, Qt::LeftButton);
        // A QPointer turns null when the sheet is destroyed, which is what the wait after close()
        // relies on.
        QPointer<BottomSheet> sheet = f.screen->panes()->sheet();
        QVERIFY(sheet);
        QTRY_VERIFY(f.screen->cart()->isVisible());
        QVERIFY(sheet->isAncestorOf(f.screen->pagoCard()));
        // Saving works from the sheet.
        QPushButton* guardar = f.screen->cart()->guardarButton();
        QVERIFY(guardar->isEnabled());
        // Clears the requests made so far, so the update found below must come from this press.
        f.backend.clearRequests();
        QTest::mouseClick(guardar, Qt::LeftButton);
        QTRY_VERIFY(!f.trailOf(QStringLiteral("/api/ventas/update/42")).isEmpty());
        sheet->close();
        QTRY_VERIFY(!sheet);
        // A widget is destroyed along with its parent, so the cart has to be moved back into the
        // panes before the sheet is deleted.
        QVERIFY(f.screen->panes()->isAncestorOf(f.screen->cart()));
        f.window->resize(1280, 720);
        QTRY_VERIFY(f.screen->cart()->isVisibleTo(f.screen));
    }

    void theQuickSaleHasTheNarrowLayoutToo() {
        EditorFixture f;
        f.openRapida();
        f.window->resize(700, 720);
        QTRY_VERIFY(!f.screen->panes()->dosPaneles());
        QCOMPARE(f.screen->panes()->carritoButton()->text(), QStringLiteral("Carrito (0)"));
        // The quick sale starts with no lines, so this first product takes the button from 0 to 1.
        f.screen->addToCart(f.screen->state().productos.front());
        QCOMPARE(f.screen->panes()->carritoButton()->text(), QStringLiteral("Carrito (1)"));
        QTest::mouseClick(f.screen->panes()->carritoButton(), Qt::LeftButton);
        QVERIFY(f.screen->panes()->sheet());
        QTRY_VERIFY(f.screen->cart()->facturarButton()->isVisible());
    }

    // The pair 800 and 799 brackets the width at which the table and document type boxes stop
    // sharing a row. The shop row checks the layout without a table box.
    void parametersInTheEditorsOrder_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("restaurante");
        QTest::newRow("1280 restaurant") << 1280 << true;
        QTest::newRow("800 restaurant") << 800 << true;
        QTest::newRow("799 restaurant") << 799 << true;
        QTest::newRow("1280 shop") << 1280 << false;
    }
    void parametersInTheEditorsOrder() {
        QFETCH(int, width);
        QFETCH(bool, restaurante);
        EditorFixture f;
        // Set before open, so that the answer is in place when the editor loads the company.
        if (restaurante) f.empresa = {{"data", {{"actividad_economica", "Restaurante"}}}};
        f.open(42);
        f.window->resize(width, 720);
        CatalogoPanel* c = f.screen->catalogo();
        // The test adds its own buttons to the customer row and the combo slot, to have widgets
        // whose order it can measure. Once in a layout they belong to its parent widget, so the
        // test does not delete them.
        auto* buscar = new QPushButton(QStringLiteral("Buscar Cliente"));
        c->clientesRow()->addWidget(buscar, 1);
        auto* combo = new QPushButton(QStringLiteral("Agregar combo"));
        c->comboSlot()->addWidget(combo);
        QTest::mouseClick(c->parametrosButton(), Qt::LeftButton);
        QTRY_VERIFY(c->parametros()->isVisible());
        QTRY_VERIFY(c->comboBox()->isVisible());
        QCOMPARE(c->mesaBox()->isVisibleTo(c), restaurante);
        // Search; customer buttons; selected customer; seller; combo; table and document type; categories.
        const QList<QWidget*> orden = {buscar, c->seleccionadoLabel(), c->vendedorBox(), combo, c->tipoDocumentoBox(),
                                       c->chipsArea()};
        // Compares each widget with the one before it. The comparison is strict, so two of them
        // sharing a row would fail, and the message gives the index of the lower one.
        for (int i = 1; i < orden.size(); ++i)
            QVERIFY2(enParametrosEditor(c, orden[i - 1]).y() < enParametrosEditor(c, orden[i]).y(),
                     qPrintable(QString::number(i)));
        // Sizes and positions mean nothing until the layout has run, so the test waits for a real
        // width before measuring.
        QTRY_VERIFY(c->tipoDocumentoBox()->width() > 0);
        const QPoint mesa = enParametrosEditor(c, c->mesaBox());
        const QPoint tipo = enParametrosEditor(c, c->tipoDocumentoBox());
        QVERIFY(enParametrosEditor(c, combo).y() < tipo.y());
        if (!restaurante) {
            // Alone in its row, the document type takes the whole width.
            QCOMPARE(c->tipoDocumentoBox()->width(), c->parametros()->width());
        } else if (width >= 800) {
            // Side by side: the same height, with the table on the left and the combo above both.
            QCOMPARE(mesa.y(), tipo.y());
            QVERIFY(mesa.x() < tipo.x());
            QVERIFY(enParametrosEditor(c, combo).y() < mesa.y());
        } else {
            // Stacked: the same left edge, with the table above the document type and the combo
            // above both.
            QCOMPARE(mesa.x(), tipo.x());
            QVERIFY(mesa.y() < tipo.y());
            QVERIFY(enParametrosEditor(c, combo).y() < mesa.y());
        }
        QCOMPARE(c->tipoDocumentoMenu()->itemText(0), QStringLiteral("Factura con CAI"));
    }
};
VOK_TEST(PosEditarLayoutTest)

#include "pos_editar_layout_tests.moc"
