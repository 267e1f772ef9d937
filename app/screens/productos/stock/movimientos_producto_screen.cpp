/*
 * Shows the stock history of one product on top of the shared movements screen, supplying what is
 * specific to products: the texts, the read of the movements, the header facts, the row
 * preparation and the adjustment dialog. The constructor hands the base its configuration and then
 * starts it; the overrides read the loaded product from state().entidad. The service and the
 * session are held by reference, so both must outlive the screen.
 */
#include "screens/productos/stock/movimientos_producto_screen.h"

#include "core/json_cast.h"
#include "core/session_view.h"
#include "models/json_readers.h"
#include "screens/stock/movimientos_producto_model.h"
#include "screens/productos/stock/product_stock_adjust_dialog.h"
#include "screens/stock/stock_dialog_support.h"
#include "services/productos_service.h"
#include "utils/display_text.h"

MovimientosProductoScreen::MovimientosProductoScreen(ProductosService& service, qint64 productoId,
                                                     const SessionView& session, QWidget* parent)
    : MovimientosScreenBase({QStringLiteral("Movimientos del producto"), QStringLiteral("producto"),
                             QStringLiteral("stocks_por_sucursal"), QStringLiteral("Producto #"),
                             QStringLiteral("Sin movimientos para este producto"), QStringLiteral("/productos"),
                             QStringLiteral("Móvil"),
                             [&service, productoId] { return service.obtenerMovimientosInventario(productoId); }},
                            productoId, parent),
      service_(service),
      session_(session) {
    setObjectName(QStringLiteral("MovimientosProductoScreen"));
    // Called from this constructor's body, when service_ and session_ are already bound and
    // virtual calls resolve to the overrides here; from the base constructor they would not.
    start();
}

bool MovimientosProductoScreen::puedeAjustar() const {
    return session_.hasPermission(QStringLiteral("productos.editar"));
}

QStringList MovimientosProductoScreen::headerFacts() const {
    const Json& p = state().entidad;
    const QString codigo = json_readers::textOrEmpty(fieldOrNull(p, "codigo_barra"));
    const Json& total = fieldOrNull(p, "existencias_total");
    QStringList parts;
    if (!codigo.isEmpty()) parts << QStringLiteral("Código: ") + display_text::capped(codigo, display_text::kChipChars);
    parts << QStringLiteral("Stock actual: ") + stock_dialog_support::qty(fieldOrNull(p, "existencias"));
    // A null total falls back to the product's own stock: with existencias 4 and no total, both
    // lines tell 4.
    parts << QStringLiteral("Stock total: ") + stock_dialog_support::qty(total.is_null() ? fieldOrNull(p, "existencias") : total);
    return parts;
}

Json MovimientosProductoScreen::prepareRows(const Json& movimientos, const Json& stocks) const {
    return movimientos_producto::preparedMovimientos(movimientos, stocks);
}

QCoro::Task<void> MovimientosProductoScreen::openAjuste(QString nombre, OnSaved onSaved) {
    namespace mp = movimientos_producto;
    const Json& p = state().entidad;
    // The prices are copied into optionals before the await, so nothing reads p, a reference into
    // the state, after the suspension. show() takes the sale price before the purchase price.
    const std::optional<double> precio = mp::numValue(fieldOrNull(p, "precio"));
    const std::optional<double> precioCompra = mp::numValue(fieldOrNull(p, "precio_compra"));
    const std::optional<double> precioMayorista = mp::numValue(fieldOrNull(p, "precio_mayorista"));
    QCoro::Task<void> dialog = ProductStockAdjustDialog::show(this, std::move(onSaved), precio, precioCompra,
                                                              precioMayorista, productoId(), std::move(nombre),
                                                              service_, state().stocks);
    co_await std::move(dialog);
}

#include "moc_movimientos_producto_screen.cpp"
