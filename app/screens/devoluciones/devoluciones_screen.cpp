/*
 * Shows the returns in pages, as a table or as cards, with filters and with actions to create,
 * edit and void. The filters, the page and the loading flag live in `state_`; user actions lead to
 * `_load`, which asks the service and fills the model, and `refresh` then brings the widgets in
 * line with `state_`. Table and cards read the same model and both send their actions to
 * `runAction`. Voiding goes through a dialog to `anular`, which reloads the current page on
 * success. The service calls are coroutines, so each checks that the screen still exists before
 * touching it again.
 */
#include "screens/devoluciones/devoluciones_screen.h"

#include <stdexcept>

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/branch_list_page.h"
#include "core/record_replies.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "screens/devoluciones/anular_devolucion_dialog.h"
#include "screens/devoluciones/devolucion_texto.h"
#include "screens/stock/fila_filtros.h"
#include "services/devoluciones_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/filter_combo.h"
#include "widgets/search_field.h"
#include "widgets/filtros_panel.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/screen_title_row.h"
#include "widgets/table_cards_view.h"
#include "widgets/wide_table.h"

namespace dt = devolucion_texto;

namespace {

// These labels are also the action keys: `actionsFor` puts them on the row and `runAction`
// compares against them, so both must use the same constants.
const QString kEditar = QStringLiteral("Editar");
const QString kAnular = QStringLiteral("Anular devolución");
// Zero-based place of "Estado" in the constructor's column list ("#" is 0, "Motivo" 4, "Estado"
// 5). Adding or moving a column before it means changing this number, or the red style lands on
// another cell.
const int kColumnaEstadoDevolucion = 5;

// Reads row[key].nombre, as in {"cliente": {"nombre": "Ana"}} → "Ana". A dash stands in when the
// row or the member is no object, or when either name is missing.
QString devolucionNombreDe(const Json& row, const char* key) {
    const Json* o = row.is_object() ? json_readers::field(row, key) : nullptr;
    const Json* nombre = o && o->is_object() ? json_readers::field(*o, "nombre") : nullptr;
    return nombre ? dt::texto(*nombre) : QStringLiteral("-");
}
QString devolucionIdTexto(const Json& r) { return QStringLiteral("#") + dt::campo(r, "id"); }
QString devolucionFecha(const Json& r) { return dt::fechaCorta(dt::campo(r, "fecha")); }
QString devolucionSucursal(const Json& r) { return devolucionNombreDe(r, "sucursal"); }
QString devolucionCliente(const Json& r) { return devolucionNombreDe(r, "cliente"); }
QString devolucionGuion(const Json& r, const char* key) {
    const Json* v = r.is_object() ? json_readers::field(r, key) : nullptr;
    return v ? dt::texto(*v) : QStringLiteral("-");
}
QString devolucionMotivo(const Json& r) { return devolucionGuion(r, "motivo"); }
QString devolucionEstado(const Json& r) { return devolucionGuion(r, "estado"); }
// Counts the entries of `detalle`, not the quantities inside them: two lines show 2 whatever
// amount each returns. A missing or non-array `detalle` shows 0.
QString devolucionItems(const Json& r) {
    const Json* d = r.is_object() ? json_readers::field(r, "detalle") : nullptr;
    return QString::number(d && d->is_array() ? d->size() : 0);
}

// The state of a voided return in red and bold.
class DevolucionesTableModel : public RowsTableModel {
public:
    using RowsTableModel::RowsTableModel;
    // Answers two roles for the state cell of a voided row and leaves the rest to the base model.
    // The row check must stay ahead of `rowAt`, so that an index past the last row is never looked
    // up.
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.isValid() && index.column() == kColumnaEstadoDevolucion && index.row() < rowCount() &&
            DevolucionesScreen::anulada(rowAt(index.row()))) {
            if (role == Qt::ForegroundRole) return QColor(0xC6, 0x28, 0x28);
            if (role == Qt::FontRole) {
                QFont f;
                f.setBold(true);
                return f;
            }
        }
        return RowsTableModel::data(index, role);
    }
};

QComboBox* devolucionesCombo(const QString& name, QWidget* parent) {
    QComboBox* c = makeFilterCombo(name, parent);
    c->setMinimumWidth(150);
    return c;
}

}  // namespace

// The one test for a voided return, used by the table style, the cards and the actions. Case does
// not matter ("ANULADA" counts), and a row without `estado` counts as not voided.
bool DevolucionesScreen::anulada(const Json& row) {
    return dt::campo(row, "estado").toLower() == QLatin1String("anulada");
}

DevolucionesScreen::DevolucionesScreen(DevolucionesService& service, const SessionView& session,
                                       std::optional<qint64> sucursalUsuario, QWidget* parent)
    : QWidget(parent), service_(service), session_(session), sucursalUsuario_(sucursalUsuario) {
    setObjectName(QStringLiteral("DevolucionesScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);

    actualizar_ = addTitleRefreshRow(col, QStringLiteral("Devoluciones"), this, themeIconColor());

    search_ = makeSearchField(QStringLiteral("Buscar (motivo, fecha, producto...)"), this);
    sucursalCombo_ = devolucionesCombo(QStringLiteral("Sucursal"), this);
    estadoCombo_ = devolucionesCombo(QStringLiteral("Estado"), this);
    // The second argument is the item's data, the value the filter works with; "all" is also the
    // fallback handed to `followFilterCombo` below.
    estadoCombo_->addItem(QStringLiteral("Todos los Estados"), QStringLiteral("all"));
    estadoCombo_->addItem(QStringLiteral("Registrada"), QStringLiteral("Registrada"));
    estadoCombo_->addItem(QStringLiteral("Anulada"), QStringLiteral("Anulada"));
    ordenCombo_ = devolucionesCombo(QStringLiteral("Orden"), this);
    addFechaOrdenItems(ordenCombo_);
    nueva_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), themeIconColor(), 18), QStringLiteral("Nueva"), this);
    nueva_->setAutoDefault(false);

    const FilaFiltros fila = makeFilaFiltros(this);
    wideHolder_ = fila.holder;
    col->addWidget(wideHolder_);

    filtrosCard_ = new FiltrosPanel(this);
    col->addWidget(filtrosCard_);
    // Wide, centred between the row's two stretches (the search at least 240 px); narrow,
    // one under the other in "Filtros".
    int enFila = 1;
    // The order of this list sets the order in both layouts: in the wide row the search takes
    // index 1 and "Nueva" index 5, index 0 being the leading stretch.
    for (QWidget* w : {static_cast<QWidget*>(search_), static_cast<QWidget*>(sucursalCombo_),
                       static_cast<QWidget*>(estadoCombo_), static_cast<QWidget*>(ordenCombo_),
                       static_cast<QWidget*>(nueva_)})
        filtrosFila_.add({.widget = w,
                          .wide = {.layout = fila.row, .index = enFila++},
                          .narrow = {.layout = filtrosCard_->bodyLayout()},
                          .wideMinWidth = w == search_ ? 240 : 0});

    model_ = new DevolucionesTableModel(this);
    model_->setColumns({{QStringLiteral("#"), devolucionIdTexto},
                        {QStringLiteral("Fecha"), devolucionFecha},
                        {QStringLiteral("Sucursal"), devolucionSucursal},
                        {QStringLiteral("Cliente"), devolucionCliente},
                        {QStringLiteral("Motivo"), devolucionMotivo},
                        {QStringLiteral("Estado"), devolucionEstado},
                        {QStringLiteral("Items"), devolucionItems}});
    model_->setActions(QStringLiteral("Acciones"), [this](const Json& r) { return actionsFor(r); });

    content_ = new QStackedWidget(this);
    view_ = new TableCardsView(model_, content_);
    connect(view_, &TableCardsView::retryRequested, this, [this] { _load(state_.currentPage); });
    view_->setBreakpoint(kAnchoAmplio);
    // 1120 px of columns at least: a narrower window scrolls the table sideways.
    setUpWideTable(view_, QStringLiteral("Devoluciones"), {70, 120, 180, 220, 220, 120, 70, 120});
    // The cards page shows the total above them and a pager of its own without it.
    view_->addPager(QStringLiteral("devoluciones"), TableCardsView::PagerPlace::TableOnly);
    cardsTotal_ = new QLabel(view_->cardsPage());
    QFont bold = cardsTotal_->font();
    bold.setBold(true);
    cardsTotal_->setFont(bold);
    // The total goes in at index 0 and the pager is appended after it, so the cards lie between
    // them. The cast is unchecked and relies on the cards page having a QVBoxLayout.
    static_cast<QVBoxLayout*>(view_->cardsPage()->layout())->insertWidget(0, cardsTotal_);
    cardsPager_ = new PagerBar(QStringLiteral("devoluciones"), view_->cardsPage());
    cardsPager_->hideTotal();
    view_->cardsPage()->layout()->addWidget(cardsPager_);
    view_->setCardFactory([this](int row, QWidget* parent) { return buildCard(row, parent); });
    content_->addWidget(view_);
    vacio_ = new QLabel(QStringLiteral("Sin devoluciones"), content_);
    vacio_->setAlignment(Qt::AlignCenter);
    content_->addWidget(vacio_);
    col->addWidget(content_, 1);

    connect(actualizar_, &QToolButton::clicked, this, [this] { _load(state_.currentPage); });
    // The search runs on Enter, not on each keystroke. A new search or filter starts at page 1,
    // because the page now shown may not exist in the new result.
    connect(search_, &QLineEdit::returnPressed, this, [this] { _load(1); });
    followFilterCombo(sucursalCombo_, this, state_.sucursal, QStringLiteral("all"), [this] {
        refresh();
        _load(1);
    });
    followFilterCombo(estadoCombo_, this, state_.estado, QStringLiteral("all"), [this] { _load(1); });
    followFilterCombo(ordenCombo_, this, state_.orden, QStringLiteral("Fecha creado Desc"), [this] { _load(1); });
    connect(nueva_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/devoluciones/nuevo")); });
    // The open state is kept in `state_` because `layoutFilters` sets the panel from it on every
    // refresh; without this line the next refresh would undo the user's click.
    connect(filtrosCard_, &FiltrosPanel::openChanged, this, [this](bool open) {
        state_.filtrosAbiertos = open;
        refresh();
    });
    // Crossing the breakpoint has to move the filters between the row and the panel, which
    // `refresh` does through `layoutFilters`.
    connect(view_, &TableCardsView::wideChanged, this, [this] { refresh(); });
    model_->connectActions(view_->delegate(), this, [this](const Json& row, const QString& name) { runAction(row, name); });
    for (PagerBar* p : {view_->pager(), cardsPager_})
        connect(p, &PagerBar::pageRequested, this, [this](int page) { _load(page); });

    // The branch must be settled before `_load(1)`, which reads `state_.sucursal` as soon as it is
    // called. The two reads below are not awaited: they run side by side and may end in either
    // order, so neither may rely on the other's result.
    state_.sucursal = branch_list::defaultBranch(state_.sucursal, session_, sucursalUsuario_);
    refresh();
    _cargarSucursales();
    _load(1);
}

DevolucionesScreen::~DevolucionesScreen() = default;

PagerBar* DevolucionesScreen::tablePager() const { return view_->pager(); }
QWidget* DevolucionesScreen::currentContent() const { return content_->currentWidget(); }
AnularDevolucionDialog* DevolucionesScreen::anularDialog() const { return anularDialog_.data(); }

// Fills the branch filter on its own, apart from the list. A failure shows a toast and keeps the
// branches already in `state_`, so the returns can still be read.
QCoro::Task<void> DevolucionesScreen::_cargarSucursales() {
    QPointer<DevolucionesScreen> self(this);
    try {
        QCoro::Task<Json> request = service_.obtenerSucursales();
        const Json lista = co_await std::move(request);
        // The screen may have been closed during the wait. `self` is then null, and going on would
        // use a destroyed object, so this check comes before any member is touched.
        if (!self) co_return;
        state_.sucursales = lista;
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Error cargando sucursales: ") +
                                     dt::friendlyError(e, QStringLiteral("no se pudo leer la lista")),
                           true);
    }
    refresh();
}

// Reads one page with the filters as they stand at the call. The rows and the page number in
// `state_` change only after a good reply: if page 3 fails while page 2 is shown, page 2 stays and
// the closing `refresh` sets the pagers back to 2.
QCoro::Task<void> DevolucionesScreen::_load(int page) {
    QPointer<DevolucionesScreen> self(this);
    state_.loading = true;
    refresh();
    try {
        QCoro::Task<Json> request =
            service_.obtenerDevoluciones(search_->text().trimmed(), state_.estado, state_.orden, page, state_.sucursal);
        const Json reply = co_await std::move(request);
        if (!self) co_return;
        // Text or nothing where a page was expected: an error, not an empty list.
        state_.setPage(record_replies::leerPagina(reply, page, QStringLiteral("La lista de devoluciones no es una lista")));
        model_->setRows(state_.rows);
        // Clears the message of an earlier failure; while it stood, `refresh` would not show "Sin
        // devoluciones" for a list that is now truly empty.
        view_->setError(QString());
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString texto = QStringLiteral("Error cargando devoluciones: ") +
                              dt::friendlyError(e, QStringLiteral("no se pudo leer la lista"));
        ToastService::show(this, texto, true);
        // A list that holds no rows says why, with "Reintentar", rather than look empty.
        if (model_->rowCount() == 0) view_->setError(texto);
    }
    // The flag must drop before `refresh`, which skips the pagers, the total and the empty text
    // while loading. `loaded` comes last, after success and failure alike, so a listener finds the
    // widgets up to date.
    state_.loading = false;
    refresh();
    emit loaded();
}

// A missing permission removes the action, while a voided row keeps it disabled with a label that
// tells why. With both permissions, a live row offers "Editar" and "Anular devolución"; a voided
// one shows "Devolución anulada" and "Ya anulada".
QList<RowAction> DevolucionesScreen::actionsFor(const Json& row) const {
    const bool voided = anulada(row);
    QList<RowAction> out;
    if (session_.hasPermission(QStringLiteral("devoluciones.editar")))
        out.append(voided ? RowAction(QStringLiteral("Devolución anulada"), false, QStringLiteral("edit"))
                          : RowAction(kEditar, true, QStringLiteral("edit")));
    if (session_.hasPermission(QStringLiteral("devoluciones.anular")))
        out.append(voided ? RowAction(QStringLiteral("Ya anulada"), false, QStringLiteral("block"))
                          : RowAction(kAnular, true, QStringLiteral("block")));
    return out;
}

// Common end of the table's and the cards' actions. State and permission are checked again here,
// since the row was drawn earlier and the session may have changed since. The labels of disabled
// actions match neither branch.
void DevolucionesScreen::runAction(const Json& row, const QString& name) {
    if (anulada(row)) return;
    const QString id = dt::campo(row, "id");
    if (id.isEmpty()) return;
    if (name == kEditar && session_.hasPermission(QStringLiteral("devoluciones.editar")))
        Navigator::go(QStringLiteral("/devoluciones/editar/") + id);
    else if (name == kAnular && session_.hasPermission(QStringLiteral("devoluciones.anular")))
        _showAnularModal(row);
}

void DevolucionesScreen::_showAnularModal(const Json& row) {
    // An id that does not read as an integer opens no dialog, as `anular` needs a number for the
    // service.
    const std::optional<qint64> id = json_readers::parseInteger(dt::campo(row, "id"));
    if (!id) return;
    auto* d = new AnularDevolucionDialog(*id, this);
    BusyConfirmDialog::openIn(anularDialog_, d, this,
                              [this](QPointer<AnularDevolucionDialog> dialog) { anular(dialog); });
}

// Runs when the dialog is confirmed. The busy check stops a second confirmation from sending the
// request twice, and the id is read before the wait because the dialog may be gone afterwards.
QCoro::Task<void> DevolucionesScreen::anular(QPointer<AnularDevolucionDialog> dialog) {
    QPointer<DevolucionesScreen> self(this);
    if (!dialog || dialog->isBusy()) co_return;
    const qint64 id = dialog->devolucionId();
    dialog->setBusy(true);
    try {
        QCoro::Task<Json> request = service_.anularDevolucion(id);
        const Json reply = co_await std::move(request);
        if (!self) co_return;
        // A reply can arrive normally and still carry an `error` member; that counts as a failure,
        // so its text is shown and the list is not reloaded.
        const Json* error = reply.is_object() ? json_readers::field(reply, "error") : nullptr;
        if (error) {
            ToastService::show(this, dt::texto(*error), true);
        } else {
            ToastService::show(this, QStringLiteral("Devolución anulada"), false, true);
            // Screen and dialog can go away independently, so the dialog has its own check even
            // though `self` was tested above.
            if (dialog) dialog->succeed();
            _load(state_.currentPage);
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Error anulando devolución: ") +
                                     dt::friendlyError(e, QStringLiteral("No se pudo anular la devolución")),
                           true);
    }
    // Reached after either outcome. After a failure this frees the dialog for another try, as
    // `succeed` was not called.
    if (dialog) dialog->setBusy(false);
    emit anulacionDone();
}

QWidget* DevolucionesScreen::buildCard(int row, QWidget* parent) {
    const Json& r = model_->rowAt(row);
    const bool voided = anulada(r);
    auto* card = new RecordCard(devolucionIdTexto(r), parent);
    card->setTrailingChip(devolucionEstado(r));
    // The chip is the label carrying a `chipText` property, so it must be set before this search.
    // Red marks a voided return; any other state, even an empty one, gets green.
    for (QLabel* chip : card->findChildren<QLabel*>())
        if (chip->property("chipText").isValid())
            chip->setStyleSheet(voided ? QStringLiteral("QLabel { color: #c62828; background: #ffebee; border-radius: 10px; padding: 2px 8px; }")
                                       : QStringLiteral("QLabel { color: #2e7d32; background: #e8f5e9; border-radius: 10px; padding: 2px 8px; }"));
    card->addLine(QStringLiteral("Fecha: ") + devolucionFecha(r));
    card->addLine(QStringLiteral("Sucursal: ") + devolucionSucursal(r));
    card->addLine(QStringLiteral("Cliente: ") + devolucionCliente(r));
    card->addLine(QStringLiteral("Motivo: ") + devolucionMotivo(r));
    card->addLine(QStringLiteral("Items: ") + devolucionItems(r));
    for (const RowAction& a : actionsFor(r)) {
        QPushButton* b = card->addButton(a);
        b->setEnabled(a.enabled);
        b->setToolTip(a.name);
    }
    // The click handler keeps its own copy: `r` points into the model, whose rows the next load
    // replaces.
    const Json copy = r;
    connect(card, &RecordCard::actionTriggered, this, [this, copy](const QString& name) {
        // The dialog opens once the click is over.
        QTimer::singleShot(0, this, [this, copy, name] { runAction(copy, name); });
    });
    return card;
}

QList<RecordCard*> DevolucionesScreen::cards() const {
    QList<RecordCard*> out;
    for (QWidget* w : view_->cards())
        if (auto* c = qobject_cast<RecordCard*>(w)) out << c;
    return out;
}

// Runs on every refresh but refills the combo only when layout, chosen branch or number of
// branches changes. Branch "all" with 4 branches in the wide layout gives
// "devolucion-sucursal-desktop-all-4". Anything else that should cause a refill has to become part
// of this key.
void DevolucionesScreen::fillSucursales() {
    const int count = state_.sucursales.is_array() ? int(state_.sucursales.size()) : 0;
    const QString key = (view_->isWide() ? QStringLiteral("devolucion-sucursal-desktop-")
                                         : QStringLiteral("devolucion-sucursal-mobile-")) +
                        state_.sucursal + QLatin1Char('-') + QString::number(count);
    if (key == sucursalesKey_) return;
    sucursalesKey_ = key;
    fillSucursalFilter(sucursalCombo_, state_.sucursales, state_.sucursal, SucursalEntries::EveryEntry);
}

void DevolucionesScreen::layoutFilters() {
    const bool wide = view_->isWide();
    // The button's text depends on the layout alone, so it is set only when `apply` reports a
    // change.
    if (filtrosFila_.apply(wide)) {
        nueva_->setText(wide ? QStringLiteral("Nueva") : QStringLiteral("Nueva Devolución"));
        nueva_->setAccessibleName(nueva_->text());
    }
    wideHolder_->setVisible(wide);
    filtrosCard_->setVisible(!wide);
    filtrosCard_->setOpen(state_.filtrosAbiertos);
    // Permissions are asked anew on every rebuild.
    nueva_->setVisible(session_.hasPermission(QStringLiteral("devoluciones.crear")));
    // No new return can be started from here while a page is loading; the `refresh` that ends
    // `_load` enables the button again.
    nueva_->setEnabled(!state_.loading);
}

// Brings every widget in line with `state_` and may be called at any time. During a load the
// pagers and the total keep their last values, as the new ones are not known yet.
void DevolucionesScreen::refresh() {
    layoutFilters();
    fillSucursales();
    filtros_registro::mostrarEstadoYOrden(estadoCombo_, ordenCombo_, state_);
    if (!state_.loading) {
        for (PagerBar* p : {view_->pager(), cardsPager_}) p->setPage(state_.currentPage, state_.lastPage, state_.total);
        cardsTotal_->setText(QStringLiteral("Total: ") + QString::number(state_.total) + QStringLiteral(" devoluciones"));
    }
    view_->setBusy(state_.loading);
    // A failed read with no rows is told by the list's failed-read page, not the empty text.
    const bool vacia = !state_.loading && model_->rowCount() == 0 && !view_->hasError();
    // The first load shows the list as busy, a good reply with 0 rows switches to "Sin
    // devoluciones", and a failed one stays on the list page with its error.
    content_->setCurrentWidget(vacia ? static_cast<QWidget*>(vacio_) : view_);
}

QToolButton* DevolucionesScreen::filtrosHeader() const { return filtrosCard_->header(); }
QWidget* DevolucionesScreen::filtrosPanel() const { return filtrosCard_; }
QWidget* DevolucionesScreen::filtrosBody() const { return filtrosCard_->body(); }

#include "moc_devoluciones_screen.cpp"
