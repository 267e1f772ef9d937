/*
 * Paints a blurred rounded box in a sibling widget stacked under the target. The sibling watches
 * the target's events and follow() copies its geometry, visibility and stacking. Painting calls
 * render() only when the target's size differs from the cached one, so moves and plain repaints
 * reuse the image. render() draws the box small, blurs its alpha, then tints it.
 */
#include "widgets/soft_shadow.h"

#include <algorithm>
#include <vector>

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace {

constexpr int kShadowScale = 4;  // the blur runs on an image this many times smaller

// One box-blur pass over the alpha of a premultiplied ARGB image, along rows or columns.
void boxBlurAlpha(QImage& img, int radius, bool horizontal) {
    if (radius < 1) return;
    const int w = img.width(), h = img.height();
    auto* pixels = reinterpret_cast<QRgb*>(img.bits());  // one detach, then plain rows
    const qsizetype stride = img.bytesPerLine() / qsizetype(sizeof(QRgb));
    const int lines = horizontal ? h : w, length = horizontal ? w : h;
    // The step is one pixel along a row or one row down a column, so the same loop serves both
    // directions.
    const qsizetype step = horizontal ? 1 : stride;
    // The line is copied first because the blur overwrites the pixels it would still need to read.
    std::vector<int> src(static_cast<size_t>(length));
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        QRgb* first = horizontal ? pixels + line * stride : pixels + line;
        for (int i = 0; i < length; ++i) src[size_t(i)] = qAlpha(first[i * step]);
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += src[size_t(std::clamp(i, 0, length - 1))];
        for (int i = 0; i < length; ++i) {
            first[i * step] = qRgba(0, 0, 0, sum / window);
            // Slides the window by adding the entering value and dropping the leaving one, so the
            // cost doesn't grow with the radius. Edge values repeat past the ends: with radius 1,
            // alphas 0, 90, 0 keep a sum of 90 and become 30, 30, 30.
            sum += src[size_t(std::min(i + radius + 1, length - 1))] - src[size_t(std::max(i - radius, 0))];
        }
    }
}

class SoftShadowUnderlay : public QWidget {
public:
    SoftShadowUnderlay(QWidget* target, const SoftShadowStyle& style)
        : QWidget(target->parentWidget()), target_(target), style_(style) {
        // The underlay reaches past the target, so it must let clicks through to whatever lies
        // around it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QStringLiteral("Sombra"));
        target->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == target_) {
            switch (e->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ZOrderChange:
                follow();
                break;
            case QEvent::ParentChange:
                // Geometry is in the parent's coordinates and stackUnder() works only between
                // siblings, so the underlay moves to the new parent too. setParent() hides it, and
                // follow() shows it again if needed.
                if (target_->parentWidget() != parentWidget()) setParent(target_->parentWidget());
                follow();
                break;
            default:
                break;
            }
        }
        // The target still gets each event; this filter only watches.
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        if (cache_.isNull() || cacheFor_ != target_->size()) render();
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), cache_);
    }

private:
    int margin() const { return style_.blurRadius; }

    void follow() {
        if (!target_) return;
        const int m = margin();
        // With blur 24 and offset (0, 6), a 200x50 target at (100, 100) gives a 248x98 underlay at
        // (76, 82).
        setGeometry(target_->geometry().adjusted(-m, -m, m, m).translated(style_.offset));
        // isHidden() is the target's own state, so a target waiting for its parent to be shown
        // doesn't hide its shadow.
        setVisible(!target_->isHidden());
        stackUnder(target_);
    }

    void render() {
        const QSize size = target_->size();
        const int m = margin();
        // A 200x50 target with margin 24 gives a 62x24 image; the minimum of 1 keeps the image
        // valid for tiny sizes.
        const int w = std::max(1, (size.width() + 2 * m) / kShadowScale);
        const int h = std::max(1, (size.height() + 2 * m) / kShadowScale);
        QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the blur writes to the pixels directly.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath box;
            const qreal s = kShadowScale;
            box.addRoundedRect(QRectF(m / s, m / s, size.width() / s, size.height() / s), style_.cornerRadius / s,
                               style_.cornerRadius / s);
            p.fillPath(box, Qt::black);
        }
        // Three box passes approximate a Gaussian of the blur radius.
        const int r = std::max(1, style_.blurRadius / (2 * kShadowScale));
        // A blur radius of 24 gives r = 3, a window of 7 small pixels.
        for (int pass = 0; pass < 3; ++pass) {
            boxBlurAlpha(img, r, true);
            boxBlurAlpha(img, r, false);
        }
        // Tint: the alpha is the shadow's shape, the colour's alpha its strength.
        const QColor c = style_.color;
        auto* pixels = reinterpret_cast<QRgb*>(img.bits());
        const qsizetype stride = img.bytesPerLine() / qsizetype(sizeof(QRgb));
        for (int y = 0; y < h; ++y) {
            QRgb* line = pixels + y * stride;
            for (int x = 0; x < w; ++x) {
                const int a = qAlpha(line[x]) * c.alpha() / 255;
                // The format is premultiplied, so each channel is scaled by the final alpha: a
                // full shape alpha with a colour alpha of 90 gives 90.
                line[x] = qRgba(c.red() * a / 255, c.green() * a / 255, c.blue() * a / 255, a);
            }
        }
        cache_ = img;
        cacheFor_ = size;
    }

    QPointer<QWidget> target_;
    SoftShadowStyle style_;
    QImage cache_;
    QSize cacheFor_;
};

}  // namespace

void installSoftShadow(QWidget* target, const SoftShadowStyle& style) {
    // The shadow is a sibling, so a target without a parent gets none.
    if (!target || !target->parentWidget()) return;
    auto* underlay = new SoftShadowUnderlay(target, style);
    // The parent owns the underlay, which would otherwise outlive a target deleted on its own.
    QObject::connect(target, &QObject::destroyed, underlay, &QObject::deleteLater);
}
