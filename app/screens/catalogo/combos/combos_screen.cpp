/*
 * Shows the stored combos as a table or as cards, with search, reload, creation, editing and
 * deletion. _cargar fetches the records into state_.combos and shares a snapshot of them, shown_,
 * with the table model; searching only picks positions in that list and sends no request. Changes
 * of data, query, width or busy state end in refresh(), which brings the widgets in line with
 * state_. Table rows and cards take their actions from actionsFor and hand them to runAction,
 * which checks them again. The coroutines may resume after the screen is gone, so they hold it
 * through a QPointer.
 */
#include "screens/catalogo/combos/combos_screen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/formatters.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "screens/catalogo/combos/combo_list_labels.h"
#include "screens/catalogo/combos/combo_pricing.h"
#include "services/combos_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/confirm_delete.h"
#include "widgets/confirm_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/narrow_filter_toggle.h"
#include "widgets/record_card.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/search_field.h"
#include "widgets/lazy_cards_list.h"
#include "widgets/table_cards_view.h"

namespace labels = combo_list_labels;

namespace {

// Shared by the table and the cards, so that both print amounts alike.
QString combosMoney(double v) { return QStringLiteral("L ") + Formatters::formatMoney(v); }

combo_pricing::lista::ComboPricingSummary combosSummary(const Json& r) {
    return combo_pricing::lista::_pricingSummary(r);
}

}  // namespace

CombosScreen::CombosScreen(CombosService& service, const SessionView& session, QWidget* parent)
    : QWidget(parent), service_(service), session_(session) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);

    auto* bar = new QHBoxLayout();
    bar->addStretch(1);
    bar->addWidget(makeScreenTitle(QStringLiteral("Combos de Productos"), this));
    bar->addStretch(1);
    refresh_ = new QToolButton(this);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), palette().color(QPalette::ButtonText), 20));
    refresh_->setToolTip(QStringLiteral("Actualizar"));
    refresh_->setAccessibleName(QStringLiteral("Actualizar"));
    bar->addWidget(refresh_);
    col->addLayout(bar);

    topRow_ = new QHBoxLayout();
    search_ = makeSearchField(QStringLiteral("Buscar combo..."), this);
    topRow_->addWidget(search_, 1);
    nuevo_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18),
                             QStringLiteral("Nuevo combo"), this);
    nuevo_->setAccessibleName(QStringLiteral("Nuevo combo"));
    nuevo_->setAutoDefault(false);
    topRow_->addWidget(nuevo_);
    // Takes the row and the button it has to move, so both must exist by now.
    filtros_ = new NarrowFilterToggle(QStringLiteral("Filtros"), topRow_, nuevo_, this);
    col->addLayout(topRow_);

    // Narrow layout: an 8 px gap, then "Nuevo combo" on a row of its own.
    filtros_->setTopGap(8);
    col->addWidget(filtros_->holder());

    empty_ = new QLabel(this);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    col->addWidget(empty_);
    reintentar_ = new QPushButton(QStringLiteral("Reintentar"), this);
    reintentar_->setAccessibleName(QStringLiteral("Reintentar"));
    reintentar_->setAutoDefault(false);
    col->addWidget(reintentar_, 0, Qt::AlignHCenter);
    connect(reintentar_, &QPushButton::clicked, this, [this] { _cargar(); });

    model_ = new RowsTableModel(this);
    // Makes a cell function for one amount of the summary, chosen by member pointer. Each such
    // cell computes the record's full summary again, so the figures cannot lag behind the record.
    auto summaryCell = [](double combo_pricing::lista::ComboPricingSummary::*field) {
        return [field](const Json& r) { return combosMoney(combosSummary(r).*field); };
    };
    // The order here is also the order of the widths set below.
    model_->setColumns({
        {QStringLiteral("Nombre"), [](const Json& r) { return labels::nameOf(r); }},
        {QStringLiteral("Precio normal"), summaryCell(&combo_pricing::lista::ComboPricingSummary::normalTotal)},
        {QStringLiteral("Precio combo"), summaryCell(&combo_pricing::lista::ComboPricingSummary::comboTotal)},
        {QStringLiteral("Ahorro"), summaryCell(&combo_pricing::lista::ComboPricingSummary::savings)},
        {QStringLiteral("Estado"), [](const Json& r) { return labels::statusLabel(r); },
         [](const Json& r) {
             return labels::flagOn(r, "is_active") ? QStringLiteral("check_circle") : QStringLiteral("pause_circle");
         }},
        {QStringLiteral("Vigencia"), [](const Json& r) { return labels::_scheduleLabel(r); }},
        {QStringLiteral("Items"), [](const Json& r) { return QString::number(labels::_itemsCount(r)); }},
    });
    model_->setActions(QStringLiteral("Acciones"), [this](const Json& r) { return actionsFor(r); });
    view_ = new TableCardsView(model_, this);
    view_->setBreakpoint(900);
    view_->table()->setAccessibleName(QStringLiteral("Combos de Productos"));
    // The columns add up to at least 960 px; a narrower table scrolls sideways.
    QHeaderView* header = view_->table()->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    // One width for each of the seven columns above and one for the actions, 1000 px in total.
    // Adding a column means changing both this array and the loop's limit.
    const int widths[] = {180, 110, 110, 100, 100, 240, 60, 100};
    for (int i = 0; i < 8; ++i) header->resizeSection(i, widths[i]);
    view_->table()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Only the cards in view are made: a list of hundreds of combos stays quick.
    view_->setLazyCards(true);
    view_->lazyCards()->setAccessibleName(QStringLiteral("Combos"));
    view_->setCardFactory([this](int row, QWidget* parent) { return makeCard(row, parent); });
    col->addWidget(view_, 1);

    connect(refresh_, &QToolButton::clicked, this, [this] { _cargar(); });
    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(nuevo_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/combos/nuevo")); });
    // The open state is kept in state_ as well, and the refresh lays the filter row out again.
    connect(filtros_, &NarrowFilterToggle::toggled, this, [this](bool on) {
        state_.filtrosOpen = on;
        refresh();
    });
    connect(view_, &TableCardsView::wideChanged, this, [this] { refresh(); });
    // Table actions arrive here by name, and those of the cards through makeCard; both end in
    // runAction.
    model_->connectActions(view_->delegate(), this, [this](const Json& row, const QString& name) { runAction(row, name); });

    // Draws the first state, then starts the load. The coroutine runs at once up to its first
    // wait, so the busy state is already showing when the constructor returns. The task it returns
    // is not kept.
    refresh();
    _cargar();
}

CombosScreen::~CombosScreen() = default;

QToolButton* CombosScreen::filtrosToggle() const { return filtros_->button(); }

// Either permission is enough: someone who may create products may also create combos. Editing and
// deleting follow the same pattern.
bool CombosScreen::_canCreate() const {
    return session_.hasPermission(QStringLiteral("combos.crear")) ||
           session_.hasPermission(QStringLiteral("productos.crear"));
}
bool CombosScreen::_canEdit() const {
    return session_.hasPermission(QStringLiteral("combos.editar")) ||
           session_.hasPermission(QStringLiteral("productos.editar"));
}
bool CombosScreen::_canDelete() const {
    return session_.hasPermission(QStringLiteral("combos.eliminar")) ||
           session_.hasPermission(QStringLiteral("productos.eliminar"));
}

// A missing permission leaves the action out altogether, while a missing id, or for "Eliminar" a
// deletion under way, only disables it. The action names are also the keys that runAction
// compares, so the two must change together.
QList<RowAction> CombosScreen::actionsFor(const Json& row) const {
    // A record without an integer id can be neither opened nor deleted.
    const bool idOk = labels::idOf(row).has_value();
    QList<RowAction> out;
    if (_canEdit()) out.append(RowAction(QStringLiteral("Editar"), idOk, QStringLiteral("edit")));
    if (_canDelete())
        out.append(RowAction(QStringLiteral("Eliminar"), idOk && !state_.eliminando, QStringLiteral("delete")));
    return out;
}

// Builds the card for one model row when the view asks for it; the given parent owns it. The
// summary is computed once and serves all three amounts and the pricing label.
QWidget* CombosScreen::makeCard(int row, QWidget* parent) {
    const Json& r = model_->rowAt(row);
    const auto s = combosSummary(r);
    auto* card = new RecordCard(labels::nameOf(r), parent);
    card->setTrailingChip(labels::statusLabel(r), labels::flagOn(r, "is_active") ? QStringLiteral("check_circle")
                                                                                  : QStringLiteral("pause_circle"));
    card->addLine(QStringLiteral("Precio normal: ") + combosMoney(s.normalTotal));
    card->addLine(QStringLiteral("Precio combo: ") + combosMoney(s.comboTotal));
    card->addLine(QStringLiteral("Ahorro: ") + combosMoney(s.savings));
    card->addLine(labels::_pricingModeLabel(r, s.allManual));
    card->addLine(QStringLiteral("Productos requeridos: ") + QString::number(labels::_itemsCount(r)));
    card->addLine(labels::_scheduleLabel(r));
    // The contains() test must come first, because operator[] on a const record requires the key
    // to exist. A null or blank description adds no line.
    if (r.contains("description") && !r["description"].is_null()) {
        const QString d = json_readers::textForm(r["description"]);
        if (!d.trimmed().isEmpty()) card->addLine(d);
    }
    for (const RowAction& a : actionsFor(r)) card->addButton(a, RecordCard::ButtonStyle::Outlined);
    // The click comes long after this call, when a reload may have replaced the model's rows, so
    // the handler keeps its own copy of the record instead of the reference.
    const Json copy = r;
    connect(card, &RecordCard::actionTriggered, this, [this, copy](const QString& name) { runAction(copy, name); });
    return card;
}

// Only the record cards the view currently holds; with lazy cards that can be fewer than the rows.
QList<RecordCard*> CombosScreen::cards() const {
    QList<RecordCard*> out;
    for (QWidget* w : view_->cards())
        if (auto* c = qobject_cast<RecordCard*>(w)) out << c;
    return out;
}

// Checks the id, the permission and the running deletion again, since a button may have been drawn
// before one of them changed. A name that matches neither action does nothing.
void CombosScreen::runAction(const Json& row, const QString& name) {
    const auto id = labels::idOf(row);
    if (!id) return;
    if (name == QLatin1String("Editar") && _canEdit()) Navigator::go(QStringLiteral("/combos/editar/") + QString::number(*id));
    else if (name == QLatin1String("Eliminar") && _canDelete() && !state_.eliminando) _eliminar(*id, labels::nameOf(row));
}

// Returns positions in state_.combos, not copies. They fit shown_ too, because both are set from
// the same load.
std::vector<size_t> CombosScreen::_combosFiltrados() const {
    // matches() lowers only the record's side, so the query must be trimmed and lowered here.
    const QString q = search_->text().trimmed().toLower();
    std::vector<size_t> out;
    out.reserve(state_.combos.size());
    for (size_t i = 0; i < state_.combos.size(); ++i)
        if (q.isEmpty() || labels::matches(state_.combos[i], q)) out.push_back(i);
    return out;
}

// Loads the list; calls may overlap, and only the newest may change the screen. If "Actualizar" is
// pressed during load 1, load 2 raises loadSeq_ to 2, and the answer of load 1 finds that 1 no
// longer matches and is dropped, whichever arrives first.
QCoro::Task<void> CombosScreen::_cargar() {
    const unsigned seq = ++loadSeq_;
    state_.loading = true;
    refresh();
    QPointer<CombosScreen> self(this);
    CombosService& service = service_;
    try {
        auto task = service.listarCombos();
        Json list = co_await std::move(task);
        // The order matters: self is tested first, because reading loadSeq_ needs a living screen.
        if (!self || seq != loadSeq_) co_return;
        // Only objects are combos: a stray among them is skipped, a list of nothing else is
        // a failed read.
        state_.combos = json_readers::recordsAmong(list);
        // A new snapshot replaces the old one instead of changing it, so rows still held by the
        // model stay intact until refresh() hands over the new ones.
        shown_ = std::make_shared<const Json>(state_.combos);
        state_.loadError.clear();
    } catch (const std::exception& e) {
        // A failure of an outdated load stays silent, with neither a stored error nor a toast. A
        // failure of the current one leaves state_.combos and shown_ alone, so the rows loaded
        // earlier remain visible.
        if (!self || seq != loadSeq_) co_return;
        const QString text = QStringLiteral("Error al cargar combos: ") + apiErrorText(e);
        state_.loadError = text;
        ToastService::show(this, text, true);
    }
    // Only the newest load ends the busy state; an older one ending first would show the list as
    // ready while a request is still running.
    if (!self || seq != loadSeq_) co_return;
    state_.loading = false;
    refresh();
}

// Hands the question, the messages, the delete request and the reload to confirmDeleteReload and
// waits for it. The name is taken by value because the coroutine may outlive the caller's string.
QCoro::Task<void> CombosScreen::_eliminar(qint64 id, QString name) {
    if (state_.eliminando) co_return;
    QPointer<CombosScreen> self(this);
    CombosService* service = &service_;
    ConfirmDelete pasos{QStringLiteral("¿Seguro que deseas eliminar o desactivar \"%1\"?").arg(name), QStringLiteral("Continuar"),
                        QStringLiteral("Combo eliminado"), QStringLiteral("Error al eliminar combo: "), true};
    // While this is on, actionsFor disables "Eliminar" and runAction ignores it, so a second
    // deletion cannot start. It captures self and not this, because it may be called after the
    // screen has closed.
    pasos.busy = [self](bool on) {
        if (!self) return;
        self->state_.eliminando = on;
        self->refresh();
    };
    auto step = confirmDeleteReload(
        this, std::move(pasos),
        [service, id]() -> QCoro::Task<Json> { return service->eliminarCombo(id); },
        [self]() -> QCoro::Task<void> {
            // If the screen was closed in the meantime there is no list left to reload.
            if (!self) co_return;
            auto reload = self->_cargar();
            co_await std::move(reload);
        });
    co_await std::move(step);
}

// The layout depends on both the view's width and the create permission, so it is applied again on
// every refresh.
void CombosScreen::layoutFilters() {
    filtros_->apply(view_->isWide(), _canCreate());
}

// Brings all widgets in line with state_, the query and the width. It sends no request, so it can
// be called after any change.
void CombosScreen::refresh() {
    layoutFilters();
    std::vector<size_t> shown = _combosFiltrados();
    // Stays false during a load, so the "no combos" text does not flash before the answer arrives.
    // A search without matches does count as empty and shows that same text.
    const bool empty = !state_.loading && shown.empty();
    // A failed load with nothing to show says so, with "Reintentar", instead of claiming
    // there are no combos.
    const bool fallo = empty && state_.combos.empty() && !state_.loadError.isEmpty();
    if (empty) empty_->setText(fallo ? state_.loadError : QStringLiteral("No hay combos registrados"));
    empty_->setProperty("variant", fallo ? QStringLiteral("error") : QString());
    // The view stays in place (it measures the width the layout follows), only empty.
    empty_->setVisible(empty);
    // Offered only when nothing was ever loaded; if older rows exist, the failure is told by the
    // toast alone.
    reintentar_->setVisible(fallo);
    // During a load the model keeps its previous rows under the busy state. The positions in shown
    // index into shown_, so the two are passed together.
    if (!state_.loading) model_->setRowsOf(shown_, std::move(shown));
    view_->setBusy(state_.loading);
}

#include "moc_combos_screen.cpp"
