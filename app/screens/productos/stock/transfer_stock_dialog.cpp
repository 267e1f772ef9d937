/*
 * Opens the stock transfer of a product by filling in the shared transfer dialog. productoSetup()
 * turns the product into a Setup with the texts, the limit and the callbacks that send the move
 * and read the branches, and the constructor passes it to the base. show() first refuses products
 * that need no transfer, then opens the dialog window-modal and waits for its end. A static
 * initialiser registers show() as the transfer opener.
 */
#include "screens/productos/stock/transfer_stock_dialog.h"

#include <QPointer>

#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/productos/stock/stock_dialog_openers.h"
#include "services/productos_service.h"
#include "widgets/dialog_end_relay.h"
#include "screens/stock/stock_dialog_support.h"

namespace sds = stock_dialog_support;

namespace {

// True for a product of type "Servicio" or with a stock of exactly -1, the mark for unlimited; a
// stock of 0 is not refused here.
bool sinTransferencia(const Json& producto) {
    return json_readers::textOrEmpty(producto.is_object() && producto.contains("tipo") ? producto["tipo"] : Json()) ==
               QLatin1String("Servicio") ||
           sds::numberFrom(producto, "existencias") == -1.0;
}

// A product's stock of -1 means unlimited: nothing to check and no rest to tell.
TransferDialog::Setup productoSetup(const Json& producto, ProductosService& service) {
    TransferDialog::Setup s;
    s.title = QStringLiteral("Transferir stock");
    s.firstLine = QStringLiteral("Producto: ");
    s.nombre = json_readers::textOrEmpty(producto.is_object() && producto.contains("nombre") ? producto["nombre"] : Json());
    s.origen = sds::intFrom(producto, "sucursal_id");
    s.stock = sds::numberFrom(producto, "existencias");
    // A stock of 8 sets limited; -1 clears it and shows "Sin límite". show() already refuses -1,
    // so that case arises only when the dialog is constructed directly.
    s.limited = s.stock != -1.0;
    s.stockText = s.limited ? sds::qtyPattern(s.stock) : QStringLiteral("Sin límite");
    s.excessText = sds::plainDecimal(s.stock);
    s.fallback = QStringLiteral("Error en transferencia");
    const qint64 productoId = sds::intFrom(producto, "id");
    const qint64 origen = s.origen;
    ProductosService* svc = &service;
    // The closures keep the ids by value and the service as a pointer, so they do not depend on
    // producto, but the service has to outlive the dialog.
    s.send = [svc, productoId, origen](qint64 destino, double cantidad, std::optional<QDate> fecha) {
        return svc->transferirStock(productoId, origen, destino, cantidad, fecha);
    };
    s.leerSucursales = [svc] { return sds::leerSucursales(*svc); };
    return s;
}

// The product list and the detail page open the dialog through the registry.
[[maybe_unused]] const bool kTransferRegistered = [] {
    stock_dialogs::setTransfer([](QWidget* parent, Json producto, ProductosService& service, Json sucursales,
                                  std::function<void()> onSuccess) -> QCoro::Task<void> {
        return TransferStockDialog::show(parent, std::move(producto), service, std::move(sucursales),
                                         std::move(onSuccess));
    });
    return true;
}();

}  // namespace

TransferStockDialog::TransferStockDialog(Json producto, ProductosService& service, Json sucursales,
                                         std::function<void()> onSuccess, QWidget* parent)
    : TransferDialog(productoSetup(producto, service), sucursales, std::move(onSuccess), parent) {}

QCoro::Task<void> TransferStockDialog::show(QWidget* context, Json producto, ProductosService& service,
                                            Json sucursales, std::function<void()> onSuccess) {
    if (sinTransferencia(producto)) {
        ToastService::show(context, QStringLiteral("Este producto no requiere transferencia de stock."), true);
        co_return;
    }
    // If context is destroyed during the wait it takes the dialog with it; the QPointer then reads
    // null and nothing is deleted twice.
    QPointer<TransferStockDialog> dialog =
        new TransferStockDialog(std::move(producto), service, std::move(sucursales), std::move(onSuccess), context);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    if (dialog) dialog->deleteLater();
}

#include "moc_transfer_stock_dialog.cpp"
