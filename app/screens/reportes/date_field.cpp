/*
 * Paints the whole button by hand, so the label, the date and the icon share one click area and
 * one focus. The date lives in the button's own text: setDateText stores it there and paintEvent
 * reads it back, while picking a date is left to whoever handles the click.
 */
#include "screens/reportes/date_field.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>

#include "widgets/material_icons.h"

namespace {
constexpr int kDateFieldHeight = 52;
constexpr int kDateFieldLabelTop = 8;  // room above the outline for the floating label
}  // namespace

DateField::DateField(const QString& label, QWidget* parent) : QAbstractButton(parent), label_(label) {
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DateField::setDateText(const QString& text) {
    setText(text);
    setAccessibleDescription(text);
    update();
}

// Measured on a sample date, so the width does not follow the text shown. The extra 64 px cover
// the 12 px left inset and the 40 px kept for the icon, with 12 to spare.
QSize DateField::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(QStringLiteral("00/00/0000")) + 64, kDateFieldHeight};
}

QSize DateField::minimumSizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(QStringLiteral("00/00/0000")) + 48, kDateFieldHeight};
}

void DateField::keyPressEvent(QKeyEvent* event) {
    // The base class already clicks on Space; Return and Enter are added here and go no further.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void DateField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    // The half-pixel inset puts a 1 px line on whole pixels: in a 52 px field the outline runs
    // from 8.5 to 51.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, kDateFieldLabelTop + 0.5, -0.5, -0.5);
    const bool active = hasFocus() || isDown();
    if (isDown() || underMouse()) {
        QPainterPath highlight;
        highlight.addRoundedRect(box, 8, 8);
        QColor h = pal.color(QPalette::Highlight);
        h.setAlpha(isDown() ? 50 : 22);
        p.fillPath(highlight, h);
    }
    p.setPen(QPen(active ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid), active ? 2 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 6, 6);

    // The floating label cuts the outline.
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    const QFontMetrics sm(small);
    const QRect labelRect(12, 0, sm.horizontalAdvance(label_) + 8, sm.height());
    // This must follow the outline, or the line would run through the label. The 8 px added to the
    // text width leave 4 on each side.
    p.fillRect(labelRect, pal.color(QPalette::Window));
    p.setFont(small);
    p.setPen(active ? pal.color(QPalette::Highlight) : pal.color(QPalette::PlaceholderText));
    p.drawText(labelRect, Qt::AlignCenter, label_);

    const QRect inner = box.toRect().adjusted(12, 0, -40, 0);
    p.setFont(font());
    p.setPen(pal.color(QPalette::Text));
    p.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(text(), Qt::ElideRight, inner.width()));

    QFont icons = MaterialIcons::font(20);
    p.setFont(icons);
    p.setPen(pal.color(QPalette::Text));
    p.drawText(QRect(box.toRect().right() - 36, box.toRect().top(), 30, box.toRect().height()), Qt::AlignCenter,
               MaterialIcons::glyph(QStringLiteral("date_range")));
}
