#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "widgets/table_cards_view.h"

class PagerBar;
class QLabel;
class QTableWidget;

// The list part of a subscriptions tab, on the list family's view: the loading bar, the
// table (cells holding the state chip and the action buttons) or the cards, one pager in
// the theme's colour, the empty text (with the cards only: an empty table keeps its
// headings and pager), or a failed read's text with "Reintentar".
class SuscripcionesListaPagina : public QWidget {
    Q_OBJECT
public:
    SuscripcionesListaPagina(const QStringList& headings, const QList<int>& widths, const QString& tableName,
                             const QString& noun, const QString& emptyText, QWidget* parent = nullptr);

    void setPage(int currentPage, int lastPage, long long total);
    // Cards below the table's width. A list with no rows whose last read failed shows
    // `fallo` in their place instead, at every width. The table is filled while loading
    // (see TableCardsView on a table of the caller's).
    void mostrar(bool cargando, bool tabla, const QString& fallo = {});
    // Makes the card of a row when the cards are shown.
    void setCardFactory(TableCardsView::CardFactory factory);
    bool loadingShown() const;

    TableCardsView* view() const { return view_; }
    QTableWidget* table() const { return table_; }
    // One pager, under the table or the cards.
    PagerBar* pager() const;
    QLabel* emptyLabel() const;
    QList<QWidget*> cards() const;

signals:
    void paginaPedida(int page);
    void reintentar();

private:
    QTableWidget* table_;
    TableCardsView* view_;
};
