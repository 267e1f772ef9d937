#include "core/date_format.h"
#include "screens/productos/ventas/ventas_producto_table_model.h"

#include <QStringList>

namespace ventas_producto {

namespace {
QString oGuion(const std::optional<QString>& v) {
    return v && !v->trimmed().isEmpty() ? *v : QStringLiteral("-");
}
}  // namespace

QString dinero(double value) { return QStringLiteral("L. ") + QString::number(value, 'f', 2); }

VentaTextos textosDe(const ventas_model::Venta& v) {
    VentaTextos t;
    t.id = QString::number(v.id);
    t.documento = v.numeroFactura.trimmed().isEmpty() ? QStringLiteral("Recibo") : v.numeroFactura;
    t.cliente = oGuion(v.clienteNombre);
    t.estado = v.estado;
    t.condicion = oGuion(v.condicionPago);
    t.cobro = oGuion(v.estadoCobro);
    t.total = dinero(v.total);
    t.saldo = dinero(v.saldoPendiente);
    const std::optional<QDateTime>& f = v.fecha ? v.fecha : v.updatedAt;
    // On the Honduras clock, like every other time of the program (the backend writes UTC).
    t.fecha = f && f->isValid() ? backendTimeInHonduras(*f).toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                : QStringLiteral("-");
    // What the actions cell says to a screen reader: the buttons it holds.
    t.acciones = QStringLiteral("Ver factura");
    if (puedeCobrar(v)) t.acciones += QStringLiteral(", ") + cobrarTooltip(v);
    return t;
}

bool puedeCobrar(const ventas_model::Venta& v) {
    return v.estado == QLatin1String("Facturada") && v.condicionPago == QStringLiteral("Credito") &&
           v.saldoPendiente > 0;
}

QString cobrarTooltip(const ventas_model::Venta& v) {
    return QStringLiteral("Cobrar (saldo: L. ") + QString::number(v.saldoPendiente, 'f', 2) + QLatin1Char(')');
}

}  // namespace ventas_producto

VentasProductoTableModel::VentasProductoTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void VentasProductoTableModel::setVentas(std::vector<ventas_model::Venta> ventas) {
    beginResetModel();
    ventas_ = std::move(ventas);
    textos_.clear();
    textos_.reserve(ventas_.size());
    for (const auto& v : ventas_) textos_.push_back(ventas_producto::textosDe(v));
    endResetModel();
}

int VentasProductoTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(textos_.size());
}

int VentasProductoTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant VentasProductoTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(textos_.size())) return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole) return {};
    const auto& t = textos_[static_cast<size_t>(index.row())];
    switch (index.column()) {
        case Id: return t.id;
        case Cliente: return t.cliente;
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

QVariant VentasProductoTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList names = {QStringLiteral("#"),        QStringLiteral("Cliente"), QStringLiteral("Documento"),
                                      QStringLiteral("Estado"),   QStringLiteral("Condición"), QStringLiteral("Cobro"),
                                      QStringLiteral("Total"),    QStringLiteral("Saldo"),   QStringLiteral("Fecha"),
                                      QStringLiteral("Acciones")};
    return names[section];
}
