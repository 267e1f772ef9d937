/*
 * Draws a three-quarter arc that turns 12 degrees every 40 ms, one round in 1.2 seconds. Showing
 * the widget starts the timer and hiding it stops it, so a hidden spinner costs no ticks.
 */
#include "screens/login/busy_spinner.h"

#include <QPainter>
#include <QTimer>

BusySpinner::BusySpinner(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("Cargando"));
    timer_->setInterval(40);
    connect(timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 12) % 360;
        update();
    });
}

void BusySpinner::setColor(const QColor& color) {
    color_ = color;
    update();
}

void BusySpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_->start();
}

void BusySpinner::hideEvent(QHideEvent* event) {
    timer_->stop();
    QWidget::hideEvent(event);
}

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color_, 2.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    // Qt counts arc angles anticlockwise in sixteenths of a degree, so the minus sign turns the
    // arc clockwise.
    p.drawArc(r, -angle_ * 16, 270 * 16);
}

#include "moc_busy_spinner.cpp"
