#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/table_cards_view.h"
#include "widgets/widgets_fwd.h"

class SuscripcionesClientesScreen;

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

// What both tabs of the subscriptions screen are: a filter card (the search, the state
// filter, the tab's own filters and its "new" button) over the paged list, a table from
// the tab's width and cards below. The page read shows only the latest read's reply and
// tells a failure in place of a list without rows; a delete asks first, keeps every
// "Eliminar" off until its reply and reloads what the tab says.
class SuscripcionesTabBase : public QWidget {
    Q_OBJECT
public:
    // What both tabs' states hold.
    struct Pagina {
        int currentPage = 1;
        int lastPage = 1;
        long long total = 0;
        QString busqueda;
        QString estado = QStringLiteral("all");
        bool loading = false;
        bool eliminando = false;  // a delete is on its way: every "Eliminar" off until its reply
        QString loadError;        // the last read's failure while no rows are held; shown in their place
    };

    ~SuscripcionesTabBase() override;

    bool usaTabla() const;
    bool loadingShown() const;
    QLineEdit* searchField() const { return search_; }
    QComboBox* estadoCombo() const { return estado_; }
    QTableWidget* table() const;
    PagerBar* tablePager() const;
    PagerBar* cardsPager() const;
    QLabel* emptyLabel() const;
    // The cards made (while the cards are shown).
    QList<QFrame*> cards() const;

signals:
    void loadFinished();    // each load ends, success or not
    void actionFinished();  // a dialog or an action ended with everything it reloads

public slots:
    void refreshView();

protected:
    // The search is named `buscar`; the tab then gives its state and rows (enlazar).
    SuscripcionesTabBase(SuscripcionesClientesScreen& frame, int tablaDesde, const QString& buscar, QWidget* parent);

    // The tab's state and its rows, once they are built (first thing in its constructor).
    void enlazar(Pagina& pagina, Json& filas);

    QBoxLayout* filters() const { return filters_; }
    // The "new" button at the end of the filters, when the user holds `permission`.
    QPushButton* addNuevoButton(const QString& text, const QString& permission);
    // The list under the filters, once the filters are complete.
    void addLista(const QStringList& headings, const QList<int>& widths, const QString& tableName,
                  const QString& noun, const QString& emptyText);

    // The tab's own load of a page (which checks its key first).
    virtual void cargar(int page) = 0;
    // The service's read of a page under the current filters.
    virtual QCoro::Task<Json> leerPagina(int page) = 0;
    // The rows were replaced by a read.
    virtual void filasLeidas() = 0;
    // What a delete reloads after its success.
    virtual QCoro::Task<void> recargarTrasEliminar() = 0;
    // The tab's own filters at the table's width or below it.
    virtual void ajustarFiltros(bool tabla) { Q_UNUSED(tabla); }

    // Reads `page`: the rows, the pager's numbers, a failure told by `fallo`.
    QCoro::Task<void> cargarPagina(int page, QString fallo);
    // Asks `pregunta` under `titulo`, deletes with `borrar`, tells `hecho` or the failure
    // after `fallo`, and reloads.
    QCoro::Task<void> eliminarFila(QString titulo, QString pregunta, std::function<QCoro::Task<Json>()> borrar,
                                   QString fallo, QString hecho);
    void setEliminando(bool eliminando);

    void resizeEvent(QResizeEvent* event) override;

    SuscripcionesClientesScreen& frame_;
    SuscripcionesListaPagina* stack_ = nullptr;

private:
    Pagina* pagina_ = nullptr;
    Json* filas_ = nullptr;
    const int tablaDesde_;
    bool tablaShown_ = true;
    QBoxLayout* filters_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* estado_ = nullptr;
    unsigned loadSeq_ = 0;  // only the latest read's reply is shown
};
