/*
 * Reads a table with a column of row actions through Qt's accessibility interfaces, the way a
 * screen reader does. Each test builds its own ActionsTable, asks the view for its table
 * interface, and goes from there to a cell and on to the cell's buttons. Presses made through a
 * button come back as the delegate's actionTriggered signal, and changes to the model must show in
 * the cells read afterwards.
 */
#include <QAccessible>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include "support/test_registry.h"
#include "widgets/row_actions_accessible.h"
#include "widgets/row_actions_delegate.h"

namespace {

// Two rows of a name and an actions cell: "Ver" and "Editar", the second row's "Editar"
// not usable.
struct ActionsTable {
    // Declared before the view, so it is destroyed after the view that reads it.
    QStandardItemModel model{2, 2};
    QTableView view;
    RowActionsDelegate* delegate = nullptr;

    ActionsTable() {
        for (int r = 0; r < 2; ++r) {
            model.setItem(r, 0, new QStandardItem(QStringLiteral("Fila %1").arg(r)));
            auto* actions = new QStandardItem;
            // The second argument tells whether the action can be used: r == 0 holds for the first
            // row only, so "Editar" works in row 0 and is disabled in row 1.
            actions->setData(RowActionsDelegate::pack({RowAction(QStringLiteral("Ver")),
                                                       RowAction(QStringLiteral("Editar"), r == 0)}),
                             RowActionsDelegate::ActionsRole);
            model.setItem(r, 1, actions);
        }
        view.setModel(&model);
        delegate = new RowActionsDelegate(&view);
        view.resize(400, 200);
        view.show();
    }
    // Asks Qt again on every call instead of keeping a pointer, and gives null when the view has
    // no accessible interface.
    QAccessibleTableInterface* table() {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&view);
        return a ? a->tableInterface() : nullptr;
    }
};

}  // namespace

class RowActionsAccessibleTest : public QObject {
    Q_OBJECT
private slots:
    // The actions cell holds one named push button per action, under the cell; a plain
    // cell holds none and keeps Qt's own text.
    void actionsAreNamedButtons() {
        ActionsTable t;
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        QAccessibleTableInterface* table = t.table();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 2);
        QAccessibleInterface* plain = table->cellAt(0, 0);
        QVERIFY(plain);
        QCOMPARE(plain->childCount(), 0);
        QCOMPARE(plain->text(QAccessible::Name), QStringLiteral("Fila 0"));

        QAccessibleInterface* cell = table->cellAt(1, 1);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->tableCellInterface()->rowIndex(), 1);
        QCOMPARE(cell->childCount(), 2);
        QAccessibleInterface* ver = cell->child(0);
        QAccessibleInterface* editar = cell->child(1);
        QCOMPARE(ver->role(), QAccessible::Button);
        QCOMPARE(ver->text(QAccessible::Name), QStringLiteral("Ver"));
        QCOMPARE(editar->text(QAccessible::Name), QStringLiteral("Editar"));
        // Walks back up from the buttons: parent and index must agree with the way down through
        // child().
        QCOMPARE(ver->parent(), cell);
        QCOMPARE(cell->indexOfChild(editar), 1);
        QVERIFY(!ver->state().disabled);
        QVERIFY(editar->state().disabled);
        // Accessible rectangles are in screen coordinates, so the viewport's own rectangle is
        // moved to its place on the screen before comparing.
        QVERIFY(t.view.viewport()->rect().translated(t.view.viewport()->mapToGlobal(QPoint())).contains(ver->rect()));
        // The table hands out the same cell as its child.
        QAccessibleInterface* tableIface = QAccessible::queryAccessibleInterface(&t.view);
        bool found = false;
        // Compares pointers, so an equal but separate cell object would not count. It tries every
        // child because header cells are among them and shift the positions.
        for (int i = 0; i < tableIface->childCount(); ++i) found = found || tableIface->child(i) == cell;
        QVERIFY(found);
        QCOMPARE(tableIface->indexOfChild(cell) >= 0, true);
    }

    // Pressing a button runs its action as a click does; one that cannot be used offers
    // no press.
    void pressRunsTheAction() {
        ActionsTable t;
        // Listens before the press, since a spy records only signals sent after it is made.
        QSignalSpy triggered(t.delegate, &RowActionsDelegate::actionTriggered);
        QAccessibleInterface* cell = t.table()->cellAt(0, 1);
        QAccessibleActionInterface* press = cell->child(1)->actionInterface();
        QVERIFY(press);
        QCOMPARE(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        press->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(triggered.size(), 1);
        // The signal's first argument is the row and its second is the action's text.
        QCOMPARE(triggered[0][0].toInt(), 0);
        QCOMPARE(triggered[0][1].toString(), QStringLiteral("Editar"));

        QAccessibleActionInterface* disabled = t.table()->cellAt(1, 1)->child(1)->actionInterface();
        QVERIFY(disabled->actionNames().isEmpty());
        // Asks for the press even though none is offered; the count must stay at the 1 from the
        // first button.
        disabled->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(triggered.size(), 1);
    }

    // Rows that come and go leave no stale buttons: after a reset the cells tell the new rows.
    void followsTheModel() {
        ActionsTable t;
        // Reads the cell before the change, so buttons already handed out for "Ver" and "Editar"
        // would show up below if they were kept.
        QCOMPARE(t.table()->cellAt(1, 1)->childCount(), 2);
        t.model.item(1, 1)->setData(RowActionsDelegate::pack({RowAction(QStringLiteral("Eliminar"))}),
                                    RowActionsDelegate::ActionsRole);
        // The cell is fetched again after each change; a pointer from before it may no longer be
        // valid.
        QAccessibleInterface* cell = t.table()->cellAt(1, 1);
        QCOMPARE(cell->childCount(), 1);
        QCOMPARE(cell->child(0)->text(QAccessible::Name), QStringLiteral("Eliminar"));
        // Removing row 0 moves the other row up, so "Eliminar" is now found at row 0 instead of
        // row 1.
        t.model.removeRow(0);
        QCOMPARE(t.table()->rowCount(), 1);
        QCOMPARE(t.table()->cellAt(0, 1)->child(0)->text(QAccessible::Name), QStringLiteral("Eliminar"));
        // Resets the model, unlike the single row removal above.
        t.model.clear();
        QCOMPARE(t.table()->rowCount(), 0);
    }
};
VOK_TEST(RowActionsAccessibleTest)

#include "row_actions_accessible_tests.moc"
