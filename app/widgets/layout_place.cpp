/*
 * Takes a widget out of the listed layouts first, so the index counts the target's items after
 * that removal.
 */
#include "widgets/layout_place.h"

#include <QBoxLayout>
#include <QWidget>

void placeInLayout(QBoxLayout* target, QWidget* w, int index, std::initializer_list<QBoxLayout*> from) {
    for (QBoxLayout* l : from)
        if (l->indexOf(w) >= 0) l->removeWidget(w);
    target->insertWidget(index, w);
}
