#pragma once

#include <QColor>
#include <QPoint>

#include "core/qt_fwd.h"

// A soft drop shadow under a widget, painted by a sibling drawn just below it. Unlike
// QGraphicsDropShadowEffect, which renders the widget off-screen and blurs it again on
// every repaint (each caret blink of a field inside it), the shadow is blurred once per
// size, at a quarter of its resolution, and kept.
struct SoftShadowStyle {
    int blurRadius = 24;
    QPoint offset{0, 6};
    QColor color{0, 0, 0, 90};
    int cornerRadius = 12;  // of the widget's own rounded box
};

// Follows the target's geometry, visibility and stacking; lives as long as the target.
void installSoftShadow(QWidget* target, const SoftShadowStyle& style);
