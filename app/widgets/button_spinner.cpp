/*
 * Animates a button by replacing its icon on each timer tick: start() draws the first frame at
 * once, the timer then advances the angle and redraws, and stop() leaves the last frame in place.
 */
#include "widgets/button_spinner.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

ButtonSpinner::ButtonSpinner(QAbstractButton* button) : QObject(button), button_(button) {
    timer_.setInterval(80);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // 30 degrees every 80 ms makes 12 frames, so a full turn takes 960 ms.
        angle_ = (angle_ + 30) % 360;
        paintFrame();
    });
}

void ButtonSpinner::start() {
    if (timer_.isActive()) return;
    angle_ = 0;
    paintFrame();
    timer_.start();
}

void ButtonSpinner::stop() { timer_.stop(); }

void ButtonSpinner::paintFrame() {
    if (!button_) return;
    const QSize size = button_->iconSize().isValid() ? button_->iconSize() : QSize(16, 16);
    const qreal ratio = button_->devicePixelRatioF();
    // Drawn in device pixels: a 16 px icon at ratio 2 gets a 32 px pixmap and stays sharp.
    QPixmap frame(size * ratio);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(button_->palette().color(QPalette::ButtonText));
    pen.setWidthF(2.0);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const QRectF ring = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2, 2, -2, -2);
    // Three quarters of a ring, turned a step at each frame.
    p.drawArc(ring, -angle_ * 16, 270 * 16);
    p.end();
    // A disabled button would grey the ring out: the same frame for every mode.
    QIcon icon;
    icon.addPixmap(frame, QIcon::Normal);
    icon.addPixmap(frame, QIcon::Disabled);
    button_->setIcon(icon);
}
