/*
 * Drives the list, form and picker widgets the way a screen would and checks what they show and
 * signal. Most cases start from the same small JSON list, feed it to a RowsTableModel, and look at
 * it directly, through a QTableView with a RowActionsDelegate, or through a TableCardsView that
 * swaps between table and cards. Clicks and keys go through QTest or the widget's own click(), and
 * QSignalSpy records what comes back. Geometry and pixel checks wait for the window to be exposed
 * first, because a cell has no dependable position before that. The picker cases queue their click
 * on a timer before waiting for the answer.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include "core/honduras_clock.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "widgets/chip_paint.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/form_field_row.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"
#include "widgets/time_picker_dialog.h"

namespace {

// The third row is odd on purpose: its id is a string, so "Eliminar" is disabled for it, and it
// has no "activo", so the column functions fall back to true for it.
Json kitRows() {
    return Json::parse(R"([{"id":1,"nombre":"Pan","activo":true},{"id":2,"nombre":"Leche","activo":false},
                           {"id":"x","nombre":"Raro"}])");
}

// A model with "#", "Nombre" and an actions column whose "Eliminar" is off without an integer id.
void configureKitModel(RowsTableModel& m, int* calls = nullptr) {
    // dump() writes the id as JSON, so 1 shows as 1 but the string id keeps its quotes and shows
    // as "x" with them. The second function of "Nombre" names an icon, and an empty string means
    // no icon.
    m.setColumns({{"#", [](const Json& r) { return QString::fromStdString(r["id"].dump()); }},
                  {"Nombre", [](const Json& r) { return QString::fromStdString(r.value("nombre", "")); },
                   [](const Json& r) { return r.value("activo", true) ? QString() : QStringLiteral("visibility_off"); }}});
    // The counter is captured as a pointer, so it has to outlive the model's last read of a row.
    // It shows how often the model asks for a row's actions.
    m.setActions("Acciones", [calls](const Json& r) {
        if (calls) ++*calls;
        return QList<RowAction>{{"Editar", true}, {"Eliminar", r["id"].is_number_integer()}};
    });
}

}  // namespace

// Qt Test runs each private slot as a case, and a slot ending in _data fills the table of rows
// that its namesake reads with QFETCH. The column names and types in both must match, or QFETCH
// fails at run time.
class ListKitTest : public QObject {
    Q_OBJECT
private slots:
    void modelGivesCellsHeadersAndActions() {
        RowsTableModel m;
        int calls = 0;
        configureKitModel(m, &calls);
        m.setRows(kitRows());
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.columnCount(), 3);
        QCOMPARE(m.actionsColumn(), 2);
        QCOMPARE(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Nombre"));
        QCOMPARE(m.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Acciones"));
        QVERIFY(m.headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(calls, 0);  // nothing is computed before a row is asked for
        QCOMPARE(m.index(1, 1).data().toString(), QStringLiteral("Leche"));
        // Row 1 has "activo" false, so its icon function returns visibility_off; row 0 returns an
        // empty name and so has no decoration.
        QVERIFY(!m.index(1, 1).data(Qt::DecorationRole).isNull());
        QVERIFY(m.index(0, 1).data(Qt::DecorationRole).isNull());
        QCOMPARE(m.index(2, 0).data().toString(), QStringLiteral("\"x\""));
        QCOMPARE(m.index(0, 2).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Editar, Eliminar"));
        // The display text of an actions cell stays empty; the action names are given through the
        // accessible role only.
        QCOMPARE(m.index(0, 2).data().toString(), QString());
        const QList<RowAction> a = RowActionsDelegate::unpack(m.index(2, 2).data(RowActionsDelegate::ActionsRole));
        QCOMPARE(a.size(), 2);
        QVERIFY(a[0].enabled);
        QVERIFY(!a[1].enabled);
        // Three calls for three rows, although the actions cell of row 1 has not been read yet:
        // asking for its name was enough to compute its actions. The reads below therefore add
        // nothing.
        QCOMPARE(calls, 3);
        m.index(1, 0).data();
        m.index(1, 2).data();
        QCOMPARE(calls, 3);  // each row once
        // JSON that is not an array, such as an object in place of a list, leaves the model empty
        // instead of keeping the former rows.
        m.setRows(Json::object());
        QCOMPARE(m.rowCount(), 0);
    }

    void modelShowsPickedRowsOfASharedList() {
        RowsTableModel m;
        configureKitModel(m);
        auto source = std::make_shared<const Json>(kitRows());
        // The list gives both choice and order: model row 0 is source item 2 ("Raro") and model
        // row 1 is source item 0 ("Pan"). With 7 dropped, two rows remain.
        m.setRowsOf(source, {2, 0, 7});  // an index past the end is dropped
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.textAt(0, 1), QStringLiteral("Raro"));
        QCOMPARE(m.rowAt(1), (*source)[0]);
        QCOMPARE(&m.rowAt(1), &(*source)[0]);  // not a copy
        // Without a source the picked indexes mean nothing, so index 0 yields no row.
        m.setRowsOf(nullptr, {0});
        QCOMPARE(m.rowCount(), 0);
        // Going back to setRows must also forget the earlier picks: row 0 is again the first item,
        // "Pan".
        m.setRows(kitRows());
        QCOMPARE(m.textAt(0, 1), QStringLiteral("Pan"));
    }

    // A chip column keeps its plain text for readers and is painted as a pill of its
    // colour (white letters), leaving the rest of the cell to the row's background.
    void chipColumnsPaintAColouredPill() {
        RowsTableModel m;
        RowsTableModel::Column estado{"Estado", [](const Json& r) { return r.value("activo", true) ? QStringLiteral("Activo") : QStringLiteral("Inactivo"); },
                                      [](const Json& r) { return r.value("activo", true) ? QStringLiteral("check_circle") : QString(); }};
        // The chip function is what turns an ordinary column into a pill column. It is set apart
        // from the braces, which give just the heading, the text function and the icon function.
        estado.chip = [](const Json& r) { return r.value("activo", true) ? chip_colors::verde() : chip_colors::gris(); };
        m.setColumns({{"Nombre", [](const Json& r) { return QString::fromStdString(r.value("nombre", "")); }}, estado});
        m.setRows(kitRows());
        QCOMPARE(m.index(1, 1).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Inactivo"));
        QCOMPARE(m.index(0, 1).data(RowActionsDelegate::ChipRole).value<QColor>(), chip_colors::verde());
        QCOMPARE(m.index(1, 1).data(RowActionsDelegate::ChipRole).value<QColor>(), chip_colors::gris());
        // A column without a chip function answers with an invalid value, which is how a plain
        // cell is told from a pill.
        QVERIFY(!m.index(0, 0).data(RowActionsDelegate::ChipRole).isValid());
        // The icon goes inside the chip, not before it.
        QVERIFY(!m.index(0, 1).data(Qt::DecorationRole).isValid());
        QCOMPARE(m.index(0, 1).data(RowActionsDelegate::ChipIconRole).toString(), QStringLiteral("check_circle"));

        TableCardsView view(&m);
        // A breakpoint of 0 keeps the table at any width. With the default one, a view 600 wide
        // would show cards and there would be no cells to look at.
        view.setBreakpoint(0);
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTableView* t = view.table();
        // The viewport is grabbed, not the whole table, because visualRect gives positions in
        // viewport coordinates; the headers would shift them otherwise.
        const QImage shot = t->viewport()->grab().toImage();
        for (int row = 0; row < 2; ++row) {
            const QRect cell = t->visualRect(m.index(row, 1));
            const QColor expected = row == 0 ? chip_colors::verde() : chip_colors::gris();
            // Inside the pill's rounded left end, before its text, at mid height.
            const QColor inPill = shot.pixelColor(cell.left() + 4 + 5, cell.center().y());
            // Colours are compared by name, #rrggbb, which leaves alpha out.
            QCOMPARE(inPill.name(), expected.name());
            // Far right of the cell: past the pill, the row's own background.
            QVERIFY(shot.pixelColor(cell.right() - 3, cell.center().y()).name() != expected.name());
        }
    }

    void delegateButtonsReportTheirAction_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("expected");
        QTest::newRow("edit") << 0 << 0 << "Editar";
        QTest::newRow("delete") << 0 << 1 << "Eliminar";
        // Row 2 has the string id, so its delete button is drawn but off. The empty expected text
        // stands for "no signal at all".
        QTest::newRow("disabled delete") << 2 << 1 << "";
    }
    void delegateButtonsReportTheirAction() {
        QFETCH(int, row);
        QFETCH(int, button);
        QFETCH(QString, expected);
        RowsTableModel m;
        configureKitModel(m);
        m.setRows(kitRows());
        QTableView view;
        view.setModel(&m);
        // The test never sets the delegate on the view itself, so building it with the view has to
        // be enough for it to receive the clicks.
        auto* d = new RowActionsDelegate(&view);
        view.resize(600, 300);
        view.setColumnWidth(2, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy spy(d, &RowActionsDelegate::actionTriggered);
        const QRect cell = view.visualRect(m.index(row, 2));
        // The click position comes from the delegate's own layout function, given the real cell,
        // the number of buttons and the view's font. Change the column width or the font after
        // this and the rectangles no longer match the cell.
        const QList<QRect> rects = RowActionsDelegate::buttonRects(cell, 2, QFontMetrics(view.font()), false);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rects[button].center());
        if (expected.isEmpty()) {
            QCOMPARE(spy.size(), 0);
        } else {
            QCOMPARE(spy.size(), 1);
            QCOMPARE(spy[0][0].toInt(), row);
            QCOMPARE(spy[0][1].toString(), expected);
        }
    }

    void enterOpensTheRowMenu() {
        RowsTableModel m;
        configureKitModel(m);
        m.setRows(kitRows());
        QTableView view;
        view.setModel(&m);
        auto* d = new RowActionsDelegate(&view);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
        // The current cell is in column 0, not in the actions column: Enter opens the menu of the
        // row from there too. Row 2 also gives a menu with a disabled entry.
        view.setCurrentIndex(m.index(2, 0));
        QSignalSpy spy(d, &RowActionsDelegate::actionTriggered);
        QTest::keyClick(&view, Qt::Key_Return);
        // The menu is opened without blocking: keyClick has already returned while the menu is
        // still there to be inspected. A menu run with exec() would hold the test at the key
        // press.
        QMenu* menu = d->currentMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Editar"));
        QVERIFY(!menu->actions()[1]->isEnabled());
        menu->actions()[0]->trigger();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toInt(), 2);
        menu->close();
        // A row without actions opens nothing, and Enter reaches the view as usual.
        RowsTableModel plain;
        plain.setColumns({{"Nombre", [](const Json&) { return QStringLiteral("a"); }}});
        plain.setRows(kitRows());
        // The same delegate stays on the view while the model changes, so it must take the actions
        // from the model now set, not from the one it started with.
        view.setModel(&plain);
        view.setCurrentIndex(plain.index(0, 0));
        QCOMPARE(d->openMenu(0), nullptr);
    }

    void iconsFollowTheLabel_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ver") << "Ver" << "" << "visibility";
        QTest::newRow("editar") << "Editar" << "" << "edit";
        QTest::newRow("eliminar") << "Eliminar" << "" << "delete";
        // An icon given with the action wins over the one its label would get; a label with
        // neither falls back to more_horiz.
        QTest::newRow("own icon") << "Eliminar" << "block" << "block";
        QTest::newRow("unknown") << "Otra" << "" << "more_horiz";
    }
    void iconsFollowTheLabel() {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QFETCH(QString, expected);
        QCOMPARE(RowActionsDelegate::iconFor({name, true, icon}), expected);
    }

    void viewSwitchesAtItsBreakpoint_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The default breakpoint is inclusive: 800 is already wide, 799 is the widest card layout.
        QTest::newRow("800 table") << 800 << true;
        QTest::newRow("799 cards") << 799 << false;
    }
    void viewSwitchesAtItsBreakpoint() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        RowsTableModel m;
        configureKitModel(m);
        TableCardsView view(&m);
        PagerBar* pager = view.addPager("categorías");
        int made = 0;
        // The factory gets the model row and the parent for the card; the counter shows when the
        // view really calls it.
        view.setCardFactory([&made](int row, QWidget* parent) {
            ++made;
            return new RecordCard(QString::number(row), parent);
        });
        m.setRows(kitRows());
        QCOMPARE(made, 0);  // cards are only made while the cards page is shown
        view.resize(width, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.isWide(), wide);
        QCOMPARE(view.currentPage(), wide ? view.tablePage() : view.cardsPage());
        QCOMPARE(view.cards().size(), wide ? 0 : 3);
        // One pager, under whichever of table and cards is shown.
        QVERIFY(pager->isVisibleTo(&view));
        QCOMPARE(pager->parentWidget(), wide ? view.tablePage() : view.cardsPage());
        // Rows are replaced while the busy page is up, as a reload would do. Once busy ends, the
        // cards must match the new single row, not the three from before.
        view.setBusy(true);
        QCOMPARE(view.currentPage(), view.busyPage());
        m.setRows(Json::array({{{"id", 9}}}));
        view.setBusy(false);
        QCOMPARE(view.cards().size(), wide ? 0 : 1);
        QSignalSpy spy(&view, &TableCardsView::wideChanged);
        view.resize(wide ? 500 : 1000, 400);
        // The switch may come through the event loop after resize() returns, so the count is
        // polled. Exactly one signal is expected for one crossing, carrying the new state.
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toBool(), !wide);
        // One card in both cases: narrowing builds it for the single row, and widening keeps the
        // one already built instead of discarding it.
        QCOMPARE(view.cards().size(), wide ? 1 : 1);
    }

    void pagerFollowsThePageUnlessKeptToTheTable_data() {
        QTest::addColumn<bool>("tableOnly");
        QTest::addColumn<bool>("hiddenByScreen");
        QTest::newRow("table and cards") << false << false;
        QTest::newRow("table only") << true << false;
        QTest::newRow("hidden by the screen") << false << true;
    }
    void pagerFollowsThePageUnlessKeptToTheTable() {
        QFETCH(bool, tableOnly);
        QFETCH(bool, hiddenByScreen);
        RowsTableModel m;
        configureKitModel(m);
        m.setRows(kitRows());
        TableCardsView view(&m);
        view.setCardFactory([](int row, QWidget* parent) { return new RecordCard(QString::number(row), parent); });
        PagerBar* pager = view.addPager("categorías", tableOnly ? TableCardsView::PagerPlace::TableOnly
                                                                 : TableCardsView::PagerPlace::TableAndCards);
        QSignalSpy pages(pager, &PagerBar::pageRequested);
        // Page 1 of 3 leaves the next button enabled, which the click further down depends on.
        pager->setPage(1, 3, 60);
        pager->addAction("Exportar");
        // Qt hides a widget when setParent moves it, so the view has to show the pager again after
        // a move. This case checks that it does not do so when the screen itself had hidden the
        // pager.
        if (hiddenByScreen) pager->hide();
        view.resize(1000, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(pager->isVisibleTo(&view), !hiddenByScreen);
        view.resize(500, 400);
        QTRY_VERIFY(!view.isWide());
        QCOMPARE(pager->parentWidget(), tableOnly ? view.tablePage() : view.cardsPage());
        // A pager kept to the table stays on the table page, so it is not visible in card layout;
        // one that moves is visible unless the screen hid it.
        QCOMPARE(pager->isVisibleTo(&view), !tableOnly && !hiddenByScreen);
        // "Exportar" is the only QPushButton here, as the page buttons are QToolButtons. A count
        // of 1 shows it was neither left behind nor made twice.
        QCOMPARE(pager->findChildren<QPushButton*>().size(), 1);  // its buttons travel with it
        // click() works on a hidden button as well, so the request is expected in the table-only
        // and hidden cases too.
        pager->nextButton()->click();
        QCOMPARE(pages.size(), 1);
        view.resize(1000, 400);
        QTRY_VERIFY(view.isWide());
        QCOMPARE(pager->parentWidget(), view.tablePage());
        QCOMPARE(pager->isVisibleTo(&view), !hiddenByScreen);
    }

    // An empty list says so (on a page of its own, or above the cards under a table that
    // keeps its headings); a failed read shows its error and "Reintentar" instead of rows,
    // never the empty text, until the next load.
    void emptyAndFailedListsTakeThePlaceOfRows_data() {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("inCards");
        QTest::newRow("table, empty page") << true << false;
        QTest::newRow("cards, empty page") << false << false;
        QTest::newRow("table, empty in cards") << true << true;
        QTest::newRow("cards, empty in cards") << false << true;
    }
    void emptyAndFailedListsTakeThePlaceOfRows() {
        QFETCH(bool, wide);
        QFETCH(bool, inCards);
        RowsTableModel m;
        configureKitModel(m);
        TableCardsView view(&m);
        view.setCardFactory([](int row, QWidget* parent) { return new RecordCard(QString::number(row), parent); });
        view.addPager("categorías");
        view.setEmptyText("No hay categorías", inCards ? TableCardsView::EmptyPlace::Cards
                                                       : TableCardsView::EmptyPlace::Page);
        view.resize(wide ? 1000 : 500, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget* rowsPage = wide ? view.tablePage() : view.cardsPage();
        QCOMPARE(view.currentPage(), inCards ? rowsPage : view.emptyPage());
        // On its own page the text is visible at both widths. Placed in the cards it is visible
        // only in the narrow layout, since the wide one keeps the table with its headings and no
        // rows.
        QCOMPARE(view.emptyLabel()->isVisibleTo(&view), !inCards || !wide);
        QCOMPARE(view.emptyLabel()->text(), QStringLiteral("No hay categorías"));

        m.setRows(kitRows());
        QCOMPARE(view.currentPage(), rowsPage);
        QVERIFY(!view.emptyLabel()->isVisibleTo(&view));
        QCOMPARE(view.cards().size(), wide ? 0 : 3);

        QSignalSpy retry(&view, &TableCardsView::retryRequested);
        // The order of a failed load: busy on, rows emptied, busy off, then the error. After this
        // the model is empty and an error is set, and the error must win over the empty text.
        view.setBusy(true);
        m.setRows(Json::array());
        view.setBusy(false);
        view.setError("Error al obtener categorías: sin conexión");
        QCOMPARE(view.currentPage(), view.errorPage());
        QVERIFY(view.errorLabel()->isVisibleTo(&view));
        QVERIFY(!view.emptyLabel()->isVisibleTo(&view));
        QVERIFY(!view.pager()->isVisibleTo(&view));
        QCOMPARE(view.retryButton()->accessibleName(), QStringLiteral("Reintentar"));
        view.retryButton()->click();
        QCOMPARE(retry.size(), 1);
        m.setRows(kitRows());
        QCOMPARE(view.currentPage(), view.errorPage());  // rows of an older reply do not hide it
        // Starting the next load is what clears the error, not the arrival of rows.
        view.setBusy(true);
        QVERIFY(!view.hasError());
        QCOMPARE(view.currentPage(), view.busyPage());
        view.setBusy(false);
        // No rows were set during this load, so what appears are those given while the error was
        // up: they were kept, just not shown.
        QCOMPARE(view.currentPage(), rowsPage);
    }

    void pagerStylesWordTheirPage_data() {
        QTest::addColumn<int>("style");  // 0 plain, 1 worded, 2 worded with count, 3 with first and last
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("requests");  // first, previous, next, last clicked in turn
        // The first and last buttons are hidden in this style, so only previous and next are
        // clicked: from page 2 they ask for 1 and 3.
        QTest::newRow("plain") << 0 << 2 << 5 << "2 / 5" << QList<int>{1, 3};
        QTest::newRow("worded") << 1 << 2 << 5 << "Página 2 de 5" << QList<int>{1, 3};
        QTest::newRow("worded count") << 2 << 1 << 1 << "Página 1 de 1 · 60 registros" << QList<int>{};
        QTest::newRow("first and last") << 3 << 2 << 5 << "Página 2 de 5" << QList<int>{1, 1, 3, 5};
        // On page 5 of 5, first asks for 1 and previous for 4; next and last are disabled and ask
        // for nothing.
        QTest::newRow("on the last page") << 3 << 5 << 5 << "Página 5 de 5" << QList<int>{1, 4};
    }
    void pagerStylesWordTheirPage() {
        QFETCH(int, style);
        QFETCH(int, current);
        QFETCH(int, last);
        QFETCH(QString, text);
        QFETCH(QList<int>, requests);
        PagerBar pager;
        // The first flag adds the record count, the second the first and last buttons. Style 1
        // passes false for both and gets the wording alone.
        if (style > 0) pager.setWorded(style == 2, style == 3);
        pager.setPage(current, last, 60);
        QCOMPARE(pager.pageText(), text);
        bool shown = false;
        for (QLabel* l : pager.findChildren<QLabel*>()) shown = shown || l->text() == text;
        QVERIFY(shown);
        if (style > 0) {
            QCOMPARE(pager.previousButton()->accessibleName(), QStringLiteral("Anterior"));
            QCOMPARE(pager.nextButton()->accessibleName(), QStringLiteral("Siguiente"));
            QVERIFY(pager.previousButton()->text().contains(QStringLiteral("Anterior")));
        }
        QCOMPARE(pager.firstButton()->isVisibleTo(&pager), style == 3);
        QSignalSpy spy(&pager, &PagerBar::pageRequested);
        // The page asked for is not applied by the pager itself. In the "first and last" case the
        // requests are 1, 1, 3, 5, all counted from page 2; had the first click moved it to page
        // 1, next would have asked for 2. The screen has to call setPage once the page is loaded.
        for (QToolButton* b : {pager.firstButton(), pager.previousButton(), pager.nextButton(), pager.lastButton()}) {
            // click() does nothing on a disabled button, so the limits of the range show up as
            // missing requests.
            if (b->isVisibleTo(&pager)) b->click();
        }
        QList<int> asked;
        for (const auto& args : spy) asked << args[0].toInt();
        QCOMPARE(asked, requests);
    }

    void pagerStacksTheTotalAboveThePages() {
        PagerBar pager(QStringLiteral("insumos"));
        pager.setPage(1, 3, 41);
        pager.resize(500, 120);
        pager.setStacked(true);
        pager.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pager));
        QLabel* total = nullptr;
        for (QLabel* l : pager.findChildren<QLabel*>()) {
            if (l->text() == QStringLiteral("Total: 41 insumos")) total = l;
        }
        // The same label is used again after stacking is turned off, so the pager must rearrange
        // its labels, not rebuild them, or this pointer would dangle.
        QVERIFY(total);
        QVERIFY(total->geometry().bottom() <= pager.previousButton()->geometry().top());
        pager.setStacked(false);
        // Side by side, the two overlap in height: the total starts above the bottom edge of the
        // button. The new layout is applied through the event loop, hence the polling.
        QTRY_VERIFY(total->geometry().top() < pager.previousButton()->geometry().bottom());
    }

    void cardShowsItsPartsAndReportsActions() {
        RecordCard card("Bebidas");
        card.setTrailingChip("Visible", "public");
        card.addLine("Descripción: -");
        card.addChip("Visible en catálogo", "public");
        QPushButton* edit = card.addButton({"Editar", true}, RecordCard::ButtonStyle::Filled);
        QPushButton* del = card.addButton({"Eliminar", false});
        QCOMPARE(card.title(), QStringLiteral("Bebidas"));
        QCOMPARE(card.lines(), QStringList({"Descripción: -"}));
        // The trailing chip is kept apart from the others: "Visible" is absent here and has its
        // own getter.
        QCOMPARE(card.chipTexts(), QStringList({"Visible en catálogo"}));
        QCOMPARE(card.trailingChipText(), QStringLiteral("Visible"));
        QCOMPARE(edit->accessibleName(), QStringLiteral("Editar"));
        QVERIFY(!del->isEnabled());
        QSignalSpy spy(&card, &RecordCard::actionTriggered);
        edit->click();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toString(), QStringLiteral("Editar"));
        card.setTrailingMenu({{"Ver", true}, {"Eliminar", true}});
        QVERIFY(card.menuButton());
        QCOMPARE(card.menuButton()->accessibleName(), QStringLiteral("Acciones"));
        // The menu holds its actions before it is ever opened, so one can be triggered directly.
        // It reports through the same signal as the card's buttons, with the action's name.
        card.menuButton()->menu()->actions()[1]->trigger();
        QCOMPARE(spy.last()[0].toString(), QStringLiteral("Eliminar"));
    }

    void fieldRowNamesItsEditorAndShowsTheCheck() {
        auto* edit = new QLineEdit;
        FormFieldRow row("Nombre", edit);
        QCOMPARE(edit->accessibleName(), QStringLiteral("Nombre"));
        QCOMPARE(row.label()->buddy(), edit);
        // The validator returns the error text, and an empty string means the value is valid.
        // Because of trimmed(), a value of blanks only counts as missing.
        row.setValidator([edit] { return edit->text().trimmed().isEmpty() ? QStringLiteral("Requerido") : QString(); });
        // isVisible() is true only when the parents are shown too, so without this the check on
        // the error label would fail whatever validate() did.
        row.show();
        edit->setText("   ");
        QVERIFY(!row.validate());
        QCOMPARE(row.error(), QStringLiteral("Requerido"));
        QVERIFY(row.errorLabel()->isVisible());
        edit->setText("Pan");
        QVERIFY(row.validate());
        QVERIFY(!row.errorLabel()->isVisible());
    }

    void pickerClampsItsInitialDate_data() {
        QTest::addColumn<QDate>("initial");
        QTest::addColumn<QDate>("shown");
        const QDate min(2020, 1, 1), max(2100, 1, 1);
        QTest::newRow("inside") << QDate(2025, 3, 15) << QDate(2025, 3, 15);
        QTest::newRow("before") << QDate(2019, 12, 31) << min;
        QTest::newRow("after") << QDate(2100, 1, 2) << max;
        // An invalid date is not clamped to a limit but replaced by today, taken from
        // HondurasClock and not from the system's local date.
        QTest::newRow("invalid: today") << QDate() << HondurasClock::today();
    }
    void pickerClampsItsInitialDate() {
        QFETCH(QDate, initial);
        QFETCH(QDate, shown);
        DatePickerDialog d(initial, QDate(2020, 1, 1), QDate(2100, 1, 1));
        QCOMPARE(d.calendar()->selectedDate(), shown);
        QCOMPARE(d.calendar()->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(d.calendar()->maximumDate(), QDate(2100, 1, 1));
    }

    // Widths are counted in "x" of the default font so the cases hold on any font.
    void namesWrapToTwoLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("widthInX");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits on one") << "xx xx" << 20 << QStringList{"xx xx"};
        // Thirteen characters do not fit in a width of eight, so the text breaks at the blank,
        // which ends up in neither line.
        QTest::newRow("breaks at a blank") << "xxxxxx xxxxxx" << 8 << QStringList{"xxxxxx", "xxxxxx"};
        // Empty text gives an empty list, not a list with one empty line.
        QTest::newRow("empty") << "" << 10 << QStringList{};
    }
    void namesWrapToTwoLines() {
        QFETCH(QString, text);
        QFETCH(int, widthInX);
        QFETCH(QStringList, lines);
        const QFontMetrics fm(QApplication::font());
        QCOMPARE(RowActionsDelegate::wrapLines(text, QApplication::font(), fm.horizontalAdvance(QString(widthInX, u'x')), 2), lines);
    }
    void longNamesAreCutOnTheSecondLine() {
        const QFontMetrics fm(QApplication::font());
        // Ten "x" wide: the first text below has 34 characters and the second 5000, so neither
        // fits in two lines.
        const int width = fm.horizontalAdvance(QStringLiteral("xxxxxxxxxx"));
        // A long name, and one word with no blank: never more than two lines, each within
        // the cell, the second ending in an ellipsis.
        for (const QString& text : {QStringLiteral("xxxx xxxx xxxx xxxx xxxx xxxx xxxx"), QString(5000, u'x')}) {
            const QStringList lines = RowActionsDelegate::wrapLines(text, QApplication::font(), width, 2);
            QCOMPARE(lines.size(), 2);
            for (const QString& l : lines) QVERIFY2(fm.horizontalAdvance(l) <= width, qPrintable(l));
            QVERIFY(lines.last().endsWith(QChar(0x2026)));
        }
    }

    void pickAnswersWithTheDateOrNone() {
        QWidget screen;
        screen.show();
        // Queued before the wait below, which does not return until the dialog is answered. The
        // dialog is found as a child of the screen, so pick() has to parent it there. A failing
        // QVERIFY leaves only this lambda, not the test.
        QTimer::singleShot(30, &screen, [&screen] {
            auto* d = screen.findChild<DatePickerDialog*>();
            QVERIFY(d);
            d->calendar()->setSelectedDate(QDate(2025, 3, 9));
            d->acceptButton()->click();
        });
        QCOMPARE(vok::test::wait(DatePickerDialog::pick(&screen, QDate(2025, 3, 1), QDate(2020, 1, 1), QDate(2100, 1, 1))),
                 std::optional<QDate>(QDate(2025, 3, 9)));
        // The first dialog must no longer be a child of the screen by now: findChild returns a
        // single match, and cancelling an old dialog would leave the new one unanswered.
        QTimer::singleShot(30, &screen, [&screen] { screen.findChild<DatePickerDialog*>()->cancelButton()->click(); });
        QCOMPARE(vok::test::wait(DatePickerDialog::pick(&screen, QDate(2025, 3, 1), QDate(2020, 1, 1), QDate(2100, 1, 1))),
                 std::optional<QDate>());
    }

    void timePickAnswersWithHourAndMinuteOrNone() {
        QWidget screen;
        screen.show();
        QTimer::singleShot(30, &screen, [&screen] {
            auto* d = screen.findChild<TimePickerDialog*>();
            QVERIFY(d);
            QCOMPARE(d->timeEdit()->time(), QTime(8, 5));  // seconds dropped
            // Seconds are dropped on the way out as well: 23:59:30 is answered as 23:59:00. On the
            // way in, 8:05:40 was shown as 8:05:00.
            d->timeEdit()->setTime(QTime(23, 59, 30));
            d->acceptButton()->click();
        });
        QCOMPARE(vok::test::wait(TimePickerDialog::pick(&screen, QTime(8, 5, 40))), std::optional<QTime>(QTime(23, 59)));
        QTimer::singleShot(30, &screen, [&screen] { screen.findChild<TimePickerDialog*>()->cancelButton()->click(); });
        // Cancelling gives an empty optional, not the initial time, so a caller can tell it from
        // accepting 8:05 unchanged.
        QCOMPARE(vok::test::wait(TimePickerDialog::pick(&screen, QTime(8, 5))), std::optional<QTime>());
    }
};

// The moc include comes last because the class is declared in a .cpp: the generated code needs the
// complete class, and without it the Q_OBJECT members would have no definition at link time.
VOK_TEST(ListKitTest)
#include "list_kit_tests.moc"
