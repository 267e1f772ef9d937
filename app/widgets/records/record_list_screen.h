#pragma once

// The record kit's list: one screen class that every list of records configures (the
// catalogue masters, CRM, human resources, …); a member adds no table, pager, buttons or
// delete dialog of its own.
//
// How a member configures it (see the activities and deductions for examples):
// - `variante`: Paged asks the backend one page at a time (`listar` with the search, the
//   page and the filters that are sent; "Total: " and the pager under the table);
//   Local loads the whole list once (`listarTodo`) and filters it on screen by
//   `clavesBusqueda` (or `coincide`), with "Actualizar" and the empty text.
// - texts: `titulo`, `hintBusqueda` (the search field's hint and name), `agregar` (the
//   add button: "Agregar Actividad", "Nuevo"), `sustantivo` (plural, lower case, for
//   "Total: 7 actividades"), `errorCarga` (the prefix of a failed load's toast).
// - `permiso` ("deducciones"): ".crear" shows the add button, ".editar" and ".eliminar"
//   the row actions, ".ver" the "Ver" action when `verNecesitaPermiso`.
// - `ruta` ("/deducciones"): "/nuevo", "/ver/<id>" and "/editar/<id>" follow it.
// - `columnas`: RowsTableModel columns (record_values::textAtPath for "cliente.nombre");
//   `anchoMinimo` is the table's least width (paged lists 1100). `tarjeta` switches the
//   list to cards below 800 px (catalogue masters); without it the table shows always.
// - row actions: `acciones` off for none; `accionVer`; `accionesAusentes` leaves out an
//   action the row may not have (else it shows disabled); `idDe` reads the row's id
//   (record_values::rowId by default: "7" reads, 7.0 does not). `accionesRuta` replaces
//   those actions with the member's own, each opening a route over the list.
// - filters (Paged): drop-downs (ChoiceField, 220 px) after the search (then 300 px); each
//   choice loads page 1; one with a `clave` is sent as that query key, one without only
//   lives on screen. Search and drop-downs form the filter area, which takes the width
//   the top row leaves: one row from 800 px of it, stacked 8 px apart below.
// - delete: `eliminar`, `tituloEliminar`, `preguntaEliminar`, `eliminado` (its toast,
//   green or with `eliminadoNeutral` blue-grey), `errorEliminar`. Only "Eliminar"
//   deletes; Esc, a click outside and "Cancelar" do not. While one delete runs "Eliminar"
//   is disabled. After it the list reloads (page 1, or the current page with
//   `recargarPaginaActual`).
// - `paginasEstrictas`: a page number missing from the reply fails the load (the CRM and
//   HR lists); otherwise it falls back to page 1 of 1.
// - the employee list's options: `esperaBusqueda` (ms) waits after the last keystroke
//   before asking (a single-shot timer of the screen, restarted by each change, gone with
//   it); `textoError` words a failed load's toast in full; `panelFiltros` puts the
//   controls, below the breakpoint, stacked in a collapsed FiltrosPanel ("Filtros"), and
//   from it in one row that scrolls sideways; `pagerSoloTabla` shows no pager under the
//   cards; `editarDeshabilitado` shows "Editar" disabled in the table without ".editar"
//   (cards leave it out); `iconos` gives the row actions their icons; `tituloTarjeta` a
//   card's title (default `nombre`); `textoVacio` (a paged list too), with
//   `textoVacioTarjetas` below the breakpoint and `agregarVacio`, the add button under
//   it (with ".crear"); `anchoBusqueda`, `anchoFiltro` the controls' widths.
// - the accounting frame (journal entries, accounts, periods, balances, currencies;
//   accounting_frame::lista sets its common part): `paginaContable` reads the page
//   numbers leniently and never fails on the reply's shape
//   (record_replies::tomarPaginaContable); `coloresAcciones` paints "Ver" blue, "Editar"
//   green and "Eliminar" red; `pieSimple` shows the footer as a plain line, the arrows named "Anterior" and
//   "Siguiente"; `rutaNueva` where the add button leads when not `ruta` + "/nuevo".
// - the human-resources options: `angosto` (below 800 px of body width the search in a
//   FiltrosPanel "Filtros", closed at first and kept as the user leaves it across
//   resizes, "Actualizar" and the add button sharing one row under it, and the rows as
//   RecordCards whose actions are the title's menu, "Editar" only with ".editar");
//   `empleadoFiltro` (the route's employee: a card "Filtrado por empleado: " + the label
//   of the first loaded row of that employee (`empleadoDe`, `empleadoEtiqueta`), else
//   "#" + the id, with "Quitar filtro" back to `ruta`; the rows of that employee only
//   unless `empleadoFiltraFilas` is off; the add button carries "?empleado_id=");
//   `textosBusqueda` (the texts a row is searched by, made once per load); `vacioEnTarjeta`
//   (the empty text inside a card); `barrasVisibles` (both scroll bars always shown); `sinAgregar`
//   (no add button); `preguntaEliminarDe` (a delete question naming the row);
//   record_columns::bandera (the default-flag chip); insertarArriba() places a member's block over the toolbar, and
//   filasMostradas() tells which loaded rows the search lets through.
// - the fiscal lists' options (taxes, CAI): `actualizar` gives a paged list the
//   "Actualizar" button too (page 1 with the search, disabled while a load runs; with
//   "Más opciones" it moves with the add button, both side by side); `buscarAlEnviar`
//   asks only on Enter in the search (typing asks nothing); `agregarAngosto` is the add
//   button's label below the breakpoint ("Nuevo"); `sinMasOpciones` keeps the add button
//   at the top row's right at every width, with no filter toggle; `tituloGrande` draws
//   a card's title bold at 16 px.
// Only the latest load's reply is shown and only it ends the busy state; a failed load
// keeps the rows shown (and says so in a toast), or shows its error with "Reintentar"
// when nothing was ever shown.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "core/json.h"
#include "core/record_replies.h"
#include "widgets/choice_field.h"
#include "widgets/rows_table_model.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;
class QBoxLayout;
class NarrowFilterToggle;
class RecordCard;
class FiltrosPanel;
class QScrollArea;
class QTimer;
class SessionView;
class TableCardsView;

// Columns most lists share.
namespace record_columns {
// The text at a dotted path ("cliente.nombre"), "-" for null or missing.
RowsTableModel::Column ruta(const QString& title, const char* path);
// The key's text form as received, empty for null or missing.
RowsTableModel::Column texto(const QString& title, const char* key);
// A chip "Activo" on green or "Inactivo" on grey by the active rule (record_values::activo).
RowsTableModel::Column activo(const QString& title = QStringLiteral("Activo"), const char* key = "activo");
// The key's text form, "-" when missing, null or empty (the accounting lists).
RowsTableModel::Column textoOGuion(const QString& title, const char* key);
// The row's id as the lists read it (record_values::rowId), "-" when it does not read.
RowsTableModel::Column idOGuion(const QString& title = QStringLiteral("#"));
// The same chip by the default-flag reading (record_values::banderaPredeterminada: 5 and
// "1" are active, "true" is not).
// `si` and `no` are the chip's texts ("Activa" / "Inactiva" for a feminine noun).
RowsTableModel::Column bandera(const QString& title = QStringLiteral("Activo"), const char* key = "activo",
                               const QString& si = QStringLiteral("Activo"), const QString& no = QStringLiteral("Inactivo"));
}  // namespace record_columns

struct RecordListConfig {
    enum class Variante { Paged, Local };
    struct Filtro {
        QString etiqueta;                    // "Sucursal"
        QList<ChoiceField::Entry> entradas;  // "Todas" (0), …
        Json inicial;                        // the value shown at start
        QString clave;                       // the query key; empty: not sent
    };

    Variante variante = Variante::Paged;
    QString titulo;        // "Categorías"
    QString hintBusqueda;  // "Buscar categoría..."; empty: no search field
    bool busquedaConLimpiar = true;  // the search field's clear button
    QString agregar;       // "Agregar Categoría"
    QString permiso;       // "categorias": ".ver", ".crear", ".editar", ".eliminar" follow
    QString ruta;          // "/categorias": "/nuevo", "/editar/<id>", "/ver/<id>" follow
    QString sustantivo;    // "categorías", for "Total: 60 categorías"
    QString errorCarga;    // "Error al obtener categorías: "
    QString textoVacio;    // Local: "No hay deducciones para mostrar."

    QString tituloEliminar = QStringLiteral("Confirmar eliminación");
    QString preguntaEliminar;
    QString eliminado;  // "Categoría eliminada"
    bool eliminadoNeutral = false;
    QString errorEliminar = QStringLiteral("Error al eliminar: ");
    bool recargarPaginaActual = false;

    bool acciones = true;
    bool accionVer = false;           // a "Ver" row action leading to ruta + "/ver/<id>"
    bool verNecesitaPermiso = true;   // "Ver" needs permiso + ".ver"
    bool accionesAusentes = false;    // an action the row may not have is left out, not disabled
    std::function<std::optional<qint64>(const Json&)> idDe;  // default record_values::rowId
    // Row actions of the member's own in place of "Ver", "Editar" and "Eliminar": shown to
    // every user (the routes' guards decide), disabled for a row without an id, each
    // pushing `ruta` + `sufijo` + the id over the list ("Imprimir": "/print/").
    struct AccionRuta {
        QString nombre;
        QString icono;
        QString sufijo;
        QString permiso = {};  // the key that shows it; empty: every user
        QString corto = {};    // its name in a card's menu ("Editar" for "Editar rol"); empty: `nombre`
    };
    QList<AccionRuta> accionesRuta;

    QList<RowsTableModel::Column> columnas;  // before "Acciones"
    int anchoMinimo = 0;
    std::function<void(RecordCard&, const Json&)> tarjeta;  // lines and chips of a card
    QList<Filtro> filtros;
    bool paginasEstrictas = false;

    // Local search: a row passes when the lower-cased text of one of these keys contains
    // the lower-cased search (trimmed only with `busquedaRecortada`; a search that is
    // blank after trimming passes every row).
    QList<std::string> clavesBusqueda;
    bool busquedaRecortada = false;

    int esperaBusqueda = 0;
    std::function<QString(const std::exception&)> textoError;
    bool panelFiltros = false;
    bool pagerSoloTabla = false;
    bool editarDeshabilitado = false;
    bool iconos = false;
    std::function<QString(const Json&)> tituloTarjeta;
    QString textoVacioTarjetas;
    QString agregarVacio;
    int anchoBusqueda = 300;
    int anchoFiltro = 220;

    bool paginaContable = false;
    bool coloresAcciones = false;
    bool pieSimple = false;
    QString rutaNueva;  // the add button's route; empty: `ruta` + "/nuevo" ("/monedas/nueva")
    bool angosto = false;
    std::optional<qint64> empleadoFiltro;
    std::function<std::optional<qint64>(const Json&)> empleadoDe;
    std::function<QString(const Json&)> empleadoEtiqueta;
    bool empleadoFiltraFilas = true;
    // Local: the texts of a row the search looks in, each lower-cased by the kit.
    std::function<QStringList(const Json&)> textosBusqueda;
    bool sinAgregar = false;
    // The delete question of the row (naming it); `preguntaEliminar` when not set.
    std::function<QString(const Json&)> preguntaEliminarDe;
    // The empty text centred inside a card (`textoVacio`; not with `agregarVacio` or
    // `textoVacioTarjetas`).
    bool vacioEnTarjeta = false;
    // Both of the table's scroll bars always shown (a table at every width that scrolls both ways).
    bool barrasVisibles = false;
    bool actualizar = false;
    bool buscarAlEnviar = false;
    QString agregarAngosto;
    bool sinMasOpciones = false;
    bool tituloGrande = false;
    // Local: decides alone whether a row passes the search as typed (not trimmed, not
    // lower-cased), in place of `clavesBusqueda` and `textosBusqueda`.
    std::function<bool(const Json& row, const QString& typed)> coincide;
    // Local: a line "Total: n <sustantivo>" under the table (not under the cards), while
    // rows are shown.
    bool pieTotal = false;
    // The table's columns' starting widths in px (the last one stretching), and its
    // heading in the family's secondary colour.
    QList<int> anchosColumnas;
    bool encabezadoSecundario = false;
    // The add button and the route actions open their route over the list, which loads
    // again when it leaves (saved or not).
    bool abrirEncima = false;
    // The view's width from which the table shows rather than the cards.
    int corte = 800;
    // A bold heading at the toolbar's left ("Listado de usuarios"), shown from the breakpoint.
    QString encabezado;
    // "Actualizar" loads the page shown rather than page 1.
    bool actualizarPaginaActual = false;
    // Paged: the search filters the page shown by `clavesBusqueda` as a Local list does
    // (typing asks nothing); its text goes to `listar` with the next load.
    bool buscarEnPagina = false;

    std::function<QCoro::Task<Json>(QString busqueda, int page, QueryItems filtros)> listar;  // Paged
    std::function<QCoro::Task<Json>()> listarTodo;                                            // Local
    std::function<QCoro::Task<void>(qint64 id)> eliminar;
};

class RecordListScreen : public QWidget {
    Q_OBJECT
public:
    struct State : record_replies::PageState {
        bool loading = false;
        bool masOpciones = false;
        bool deleting = false;
        QString busqueda;
    };

    RecordListScreen(RecordListConfig config, const SessionView& session, QWidget* parent = nullptr);
    ~RecordListScreen() override;

    // Paged: loads `page`. Local: loads the whole list.
    QCoro::Task<void> cargar(int page = 1);
    QCoro::Task<void> eliminar(qint64 id);
    // Paged: loads `page` only when it lies within 1 and the last page and is not the
    // page shown (the pager's buttons go through here).
    void irPagina(int page);
    void runAction(const Json& row, const QString& name);
    // Opens `ruta` with the navigator: pushed over the list with `abrirEncima` (the list
    // loads again when it leaves), else in its place.
    QCoro::Task<void> abrir(QString ruta);

    const State& state() const { return state_; }
    const RecordListConfig& config() const { return config_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* agregarButton() const { return agregar_; }
    QPushButton* actualizarButton() const { return actualizar_; }
    // With `pieTotal`.
    QLabel* footer() const { return pie_; }
    // With `encabezado`.
    QLabel* encabezadoLabel() const { return encabezado_; }
    QToolButton* masOpcionesToggle() const;
    QWidget* masOpcionesSection() const { return section_; }
    QToolButton* masOpcionesHeader() const { return sectionHeader_; }
    ChoiceField* filtro(int index) const { return filtros_.value(index); }
    // The drop-down with its visible label above it, as the filter area places it.
    QWidget* filtroCaja(int index) const { return cajasFiltro_.value(index); }
    // The search and drop-downs (members with filters only), and whether they are stacked.
    QWidget* filterArea() const { return filterArea_; }
    bool filtersStacked() const;
    // With `esperaBusqueda`: the pending search (tests may shorten it).
    QTimer* searchTimer() const { return searchTimer_; }
    // With `panelFiltros`: the collapsed card below the breakpoint, the row from it.
    FiltrosPanel* filtrosPanel() const { return panel_; }
    QScrollArea* filtrosRow() const { return rowScroll_; }
    // With `agregarVacio`: the add button of the empty list.
    QPushButton* agregarVacioButton() const { return agregarVacio_; }
    // With `empleadoFiltro`: the filter card, its text and "Quitar filtro".
    QWidget* filtroEmpleadoCard() const { return filtroCard_; }
    QLabel* filtroEmpleadoLabel() const { return filtroLabel_; }
    QPushButton* quitarFiltroButton() const { return quitarFiltro_; }
    // Local: every loaded row, and the indexes of those the search (and the employee
    // filter) let through, in load order.
    const Json& filas() const { return *all_; }
    const std::vector<size_t>& mostradas() const { return shown_; }
    // A block of the member's over the toolbar (under the employee filter card).
    void insertarArriba(QWidget* widget);
    TableCardsView* view() const { return view_; }
    RowsTableModel* model() const { return model_; }
    QList<RecordCard*> cards() const;
    // The row's id as the list reads it.
    std::optional<qint64> idOf(const Json& row) const;

signals:
    // Local: a load put new rows in `filas()`.
    void filasCargadas();
    // Local: `mostradas()` changed (a load, a search).
    void filasFiltradas();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<RowAction> actionsFor(const Json& row) const;
    void applyAccountingFooter();
    QWidget* makeCard(int row, QWidget* parent);
    QueryItems filtrosEnviados() const;
    void showRows();
    void refreshPie();
    void refresh();
    void layoutFilters();
    bool isLocal() const { return config_.variante == RecordListConfig::Variante::Local; }
    void buildAngosto(QVBoxLayout* col);
    void layoutAngosto();
    QWidget* makeCardAngosto(int row, QWidget* parent);
    void buildFiltroEmpleado();
    void refreshFiltroEmpleado();
    bool pasaFiltroEmpleado(const Json& row) const;
    QString rutaNuevo() const;
    void prepararBusqueda();

    RecordListConfig config_;
    const SessionView& session_;
    State state_;
    std::shared_ptr<Json> all_;  // Local: every row loaded
    unsigned loadSeq_ = 0;
    QLineEdit* search_ = nullptr;
    QPushButton* agregar_;
    QPushButton* actualizar_ = nullptr;
    NarrowFilterToggle* toggle_ = nullptr;  // with cards only
    QList<ChoiceField*> filtros_;
    QList<QWidget*> cajasFiltro_;  // each drop-down with its label
    QWidget* filterArea_ = nullptr;
    QBoxLayout* filterBox_ = nullptr;
    QHBoxLayout* topRow_;
    QWidget* section_ = nullptr;
    QToolButton* sectionHeader_ = nullptr;
    QWidget* sectionBody_ = nullptr;
    RowsTableModel* model_;
    TableCardsView* view_;
    QTimer* searchTimer_ = nullptr;
    FiltrosPanel* panel_ = nullptr;
    QScrollArea* rowScroll_ = nullptr;
    QPushButton* agregarVacio_ = nullptr;
    QWidget* arriba_ = nullptr;
    QVBoxLayout* arribaCol_ = nullptr;
    QWidget* filtroCard_ = nullptr;
    QLabel* filtroLabel_ = nullptr;
    QPushButton* quitarFiltro_ = nullptr;
    QWidget* botonesAngosto_ = nullptr;
    QWidget* botonesMovidos_ = nullptr;  // with `actualizar` and "Más opciones": both buttons
    QHBoxLayout* botonesAngostoRow_ = nullptr;
    std::vector<size_t> shown_;
    std::vector<QString> busquedaTextos_;
    QLabel* pie_ = nullptr;
    QLabel* encabezado_ = nullptr;
    QString preguntaFila_;  // with `preguntaEliminarDe`: the question of the row being deleted
};
