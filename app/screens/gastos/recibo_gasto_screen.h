#pragma once

#include "screens/compras/recibo_registro_screen.h"

class GastosService;

// "Recibo gasto #<id>": the expense's 75 mm receipt, read through the list's service; a
// reply that is not an expense object gives the failed view.
class ReciboGastoScreen : public ReciboRegistroScreen {
    Q_OBJECT
public:
    ReciboGastoScreen(qint64 gastoId, GastosService& service, QWidget* parent = nullptr);
};
