#pragma once

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "screens/flujo_caja/flujo_caja_ticket_lineas.h"
#include "screens/flujo_caja/ticket_pdf_screen.h"

class FlujoCajaService;

// A flow's record as its ticket and its count read it: the reply when it is an object,
// none otherwise; `fallo` when the read failed.
struct LecturaFlujo {
    std::optional<Json> flujo;
    bool fallo = false;
};
QCoro::Task<LecturaFlujo> leerFlujo(std::function<QCoro::Task<Json>()> read);

// The opening, closing or count ticket of one cash flow: the record handed over by the
// caller, else read from the backend (the failed view offers "Reintentar"), previewed
// and printed on the 75 mm cash ticket.
class FlujoCajaTicketScreen : public TicketPdfScreen {
    Q_OBJECT
public:
    struct Opciones {
        std::optional<QString> montoTexto;
        std::optional<flujo_caja_ticket::Cantidades> cantidades;
        std::optional<Json> flujo;  // shown at once, without a read
    };

    FlujoCajaTicketScreen(FlujoCajaService& service, qint64 flujoId, FlujoCajaTicketTipo tipo, bool isAdmin,
                          Opciones opciones = {}, flujo_caja_ticket::Reloj reloj = flujo_caja_ticket::relojDelSistema(),
                          QWidget* parent = nullptr);

    QCoro::Task<void> _load();

    const std::optional<Json>& flujo() const { return flujo_; }
    bool loading() const { return loading_; }
    bool error() const { return error_; }
    std::vector<ticket_caja::Linea> lineas() const;

private:
    void refresh();

    FlujoCajaService& service_;
    flujo_caja_ticket::EntradaTicket entrada_;
    flujo_caja_ticket::Reloj reloj_;
    std::optional<Json> flujo_;
    bool loading_ = true;
    bool error_ = false;
};
