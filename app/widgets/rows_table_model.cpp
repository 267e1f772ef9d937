/*
 * Feeds a table view from JSON rows, through per-column callbacks and an optional extra column of
 * row actions. The rows are either owned (setRows) or picked out of a shared array (setRowsOf),
 * and setting one kind drops the other. lines_ has one slot per row and so defines the row count;
 * lineAt fills a slot when the row is first asked for, and the getters read from it. The setters
 * empty the slots inside a model reset, so views don't see old cells with new rows or columns.
 */
#include "widgets/rows_table_model.h"

#include <algorithm>

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include "utils/display_text.h"
#include "widgets/material_icons.h"

RowsTableModel::RowsTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void RowsTableModel::connectActions(RowActionsDelegate* delegate, QObject* context,
                                    std::function<void(const Json& row, const QString& name)> run) const {
    // The signal carries a row number, so it is checked against the current count: row 7 is
    // dropped if the model now has 5 rows. The connection ends with `context`, but the lambda
    // holds `this`, so the model must live as long as it.
    connect(delegate, &RowActionsDelegate::actionTriggered, context, [this, run = std::move(run)](int row, const QString& name) {
        if (row >= 0 && row < rowCount()) run(rowAt(row), name);
    });
}

void RowsTableModel::setColumns(QList<Column> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    lines_.assign(rows_.size(), std::nullopt);
    endResetModel();
}

// An empty function takes the actions column away, which is why this is a full reset.
void RowsTableModel::setActions(const QString& title, ActionsFn actions) {
    beginResetModel();
    actionsTitle_ = title;
    actionsFn_ = std::move(actions);
    lines_.assign(rows_.size(), std::nullopt);
    endResetModel();
}

void RowsTableModel::setRows(Json rows) {
    beginResetModel();
    source_.reset();
    picked_.clear();
    // Anything but an array, null included, leaves the table empty.
    rows_ = rows.is_array() ? std::move(rows) : Json::array();
    lines_.assign(rows_.size(), std::nullopt);
    endResetModel();
}

void RowsTableModel::setRowsOf(std::shared_ptr<const Json> source, std::vector<size_t> picked) {
    beginResetModel();
    rows_ = Json::array();
    const size_t n = source && source->is_array() ? source->size() : 0;
    // Drops indexes past the end and keeps the order and repeats of the others: with 3 source
    // rows, {2, 0, 5, 2} becomes {2, 0, 2}.
    picked.erase(std::remove_if(picked.begin(), picked.end(), [n](size_t i) { return i >= n; }), picked.end());
    source_ = n ? std::move(source) : nullptr;
    picked_ = source_ ? std::move(picked) : std::vector<size_t>();
    lines_.assign(picked_.size(), std::nullopt);
    endResetModel();
}

// `i` must be below lines_.size(); callers check it. The reference points into lines_, so it must
// not be kept across a setter call.
const RowsTableModel::Line& RowsTableModel::lineAt(size_t i) const {
    std::optional<Line>& slot = lines_[i];
    if (slot) return *slot;
    const Json& r = rowAt(static_cast<int>(i));
    Line& l = slot.emplace();
    l.cells.reserve(columns_.size());
    for (const Column& c : columns_) {
        // A missing callback still adds an empty value, so each list has one entry per column and
        // can be indexed by column.
        l.cells << (c.cell ? c.cell(r) : QString());
        l.icons << (c.icon ? c.icon(r) : QString());
        l.chips << (c.chip ? c.chip(r) : QColor());
        l.iconColors << (c.iconColor ? c.iconColor(r) : QColor());
    }
    if (actionsFn_) l.actions = actionsFn_(r);
    return l;
}

QList<RowAction> RowsTableModel::actionsAt(int row) const {
    if (row < 0 || row >= static_cast<int>(lines_.size())) return {};
    return lineAt(static_cast<size_t>(row)).actions;
}

// Recomputes just the lines already filled; the others call actionsFn_ when first read. Cell texts
// stay as cached.
void RowsTableModel::refreshActions() {
    if (!actionsFn_) return;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i]) lines_[i]->actions = actionsFn_(rowAt(static_cast<int>(i)));
    // With no rows the last index would be row -1, so no signal is sent.
    if (!lines_.empty())
        emit dataChanged(index(0, actionsColumn()), index(static_cast<int>(lines_.size()) - 1, actionsColumn()));
}

QString RowsTableModel::textAt(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(lines_.size()) || column < 0 || column >= columns_.size()) return {};
    return lineAt(static_cast<size_t>(row)).cells[column];
}

int RowsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int RowsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size()) + (actionsFn_ ? 1 : 0);
}

QVariant RowsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(lines_.size())) return {};
    const Line& l = lineAt(static_cast<size_t>(index.row()));
    const int c = index.column();
    // This column gives no display text, so the delegate centres its buttons in the cell.
    if (c == actionsColumn()) {
        switch (role) {
            case RowActionsDelegate::ActionsRole: return RowActionsDelegate::pack(l.actions);
            case Qt::AccessibleTextRole: return RowActionsDelegate::accessibleText(l.actions);
            default: return {};
        }
    }
    if (c < 0 || c >= columns_.size()) return {};
    switch (role) {
        case Qt::AccessibleTextRole:
            if (columns_[c].accessible) return columns_[c].accessible(rowAt(index.row()));
            return l.cells[c];
        case Qt::DisplayRole:
            return l.cells[c];
        case Qt::ToolTipRole:
            // A cell is text: markup in a name shows as its characters in the tooltip too.
            return display_text::plainToolTip(l.cells[c]);
        case RowActionsDelegate::ChipRole:
            // A QVariant holding an invalid QColor is itself valid, and the delegate would paint a
            // chip for it, so an empty variant is returned instead.
            if (!l.chips[c].isValid()) return {};
            return l.chips[c];
        case RowActionsDelegate::ChipIconRole:
            if (!l.chips[c].isValid() || l.icons[c].isEmpty()) return {};
            return l.icons[c];
        case Qt::DecorationRole:
            // A chip carries its icon inside.
            if (l.icons[c].isEmpty() || l.chips[c].isValid()) return {};
            return MaterialIcons::icon(l.icons[c],
                                       l.iconColors[c].isValid() ? l.iconColors[c]
                                                                 : QGuiApplication::palette().color(QPalette::Text),
                                       18);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(columns_[c].alignment);
        default:
            return {};
    }
}

QVariant RowsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers go to the base class, which numbers them from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return section == actionsColumn() ? actionsTitle_ : columns_[section].title;
    if (role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

#include "moc_rows_table_model.cpp"
