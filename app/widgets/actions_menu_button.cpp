/*
 * Makes a tool button that opens its menu on a plain press; the menu is the button's child and
 * dies with it.
 */
#include "widgets/actions_menu_button.h"

#include <QMenu>
#include <QToolButton>

QToolButton* makeActionsMenuButton(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(QStringLiteral("⋮"));
    b->setToolTip(QStringLiteral("Acciones"));
    b->setAccessibleName(QStringLiteral("Acciones"));
    b->setPopupMode(QToolButton::InstantPopup);
    b->setMenu(new QMenu(b));
    return b;
}
