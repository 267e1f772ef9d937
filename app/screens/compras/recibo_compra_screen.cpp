/*
 * Opens the receipt of one purchase by giving the shared receipt screen its title, failure text,
 * return route and a function that reads the record.
 */
#include "screens/compras/recibo_compra_screen.h"

#include "services/compras_service.h"

ReciboCompraScreen::ReciboCompraScreen(qint64 compraId, ComprasService& service, QWidget* parent)
    : ReciboRegistroScreen(recibo_registro::Tipo::Compra, QStringLiteral("Recibo compra #") + QString::number(compraId),
                           QStringLiteral("No se pudo cargar el recibo de compra"), service.client(),
                           [&service, compraId] { return service.obtenerCompra(compraId); }, QStringLiteral("/compras"),
                           parent) {
    // The base keeps the reader, which holds the service by reference, so the service must outlive
    // the screen.
    _load();
}

#include "moc_recibo_compra_screen.cpp"
