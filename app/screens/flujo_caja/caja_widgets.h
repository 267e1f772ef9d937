#pragma once

#include <QString>

class QAction;
class QLineEdit;
class QWidget;

// Small pieces the cash screens share.
namespace caja_widgets {

// A calculator button at the end of an amount field, named `tooltip` and reached by Tab.
QAction* accionContar(QLineEdit* field, const QString& tooltip);

// A money count's total as the amount fields take it: two decimals, a point, no
// thousands separator ("2500.00").
QString totalParaCampo(double total);

}  // namespace caja_widgets
