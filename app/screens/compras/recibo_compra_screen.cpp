#include "screens/compras/recibo_compra_screen.h"

#include "services/compras_service.h"

ReciboCompraScreen::ReciboCompraScreen(qint64 compraId, ComprasService& service, QWidget* parent)
    : ReciboRegistroScreen(recibo_registro::Tipo::Compra, QStringLiteral("Recibo compra #") + QString::number(compraId),
                           QStringLiteral("No se pudo cargar el recibo de compra"), service.client(),
                           QStringLiteral("/compras"), parent),
      id_(compraId),
      service_(service) {
    _load();
}

QCoro::Task<Json> ReciboCompraScreen::leerRegistro() {
    QCoro::Task<Json> read = service_.obtenerCompra(id_);
    co_return co_await std::move(read);
}

#include "moc_recibo_compra_screen.cpp"
