#pragma once

#include <QString>

#include "core/qt_fwd.h"

// A form or detail screen's first row: the "Volver" arrow (its tooltip and accessible name
// "Volver", in the screen's button text colour) and the screen's title beside it, taking
// the rest of the row. The screen adds `row` to its layout and connects `back`.
struct BackTitleRow {
    QHBoxLayout* row = nullptr;
    QToolButton* back = nullptr;
    QLabel* title = nullptr;
};
BackTitleRow makeBackTitleRow(const QString& title, QWidget* screen);

// The arrow alone, for a row laid out otherwise.
QToolButton* makeBackArrow(QWidget* parent);
