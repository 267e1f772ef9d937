/*
 * Moves filter controls between their wide and narrow homes when the layout changes. apply() takes
 * them out of both layouts, then puts them back in the order they were added, so a control placed
 * after another one must be added later than it.
 */
#include "widgets/filter_layout_switch.h"

#include <QBoxLayout>
#include <QWidget>

namespace {

void putInHome(const FilterLayoutSwitch::Home& home, QWidget* w) {
    auto* box = qobject_cast<QBoxLayout*>(home.layout);
    if (!box) {
        home.layout->addWidget(w);
        return;
    }
    // indexOf gives -1 for a widget that is not in the box, so the control then goes to the front,
    // at 0.
    const int index = home.after ? box->indexOf(home.after) + 1 : home.index;
    box->insertWidget(index, w, home.stretch, home.alignment);
}

}  // namespace

void FilterLayoutSwitch::setPlaced(bool wide) {
    wide_ = wide;
    placed_ = true;
}

bool FilterLayoutSwitch::apply(bool wide) {
    // wide_ starts as true, so placed_ is what lets a first apply(true) do its work.
    if (placed_ && wide == wide_) return false;
    wide_ = wide;
    placed_ = true;
    // Out of both homes first, so that an index counts only what stays in the layout.
    for (const Control& c : controls_) {
        if (!(wide ? c.wide : c.narrow).layout) continue;
        for (QLayout* l : {c.wide.layout, c.narrow.layout})
            if (l) l->removeWidget(c.widget);
    }
    for (const Control& c : controls_) {
        const Home& home = wide ? c.wide : c.narrow;
        if (home.layout) putInHome(home, c.widget);
        if (wide) {
            if (c.wideWidth > 0) c.widget->setFixedWidth(c.wideWidth);
            if (c.wideMinWidth > 0) c.widget->setMinimumWidth(c.wideMinWidth);
            if (c.wideMaxWidth > 0) c.widget->setMaximumWidth(c.wideMaxWidth);
        } else {
            // A fixed width sets both the minimum and the maximum, so both are released here.
            if (c.wideWidth > 0 || c.wideMinWidth > 0) c.widget->setMinimumWidth(0);
            if (c.wideWidth > 0 || c.wideMaxWidth > 0) c.widget->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        if (showOnMove_) c.widget->show();
    }
    return true;
}
