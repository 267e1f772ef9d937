#pragma once

#include "screens/compras/recibo_registro_screen.h"

class GastosService;

// "Recibo gasto #<id>": the expense's 75 mm receipt, read through the list's service; a
// reply that is not an expense object gives the failed view.
class ReciboGastoScreen : public ReciboRegistroScreen {
    Q_OBJECT
public:
    ReciboGastoScreen(int gastoId, GastosService& service, QWidget* parent = nullptr);

protected:
    QCoro::Task<Json> leerRegistro() override;

private:
    int id_;
    GastosService& service_;
};
