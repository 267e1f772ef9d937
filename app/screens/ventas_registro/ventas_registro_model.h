#pragma once

// Public face of the sales register: the product and customer sales lists read their texts and model here.

#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include "models/ventas_model.h"

// The sales of one record (a product, a customer), a page at a time: the texts of a sale
// and the table model both lists show.
namespace ventas_registro {

struct VentaTextos {
    QString id;
    QString documento;  // the invoice number, or "Recibo"
    QString cliente;
    QString estado;
    QString condicion;
    QString cobro;
    QString total;  // "L. 1234.50"
    QString saldo;
    QString fecha;  // "yyyy-MM-dd HH:mm", or "-"
    QString acciones;  // the row's actions, for screen readers
};

// Which clock the sale's time is shown on.
enum class Reloj {
    Honduras,  // moved to the Honduras clock (the backend writes UTC)
    ComoVino,  // as written: a time read with a zone is UTC, one without stays as it came
};

// A payment on account: an invoiced credit sale that still owes, for a user who may collect.
bool puedeCobrar(const ventas_model::Venta& venta, bool permisoAbonar);
QString cobrarTooltip(const ventas_model::Venta& venta);
VentaTextos textosDe(const ventas_model::Venta& venta, bool permisoAbonar, Reloj reloj);

}  // namespace ventas_registro

// One page of sales. The texts are laid out once per page; the last column ("Acciones")
// holds the row's buttons, which the screen places over it.
class VentasRegistroTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Columna {
        QString titulo;
        QString ventas_registro::VentaTextos::*campo;
    };
    // The columns before "Acciones".
    VentasRegistroTableModel(QList<Columna> columnas, QObject* parent = nullptr);

    void setVentas(std::vector<ventas_model::Venta> ventas,
                   const std::function<ventas_registro::VentaTextos(const ventas_model::Venta&)>& textos);
    const std::vector<ventas_model::Venta>& ventas() const { return ventas_; }
    const ventas_registro::VentaTextos& textosAt(int row) const { return textos_[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<Columna> columnas_;
    std::vector<ventas_model::Venta> ventas_;
    std::vector<ventas_registro::VentaTextos> textos_;
};
