/*
 * Shows the paged list of ingredient stock rows as a table or as cards, with filters for text,
 * branch and type. The filters, the rows and the page position live in `state_`: handlers write to
 * it and call obtenerIngredientes(), and refresh() then brings the widgets in line with it.
 * Branches load separately through _cargarSucursales(). Both loads number their calls, so that
 * only the newest may change the screen, and check after each await that the screen still exists.
 * Table and card actions meet in runAction(), which opens a dialog or navigates.
 */
#include "screens/ingredientes/ingredientes_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/formatters.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "core/record_replies.h"
#include "core/session_view.h"
#include "screens/ingredientes/export_ingredientes_dialog.h"
#include "screens/ingredientes/ingrediente_fila.h"
#include "screens/ingredientes/produce_ingredient_dialog.h"
#include "screens/ingredientes/transfer_ingredient_dialog.h"
#include "screens/stock/fila_filtros.h"
#include "services/ingredientes_service.h"
#include "services/productos_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/filter_combo.h"
#include "widgets/filtros_panel.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/retry_bar.h"
#include "widgets/rows_table_model.h"
#include "widgets/screen_title_row.h"
#include "screens/stock/stock_dialog_support.h"
#include "widgets/search_field.h"
#include "widgets/table_cards_view.h"
#include "widgets/wide_table.h"

namespace sds = stock_dialog_support;
namespace fila = ingrediente_fila;

namespace {

// Compared with a row's `tipo` exactly, case included; it decides the "Producir" action and the
// look of the card.
const QString kCompuesto = QStringLiteral("Compuesto");

// The ingredient's id when its text reads as an integer ("7" does, 5.0 does not); the
// routes need one.
std::optional<qint64> idEntero(const Json& row) {
    // Looks only at the nested `ingrediente`, without the fallback to `ingrediente_id` that
    // fila::ingredienteId() has. A missing id gives no value here rather than 0, so callers can
    // tell it from a real id.
    const Json& id = fieldOrNull(fila::ingrediente(row), "id");
    if (id.is_null()) return std::nullopt;
    bool ok = false;
    const qint64 value = json_readers::textOrEmpty(id).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// The values one row shows, in the table and on its card alike.
QString idTexto(const Json& r) {
    const auto id = idEntero(r);
    return id ? QString::number(*id) : QStringLiteral("-");
}
QString nombreIngredienteDe(const Json& r) { return json_readers::textOrEmpty(fieldOrNull(fila::ingrediente(r), "nombre")); }
QString tipoDe(const Json& r) { return json_readers::textOrEmpty(fieldOrNull(fila::ingrediente(r), "tipo")); }
QString unidadDe(const Json& r) {
    return json_readers::textOrEmpty(fieldOrNull(fieldOrNull(fila::ingrediente(r), "unidades"), "nombre"));
}
// An ingredient's stock is a plain number: -1 reads -1.
QString stockDe(const Json& r) { return Formatters::formatQty(sds::numberFrom(r, "existencias")); }
// The dash stands for a null name only; an empty name is shown empty.
QString sucursalDe(const Json& r) {
    const Json& nombre = fieldOrNull(fieldOrNull(r, "sucursal"), "nombre");
    return nombre.is_null() ? QStringLiteral("-") : json_readers::textOrEmpty(nombre);
}

QComboBox* ingredientesCombo(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setAccessibleName(name);
    c->setMinimumWidth(150);
    return c;
}

}  // namespace

IngredientesScreen::IngredientesScreen(IngredientesService& service, ProductosService& productos,
                                       const SessionView& session, std::optional<qint64> sucursalUsuario,
                                       QWidget* parent)
    : QWidget(parent), service_(service), productos_(productos), session_(session), sucursalUsuario_(sucursalUsuario) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);

    actualizar_ = addTitleRefreshRow(col, QStringLiteral("Ingredientes"), this, palette().color(QPalette::ButtonText));

    search_ = makeSearchField(QStringLiteral("Buscar ingrediente..."), this);
    sucursalCombo_ = ingredientesCombo(QStringLiteral("Sucursal"), this);
    tipoCombo_ = ingredientesCombo(QStringLiteral("Tipo"), this);
    tipoCombo_->addItem(QStringLiteral("Todos los Tipos"), QStringLiteral("all"));
    tipoCombo_->addItem(QStringLiteral("Simple"), QStringLiteral("Simple"));
    tipoCombo_->addItem(kCompuesto, kCompuesto);
    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18),
                               QStringLiteral("Agregar Ingrediente"), this);
    agregar_->setAutoDefault(false);
    exportar_ = new QPushButton(
        MaterialIcons::icon(QStringLiteral("download"), palette().color(QPalette::ButtonText), 18),
        QStringLiteral("Exportar"), this);
    exportar_->setAccessibleName(QStringLiteral("Exportar"));
    exportar_->setProperty("variant", QStringLiteral("outlined"));
    exportar_->setAutoDefault(false);

    // The order matters. The search field, the drop-downs and the buttons must exist by now, and
    // the wide row must be built first, because _buildFiltrosMobile() takes its layout as the wide
    // place of each control.
    _buildFiltrosDesktop();
    col->addWidget(wideHolder_);
    _buildFiltrosMobile();
    col->addWidget(filtrosCard_);
    col->addWidget(narrowButtons_);
    // The branches' failed read, told under the filters with "Reintentar".
    sucursalesFallo_ = new RetryBar(this);
    col->addWidget(sucursalesFallo_);
    connect(sucursalesFallo_, &RetryBar::retryRequested, this, [this] { _cargarSucursales(); });

    model_ = new RowsTableModel(this);
    model_->setColumns({{QStringLiteral("#"), idTexto},
                        {QStringLiteral("Nombre"), nombreIngredienteDe},
                        {QStringLiteral("Tipo"), tipoDe},
                        {QStringLiteral("Unidad"), unidadDe},
                        {QStringLiteral("Existencias"), stockDe},
                        {QStringLiteral("Sucursal"), sucursalDe}});
    model_->setActions(QStringLiteral("Acciones"), [this](const Json& r) { return actionsFor(r); });
    view_ = new TableCardsView(model_, this);
    // A retry asks for the current page again, with the filters as they stand.
    connect(view_, &TableCardsView::retryRequested, this, [this] { obtenerIngredientes(state_.currentPage); });
    view_->setBreakpoint(800);
    // At least 1100 px of columns: a narrower table scrolls sideways.
    setUpWideTable(view_, QStringLiteral("Ingredientes"), {70, 260, 130, 130, 130, 200, 240});
    view_->addPager(QStringLiteral("ingredientes"));
    view_->setEmptyText(QStringLiteral("No hay ingredientes disponibles"), TableCardsView::EmptyPlace::Cards);
    view_->setCardFactory([this](int row, QWidget* parent) { return _buildCard(row, parent); });
    col->addWidget(view_, 1);

    connect(actualizar_, &QToolButton::clicked, this, [this] { reload(); });
    // Each change of the text starts a load from page 1, as the current page may not exist in the
    // new result. Replies to earlier texts are dropped by number in obtenerIngredientes().
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.busqueda = text;  // as typed, untrimmed
        obtenerIngredientes(1);
    });
    connect(sucursalCombo_, &QComboBox::activated, this, [this](int index) {
        // An entry without data counts as "all", so the filter in `state_` is never set to an
        // empty text here.
        const QString value = sucursalCombo_->itemData(index).toString();
        state_.sucursal = value.isEmpty() ? QStringLiteral("all") : value;
        refresh();
        obtenerIngredientes(1);
    });
    connect(tipoCombo_, &QComboBox::activated, this, [this](int index) {
        const QString value = tipoCombo_->itemData(index).toString();
        state_.tipo = value.isEmpty() ? QStringLiteral("all") : value;
        obtenerIngredientes(1);
    });
    connect(agregar_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/ingredientes/nuevo")); });
    connect(exportar_, &QPushButton::clicked, this, [this] {
        // The export gets the filters of the moment of the click, and covers the matching rows
        // rather than the page on show.
        ExportIngredientesDialog::show(this, service_, state_.sucursal, state_.tipo, state_.busqueda);
    });
    connect(filtrosCard_, &FiltrosPanel::openChanged, this, [this](bool open) {
        // layoutFilters() sets the panel from this flag on every refresh; if the flag were not
        // kept, the panel would jump back to its former state.
        state_.filtrosAbiertos = open;
        refresh();
    });
    // Crossing the breakpoint changes only the layout: the filter controls move, and nothing is
    // loaded again.
    connect(view_, &TableCardsView::wideChanged, this, [this] { refresh(); });
    model_->connectActions(view_->delegate(), this, [this](const Json& row, const QString& name) { runAction(row, name); });
    connect(view_->pager(), &PagerBar::pageRequested, this, [this](int page) { obtenerIngredientes(page); });

    _aplicarSucursalAdminPorDefecto();
    refresh();
    // The branches and the first page load side by side; the page already carries the
    // administrator's branch.
    _cargarSucursales();
    obtenerIngredientes(1);
}

IngredientesScreen::~IngredientesScreen() = default;

// No value when the session has no role or the user has no branch; otherwise the branch as text,
// the form the filter is kept in: 3 gives "3".
std::optional<QString> IngredientesScreen::_adminSucursalId() const {
    if (!session_.hasRole() || !sucursalUsuario_) return std::nullopt;
    return QString::number(*sucursalUsuario_);
}

// Replaces only the "all" filter, so a branch that is already set stays. It has to run before the
// first load, which reads the filter when it starts.
void IngredientesScreen::_aplicarSucursalAdminPorDefecto() {
    if (state_.sucursal != QLatin1String("all")) return;
    if (const auto id = _adminSucursalId(); id && !id->isEmpty()) state_.sucursal = *id;
}

void IngredientesScreen::_buildFiltrosDesktop() {
    wideHolder_ = makeFilaFiltros(this).holder;
}

void IngredientesScreen::_buildFiltrosMobile() {
    filtrosCard_ = new FiltrosPanel(this);
    QVBoxLayout* filtrosColumn = filtrosCard_->bodyLayout();
    sucursalLabel_ = new QLabel(QStringLiteral("Sucursal"), filtrosCard_->body());
    sucursalLabel_->setBuddy(sucursalCombo_);
    tipoLabel_ = new QLabel(QStringLiteral("Tipo"), filtrosCard_->body());
    tipoLabel_->setBuddy(tipoCombo_);
    filtrosColumn->addWidget(sucursalLabel_);
    filtrosColumn->addWidget(tipoLabel_);

    narrowButtons_ = new QWidget(this);
    auto* narrowButtonsRow = new QHBoxLayout(narrowButtons_);
    narrowButtonsRow->setContentsMargins(0, 0, 0, 0);

    // Wide, centred between the row's two stretches (the search at least 220 px); narrow,
    // the search and each drop-down under its caption in "Filtros", the buttons under it.
    QLayout* wideRow = wideHolder_->layout();
    // The two captions are all the panel's column holds at this point. The search goes to index 0,
    // above both, and each drop-down is placed after its own caption, so the narrow order does not
    // depend on fixed positions further down.
    filtrosFila_.add({.widget = search_,
                      .wide = {.layout = wideRow, .index = 1},
                      .narrow = {.layout = filtrosColumn, .index = 0},
                      .wideMinWidth = 220});
    filtrosFila_.add({.widget = sucursalCombo_,
                      .wide = {.layout = wideRow, .index = 2},
                      .narrow = {.layout = filtrosColumn, .after = sucursalLabel_}});
    filtrosFila_.add({.widget = tipoCombo_,
                      .wide = {.layout = wideRow, .index = 3},
                      .narrow = {.layout = filtrosColumn, .after = tipoLabel_}});
    filtrosFila_.add({.widget = agregar_, .wide = {.layout = wideRow, .index = 4}, .narrow = {.layout = narrowButtonsRow}});
    filtrosFila_.add({.widget = exportar_, .wide = {.layout = wideRow, .index = 5}, .narrow = {.layout = narrowButtonsRow}});
}

// Moves the filter controls between the wide row and the narrow panel and shows only the holder in
// use. The view decides which one applies, so the table and the filters switch together.
void IngredientesScreen::layoutFilters() {
    const bool wide = view_->isWide();
    const bool puedeCrear = session_.hasPermission(QStringLiteral("ingredientes.crear"));
    // The label is changed only when apply() returns true; the narrow layout has the shorter text.
    // The accessible name is copied from the label afterwards, so the two agree.
    if (filtrosFila_.apply(wide)) agregar_->setText(wide ? QStringLiteral("Agregar Ingrediente") : QStringLiteral("Agregar"));
    agregar_->setAccessibleName(agregar_->text());
    wideHolder_->setVisible(wide);
    filtrosCard_->setVisible(!wide);
    narrowButtons_->setVisible(!wide);
    sucursalLabel_->setVisible(!wide);
    tipoLabel_->setVisible(!wide);
    filtrosCard_->setOpen(state_.filtrosAbiertos);
    // Permissions are asked anew on every rebuild.
    agregar_->setVisible(puedeCrear);
}

void IngredientesScreen::fillSucursales() {
    // Rebuilt when the filter or the number of branches changes, so that a preselected
    // branch shows its name once the branches have come.
    const int count = state_.sucursales.is_array() ? static_cast<int>(state_.sucursales.size()) : 0;
    // With branch "3" preselected and no branches loaded the count is 0; when five arrive, 5
    // differs from 0 and the selector is filled again, now with names. Other refreshes leave at
    // this line and do not disturb the selector.
    if (count == filledBranches_ && state_.sucursal == filledSucursal_) return;
    filledBranches_ = count;
    filledSucursal_ = state_.sucursal;
    fillSucursalFilter(sucursalCombo_, state_.sucursales, state_.sucursal);
}

// Brings every widget in line with `state_` and loads nothing itself, so it may be called after
// any change and as often as needed.
void IngredientesScreen::refresh() {
    layoutFilters();
    fillSucursales();
    // No branch to choose while their read failed: the bar under the filters says why.
    sucursalCombo_->setEnabled(!sucursalesFallo_->hasError());
    {
        const QSignalBlocker block(tipoCombo_);
        tipoCombo_->setCurrentIndex(std::max(0, tipoCombo_->findData(state_.tipo)));
    }
    // During a load the former rows and page numbers stay in place and only the busy state
    // changes, so the list does not go blank between pages.
    if (!state_.loading) {
        model_->setRows(state_.rows);
        view_->pager()->setPage(state_.currentPage, state_.lastPage, state_.total);
    }
    view_->setBusy(state_.loading);
}

QLabel* IngredientesScreen::sinIngredientesLabel() const { return view_->emptyLabel(); }

// Both names give the same bar, as the view has a single pager.
PagerBar* IngredientesScreen::tablePager() const { return view_->pager(); }
PagerBar* IngredientesScreen::pager() const { return view_->pager(); }

// Builds the row's actions from the session's permissions and the row's type. The names are also
// the keys that runAction() compares, so a change of text here needs the same change there and in
// _buildCard().
QList<RowAction> IngredientesScreen::actionsFor(const Json& row) const {
    // Without an integer id a row can be neither opened nor copied.
    const bool idOk = idEntero(row).has_value();
    auto can = [this](const char* key) { return session_.hasPermission(QString::fromLatin1(key)); };
    QList<RowAction> out;
    // "Producir" and "Transferir" carry no condition on the id: runAction() handles both before it
    // looks for one and passes the whole row on.
    if (tipoDe(row) == kCompuesto && can("ingredientes.editar")) out.append(RowAction(QStringLiteral("Producir")));
    if (can("ingredientes.ver")) {
        out.append({QStringLiteral("Ver"), idOk});
        out.append({QStringLiteral("Movimientos"), idOk, QStringLiteral("inventory")});
    }
    if (can("ingredientes.editar")) out.append({QStringLiteral("Editar"), idOk});
    if (can("ingredientes.crear")) out.append({QStringLiteral("Duplicar"), idOk});
    if (can("transferencias.crear")) out.append(RowAction(QStringLiteral("Transferir")));
    return out;
}

QWidget* IngredientesScreen::_buildCard(int row, QWidget* parent) {
    const Json& r = model_->rowAt(row);
    const bool compuesto = tipoDe(r) == kCompuesto;
    // The type told by colour and icon: a teal card with a layers badge for a composite,
    // a blue one with a grain badge otherwise.
    auto* frame = new QFrame(parent);
    // The style rules below select by this name, so the background and border stay on the frame
    // and do not spread to the widgets inside it.
    frame->setObjectName(QStringLiteral("IngredienteCard"));
    frame->setProperty("tipo", compuesto ? QStringLiteral("compuesto") : QStringLiteral("simple"));
    frame->setStyleSheet(
        QStringLiteral("#IngredienteCard { background: %1; border: 1px solid %2; border-radius: 8px; }"
                       "#IngredienteCard QLabel { color: %3; }")
            .arg(compuesto ? QStringLiteral("#E0F2F1") : QStringLiteral("#E3F2FD"),
                 compuesto ? QStringLiteral("#80CBC4") : QStringLiteral("#90CAF9"),
                 compuesto ? QStringLiteral("#102A27") : QStringLiteral("#0D2137")));
    auto* linea = new QHBoxLayout(frame);
    linea->setContentsMargins(10, 10, 4, 4);
    auto* badge = new QLabel(frame);
    badge->setObjectName(QStringLiteral("IngredienteBadge"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("#IngredienteBadge { background: %1; border-radius: 6px; }")
                             .arg(compuesto ? QStringLiteral("#00897B") : QStringLiteral("#1E88E5")));
    badge->setPixmap(MaterialIcons::icon(compuesto ? QStringLiteral("layers") : QStringLiteral("grain"),
                                         QColor(Qt::white), 24)
                         .pixmap(24, 24));
    badge->setAccessibleName(tipoDe(r));
    linea->addWidget(badge, 0, Qt::AlignTop);
    auto* card = new RecordCard(nombreIngredienteDe(r), frame);
    // The card carries the same type property as its frame.
    card->setProperty("tipo", frame->property("tipo"));
    card->setBorderless();
    linea->addWidget(card, 1);
    QLabel* idLine = card->addLine(QStringLiteral("ID: ") + idTexto(r));
    idLine->setStyleSheet(QStringLiteral("color: #616161; font-size: 9pt;"));
    card->addChip(QStringLiteral("Tipo: ") + tipoDe(r), compuesto ? QStringLiteral("layers") : QStringLiteral("grain"));
    card->addChip(QStringLiteral("Unidad: ") + unidadDe(r), QStringLiteral("straighten"));
    card->addChip(QStringLiteral("Stock: ") + stockDe(r), QStringLiteral("inventory_2"));
    card->addChip(QStringLiteral("Sucursal: ") + sucursalDe(r), QStringLiteral("store"));
    card->setTrailingMenu(actionsFor(r));
    // The handler keeps its own copy, because the model's rows are replaced by refresh() while `r`
    // is only a reference held during this call.
    const Json copy = r;
    connect(card, &RecordCard::actionTriggered, this, [this, copy](const QString& name) {
        // These open dialogs or leave: they wait until the menu has closed.
        if (name == QLatin1String("Producir") || name == QLatin1String("Duplicar") ||
            name == QLatin1String("Transferir")) {
            // A delay of 0 runs the action on the next turn of the event loop. With `this` as
            // context the call is dropped if the screen is destroyed first, and row and name are
            // captured by value because the signal's arguments are gone by then.
            QTimer::singleShot(0, this, [this, copy, name] { runAction(copy, name); });
            return;
        }
        runAction(copy, name);
    });
    return frame;
}

QList<RecordCard*> IngredientesScreen::cards() const {
    QList<RecordCard*> out;
    for (QWidget* w : view_->cards())
        if (auto* c = w->findChild<RecordCard*>()) out << c;
    return out;
}

// Keeps the page and the filters, unlike a filter change, which goes back to page 1.
void IngredientesScreen::reload() { obtenerIngredientes(state_.currentPage); }

void IngredientesScreen::runAction(const Json& row, const QString& name) {
    QPointer<IngredientesScreen> self(this);
    // The dialogs may call back after the screen is gone; the guarded pointer is null by then and
    // the reload is skipped.
    auto onDone = [self] {
        if (self) self->reload();
    };
    if (name == QLatin1String("Producir")) {
        ProduceIngredientDialog::show(this, row, service_, onDone);
        return;
    }
    if (name == QLatin1String("Transferir")) {
        transferir(row);
        return;
    }
    // The remaining actions build a route from the id, so a row without an integer id does nothing
    // here. An unknown name also passes through without effect.
    const auto id = idEntero(row);
    if (!id) return;
    const QString idText = QString::number(*id);
    if (name == QLatin1String("Ver")) Navigator::go(QStringLiteral("/ingredientes/ver/") + idText);
    else if (name == QLatin1String("Movimientos"))
        Navigator::go(QStringLiteral("/ingredientes/") + idText + QStringLiteral("/movimientos"));
    else if (name == QLatin1String("Editar")) Navigator::go(QStringLiteral("/ingredientes/editar/") + idText);
    else if (name == QLatin1String("Duplicar"))
        Navigator::go(QStringLiteral("/ingredientes/nuevo?duplicar=") + idText);
}

// The row is taken by value, since the caller's row may be gone before the coroutine ends. No
// member is used after the await, so only the callback needs to check that the screen still
// exists.
QCoro::Task<void> IngredientesScreen::transferir(Json row) {
    QPointer<IngredientesScreen> self(this);
    auto onDone = [self] {
        if (self) self->reload();
    };
    // Without the branches (their read failed) the dialog reads them and tells a failure.
    QCoro::Task<void> dialog =
        TransferIngredientDialog::show(this, std::move(row), service_, state_.sucursales, onDone, &productos_);
    co_await std::move(dialog);
}

QCoro::Task<void> IngredientesScreen::_cargarSucursales() {
    QPointer<IngredientesScreen> self(this);
    // The call takes the next number, and a reply is used only if that number is still the newest.
    // Two quick retries thus end with the later answer, whichever arrives first.
    const unsigned seq = ++sucursalesSeq_;
    sucursalesFallo_->setRetrying(true);
    try {
        // A failed read is told: the transfer would otherwise offer no branch without a word.
        QCoro::Task<Json> request = productos_.leerTablasForaneas();
        const Json tablas = co_await std::move(request);
        // `self` is tested first: if the screen is gone, reading `sucursalesSeq_` would touch a
        // destroyed object.
        if (!self || seq != sucursalesSeq_) co_return;
        // Thrown inside the try block, so a malformed reply takes the same path as a failed
        // request: a toast and the bar with "Reintentar".
        if (!tablas.is_object()) throw JsonReadError(QStringLiteral("las tablas no son un objeto"));
        const Json& lista = fieldOrNull(tablas, "sucursales");
        // A missing list is accepted and becomes an empty array below; only a value of another
        // kind is an error.
        if (!lista.is_null() && !lista.is_array()) throw JsonReadError(QStringLiteral("sucursales no es una lista"));
        state_.sucursales = lista.is_array() ? lista : Json::array();
        sucursalesFallo_->setError(QString());
    } catch (const std::exception& e) {
        if (!self || seq != sucursalesSeq_) co_return;
        const QString text = QStringLiteral("Error cargando sucursales: ") + apiErrorText(e);
        ToastService::show(this, text, true);
        sucursalesFallo_->setError(text);
    }
    // Reached after success and failure alike, but not by a superseded call, which must leave the
    // bar to the newer one. refresh() then enables or disables the branch selector by the bar's
    // error.
    sucursalesFallo_->setRetrying(false);
    refresh();
}

QCoro::Task<void> IngredientesScreen::obtenerIngredientes(int page) {
    // With loads 5 and 6 under way, reply 5 finds `loadSeq_` at 6 and leaves without clearing the
    // busy state, which load 6 ends. The filters are read when the request is made, so each number
    // belongs to one set of filters.
    const unsigned seq = ++loadSeq_;
    state_.loading = true;
    refresh();
    QPointer<IngredientesScreen> self(this);
    try {
        QCoro::Task<Json> request = service_.obtenerIngredientes(page, state_.sucursal, state_.tipo, state_.busqueda);
        const Json reply = co_await std::move(request);
        if (!self) co_return;
        // A reply that a newer load superseded is dropped.
        if (seq != loadSeq_) co_return;
        // A reply without its list of ingredients (a message, say) is a failed read, never an empty list.
        if (reply.is_object() && !fieldOrNull(reply, "data").is_array())
            throw JsonReadError(QStringLiteral("la lista de ingredientes no es una lista"));
        // Stores the page in `state_` only; the model gets the rows from refresh() at the end.
        record_replies::tomarPagina(record_replies::paginaConMeta(reply), state_, false);
    } catch (const std::exception& e) {
        // The failure of a superseded load is silent as well, since its result no longer matters.
        if (!self || seq != loadSeq_) co_return;
        ToastService::show(this, QStringLiteral("Error al obtener ingredientes: ") + apiErrorText(e), true);
        // A list that holds no rows says why, with "Reintentar", rather than look empty.
        if (model_->rowCount() == 0) view_->setError(QStringLiteral("Error al obtener ingredientes: ") + apiErrorText(e));
    }
    if (!self || seq != loadSeq_) co_return;
    // Cleared before refresh(), which hands rows and page numbers to the view only when no load is
    // running. After a failure this also ends the busy display.
    state_.loading = false;
    refresh();
}

QToolButton* IngredientesScreen::filtrosHeader() const { return filtrosCard_->header(); }
QWidget* IngredientesScreen::filtrosPanel() const { return filtrosCard_; }
QWidget* IngredientesScreen::filtrosBody() const { return filtrosCard_->body(); }

#include "moc_ingredientes_screen.cpp"
