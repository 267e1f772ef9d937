#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// A list's search field: the hint as placeholder and accessible name, the search icon in
// front and, with `clearButton`, the clear button at the end.
QLineEdit* makeSearchField(const QString& hint, QWidget* parent, bool clearButton = true);
