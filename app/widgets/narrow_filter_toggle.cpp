/*
 * Moves one widget between three places as the width and the toggle change: the top row, a row of
 * its own, or an open target. Neither toggling nor setOpenTarget moves anything by itself; the
 * owner has to call apply afterwards, for instance on the toggled signal.
 */
#include "widgets/narrow_filter_toggle.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QToolButton>
#include <QWidget>

#include "widgets/material_icons.h"

NarrowFilterToggle::NarrowFilterToggle(const QString& name, QHBoxLayout* topRow, QWidget* moved, QWidget* parent)
    : QObject(parent), topRow_(topRow), moved_(moved) {
    button_ = new QToolButton(parent);
    button_->setIcon(MaterialIcons::icon(QStringLiteral("filter_list"), parent->palette().color(QPalette::ButtonText), 20));
    button_->setToolTip(name);
    button_->setAccessibleName(name);
    button_->setCheckable(true);
    topRow_->addWidget(button_);
    holder_ = new QWidget(parent);
    auto* row = new QHBoxLayout(holder_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setAlignment(Qt::AlignLeft);
    connect(button_, &QToolButton::toggled, this, &NarrowFilterToggle::toggled);
}

bool NarrowFilterToggle::isOpen() const { return button_->isChecked(); }

void NarrowFilterToggle::setTopGap(int px) { holder_->layout()->setContentsMargins(0, px, 0, 0); }

void NarrowFilterToggle::apply(bool wide, bool allowed) {
    button_->setVisible(!wide);
    if (wide) {
        // Adding a widget to a layout takes it out of the one it was in.
        topRow_->insertWidget(topRow_->indexOf(button_), moved_);
        holder_->hide();
    } else if (isOpen() && openTarget_) {
        openTarget_->addWidget(moved_);
        holder_->hide();
    } else {
        holder_->layout()->addWidget(moved_);
        // Open here means open without a target.
        holder_->setVisible(isOpen() || (shownWhileClosed_ && allowed));
    }
    // Last, because a change of parent hides a widget.
    moved_->setVisible(allowed);
}
