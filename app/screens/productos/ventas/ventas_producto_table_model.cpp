/*
 * Sets up the shared sales table for one product: textosDe() turns a sale into its display texts
 * with fixed options, and the constructor pairs each heading with the text member it shows.
 */
#include "screens/productos/ventas/ventas_producto_table_model.h"

namespace ventas_producto {

ventas_registro::VentaTextos textosDe(const ventas_model::Venta& v) {
    return ventas_registro::textosDe(v, true, ventas_registro::Reloj::Honduras);
}

}  // namespace ventas_producto

namespace {
using VT = ventas_registro::VentaTextos;
}  // namespace

// The entries must keep the order of Column, from Id to Fecha, or the enum names the wrong column.
// Acciones comes last in the enum and has no text member here.
VentasProductoTableModel::VentasProductoTableModel(QObject* parent)
    : VentasRegistroTableModel({{QStringLiteral("#"), &VT::id},
                                {QStringLiteral("Cliente"), &VT::cliente},
                                {QStringLiteral("Documento"), &VT::documento},
                                {QStringLiteral("Estado"), &VT::estado},
                                {QStringLiteral("Condición"), &VT::condicion},
                                {QStringLiteral("Cobro"), &VT::cobro},
                                {QStringLiteral("Total"), &VT::total},
                                {QStringLiteral("Saldo"), &VT::saldo},
                                {QStringLiteral("Fecha"), &VT::fecha}},
                               parent) {}
