#include "screens/clientes/ventas_cliente_table_model.h"

#include <QStringList>

#include "screens/clientes/clientes_formato.h"

namespace ventas_cliente {

namespace {
QString oGuionCliente(const std::optional<QString>& v) { return v && !v->trimmed().isEmpty() ? *v : QStringLiteral("-"); }
}  // namespace

bool puedeCobrar(const ventas_model::Venta& v, bool permisoAbonar) {
    return permisoAbonar && v.estado == QLatin1String("Facturada") && v.condicionPago == QStringLiteral("Credito") &&
           v.saldoPendiente > 0;
}

QString cobrarTooltip(const ventas_model::Venta& v) {
    return QStringLiteral("Cobrar (saldo: L. ") + QString::number(v.saldoPendiente, 'f', 2) + QLatin1Char(')');
}

VentaTextos textosDe(const ventas_model::Venta& v, bool permisoAbonar) {
    VentaTextos t;
    t.id = QString::number(v.id);
    t.documento = v.numeroFactura.trimmed().isEmpty() ? QStringLiteral("Recibo") : v.numeroFactura;
    t.estado = v.estado;
    t.condicion = oGuionCliente(v.condicionPago);
    t.cobro = oGuionCliente(v.estadoCobro);
    t.total = clientes::dinero(v.total);
    t.saldo = clientes::dinero(v.saldoPendiente);
    const std::optional<QDateTime>& f = v.fecha ? v.fecha : v.updatedAt;
    // As written, without moving it to another clock: a time read with a zone is UTC,
    // one without stays as it came.
    t.fecha = f && f->isValid() ? f->toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("-");
    t.acciones = QStringLiteral("Ver factura");
    if (puedeCobrar(v, permisoAbonar)) t.acciones += QStringLiteral(", ") + cobrarTooltip(v);
    return t;
}

}  // namespace ventas_cliente

VentasClienteTableModel::VentasClienteTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void VentasClienteTableModel::setVentas(std::vector<ventas_model::Venta> ventas, bool permisoAbonar) {
    beginResetModel();
    ventas_ = std::move(ventas);
    textos_.clear();
    textos_.reserve(ventas_.size());
    for (const auto& v : ventas_) textos_.push_back(ventas_cliente::textosDe(v, permisoAbonar));
    endResetModel();
}

int VentasClienteTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(textos_.size());
}
int VentasClienteTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant VentasClienteTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole) return {};
    const auto& t = textos_[static_cast<size_t>(index.row())];
    switch (index.column()) {
        case Id: return t.id;
        case Documento: return t.documento;
        case Estado: return t.estado;
        case Condicion: return t.condicion;
        case Cobro: return t.cobro;
        case Total: return t.total;
        case Saldo: return t.saldo;
        case Fecha: return t.fecha;
        case Acciones: return role == Qt::AccessibleTextRole ? QVariant(t.acciones) : QVariant();
        default: return {};
    }
}

QVariant VentasClienteTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList names = {"#", "Documento", "Estado", "Condición", "Cobro", "Total", "Saldo", "Fecha", "Acciones"};
    return names[section];
}
