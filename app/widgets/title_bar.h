#pragma once

#include <QString>

#include "core/qt_fwd.h"

class QColor;

// A form's or detail view's title bar: the back arrow ("Volver", its name also its tooltip)
// at the left and the screen's title. The caller adds `row` to its column and connects `back`.
// - `Centred`: the title centred over the whole width (a space as wide as the arrow balances
//   it on the right), in a row with margins 8, 8, 8, 0.
// - `BesideBack`: the title follows the arrow at the left and the rest of the row is free
//   for the screen's own buttons (added after it), in a row without margins of its own.
// - `RestOfRow`: the title, centred, takes the rest of the row after the arrow (buttons the
//   screen adds go at the right end), in a row without margins of its own.
// - `BetweenStretches`: the title centred in the room between the arrow and the buttons the
//   screen adds after it, in a row without margins of its own.
// The arrow is `arrowSize` px, in the theme's icon colour unless the screen gives its own.
enum class TitlePlace { Centred, BesideBack, RestOfRow, BetweenStretches };
struct BackTitleBar {
    QHBoxLayout* row = nullptr;
    QToolButton* back = nullptr;
    QLabel* title = nullptr;
};
BackTitleBar makeBackTitleBar(const QString& title, QWidget* parent, TitlePlace place = TitlePlace::Centred,
                              int arrowSize = 22);
BackTitleBar makeBackTitleBar(const QString& title, QWidget* parent, TitlePlace place, int arrowSize,
                              const QColor& arrowColour);

// An icon button on a bar in the theme's primary colour (`busy_indicator::makePrimaryBar`):
// flat, drawn in the colour that reads on the bar, `iconSize` px; its name is its tooltip
// and its accessible name.
QToolButton* makePrimaryBarButton(const QString& icon, const QString& name, QWidget* bar, int iconSize = 20);
