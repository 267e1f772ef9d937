#pragma once

#include <QString>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

// A form's or detail view's title bar: the back arrow ("Volver") at the left and the title
// centred over the whole width (a space as wide as the arrow balances it on the right).
// The caller adds `row` to its column and connects `back`.
struct BackTitleBar {
    QHBoxLayout* row = nullptr;
    QToolButton* back = nullptr;
    QLabel* title = nullptr;
};
BackTitleBar makeBackTitleBar(const QString& title, QWidget* parent);
