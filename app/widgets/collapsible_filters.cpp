/*
 * Moves one body widget, with the filter controls in it, between a collapsible panel and the host
 * layout. Both layout methods start with clear(), which detaches the body and drops its old layout
 * and captions while the controls live on.
 */
#include "widgets/collapsible_filters.h"

#include <QLabel>
#include <QVBoxLayout>

#include "widgets/filtros_panel.h"

CollapsibleFilters::CollapsibleFilters(QWidget* parent) : QWidget(parent) {
    hostLayout_ = new QVBoxLayout(this);
    hostLayout_->setContentsMargins(0, 0, 0, 0);
    panel_ = new FiltrosPanel(this);
    hostLayout_->addWidget(panel_);
    body_ = new QWidget(this);
    hostLayout_->addWidget(body_);
    connect(panel_, &FiltrosPanel::openChanged, this, &CollapsibleFilters::toggled);
}

QToolButton* CollapsibleFilters::toggle() const { return panel_->header(); }

void CollapsibleFilters::clear() {
    hostLayout_->removeWidget(body_);
    panel_->bodyLayout()->removeWidget(body_);
    // A widget holds one layout at a time, so the old one must go before the next is installed;
    // deleting it leaves the controls alone.
    delete body_->layout();
    for (QLabel* l : labels_) delete l;
    labels_.clear();
}

QVBoxLayout* CollapsibleFilters::layOutNarrow(bool open) {
    narrow_ = true;
    clear();
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    panel_->bodyLayout()->addWidget(body_);
    body_->show();
    panel_->show();
    panel_->setOpen(open);
    return column;
}

void CollapsibleFilters::addLabelled(QVBoxLayout* column, const QString& label, QWidget* control) {
    auto* l = new QLabel(label, body_);
    l->setBuddy(control);
    labels_ << l;
    column->addWidget(l);
    // Lifts width limits set on the control earlier, so it can fill the column.
    control->setMinimumWidth(0);
    control->setMaximumWidth(QWIDGETSIZE_MAX);
    column->addWidget(control);
}

void CollapsibleFilters::layOutWide() {
    narrow_ = false;
    clear();
    panel_->hide();
    hostLayout_->insertWidget(hostLayout_->indexOf(panel_) + 1, body_);
    body_->show();
}

#include "moc_collapsible_filters.cpp"
