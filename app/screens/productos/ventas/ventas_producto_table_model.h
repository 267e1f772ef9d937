#pragma once

#include <vector>

#include "models/ventas_model.h"
#include "screens/ventas_registro/ventas_registro_model.h"

// The texts one sale shows in the table and in the cards of a product's sales: its
// customer, and its time on the Honduras clock.
namespace ventas_producto {

using ventas_registro::VentaTextos;
ventas_registro::VentaTextos textosDe(const ventas_model::Venta& venta);
// Any user who sees the list may collect an invoiced credit sale that still owes.
inline bool puedeCobrar(const ventas_model::Venta& venta) { return ventas_registro::puedeCobrar(venta, true); }

}  // namespace ventas_producto

// One page of a product's sales, with the customer of each.
class VentasProductoTableModel : public VentasRegistroTableModel {
public:
    enum Column { Id, Cliente, Documento, Estado, Condicion, Cobro, Total, Saldo, Fecha, Acciones, ColumnCount };

    explicit VentasProductoTableModel(QObject* parent = nullptr);
};
