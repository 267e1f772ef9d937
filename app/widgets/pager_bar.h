#pragma once

#include <QFrame>
#include <QString>

#include "core/qt_fwd.h"

// The band under a list: "Total: " with the count and the list's noun, optional extra
// buttons (a list adds its own, e.g. "Ganancia" and "Exportar"), and the page-of-pages
// pager. Previous is enabled from page 2 on, next while below the last page. The worded
// style is a centred "Anterior" · "Página 2 de 5" · "Siguiente" row instead.
class PagerBar : public QFrame {
    Q_OBJECT
public:
    explicit PagerBar(const QString& noun = QStringLiteral("registros"), QWidget* parent = nullptr);

    void setPage(int current, int last, long long total);
    // A pager alone, centred, for a list that shows its total elsewhere (above its cards).
    void hideTotal();
    // The worded pager, centred and without the total on the left: "Anterior",
    // "Página 2 de 5" (with " · 60 registros" when `withCount`), "Siguiente", and the
    // first- and last-page buttons around them when `firstAndLast`.
    void setWorded(bool withCount, bool firstAndLast = false);
    // Narrow form: the total on a line of its own, the pager centred under it.
    void setStacked(bool stacked);
    bool isStacked() const { return stacked_; }
    // The band in the theme's secondary colour with white texts, instead of the tables'
    // heading colour.
    void paintSecondary();
    // Adds a text button between the total and the pager; returns it for connecting.
    QPushButton* addAction(const QString& text, const QString& iconName = QString());

    int currentPage() const { return current_; }
    int lastPage() const { return last_; }
    QString totalText() const;
    QString pageText() const;
    QToolButton* previousButton() const { return prev_; }
    QToolButton* nextButton() const { return next_; }
    // Only in the worded style with first and last buttons; else hidden.
    QToolButton* firstButton() const { return first_; }
    QToolButton* lastButton() const { return lastBtn_; }

signals:
    void pageRequested(int page);

private:
    QString noun_;
    int current_ = 1;
    int last_ = 1;
    long long total_ = 0;
    QBoxLayout* row_;
    bool totalHidden_ = false;
    bool worded_ = false;
    bool wordedCount_ = false;
    bool stacked_ = false;
    QLabel* totalLabel_;
    QLabel* pageLabel_;
    QToolButton* prev_;
    QToolButton* next_;
    QToolButton* first_;
    QToolButton* lastBtn_;
    QHBoxLayout* actions_;
};
