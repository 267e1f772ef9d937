#pragma once

#include <functional>
#include <map>

#include <QAbstractScrollArea>

// A scrolling grid of equal cards that makes only the cards in view: scrolling or
// resizing makes the newly visible ones and drops those that left, so a board of
// hundreds of orders costs what a screenful does.
class CocinaGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*(int index, QWidget* parent)>;

    explicit CocinaGrid(QWidget* parent = nullptr);

    // Replaces every card: `count` cards, each made on demand by `factory`.
    void setCards(int count, Factory factory);
    // Makes the visible cards again (after their data changed).
    void refresh();

    int count() const { return count_; }
    int columns() const;
    QSize cardSize() const;
    // The cards that exist now, by index.
    const std::map<int, QWidget*>& visibleCards() const { return cards_; }

    // 3 from 1350 px, 2 from 860, else 1; the width-to-height ratio 1.18 from 860, else 1.02.
    static int columnsFor(int width);
    static double ratioFor(int width);
    static constexpr int kGap = 12;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    void relayout(bool rebuild);
    void clearCards();

    int count_ = 0;
    Factory factory_;
    std::map<int, QWidget*> cards_;
};
