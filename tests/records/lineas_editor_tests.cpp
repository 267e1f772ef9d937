/*
 * Checks the editor of document lines as a widget on its own, with no backend. Lines go in through
 * setLineas, agregarLinea or the add button and come back as JSON from lineas(). Edits are made in
 * the fields of a row, found by its index, and the stored line, the row's subtotal and the total
 * must then agree. An index is a position, so it shifts when a line above it is deleted.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "support/test_registry.h"
#include "widgets/choice_field.h"
#include "widgets/records/lineas_editor.h"

namespace {

// Sets no currency symbol: the tests see "L." until setSimbolo changes it.
LineasEditor::Opciones lineasConProductos() {
    LineasEditor::Opciones o;
    o.titulo = QStringLiteral("Detalles");
    o.productos = true;
    o.subtotales = true;
    o.precioConSimbolo = true;
    return o;
}

}  // namespace

class LineasEditorTest : public QObject {
    Q_OBJECT
private slots:
    // Nothing but "Agregar línea" without lines; a new line shows 1.0 and 0.0.
    void newLinesAndNothingWithout() {
        LineasEditor e(lineasConProductos());
        // isVisible() is true only once the window itself is shown, so without this the later
        // check for a visible total would fail.
        e.show();
        QCOMPARE(e.count(), 0);
        QVERIFY(!e.totalLabel()->isVisible());
        QCOMPARE(e.agregarButton()->accessibleName(), QStringLiteral("Agregar línea"));
        e.agregarButton()->click();
        QCOMPARE(e.count(), 1);
        QCOMPARE(e.cantidadEdit(0)->text(), QStringLiteral("1.0"));
        QCOMPARE(e.precioEdit(0)->text(), QStringLiteral("0.0"));
        QCOMPARE(e.productoField(0)->currentText(), QStringLiteral("Seleccione producto"));
        // Compared as text: the amounts are stored as JSON floats (1.0 and 0.0), and the product
        // stays null until one is chosen.
        QCOMPARE(e.lineas()[0].dump(), std::string(R"({"producto_id":null,"cantidad":1.0,"precio":0.0})"));
        QVERIFY(e.totalLabel()->isVisible());
        QCOMPARE(e.totalLabel()->text(), QStringLiteral("Total estimado: L. 0.00"));
        QCOMPARE(e.cantidadEdit(0)->accessibleName(), QStringLiteral("Cantidad"));
        QCOMPARE(e.eliminarButton(0)->accessibleName(), QStringLiteral("Eliminar línea"));
    }

    // Three lines, the middle one deleted: the rows show the first and the third.
    void deletingTheMiddleLine() {
        LineasEditor e(lineasConProductos());
        e.show();
        e.setLineas(Json::parse(R"([{"id":1,"producto_id":null,"cantidad":1.0,"precio":10.0},
                                    {"id":2,"producto_id":null,"cantidad":2.0,"precio":20.0},
                                    {"id":3,"producto_id":null,"cantidad":3.0,"precio":30.0}])"));
        // 1 x 10 + 2 x 20 + 3 x 30 = 140. Deleting the middle line takes off its 40, which leaves
        // the 100 checked below.
        QCOMPARE(e.totalLabel()->text(), QStringLiteral("Total estimado: L. 140.00"));
        e.eliminarButton(1)->click();
        QCOMPARE(e.count(), 2);
        QCOMPARE(e.cantidadEdit(0)->text(), QStringLiteral("1.0"));
        QCOMPARE(e.precioEdit(1)->text(), QStringLiteral("30.0"));
        QCOMPARE(e.cantidadEdit(1)->text(), QStringLiteral("3.0"));
        QCOMPARE(e.subtotalLabel(1)->text(), QStringLiteral("L. 90.00"));
        // The id has to travel with its line when that line moves from index 2 to index 1.
        QCOMPARE(e.lineas()[1]["id"], Json(3));
        QCOMPARE(e.totalLabel()->text(), QStringLiteral("Total estimado: L. 100.00"));
        // The row that moved up edits its own line.
        e.precioEdit(1)->setText("1");
        QCOMPARE(e.lineas()[1]["precio"], Json(1.0));
        QCOMPARE(e.lineas()[0]["precio"], Json(10.0));
        // Index 0 both times, because the remaining line moves up after the first click.
        e.eliminarButton(0)->click();
        e.eliminarButton(0)->click();
        QCOMPARE(e.count(), 0);
        QVERIFY(!e.totalLabel()->isVisible());
    }

    // Typing updates the line, its subtotal and the total, and the field keeps its focus;
    // what does not read stores 0.
    void typingKeepsFocus_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("subtotal");
        // Subtotals are taken against the price of 10 set in the test: 2.5 x 10 = 25. A comma is
        // not read as a decimal mark, so "2,5" further down stores 0, not 2 or 25.
        QTest::newRow("2.5") << "2.5" << 2.5 << "L. 25.00";
        QTest::newRow("abc") << "abc" << 0.0 << "L. 0.00";
        QTest::newRow("empty") << "" << 0.0 << "L. 0.00";
        QTest::newRow("comma") << "2,5" << 0.0 << "L. 0.00";
    }
    void typingKeepsFocus() {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, subtotal);
        LineasEditor e(lineasConProductos());
        e.show();
        // Keyboard focus belongs to the active window; without this the last check could find no
        // focus widget at all.
        QApplication::setActiveWindow(&e);
        e.agregarLinea();
        e.precioEdit(0)->setText("10");
        QLineEdit* cantidad = e.cantidadEdit(0);
        cantidad->setFocus();
        // A new line already shows 1.0, so the typed text has to replace it, not join it. An empty
        // text would send no keys, hence the Backspace below.
        cantidad->selectAll();
        if (typed.isEmpty()) QTest::keyClick(cantidad, Qt::Key_Backspace);
        else QTest::keyClicks(cantidad, typed);
        QCOMPARE(cantidad->text(), typed);
        QCOMPARE(e.lineas()[0]["cantidad"].get<double>(), stored);
        QCOMPARE(e.subtotalLabel(0)->text(), subtotal);
        QCOMPARE(e.cantidadEdit(0), cantidad);  // not rebuilt
        QCOMPARE(QApplication::focusWidget(), cantidad);
    }

    // A change of currency renames the price field for the screen reader as it does on
    // screen, with the line's number when the lines stand in blocks.
    void thePriceFieldsNameFollowsTheCurrency_data() {
        QTest::addColumn<bool>("bloques");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("in a row") << false << "Precio (L.)" << "Precio ($)";
        QTest::newRow("in blocks") << true << "Precio (L.), línea 2" << "Precio ($), línea 2";
    }
    void thePriceFieldsNameFollowsTheCurrency() {
        QFETCH(bool, bloques);
        QFETCH(QString, before);
        QFETCH(QString, after);
        LineasEditor::Opciones o = lineasConProductos();
        o.enBloques = bloques;
        LineasEditor e(o);
        e.agregarLinea();
        e.agregarLinea();
        QCOMPARE(e.precioEdit(1)->accessibleName(), before);
        e.setSimbolo(QStringLiteral("$"));
        QCOMPARE(e.precioLabel(1)->text(), QStringLiteral("Precio ($)"));
        QCOMPARE(e.precioEdit(1)->accessibleName(), after);
        // QString(after) is a copy, because replace() changes a string in place. With the lines in
        // a row there is no "línea 2" to replace, so both lines are expected to have the same
        // name.
        QCOMPARE(e.precioEdit(0)->accessibleName(), QString(after).replace(QStringLiteral("línea 2"), QStringLiteral("línea 1")));
    }

    // Without products or subtotals (the orders' form): "Precio" without a symbol.
    void withoutProducts() {
        LineasEditor::Opciones o;
        o.titulo = QStringLiteral("Detalles (opcional)");
        LineasEditor e(o);
        e.agregarLinea();
        // A part that is switched off gives a null pointer, not a hidden widget, so callers must
        // check before using it.
        QVERIFY(!e.productoField(0));
        QVERIFY(!e.subtotalLabel(0));
        QCOMPARE(e.precioLabel(0)->text(), QStringLiteral("Precio"));
        QCOMPARE(e.tituloLabel()->text(), QStringLiteral("Detalles (opcional)"));
        e.setSimbolo(QStringLiteral("$"));
        // The price label ignores the new symbol, as precioConSimbolo is not turned on here, while
        // the total below does take it.
        QCOMPARE(e.precioLabel(0)->text(), QStringLiteral("Precio"));
        QCOMPARE(e.totalLabel()->text(), QStringLiteral("Total estimado: $ 0.00"));
    }
};

VOK_TEST(LineasEditorTest)

#include "lineas_editor_tests.moc"
