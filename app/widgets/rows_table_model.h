#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>

#include "core/json.h"
#include "widgets/row_actions_delegate.h"

// The rows of a JSON list shown as a table: each column a title and a function giving a
// row's cell text (and optionally a Material icon before it), plus an optional actions
// column painted by RowActionsDelegate. A row's cells are computed the first time the
// row is asked for, so a page of thousands of rows costs only the rows painted.
// A column with a `chip` colour shows its text as a coloured pill (RowActionsDelegate
// paints it from ChipRole); its display and accessible text stay the plain text.
class RowsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString title;
        std::function<QString(const Json&)> cell;
        std::function<QString(const Json&)> icon = {};  // icon name, empty for none
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        // The chip's background for a row (chip_colors); invalid: a plain cell. With an
        // icon the icon goes inside the chip.
        std::function<QColor(const Json&)> chip = {};
        // The icon's colour for a row (invalid: the text colour).
        std::function<QColor(const Json&)> iconColor = {};
        // What the accessibility interface reads of a cell that shows an icon only
        // ("Activo"); none: the cell's text.
        std::function<QString(const Json&)> accessible = {};
    };
    using ActionsFn = std::function<QList<RowAction>(const Json&)>;

    explicit RowsTableModel(QObject* parent = nullptr);

    void setColumns(QList<Column> columns);
    // An actions column after the others; none when `actions` is empty.
    void setActions(const QString& title, ActionsFn actions);
    // Anything but an array shows no rows.
    void setRows(Json rows);
    // The rows picked (by index) out of a list kept elsewhere, such as the matches of a
    // local search, without copying them; the model shares the list with its owner.
    void setRowsOf(std::shared_ptr<const Json> source, std::vector<size_t> picked);

    // The rows given to setRows (empty while showing picked rows).
    const Json& rows() const { return rows_; }
    const Json& rowAt(int row) const {
        return source_ ? (*source_)[picked_[static_cast<size_t>(row)]] : rows_[static_cast<size_t>(row)];
    }
    int actionsColumn() const { return actionsFn_ ? static_cast<int>(columns_.size()) : -1; }
    QList<RowAction> actionsAt(int row) const;
    // Asks the actions of every row again (a row's action turned off while its request
    // runs), leaving the rows and their cells as they are.
    void refreshActions();
    QString textAt(int row, int column) const;
    // Sends each action `delegate` triggers on a row this model holds to `run`, with the
    // row and the action's name, while `context` lives.
    void connectActions(RowActionsDelegate* delegate, QObject* context,
                        std::function<void(const Json& row, const QString& name)> run) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Line {
        QStringList cells;
        QStringList icons;
        QList<QColor> chips;
        QList<QColor> iconColors;
        QList<RowAction> actions;
    };
    const Line& lineAt(size_t row) const;

    QList<Column> columns_;
    QString actionsTitle_;
    ActionsFn actionsFn_;
    Json rows_ = Json::array();
    std::shared_ptr<const Json> source_;
    std::vector<size_t> picked_;
    mutable std::vector<std::optional<Line>> lines_;
};
