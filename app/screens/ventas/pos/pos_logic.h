#pragma once

// The point of sale's rules that need no widget: the company flags, the catalogue filter
// and stock texts, the cart handed back by a reverted sale and the pending sale's body.

#include <optional>
#include <vector>

#include <QString>
#include <QVariantList>

#include "core/json.h"
#include "models/cart_item.h"
#include "models/productos_model.h"

struct PosState;

namespace pos_logic {

struct EmpresaFlags {
    QString actividadEconomica;
    bool propinasHabilitadas = false;
    QString modoIsv = QStringLiteral("exclusivo");
};
// The reply of GET "/empresa": the record itself, or under `empresa` or `data`.
EmpresaFlags leerEmpresa(const Json& reply);

// The stock a limited product offers: its `existencias`, a negative one read as 0.
double disponible(const productos_model::Producto& producto);
// The stock as a whole number (2.6 gives "3").
QString enteroTexto(double value);
// "∞" for an unlimited product, else the available stock as a whole number.
QString stockLabel(const productos_model::Producto& producto);
enum class NivelStock { Alto, Medio, Bajo };  // green, orange, red
NivelStock nivelStock(const productos_model::Producto& producto);

// The catalogue's positions that pass the search (lower-cased, trimmed, in name or bar
// code) and the category ("Todos" when none).
std::vector<int> filtrar(const std::vector<productos_model::Producto>& productos, const QString& busqueda,
                         std::optional<qint64> categoria);

// The cart lines rebuilt from a reverted sale's lines (route data), against the
// catalogue; lines naming an unknown product, a quantity below 1 or an amount beyond the
// bounds are skipped.
std::vector<cart_item::CartItem> itemsIniciales(const QVariantList& lineas,
                                                const std::vector<productos_model::Producto>& productos,
                                                bool clienteMayorista);

// The seller's label: `nombre` and `apellido`, trimmed.
QString nombreVendedor(const Json& vendedor);
// The seller's `usuario_id`; throws std::invalid_argument when it is not an integer.
qint64 usuarioIdVendedor(const Json& vendedor);
// The seller preselected for user `usuario` (none without a user): that user when listed,
// else the first seller; none for an empty list.
std::optional<qint64> vendedorInicial(const std::vector<Json>& vendedores, std::optional<qint64> usuario);

// The cart lines as the sale bodies carry them: {producto_id, cantidad, precio rounded to
// cents}, each price lowered by the global discount (the sale stores the discounted prices).
Json itemsJson(const std::vector<cart_item::CartItem>& items, double descuentoGlobal);
// The body of POST "/ventas/store" for the pending sale.
Json cuerpoVenta(const PosState& state);

}  // namespace pos_logic
