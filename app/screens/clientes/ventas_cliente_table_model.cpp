/*
 * Formats a sale through the shared sales register and sets up the columns of the customer's sales
 * table.
 */
#include "screens/clientes/ventas_cliente_table_model.h"

namespace ventas_cliente {

// Reloj::ComoVino selects the time as it came; the permission passes through unchanged.
ventas_registro::VentaTextos textosDe(const ventas_model::Venta& v, bool permisoAbonar) {
    return ventas_registro::textosDe(v, permisoAbonar, ventas_registro::Reloj::ComoVino);
}

}  // namespace ventas_cliente

namespace {
using VCT = ventas_registro::VentaTextos;
}  // namespace

// The order must match Column: "#" is Id, 0, and "Fecha" is Fecha, 7; Acciones follows as 8.
VentasClienteTableModel::VentasClienteTableModel(QObject* parent)
    : VentasRegistroTableModel({{QStringLiteral("#"), &VCT::id},
                                {QStringLiteral("Documento"), &VCT::documento},
                                {QStringLiteral("Estado"), &VCT::estado},
                                {QStringLiteral("Condición"), &VCT::condicion},
                                {QStringLiteral("Cobro"), &VCT::cobro},
                                {QStringLiteral("Total"), &VCT::total},
                                {QStringLiteral("Saldo"), &VCT::saldo},
                                {QStringLiteral("Fecha"), &VCT::fecha}},
                               parent) {}
