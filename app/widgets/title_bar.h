#pragma once

#include <QString>

#include "core/qt_fwd.h"

// A form's or detail view's title bar: the back arrow ("Volver", its name also its tooltip)
// at the left and the screen's title. The caller adds `row` to its column and connects `back`.
// - `Centred`: the title centred over the whole width (a space as wide as the arrow balances
//   it on the right), in a row with margins 8, 8, 8, 0.
// - `BesideBack`: the title follows the arrow at the left and the rest of the row is free
//   for the screen's own buttons (added after it), in a row without margins of its own.
// - `RestOfRow`: the title, centred, takes the rest of the row after the arrow (buttons the
//   screen adds go at the right end), in a row without margins of its own.
enum class TitlePlace { Centred, BesideBack, RestOfRow };
struct BackTitleBar {
    QHBoxLayout* row = nullptr;
    QToolButton* back = nullptr;
    QLabel* title = nullptr;
};
BackTitleBar makeBackTitleBar(const QString& title, QWidget* parent, TitlePlace place = TitlePlace::Centred);
