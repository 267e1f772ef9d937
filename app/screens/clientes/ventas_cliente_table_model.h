#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "models/ventas_model.h"

// The texts one sale shows in the table and the cards of a customer's sales.
namespace ventas_cliente {

struct VentaTextos {
    QString id;
    QString documento;  // the invoice number, or "Recibo"
    QString estado;
    QString condicion;
    QString cobro;
    QString total;  // "L. 1234.50"
    QString saldo;
    QString fecha;  // "yyyy-MM-dd HH:mm" as the backend wrote it (UTC when it named a zone), or "-"
    QString acciones;
};

// The payment-on-account rule: an invoiced credit sale that still owes, for a user who
// may collect.
bool puedeCobrar(const ventas_model::Venta& venta, bool permisoAbonar);
QString cobrarTooltip(const ventas_model::Venta& venta);
VentaTextos textosDe(const ventas_model::Venta& venta, bool permisoAbonar);

}  // namespace ventas_cliente

// One page of a customer's sales; "Acciones" holds the row's buttons, placed over it by
// the screen.
class VentasClienteTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Id, Documento, Estado, Condicion, Cobro, Total, Saldo, Fecha, Acciones, ColumnCount };

    explicit VentasClienteTableModel(QObject* parent = nullptr);

    void setVentas(std::vector<ventas_model::Venta> ventas, bool permisoAbonar);
    const std::vector<ventas_model::Venta>& ventas() const { return ventas_; }
    const ventas_cliente::VentaTextos& textosAt(int row) const { return textos_[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<ventas_model::Venta> ventas_;
    std::vector<ventas_cliente::VentaTextos> textos_;
};
