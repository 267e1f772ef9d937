#pragma once

#include <QList>
#include <QStackedWidget>
#include <QString>
#include <QStringList>

class PagerBar;
class QLabel;
class QTableWidget;
class QVBoxLayout;

// The list part of a subscriptions tab: the loading bar, the table with its pager, the
// cards with theirs, the empty text, or a failed read's text with "Reintentar". The
// pagers are painted in the theme's colour.
class SuscripcionesListaPagina : public QStackedWidget {
    Q_OBJECT
public:
    enum Pagina { Cargando = 0, Tabla = 1, Tarjetas = 2, Vacia = 3, Fallida = 4 };

    SuscripcionesListaPagina(const QStringList& headings, const QList<int>& widths, const QString& tableName,
                             const QString& noun, const QString& emptyText, QWidget* parent = nullptr);

    void setPage(int currentPage, int lastPage, long long total);
    // Cards below the table's width; the empty text only there. A list with no rows whose
    // last read failed shows `fallo` in their place instead, at every width.
    void mostrar(bool cargando, bool tabla, bool vacia, const QString& fallo = {});
    // Empties the cards' column; the caller adds the new cards and a stretch.
    QVBoxLayout* vaciarTarjetas();
    QWidget* cardsBody() const { return cardsBody_; }

    QTableWidget* table() const { return table_; }
    PagerBar* tablePager() const { return tablePager_; }
    PagerBar* cardsPager() const { return cardsPager_; }
    QLabel* emptyLabel() const { return empty_; }
    QLabel* failedLabel() const { return fallo_; }

signals:
    void paginaPedida(int page);
    void reintentar();

private:
    QTableWidget* table_;
    PagerBar* tablePager_;
    QWidget* cardsBody_;
    PagerBar* cardsPager_;
    QLabel* empty_;
    QLabel* fallo_;
};
