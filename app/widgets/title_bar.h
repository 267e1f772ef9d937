#pragma once

#include <QString>

#include "core/qt_fwd.h"

// A form's or detail view's title bar: the back arrow ("Volver") at the left and the title
// centred over the whole width (a space as wide as the arrow balances it on the right).
// The caller adds `row` to its column and connects `back`.
// With `BesideBack` the title follows the arrow at the left and the rest of the row is free
// for the screen's own buttons (added after it), in a row without margins of its own.
enum class TitlePlace { Centred, BesideBack };
struct BackTitleBar {
    QHBoxLayout* row = nullptr;
    QToolButton* back = nullptr;
    QLabel* title = nullptr;
};
BackTitleBar makeBackTitleBar(const QString& title, QWidget* parent, TitlePlace place = TitlePlace::Centred);
