/*
 * Turns sales into display texts and serves them to a table. setVentas() stores a page and formats
 * each sale once through the function it is given; data() then only picks a ready string, so
 * painting and scrolling do no formatting. Sales and texts are parallel vectors replaced together
 * inside one model reset, and the same row number is valid in both.
 */
#include "screens/ventas_registro/ventas_registro_model.h"

#include "core/date_format.h"
#include "utils/conteo_dinero.h"

namespace ventas_registro {

namespace {
// Blank counts as missing, so "  " gives "-"; any other text is returned with its own spaces
// untouched.
QString ventasRegistroGuion(const std::optional<QString>& v) {
    return v && !v->trimmed().isEmpty() ? *v : QStringLiteral("-");
}
}  // namespace

// All four conditions must hold: a credit sale with state "Facturada" and a balance of 0 is
// refused, as is one with a balance when the user lacks the permission.
bool puedeCobrar(const ventas_model::Venta& v, bool permisoAbonar) {
    return permisoAbonar && v.estado == QLatin1String("Facturada") && v.condicionPago == QStringLiteral("Credito") &&
           v.saldoPendiente > 0;
}

// Always two decimals: a balance of 1250.5 reads "Cobrar (saldo: L. 1250.50)".
QString cobrarTooltip(const ventas_model::Venta& v) {
    return QStringLiteral("Cobrar (saldo: L. ") + QString::number(v.saldoPendiente, 'f', 2) + QLatin1Char(')');
}

VentaTextos textosDe(const ventas_model::Venta& v, bool permisoAbonar, Reloj reloj) {
    VentaTextos t;
    t.id = QString::number(v.id);
    t.documento = v.numeroFactura.trimmed().isEmpty() ? QStringLiteral("Recibo") : v.numeroFactura;
    t.cliente = ventasRegistroGuion(v.clienteNombre);
    t.estado = v.estado;
    t.condicion = ventasRegistroGuion(v.condicionPago);
    t.cobro = ventasRegistroGuion(v.estadoCobro);
    t.total = dineroSimple(v.total);
    t.saldo = dineroSimple(v.saldoPendiente);
    // updatedAt stands in only when fecha is absent; a fecha that is present but invalid shows
    // "-". On the Honduras clock, six hours behind UTC, 03:30 becomes 21:30 of the day before, so
    // the date can change too.
    const std::optional<QDateTime>& f = v.fecha ? v.fecha : v.updatedAt;
    if (!f || !f->isValid()) t.fecha = QStringLiteral("-");
    else if (reloj == Reloj::Honduras) t.fecha = backendTimeInHonduras(*f).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    else t.fecha = f->toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // What the actions cell says to a screen reader: the buttons it holds.
    t.acciones = QStringLiteral("Ver factura");
    // Uses the same rule and wording as the collection button, so that what is read aloud matches
    // the button's tooltip.
    if (puedeCobrar(v, permisoAbonar)) t.acciones += QStringLiteral(", ") + cobrarTooltip(v);
    return t;
}

}  // namespace ventas_registro

VentasRegistroTableModel::VentasRegistroTableModel(QList<Columna> columnas, QObject* parent)
    : QAbstractTableModel(parent), columnas_(std::move(columnas)) {}

// `textos` is called once per sale, in order, and must not be empty. Views hear of the reset only
// after both vectors are filled, so their handlers can read either one.
void VentasRegistroTableModel::setVentas(
    std::vector<ventas_model::Venta> ventas,
    const std::function<ventas_registro::VentaTextos(const ventas_model::Venta&)>& textos) {
    beginResetModel();
    ventas_ = std::move(ventas);
    textos_.clear();
    textos_.reserve(ventas_.size());
    for (const auto& v : ventas_) textos_.push_back(textos(v));
    endResetModel();
}

// A valid parent is a cell, and cells of a flat table have no children, hence 0.
int VentasRegistroTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(textos_.size());
}

int VentasRegistroTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columnas_.size()) + 1;
}

QVariant VentasRegistroTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(textos_.size())) return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole) return {};
    const auto& t = textos_[static_cast<size_t>(index.row())];
    const int c = index.column();
    // The actions text goes out only under the accessibility role; as display text it would be
    // painted behind the buttons placed over the cell.
    if (c == columnas_.size()) return role == Qt::AccessibleTextRole ? QVariant(t.acciones) : QVariant();
    if (c < 0 || c > columnas_.size()) return {};
    // Each column holds a pointer to a VentaTextos member, so a new column needs only an entry in
    // the list given to the constructor and no change here.
    return t.*(columnas_[c].campo);
}

QVariant VentasRegistroTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and other roles go to the base class, which numbers the rows from 1. The range
    // test also guards the columnas_ access below.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == columnas_.size() ? QStringLiteral("Acciones") : columnas_[section].titulo;
}

#include "moc_ventas_registro_model.cpp"
