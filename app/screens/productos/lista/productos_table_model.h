#pragma once

#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "core/json.h"
#include "widgets/row_actions_delegate.h"

// The rows of one page of the product list (row buttons painted by RowActionsDelegate). A row's texts are laid out once, when the
// row is first shown, so that painting thousands of rows reads no JSON twice.
class ProductosTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles { IdRole = Qt::UserRole + 1 };
    // "Nombre" is the second column on every route.
    static constexpr int kNombreSection = 1;
    enum class Column { Id, Nombre, Codigo, Costo, Precio, Existencias, Sucursal, Categoria, Marca, Impuesto, Acciones };

    explicit ProductosTableModel(QObject* parent = nullptr);

    // `actions(row)` gives the buttons of a row ("Acciones" column); `historial(row)` the
    // history button under the id (none when absent).
    void configure(bool consultaGlobal, bool totalizar, std::function<QList<RowAction>(const Json&)> actions,
                   std::function<std::optional<RowAction>(const Json&)> historial);
    void setRows(Json rows);
    // Lays the rows out again (their actions depend on the company's kind).
    void refreshLines();
    const Json& rows() const { return rows_; }
    const Json& rowAt(int row) const { return rows_[static_cast<size_t>(row)]; }

    QList<Column> columns() const { return columns_; }
    int columnOf(Column c) const { return static_cast<int>(columns_.indexOf(c)); }
    QList<RowAction> actionsAt(int row) const;
    std::optional<RowAction> historialAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Line {
        QString cells[11];
        QString descripcion;
        QList<RowAction> actions;
        std::optional<RowAction> historial;
    };
    QList<Column> columns_;
    bool totalizar_ = true;
    bool consultaGlobal_ = false;
    std::function<QList<RowAction>(const Json&)> actionsFn_;
    std::function<std::optional<RowAction>(const Json&)> historialFn_;
    Json rows_ = Json::array();
    const Line& lineAt(size_t row) const;
    mutable std::vector<std::optional<Line>> lines_;
};
