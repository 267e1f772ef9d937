/*
 * Draws the light rounded tiles of the home page (an action card, a metric card and a ranking row)
 * and the text widget that cuts long strings to a number of lines. The tiles build their child
 * widgets in the constructor and paint only their own box, so the labels lie over that box. Fills
 * are opaque and near white whatever the page behind, which is why the text colours are fixed too.
 * The text widget keeps its wrapped lines cached, so a change of text, width or font has to lay
 * them out again before the next paint.
 */
#include "screens/inicio/inicio_tiles.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include "widgets/material_icons.h"
#include "widgets/soft_shadow.h"

namespace {

const QColor kInicioDarkGrey(0x42, 0x42, 0x42);
const QColor kInicioGrey(0x75, 0x75, 0x75);
const QColor kInicioDarkViolet(0x2E, 0x10, 0x65);

// Sets the colour in the palette and in a style sheet; the transparent background lets the box
// painted by the tile show through. name() gives #rrggbb, so an alpha in `color` is lost.
void inicioLabelColor(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
}

// A square of the accent colour with rounded corners holding a white icon or text.
QLabel* inicioBadge(const QColor& color, int side, int radius, QWidget* parent) {
    auto* badge = new QLabel(parent);
    badge->setFixedSize(side, side);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: %2px;")
                             .arg(color.name())
                             .arg(radius));
    return badge;
}

// `color` at `alpha` laid over white: the light tint of a tile, the same on a dark page.
QColor inicioOverWhite(const QColor& color, qreal alpha) {
    // Each channel is 1 - alpha + c * alpha, and the result is opaque. A channel of 0 at alpha
    // 0.08 gives 0.92, while one of 1 stays 1.
    return QColor::fromRgbF(float(1 - alpha + color.redF() * alpha), float(1 - alpha + color.greenF() * alpha),
                            float(1 - alpha + color.blueF() * alpha));
}

}  // namespace

// Starts from the widget's own font, so the family is kept and only size and weight change.
QFont inicioFont(const QWidget* w, int pixelSize, int weight) {
    QFont f = w->font();
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}

void inicioPaintBox(QWidget* w, const QColor& fill, const QColor& border, qreal radius) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset keeps the 1 px border, which is centred on the path, inside the widget;
    // without it the outer half would be clipped.
    path.addRoundedRect(QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.fillPath(path, fill);
    p.setPen(QPen(border, 1));
    p.drawPath(path);
}

// Unlike inicioOverWhite, the result stays translucent and blends with what is already painted;
// any alpha `color` had is replaced.
QColor inicioTint(const QColor& color, qreal alpha) {
    QColor c = color;
    c.setAlphaF(float(alpha));
    return c;
}

// --- text cut to a number of lines ------------------------------------------------------

InicioElidedText::InicioElidedText(int maxLines, QWidget* parent)
    : QWidget(parent), maxLines_(std::max(1, maxLines)), color_(kInicioDarkGrey) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth, since the number of lines depends on the width given.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void InicioElidedText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // Screen readers get the whole text even when the painted one is cut.
    setAccessibleName(text);
    // Laid out here because a new text may leave the size unchanged, and then no resizeEvent would
    // refresh the lines.
    lines_ = layoutLines(width());
    updateGeometry();
    update();
}

void InicioElidedText::setColor(const QColor& color) {
    color_ = color;
    update();
}

// Wraps the text at `width` into at most maxLines_ lines, with no side effect, so heightForWidth
// can try widths that are never applied. Empty text or a width of 0 or less gives no lines.
QStringList InicioElidedText::layoutLines(int width) const {
    QStringList out;
    if (text_.isEmpty() || width <= 0) return out;
    const QFontMetrics fm(font());
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int start = 0;
    for (int i = 0; i < maxLines_; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The line has no extent until its width is set, so textStart and textLength are read only
        // afterwards.
        line.setLineWidth(width);
        start = line.textStart();
        const int end = line.textStart() + line.textLength();
        // With two lines and 30 characters, if the second line covers 12 to 24, then 24 < 30 and
        // everything from 12 on is elided as one line. If it ended at 30 it would be added whole
        // below.
        if (i == maxLines_ - 1 && end < text_.size()) {
            // The rest does not fit: the last line takes what remains, cut with an ellipsis.
            out << fm.elidedText(text_.mid(start).simplified(), Qt::ElideRight, width);
            break;
        }
        out << text_.mid(start, line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

int InicioElidedText::heightForWidth(int width) const {
    // Counts at least one line, so an empty text still keeps its row's height.
    const int lines = std::max<qsizetype>(1, layoutLines(width).size());
    return lines * QFontMetrics(font()).lineSpacing();
}

QSize InicioElidedText::sizeHint() const {
    const QFontMetrics fm(font());
    // Asks for the width of the unwrapped text up to 320 px, so a long string does not stretch its
    // tile; the height is for one line, and heightForWidth gives the real one.
    return {std::min(fm.horizontalAdvance(text_), 320), fm.lineSpacing()};
}

QSize InicioElidedText::minimumSizeHint() const { return {16, QFontMetrics(font()).lineSpacing()}; }

void InicioElidedText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    lines_ = layoutLines(width());
}

void InicioElidedText::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The cached breaks were measured with the old font, and both the wrapping and the height may
    // differ now.
    if (event->type() == QEvent::FontChange) {
        lines_ = layoutLines(width());
        updateGeometry();
    }
}

void InicioElidedText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(color_);
    const QFontMetrics fm(font());
    // drawText takes the baseline, so the first line starts one ascent down; the lineSpacing step
    // matches the height reserved in heightForWidth.
    int y = fm.ascent();
    for (const QString& line : lines_) {
        p.drawText(0, y, line);
        y += fm.lineSpacing();
    }
}

// --- quick action -----------------------------------------------------------------------

InicioQuickActionCard::InicioQuickActionCard(InicioQuickAction item, QWidget* parent)
    : QAbstractButton(parent), action_(std::move(item)) {
    setText(action_.title);
    setAccessibleName(action_.title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);
    QLabel* icon = inicioBadge(action_.color, 46, 12, this);
    icon->setPixmap(MaterialIcons::icon(action_.icon, Qt::white, 26).pixmap(26, 26));
    col->addWidget(icon, 0, Qt::AlignLeft);
    auto* title = new QLabel(action_.title, this);
    title->setFont(inicioFont(this, 16, 800));
    title->setWordWrap(true);
    inicioLabelColor(title, kInicioDarkViolet);
    col->addWidget(title);
    subtitle_ = new QLabel(action_.subtitle, this);
    subtitle_->setWordWrap(true);
    subtitle_->setFont(inicioFont(this, 13, 400));
    inicioLabelColor(subtitle_, kInicioDarkGrey);
    col->addWidget(subtitle_);
    // Extra height goes below the texts, keeping the icon and title at the top when the card is
    // stretched.
    col->addStretch(1);
    setAccessibleDescription(action_.subtitle);

    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!action_.action) return;
        // Runs a copy, so the callable outlives the call even if the action destroys this card or
        // replaces action_.
        auto action = action_.action;
        action();
    });
}

void InicioQuickActionCard::setSubtitle(const QString& subtitle) {
    action_.subtitle = subtitle;
    subtitle_->setText(subtitle);
    setAccessibleDescription(subtitle);
}

void InicioQuickActionCard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Goes through the button's own click, so Enter shows the pressed look and reaches the
        // same clicked handler as the mouse.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void InicioQuickActionCard::paintEvent(QPaintEvent*) {
    // Pressed wins over hovered, and each step deepens the tint; keyboard focus shows in the
    // border instead.
    const qreal alpha = isDown() ? 0.16 : (underMouse() ? 0.12 : 0.08);
    inicioPaintBox(this, inicioOverWhite(action_.color, alpha), inicioTint(action_.color, hasFocus() ? 0.8 : 0.24), 20);
}

// --- metric -----------------------------------------------------------------------------

InicioMetricCard::InicioMetricCard(const InicioMetric& item, bool compact, QWidget* parent)
    : QFrame(parent), compact_(compact), color_(item.color) {
    auto* col = new QVBoxLayout(this);
    const int pad = compact_ ? 14 : 16;
    col->setContentsMargins(pad, pad, pad, pad);
    col->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    dot_ = new QWidget(this);
    dot_->setFixedSize(10, 10);
    top->addWidget(dot_, 0, Qt::AlignVCenter);
    label_ = new QLabel(this);
    label_->setFont(inicioFont(this, 13, 700));
    inicioLabelColor(label_, kInicioDarkGrey);
    top->addWidget(label_, 1);
    col->addLayout(top);
    value_ = new InicioElidedText(2, this);
    value_->setFont(inicioFont(this, compact_ ? 15 : 18, 800));
    value_->setColor(kInicioDarkViolet);
    col->addWidget(value_);
    caption_ = new QLabel(this);
    caption_->setWordWrap(true);
    caption_->setFont(inicioFont(this, 12, 400));
    inicioLabelColor(caption_, kInicioGrey);
    col->addWidget(caption_);
    if (!compact_) installSoftShadow(this, SoftShadowStyle{14, QPoint(0, 8), QColor(0, 0, 0, 15), 20});
    // Comes last because setMetric writes to the dot, labels and value created above.
    setMetric(item);
}

// Refreshes the card in place, so new figures need no new widget.
void InicioMetricCard::setMetric(const InicioMetric& item) {
    color_ = item.color;
    dot_->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(color_.name()));
    label_->setText(item.label);
    value_->setText(item.value);
    caption_->setText(item.caption);
    // An empty caption is hidden, so the layout gives it neither a row nor spacing.
    caption_->setVisible(!item.caption.isEmpty());
    setAccessibleName(item.label);
    update();
}

void InicioMetricCard::paintEvent(QPaintEvent*) {
    inicioPaintBox(this, Qt::white, inicioTint(color_, 0.22), compact_ ? 18 : 20);
}

// --- ranking ----------------------------------------------------------------------------

InicioRankingTile::InicioRankingTile(int position, const QString& name, const QString& detail, const QString& amount,
                                     const QColor& color, QWidget* parent)
    : QFrame(parent), color_(color) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    QLabel* rank = inicioBadge(color, 34, 10, this);
    rank->setText(QString::number(position));
    rank->setFont(inicioFont(this, 14, 700));
    row->addWidget(rank, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    name_ = new InicioElidedText(1, this);
    name_->setFont(inicioFont(this, 14, 700));
    name_->setColor(kInicioDarkViolet);
    name_->setText(name);
    texts->addWidget(name_);
    auto* detailLabel = new QLabel(detail, this);
    detailLabel->setFont(inicioFont(this, 12, 400));
    inicioLabelColor(detailLabel, kInicioDarkGrey);
    texts->addWidget(detailLabel);
    // The texts take all the spare width and the amount keeps its own, so a long name is elided
    // rather than pushing the amount out.
    row->addLayout(texts, 1);
    auto* amountLabel = new QLabel(amount, this);
    amountLabel->setFont(inicioFont(this, 15, 800));
    inicioLabelColor(amountLabel, kInicioDarkViolet);
    row->addWidget(amountLabel, 0, Qt::AlignVCenter);
    // The number is filled in first and the name last, so a "%1" inside a name is left as it is.
    // Position 2 and name "Café" give "2. Café".
    setAccessibleName(QStringLiteral("%1. %2").arg(position).arg(name));
}

void InicioRankingTile::paintEvent(QPaintEvent*) {
    inicioPaintBox(this, inicioOverWhite(color_, 0.06), inicioTint(color_, 0.18), 16);
}
