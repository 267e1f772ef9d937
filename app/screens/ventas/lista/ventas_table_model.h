#pragma once

#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include "models/ventas_model.h"
#include "screens/ventas/lista/ventas_acciones.h"

// One page of the sales list as table rows. A row's texts are made once, when the row
// is first asked for, so a page of thousands of sales paints without reformatting.
class VentasTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Id, Factura, Cliente, Vendedor, Fecha, Estado, Total, Acciones, ColumnCount };
    enum Roles { ActionsRole = Qt::UserRole + 1, HistorialRole, AmountRole };

    explicit VentasTableModel(QObject* parent = nullptr);

    void setRows(std::vector<ventas_model::Venta> rows, const ventas_acciones::Permisos& permisos);
    const std::vector<ventas_model::Venta>& rows() const { return rows_; }
    const ventas_model::Venta& rowAt(int row) const { return rows_[static_cast<size_t>(row)]; }
    QList<ventas_acciones::Accion> actionsAt(int row) const;
    bool historialAt(int row) const { return ventas_acciones::historial(permisos_) && row >= 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The columns' widths; together at least 1100 pixels.
    static int columnWidth(int column);

private:
    struct Line {
        QString cells[ColumnCount];
        QList<ventas_acciones::Accion> actions;
    };
    const Line& lineAt(size_t row) const;

    std::vector<ventas_model::Venta> rows_;
    ventas_acciones::Permisos permisos_;
    mutable std::vector<std::optional<Line>> lines_;
};

// Paints the icon buttons of the "Acciones" column, the history button under the id
// and the "L." and amount of the "Total" column; a click on a button is
// actionTriggered(row, key), its tooltip the action's text.
class VentasTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where the buttons of a cell are drawn, in the view's coordinates.
    static QList<QRect> actionRects(const QRect& cell, int count);
    static QRect historialRect(const QRect& cell);

signals:
    void actionTriggered(int row, const QString& key);
};
