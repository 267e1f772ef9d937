/*
 * Paints a line of text filled with a gradient that turns back and forth over time. The position
 * comes from a clock, not from counting ticks: the timer only asks for repaints, and it runs only
 * while the title is unfrozen, visible and in an active window that is not minimised. Show events
 * and an event filter on the window keep the timer in step with that state. Painting splits in
 * two: layoutText caches the text's coverage and the colour ramp, and paintEvent recolours the
 * covered pixels for the current angle.
 */
#include "shell/animated_title.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "utils/theme_style.h"

namespace {
// One sweep in one direction; there and back takes 18 s.
constexpr qint64 kHalfCycleMs = 9000;
constexpr int kFastestTickMs = 33;
constexpr int kSlowestTickMs = 250;
constexpr double kStepPx = 3.0;
}

AnimatedGradientTitle::AnimatedGradientTitle(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text), ticker_(new QTimer(this)) {
    // Comes first because tickIntervalMs() below measures the text in the title font.
    ensureAppFonts();
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text_);
    ticker_->setInterval(tickIntervalMs());
    connect(ticker_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    clock_.start();
}

AnimatedGradientTitle::~AnimatedGradientTitle() = default;

// A triangle wave between 0 and 1: 4500 ms gives 0.5, 9000 gives 1, 13500 gives 0.5 again and
// 18000 is back at 0. The value has no jump where the cycle wraps.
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

// A negative value releases the title and restarts the sweep from 0; anything above 1 is held at
// 1. -1 is the stored mark for "not frozen", which animationValue and seenMoving test by sign.
void AnimatedGradientTitle::freezeAt(double value) {
    frozen_ = value < 0 ? -1 : std::min(1.0, value);
    if (frozen_ < 0) clock_.restart();
    syncTicker();
    update();
}

void AnimatedGradientTitle::setBackdrop(const QColor& color) {
    // Only a fully opaque colour counts; any other one clears the backdrop and brings translucency
    // back.
    backdrop_ = color.isValid() && color.alpha() == 255 ? color : QColor();
    const bool opaque = backdrop_.isValid();
    setAttribute(Qt::WA_TranslucentBackground, !opaque);
    // This attribute promises Qt that paintEvent covers the whole widget, which holds because
    // paintEvent fills the rectangle whenever a backdrop is set.
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    update();
}

bool AnimatedGradientTitle::isAnimating() const { return ticker_->isActive(); }

int AnimatedGradientTitle::tickIntervalMs() const {
    // The gradient's ends turn on a circle of half the text's width. Its seven colours
    // blend softly over some 8 px each, so a step of 3 px at the ends (less everywhere
    // else, under half a blend) reads as a steady drift; and each frame costs the window
    // a repaint, a flush and a round trip to the display server.
    const double radiusPx = QFontMetrics(titleFont()).horizontalAdvance(text_) / 2.0;
    // Speed of the gradient's ends along their arc. If the arc were 270 px, that is 0.03 px per ms
    // and a tick of 100 ms; 1000 px would give 27 ms, raised to 33, and 90 px would give 300 ms,
    // cut to 250.
    const double pxPerMs = radiusPx * angleFor(1.0) / double(kHalfCycleMs);
    // An empty text has no width, and the division below would be by zero.
    if (pxPerMs <= 0) return kSlowestTickMs;
    return std::clamp(int(std::lround(kStepPx / pxPerMs)), kFastestTickMs, kSlowestTickMs);
}

bool AnimatedGradientTitle::seenMoving() const {
    if (frozen_ >= 0 || !isVisible()) return false;
    const QWidget* w = window();
    return w->isActiveWindow() && !(w->windowState() & Qt::WindowMinimized);
}

// Stopping the ticker leaves the clock running, so after a pause the gradient resumes where it
// would have been by then.
void AnimatedGradientTitle::syncTicker() {
    if (seenMoving()) {
        if (!ticker_->isActive()) {
            ticker_->start();
            update();  // the value moved on while it was still
        }
    } else {
        ticker_->stop();
    }
}

// Keeps the filter on one window at a time. It runs at each showing, so a title moved to another
// window lets go of the old one then.
void AnimatedGradientTitle::watchWindow() {
    QWidget* w = window();
    if (w == watchedWindow_) return;
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = w;
    if (w != this) w->installEventFilter(this);
}

bool AnimatedGradientTitle::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_) {
        switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::WindowStateChange:
        case QEvent::Show:
        case QEvent::Hide:
            syncTicker();
            break;
        default:
            break;
        }
    }
    // The window's events are only observed; the base class's answer lets them go on to the
    // window.
    return QWidget::eventFilter(watched, event);
}

QFont AnimatedGradientTitle::titleFont() const {
    QFont f(appFontFamily());
    f.setPixelSize(20);
    f.setBold(true);
    return f;
}

QSize AnimatedGradientTitle::sizeHint() const {
    const QFontMetrics fm(titleFont());
    return {fm.horizontalAdvance(text_) + 4, fm.height() + 2};
}

void AnimatedGradientTitle::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each showing starts the sweep again from the beginning.
    clock_.restart();
    // The filter has to be in place even if the window is not active yet: syncTicker then leaves
    // the ticker stopped, and the later WindowActivate starts it.
    watchWindow();
    syncTicker();
}

void AnimatedGradientTitle::hideEvent(QHideEvent* event) {
    ticker_->stop();
    QWidget::hideEvent(event);
}

void AnimatedGradientTitle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A null mask makes the next paint lay the text out again.
    mask_ = QImage();
}

void AnimatedGradientTitle::layoutText() {
    const QFont font = titleFont();
    const QFontMetrics fm(font);
    const int textWidth = fm.horizontalAdvance(text_);
    textBox_ = QRectF((width() - textWidth) / 2.0, (height() - fm.height()) / 2.0, textWidth, fm.height());
    QPainterPath path;
    // addText wants the baseline, not the top of the box, hence the ascent.
    path.addText(textBox_.left(), textBox_.top() + fm.ascent(), font, text_);

    // The text's coverage, once per size: each frame only recolours it.
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels: a 100 x 24 widget at a ratio of 1.5 gets a 150 x 36 mask. The
    // painter below is scaled to match, as the path is in logical units.
    mask_ = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    mask_.fill(Qt::transparent);
    {
        QPainter mp(&mask_);
        mp.setRenderHint(QPainter::Antialiasing);
        mp.scale(dpr, dpr);
        mp.fillPath(path, Qt::white);
    }
    frame_ = QImage(mask_.size(), QImage::Format_ARGB32_Premultiplied);
    frame_.setDevicePixelRatio(dpr);

    // The gradient's colours at 256 evenly spaced places, as a linear gradient would pad them.
    const QList<QColor> colors = gradientColors();
    ramp_.resize(256);
    for (int i = 0; i < 256; ++i) {
        const double at = i / 255.0 * (colors.size() - 1);
        // The cap keeps k + 1 inside the list: i = 255 gives at = 6, so k = 5 and f = 1, exactly
        // the last colour. For i = 100, at is about 2.35, and red goes from 166 towards 107,
        // giving 145.
        const int k = std::min(int(at), int(colors.size()) - 2);
        const double f = at - k;
        const QColor& a = colors[k];
        const QColor& b = colors[k + 1];
        ramp_[size_t(i)] = qRgb(int(std::lround(a.red() + (b.red() - a.red()) * f)),
                                int(std::lround(a.green() + (b.green() - a.green()) * f)),
                                int(std::lround(a.blue() + (b.blue() - a.blue()) * f)));
    }
}

void AnimatedGradientTitle::paintEvent(QPaintEvent*) {
    // The size test also catches a change of the screen's pixel ratio, which need not come with a
    // resize.
    if (mask_.isNull() || mask_.size() != (QSizeF(size()) * devicePixelRatioF()).toSize()) layoutText();
    // Drawn by hand: the raster engine hands gradient fills to worker threads, and waking
    // them costs more than colouring these few hundred pixels here.
    const qreal dpr = devicePixelRatioF();
    const double angle = angleFor(animationValue());
    const QPointF centre = textBox_.center() * dpr;
    // Both components use the text's width, so the ends move on a circle even though the text is
    // much wider than tall.
    const QPointF half(std::cos(angle) * textBox_.width() * dpr / 2.0, std::sin(angle) * textBox_.width() * dpr / 2.0);
    const QPointF start = centre - half;
    const QPointF axis = half * 2.0;
    const double axisLength2 = QPointF::dotProduct(axis, axis);
    for (int y = 0; y < mask_.height(); ++y) {
        const auto* cover = reinterpret_cast<const QRgb*>(mask_.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(frame_.scanLine(y));
        for (int x = 0; x < mask_.width(); ++x) {
            const int alpha = qAlpha(cover[x]);
            if (alpha == 0) {
                // Must be written: frame_ is created uninitialised.
                out[x] = 0;
                continue;
            }
            const QPointF at(x + 0.5 - start.x(), y + 0.5 - start.y());
            // Projects the pixel's centre onto the axis: 0 at the start, 1 at the far end. A
            // quarter of the way along gives 0.25 and ramp entry 64; pixels beyond either end are
            // clamped to the end colour.
            const double t = axisLength2 > 0 ? QPointF::dotProduct(at, axis) / axisLength2 : 0.0;
            const QRgb c = ramp_[size_t(std::clamp(int(t * 255.0 + 0.5), 0, 255))];
            // The frame's format is premultiplied, so each channel is scaled by the coverage: red
            // 166 at alpha 128 is stored as 83.
            out[x] = qRgba(qRed(c) * alpha / 255, qGreen(c) * alpha / 255, qBlue(c) * alpha / 255, alpha);
        }
    }
    QPainter p(this);
    if (backdrop_.isValid()) p.fillRect(rect(), backdrop_);
    p.drawImage(QPointF(0, 0), frame_);
}

#include "moc_animated_title.cpp"
