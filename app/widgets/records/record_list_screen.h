#pragma once

// The record kit's list: one screen class that every list of records configures (the
// catalogue masters, CRM, human resources, accounting, administration); a member adds no
// table, pager, buttons or delete dialog of its own. A member names its screen (`titulo`,
// `permiso`, `ruta`, `columnas`; a record's noun gives the first three and its family's
// settings, record_familias.h) and fills the parts it needs; every part has defaults
// that make a plain paged table:
// - `filas`: where the rows come from. Origen::Paged asks the backend one page at a time
//   (`listar` with the search, the page and the filters that are sent; "Total: " and the
//   pager under the table); Origen::Local loads the whole list once (`listarTodo`) and
//   filters it on screen. `paginas` says how a reply's page numbers read (Flexibles: a
//   missing page falls back to page 1 of 1; Estrictas: it fails the load; Contables:
//   read leniently, never failing on the reply's shape). `idDe` reads a row's id
//   (record_values::rowId by default: "7" reads, 7.0 does not).
// - `busqueda`: the search field (`hint`, its hint and name; empty: none; `conLimpiar`,
//   `ancho`; `espera` ms after the last keystroke, or `alEnviar` only on Enter) and the
//   drop-downs' width (`anchoFiltro`). A whole list is searched on screen by `claves` (the
//   lower-cased text of one of these keys contains the lower-cased search, trimmed with
//   `recortada`), or `textos` (a row's texts, made once per load), or `coincide` alone.
// - `filtros`: drop-downs (ChoiceField) after the search; each choice loads page 1; one
//   with a `clave` is sent as that query key, one without only lives on screen. Search and
//   drop-downs form the filter area, which takes the width the top row leaves: one row
//   from 800 px of it, stacked 8 px apart below.
// - `botones`: the add button (`agregar`, `agregarAngosto` below the breakpoint,
//   `agregarVacio` under the empty text, `sinAgregar` for none; it leads to `ruta` +
//   "/nuevo" or `rutaNueva`; with `abrirEncima` it and the route actions open over the
//   list, which loads again when they leave) and "Actualizar" on a paged list (`actualizar`:
//   page 1 with the search, or the page shown with `actualizarPaginaActual`; a whole list
//   always has it).
// - `tabla`: its least width (`anchoMinimo`; paged lists 1100), its columns' starting
//   widths (`anchos`, the last stretching), its heading in the family's secondary colour,
//   both scroll bars always shown, and its footer: `pieTotal` ("Total: n <sustantivo>"
//   under a whole list's table), `pieSimple` (a plain line, arrows "Anterior"/"Siguiente").
// - `angosto`: below `corte` px of body width the rows become RecordCards when the member
//   gives `tarjeta` (a card's lines and chips; `tituloTarjeta`, default `nombre`;
//   `tituloGrande` bold at 16 px) or PanelYMenu; else the table shows at every width. `modo`:
//   MasOpciones (the filters behind a "Más opciones" toggle), PanelFiltros (the controls
//   stacked in a collapsed FiltrosPanel "Filtros", and from the breakpoint in one row that
//   scrolls sideways), PanelYMenu (the search in a FiltrosPanel kept as the user leaves it,
//   "Actualizar" and the add button sharing one row under it, the cards' actions in the
//   title's menu, "Editar" only with ".editar"), SinMasOpciones (the add button at the top
//   row's right at every width, no toggle). `pagerSoloTabla`: no pager under the cards.
// - `acciones`: "Ver" (`ver`, needing ".ver" unless not `verNecesitaPermiso`), "Editar"
//   (".editar"; shown disabled without it with `editarDeshabilitado`), "Eliminar"
//   (".eliminar"); `ausentes` leaves out an action the row may not have (else disabled);
//   `iconos`, `colores` ("Ver" blue, "Editar" green, "Eliminar" red); `porRuta` replaces
//   them with the member's own, each opening a route over the list; `mostrar` off for none.
// - `eliminar`: `enviar` deletes; the question (`titulo`, `pregunta` or `preguntaDe` the
//   row), its toast (`hecho`, green or `neutral` blue-grey) and `error`. Only "Eliminar"
//   deletes; Esc, a click outside and "Cancelar" do not; while one delete runs "Eliminar"
//   is disabled. After it the list reloads (page 1, or the page shown with
//   `recargarPaginaActual`).
// - `filtroEmpleado`: the route's employee (`id`): a card "Filtrado por empleado: " + the
//   label of the first loaded row of that employee (`de`, `etiqueta`), else "#" + the id,
//   with "Quitar filtro" back to `ruta`; only that employee's rows unless not
//   `filtraFilas`; the add button carries "?empleado_id=". record_filtros::empleado()
//   reads a row's employee as the HR records hold it.
// - `textos`: `sustantivo` (plural, lower case: "Total: 7 actividades"), `errorCarga` (a
//   failed load's toast prefix, or `error` words it in full), `vacio` (the empty text;
//   `vacioTarjetas` below the breakpoint; `vacioEnTarjeta` centred inside a card).
// A member:
//     RecordListConfig c;
//     record_familias::aplicar(c, kDeduccionNombre);  // "Deducciones", "/deducciones", local rows, "Nuevo", …
//     c.columnas = {record_columns::texto(QStringLiteral("Nombre"), "nombre"), record_columns::activo()};
//     c.filas.listarTodo = [&service] { return service.listarDeducciones(); };
//     c.busqueda.claves = {"nombre"};
//     c.eliminar.enviar = [&service](qint64 id) { return service.eliminarDeduccion(id); };
// Only the latest load's reply is shown and only it ends the busy state; a failed load
// keeps the rows shown (and says so in a toast), or shows its error with "Reintentar"
// when nothing was ever shown. insertarArriba() places a member's block over the toolbar,
// and mostradas() tells which loaded rows the search lets through.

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
#include "core/qt_fwd.h"
#include "core/record_replies.h"
#include "widgets/choice_field.h"
#include "widgets/filter_layout_switch.h"
#include "widgets/rows_table_model.h"
#include "widgets/widgets_fwd.h"

class SessionView;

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
    enum class Origen { Paged, Local };
    enum class Paginas { Flexibles, Estrictas, Contables };
    struct Filtro {
        QString etiqueta;                    // "Sucursal"
        QList<ChoiceField::Entry> entradas;  // "Todas" (0), …
        Json inicial;                        // the value shown at start
        QString clave;                       // the query key; empty: not sent
    };
    // A row action of the member's own: shown to every user (the routes' guards decide)
    // unless `permiso`, disabled for a row without an id, pushing `ruta` + `sufijo` + the id
    // over the list ("Imprimir": "/print/").
    struct AccionRuta {
        QString nombre;
        QString icono;
        QString sufijo;
        QString permiso = {};  // the key that shows it; empty: every user
        QString corto = {};    // its name in a card's menu ("Editar" for "Editar rol"); empty: `nombre`
    };

    QString titulo;      // "Categorías"
    QString permiso;     // "categorias": ".ver", ".crear", ".editar", ".eliminar" follow
    QString ruta;        // "/categorias": "/nuevo", "/editar/<id>", "/ver/<id>" follow
    QString encabezado;  // a bold heading at the toolbar's left, shown from the breakpoint
    QList<RowsTableModel::Column> columnas;  // before "Acciones"
    QList<Filtro> filtros;

    struct Filas {
        Origen origen = Origen::Paged;
        std::function<QCoro::Task<Json>(QString busqueda, int page, QueryItems filtros)> listar;  // Paged
        std::function<QCoro::Task<Json>()> listarTodo;                                            // Local
        Paginas paginas = Paginas::Flexibles;
        std::function<std::optional<qint64>(const Json&)> idDe;  // default record_values::rowId
    } filas;

    struct Busqueda {
        QString hint;  // "Buscar categoría..."; empty: no search field
        bool conLimpiar = true;
        int espera = 0;  // ms after the last keystroke
        bool alEnviar = false;
        int ancho = 300;
        int anchoFiltro = 220;
        // Local: the keys, or the texts, a row is searched by; or `coincide` alone decides
        // on the search as typed (not trimmed, not lower-cased).
        QList<std::string> claves;
        bool recortada = false;
        std::function<QStringList(const Json&)> textos;
        std::function<bool(const Json& row, const QString& typed)> coincide;
        // Paged: the search filters the page shown by `claves` as a Local list does (typing
        // asks nothing); its text goes to `listar` with the next load.
        bool enPagina = false;
    } busqueda;

    struct Botones {
        QString agregar;  // "Agregar Categoría"
        QString agregarAngosto;
        QString agregarVacio;
        bool sinAgregar = false;
        QString rutaNueva;  // empty: `ruta` + "/nuevo" ("/monedas/nueva")
        bool abrirEncima = false;
        bool actualizar = false;
        bool actualizarPaginaActual = false;
    } botones;

    struct Tabla {
        int anchoMinimo = 0;
        QList<int> anchos;
        bool encabezadoSecundario = false;
        bool barrasVisibles = false;
        bool pieTotal = false;
        bool pieSimple = false;
    } tabla;

    struct Angosto {
        enum class Modo { MasOpciones, PanelFiltros, PanelYMenu, SinMasOpciones };
        Modo modo = Modo::MasOpciones;
        int corte = 800;
        std::function<void(RecordCard&, const Json&)> tarjeta;  // lines and chips of a card
        std::function<QString(const Json&)> tituloTarjeta;
        bool tituloGrande = false;
        bool pagerSoloTabla = false;
    } angosto;

    struct Acciones {
        bool mostrar = true;
        bool ver = false;
        bool verNecesitaPermiso = true;
        bool editarDeshabilitado = false;
        bool ausentes = false;
        bool iconos = false;
        bool colores = false;
        QList<AccionRuta> porRuta;
    } acciones;

    struct Eliminar {
        std::function<QCoro::Task<void>(qint64 id)> enviar;
        QString titulo = QStringLiteral("Confirmar eliminación");
        QString pregunta;
        std::function<QString(const Json&)> preguntaDe;  // `pregunta` when not set
        QString hecho;  // "Categoría eliminada"
        bool neutral = false;
        QString error = QStringLiteral("Error al eliminar: ");
        bool recargarPaginaActual = false;
    } eliminar;

    struct FiltroEmpleado {
        std::optional<qint64> id;
        std::function<std::optional<qint64>(const Json&)> de;
        std::function<QString(const Json&)> etiqueta;
        bool filtraFilas = true;
    } filtroEmpleado;

    struct Textos {
        QString sustantivo;  // "categorías", for "Total: 60 categorías"
        QString errorCarga;  // "Error al obtener categorías: "
        std::function<QString(const std::exception&)> error;
        QString vacio;  // "No hay deducciones para mostrar."
        QString vacioTarjetas;
        bool vacioEnTarjeta = false;
    } textos;
};

// Filters several lists share.
namespace record_filtros {
// The employee filter of the route's employee `id` (none: no filter): a row's employee is
// its `empleado_id`, else the `id` of its `empleado` object, the text read as a whole
// number; the card names the employee by `etiqueta` of their first row.
RecordListConfig::FiltroEmpleado empleado(std::optional<qint64> id, std::function<QString(const Json&)> etiqueta);
}  // namespace record_filtros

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
    // Opens `ruta` with the navigator: pushed over the list with `botones.abrirEncima` (the list
    // loads again when it leaves), else in its place.
    QCoro::Task<void> abrir(QString ruta);

    const State& state() const { return state_; }
    const RecordListConfig& config() const { return config_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* agregarButton() const { return agregar_; }
    QPushButton* actualizarButton() const { return actualizar_; }
    // With `tabla.pieTotal`.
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
    // With `busqueda.espera`: the pending search (tests may shorten it).
    QTimer* searchTimer() const { return searchTimer_; }
    // With Angosto::Modo::PanelFiltros.
    FiltrosPanel* filtrosPanel() const { return panel_; }
    // ... and the row it stands in from the breakpoint.
    QScrollArea* filtrosRow() const { return rowScroll_; }
    // With `botones.agregarVacio`: the add button of the empty list.
    QPushButton* agregarVacioButton() const { return agregarVacio_; }
    // With `filtroEmpleado`: the filter card, its text and "Quitar filtro".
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
    bool isLocal() const { return config_.filas.origen == RecordListConfig::Origen::Local; }
    bool menuAngosto() const { return config_.angosto.modo == RecordListConfig::Angosto::Modo::PanelYMenu; }
    bool panelFiltros() const { return config_.angosto.modo == RecordListConfig::Angosto::Modo::PanelFiltros; }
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
    // With the "Filtros" card: the controls between the top row and the card.
    FilterLayoutSwitch filtrosFila_;
    QPushButton* agregarVacio_ = nullptr;
    QWidget* arriba_ = nullptr;
    QVBoxLayout* arribaCol_ = nullptr;
    QWidget* filtroCard_ = nullptr;
    QLabel* filtroLabel_ = nullptr;
    QPushButton* quitarFiltro_ = nullptr;
    QWidget* botonesAngosto_ = nullptr;
    QWidget* botonesMovidos_ = nullptr;  // with `botones.actualizar` and "Más opciones": both buttons
    std::vector<size_t> shown_;
    std::vector<QString> busquedaTextos_;
    QLabel* pie_ = nullptr;
    QLabel* encabezado_ = nullptr;
    QString preguntaFila_;  // with `eliminar.preguntaDe`: the question of the row being deleted
};
