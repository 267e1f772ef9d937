#pragma once

#include "screens/compras/recibo_registro_screen.h"

class ComprasService;

// "Recibo compra #<id>": the purchase's 75 mm receipt, read through the list's service.
class ReciboCompraScreen : public ReciboRegistroScreen {
    Q_OBJECT
public:
    ReciboCompraScreen(qint64 compraId, ComprasService& service, QWidget* parent = nullptr);
};
