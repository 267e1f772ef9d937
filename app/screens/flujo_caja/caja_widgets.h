#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"

// Small pieces the cash screens share.
namespace caja_widgets {

// A calculator button at the end of an amount field, named `tooltip` and reached by Tab.
QAction* accionContar(QLineEdit* field, const QString& tooltip);

// A money count's total as the amount fields take it: two decimals, a point, no
// thousands separator ("2500.00").
QString totalParaCampo(double total);

// An amount field under its label ("Saldo inicial", "Saldo final"), starting with
// `inicial`, with the calculator button "Contar dinero" at its end; added to `column`.
struct CampoSaldo {
    QLineEdit* campo = nullptr;
    QAction* contar = nullptr;
};
CampoSaldo campoSaldo(const QString& label, const QString& inicial, QWidget* form, QVBoxLayout* column);

// The form's closing row, added to `column`: the screen's own action (`accion`) and
// "Volver", which goes to "/flujo-caja".
struct FilaAcciones {
    QPushButton* accion = nullptr;
    QPushButton* volver = nullptr;
};
FilaAcciones filaAcciones(const QString& accion, QWidget* form, QVBoxLayout* column);

// The money count over `screen`; its total, when counted, goes into `campo`.
QCoro::Task<void> contarDinero(QWidget* screen, QLineEdit* campo);

}  // namespace caja_widgets
