#pragma once

#include "screens/ventas/documentos/carta_screen.h"

// Public face: the letter-size quotation of one sale, opened by its route, from the
// invoice screen and from the sale editor (which has no currencies client: the
// document then takes the sale's own currency and no currency can be chosen).
class CotizacionPdfScreen : public CartaScreen {
    Q_OBJECT
public:
    CotizacionPdfScreen(qint64 ventaId, VentasService& ventasService, MonedasService* monedasService,
                        QWidget* parent = nullptr);

protected:
    QCoro::Task<QByteArray> construirDocumento(State state, Json moneda) override;
};
