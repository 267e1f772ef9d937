#pragma once

// Public face of the sales register: the product and customer sales lists are shown through it.

#include <functional>

#include <QList>
#include <QString>
#include <QWidget>
#include <QStringList>

#include "core/qt_fwd.h"
#include "models/ventas_model.h"
#include "screens/ventas_registro/ventas_registro_model.h"
#include "widgets/widgets_fwd.h"

// A page of the sales of one record on the list family (TableCardsView): the empty text,
// the failed read with "Reintentar", the table or the cards, with one pager. Each sale
// carries "Ver factura" and, when offered, the collection button; the table's buttons or
// the cards are made when that view is shown.
class VentasRegistroLista : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString vacio;         // the text when the page has no sale
        QString vacioNombre;   // the empty text's object name (none when empty)
        QString tablaNombre;   // the table's accessible name
        QList<int> anchos;     // column widths
        int anchoMinimo = 0;   // the columns' minimum width; 0 leaves Qt's own
        QString cardsNombre;   // the cards' body object name (none when empty)
        QString cardNombre;    // each card's object name
        bool pagersEnColor = false;  // the pagers in the theme's secondary colour
        std::function<QStringList(const ventas_registro::VentaTextos&)> lineas;  // a card's lines under its head
        std::function<bool(const ventas_model::Venta&)> puedeCobrar;
    };

    VentasRegistroLista(VentasRegistroTableModel* model, Config config, QWidget* parent = nullptr);

    // The pagers' page; a new page's buttons and cards are made again on the next show.
    void setPage(int currentPage, int lastPage, long long total);
    void nuevaPagina(bool tabla);
    // The empty text, or the table or the cards (made when that view was not the one shown).
    void mostrar(bool tabla);
    // The failed read in place of the sales ("Reintentar" sends reintentoPedido); an
    // empty text clears it.
    void setError(const QString& text);
    QLabel* errorLabel() const;
    QPushButton* retryButton() const;
    TableCardsView* view() const { return view_; }
    bool tablaShown() const { return tablaShown_; }
    QList<QToolButton*> actionButtons(int row, bool tabla) const;

    QTableView* table() const { return table_; }
    // One pager, under the table or the cards.
    PagerBar* tablePager() const { return pager_; }
    PagerBar* cardsPager() const { return pager_; }
    QList<QFrame*> cards() const { return cards_; }
    QLabel* emptyLabel() const;

signals:
    void facturaPedida(long long ventaId);
    void cobroPedido(qint64 ventaId);
    void paginaPedida(int page);
    void reintentoPedido();

private:
    QWidget* actionsFor(const ventas_model::Venta& venta, QWidget* parent, QList<QToolButton*>* out);
    void rebuildTableActions();
    QWidget* makeCard(int row, QWidget* parent);

    VentasRegistroTableModel* model_;
    Config config_;
    bool tablaShown_ = true;
    bool tableStale_ = true;  // the table's buttons are not those of the page's rows
    TableCardsView* view_ = nullptr;
    QTableView* table_ = nullptr;
    PagerBar* pager_ = nullptr;
    QList<QFrame*> cards_;
    QList<QList<QToolButton*>> tableButtons_;
    QList<QList<QToolButton*>> cardButtons_;
};
