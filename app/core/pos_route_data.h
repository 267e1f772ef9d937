#pragma once

#include <optional>

#include <QVariant>

// The route data of "/ventas/pos": the customer and the cart lines of a voided sale that
// the invoice screen hands back to the point of sale.
struct PosRouteData {
    std::optional<qint64> clienteId;          // "cliente_id"; none for a sale without customer
    std::optional<QVariantList> items;        // "items": maps of producto_id, cantidad, precio

    // Builds the data to hand over with go("/ventas/pos", …).
    static QVariant make(std::optional<qint64> clienteId, const QVariantList& items);
};

// Reads the route data: none gives empty data; a map with text keys gives its values;
// anything else is not route data of this route and throws RouteBuildError.
PosRouteData readPosRouteData(const QVariant& extra);
