#pragma once

// Public face of the stock screens: the ingredient and return lists build the wide row of
// their filters through it.

#include "core/qt_fwd.h"

// The wide layout's row of a list's filters: the controls go between its two stretches
// (from index 1), centred. It never holds the screen wider than its window: the list's
// switch between its wide and narrow layouts decides.
struct FilaFiltros {
    QWidget* holder = nullptr;
    QHBoxLayout* row = nullptr;
};
FilaFiltros makeFilaFiltros(QWidget* parent);
