#pragma once

// Public face of the stock screens: the products' and ingredients' adjustment dialogs are built from it.

// The parts both stock adjustment dialogs (products, ingredients) build their form from.

#include <QString>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace stock_adjust_parts {

// A field's message line, red and hidden until it has a message.
QLabel* errorLabel(QWidget* parent);

// "Entrada" and "Salida": two checkable buttons of which one is on ("Entrada" at first),
// sharing a row. `group` owns their exclusive button group.
struct TipoButtons {
    QHBoxLayout* row = nullptr;
    QToolButton* entrada = nullptr;
    QToolButton* salida = nullptr;
};
TipoButtons makeTipoButtons(QWidget* group, QWidget* parent);

}  // namespace stock_adjust_parts
