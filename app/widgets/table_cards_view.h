#pragma once

#include <functional>

#include <QList>
#include <QWidget>

class QAbstractItemModel;
class QScrollArea;
class QStackedWidget;
class QTableView;
class QVBoxLayout;
class LazyCardsList;
class PagerBar;
class RowActionsDelegate;

// A list shown as a table from a breakpoint of its own width up and as a column of
// cards below it, with a busy page while it loads. The table's row actions are painted
// by a RowActionsDelegate; the cards are made by the factory, one per model row, only
// while the cards page is shown (and afresh whenever the model resets). With lazy cards
// only the cards in view exist (LazyCardsList), for lists of thousands of rows.
class TableCardsView : public QWidget {
    Q_OBJECT
public:
    using CardFactory = std::function<QWidget*(int row, QWidget* parent)>;

    explicit TableCardsView(QAbstractItemModel* model, QWidget* parent = nullptr);

    void setBreakpoint(int px);
    int breakpoint() const { return breakpoint_; }
    // A pager under the table, with the list's noun ("Total: 60 categorías").
    PagerBar* addPager(const QString& noun);
    void setCardFactory(CardFactory factory);
    // Inside a page that scrolls as a whole: the table and the cards take the height of
    // their rows instead of scrolling on their own.
    void setFitToContent(bool fit);
    // Cards made only as they scroll into view, in a list that scrolls on its own (so not
    // together with setFitToContent).
    void setLazyCards(bool lazy);
    LazyCardsList* lazyCards() const { return lazy_; }
    // A strip over the table (a count, the filter shown), inside the table's page.
    void setTableHeader(QWidget* strip);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    bool isWide() const { return wide_; }

    QTableView* table() const { return table_; }
    RowActionsDelegate* delegate() const { return delegate_; }
    PagerBar* pager() const { return pager_; }
    QWidget* cardsArea() const;
    // The cards that exist: every row's, or with lazy cards those in view.
    QList<QWidget*> cards() const;
    QWidget* currentPage() const;
    QWidget* busyPage() const { return busyPage_; }
    QWidget* tablePage() const { return tablePage_; }
    QWidget* cardsPage() const { return cardsPage_; }

    void rebuildCards();

signals:
    // The layout crossed the breakpoint (also sent for the first width the view gets).
    void wideChanged(bool wide);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWidth(int width);
    void fitHeights();
    void showPage();

    QAbstractItemModel* model_;
    int breakpoint_ = 800;
    bool wide_ = true;
    bool measured_ = false;
    bool busy_ = false;
    bool cardsStale_ = true;
    bool fit_ = false;
    QStackedWidget* stack_;
    QWidget* busyPage_;
    QWidget* tablePage_;
    QWidget* cardsPage_;
    QVBoxLayout* tableColumn_;
    QTableView* table_;
    RowActionsDelegate* delegate_;
    PagerBar* pager_ = nullptr;
    QScrollArea* cardsScroll_;
    QWidget* cardsBody_;
    QVBoxLayout* cardsColumn_;
    CardFactory factory_;
    QList<QWidget*> cards_;
    LazyCardsList* lazy_ = nullptr;
    QWidget* tableHeader_ = nullptr;
};
