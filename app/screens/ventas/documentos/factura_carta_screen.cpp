/*
 * Gives CartaScreen the titles, the file name and the PDF builder of a sale's letter invoice; the
 * base class does the loading, the preview and the printing.
 */
#include "screens/ventas/documentos/factura_carta_screen.h"

#include "printing/factura_carta_pdf.h"

FacturaCartaScreen::FacturaCartaScreen(qint64 ventaId, VentasService& ventasService, MonedasService& monedasService,
                                       QWidget* parent)
    : CartaScreen(ventaId, ventasService, &monedasService,
                  Config{QStringLiteral("Factura carta #"), QStringLiteral("factura_carta_"),
                         QStringLiteral("Aplica para factura/cotización (PDF carta)."), true, true},
                  parent) {
    setObjectName(QStringLiteral("FacturaCartaScreen"));
    start();
}

QCoro::Task<QByteArray> FacturaCartaScreen::construirDocumento(State state, Json moneda) {
    // All three options go to the builder, since the first true in the Config adds the ISV switch.
    // The second true lets the preview fill the page.
    auto task = buildFacturaCartaPdf(ventaId(), ventas(), std::move(moneda), state.mostrarPreciosConIsv,
                                     state.showCodigoBarra, state.showDescripcion, state.tasaBase);
    QByteArray bytes = co_await std::move(task);
    co_return bytes;
}

#include "moc_factura_carta_screen.cpp"
