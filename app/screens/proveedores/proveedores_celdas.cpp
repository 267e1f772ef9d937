/*
 * Draws the supplier table's cells and the chips on its cards. The delegate gets the cell's text
 * back from paintCellFrame and then branches on its kind: a category ends early as a pill or a
 * dash, while a name first gives up room on the left to its badge and then shares the wrapped
 * drawing with plain text. The chip is measured in sizeHint and painted in paintEvent with the
 * same paddings, so a change to one of the two must be made in the other as well.
 */
#include "screens/proveedores/proveedores_celdas.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "utils/display_text.h"
#include "utils/theme_style.h"
#include "widgets/chip_paint.h"
#include "widgets/material_icons.h"
#include "widgets/row_actions_delegate.h"

ProveedorCeldaDelegate::ProveedorCeldaDelegate(Kind kind, QObject* parent) : QStyledItemDelegate(parent), kind_(kind) {}

void ProveedorCeldaDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    // The option arrives const and initStyleOption writes the index's text, font and state into
    // it, so a copy is filled.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = paintCellFrame(painter, opt);

    const ThemeColors& colors = currentThemeColors();
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor ink = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QRect r = option.rect.adjusted(8, 3, -8, -3);
    // The view hands the same painter on to other cells, so the clip, font and pen set below must
    // be undone; both ways out of this method call restore().
    painter->save();
    painter->setClipRect(option.rect);
    painter->setRenderHint(QPainter::Antialiasing);

    if (kind_ == Kind::Categoria) {
        // The role is asked instead of the text, because a supplier without a category already has
        // "-" as its cell text.
        if (!index.data(PillRole).toBool()) {
            painter->setFont(opt.font);
            painter->setPen(selected ? ink : colors.textMuted);
            painter->drawText(r, Qt::AlignCenter, QStringLiteral("-"));
        } else {
            painter->setFont(opt.font);
            const QFontMetrics fm(opt.font);
            const int h = fm.height() + 8;
            // A few pixels over the advance: elision measures fractional widths.
            const int w = qMin(fm.horizontalAdvance(text) + 28, r.width());
            // Half the height as corner radius makes the ends semicircles: a font 16 px high gives
            // a pill of 24 with radius 12.
            const QRect pill(r.left(), r.center().y() - h / 2, w, h);
            painter->setPen(Qt::NoPen);
            painter->setBrush(colors.primary);
            painter->drawRoundedRect(pill, h / 2.0, h / 2.0);
            painter->setPen(colors.onPrimary);
            // The 12 px insets take 24 of the 28 added to the width, so a text of 60 px gets a
            // pill of 88 and 64 px to draw in. The ellipsis appears once the column caps the pill.
            painter->drawText(pill.adjusted(12, 0, -12, 0), Qt::AlignCenter,
                              fm.elidedText(text, Qt::ElideRight, pill.width() - 24));
        }
        painter->restore();
        return;
    }

    QFont font = opt.font;
    if (kind_ == Kind::Nombre) {
        const int d = 28;
        const QRect badge(r.left(), r.center().y() - d / 2, d, d);
        QColor fill = colors.primary;
        // An alpha of 40 out of 255 lets the cell's background, selected or not, show through the
        // badge.
        fill.setAlpha(40);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawEllipse(badge);
        painter->setFont(MaterialIcons::font(16));
        painter->setPen(colors.accent);
        painter->drawText(badge, Qt::AlignCenter, MaterialIcons::glyph(QStringLiteral("business")));
        // QRect::right() is left + width - 1, so with the badge at x = 8 the text starts at 8 + 27
        // + 10 = 45.
        r.setLeft(badge.right() + 10);
        // Bold is set before the metrics and the wrapping below, so the lines are measured in the
        // font they are drawn with.
        font.setBold(true);
    }
    const QFontMetrics fm(font);
    const QStringList lines = RowActionsDelegate::wrapLines(text, font, r.width(), 2);
    const int height = static_cast<int>(lines.size()) * fm.lineSpacing();
    // Centres the block of lines: 44 px of room and two lines of 16 leave 6 above. When the lines
    // are taller than the cell the offset stays at 0, so the clip cuts the bottom and not the
    // first line.
    int y = r.top() + qMax(0, (r.height() - height) / 2);
    painter->setFont(font);
    painter->setPen(ink);
    for (const QString& line : lines) {
        painter->drawText(QRect(r.left(), y, r.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
    painter->restore();
}

ProveedorChip::ProveedorChip(const QString& icon, const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent), icon_(icon), label_(label), value_(value) {
    setObjectName(QStringLiteral("ProveedorChip"));
    // The text is painted, not held by child labels, so assistive tools get it from here; the
    // tooltip likewise gives the value when the painted one is cut.
    setAccessibleName(label + QStringLiteral(": ") + value);
    setToolTip(display_text::plainToolTip(value));
    // Maximum makes the size hint the upper limit: a layout may narrow the chip but not stretch
    // it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize ProveedorChip::sizeHint() const {
    QFont bold = font();
    bold.setBold(true);
    // Left padding, icon, gap, label, value, right padding and slack. A label of 40 px and a value
    // of 100 ask for 188; painting takes off 22 of padding, 22 for the icon and 40 for the label,
    // which leaves 104 for the value.
    const int w = 10 + 16 + 6 + QFontMetrics(bold).horizontalAdvance(label_ + QStringLiteral(": ")) +
                  fontMetrics().horizontalAdvance(value_) + 12 + 4;  // +4: elision measures fractions
    return {w, fontMetrics().height() + 10};
}

void ProveedorChip::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The style sheet's font arrives with the polish, after the first size was asked.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) updateGeometry();
}

QSize ProveedorChip::minimumSizeHint() const { return {60, fontMetrics().height() + 10}; }

void ProveedorChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors& colors = currentThemeColors();
    p.setPen(Qt::NoPen);
    p.setBrush(colors.surfaceVariant);
    // The half pixel inset keeps the antialiased edge inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QRect r = rect().adjusted(10, 0, -12, 0);
    p.setFont(MaterialIcons::font(16));
    p.setPen(colors.accent);
    p.drawText(QRect(r.left(), r.top(), 16, r.height()), Qt::AlignCenter, MaterialIcons::glyph(icon_));
    r.setLeft(r.left() + 22);
    QFont bold = font();
    bold.setBold(true);
    const QString head = label_ + QStringLiteral(": ");
    p.setFont(bold);
    p.setPen(colors.text);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(bold).elidedText(head, Qt::ElideRight, r.width()));
    r.setLeft(r.left() + QFontMetrics(bold).horizontalAdvance(head));
    p.setFont(font());
    // The left edge has moved by the label's full width, even if the label was cut, so in a narrow
    // chip nothing may be left and the value is not drawn.
    if (r.width() > 0)
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(value_, Qt::ElideRight, r.width()));
}

#include "moc_proveedores_celdas.cpp"
