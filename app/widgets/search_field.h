#pragma once

#include <QString>

#include "core/qt_fwd.h"

// A list's search field: the hint as placeholder and accessible name, the search icon in
// front and, with `clearButton`, the clear button at the end.
QLineEdit* makeSearchField(const QString& hint, QWidget* parent, bool clearButton = true);
