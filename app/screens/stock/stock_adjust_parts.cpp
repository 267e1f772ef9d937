/*
 * Builds the message label and the pair of movement type buttons for a stock adjustment form. The
 * caller places the returned row in a layout and connects the buttons itself, as no signal is
 * connected here.
 */
#include "screens/stock/stock_adjust_parts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "widgets/material_icons.h"

namespace stock_adjust_parts {

QLabel* errorLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setProperty("variant", QStringLiteral("error"));
    l->setWordWrap(true);
    l->hide();
    return l;
}

TipoButtons makeTipoButtons(QWidget* group, QWidget* parent) {
    TipoButtons t;
    t.row = new QHBoxLayout();
    // The exclusive group unchecks one button when the other is checked. It belongs to `group`,
    // while the buttons belong to `parent`, so both must live as long as the form.
    auto* buttons = new QButtonGroup(group);
    buttons->setExclusive(true);
    auto make = [&](const QString& label, const QString& icon) {
        auto* b = new QToolButton(parent);
        b->setText(label);
        b->setAccessibleName(label);
        b->setIcon(MaterialIcons::icon(icon, group->palette().color(QPalette::ButtonText), 18));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addButton(b);
        t.row->addWidget(b);
        return b;
    };
    t.entrada = make(QStringLiteral("Entrada"), QStringLiteral("add_circle_outline"));
    t.salida = make(QStringLiteral("Salida"), QStringLiteral("remove_circle_outline"));
    t.entrada->setChecked(true);
    return t;
}

}  // namespace stock_adjust_parts
