#pragma once

#include <initializer_list>

#include "core/qt_fwd.h"

// Moves `w` to position `index` of `target`, out of whichever of `from` holds it: the list
// screens move their filters between the wide row and the narrow filter panel so.
void placeInLayout(QBoxLayout* target, QWidget* w, int index, std::initializer_list<QBoxLayout*> from);
