/*
 * Shows the expenses a page at a time, with a text search and a branch filter, and opens a
 * receipt, a detail page or an edit form from a row's buttons. Filters, rows, paging figures and
 * the last error sit in state_; _load() sends the filters to the service, applyReply() stores the
 * answer, buildRows() resets the row model and refresh() copies the state into the widgets. Cards
 * are built by a factory that indexes state_.rows, so the rows have to be stored before the model
 * is reset. Overlapping loads are settled by loadSeq_: the newest one wins.
 */
#include "screens/gastos/gastos_screen.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "core/record_replies.h"
#include "screens/gastos/gasto_fila.h"
#include "screens/gastos/recibo_gasto_hook.h"
#include "services/gastos_service.h"
#include "utils/display_text.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "screens/compras/comprobante_viewer.h"
#include "screens/compras/filtros_registro.h"
#include "widgets/fila_fluida.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/table_cards_view.h"

// The list's rows for the view: how many (the expenses themselves are the screen's).
class GastosFilasModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // A full reset even when the count is unchanged: going from one page of 20 rows to another of
    // 20 still tells the view that its contents are stale. The count changes between the begin and
    // end calls, as the model contract requires.
    void setCount(int count) {
        beginResetModel();
        count_ = count;
        endResetModel();
    }
    // A flat list: a valid parent is itself a row and has no children, so it reports 0.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }
    // No cell data is served, because the card factory reads the expense straight from state_.rows
    // by row number.
    QVariant data(const QModelIndex&, int) const override { return {}; }

private:
    int count_ = 0;
};

namespace {

// The filter value for no particular branch. It is the combo's first entry, the fallback for an
// entry with an empty value, and the one value that the user's own branch may replace at opening.
const QString kGastosTodas = QStringLiteral("all");

// A branch entry's value and label: an object's `id` as text and its `nombre`; any other
// entry its own text for both.
QPair<QString, QString> gastosSucursalEntrada(const Json& entry) {
    // A plain string such as "Norte" gives Norte as both filter value and label, while an object
    // with id 3 and nombre "Centro" filters by 3 and shows Centro.
    if (!entry.is_object()) {
        const QString t = entry.is_string() ? QString::fromStdString(entry.get<std::string>())
                                            : json_readers::textForm(entry);
        return {t, t};
    }
    // A missing field gives an empty string. An empty value is turned into kGastosTodas when the
    // entry is picked.
    const Json* id = json_readers::field(entry, "id");
    const Json* nombre = json_readers::field(entry, "nombre");
    return {id ? json_readers::textForm(*id) : QString(), nombre ? json_readers::textForm(*nombre) : QString()};
}

}  // namespace

GastosScreen::GastosScreen(GastosService& service, AuthService& auth, QWidget* parent)
    : QWidget(parent), service_(service), auth_(auth) {
    setObjectName(QStringLiteral("GastosScreen"));
    auto* col = new QVBoxLayout(this);
    // The bar's callback is refresh(), which touches the combo, the view and the pager. They do
    // not exist yet at this point, so cargar() is called at the end of the constructor.
    sucursalesFallo_ = new SucursalesFiltroBar([svc = &service_] { return svc->obtenerSucursales(); },
                                               state_.sucursales, [this] { refresh(); }, this);
    col->addWidget(sucursalesFallo_);
    col->setContentsMargins(12, 8, 12, 8);
    col->setSpacing(8);
    col->addWidget(makeScreenTitle(QStringLiteral("Gastos"), this));

    // The three toolbar parts are registered below with a wide and a narrow placement rather than
    // added to the layout here; placeToolbar() then puts them in place.
    toolbar_ = new QWidget(this);
    toolbarLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, toolbar_);
    toolbarLayout_->setContentsMargins(0, 0, 0, 0);
    const QString buscar = QStringLiteral("Buscar (descripcion, proveedor, cliente, sucursal, método)");
    search_ = new QLineEdit(toolbar_);
    search_->setPlaceholderText(buscar);
    search_->setToolTip(buscar);
    search_->setAccessibleName(buscar);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), palette().color(QPalette::Text), 18),
                       QLineEdit::LeadingPosition);
    sucursalCombo_ = new QComboBox(toolbar_);
    sucursalCombo_->setAccessibleName(QStringLiteral("Sucursal"));
    sucursalCombo_->setToolTip(QStringLiteral("Sucursal"));
    botones_ = new QWidget(toolbar_);
    auto* fila = new FilaFluida(botones_, 8, 6);
    actualizar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), themeIconColor(), 18),
                                  QStringLiteral("Actualizar"), botones_);
    actualizar_->setAccessibleName(QStringLiteral("Actualizar"));
    actualizar_->setAutoDefault(false);
    nuevo_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), themeIconColor(), 18),
                             QStringLiteral("Nuevo"), botones_);
    nuevo_->setAccessibleName(QStringLiteral("Nuevo"));
    nuevo_->setAutoDefault(false);
    fila->addWidget(actualizar_);
    fila->addWidget(nuevo_);
    col->addWidget(toolbar_);
    // One row (the search taking what is left) or one column; the branch at 220 px in the row.
    toolbarFila_.add({.widget = search_, .wide = {toolbarLayout_, 1}, .narrow = {toolbarLayout_}});
    toolbarFila_.add({.widget = sucursalCombo_, .wide = {toolbarLayout_}, .narrow = {toolbarLayout_}, .wideWidth = 220});
    toolbarFila_.add({.widget = botones_, .wide = {toolbarLayout_}, .narrow = {toolbarLayout_}});

    // The list: one framed column of rows (each lays itself out by its width), "Sin
    // gastos", or a failed read in place of the rows; the pager under it all, always shown.
    model_ = new GastosFilasModel(this);
    view_ = new TableCardsView(model_, this);
    view_->setView(TableCardsView::View::Cards);
    view_->setEmptyText(QStringLiteral("Sin gastos"));
    view_->cardsArea()->setObjectName(QStringLiteral("GastosLista"));
    static_cast<QFrame*>(view_->cardsArea())->setFrameShape(QFrame::StyledPanel);
    view_->cardsArea()->layout()->setSpacing(0);
    // The factory runs when the view wants a card, so it reads the rows held at that moment and
    // returns null for a row outside them.
    view_->setCardFactory([this](int row, QWidget* parent) -> QWidget* {
        if (row < 0 || size_t(row) >= state_.rows.size()) return nullptr;
        const gastos_model::Gastos& g = state_.rows[size_t(row)];
        auto* fila = new GastoFila(g, _acciones(g), parent);
        // g is captured by value, so a click acts on the expense the card was built from even if a
        // reload replaces state_.rows before the timer fires. With this as the timer's context, a
        // pending action is dropped if the screen is destroyed first.
        connect(fila, &GastoFila::actionTriggered, this, [this, g](const QString& name) {
            // Leave the button's own click handling before a dialog or a page opens.
            QTimer::singleShot(0, this, [this, g, name] { runAction(g, name); });
        });
        // The first card is the bare GastoFila and later ones are wrapped in a box with the line
        // on top; filas() has to cope with both shapes.
        if (row == 0) return fila;
        // A line between one row and the next.
        auto* box = new QWidget(parent);
        auto* bl = new QVBoxLayout(box);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->setSpacing(0);
        auto* line = new QFrame(box);
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
        bl->addWidget(line);
        fila->setParent(box);
        bl->addWidget(fila);
        return box;
    });
    pager_ = view_->addPager(QStringLiteral("gastos"), TableCardsView::PagerPlace::UnderView);
    connect(view_, &TableCardsView::retryRequested, this, [this] { _load(state_.currentPage); });
    col->addWidget(view_, 1);

    connect(search_, &QLineEdit::returnPressed, this, [this] { _load(1); });
    // Typing only stores the text. The next load sends it, whether that comes from Enter, a branch
    // change, a button or the pager.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { state_.busqueda = t; });
    // activated fires on the user's choice and not on setCurrentIndex(), so fillSucursales() can
    // select an entry without starting a load. A new filter goes back to page 1, since the old
    // page number belongs to a different result.
    connect(sucursalCombo_, &QComboBox::activated, this, [this](int index) {
        const QString value = sucursalCombo_->itemData(index).toString();
        state_.sucursal = value.isEmpty() ? kGastosTodas : value;
        refresh();
        _load(1);
    });
    connect(actualizar_, &QPushButton::clicked, this, [this] { _load(1); });
    connect(nuevo_, &QPushButton::clicked, this, &GastosScreen::_goNuevo);
    connect(pager_, &PagerBar::pageRequested, this, [this](int page) { _load(page); });

    // Gives the toolbar a first arrangement before a resize event arrives; resizeEvent() corrects
    // it by the real width.
    placeToolbar(true);
    // The three opening steps, none waiting for another: the first page is already
    // filtered by the administrator's branch while the branches are still coming.
    _aplicarSucursalAdminPorDefecto();
    refresh();
    sucursalesFallo_->cargar();
    _load(1);
}

GastosScreen::~GastosScreen() = default;

QWidget* GastosScreen::currentBody() const { return view_->currentPage(); }
QLabel* GastosScreen::vacioLabel() const { return view_->emptyLabel(); }

void GastosScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeToolbar(event->size().width() >= kToolbarEnFila);
}

void GastosScreen::placeToolbar(bool enFila) {
    // Nothing more is done when apply() reports false, so repeated resizes on the same side of the
    // threshold skip the layout work.
    if (!toolbarFila_.apply(enFila)) return;
    toolbarLayout_->setDirection(enFila ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // In one row the two buttons keep to one line.
    botones_->setMinimumWidth(enFila ? actualizar_->sizeHint().width() + nuevo_->sizeHint().width() + 8 : 0);
}

// The branch to start with, as text because the filter is text: branch 7 gives "7". There is none
// when hasRole() is false, no user is held or the user has no branch.
std::optional<QString> GastosScreen::_adminSucursalId() const {
    if (!auth_.hasRole()) return std::nullopt;
    const auto& user = auth_.user();
    if (!user || !user->sucursalId) return std::nullopt;
    return QString::number(*user->sucursalId);
}

// Replaces only the "all" filter, so a branch already chosen is kept. It must run before the first
// _load(), which reads state_.sucursal as it starts.
void GastosScreen::_aplicarSucursalAdminPorDefecto() {
    if (state_.sucursal != kGastosTodas) return;
    const std::optional<QString> id = _adminSucursalId();
    if (id && !id->isEmpty()) state_.sucursal = *id;
}

// Throws rather than storing a partial page, and _load() turns the exception into a message. The
// row count used as a fallback total is taken from state_.rows because the local vector has been
// moved from by then: a total of 0 with 12 rows becomes 12.
void GastosScreen::applyReply(const Json& reply, int requested) {
    // An HTML page or an empty body is a failed read, never "Sin gastos".
    const record_replies::PageState page =
        record_replies::leerPagina(reply, requested, QStringLiteral("data no es una lista"));
    std::vector<gastos_model::Gastos> rows;
    rows.reserve(page.rows.size());
    for (const Json& row : page.rows) rows.push_back(gastos_model::Gastos::fromMap(asStringKeyedMap(row)));
    // Nothing is stored until every row has read: a bad row keeps the page as it was.
    state_.rows = std::move(rows);
    state_.currentPage = page.currentPage;
    state_.lastPage = page.lastPage;
    // The footer counts every page's expenses; a reply without a total counts the rows it sent.
    state_.total = page.total > 0 ? page.total : static_cast<long long>(state_.rows.size());
}

QCoro::Task<void> GastosScreen::_load(int page) {
    // Each load takes the next number. If load 5 starts while 4 is waiting, the reply to 4 finds
    // loadSeq_ at 5 and leaves without touching state_, so a slow old answer cannot overwrite a
    // newer one.
    const unsigned seq = ++loadSeq_;
    // The screen can be closed while the request is pending. After the co_await, self is tested
    // before loadSeq_, because reading a member of a destroyed screen would be invalid.
    QPointer<GastosScreen> self(this);
    state_.loading = true;
    refresh();
    try {
        // Spaces around the search are dropped only in the request; the box and state_.busqueda
        // keep what was typed.
        auto task = service_.leerGastos(state_.busqueda.trimmed(), page, state_.sucursal);
        const Json reply = co_await std::move(task);
        if (!self || seq != loadSeq_) co_return;  // closed, or a newer load wins
        applyReply(reply, page);
        // Cleared only after the reply has been applied, so a successful page without rows shows
        // the empty text instead of an earlier failure.
        state_.loadError.clear();
    } catch (const std::exception& e) {
        if (!self || seq != loadSeq_) co_return;
        const QString texto = QStringLiteral("Error al cargar gastos: ") +
                              display_text::capped(apiErrorText(e), display_text::kMessageChars);
        ToastService::show(this, texto, true);
        // A list that holds no rows says why, with "Reintentar", rather than "Sin gastos".
        if (state_.rows.empty()) state_.loadError = texto;
    }
    // Reached by the newest load alone, after success or failure; a superseded one returns earlier
    // and leaves the busy state to its successor. After a failure the old rows and page number are
    // still in state_, so a failed move from page 2 to 3 leaves the pager on 2.
    state_.loading = false;
    buildRows();
    refresh();
}

void GastosScreen::_goNuevo() {
    Navigator::go(QStringLiteral("/gastos/nuevo"));
}

void GastosScreen::_openReciboGasto(qint64 id) {
    // runAction() passes 0 for an expense without an id, which stops here.
    if (id <= 0) return;
    if (QWidget* page = crearReciboGastoPage(id, service_)) Navigator::pushFullPage(page);
}

// The path is taken by value because the coroutine may still be suspended after the caller's
// expense copy is gone; a reference would then dangle.
QCoro::Task<void> GastosScreen::_openComprobanteDialog(QString path) {
    auto task = showComprobanteViewerDialog(this, service_.client(), path, QStringLiteral("Comprobante"));
    co_await std::move(task);
}

// Buttons appear in the order added here, and their names are the strings runAction() compares, so
// a renamed action must change in both places. A user without either permission gets only
// "Comprobante", and only on an expense with a receipt path.
QList<RowAction> GastosScreen::_acciones(const gastos_model::Gastos& g) const {
    QList<RowAction> out;
    if (g.comprobante && !g.comprobante->isEmpty())
        out << RowAction(QStringLiteral("Comprobante"), true, QStringLiteral("attach_file"));
    if (auth_.hasPermission(QStringLiteral("gastos.ver"))) {
        out << RowAction(QStringLiteral("Recibo"), true, QStringLiteral("receipt_long"));
        out << RowAction(QStringLiteral("Ver"), true, QStringLiteral("visibility"));
    }
    if (auth_.hasPermission(QStringLiteral("gastos.editar")))
        out << RowAction(QStringLiteral("Editar"), true, QStringLiteral("edit"));
    return out;
}

void GastosScreen::runAction(const gastos_model::Gastos& g, const QString& name) {
    const QString id = g.id ? QString::number(*g.id) : QStringLiteral("0");
    Navigator* nav = Navigator::instance();
    if (name == QLatin1String("Comprobante")) {
        if (g.comprobante && !g.comprobante->isEmpty()) _openComprobanteDialog(*g.comprobante);
    } else if (name == QLatin1String("Recibo")) {
        _openReciboGasto(g.id.value_or(0));
    } else if (name == QLatin1String("Ver")) {
        if (nav) nav->go(QStringLiteral("/gastos/ver/") + id);
    } else if (name == QLatin1String("Editar")) {
        if (nav) nav->go(QStringLiteral("/gastos/editar/") + id);
    }
}

// Call after state_.rows has changed: the model carries just the count, and the cards take their
// content from the rows.
void GastosScreen::buildRows() { model_->setCount(int(state_.rows.size())); }

QList<GastoFila*> GastosScreen::filas() const {
    QList<GastoFila*> out;
    for (QWidget* card : view_->cards()) {
        auto* fila = qobject_cast<GastoFila*>(card);
        // A wrapped card is a plain box, so the cast fails and the row is looked up among its
        // children.
        if (!fila) fila = card->findChild<GastoFila*>();
        if (fila) out << fila;
    }
    return out;
}

void GastosScreen::fillSucursales() {
    const int count = state_.sucursales.is_array() ? int(state_.sucursales.size()) : 0;
    // The combo is rebuilt only when the number of entries or the filter differs from what was
    // last shown, so the refreshes around a load leave it alone.
    if (count == sucursalesShown_ && state_.sucursal == sucursalShown_) return;
    sucursalesShown_ = count;
    sucursalShown_ = state_.sucursal;
    // clear() and addItem() move the current index; blocking keeps those changes from being
    // signalled as the list is rebuilt.
    const QSignalBlocker block(sucursalCombo_);
    sucursalCombo_->clear();
    sucursalCombo_->addItem(QStringLiteral("Todas las Sucursales"), kGastosTodas);
    if (state_.sucursales.is_array())
        for (const Json& s : state_.sucursales) {
            const auto [value, label] = gastosSucursalEntrada(s);
            // Only the visible label is shortened. The value stays whole, since it is what gets
            // sent as the filter and what findData() matches.
            sucursalCombo_->addItem(display_text::capped(label, display_text::kChipChars), value);
        }
    // A filter the entries do not hold yet (an administrator's branch before the branches
    // arrive) shows no entry until they do.
    sucursalCombo_->setCurrentIndex(sucursalCombo_->findData(state_.sucursal));
}

// Can be called at any time once the widgets exist, since it derives what they show from state_
// and the permissions. _load() calls it on both sides of the request, first to show the busy state
// and then the result.
void GastosScreen::refresh() {
    fillSucursales();
    nuevo_->setVisible(auth_.hasPermission(QStringLiteral("gastos.crear")));
    actualizar_->setEnabled(!state_.loading);
    nuevo_->setEnabled(!state_.loading);
    // The failed read shows only while no rows are held; rows already shown stay.
    view_->setError(state_.rows.empty() ? state_.loadError : QString());
    if (view_->isBusy() != state_.loading) view_->setBusy(state_.loading);
    pager_->setPage(state_.currentPage, state_.lastPage, state_.total);
    // Comes after setPage() so that a load in progress has the last word on the two buttons,
    // whatever page is shown.
    if (state_.loading) {
        pager_->previousButton()->setEnabled(false);
        pager_->nextButton()->setEnabled(false);
    }
}

#include "moc_gastos_screen.cpp"
