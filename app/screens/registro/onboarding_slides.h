#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include "core/qt_fwd.h"

struct _OnboardingSlide {
    QString icon;  // icon font name
    QString title;
    QString subtitle;
    QString description;
    QColor accent;  // the icon, its circle, the subtitle and the main button
};

// The sign-up's introduction slides side by side, one shown at a time: dragged by the
// mouse, turned by the arrow keys and by slideTo() (a 280 ms ease-out slide).
class OnboardingSlides : public QWidget {
    Q_OBJECT
public:
    static const QList<_OnboardingSlide>& slides();
    static constexpr int kSlideMs = 280;

    explicit OnboardingSlides(QWidget* parent = nullptr);

    int page() const { return page_; }
    void slideTo(int page, bool animated = true);
    // The arrow keys turn the slides while `widget` has the focus too (a button of the
    // page would move the focus with them instead).
    void turnWithArrowsIn(QWidget* widget);

signals:
    void pageChanged(int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* buildSlide(const _OnboardingSlide& slide, QWidget* parent);
    void placeStrip();
    bool turnByKey(int key);

    int page_ = 0;
    QWidget* strip_ = nullptr;
    QList<QWidget*> pages_;
    QPropertyAnimation* slide_ = nullptr;
    bool dragging_ = false;
    int dragStartX_ = 0;
    int stripStartX_ = 0;
};
