#include "widgets/collapsible_filters.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

CollapsibleFilters::CollapsibleFilters(QWidget* parent) : QWidget(parent) {
    hostLayout_ = new QVBoxLayout(this);
    hostLayout_->setContentsMargins(0, 0, 0, 0);
    toggle_ = new QToolButton(this);
    toggle_->setText(QStringLiteral("Filtros"));
    toggle_->setAccessibleName(QStringLiteral("Filtros"));
    toggle_->setCheckable(true);
    toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle_->setArrowType(Qt::DownArrow);
    hostLayout_->addWidget(toggle_);
    body_ = new QWidget(this);
    hostLayout_->addWidget(body_);
    connect(toggle_, &QToolButton::toggled, this, [this](bool on) {
        toggle_->setArrowType(on ? Qt::UpArrow : Qt::DownArrow);
        body_->setVisible(!narrow_ || on);
        emit toggled(on);
    });
}

void CollapsibleFilters::clear() {
    delete body_->layout();
    for (QLabel* l : labels_) delete l;
    labels_.clear();
}

QVBoxLayout* CollapsibleFilters::layOutNarrow(bool open) {
    narrow_ = true;
    clear();
    auto* column = new QVBoxLayout(body_);
    toggle_->show();
    toggle_->setChecked(open);
    body_->setVisible(open);
    return column;
}

void CollapsibleFilters::addLabelled(QVBoxLayout* column, const QString& label, QWidget* control) {
    auto* l = new QLabel(label, body_);
    l->setBuddy(control);
    labels_ << l;
    column->addWidget(l);
    control->setMinimumWidth(0);
    control->setMaximumWidth(QWIDGETSIZE_MAX);
    column->addWidget(control);
}

void CollapsibleFilters::layOutWide() {
    narrow_ = false;
    clear();
    toggle_->hide();
    body_->setVisible(true);
}

#include "moc_collapsible_filters.cpp"
