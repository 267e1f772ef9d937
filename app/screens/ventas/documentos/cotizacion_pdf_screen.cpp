/*
 * Gives CartaScreen the titles, the file name and the PDF builder of a sale's quotation; the base
 * class does the loading, the preview and the printing.
 */
#include "screens/ventas/documentos/cotizacion_pdf_screen.h"

#include "printing/cotizacion_carta_pdf.h"

CotizacionPdfScreen::CotizacionPdfScreen(qint64 ventaId, VentasService& ventasService, MonedasService* monedasService,
                                         QWidget* parent)
    : CartaScreen(ventaId, ventasService, monedasService,
                  Config{QStringLiteral("Cotización carta #"), QStringLiteral("cotizacion_carta_"),
                         QStringLiteral("Aplica para cotización/factura (PDF carta)."), false, false},
                  parent) {
    setObjectName(QStringLiteral("CotizacionPdfScreen"));
    start();
}

QCoro::Task<QByteArray> CotizacionPdfScreen::construirDocumento(State state, Json moneda) {
    // mostrarPreciosConIsv is not passed on, as the first false in the Config leaves out its
    // switch. The second false ties the preview's height to the window.
    auto task = buildCotizacionPdfCarta(ventaId(), ventas(), std::move(moneda), state.showCodigoBarra,
                                        state.showDescripcion, state.tasaBase);
    QByteArray bytes = co_await std::move(task);
    co_return bytes;
}

#include "moc_cotizacion_pdf_screen.cpp"
