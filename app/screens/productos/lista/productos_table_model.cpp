#include "screens/productos/lista/productos_table_model.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "screens/productos/lista/producto_display.h"
#include "core/formatters.h"

namespace pd = productos_display;

ProductosTableModel::ProductosTableModel(QObject* parent) : QAbstractTableModel(parent) {
    configure(false, true, {}, {});
}

void ProductosTableModel::configure(bool consultaGlobal, bool totalizar,
                                    std::function<QList<RowAction>(const Json&)> actions,
                                    std::function<std::optional<RowAction>(const Json&)> historial) {
    beginResetModel();
    consultaGlobal_ = consultaGlobal;
    totalizar_ = totalizar;
    actionsFn_ = std::move(actions);
    historialFn_ = std::move(historial);
    columns_ = {Column::Id, Column::Nombre, Column::Codigo, Column::Costo, Column::Precio, Column::Existencias};
    if (consultaGlobal) columns_ << Column::Sucursal;
    columns_ << Column::Categoria << Column::Marca << Column::Impuesto;
    if (!consultaGlobal) columns_ << Column::Acciones;
    endResetModel();
}

void ProductosTableModel::setRows(Json rows) {
    beginResetModel();
    rows_ = rows.is_array() ? std::move(rows) : Json::array();
    lines_.clear();
    lines_.resize(rows_.size());
    endResetModel();
}

// A row's texts are laid out the first time the row is asked for, so a page of
// thousands of products costs only the rows that are painted.
const ProductosTableModel::Line& ProductosTableModel::lineAt(size_t i) const {
    std::optional<Line>& slot = lines_[i];
    if (slot) return *slot;
    const Json& r = rows_[i];
    Line& l = slot.emplace();
    auto dash = [](const QString& s) { return s.isEmpty() ? QStringLiteral("-") : s; };
    const Json* obj = r.is_object() ? &r : nullptr;
    l.cells[int(Column::Id)] = obj ? pd::text(r, "id") : QString();
    l.cells[int(Column::Nombre)] = pd::limitChars(pd::text(r, "nombre"), 255);
    l.descripcion = pd::text(r, "descripcion").trimmed();
    l.cells[int(Column::Codigo)] = pd::text(r, "codigo_barra");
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
            if (c == Column::Acciones) {
                if (role == Qt::ToolTipRole) return {};
                return QString();
            }
            return l.cells[int(c)];
        case Qt::AccessibleTextRole: {
            if (c == Column::Acciones) {
                QStringList names;
                for (const auto& a : l.actions) names << a.name;
                return names.join(QStringLiteral(", "));
            }
            return l.cells[int(c)];
        }
        case DescriptionRole:
            return c == Column::Nombre ? l.descripcion : QString();
        case ActionsRole: {
            QVariantList out;
            if (c == Column::Acciones)
                for (const auto& a : l.actions) out << QVariant::fromValue(QVariantList{a.name, a.enabled});
            if (c == Column::Id && l.historial)
                out << QVariant::fromValue(QVariantList{l.historial->name, l.historial->enabled});
            return out;
        }
        case IdRole:
            return static_cast<qlonglong>(pd::idOf(rows_[static_cast<size_t>(index.row())]));
        default:
            return {};
    }
}

QVariant ProductosTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList names = {"#",          "Nombre",    "Código", "Costo",    "Precio",  "Existencias",
                                      "Sucursal",   "Categoría", "Marca",  "Impuesto", "Acciones"};
    return names[int(columns_[section])];
}

// --- delegate -------------------------------------------------------------------------

QList<QRect> ProductosTableDelegate::buttonRects(const QRect& cell, const QStringList& names, const QFontMetrics& fm,
                                                 bool underText) {
    QList<QRect> out;
    const int h = fm.height() + 6;
    int x = cell.left() + 4;
    const int y = underText ? cell.top() + fm.height() + 6 : cell.center().y() - h / 2;
    for (const QString& n : names) {
        const int w = fm.horizontalAdvance(n) + 12;
        out << QRect(x, y, w, h);
        x += w + 4;
    }
    return out;
}

namespace {
struct Buttons {
    QStringList names;
    QList<bool> enabled;
};
Buttons buttonsOf(const QModelIndex& index) {
    Buttons b;
    for (const QVariant& v : index.data(ProductosTableModel::ActionsRole).toList()) {
        const QVariantList pair = v.toList();
        b.names << pair.value(0).toString();
        b.enabled << pair.value(1).toBool();
    }
    return b;
}
}  // namespace

void ProductosTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const Buttons b = buttonsOf(index);
    const QString description = index.data(ProductosTableModel::DescriptionRole).toString();
    if (b.names.isEmpty() && description.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    painter->save();
    const QFontMetrics fm(opt.font);
    const QRect r = option.rect.adjusted(4, 3, -4, -3);
    if (!text.isEmpty()) {
        painter->setPen(opt.palette.color(QPalette::Text));
        painter->drawText(QRect(r.left(), r.top(), r.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(text, Qt::ElideRight, r.width()));
    }
    if (!description.isEmpty()) {
        QFont small = opt.font;
        small.setPointSizeF(qMax(7.0, small.pointSizeF() * 0.85));
        painter->setFont(small);
        painter->setPen(QColor(0x75, 0x75, 0x75));
        const QFontMetrics sfm(small);
        painter->drawText(QRect(r.left(), r.top() + fm.height() + 2, r.width(), sfm.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, sfm.elidedText(description, Qt::ElideRight, r.width()));
        painter->setFont(opt.font);
    }
    const QList<QRect> rects = buttonRects(option.rect, b.names, fm, !text.isEmpty());
    for (int i = 0; i < rects.size(); ++i) {
        const QColor accent = b.enabled[i] ? opt.palette.color(QPalette::Link) : QColor(0xBD, 0xBD, 0xBD);
        painter->setPen(accent);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(rects[i].adjusted(0, 0, -1, -1), 4, 4);
        painter->drawText(rects[i], Qt::AlignCenter, b.names[i]);
    }
    painter->restore();
}

QSize ProductosTableDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    const Buttons b = buttonsOf(index);
    if (!b.names.isEmpty()) {
        const QFontMetrics fm(option.font);
        const QList<QRect> rects = buttonRects(QRect(0, 0, 0, 0), b.names, fm, false);
        s.setWidth(qMax(s.width(), rects.last().right() + 8));
    }
    return s;
}

bool ProductosTableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return QStyledItemDelegate::editorEvent(event, model, option, index);
    const Buttons b = buttonsOf(index);
    if (b.names.isEmpty()) return false;
    const auto* me = static_cast<QMouseEvent*>(event);
    const bool underText = !index.data(Qt::DisplayRole).toString().isEmpty();
    const QList<QRect> rects = buttonRects(option.rect, b.names, QFontMetrics(option.font), underText);
    for (int i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(me->position().toPoint())) {
            if (b.enabled[i]) emit actionTriggered(index.row(), b.names[i]);
            return true;
        }
    }
    return false;
}
