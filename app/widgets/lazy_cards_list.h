#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QAbstractScrollArea>
#include <QList>

// A column of cards that makes only the cards in view (and a screen's worth around
// them): a list of ten thousand rows holds a dozen widgets. Cards are made by the
// factory as they scroll in and deleted as they scroll out; each row's height is
// measured when its card is first made at the current width, rows never made count with
// the average of those measured. Moving the keyboard focus into a card scrolls it into
// view, so Tab walks on through the whole list.
class LazyCardsList : public QAbstractScrollArea {
    Q_OBJECT
public:
    using CardFactory = std::function<QWidget*(int row, QWidget* parent)>;

    explicit LazyCardsList(QWidget* parent = nullptr);
    ~LazyCardsList() override;

    void setFactory(CardFactory factory);
    void setSpacing(int px);
    // Drops every card and shows `rows` rows from the top.
    void reset(int rows);

    int rowCount() const { return rows_; }
    // The cards that exist now, in row order.
    QList<QWidget*> liveCards() const;
    QWidget* cardAt(int row) const;
    // Scrolls until the row's card is whole in view (and so exists).
    void ensureRowVisible(int row);
    int contentHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    // Tab past the last card made goes on to the next row's card (made for it), and past
    // the list's last row to what follows the list; Shift+Tab likewise upwards.
    bool focusNextPrevChild(bool next) override;

private:
    void relayout();
    int estimate() const;
    int rowTop(int row) const;
    int measure(QWidget* card) const;
    void onFocusChanged(QWidget* now);
    void orderFocus();
    QList<QWidget*> controlsOf(QWidget* card) const;
    int rowOf(QWidget* w) const;

    CardFactory factory_;
    int rows_ = 0;
    int spacing_ = 8;
    int width_ = -1;
    bool laying_ = false;
    std::vector<int> heights_;  // 0: not measured at this width
    long long measuredSum_ = 0;
    int measuredCount_ = 0;
    std::map<int, QWidget*> live_;
    // Hidden, so Tab never stops on it: it holds the list's place in the focus chain, and
    // the cards' controls follow it in row order however late each card was made.
    QWidget* focusAnchor_;
};
