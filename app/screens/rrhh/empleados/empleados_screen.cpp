/*
 * Shows the employees as a searchable, paged list, as a table or as cards on a narrow window.
 * lista() configures the record list kit; its listing callback turns the kit's search text, page
 * and filter pairs into a service query and reduces the reply to rows and paging data. The screen
 * then styles the table, gives the state column its pill and loads the lookup tables that fill the
 * branch and department menus. Table and cards read a row through the same empleados_texto
 * helpers, so both word a value alike.
 */
#include "screens/rrhh/empleados/empleados_screen.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include "core/api_error.h"
#include "core/session_view.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/rrhh/empleados/empleados_texto.h"
#include "services/empleados_service.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

// Zero-based position of "Estado" in the columns of lista(): ID is 0, Nombre 1, and so on to Email
// 5. Adding or moving a column before it means changing this number, or the pill lands on another
// column.
constexpr int kColumnaEstadoEmpleado = 6;

// The "Estado" cell as a pill of the state's colour with white text.
class EmpleadoEstadoDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The pill holds its text with 10 px each side, and stands 4 px inside the cell.
    static constexpr int kPadding = 10;
    static constexpr int kInset = 4;

    // Wide enough for the whole pill: the column sized to its contents never cuts a state
    // ("Suspendido" to "Suspen…").
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        // Fills the copied option with the index's text and font, which the measuring below
        // depends on.
        initStyleOption(&opt, index);
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int pill = QFontMetrics(opt.font).horizontalAdvance(opt.text) + 2 * kPadding;
        // The style's own width stands when it is larger. For a text 60 px wide the pill takes 60
        // + 2 * 10 = 80, and the cell at least 80 + 2 * 4 = 88.
        size.setWidth(qMax(size.width(), pill + 2 * kInset));
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyledItemDelegate::paint(painter, opt, index);
        const QFontMetrics fm(opt.font);
        // The pill follows its text but stays within the cell. With a 60 px text, a cell of 88 or
        // more gives a pill of 80, while a cell of 60 limits it to 52.
        const int w = qMin(opt.rect.width() - 2 * kInset, fm.horizontalAdvance(text) + 2 * kPadding);
        // Centred on the cell's height with 3 px above and below the text: a font height of 16
        // gives a pill of 22 that starts 11 px above the centre.
        const QRect pill(opt.rect.left() + kInset, opt.rect.center().y() - fm.height() / 2 - 3, w, fm.height() + 6);
        // The view paints its other cells with the same painter, so the pen, brush, font and
        // antialiasing set here must be undone by restore().
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(empleados_texto::colorEstado(text));
        // A radius of half the height makes both ends semicircles.
        painter->drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
        painter->setPen(Qt::white);
        painter->setFont(opt.font);
        // The 4 px of slack keep a text that fits from being cut by a pixel of rounding: a pill of
        // 80 allows 64 for a text of 60. A pill squeezed to 52 allows 36, and the text ends in an
        // ellipsis.
        painter->drawText(pill, Qt::AlignCenter, fm.elidedText(text, Qt::ElideRight, pill.width() - 2 * kPadding + 4));
        painter->restore();
    }
};

// The search text and the filters are taken by value so that the coroutine owns them while it is
// suspended. The service is a reference and must outlive the request.
QCoro::Task<Json> listarEmpleadosPagina(EmpleadosService& service, QString busqueda, int page, QueryItems filtros) {
    EmpleadosService::Filtros f;
    f.page = page;
    f.busqueda = busqueda;
    // The keys are those given to the menus in empleadoFiltros. One that is not listed here is
    // ignored, so a new menu needs a branch in this chain before its choice reaches the service.
    for (const auto& [clave, valor] : filtros) {
        if (clave == QLatin1String("sucursal_id")) f.sucursal_id = valor;
        else if (clave == QLatin1String("departamento_id")) f.departamento_id = valor;
        else if (clave == QLatin1String("orden")) f.orden = valor;
    }
    auto task = service.obtenerEmpleados(f);
    const Json reply = co_await std::move(task);
    co_return empleados_screens::paginaEmpleados(reply);
}

// For helpers that take just the row. Those that also need a key, such as texto and oGuion, are
// wrapped in lambdas in lista().
RowsTableModel::Column empleadoColumna(const QString& title, QString (*cell)(const Json&)) {
    return {title, [cell](const Json& r) { return cell(r); }};
}

// A card: the state's chip in its colour, the id in small grey letters, then the identity,
// the branch, the phone and the email.
void empleadoTarjeta(RecordCard& card, const Json& r) {
    using empleados_texto::oGuion;
    using empleados_texto::texto;
    const QString estadoTexto = empleados_texto::estado(r);
    card.setTrailingChip(estadoTexto);
    // The chip may be absent, in which case there is nothing to colour. The colour comes from the
    // same colorEstado as the table's pill.
    if (QLabel* chip = card.trailingChip())
        chip->setStyleSheet(QStringLiteral("background-color: %1; color: white; border-radius: 10px; padding: 2px 8px;")
                                .arg(empleados_texto::colorEstado(estadoTexto).name()));
    QLabel* id = card.addLine(QStringLiteral("ID: ") + texto(r, "id"));
    QFont small = id->font();
    // Qt reports -1 for a font sized in pixels, and such a font is left as it is. Otherwise 12 pt
    // becomes 10.2 pt.
    if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 0.85);
    id->setFont(small);
    id->setStyleSheet(QStringLiteral("color: #757575;"));
    card.addLine(QStringLiteral("Identidad: ") + empleados_texto::identidad(r));
    card.addLine(QStringLiteral("Sucursal: ") + empleados_texto::sucursal(r));
    card.addLine(QStringLiteral("Teléfono: ") + oGuion(r, "telefono"));
    card.addLine(QStringLiteral("Email: ") + oGuion(r, "email"));
}

// The branch (`sucursalInicial` chosen, "all" for none), department and order menus,
// each sent under its key; the lookups fill the first two once they come.
QList<RecordListConfig::Filtro> empleadoFiltros(const QString& sucursalInicial) {
    // Each entry pairs a label with the value it stands for, and each menu's starting value
    // follows its entries. For the order the two strings are equal but separate, so a label can be
    // reworded without changing the value sent.
    return {
        {QStringLiteral("Sucursal"), {{QStringLiteral("Todas las sucursales"), "all"}}, Json(sucursalInicial.toStdString()),
         QStringLiteral("sucursal_id")},
        {QStringLiteral("Departamento"), {{QStringLiteral("Todos los departamentos"), "all"}}, "all",
         QStringLiteral("departamento_id")},
        {QStringLiteral("Orden"),
         {{QStringLiteral("Fecha creado Desc"), "Fecha creado Desc"},
          {QStringLiteral("Fecha creado Asc"), "Fecha creado Asc"},
          {QStringLiteral("Nombre Asc"), "Nombre Asc"},
          {QStringLiteral("Nombre Desc"), "Nombre Desc"}},
         "Fecha creado Desc",
         QStringLiteral("orden")},
    };
}

}  // namespace

namespace empleados_screens {

// Guarantees both keys: a reply that is no object, or lacks them, becomes an empty list and an
// empty object. A key that is present is passed on as it came, whatever its type.
Json paginaEmpleados(const Json& reply) {
    const Json* data = reply.is_object() ? json_readers::field(reply, "data") : nullptr;
    const Json* meta = reply.is_object() ? json_readers::field(reply, "meta") : nullptr;
    // Each inner pair starts with a string, so the JSON library builds an object here and not an
    // array of arrays.
    return Json{{"data", data ? *data : Json::array()}, {"meta", meta ? *meta : Json::object()}};
}

// The listing callback keeps a reference to the service, which therefore has to outlive the list.
// `sucursalInicial` is a branch id as text, or "all".
RecordListConfig lista(EmpleadosService& service, const QString& sucursalInicial) {
    using namespace empleados_texto;
    RecordListConfig c;
    c.titulo = QStringLiteral("Empleados");
    c.busqueda.hint = QStringLiteral("Buscar empleado...");
    c.botones.agregar = QStringLiteral("Agregar");
    c.permiso = QStringLiteral("empleados");
    c.ruta = QStringLiteral("/empleados");
    c.textos.sustantivo = QStringLiteral("empleados");
    c.textos.errorCarga = QStringLiteral("Error al obtener empleados: ");
    c.textos.error = [](const std::exception& e) { return apiErrorMessage(e, QStringLiteral("Error al obtener empleados")); };
    c.busqueda.espera = kEsperaBusqueda;
    c.acciones.ver = true;
    c.acciones.verNecesitaPermiso = false;
    c.acciones.editarDeshabilitado = true;
    c.acciones.iconos = true;
    c.acciones.colores = true;  // "Ver" blue, "Editar" green
    c.angosto.modo = RecordListConfig::Angosto::Modo::PanelFiltros;
    c.angosto.pagerSoloTabla = true;
    c.busqueda.ancho = 250;
    c.busqueda.anchoFiltro = 200;
    c.textos.vacio = QStringLiteral("No se encontraron empleados con los filtros actuales.");
    c.textos.vacioTarjetas = QStringLiteral("No se encontraron empleados");
    c.botones.agregarVacio = QStringLiteral("Agregar Empleado");
    c.filtros = empleadoFiltros(sucursalInicial);
    // The order is tied to kColumnaEstadoEmpleado, which finds the state column by its position.
    c.columnas = {
        {QStringLiteral("ID"), [](const Json& r) { return texto(r, "id"); }},
        empleadoColumna(QStringLiteral("Nombre"), &nombreCompleto),
        empleadoColumna(QStringLiteral("Identidad"), &empleados_texto::identidad),
        empleadoColumna(QStringLiteral("Sucursal"), &empleados_texto::sucursal),
        {QStringLiteral("Teléfono"), [](const Json& r) { return oGuion(r, "telefono"); }},
        {QStringLiteral("Email"), [](const Json& r) { return oGuion(r, "email"); }},
        empleadoColumna(QStringLiteral("Estado"), &empleados_texto::estado),
    };
    c.angosto.tituloTarjeta = [](const Json& r) { return nombreCompleto(r); };
    c.angosto.tarjeta = &empleadoTarjeta;
    // Both arguments are moved into the coroutine's own parameters, so nothing refers to this
    // lambda's locals once it returns.
    c.filas.listar = [&service](QString busqueda, int page, QueryItems filtros) {
        return listarEmpleadosPagina(service, std::move(busqueda), page, std::move(filtros));
    };
    return c;
}

}  // namespace empleados_screens

// Gives the branch to preselect, such as "3" for branch 3, or nothing when the session has no role
// or the user no branch; the constructor then falls back to "all". It runs before the base class
// is constructed, so it must work from its arguments alone.
std::optional<QString> EmpleadosScreen::_adminSucursalId(const SessionView& session,
                                                         std::optional<qint64> sucursalUsuario) {
    if (!session.hasRole() || !sucursalUsuario) return std::nullopt;
    return QString::number(*sucursalUsuario);
}

EmpleadosScreen::EmpleadosScreen(EmpleadosService& service, const SessionView& session,
                                 std::optional<qint64> sucursalUsuario, QWidget* parent)
    // The administrator's branch is the filter before page 1 is asked for.
    : RecordListScreen(empleados_screens::lista(service, _adminSucursalId(session, sucursalUsuario)
                                                              .value_or(QStringLiteral("all"))),
                       session, parent),
      service_(service) {
    // The table's headings and its footer bar in the primary colour.
    view()->setPrimaryBand();
    QTableView* table = view()->table();
    // The view does not take ownership of a column delegate; the table is made its parent so that
    // it is deleted with it.
    table->setItemDelegateForColumn(kColumnaEstadoEmpleado, new EmpleadoEstadoDelegate(table));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Widths come from the delegates' sizeHint, which is why the pill reports its full width
    // there. In this mode the user cannot drag the columns.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The columns take the width their cells need, measured on the first rows only: a page
    // of a thousand stays quick to show.
    table->horizontalHeader()->setResizeContentsPrecision(40);
    // "Estado" is the last column and takes the spare width; its pill keeps the width of its text.
    table->horizontalHeader()->setStretchLastSection(true);
    // The lookups go out together with page 1.
    _cargarFiltrosIniciales();
}

EmpleadosScreen::~EmpleadosScreen() = default;

// Loads the lookups and fills both menus. While the screen exists, filtrosCargados is emitted on
// success and on failure alike, so a listener is not left waiting.
QCoro::Task<void> EmpleadosScreen::_cargarFiltrosIniciales() {
    QPointer<EmpleadosScreen> self(this);
    const QString fallback = QStringLiteral("Error cargando filtros");
    // Declared outside the try block because the pointers `s` and `d` below point into it.
    Json tablas;
    try {
        auto task = service_.obtenerTablasForaneas();
        tablas = co_await std::move(task);
        // The screen may have been destroyed during the request; no member may be used before this
        // test.
        if (!self) co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, apiErrorMessage(e, fallback), true);
        emit filtrosCargados();
        co_return;
    }
    // A list that is no list fails the step: the menus keep what they offer.
    const Json* s = json_readers::field(tablas, "sucursales");
    const Json* d = json_readers::field(tablas, "departamentos");
    // One bad list stops both menus from changing, even when the other is fine. A missing key is
    // no failure: it counts as an empty list, and its menu offers just the "all" entry.
    if ((s && !s->is_array()) || (d && !d->is_array())) {
        ToastService::show(this, fallback, true);
        emit filtrosCargados();
        co_return;
    }
    sucursales_ = s ? *s : Json::array();
    departamentos_ = d ? *d : Json::array();
    // The menus keep their values, so a preset branch is named once its entry exists.
    QList<ChoiceField::Entry> sucursalEntries{{QStringLiteral("Todas las sucursales"), "all"}};
    // The new entries start with "all" again, the same value empleadoFiltros uses, so a menu
    // without a preset keeps a matching entry.
    sucursalEntries += empleados_texto::entradasSucursales(sucursales_);
    sucursalMenu()->setEntries(sucursalEntries);
    QList<ChoiceField::Entry> departamentoEntries{{QStringLiteral("Todos los departamentos"), "all"}};
    departamentoEntries += empleados_texto::entradasDepartamentos(departamentos_);
    departamentoMenu()->setEntries(departamentoEntries);
    // Comes after both menus are filled, so a listener can read them at once.
    emit filtrosCargados();
}

#include "moc_empleados_screen.cpp"
