/*
 * Paints one icon glyph centred on a filled circle, both in the accent colour, with the circle at
 * the opacity given as tint.
 */
#include "widgets/icon_disc.h"

#include <QPainter>

#include "widgets/material_icons.h"

IconDisc::IconDisc(const QString& icon, const QColor& accent, int diameter, int iconSize, double tint, QWidget* parent)
    : QWidget(parent), glyph_(MaterialIcons::glyph(icon)), accent_(accent), iconSize_(iconSize), tint_(tint) {
    setFixedSize(diameter, diameter);
}

void IconDisc::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A copy, so that the glyph drawn later keeps the accent's own opacity.
    QColor disc = accent_;
    disc.setAlphaF(tint_);
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(rect());
    p.setFont(MaterialIcons::font(iconSize_));
    p.setPen(accent_);
    p.drawText(rect(), Qt::AlignCenter, glyph_);
}
