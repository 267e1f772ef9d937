#pragma once

#include <QString>

class QAction;
class QLineEdit;
class QToolButton;
class QWidget;

// Small pieces the cash screens share.
namespace caja_widgets {

// An icon button of a screen's top bar, its name as tooltip and accessible name.
QToolButton* botonBarra(const QString& icon, const QString& name, QWidget* parent);

// A calculator button at the end of an amount field, named `tooltip`.
QAction* accionContar(QLineEdit* field, const QString& tooltip);

// A money count's total as the amount fields take it: two decimals, a point, no
// thousands separator ("2500.00").
QString totalParaCampo(double total);

}  // namespace caja_widgets
