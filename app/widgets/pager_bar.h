#pragma once

#include <QFrame>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

// The band under a list: "Total: " with the count and the list's noun, optional extra
// buttons (a list adds its own, e.g. "Ganancia" and "Exportar"), and the page-of-pages
// pager. Previous is enabled from page 2 on, next while below the last page.
class PagerBar : public QFrame {
    Q_OBJECT
public:
    explicit PagerBar(const QString& noun = QStringLiteral("registros"), QWidget* parent = nullptr);

    void setPage(int current, int last, long long total);
    // A pager alone, centred, for a list that shows its total elsewhere (above its cards).
    void hideTotal();
    // Adds a text button between the total and the pager; returns it for connecting.
    QPushButton* addAction(const QString& text, const QString& iconName = QString());

    int currentPage() const { return current_; }
    int lastPage() const { return last_; }
    QString totalText() const;
    QString pageText() const;
    QToolButton* previousButton() const { return prev_; }
    QToolButton* nextButton() const { return next_; }

signals:
    void pageRequested(int page);

private:
    QString noun_;
    int current_ = 1;
    int last_ = 1;
    long long total_ = 0;
    QHBoxLayout* row_;
    bool totalHidden_ = false;
    QLabel* totalLabel_;
    QLabel* pageLabel_;
    QToolButton* prev_;
    QToolButton* next_;
    QHBoxLayout* actions_;
};
