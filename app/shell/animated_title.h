#pragma once

#include <vector>

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/qt_fwd.h"

// The product's name drawn through a colour gradient that turns slowly without end: the
// animation value runs 0 → 1 in 9 s and back in 9 s, and the gradient is turned about the
// centre of the text's box by value × 2 × 3.1416 radians. Mode-independent colours.
// It repaints only while someone can see it move: shown, in an active window that is not
// minimised; and only as often as the sweep moves the gradient's ends by about a pixel.
class AnimatedGradientTitle : public QWidget {
    Q_OBJECT
public:
    explicit AnimatedGradientTitle(const QString& text, QWidget* parent = nullptr);
    ~AnimatedGradientTitle() override;

    QString text() const { return text_; }

    // The animation value now, in [0, 1].
    double animationValue() const;
    // The value `elapsedMs` after the start: a triangle wave of period 18 s.
    static double valueAt(qint64 elapsedMs);
    // The gradient's turn for a value, in radians.
    static double angleFor(double value) { return value * 2 * 3.1416; }
    // The seven gradient stops, left to right, when not turned.
    static QList<QColor> gradientColors();

    // The flat, opaque colour the title stands on, if its owner knows it. The title then
    // paints it itself, so a frame repaints only the title and nothing beneath it. An
    // invalid colour (the default) draws the text over whatever is underneath.
    void setBackdrop(const QColor& color);
    QColor backdrop() const { return backdrop_; }

    // Holds the animation at one value (tests and screenshots); a negative value resumes.
    void freezeAt(double value);

    // Whether the title repaints itself now, and how often (ms) while it does.
    bool isAnimating() const;
    int tickIntervalMs() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFont titleFont() const;
    bool seenMoving() const;
    void syncTicker();
    void watchWindow();
    void layoutText();

    QString text_;
    QTimer* ticker_;
    QElapsedTimer clock_;
    double frozen_ = -1;
    QPointer<QWidget> watchedWindow_;
    QRectF textBox_;
    QImage mask_;   // the text's coverage at the screen's pixel ratio, once per size
    QImage frame_;  // the coloured text of the frame being drawn
    std::vector<QRgb> ramp_;
    QColor backdrop_;
};
