/*
 * Feeds a table view with one page of sales and draws the cells that plain text can't serve.
 * setRows hands in the rows together with the permissions; a row's texts and actions are then
 * built at its first request and kept until the next setRows. The delegate reads its values from
 * the model by role or through actionsAt, and works out button rectangles from the cell alone, so
 * painting, clicks and tooltips agree on where a button is. A click ends as actionTriggered with
 * the row and the action's key; carrying it out is left to the receiver.
 */
#include "screens/ventas/lista/ventas_table_model.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "core/date_format.h"
#include "core/formatters.h"
#include "widgets/chip_paint.h"
#include "widgets/material_icons.h"

namespace {
const QColor kVerde100(0xC8, 0xE6, 0xC9);
const QColor kRojo100(0xFF, 0xCD, 0xD2);
const QColor kIndigo(0x39, 0x49, 0xAB);
// Side of a button and space between two, in pixels. columnWidth and actionRects both build on
// them, so the actions column grows along with its buttons.
constexpr int kButton = 28;
constexpr int kGap = 4;

QString ventasFechaTexto(const std::optional<QDateTime>& t) {
    if (!t || !t->isValid()) return QStringLiteral("-");
    return formatDateTimeHondurasDMYHM(*t);
}
}  // namespace

VentasTableModel::VentasTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// Rows, permissions and kept lines change inside one reset, because a kept line holds actions
// worked out from both the sale and the permissions. lines_ must stay as long as rows_, since
// lineAt indexes both with the same number. References got from rows(), rowAt or lineAt don't
// outlive this call.
void VentasTableModel::setRows(std::vector<ventas_model::Venta> rows, const ventas_acciones::Permisos& permisos) {
    beginResetModel();
    rows_ = std::move(rows);
    permisos_ = permisos;
    lines_.assign(rows_.size(), std::nullopt);
    endResetModel();
}

// Fills the row's slot on first use and returns the kept line afterwards; lines_ is mutable so
// that the const data() can do this. The row must be below rows_.size(), which data() and
// actionsAt test first.
const VentasTableModel::Line& VentasTableModel::lineAt(size_t row) const {
    auto& slot = lines_[row];
    if (!slot) {
        const ventas_model::Venta& v = rows_[row];
        Line l;
        l.cells[Id] = QString::number(v.id);
        l.cells[Factura] = v.numeroFactura;
        l.cells[Cliente] = v.clienteNombre.value_or(QString());
        // Seller above branch in one cell. The line break goes in even when a name is missing, so
        // a sale with only a branch still shows it on the second line.
        l.cells[Vendedor] = v.vendedorNombre.value_or(QString()) + QLatin1Char('\n') + v.sucursalNombre.value_or(QString());
        l.cells[Fecha] = ventasFechaTexto(v.updatedAt);
        l.cells[Estado] = v.estado;
        l.cells[Total] = Formatters::formatMoney(v.total);
        l.actions = ventas_acciones::tabla(v, permisos_);
        slot = std::move(l);
    }
    return *slot;
}

QList<ventas_acciones::Accion> VentasTableModel::actionsAt(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return lineAt(static_cast<size_t>(row)).actions;
}

int VentasTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}
int VentasTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

int VentasTableModel::columnWidth(int column) {
    // In the order of Column. The last width holds six buttons with their gaps plus 16 pixels: 6 *
    // (28 + 4) + 16 = 208, which brings the sum to 1198.
    static const int widths[ColumnCount] = {80, 150, 200, 180, 150, 100, 130, 6 * (kButton + kGap) + 16};
    return column >= 0 && column < ColumnCount ? widths[column] : 100;
}

QVariant VentasTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto r = static_cast<size_t>(index.row());
    const int c = index.column();
    const QString& estado = rows_[r].estado;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (c == Acciones) {
            // The cell shows icons, so the actions' names go to screen readers only, as one
            // comma-separated text.
            QStringList names;
            for (const auto& a : lineAt(r).actions) names << a.text;
            return role == Qt::AccessibleTextRole ? QVariant(names.join(QStringLiteral(", "))) : QVariant();
        }
        // The display text stays empty because the delegate places "L." and the amount apart,
        // reading the amount through AmountRole. Screen readers get both as one string.
        if (c == Total) return role == Qt::AccessibleTextRole ? QVariant(QStringLiteral("L. ") + lineAt(r).cells[c]) : QVariant();
        return lineAt(r).cells[c];
    case AmountRole:
        return c == Total ? QVariant(lineAt(r).cells[c]) : QVariant();
    case ActionsRole: {
        if (c != Acciones) return {};
        QVariantList keys;
        for (const auto& a : lineAt(r).actions) keys << a.key;
        return keys;
    }
    case HistorialRole:
        return c == Id && ventas_acciones::historial(permisos_);
    case Qt::BackgroundRole:
        if (estado == QLatin1String("Facturada")) return kVerde100;
        if (estado == QLatin1String("Anulada")) return kRojo100;
        return {};
    case Qt::ForegroundRole:
        // The two row colours are fixed light tones, so the text on them is fixed to black; the
        // light text of a dark palette would hardly show there.
        if (estado == QLatin1String("Facturada") || estado == QLatin1String("Anulada")) return QColor(Qt::black);
        return {};
    case Qt::TextAlignmentRole:
        return int((c == Id ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant VentasTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and sections out of range go to the base class, which numbers rows from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList names = {QStringLiteral("#"),      QStringLiteral("Factura"), QStringLiteral("Cliente"),
                                      QStringLiteral("Vendedor"), QStringLiteral("Fecha"),   QStringLiteral("Estado"),
                                      QStringLiteral("Total"),    QStringLiteral("Acciones")};
    if (role == Qt::DisplayRole) return names[section];
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

// --- delegate -------------------------------------------------------------------------

QList<QRect> VentasTableDelegate::actionRects(const QRect& cell, int count) {
    QList<QRect> out;
    // Centres the whole strip in the cell: three buttons take 3 * 28 + 2 * 4 = 92 pixels, so the
    // first starts 46 left of the centre and each next one 32 further on. A count of zero gives an
    // empty list.
    const int total = count * kButton + qMax(0, count - 1) * kGap;
    int x = cell.center().x() - total / 2;
    const int y = cell.center().y() - kButton / 2;
    for (int i = 0; i < count; ++i) {
        out << QRect(x, y, kButton, kButton);
        x += kButton + kGap;
    }
    return out;
}

QRect VentasTableDelegate::historialRect(const QRect& cell) {
    const int s = 22;
    // For a cell from y 0 to 55 the top is 55 - 22 - 3 = 30, below the id, which paint() moves to
    // the cell's upper edge when this button is shown.
    return QRect(cell.center().x() - s / 2, cell.bottom() - s - 3, s, s);
}

void VentasTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int c = index.column();
    if (c != VentasTableModel::Acciones && c != VentasTableModel::Total && c != VentasTableModel::Id) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = paintCellFrame(painter, opt, CellIcon::Kept);
    // The view uses one painter for many cells, so the pen and font set below have to be undone at
    // the end.
    painter->save();
    const QColor fg = index.data(Qt::ForegroundRole).isValid() ? index.data(Qt::ForegroundRole).value<QColor>()
                                                               : opt.palette.color(QPalette::Text);
    painter->setPen(fg);
    if (c == VentasTableModel::Total) {
        const QRect r = option.rect.adjusted(12, 0, -12, 0);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("L."));
        // The amount is right-aligned in what "L." leaves free: if "L." is 12 pixels wide, its box
        // starts 18 pixels further in.
        const int lw = opt.fontMetrics.horizontalAdvance(QStringLiteral("L.")) + 6;
        painter->drawText(r.adjusted(lw, 0, 0, 0), Qt::AlignRight | Qt::AlignVCenter,
                          index.data(VentasTableModel::AmountRole).toString());
    } else if (c == VentasTableModel::Id) {
        const bool hist = index.data(VentasTableModel::HistorialRole).toBool();
        const QRect r = option.rect.adjusted(4, 3, -4, -3);
        painter->drawText(r, hist ? (Qt::AlignHCenter | Qt::AlignTop) : Qt::AlignCenter, text);
        if (hist) {
            painter->setFont(MaterialIcons::font(18));
            painter->setPen(kIndigo);
            painter->drawText(historialRect(option.rect), Qt::AlignCenter, MaterialIcons::glyph(QStringLiteral("history")));
        }
    } else {
        // The actions come from the model itself, as ActionsRole carries just their keys and
        // drawing needs icon and colour. Under a proxy model the cast gives null and no button is
        // drawn.
        const auto* model = qobject_cast<const VentasTableModel*>(index.model());
        const auto actions = model ? model->actionsAt(index.row()) : QList<ventas_acciones::Accion>();
        const QList<QRect> rects = actionRects(option.rect, int(actions.size()));
        painter->setFont(MaterialIcons::font(20));
        for (int i = 0; i < rects.size(); ++i) {
            painter->setPen(actions[i].color);
            painter->drawText(rects[i], Qt::AlignCenter, MaterialIcons::glyph(actions[i].icon));
        }
    }
    painter->restore();
}

namespace {
// The action under a point of a cell: its key and text, or none.
std::optional<ventas_acciones::Accion> ventasAccionEn(const QModelIndex& index, const QRect& cell, const QPoint& p) {
    const auto* model = qobject_cast<const VentasTableModel*>(index.model());
    if (!model) return std::nullopt;
    // The history button isn't one of the row's listed actions, so an entry is made for it with a
    // key and a text, the two fields the callers read.
    if (index.column() == VentasTableModel::Id) {
        if (model->historialAt(index.row()) && VentasTableDelegate::historialRect(cell).contains(p))
            return ventas_acciones::Accion{ventas_acciones::kHistorial, QStringLiteral("Historial"), {}, {}};
        return std::nullopt;
    }
    if (index.column() != VentasTableModel::Acciones) return std::nullopt;
    const auto actions = model->actionsAt(index.row());
    const QList<QRect> rects = VentasTableDelegate::actionRects(cell, int(actions.size()));
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].contains(p)) return actions[i];
    return std::nullopt;
}
}  // namespace

bool VentasTableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() != Qt::LeftButton) return false;
    // The action found is a copy, so its key stays valid even if a receiver resets the model
    // during the signal.
    if (auto a = ventasAccionEn(index, option.rect, me->position().toPoint())) {
        emit actionTriggered(index.row(), a->key);
        return true;
    }
    return false;
}

bool VentasTableDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    if (event && event->type() == QEvent::ToolTip) {
        if (auto a = ventasAccionEn(index, option.rect, event->pos())) {
            QToolTip::showText(event->globalPos(), a->text, view);
            return true;
        }
    }
    // Off the buttons the base class looks for a ToolTipRole text, which data() doesn't supply.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

#include "moc_ventas_table_model.cpp"
