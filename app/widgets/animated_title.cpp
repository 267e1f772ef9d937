/*
 * Paints a text filled with a gradient whose direction swings back and forth. The timer only asks
 * for repaints; each paint reads the position from the clock, so a late tick skips ahead instead
 * of slowing the sweep. The timer runs only between showing and hiding, and a frozen value takes
 * the clock's place.
 */
#include "widgets/animated_title.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "utils/theme_style.h"

namespace {
constexpr qint64 kHalfCycleMs = 9000;
}

AnimatedGradientTitle::AnimatedGradientTitle(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text), ticker_(new QTimer(this)) {
    ensureAppFonts();
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text_);
    ticker_->setInterval(33);  // about 30 frames a second is smooth for a slow sweep
    connect(ticker_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    clock_.start();
}

AnimatedGradientTitle::~AnimatedGradientTitle() = default;

// A triangle wave from 0 to 1 and back over 18000 ms: 4500 gives 0.5, 9000 gives 1, 13500 gives 2
// - 1.5 = 0.5, and 18000 wraps to 0.
double AnimatedGradientTitle::valueAt(qint64 elapsedMs) {
    const qint64 t = elapsedMs % (2 * kHalfCycleMs);
    if (t <= kHalfCycleMs) return double(t) / kHalfCycleMs;
    return 2.0 - double(t) / kHalfCycleMs;
}

double AnimatedGradientTitle::animationValue() const {
    if (frozen_ >= 0) return frozen_;
    return valueAt(clock_.elapsed());
}

QList<QColor> AnimatedGradientTitle::gradientColors() {
    return {QColor(0x4B, 0x00, 0x82), QColor(0x94, 0x00, 0xD3), QColor(0xA6, 0x6B, 0xFF), QColor(0x6B, 0xCB, 0xFF),
            QColor(0xA6, 0x6B, 0xFF), QColor(0x94, 0x00, 0xD3), QColor(0x4B, 0x00, 0x82)};
}

void AnimatedGradientTitle::freezeAt(double value) {
    // Any negative value is stored as -1 and means running; values above 1 are cut to 1.
    frozen_ = value < 0 ? -1 : std::min(1.0, value);
    if (frozen_ < 0) {
        clock_.restart();
        // A hidden title leaves the timer off, since showEvent() starts it.
        if (isVisible()) ticker_->start();
    } else {
        ticker_->stop();
    }
    update();
}

QFont AnimatedGradientTitle::titleFont() const {
    QFont f(appFontFamily());
    f.setPixelSize(20);
    f.setBold(true);
    return f;
}

QSize AnimatedGradientTitle::sizeHint() const {
    const QFontMetrics fm(titleFont());
    // The extra pixels become a margin of 2 at each side and 1 above and below, because
    // paintEvent() centres the text.
    return {fm.horizontalAdvance(text_) + 4, fm.height() + 2};
}

void AnimatedGradientTitle::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each showing starts the sweep again from the beginning.
    clock_.restart();
    if (frozen_ < 0) ticker_->start();
}

void AnimatedGradientTitle::hideEvent(QHideEvent* event) {
    ticker_->stop();
    QWidget::hideEvent(event);
}

void AnimatedGradientTitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = titleFont();
    const QFontMetrics fm(font);
    const int textWidth = fm.horizontalAdvance(text_);
    const QRectF box((width() - textWidth) / 2.0, (height() - fm.height()) / 2.0, textWidth, fm.height());

    QPainterPath path;
    // addText() takes the baseline, not the top, hence the added ascent.
    path.addText(box.left(), box.top() + fm.ascent(), font, text_);

    const double angle = angleFor(animationValue());
    const QPointF centre = box.center();
    // Both components use the box's width, so the gradient line keeps that length at any angle.
    const QPointF half(std::cos(angle) * box.width() / 2.0, std::sin(angle) * box.width() / 2.0);
    QLinearGradient gradient(centre - half, centre + half);
    const QList<QColor> colors = gradientColors();
    // Spreads the colours evenly from 0 to 1: seven of them fall at 0, 1/6, 2/6 and so on. The
    // divisor needs at least two colours.
    for (int i = 0; i < colors.size(); ++i) gradient.setColorAt(double(i) / (colors.size() - 1), colors[i]);
    p.fillPath(path, gradient);
}
