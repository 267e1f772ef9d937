#pragma once

// The cart steps and load readers both sale screens share: each step works on a copy of
// the lines and hands back the new lines or the message that refuses the change.

#include <cmath>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/json.h"
#include "documents/pos_totales.h"
#include "models/cart_item.h"
#include "models/categorias_model.h"
#include "models/clientes_model.h"
#include "models/mesa_model.h"
#include "models/productos_model.h"

namespace pos_carrito {

struct Cambio {
    std::vector<cart_item::CartItem> items;
    QString error;  // not empty: the cart stays as it was
};

// One more unit of the product (a new line at `precioBase`), within its stock.
Cambio agregar(const std::vector<cart_item::CartItem>& items, const productos_model::Producto& producto,
               double precioBase);
Cambio incrementar(const std::vector<cart_item::CartItem>& items, int index);
// One unit less; the line goes at 0.
std::vector<cart_item::CartItem> decrementar(const std::vector<cart_item::CartItem>& items, int index);
std::vector<cart_item::CartItem> quitar(const std::vector<cart_item::CartItem>& items, int index);
// Lines not priced by hand take the customer's base price; none when nothing changed.
template <class BaseOf>
std::optional<std::vector<cart_item::CartItem>> repreciar(const std::vector<cart_item::CartItem>& items, BaseOf base);

// The applied combos' lines: the name ("Combo" without one) and " x<n>" from 2 times on.
QStringList lineasCombos(const std::vector<Json>& combosAplicados);

// The lists of the start-up loads; none when the reply has no list under the key.
const Json* lista(const Json& reply, const char* key);
std::optional<std::vector<productos_model::Producto>> leerProductos(const Json& reply);
std::optional<std::vector<categorias_model::Categoria>> leerCategorias(const Json& reply);
std::optional<std::vector<clientes_model::Cliente>> leerClientes(const Json& reply);

}  // namespace pos_carrito

template <class BaseOf>
std::optional<std::vector<cart_item::CartItem>> pos_carrito::repreciar(const std::vector<cart_item::CartItem>& items,
                                                                       BaseOf base) {
    auto out = items;
    bool changed = false;
    for (auto& line : out) {
        if (line.precioManual) continue;
        const double precio = double(pos_totales::toCents(base(line.producto))) / 100.0;
        if (std::abs(line.precio - precio) > 0.001) {
            line = line.copyWith(std::nullopt, precio, false);
            changed = true;
        }
    }
    if (!changed) return std::nullopt;
    return out;
}
