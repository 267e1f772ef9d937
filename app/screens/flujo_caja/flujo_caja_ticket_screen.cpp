/*
 * Shows one flow's ticket as a PDF preview, from a record handed over at construction or read from
 * the service. The flags loading_ and error_ together with flujo_ are the whole view state: _load
 * changes them and then calls refresh, which picks the loading, failed or preview view. The base
 * class's retry signal runs _load again.
 */
#include "screens/flujo_caja/flujo_caja_ticket_screen.h"

#include <QPointer>

#include "services/flujo_caja_service.h"

FlujoCajaTicketScreen::FlujoCajaTicketScreen(FlujoCajaService& service, qint64 flujoId, FlujoCajaTicketTipo tipo,
                                             bool isAdmin, Opciones opciones, flujo_caja_ticket::Reloj reloj,
                                             QWidget* parent)
    : TicketPdfScreen(flujo_caja_ticket::tituloPantalla(tipo), parent), service_(service), reloj_(std::move(reloj)) {
    entrada_.tipo = tipo;
    entrada_.flujoId = flujoId;
    entrada_.isAdmin = isAdmin;
    entrada_.montoTexto = std::move(opciones.montoTexto);
    entrada_.cantidades = std::move(opciones.cantidades);
    connect(this, &TicketPdfScreen::reintentar, this, [this] { _load(); });
    if (opciones.flujo) {
        flujo_ = std::move(*opciones.flujo);
        loading_ = false;
        refresh();
    } else {
        _load();
    }
}

// The read is started inside the try, so an exception thrown before its task exists is caught too.
// A reply that is not an object leaves flujo empty with fallo false, and callers must check both.
QCoro::Task<LecturaFlujo> leerFlujo(std::function<QCoro::Task<Json>()> read) {
    LecturaFlujo out;
    try {
        auto task = read();
        Json reply = co_await std::move(task);
        if (reply.is_object()) out.flujo = std::move(reply);
    } catch (...) {
        out.fallo = true;
    }
    co_return out;
}

std::vector<ticket_caja::Linea> FlujoCajaTicketScreen::lineas() const {
    flujo_caja_ticket::EntradaTicket e = entrada_;
    e.flujo = flujo_ ? *flujo_ : Json::object();
    return flujo_caja_ticket::_buildItems(e, reloj_);
}

QCoro::Task<void> FlujoCajaTicketScreen::_load() {
    QPointer<FlujoCajaTicketScreen> self(this);
    loading_ = true;
    error_ = false;
    refresh();
    // The lambda uses this, which holds because a QCoro task starts running at once: the lambda is
    // called before the first suspension.
    auto read = leerFlujo([this] { return service_.obtenerFlujo(entrada_.flujoId); });
    LecturaFlujo leido = co_await std::move(read);
    // The screen may be destroyed during the wait, so no member may be touched before this check.
    if (!self) co_return;
    // Replaces the earlier record even after a failure, so old data is not left behind.
    flujo_ = std::move(leido.flujo);
    error_ = leido.fallo;
    loading_ = false;
    refresh();
}

void FlujoCajaTicketScreen::refresh() {
    if (loading_) {
        showLoading();
        return;
    }
    if (error_ || !flujo_) {
        showFailed(QStringLiteral("No se pudo cargar el ticket"));
        return;
    }
    // Checked on the lines before a preview is offered, so one unprintable amount holds back the
    // whole ticket.
    if (flujo_caja_ticket::tieneMontoFueraDeRango(lineas())) {
        showFailed(QStringLiteral("El flujo tiene un monto fuera de rango; no se puede imprimir el ticket"));
        return;
    }
    flujo_caja_ticket::EntradaTicket e = entrada_;
    e.flujo = *flujo_;
    const flujo_caja_ticket::Reloj reloj = reloj_;
    // The closure owns copies of the input and the clock, so building the PDF does not depend on
    // the screen's members.
    showPreview([e, reloj] { return flujo_caja_ticket::_buildPdf(e, reloj); });
}

#include "moc_flujo_caja_ticket_screen.cpp"
