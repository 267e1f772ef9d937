#pragma once

#include "screens/ventas/documentos/carta_screen.h"

// Public face: the letter-size invoice (or receipt) of one sale, opened by its route
// and from the invoice screen.
class FacturaCartaScreen : public CartaScreen {
    Q_OBJECT
public:
    FacturaCartaScreen(qint64 ventaId, VentasService& ventasService, MonedasService& monedasService,
                       QWidget* parent = nullptr);

protected:
    QCoro::Task<QByteArray> construirDocumento(State state, Json moneda) override;
};
