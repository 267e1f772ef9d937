// The cards list that makes only the cards in view, alone and inside TableCardsView.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "support/test_registry.h"
#include "widgets/lazy_cards_list.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

// Cards of two heights, so measured and guessed rows differ.
QWidget* lazyTestCard(int row, QWidget* parent, int* made = nullptr) {
    // Counts factory calls when a counter is given, including cards that are dropped later.
    if (made) ++*made;
    auto* card = new RecordCard(QStringLiteral("Fila %1").arg(row), parent);
    // Rows 0, 3, 6 and so on get an extra line and are taller.
    if (row % 3 == 0) card->addLine(QStringLiteral("Una línea más"));
    card->addButton(RowAction(QStringLiteral("Ver")));
    return card;
}

// Gives an empty string for a null pointer or another kind of widget, so a comparison fails
// instead of crashing.
QString lazyTitle(QWidget* w) {
    auto* c = qobject_cast<RecordCard*>(w);
    return c ? c->title() : QString();
}

}  // namespace

class LazyCardsTest : public QObject {
    Q_OBJECT
private slots:
    void onlyTheCardsInViewExist() {
        LazyCardsList list;
        int made = 0;
        list.setFactory([&made](int row, QWidget* p) { return lazyTestCard(row, p, &made); });
        list.resize(400, 500);
        list.show();
        list.reset(10000);
        QVERIFY(!list.liveCards().isEmpty());
        // The limit depends on the 500 px height and not on the 10000 rows.
        QVERIFY2(list.liveCards().size() < 30, qPrintable(QString::number(list.liveCards().size())));
        // Counts every card ever built, so cards made and thrown away during layout are caught
        // too.
        QVERIFY(made < 40);
        QCOMPARE(lazyTitle(list.liveCards().first()), QStringLiteral("Fila 0"));
        // The cards stack without overlapping, in row order.
        const QList<QWidget*> cards = list.liveCards();
        // bottom() is the last pixel row inside the card, so the next card must start strictly
        // below it.
        for (int i = 1; i < cards.size(); ++i) QVERIFY(cards[i]->y() > cards[i - 1]->geometry().bottom());
        // The scroll range covers rows that have no card yet. Over 100000 px for 10000 rows means
        // more than about 10 px counted for each.
        QVERIFY(list.verticalScrollBar()->maximum() > 100000);
    }

    void scrollingMakesAndDropsCards() {
        LazyCardsList list;
        list.setFactory([](int row, QWidget* p) { return lazyTestCard(row, p); });
        list.resize(400, 500);
        list.show();
        list.reset(500);
        // Jumps straight to the end, past hundreds of rows whose heights were never measured.
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
        QVERIFY(list.cardAt(499));
        QVERIFY(!list.cardAt(0));
        // The last card must end exactly at the viewport's edge, so guessed heights above it may
        // leave no gap or cut. The -1 is there because bottom() is inclusive.
        QCOMPARE(list.cardAt(499)->geometry().bottom(), list.viewport()->height() - 1);
        list.verticalScrollBar()->setValue(0);
        QVERIFY(list.cardAt(0));
        QCOMPARE(list.cardAt(0)->y(), 0);
        QVERIFY(!list.cardAt(499));
        // Cards released with deleteLater stay children until this event is delivered. Flushing it
        // first makes the count below cover only cards that are really kept.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(list.viewport()->findChildren<RecordCard*>(Qt::FindDirectChildrenOnly).size() < 30);
    }

    // Tab walks on past the cards made so far: the focused card scrolls into view.
    void theFocusedCardScrollsIntoView() {
        QWidget window;
        auto* col = new QVBoxLayout(&window);
        auto* list = new LazyCardsList(&window);
        col->addWidget(list);
        list->setFactory([](int row, QWidget* p) { return lazyTestCard(row, p); });
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        list->reset(200);
        QWidget* last = list->liveCards().last();
        // The list is at its top, so the live cards start at row 0 and the last one's row is the
        // count minus one.
        const int row = list->liveCards().size() - 1;
        auto* button = last->findChild<QPushButton*>();
        button->setFocus();
        // Looks the card up by row again instead of using the old pointer, since scrolling may
        // replace cards.
        QTRY_VERIFY(list->cardAt(row) && list->cardAt(row)->geometry().bottom() < list->viewport()->height());
        QVERIFY(list->verticalScrollBar()->value() > 0);
    }

    // A card made late (scrolling up) still sits in row order for Tab, within the list's
    // place among the window's controls.
    void tabFollowsTheRowsHoweverLateACardWasMade() {
        QWidget window;
        auto* col = new QVBoxLayout(&window);
        auto* before = new QPushButton(QStringLiteral("Antes"), &window);
        col->addWidget(before);
        auto* list = new LazyCardsList(&window);
        col->addWidget(list);
        auto* after = new QPushButton(QStringLiteral("Después"), &window);
        col->addWidget(after);
        list->setFactory([](int row, QWidget* p) { return lazyTestCard(row, p); });
        window.resize(400, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        list->reset(300);
        list->ensureRowVisible(150);
        // Finds the lowest row that has a card after the jump, or -1 if there is none.
        const int first = list->liveCards().isEmpty() ? -1 : [&] {
            for (int r = 0; r < 300; ++r)
                if (list->cardAt(r)) return r;
            return -1;
        }();
        // Proves the top rows were dropped and leaves rows above to be made by the next scroll.
        QVERIFY(first > 5);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() - 300);  // makes earlier rows
        int early = -1;
        for (int r = 0; r < first; ++r)
            if (list->cardAt(r)) {
                // The lowest row made by scrolling up, which now heads the list's part of the
                // focus chain.
                early = r;
                break;
            }
        QVERIFY(early >= 0);
        // Row first - 1 was created after row first, yet its button must come before it. Creation
        // order alone would put it at the end of the chain.
        QCOMPARE(list->cardAt(first - 1)->findChild<QPushButton*>()->nextInFocusChain(),
                 static_cast<QWidget*>(list->cardAt(first)->findChild<QPushButton*>()));
        // The first card's control comes right after the list's place in the chain (the
        // list itself takes the focus too, to scroll by keys), and "Después" after the last.
        QWidget* w = before->nextInFocusChain();
        while (w && (!(w->focusPolicy() & Qt::TabFocus) || w == list || w->isHidden())) w = w->nextInFocusChain();
        // The loop above passes over widgets that Tab would skip, and over the list itself, to
        // reach the first real stop.
        QVERIFY(w);
        QCOMPARE(w, static_cast<QWidget*>(list->cardAt(early)->findChild<QPushButton*>()));
        // Tab off the last card made makes the next row's; off the list's last row it
        // goes to what follows the list; Shift+Tab off the first row to the list itself.
        int lastMade = -1;
        // There is no break here, so the highest row with a card is kept.
        for (int r = 0; r < 300; ++r)
            if (list->cardAt(r)) lastMade = r;
        // The next row must have no card yet, or the Tab below would not show that one is made on
        // demand.
        QVERIFY(list->cardAt(lastMade) && !list->cardAt(lastMade + 1));
        list->cardAt(lastMade)->findChild<QPushButton*>()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(list->cardAt(lastMade + 1));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list->cardAt(lastMade + 1)->findChild<QPushButton*>()));
        list->ensureRowVisible(299);
        // Row 299 is the last of 300, so there is no further card to make and Tab has to leave the
        // list.
        list->cardAt(299)->findChild<QPushButton*>()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(after));
        list->ensureRowVisible(0);
        list->cardAt(0)->findChild<QPushButton*>()->setFocus();
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the test sends it in
        // that form.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
        // Going forward from the list itself enters the first row again, the reverse of the step
        // before.
        QTest::keyClick(list, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list->cardAt(0)->findChild<QPushButton*>()));
    }

    void aNewWidthMeasuresAgain() {
        LazyCardsList list;
        list.setFactory([](int row, QWidget* p) {
            // The long title wraps onto more lines as the card narrows, which makes its height
            // depend on the width.
            auto* card = new RecordCard(QStringLiteral("Un título bastante largo que se parte en varias líneas %1").arg(row), p);
            return static_cast<QWidget*>(card);
        });
        list.resize(600, 400);
        list.show();
        list.reset(50);
        const int wideHeight = list.liveCards().first()->height();
        list.resize(200, 400);
        // Heights measured at 600 px are stale at 200 px. The check retries because the new layout
        // may come after the resize.
        QTRY_VERIFY(list.liveCards().first()->height() > wideHeight);
        QCOMPARE(list.liveCards().first()->width(), list.viewport()->width());
    }

    // Opt-in: TableCardsView keeps making every card unless told to make them lazily.
    void tableCardsViewMakesCardsLazilyWhenAsked_data() {
        QTest::addColumn<bool>("lazy");
        QTest::newRow("every card") << false;
        QTest::newRow("lazy") << true;
    }
    void tableCardsViewMakesCardsLazilyWhenAsked() {
        QFETCH(bool, lazy);
        RowsTableModel m;
        m.setColumns({{QStringLiteral("Nombre"), [](const Json& r) { return QString::number(r.get<int>()); }}});
        Json rows = Json::array();
        for (int i = 0; i < 300; ++i) rows.push_back(i);
        m.setRows(rows);
        TableCardsView view(&m);
        // The view is 500 px wide, well below this breakpoint, so it shows cards and not the
        // table.
        view.setBreakpoint(10000);
        view.setLazyCards(lazy);
        view.setCardFactory([](int row, QWidget* p) { return lazyTestCard(row, p); });
        view.resize(500, 600);
        view.show();
        QTRY_VERIFY(!view.cards().isEmpty());
        // One check serves both modes: all 300 cards exist when not lazy, and some other number
        // when lazy.
        QCOMPARE(view.cards().size() == 300, !lazy);
        QCOMPARE(lazyTitle(view.cards().first()), QStringLiteral("Fila 0"));
        // Drops the first 100 records, leaving 200. Titles come from the row index and not the
        // record, so the top card is still "Fila 0".
        rows.erase(rows.begin(), rows.begin() + 100);
        m.setRows(rows);  // a new list starts again from its top
        QTRY_COMPARE(lazyTitle(view.cards().first()), QStringLiteral("Fila 0"));
        // The count must follow the new rows: exactly 200 cards when every card is made, but not
        // when lazy.
        QCOMPARE(view.cards().size() == 200, !lazy);
    }
};
VOK_TEST(LazyCardsTest)

#include "lazy_cards_tests.moc"
