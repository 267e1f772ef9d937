#pragma once

// Public face of the sales screens: the product and customer sales lists are shown through it.

#include <functional>

#include <QList>
#include <QStackedWidget>
#include <QString>
#include <QStringList>

#include "models/ventas_model.h"
#include "screens/ventas/registro/ventas_registro_model.h"

class PagerBar;
class QFrame;
class QLabel;
class QScrollArea;
class QTableView;
class QToolButton;

// A page of the sales of one record: the empty text, the table with its pager, or the
// cards with theirs. Each sale carries "Ver factura" and, when offered, the collection
// button; the table's buttons or the cards are made when that view is shown.
class VentasRegistroLista : public QStackedWidget {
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
    bool tablaShown() const { return tablaShown_; }
    QList<QToolButton*> actionButtons(int row, bool tabla) const;

    QTableView* table() const { return table_; }
    PagerBar* tablePager() const { return tablePager_; }
    PagerBar* cardsPager() const { return cardsPager_; }
    QList<QFrame*> cards() const { return cards_; }
    QLabel* emptyLabel() const { return empty_; }

signals:
    void facturaPedida(long long ventaId);
    void cobroPedido(int ventaId);
    void paginaPedida(int page);

private:
    QWidget* actionsFor(const ventas_model::Venta& venta, QWidget* parent, QList<QToolButton*>* out);
    void rebuildTableActions();
    void rebuildCards();

    VentasRegistroTableModel* model_;
    Config config_;
    bool tablaShown_ = true;
    QLabel* empty_ = nullptr;
    QTableView* table_ = nullptr;
    PagerBar* tablePager_ = nullptr;
    QScrollArea* cardsScroll_ = nullptr;
    QWidget* cardsBody_ = nullptr;
    PagerBar* cardsPager_ = nullptr;
    QList<QFrame*> cards_;
    QList<QList<QToolButton*>> tableButtons_;
    QList<QList<QToolButton*>> cardButtons_;
};
