/*
 * Lists damaged stock records a page at a time, with filters and row actions, as a table when wide
 * and as cards when narrow. _load sends the filters, applyPage puts the reply into state_, and
 * refresh copies it to shown_ and redraws. The model's rows are only indexes into shown_, so the
 * two must change together. Table and card actions meet in runAction, which finds the record again
 * by id before opening a dialog or a route. Edits and deletes pass through enviarCambio, which
 * locks the record while its request runs and then reloads.
 */
#include "screens/damaged_stock/damaged_stock_screen.h"
#include "core/honduras_clock.h"

#include <algorithm>
#include <limits>

#include <QColor>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/date_format.h"
#include "core/json_cast.h"
#include "core/lookup_loader.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "core/record_replies.h"
#include "core/session_view.h"
#include "screens/damaged_stock/damaged_stock_dialogs.h"
#include "screens/damaged_stock/damaged_stock_texto.h"
#include "services/damaged_stock_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/confirm_dialog.h"
#include "widgets/fila_fluida.h"
#include "widgets/filtros_panel.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/retry_bar.h"
#include "widgets/rows_table_model.h"
#include "widgets/screen_title_row.h"
#include "widgets/table_cards_view.h"

namespace dsm = damaged_stock_model;
namespace dst = damaged_stock_texto;

namespace {

// The edit pencil's blue (Material blue 700), the same in both modes.
const QColor kAzulEditar(0x19, 0x76, 0xD2);

// The screen width, in pixels, from which the layout is wide: 800 is wide, 799 is narrow.
constexpr int kDanadoAncho = 800;

// Absent and empty names read the same, in the table and on the cards.
QString nombreItemDanado(const dsm::DamagedStock& r) {
    return r.itemNombre && !r.itemNombre->isEmpty() ? *r.itemNombre : QStringLiteral("N/A");
}
QString sucursalDanado(const dsm::DamagedStock& r) {
    return r.sucursal && !r.sucursal->nombre.isEmpty() ? r.sucursal->nombre : QStringLiteral("N/A");
}

}  // namespace

// The rows are indexes into the screen's shown records.
class DamagedStockTableModel : public RowsTableModel {
public:
    using RowsTableModel::RowsTableModel;
    // Borrowed from the screen, not owned; it has to be set before a row is read.
    const std::vector<dsm::DamagedStock>* records = nullptr;

    // The index is used unchecked, so the rows have to be set anew whenever the records vector is
    // replaced.
    const dsm::DamagedStock& recordAt(const Json& row) const { return (*records)[row.get<size_t>()]; }
};

// The order of construction matters: buildFiltros makes the widgets that the responsive row
// collects, and refresh touches the view, the pager and the labels, so the first layout and the
// first load come last.
DamagedStockScreen::DamagedStockScreen(DamagedStockService& service, const SessionView& session, QWidget* parent)
    : QWidget(parent), service_(service), session_(session) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);

    actualizar_ = addTitleRefreshRow(col, QStringLiteral("Inventario Dañado"), this, palette().color(QPalette::ButtonText));

    buildFiltros();
    col->addWidget(wideHolder_);
    filtrosPanel_ = new FiltrosPanel(this);
    col->addWidget(filtrosPanel_);
    // The branch filter's lookup: a failure is told above the list with "Reintentar", and
    // the filter offers only "Todas", switched off, until a read succeeds.
    sucursales_ = new LookupLoader([this] { return service_.obtenerSucursales(); },
                                   QStringLiteral("Error cargando sucursales: "), this);
    sucursalesFallo_ = new RetryBar(this);
    col->addWidget(sucursalesFallo_);
    sucursalesFallo_->follow(sucursales_);
    connect(sucursales_, &LookupLoader::changed, this, [this] {
        // Waits for the end of the read; both outcomes then refill the filter.
        if (sucursales_->loading()) return;
        // A failure leaves state_.sucursales as it was, which before the first success means
        // empty.
        if (sucursales_->failed()) ToastService::show(this, sucursales_->error(), true);
        else state_.sucursales = sucursales_->rows();
        fillSucursales();
    });
    // Wide, one wrapping row, the search and the drop-downs at fixed widths; narrow, the
    // "Filtros" column.
    QList<QWidget*> campos{searchBox_};
    // Widths are matched by position. The fields are the search, then the four drop-downs in the
    // order buildFiltros made them (branch, type, stage, result), then the two buttons. So 300
    // goes to the search, 200 to the branch, 180 to the other three, and the buttons at 5 and 6
    // get 0.
    campos << combos_ << buscar_ << nuevo_;
    const int anchosEnFila[] = {300, 200, 180, 180, 180};
    for (int i = 0; i < campos.size(); ++i)
        filtrosFila_.add({campos[i], {wideHolder_->layout()}, {filtrosPanel_->bodyLayout()}, i < 5 ? anchosEnFila[i] : 0});

    totalLabel_ = new QLabel(this);
    QFont bold = totalLabel_->font();
    bold.setBold(true);
    totalLabel_->setFont(bold);
    col->addWidget(totalLabel_);
    vacio_ = new QLabel(QStringLiteral("No hay registros de inventario dañado"), this);
    vacio_->setAlignment(Qt::AlignCenter);
    col->addWidget(vacio_, 1);

    model_ = new DamagedStockTableModel(this);
    // Points at the member itself, whose address stays the same while refresh replaces its
    // contents.
    static_cast<DamagedStockTableModel*>(model_)->records = &shown_;
    // Looks the record up each time a cell is read, so the columns hold no copies that could grow
    // stale.
    auto rec = [this](const Json& r) -> const dsm::DamagedStock& {
        return static_cast<DamagedStockTableModel*>(model_)->recordAt(r);
    };
    model_->setColumns({
        {QStringLiteral("ID"), [rec](const Json& r) { return QStringLiteral("#") + QString::number(rec(r).id); }},
        {QStringLiteral("Tipo"), [rec](const Json& r) { return dsm::textoCodigo(rec(r).itemType); }},
        {QStringLiteral("Item"), [rec](const Json& r) { return nombreItemDanado(rec(r)); }},
        {QStringLiteral("Cantidad"), [rec](const Json& r) { return dsm::cantidadTexto(rec(r).cantidad); }},
        {QStringLiteral("Sucursal"), [rec](const Json& r) { return sucursalDanado(rec(r)); }},
        {QStringLiteral("Etapa"), [rec](const Json& r) { return dsm::textoCodigo(rec(r).etapa); }, {},
         Qt::AlignCenter, [rec](const Json& r) { return dsm::chipColor(dsm::colorEtapa(rec(r).etapa)); }},
        {QStringLiteral("Resultado"), [rec](const Json& r) { return dsm::textoCodigo(rec(r).resultado); }, {},
         Qt::AlignCenter, [rec](const Json& r) { return dsm::chipColor(dsm::colorResultado(rec(r).resultado)); }},
        {QStringLiteral("Fecha"), [rec](const Json& r) { return formatDateDMY(backendTimeInHonduras(rec(r).createdAt)); }},
    });
    model_->setActions(QStringLiteral("Acciones"), [this, rec](const Json& r) { return acciones(rec(r)); });
    view_ = new TableCardsView(model_, this);
    connect(view_, &TableCardsView::retryRequested, this, [this] { _load(state_.currentPage); });
    QTableView* table = view_->table();
    table->setAccessibleName(QStringLiteral("Inventario dañado"));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Eight data columns and, last, the 170 pixels for the actions.
    const int widths[] = {70, 110, 220, 100, 160, 120, 120, 110, 170};
    for (int c = 0; c < 9; ++c) table->setColumnWidth(c, widths[c]);
    view_->setCardFactory([this](int row, QWidget* parent) { return buildCard(row, parent); });
    col->addWidget(view_, 1);
    pager_ = view_->addPager(QStringLiteral("registros"), TableCardsView::PagerPlace::UnderView);
    pager_->setWorded(false, true);

    // The id is taken now, because by the time the deferred call runs the same row may hold
    // another record. The zero timer lets the click finish before a dialog opens or the rows are
    // rebuilt, and with this as its context it does not fire once the screen is gone.
    connect(view_->delegate(), &RowActionsDelegate::actionTriggered, this, [this](int row, const QString& name) {
        if (row < 0 || row >= model_->rowCount()) return;
        const qint64 id = shown_[static_cast<size_t>(row)].id;
        QTimer::singleShot(0, this, [this, id, name] { runAction(id, name); });
    });
    connect(pager_, &PagerBar::pageRequested, this, [this](int page) { _load(page); });
    connect(actualizar_, &QToolButton::clicked, this, [this] { _load(state_.currentPage); });
    // The new state is stored first; refresh sets the panel from it and would otherwise undo the
    // user's click.
    connect(filtrosPanel_, &FiltrosPanel::openChanged, this, [this](bool open) {
        state_.filtrosAbiertos = open;
        refresh();
    });

    // Starts out wide so that the filters have a place before any resize event; resizeEvent then
    // corrects it to the real width.
    applyLayout(true);
    // Both at once: the list does not wait for the branches.
    _cargarSucursales();
    _load(1);
}

DamagedStockScreen::~DamagedStockScreen() = default;

// Only exactly one is singular: 0 gives "Total: 0 registros", 1 gives "Total: 1 registro".
QString DamagedStockScreen::totalTexto(long long total) {
    return QStringLiteral("Total: ") + QString::number(total) + QStringLiteral(" registro") +
           (total == 1 ? QString() : QStringLiteral("s"));
}

// Creates the filter widgets without placing them; the constructor hands them to filtrosFila_,
// which puts them in the wide row or the narrow panel.
void DamagedStockScreen::buildFiltros() {
    wideHolder_ = new QWidget(this);
    new FilaFluida(wideHolder_, 12, 8);  // the wrapping row the filters move into when wide
    // With the horizontal hint ignored, the row's content cannot hold the window wide, and the
    // screen can shrink below 800 to reach the narrow layout.
    wideHolder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // Wraps label and editor in one box, so the pair moves as a unit between the two layouts. Pass
    // labelOut only when the label is needed later, as for the search, whose label is hidden when
    // narrow.
    auto labelled = [this](const QString& label, QWidget* editor, QLabel** labelOut) {
        auto* box = new QWidget(this);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto* l = new QLabel(label, box);
        l->setBuddy(editor);
        editor->setParent(box);
        v->addWidget(l);
        v->addWidget(editor);
        if (labelOut) *labelOut = l;
        return box;
    };
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("ID o notas..."));
    search_->setAccessibleName(QStringLiteral("Buscar"));
    search_->setClearButtonEnabled(true);
    searchBox_ = labelled(QStringLiteral("Buscar"), search_, &searchLabel_);

    // The pointer to member tells the shared handler which field of state_ this drop-down writes,
    // so a new filter needs only its entries and its field. The value "all" stands for no
    // restriction in each of them.
    auto combo = [this, &labelled](const QString& label, const QList<QPair<QString, QString>>& entries,
                                   QString State::*field) {
        auto* c = new QComboBox(this);
        c->setAccessibleName(label);
        for (const auto& [text, value] : entries) c->addItem(text, value);
        combos_ << labelled(label, c, nullptr);
        // activated comes only from a choice by the user, so setting the index in code starts no
        // load. A changed filter goes back to page 1, since the old page number may not exist in
        // the new result.
        connect(c, &QComboBox::activated, this, [this, c, field](int index) {
            const QVariant v = c->itemData(index);
            state_.*field = v.isValid() ? v.toString() : QStringLiteral("all");
            _load(1);
        });
        return c;
    };
    sucursal_ = combo(QStringLiteral("Sucursal"), {{QStringLiteral("Todas"), QStringLiteral("all")}}, &State::sucursal);
    tipo_ = combo(QStringLiteral("Tipo"),
                  {{QStringLiteral("Todos"), QStringLiteral("all")},
                   {QStringLiteral("Producto"), QStringLiteral("PRODUCTO")},
                   {QStringLiteral("Ingrediente"), QStringLiteral("INGREDIENTE")}},
                  &State::tipo);
    etapa_ = combo(QStringLiteral("Etapa"),
                   {{QStringLiteral("Todas"), QStringLiteral("all")},
                    {QStringLiteral("Recibido"), QStringLiteral("RECIBIDO")},
                    {QStringLiteral("En Reclamo"), QStringLiteral("EN_RECLAMO")},
                    {QStringLiteral("Finalizado"), QStringLiteral("FINALIZADO")}},
                   &State::etapa);
    resultado_ = combo(QStringLiteral("Resultado"),
                       {{QStringLiteral("Todos"), QStringLiteral("all")},
                        {QStringLiteral("Pendiente"), QStringLiteral("PENDIENTE")},
                        {QStringLiteral("Recuperado"), QStringLiteral("RECUPERADO")},
                        {QStringLiteral("Desechado"), QStringLiteral("DESECHADO")}},
                       &State::resultado);

    buscar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("search"), palette().color(QPalette::ButtonText), 18),
                              QStringLiteral("Buscar"), this);
    buscar_->setAccessibleName(QStringLiteral("Buscar registros"));
    buscar_->setAutoDefault(false);
    nuevo_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18),
                             QStringLiteral("Nuevo Ingreso"), this);
    nuevo_->setAccessibleName(QStringLiteral("Nuevo Ingreso"));
    nuevo_->setAutoDefault(false);

    // Typing alone loads nothing; Enter or the button does.
    connect(search_, &QLineEdit::returnPressed, this, [this] { _load(1); });
    connect(buscar_, &QPushButton::clicked, this, [this] { _load(1); });
    // The narrow button reloads the page shown on return, the wide one page 1.
    connect(nuevo_, &QPushButton::clicked, this, [this] { _nuevoIngreso(!filtrosFila_.isWide()); });
}

// Rebuilds the branch entries from state_.sucursales, keeping "Todas" first, and then puts back
// the choice that clear() dropped.
void DamagedStockScreen::fillSucursales() {
    // Clearing and adding move the current index, and none of those signals should get out.
    const QSignalBlocker block(sucursal_);
    sucursal_->clear();
    sucursal_->addItem(QStringLiteral("Todas"), QStringLiteral("all"));
    for (const Json& s : state_.sucursales) {
        if (!s.is_object()) continue;
        const Json* id = json_readers::field(s, "id");
        const Json* nombre = json_readers::field(s, "nombre");
        // Ids are stored in text form because state_.sucursal is a string and findData below
        // compares against it.
        sucursal_->addItem(nombre ? json_readers::textForm(*nombre) : QString(),
                           id ? json_readers::textForm(*id) : QString());
    }
    sucursal_->setCurrentIndex(std::max(0, sucursal_->findData(state_.sucursal)));
    sucursal_->setEnabled(!sucursales_->failed());
}

void DamagedStockScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Judges by the width the event brings.
    applyLayout(event->size().width() >= kDanadoAncho);
}

void DamagedStockScreen::applyLayout(bool wide) {
    // Stops here when apply() answers false, so not each resize event ends in a full refresh.
    if (!filtrosFila_.apply(wide)) return;
    // Only the wide search field carries its label.
    searchLabel_->setVisible(wide);
    // Forces the view's own switch to follow the screen's. With margins of 12 on both sides the
    // view is 776 wide when the screen is 800, so deciding by its own width would make it change
    // at another moment than the filters. A breakpoint of 0 keeps the table, the largest int keeps
    // the cards.
    view_->setBreakpoint(wide ? 0 : std::numeric_limits<int>::max());
    refresh();
}

// Brings every widget in line with state_. It runs at the start and the end of a load and on
// changes of layout or panel, so it must be fit to be called at any time, also in the middle of a
// load.
void DamagedStockScreen::refresh() {
    wideHolder_->setVisible(filtrosFila_.isWide());
    filtrosPanel_->setVisible(!filtrosFila_.isWide());
    filtrosPanel_->setOpen(state_.filtrosAbiertos);
    // Permissions are asked anew on every rebuild.
    nuevo_->setVisible(session_.hasPermission(QStringLiteral("damaged_stock.crear")));
    // During a load the old rows, page numbers and total stay in place under the busy state; they
    // are replaced together once it ends.
    if (!state_.loading) {
        // shown_ is replaced before setRows, because the model reads it through the new indexes.
        // Three records give the rows 0, 1 and 2.
        shown_ = state_.rows;
        Json indexes = Json::array();
        for (size_t i = 0; i < shown_.size(); ++i) indexes.push_back(i);
        model_->setRows(std::move(indexes));
        pager_->setPage(state_.currentPage, state_.lastPage, state_.total);
        totalLabel_->setText(totalTexto(state_.total));
    }
    // A failed read shows in the list's place, not as the empty text.
    const bool sinFilas = !state_.loading && shown_.empty() && !view_->hasError();
    // The empty text and the view are exact opposites, so one of them fills the space. While
    // loading sinFilas is false, which keeps the view up to show that it is busy.
    vacio_->setVisible(sinFilas);
    totalLabel_->setVisible(!state_.loading && !sinFilas && !view_->hasError());
    pager_->setVisible(!state_.loading && !sinFilas && !view_->hasError());
    view_->setVisible(!sinFilas);
    view_->setBusy(state_.loading);
}

QList<RecordCard*> DamagedStockScreen::cards() const {
    QList<RecordCard*> out;
    for (QWidget* w : view_->cards())
        if (auto* c = qobject_cast<RecordCard*>(w)) out << c;
    return out;
}

// Decides what may be done with a record, for the table, for the cards and for the check in
// runAction. The names double as keys: runAction compares them literally, so a renamed action has
// to change in both places. A locked record keeps its buttons, but disabled, except for the
// detail, which changes nothing.
QList<RowAction> DamagedStockScreen::acciones(const dsm::DamagedStock& r) const {
    const ThemeColors& colors = currentThemeColors();
    // A record whose edit or delete is on its way cannot be changed again until its reply.
    const bool libre = !cambiando_.contains(r.id);
    QList<RowAction> out{{QStringLiteral("Ver detalle"), true, QStringLiteral("visibility")}};
    // The resolution route's guard decides who may resolve.
    if (r.puedeResolver())
        out.append({QStringLiteral("Resolver"), libre, QStringLiteral("check_circle_outline"), colors.success});
    // A finalized record can be neither edited nor deleted, whatever the permissions.
    if (!r.estaFinalizado() && session_.hasPermission(QStringLiteral("damaged_stock.editar")))
        out.append({QStringLiteral("Editar"), libre, QStringLiteral("edit"), kAzulEditar});
    if (!r.estaFinalizado() && session_.hasPermission(QStringLiteral("damaged_stock.eliminar")))
        out.append({QStringLiteral("Eliminar"), libre, QStringLiteral("delete"), colors.error});
    return out;
}

// Runs after the click, when the list may have been reloaded, a permission withdrawn or the record
// locked. So it looks the record up by id, works out its actions again, and does nothing unless
// the named one is still offered and enabled.
void DamagedStockScreen::runAction(qint64 id, const QString& name) {
    const auto it = std::find_if(shown_.begin(), shown_.end(), [id](const dsm::DamagedStock& r) { return r.id == id; });
    if (it == shown_.end()) return;
    // A copy, because the next refresh replaces shown_ while a dialog may still be open on this
    // record.
    const dsm::DamagedStock record = *it;
    const QList<RowAction> allowed = acciones(record);
    const bool ok = std::any_of(allowed.begin(), allowed.end(),
                                [&name](const RowAction& a) { return a.name == name && a.enabled; });
    if (!ok) return;
    // The returned tasks are dropped on purpose: a QCoro task starts at once and runs to its end
    // without its handle.
    if (name == QLatin1String("Ver detalle")) _mostrarDetalle(record);
    else if (name == QLatin1String("Resolver")) _resolver(record.id);
    else if (name == QLatin1String("Editar")) _editarItem(record);
    else if (name == QLatin1String("Eliminar")) _eliminarItem(record);
}

QWidget* DamagedStockScreen::buildCard(int row, QWidget* parent) {
    // This reference is good only while the card is being built; the handler below keeps the id
    // instead.
    const dsm::DamagedStock& r = shown_[static_cast<size_t>(row)];
    auto* card = new RecordCard(QStringLiteral("#") + QString::number(r.id), parent);
    card->addChipWidget(dst::makeChip(dsm::textoCodigo(r.itemType), dsm::kColorTipo, card));
    QLabel* nombre = card->addLine(nombreItemDanado(r));
    QFont f = nombre->font();
    f.setPointSize(15);
    f.setWeight(QFont::DemiBold);
    nombre->setFont(f);
    card->addLine(QStringLiteral("Cantidad: ") + dsm::cantidadTexto(r.cantidad));
    card->addLine(QStringLiteral("Sucursal: ") + sucursalDanado(r));
    card->addLine(QStringLiteral("Fecha: ") + formatDateDMY(backendTimeInHonduras(r.createdAt)));
    card->addChipWidget(dst::makeChip(dsm::textoCodigo(r.etapa), dsm::colorEtapa(r.etapa), card));
    card->addChipWidget(dst::makeChip(dsm::textoCodigo(r.resultado), dsm::colorResultado(r.resultado), card));
    for (const RowAction& a : acciones(r)) card->addButton(a, RecordCard::ButtonStyle::Text);
    const qint64 id = r.id;
    connect(card, &RecordCard::actionTriggered, this, [this, id](const QString& name) {
        // Deferred like the table's actions: running one can rebuild the cards, and with them the
        // sender of this signal.
        QTimer::singleShot(0, this, [this, id, name] { runAction(id, name); });
    });
    return card;
}

// Turns a reply into page state. Everything that can throw comes before the first write to state_,
// so a bad reply leaves the earlier page whole and _load reports the error.
void DamagedStockScreen::applyPage(const Json& reply, int requested) {
    // A reply of another shape (a bare list too) is a failed read, not an empty list.
    const record_replies::PageState page =
        record_replies::leerPagina(json_readers::objectReply(reply), requested, QStringLiteral("data no es una lista"));
    std::vector<dsm::DamagedStock> rows;
    // One reading of the clock serves all rows, so records of the same page are measured against
    // the same moment.
    const QDateTime now = HondurasClock::nowUtc();
    for (const Json& row : page.rows) rows.push_back(dsm::DamagedStock::fromJson(row, now));
    state_.rows = std::move(rows);
    state_.currentPage = page.currentPage;
    state_.lastPage = page.lastPage;
    state_.total = page.total;
}

// Loads one page with the current filters. Loads may overlap; only the latest may touch the
// screen.
QCoro::Task<void> DamagedStockScreen::_load(int page) {
    // Each load takes the next number. If load 4 is waiting when a filter starts load 5, the reply
    // to 4 finds loadSeq_ at 5 and leaves without a trace; loading stays true until 5 ends.
    const unsigned seq = ++loadSeq_;
    state_.loading = true;
    refresh();
    QPointer<DamagedStockScreen> self(this);
    try {
        // The search text is read from the field at this moment and not kept in state_, so text
        // typed since the last search also counts when the user turns a page or refreshes.
        auto request = service_.obtenerDamagedStock(search_->text().trimmed(), state_.etapa, state_.tipo, page,
                                                    state_.resultado, state_.sucursal);
        const Json reply = co_await request;
        // self is tested first, since loadSeq_ is a member and cannot be read once the screen is
        // gone.
        if (!self || seq != loadSeq_) co_return;  // closed, or a newer load wins
        applyPage(reply, page);
    } catch (const std::exception& e) {
        // An outdated load that fails is as silent as one that succeeds.
        if (!self || seq != loadSeq_) co_return;
        ToastService::show(this, QStringLiteral("Error cargando inventario dañado: ") + apiErrorText(e), true);
        // A list that holds no rows says why, with "Reintentar", rather than look empty.
        if (model_->rowCount() == 0) view_->setError(QStringLiteral("Error cargando inventario dañado: ") + apiErrorText(e));
    }
    if (!self || seq != loadSeq_) co_return;
    // Reached after success and failure alike, so the busy state ends either way.
    state_.loading = false;
    refresh();
}

// The result arrives through the loader's changed signal, handled in the constructor, so nothing
// is left to do after the wait.
QCoro::Task<void> DamagedStockScreen::_cargarSucursales() {
    auto load = sucursales_->load();
    co_await std::move(load);
}

// Touches no member after the wait, so it needs no guard against the screen being closed
// meanwhile.
QCoro::Task<void> DamagedStockScreen::_mostrarDetalle(dsm::DamagedStock record) {
    auto dialog = DamagedStockDetalleDialog::abrir(this, std::move(record));
    co_await std::move(dialog);
}

QCoro::Task<void> DamagedStockScreen::_editarItem(dsm::DamagedStock record) {
    QPointer<DamagedStockScreen> self(this);
    auto asking = DamagedStockEditarDialog::ask(this, record);
    const std::optional<Json> body = co_await std::move(asking);
    // No body means the editor was cancelled or dismissed, and nothing is sent.
    if (!self || !body) co_return;
    // The lambda takes the service and its own copies of id and body rather than this, so it does
    // not lean on the screen.
    DamagedStockService& service = service_;
    auto cambio = enviarCambio(record.id,
                               [&service, id = record.id, cuerpo = *body] { return service.actualizarDamagedStock(id, cuerpo); },
                               QStringLiteral("Error al actualizar: "));
    co_await std::move(cambio);
}

// Sends one change to a record, for both edit and delete. send and errorPrefix come by value so
// that they live in the coroutine's frame across the wait.
QCoro::Task<void> DamagedStockScreen::enviarCambio(qint64 id, std::function<QCoro::Task<WriteReply>()> send,
                                                   QString errorPrefix) {
    QPointer<DamagedStockScreen> self(this);
    // A second change to the same record is dropped without a message while the first is under
    // way; changes to other records go ahead.
    if (cambiando_.contains(id)) co_return;
    cambiando_.insert(id);
    // Asks acciones again, which now finds the id in cambiando_ and disables the record's buttons.
    model_->refreshActions();
    // Releases the record on success and on failure. A refusal without a body passes here twice,
    // once after the reply and once in the catch; with no wait in between, the second removal
    // finds nothing and does no harm.
    const auto libre = [this, self, id] {
        if (!self) return;
        cambiando_.remove(id);
        model_->refreshActions();
    };
    try {
        auto request = send();
        const DamagedStockService::Reply reply = co_await request;
        libre();
        if (!self) co_return;
        // A 2xx moved the stock whatever its body; a refusal without a body is told.
        if (!reply.accepted() && !reply.data.is_object()) throw JsonReadError(dst::rechazo(reply));
        // The reply's own message is shown when it has one; otherwise the reloaded list is the
        // only sign of success.
        const QString mensaje = dst::mensajeDe(reply.data);
        if (!mensaje.isEmpty()) ToastService::show(this, mensaje);
    } catch (const std::exception& e) {
        libre();
        if (self) ToastService::show(this, errorPrefix + apiErrorText(e), true);
        // A failed change leaves the list as it is, without a reload.
        co_return;
    }
    _load(1);
}

QCoro::Task<void> DamagedStockScreen::_eliminarItem(dsm::DamagedStock record) {
    QPointer<DamagedStockScreen> self(this);
    auto asking = ConfirmDialog::ask(this, QStringLiteral("Confirmar Eliminación"),
                                     QStringLiteral("¿Está seguro de eliminar el registro #") +
                                         QString::number(record.id) +
                                         QStringLiteral("?\n\nEl inventario será restaurado automáticamente."),
                                     QStringLiteral("Cancelar"), QStringLiteral("Eliminar"), false,
                                     ConfirmDialog::Tone::Danger);
    const std::optional<bool> answer = co_await std::move(asking);
    // Only an explicit yes goes on: false is "Cancelar", and no value means the question was
    // dismissed.
    if (!self || answer != std::optional<bool>(true)) co_return;
    DamagedStockService& service = service_;
    auto cambio = enviarCambio(record.id, [&service, id = record.id] { return service.eliminarDamagedStock(id); },
                               QStringLiteral("Error al eliminar: "));
    co_await std::move(cambio);
}

// Opens the resolution route and reloads from page 1 on return, whether or not the record was
// resolved, since the result of the visit is not looked at.
QCoro::Task<void> DamagedStockScreen::_resolver(qint64 id) {
    QPointer<DamagedStockScreen> self(this);
    Navigator* nav = Navigator::instance();
    // Without a navigator there is nowhere to go, and the action ends quietly.
    if (!nav) co_return;
    auto pushed = nav->pushAndWait(QStringLiteral("/damaged-stock/resolver/") + QString::number(id));
    co_await std::move(pushed);
    if (!self) co_return;
    _load(1);
}

QCoro::Task<void> DamagedStockScreen::_nuevoIngreso(bool mobile) {
    QPointer<DamagedStockScreen> self(this);
    Navigator* nav = Navigator::instance();
    if (!nav) co_return;
    auto pushed = nav->pushAndWait(QStringLiteral("/damaged-stock/crear"));
    co_await std::move(pushed);
    if (!self) co_return;
    // currentPage is read after the return, so it is the page the list last loaded: a narrow
    // screen on page 3 reloads page 3.
    _load(mobile ? state_.currentPage : 1);
}

#include "moc_damaged_stock_screen.cpp"
