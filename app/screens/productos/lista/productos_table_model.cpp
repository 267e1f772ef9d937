/*
 * Feeds a table view with one page of products, laying out each row's texts and buttons from its
 * JSON on first use and keeping them. configure() picks the columns and the callbacks that supply
 * buttons, setRows() swaps the page in, and data() answers mostly from lineAt(), which fills the
 * row's slot in lines_. rows_ and lines_ keep the same length outside a reset, and rowCount()
 * takes it from lines_. Whatever changes the page or the callbacks' answers must empty the slots,
 * or old texts and buttons stay.
 */
#include "screens/productos/lista/productos_table_model.h"

#include "screens/productos/lista/producto_display.h"
#include "core/formatters.h"

namespace pd = productos_display;

ProductosTableModel::ProductosTableModel(QObject* parent) : QAbstractTableModel(parent) {
    // Sets the columns before a view can ask for them; with empty callbacks no row gets buttons.
    configure(false, true, {}, {});
}

// Call it before setRows(), or follow it with refreshLines(): slots already filled keep the
// buttons and stock text made under the former settings.
void ProductosTableModel::configure(bool consultaGlobal, bool totalizar,
                                    std::function<QList<RowAction>(const Json&)> actions,
                                    std::function<std::optional<RowAction>(const Json&)> historial) {
    beginResetModel();
    consultaGlobal_ = consultaGlobal;
    totalizar_ = totalizar;
    actionsFn_ = std::move(actions);
    historialFn_ = std::move(historial);
    // The order here is the order on screen. Both routes end up with ten columns: the global query
    // has Sucursal at section 6 and Categoria at 7, while the list has Categoria at 6 and Acciones
    // last, at 9.
    columns_ = {Column::Id, Column::Nombre, Column::Codigo, Column::Costo, Column::Precio, Column::Existencias};
    if (consultaGlobal) columns_ << Column::Sucursal;
    columns_ << Column::Categoria << Column::Marca << Column::Impuesto;
    if (!consultaGlobal) columns_ << Column::Acciones;
    endResetModel();
}

void ProductosTableModel::setRows(Json rows) {
    beginResetModel();
    // Anything but an array, null included, becomes an empty page, so rows_ can be indexed as an
    // array everywhere else.
    rows_ = rows.is_array() ? std::move(rows) : Json::array();
    // The slots are cleared first because resize() alone would keep the filled ones of the former
    // page.
    lines_.clear();
    lines_.resize(rows_.size());
    endResetModel();
}

void ProductosTableModel::refreshLines() {
    beginResetModel();
    lines_.clear();
    lines_.resize(rows_.size());
    endResetModel();
}

// A row's texts are laid out the first time the row is asked for, so a page of
// thousands of products costs only the rows that are painted.
const ProductosTableModel::Line& ProductosTableModel::lineAt(size_t i) const {
    // lines_ is mutable so that this const method can fill the slot. The returned reference holds
    // only until the slots are next cleared.
    std::optional<Line>& slot = lines_[i];
    if (slot) return *slot;
    const Json& r = rows_[i];
    Line& l = slot.emplace();
    auto dash = [](const QString& s) { return s.isEmpty() ? QStringLiteral("-") : s; };
    const Json* obj = r.is_object() ? &r : nullptr;
    // Cells are indexed by Column value, not by section, so a line fits either set of columns. The
    // Acciones cell stays empty.
    l.cells[int(Column::Id)] = obj ? pd::text(r, "id") : QString();
    l.cells[int(Column::Nombre)] = pd::limitChars(pd::text(r, "nombre"), 255);
    l.descripcion = pd::text(r, "descripcion").trimmed();
    l.cells[int(Column::Codigo)] = pd::text(r, "codigo_barra");
    // The key is looked up first because [] on a const JSON object must not be given a missing
    // key; a null value is formatted instead.
    l.cells[int(Column::Costo)] =
        QStringLiteral("L. ") + Formatters::formatMoney(obj && r.contains("precio_compra") ? r["precio_compra"] : Json());
    l.cells[int(Column::Precio)] =
        QStringLiteral("L. ") + Formatters::formatMoney(obj && r.contains("precio") ? r["precio"] : Json());
    l.cells[int(Column::Existencias)] = pd::stockDisplay(r, totalizar_);
    l.cells[int(Column::Sucursal)] = pd::stockBranchSummary(r);
    l.cells[int(Column::Categoria)] = dash(pd::nombreDe(r, "categorias"));
    l.cells[int(Column::Marca)] = dash(pd::marcaNombre(r));
    l.cells[int(Column::Impuesto)] = dash(pd::nombreDe(r, "impuestos"));
    if (actionsFn_) l.actions = actionsFn_(r);
    if (historialFn_) l.historial = historialFn_(r);
    return l;
}

QList<RowAction> ProductosTableModel::actionsAt(int row) const {
    return row >= 0 && row < static_cast<int>(lines_.size()) ? lineAt(static_cast<size_t>(row)).actions
                                                             : QList<RowAction>();
}

std::optional<RowAction> ProductosTableModel::historialAt(int row) const {
    return row >= 0 && row < static_cast<int>(lines_.size()) ? lineAt(static_cast<size_t>(row)).historial
                                                             : std::nullopt;
}

int ProductosTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int ProductosTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ProductosTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(lines_.size())) return {};
    const Line& l = lineAt(static_cast<size_t>(index.row()));
    const Column c = columns_[index.column()];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            // The buttons travel through ActionsRole, so this cell has neither text nor tooltip.
            if (c == Column::Acciones) {
                if (role == Qt::ToolTipRole) return {};
                return QString();
            }
            return l.cells[int(c)];
        case Qt::AccessibleTextRole: {
            if (c == Column::Acciones) return RowActionsDelegate::accessibleText(l.actions);
            if (c == Column::Id && l.historial) return l.cells[int(c)] + QStringLiteral(", ") + l.historial->name;
            return l.cells[int(c)];
        }
        case RowActionsDelegate::SecondLineRole:
            // Only the name cell answers: the delegate wraps it and adds the description.
            if (c == Column::Nombre) return l.descripcion;
            return {};
        case RowActionsDelegate::ActionsRole:
            if (c == Column::Acciones) return RowActionsDelegate::pack(l.actions);
            // The single history button is packed as a list of one, the same form as the Acciones
            // cell uses.
            if (c == Column::Id && l.historial) return RowActionsDelegate::pack({*l.historial});
            return {};
        case IdRole:
            return static_cast<qlonglong>(pd::idOf(rows_[static_cast<size_t>(index.row())]));
        default:
            return {};
    }
}

QVariant ProductosTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    // The names follow the order of Column, so a section is turned into its Column first: on the
    // list, section 6 is Categoria, whose value 7 picks "Categoría".
    static const QStringList names = {"#",          "Nombre",    "Código", "Costo",    "Precio",  "Existencias",
                                      "Sucursal",   "Categoría", "Marca",  "Impuesto", "Acciones"};
    return names[int(columns_[section])];
}

#include "moc_productos_table_model.cpp"
