#pragma once

#include <functional>

#include <QIdentityProxyModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/rows_table_model.h"

// The texts a customer card shows: the name, the labelled chips and its tint.
struct ClienteTarjeta {
    QString titulo;
    QStringList chips;  // "DNI: 0801 (DNI)", "Tipo: Persona", …
    bool empresa = false;
};

// One page of customers as the list's table (the shared rows model, whose cells are
// computed the first time a row is asked for). "Saldo" carries the "Ventas" action under
// its text and "Acciones" the "Ver"/"Editar" icons, each by permission; the same model
// feeds the cards through tarjetaAt().
class ClientesTableModel : public RowsTableModel {
    Q_OBJECT
public:
    enum Column { Id, Nombre, Dni, TipoDni, Email, Telefono, Tipo, Puntos, Saldo, Ciudad, Acciones, ColumnCount };
    using Permiso = std::function<bool(const QString&)>;

    explicit ClientesTableModel(Permiso permiso, QObject* parent = nullptr);

    QList<RowAction> saldoActions() const;
    QList<RowAction> tableActions() const;
    // "Ver", "Editar", "Ver Ventas" by permission, in that order.
    QList<RowAction> cardActions() const;
    // Made from the row's cells.
    ClienteTarjeta tarjetaAt(int row) const;

    QVariant data(const QModelIndex& index, int role) const override;

private:
    Permiso permiso_;
};

// The cards' view of the model: a card reads, and shows as its tooltip, the name and every
// chip, instead of the table's first cell.
class ClienteCardsModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit ClienteCardsModel(const ClientesTableModel& source, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const ClientesTableModel& source_;
};

// Paints a customer as a card in a list view (no widget per card): the tinted panel, the
// bold name, the menu button at the right and the chips under a divider. A click on
// the menu button, Enter or the menu key ask for the card's menu.
class ClienteCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ClienteCardDelegate(const ClientesTableModel& model, QListView* view);

    // Where the menu button of a card sits, in the view's coordinates.
    static QRect menuRect(const QRect& card);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void menuRequested(int row, QPoint globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The chips laid out in rows inside `width`; returns their rectangles from (0, 0).
    QList<QRect> layoutChips(const QStringList& chips, int width, const QFontMetrics& fm, int* height) const;
    const ClientesTableModel& model_;
    QListView* view_;
};
