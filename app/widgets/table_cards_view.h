#pragma once

#include <functional>

#include <QList>
#include <QPointer>
#include <QWidget>

#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class QAbstractItemModel;
class LazyCardsList;

// A list shown as a table from a breakpoint of its own width up and as a column of
// cards below it, with a busy page while it loads, the pager under the table and under
// the cards, the text of an empty list, and the failed read (its error and "Reintentar"
// in place of the rows: a list that could not be read never shows as an empty one).
// The table's row actions are painted by a RowActionsDelegate; the cards are made by the
// factory, one per model row, only while the cards page is shown (and afresh whenever
// the model resets). With lazy cards only the cards in view exist (LazyCardsList), for
// lists of thousands of rows.
//
// Shown, in this order of precedence: busy, the failed read, the empty page (when the
// empty text is on a page of its own and the model has no rows), the table or the cards.
class TableCardsView : public QWidget {
    Q_OBJECT
public:
    using CardFactory = std::function<QWidget*(int row, QWidget* parent)>;
    // Where the pager goes: under the table and the cards; under the table only (for a
    // list that pages its cards its own way); or under the whole view, shown also while
    // the list loads or is empty (for a list that always shows its count).
    enum class PagerPlace { TableAndCards, TableOnly, UnderView };
    // Which of table and cards is shown: by the breakpoint, or one of them whatever the
    // width (a list whose user chose its view).
    enum class View { Auto, Table, Cards };
    // Where an empty list says so: a page of its own in place of table and pager, or at
    // the top of the cards while the table stays with its headings and pager.
    enum class EmptyPlace { Page, Cards };

    explicit TableCardsView(QAbstractItemModel* model, QWidget* parent = nullptr);
    // Around a table of the caller's (a QTableWidget whose cells hold widgets) and its
    // model; it keeps its own look and delegate (delegate() is null). Fill such a table
    // while the view is busy: each cell set is a change of the model, which would make the
    // cards again if they were shown.
    explicit TableCardsView(QTableView* table, QWidget* parent = nullptr);
    ~TableCardsView() override;

    void setBreakpoint(int px);
    void setView(View view);
    View view() const { return view_; }
    int breakpoint() const { return breakpoint_; }
    // The pager, with the list's noun ("Total: 60 categorías"): one bar, which follows
    // the page shown, so its extra buttons are added once.
    PagerBar* addPager(const QString& noun, PagerPlace place = PagerPlace::TableAndCards);
    void setCardFactory(CardFactory factory);
    // Inside a page that scrolls as a whole: the table and the cards take the height of
    // their rows instead of scrolling on their own.
    void setFitToContent(bool fit);
    // Cards made only as they scroll into view, in a list that scrolls on its own (so not
    // together with setFitToContent).
    void setLazyCards(bool lazy);
    LazyCardsList* lazyCards() const { return lazy_; }
    // The cards as an item view of the caller's (a delegate painting each row as a card,
    // for a list whose cards are drawn rather than built), in place of the factory's
    // widgets. The view is reparented into the cards page.
    void setCardsView(QAbstractItemView* view);
    QAbstractItemView* cardsView() const { return cardsView_; }
    // A strip over the table (a count, the filter shown), inside the table's page.
    void setTableHeader(QWidget* strip);

    // The empty list's text ("No hay productos disponibles"); none by default.
    void setEmptyText(const QString& text, EmptyPlace place = EmptyPlace::Page);
    QLabel* emptyLabel() const { return emptyLabel_; }
    bool showsEmpty() const;

    // The failed read: the error in place of the rows and "Reintentar" under it (which
    // sends retryRequested). An empty text clears it; so does setBusy(true).
    void setError(const QString& text);
    bool hasError() const { return !error_.isEmpty(); }
    QLabel* errorLabel() const { return errorLabel_; }
    QPushButton* retryButton() const { return retry_; }
    QWidget* errorPage() const { return errorPage_; }
    QWidget* emptyPage() const { return emptyPage_; }

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    // The busy bar's accessible name ("Cargando" unless told).
    void setBusyName(const QString& name);
    // The table's headings in the theme's secondary colour, the look of the stock lists.
    void setSecondaryHeading();
    // The table's headings and its pager's bar in the theme's primary colour, their text
    // in its on-primary colour.
    void setPrimaryBand();
    // Wider than the breakpoint (whatever view is chosen).
    bool isWide() const { return wide_; }
    // The table is the page for rows: wide, or chosen.
    bool showsTable() const;

    QTableView* table() const { return table_; }
    RowActionsDelegate* delegate() const { return delegate_; }
    PagerBar* pager() const { return pager_; }
    QWidget* cardsArea() const;
    // The cards that exist: every row's, or with lazy cards those in view.
    QList<QWidget*> cards() const;
    // Those of them that are `Card`s.
    template <class Card>
    QList<Card*> cardsOf() const {
        QList<Card*> out;
        for (QWidget* w : cards())
            if (auto* c = qobject_cast<Card*>(w)) out << c;
        return out;
    }
    QWidget* currentPage() const;
    QWidget* busyPage() const { return busyPage_; }
    QWidget* tablePage() const { return tablePage_; }
    QWidget* cardsPage() const { return cardsPage_; }

    void rebuildCards();
    // The cards are made again when next shown (now, if they are): for a change that
    // alters them without touching the model.
    void invalidateCards();

signals:
    // The layout crossed the breakpoint (also sent for the first width the view gets).
    void wideChanged(bool wide);
    void retryRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TableCardsView(QAbstractItemModel* model, QTableView* table, QWidget* parent);
    void applyWidth(int width);
    void fitHeights();
    void showPage();
    void placePager(QWidget* page);
    QWidget* cardsHolder() const;

    QAbstractItemModel* model_;
    // The model, watched: a model of a table of the caller's ends with its table, among
    // this view's children, after this view's own destructor has run.
    QPointer<QAbstractItemModel> watched_;
    int breakpoint_ = 800;
    bool wide_ = true;
    View view_ = View::Auto;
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
    RowActionsDelegate* delegate_ = nullptr;
    PagerBar* pager_ = nullptr;
    PagerPlace pagerPlace_ = PagerPlace::TableAndCards;
    QWidget* errorPage_;
    QLabel* errorLabel_;
    QPushButton* retry_;
    QString error_;
    QWidget* emptyPage_;
    QLabel* emptyLabel_ = nullptr;
    EmptyPlace emptyPlace_ = EmptyPlace::Page;
    QScrollArea* cardsScroll_;
    QWidget* cardsBody_;
    QVBoxLayout* cardsColumn_;
    CardFactory factory_;
    QList<QWidget*> cards_;
    LazyCardsList* lazy_ = nullptr;
    QAbstractItemView* cardsView_ = nullptr;
    QWidget* tableHeader_ = nullptr;
};

// Table headings in the theme's secondary colour (white, bold), for a table that is not
// a TableCardsView's.
void applySecondaryHeading(QTableView* table);
