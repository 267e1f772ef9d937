#pragma once

// One line of the point-of-sale cart. A changed line is a new CartItem (copyWith).

#include <optional>

#include "models/productos_model.h"

namespace cart_item {

struct CartItem {
    productos_model::Producto producto;
    qint64 cantidad = 0;
    double precio = 0;
    bool precioManual = false;  // set by the cashier instead of taken from the product

    CartItem copyWith(std::optional<qint64> cantidad = std::nullopt, std::optional<double> precio = std::nullopt,
                      std::optional<bool> precioManual = std::nullopt) const {
        return CartItem{producto, cantidad.value_or(this->cantidad), precio.value_or(this->precio),
                        precioManual.value_or(this->precioManual)};
    }
};

}  // namespace cart_item
