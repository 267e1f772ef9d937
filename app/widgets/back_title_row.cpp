/*
 * Builds the arrow and title that head a screen; the widgets belong to the screen, while the row
 * has no parent until the caller adds it to a layout.
 */
#include "widgets/back_title_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"

QToolButton* makeBackArrow(QWidget* parent) {
    auto* b = new QToolButton(parent);
    // The parent must not be null, as its palette is read here, once, at creation.
    b->setIcon(MaterialIcons::icon(QStringLiteral("arrow_back"), parent->palette().color(QPalette::ButtonText), 20));
    b->setToolTip(QStringLiteral("Volver"));
    b->setAccessibleName(QStringLiteral("Volver"));
    return b;
}

BackTitleRow makeBackTitleRow(const QString& title, QWidget* screen) {
    BackTitleRow r;
    r.row = new QHBoxLayout();
    r.back = makeBackArrow(screen);
    r.row->addWidget(r.back);
    r.title = makeScreenTitle(title, screen);
    r.row->addWidget(r.title, 1);
    return r;
}
