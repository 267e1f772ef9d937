#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"

// The four-page introduction to the program. Opening it marks the tour as seen on this
// PC ("tour_kernova_viewed"), so the administrator's redirect from "/" happens once.
class TourKernovaScreen : public QWidget {
    Q_OBJECT
public:
    struct _TourStep {
        QString icon;  // icon font name
        QString title;
        QString subtitle;
        QString description;
        QColor accent;
    };
    static const QList<_TourStep>& steps();
    static constexpr const char* kViewedPreference = "tour_kernova_viewed";

    explicit TourKernovaScreen(QWidget* parent = nullptr);
    ~TourKernovaScreen() override;

    int currentIndex() const { return index_; }
    // Moves to a page as "Siguiente" and the dots do (animated), or at once.
    void goToPage(int index, bool animated = true);

    QLabel* counterLabel() const { return counter_; }
    QPushButton* skipButton() const { return skip_; }
    QPushButton* nextButton() const { return next_; }
    QList<QPushButton*> dotButtons() const { return dots_; }
    QWidget* pageArea() const { return viewport_; }

    // Writes true under the preference; a failure goes to the debug log only.
    static QCoro::Task<void> _saveTourViewed();

signals:
    void pageChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildPage(const _TourStep& step, QWidget* parent);
    void layoutStrip();
    void setIndex(int index);
    void refreshForIndex();
    QCoro::Task<void> skip();
    QCoro::Task<void> finish();

    int index_ = 0;
    QWidget* viewport_ = nullptr;
    QWidget* strip_ = nullptr;
    QList<QWidget*> pages_;
    QList<QLabel*> subtitles_;
    QLabel* counter_ = nullptr;
    QWidget* progress_ = nullptr;
    QList<QPushButton*> dots_;
    QPushButton* skip_ = nullptr;
    QPushButton* next_ = nullptr;
    QPropertyAnimation* slide_ = nullptr;
    QVariantAnimation* fade_ = nullptr;
    QList<QVariantAnimation*> dotAnimations_;
    bool dragging_ = false;
    int dragStartX_ = 0;
    int stripStartX_ = 0;
};
