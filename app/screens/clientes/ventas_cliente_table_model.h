#pragma once

#include "models/ventas_model.h"
#include "screens/ventas_registro/ventas_registro_model.h"

// The texts one sale shows in the table and the cards of a customer's sales: its time as
// the backend wrote it (UTC when it named a zone).
namespace ventas_cliente {

using ventas_registro::VentaTextos;
// The payment-on-account rule, for a user who may collect.
using ventas_registro::puedeCobrar;
ventas_registro::VentaTextos textosDe(const ventas_model::Venta& venta, bool permisoAbonar);

}  // namespace ventas_cliente

// One page of a customer's sales.
class VentasClienteTableModel : public VentasRegistroTableModel {
public:
    enum Column { Id, Documento, Estado, Condicion, Cobro, Total, Saldo, Fecha, Acciones, ColumnCount };

    explicit VentasClienteTableModel(QObject* parent = nullptr);
};
