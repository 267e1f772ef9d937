/*
 * Presents the tables to the view as two columns: the name with its subtitle, and the actions
 * packed for RowActionsDelegate. The permissions given at construction decide which actions a row
 * has, and the row's id decides whether they are enabled. The names built in acciones() are the
 * ones tipoDeAccion() takes apart again when a button is pressed, so the ": " separator must stay
 * the same in both.
 */
#include "screens/mesas/mesas_table_model.h"

MesasTableModel::MesasTableModel(bool puedeVer, bool puedeEditar, QObject* parent)
    : QAbstractTableModel(parent), puedeVer_(puedeVer), puedeEditar_(puedeEditar) {}

void MesasTableModel::setMesas(std::vector<mesas_model::Mesa> mesas) {
    // The swap happens between the two reset calls, so that attached views drop their old indexes
    // and read the row count again.
    beginResetModel();
    mesas_ = std::move(mesas);
    endResetModel();
}

QString MesasTableModel::subtitulo(const mesas_model::Mesa& mesa) {
    return QStringLiteral("Capacidad: ") + (mesa.capacidad ? QString::number(*mesa.capacidad) : QStringLiteral("-")) +
           QStringLiteral(" • Estado: ") + mesa.estado.value_or(QStringLiteral("Libre"));
}

namespace {
QString mesaAccionNombre(const QString& verbo, const QString& mesa) {
    const QString nombre = mesa.trimmed();
    // A table with a blank name gives the bare verb, "Ver", rather than "Ver: ".
    return nombre.isEmpty() ? verbo : verbo + QStringLiteral(": ") + nombre;
}
}  // namespace

QList<RowAction> MesasTableModel::acciones(int row) const {
    QList<RowAction> out;
    if (row < 0 || row >= rowCount()) return out;
    const mesas_model::Mesa& m = mesas_[size_t(row)];
    // A row without an id has nowhere to lead.
    const bool conId = m.id.has_value();
    if (puedeVer_) out.append({mesaAccionNombre(QStringLiteral("Ver"), m.nombre), conId, QStringLiteral("visibility")});
    if (puedeEditar_)
        out.append({mesaAccionNombre(QStringLiteral("Editar"), m.nombre), conId, QStringLiteral("edit")});
    return out;
}

QString MesasTableModel::tipoDeAccion(const QString& name) {
    // "Editar: Terraza 1" gives "Editar". The separator is part of the test, so a text such as
    // "Verano" does not pass for "Ver".
    for (const QString& verbo : {QStringLiteral("Ver"), QStringLiteral("Editar")})
        if (name == verbo || name.startsWith(verbo + QStringLiteral(": "))) return verbo;
    return {};
}

int MesasTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(mesas_.size());
}

int MesasTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant MesasTableModel::data(const QModelIndex& index, int role) const {
    // A valid index has no negative row, so only the upper bound needs a test here.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const mesas_model::Mesa& m = mesas_[size_t(index.row())];
    if (index.column() == 1) {
        switch (role) {
            case RowActionsDelegate::ActionsRole: return RowActionsDelegate::pack(acciones(index.row()));
            case Qt::AccessibleTextRole: return RowActionsDelegate::accessibleText(acciones(index.row()));
            default: return {};
        }
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: return m.nombre;
        case RowActionsDelegate::SecondLineRole: return subtitulo(m);
        case Qt::AccessibleTextRole: return m.nombre + QStringLiteral(", ") + subtitulo(m);
        default: return {};
    }
}

#include "moc_mesas_table_model.cpp"
