/*
 * Feeds two kinds of ticket to the PDF preview of `TicketPdfScreen`, each as a function that
 * writes the PDF bytes. The count receipt is first checked and may be refused with a reason, while
 * the plain preview turns ready text lines straight into a PDF. Both functions hold copies of
 * their data and do not refer back to the screen.
 */
#include "screens/flujo_caja/conteo_efectivo_ticket_screen.h"

#include "core/auth_service.h"
#include "screens/flujo_caja/recibo_conteo.h"

ConteoEfectivoTicketScreen::ConteoEfectivoTicketScreen(const QString& title, ContarDineroResult result,
                                                       const AuthService& session, flujo_caja_ticket::Reloj reloj,
                                                       QWidget* parent)
    : TicketPdfScreen(title, parent), result_(std::move(result)) {
    const QString usuario = session.user() ? session.user()->nombre : QString();
    const ContarDineroResult r = result_;
    if (const QString porque = reciboConteoInimprimible(r); !porque.isEmpty()) {
        showRefused(porque);
        return;
    }
    // `reloj()` is called inside the function, so each writing carries its own time, while the
    // user's name stays the one read at construction.
    showPreview([r, usuario, reloj] { return pdfReciboConteo(lineasReciboConteo(r, usuario, reloj())); });
}

TicketPreviewScreen::TicketPreviewScreen(const QString& title, QStringList lines, QWidget* parent)
    : TicketPdfScreen(title, parent), lines_(std::move(lines)) {
    const QStringList ls = lines_;
    showPreview([ls] { return pdfDeLineas(ls); });
}

QByteArray TicketPreviewScreen::pdfDeLineas(const QStringList& lines) {
    std::vector<ticket_caja::Linea> ls;
    ls.reserve(static_cast<size_t>(lines.size()));
    for (const QString& l : lines) ls.push_back(ticket_caja::Linea::text(l));
    ticket_caja::Opciones o;
    o.textoSans = true;
    return ticket_caja::escribirPdf(ls, o);
}

#include "moc_conteo_efectivo_ticket_screen.cpp"
