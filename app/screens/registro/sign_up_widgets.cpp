/*
 * Builds the sign-up's labels and buttons with a "variant" property for the style sheet to select
 * on, set at creation or switched later through setVariant.
 */
#include "screens/registro/sign_up_widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace sign_up_ui {

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("variant", QStringLiteral("title"));
    label->setWordWrap(true);
    return label;
}

QLabel* line(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("variant", QStringLiteral("muted"));
    label->setWordWrap(true);
    return label;
}

QPushButton* button(const QString& text, const QString& variant, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    if (!variant.isEmpty()) b->setProperty("variant", variant);
    return b;
}

void setVariant(QWidget* widget, const QString& variant) {
    if (widget->property("variant").toString() == variant) return;
    widget->setProperty("variant", variant);
    // Qt does not re-evaluate property selectors when a property changes, so the style is removed
    // and applied again. An unchanged variant has already returned above, sparing the restyling.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

}  // namespace sign_up_ui
