#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "models/ventas_model.h"

// The texts one sale shows in the table and in the cards of a product's sales.
namespace ventas_producto {

struct VentaTextos {
    QString id;
    QString documento;  // the invoice number, or "Recibo"
    QString cliente;
    QString estado;
    QString condicion;
    QString cobro;
    QString total;      // "L. 1234.50"
    QString saldo;
    QString fecha;      // "yyyy-MM-dd HH:mm" on the Honduras clock, or "-"
    QString acciones;   // the row's actions, for screen readers
};

VentaTextos textosDe(const ventas_model::Venta& venta);
// "L. " and two decimals, no thousands separator.
QString dinero(double value);
// A payment on account is offered for an invoiced credit sale that still owes.
bool puedeCobrar(const ventas_model::Venta& venta);
QString cobrarTooltip(const ventas_model::Venta& venta);

}  // namespace ventas_producto

// One page of a product's sales. The texts are laid out once per page; the last
// column ("Acciones") holds the row's buttons, which the screen places over it.
class VentasProductoTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Id, Cliente, Documento, Estado, Condicion, Cobro, Total, Saldo, Fecha, Acciones, ColumnCount };

    explicit VentasProductoTableModel(QObject* parent = nullptr);

    void setVentas(std::vector<ventas_model::Venta> ventas);
    const std::vector<ventas_model::Venta>& ventas() const { return ventas_; }
    const ventas_producto::VentaTextos& textosAt(int row) const { return textos_[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<ventas_model::Venta> ventas_;
    std::vector<ventas_producto::VentaTextos> textos_;
};
