/*
 * Shows the paged list of cash registers as a table or as cards, with a search box and a branch
 * filter. _inicializar first settles whose registers are listed: a user for whom hasRole holds
 * gets the branch filter, while others are limited to the register assigned to them. Searching,
 * filtering and paging then all go through _obtenerCajas, which numbers its loads, and applyReply
 * checks a reply before its rows reach the model. The current filters, page and rows live in
 * state_, from which refresh updates the busy mark and the pager.
 */
#include "screens/cajas/cajas_screen.h"

#include <algorithm>

#include <QComboBox>
#include <QFrame>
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
#include "core/auth_service.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "services/cajas_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/filter_combo.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

// These serve both as the names given to the row actions and as the keys that runAction compares,
// so the two uses cannot drift apart.
const QString kCjVer = QStringLiteral("Ver");
const QString kCjEditar = QStringLiteral("Editar");

using json_readers::textAt;
using json_readers::textOrEmpty;

// The nested branch may sit under either key; the first one with a name that is not null wins, and
// "-" stands for none.
QString cjSucursal(const Json& c) {
    for (const char* k : {"sucursal", "sucursales"}) {
        const Json& n = fieldOrNull(fieldOrNull(c, k), "nombre");
        if (!n.is_null()) return textOrEmpty(n);
    }
    return QStringLiteral("-");
}

// Looks at "name" before "nombre", so when a responsible carries both, the first is shown.
QString cjResponsable(const Json& c) {
    const Json& r = fieldOrNull(c, "responsable");
    for (const char* k : {"name", "nombre"}) {
        const Json& n = fieldOrNull(r, k);
        if (!n.is_null()) return textOrEmpty(n);
    }
    return QStringLiteral("-");
}

QString cjEstado(const Json& c) {
    const Json& e = fieldOrNull(c, "estado");
    return e.is_null() ? QStringLiteral("Activa") : textOrEmpty(e);
}

// A page number: an integer as it is, else read from its text; the fallback otherwise.
long long cjPagina(const Json& meta, const char* key, long long fallback) {
    const Json& v = fieldOrNull(meta, key);
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_null()) return fallback;
    // A number sent as text, such as "3", still counts as 3; text that cannot be read as an
    // integer gives the fallback.
    return json_readers::parseInteger(textOrEmpty(v)).value_or(fallback);
}

}  // namespace

CajasScreen::CajasScreen(CajasService& service, AuthService& auth, QWidget* parent)
    : QWidget(parent), service_(service), auth_(auth) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);
    col->addWidget(makeScreenTitle(QStringLiteral("Cajas"), this));

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Buscar caja..."));
    search_->setAccessibleName(QStringLiteral("Buscar caja..."));
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), themeIconColor(), 18), QLineEdit::LeadingPosition);
    masToggle_ = new QToolButton(this);
    masToggle_->setIcon(MaterialIcons::icon(QStringLiteral("filter_list"), themeIconColor(), 22));
    masToggle_->setToolTip(QStringLiteral("Más opciones"));
    masToggle_->setAccessibleName(QStringLiteral("Más opciones"));

    sucursalCombo_ = new QComboBox(this);
    sucursalCombo_->setAccessibleName(QStringLiteral("Sucursal"));
    // The box holds the label and the combo together, so placeFilters can move or hide them as one
    // widget.
    sucursalBox_ = labelledField(QStringLiteral("Sucursal"), sucursalCombo_, this);

    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), themeIconColor(), 18),
                               QStringLiteral("Agregar Caja"), this);
    agregar_->setAccessibleName(QStringLiteral("Agregar Caja"));
    agregar_->setAutoDefault(false);

    topRow_ = new QHBoxLayout();
    topRow_->addWidget(search_, 1);
    topRow_->addWidget(masToggle_);
    col->addLayout(topRow_);
    // Stays empty on a wide view; placeFilters moves the branch filter and the add button here
    // when the view is narrow.
    narrowCol_ = new QVBoxLayout();
    col->addLayout(narrowCol_);
    masSection_ = new QFrame(this);
    masSection_->setFrameShape(QFrame::StyledPanel);
    masSection_->setAccessibleName(QStringLiteral("Más opciones"));
    masBody_ = new QVBoxLayout(masSection_);
    auto* masTitle = new QLabel(QStringLiteral("Más opciones"), masSection_);
    QFont bold = masTitle->font();
    bold.setBold(true);
    masTitle->setFont(bold);
    masBody_->addWidget(masTitle);
    col->addWidget(masSection_);

    model_ = new RowsTableModel(this);
    model_->setColumns({{QStringLiteral("#"), [](const Json& c) { return textAt(c, "id"); }},
                        {QStringLiteral("Nombre"), [](const Json& c) { return textAt(c, "nombre"); }},
                        {QStringLiteral("Sucursal"), cjSucursal},
                        {QStringLiteral("Responsable"), cjResponsable},
                        {QStringLiteral("Estado"), cjEstado}});
    model_->setActions(QStringLiteral("Acciones"), [this](const Json& c) { return actionsFor(c); });
    view_ = new TableCardsView(model_, this);
    connect(view_, &TableCardsView::retryRequested, this, [this] { _inicializar(); });
    view_->setBreakpoint(800);
    QTableView* table = view_->table();
    table->setAccessibleName(QStringLiteral("Cajas"));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Five data columns plus the actions column make six widths; adding a column means extending
    // this list and the loop bound.
    const int widths[] = {60, 220, 200, 200, 110, 130};
    for (int c = 0; c < 6; ++c) table->setColumnWidth(c, widths[c]);
    view_->addPager(QStringLiteral("cajas"));
    view_->setCardFactory([this](int row, QWidget* p) { return buildCard(row, p); });
    col->addWidget(view_, 1);

    // Each change to the text starts a new load at page 1, because the current page number may not
    // exist in the new result.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.busqueda = text;
        _obtenerCajas(1);
    });
    // Choosing a branch also goes back to page 1; "all" is the value passed for no particular
    // branch.
    followFilterCombo(sucursalCombo_, this, state_.sucursal, QStringLiteral("all"), [this] { _obtenerCajas(1); });
    connect(masToggle_, &QToolButton::clicked, this, [this] {
        state_.masOpciones = !state_.masOpciones;
        placeFilters();
    });
    connect(agregar_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/cajas/nueva")); });
    connect(view_->pager(), &PagerBar::pageRequested, this, [this](int page) { _obtenerCajas(page); });
    model_->connectActions(view_->delegate(), this, [this](const Json& row, const QString& name) { runAction(row, name); });
    // Crossing the breakpoint changes where the filters belong, so they are placed again.
    connect(view_, &TableCardsView::wideChanged, this, [this] { placeFilters(); });

    // The filters and the pager are drawn from the initial state before _inicializar starts its
    // requests, so the screen is complete while it waits.
    fillSucursales();
    placeFilters();
    refresh();
    _inicializar();
}

// Also the handler of the retry button, so it has to be able to run again from the start: it reads
// the branches or the assigned register anew and then loads page 1.
QCoro::Task<void> CajasScreen::_inicializar() {
    QPointer<CajasScreen> self(this);
    if (auth_.hasRole()) {
        const auto& user = auth_.user();
        // Starts the filter on the user's own branch when there is one. A retry sets it again,
        // replacing a branch chosen in between.
        if (user && user->sucursalId) state_.sucursal = QString::number(*user->sucursalId);
        // Filled before the read so the combo reflects the selection while the list is on its way,
        // and once more when the branches have arrived.
        fillSucursales();
        Json lista;
        try {
            auto read = service_.obtenerSucursales();
            lista = co_await std::move(read);
        } catch (const std::exception& e) {
            if (!self) co_return;
            // The branch filter could not be offered: told in place of the list, whose
            // "Reintentar" starts over.
            const QString texto = QStringLiteral("Error cargando sucursales: ") + apiErrorText(e);
            ToastService::show(this, texto, true);
            view_->setError(texto);
            // Ends without loading registers, so the error set above is not replaced by a list.
            co_return;
        }
        if (!self) co_return;
        state_.sucursales = std::move(lista);
        fillSucursales();
    } else {
        // Must finish before _obtenerCajas, which reads the assigned register and the read error
        // that this step leaves in state_.
        auto resolver = _resolverCajaAsignada();
        co_await std::move(resolver);
        if (!self) co_return;
    }
    auto carga = _obtenerCajas(1);
    co_await std::move(carga);
}

// Finds the register whose responsible is the current user's employee. For employee 12 and
// registers 3 (responsible 8), 5 (responsible 12) and 9 (responsible 12), the result is "5",
// because the first match ends the search.
QCoro::Task<void> CajasScreen::_resolverCajaAsignada() {
    QPointer<CajasScreen> self(this);
    const auto& user = auth_.user();
    if (!user || !user->empleadoId) co_return;
    const QString empleado = QString::number(*user->empleadoId);
    auto read = operador_caja::leerCajasDeSucursal(service_, user->sucursalId);
    const operador_caja::CajasDeSucursal leidas = co_await std::move(read);
    if (!self) co_return;
    // Stored on success as well, which clears the error of an earlier attempt.
    state_.errorLectura = leidas.error;
    // A failed read says nothing about the assignment, so cajaAsignada keeps its former value.
    if (!leidas.error.isEmpty()) co_return;
    const Json& data = fieldOrNull(leidas.reply, "data");
    std::optional<QString> asignada;
    if (data.is_array()) {
        // Stands in for entries that are not objects. It is declared outside the loop because caja
        // may refer to it.
        const Json vacia = Json::object();
        for (const Json& e : data) {
            const Json& caja = e.is_object() ? e : vacia;
            const QString responsable = operador_caja::responsableEmpleadoId(caja);
            // A register without a responsible is passed over explicitly, so an empty value cannot
            // count as a match.
            if (responsable.isEmpty() || responsable != empleado) continue;
            const Json& id = fieldOrNull(caja, "id");
            if (!id.is_null()) asignada = textOrEmpty(id);
            // The first match decides even if its id is null; in that case no register is
            // assigned.
            break;
        }
    }
    state_.cajaAsignada = asignada;
}

QCoro::Task<void> CajasScreen::_obtenerCajas(int page) {
    QPointer<CajasScreen> self(this);
    // Only the latest load may fill the list: a slower reply to an older search is dropped.
    const int seq = ++loadSeq_;
    const bool admin = auth_.hasRole();
    const std::optional<qint64> cajaId = admin ? std::nullopt : state_.cajaAsignadaId();
    // Without an assigned register no request is sent, since one without a register id would not
    // be limited to this user. The load number has already been raised, so a reply still under way
    // cannot fill the cleared list.
    if (!admin && !cajaId) {
        state_.setPage({});
        state_.loading = false;
        model_->setRows(state_.rows);
        refresh();
        // An outage is told as such, not as a user without a register.
        view_->setError(state_.errorLectura);
        co_return;
    }
    const std::optional<QString> sucursal = state_.sucursalFiltro(admin);
    state_.loading = true;
    refresh();
    Json reply;
    try {
        auto read = service_.leerCajas(page, sucursal, 20, state_.busqueda, cajaId);
        reply = co_await std::move(read);
    } catch (const std::exception& e) {
        // A superseded load ends silently and leaves the loading mark alone, because that now
        // belongs to the newer one. If load 4 for "ca" fails after load 5 for "caj" has started, 4
        // differs from 5 and no error is shown.
        if (!self || seq != loadSeq_) co_return;
        const QString texto = QStringLiteral("Error al obtener cajas: ") + apiErrorText(e);
        ToastService::show(this, texto, true);
        state_.loading = false;
        refresh();
        // Rows already shown stay; a list that holds none says why instead of "Total: 0".
        if (model_->rowCount() == 0) view_->setError(texto);
        co_return;
    }
    if (!self || seq != loadSeq_) co_return;
    applyReply(reply);
}

// Takes the place of the rows only after the whole reply has passed the checks; loading is cleared
// first, so both ways out leave the list usable.
void CajasScreen::applyReply(const Json& reply) {
    state_.loading = false;
    const Json& data = fieldOrNull(reply, "data");
    const Json& meta = fieldOrNull(reply, "meta");
    // Anything but a page holding its list of registers (an object without "data", rows
    // that are no records) is a failed read: the rows shown stay, and a list that holds
    // none says why with "Reintentar".
    const bool sinRegistros =
        data.is_array() && std::any_of(data.begin(), data.end(), [](const Json& r) { return !r.is_object(); });
    // A null "meta" is accepted and leads to the page defaults below, whereas one of another kind
    // rejects the reply.
    if (!data.is_array() || sinRegistros || (!meta.is_null() && !meta.is_object())) {
        const QString que = sinRegistros ? json_readers::kInvalidReply
                            : !data.is_array()
                                ? QStringLiteral("la lista de cajas no es una lista (%1)").arg(json_readers::kindName(data))
                                : QStringLiteral("los datos de página no son un objeto (%1)").arg(json_readers::kindName(meta));
        const QString texto = QStringLiteral("Error al obtener cajas: ") + que;
        ToastService::show(this, texto, true);
        refresh();
        if (model_->rowCount() == 0) view_->setError(texto);
        return;
    }
    state_.rows = data;
    // Missing page data reads as page 1 of 1 with a total of 0. With "current_page" as the text
    // "2" and "last_page" as 5, the pager gets 2 and 5.
    state_.currentPage = static_cast<int>(cjPagina(meta, "current_page", 1));
    state_.lastPage = static_cast<int>(cjPagina(meta, "last_page", 1));
    state_.total = cjPagina(meta, "total", 0);
    model_->setRows(state_.rows);
    refresh();
}

// Permissions decide which actions exist at all, and the id decides the flag passed along with
// them. The table and the cards both use this list, so they offer the same actions.
QList<RowAction> CajasScreen::actionsFor(const Json& caja) const {
    // A register without an id has no page to open.
    const bool conId = !textAt(caja, "id").isEmpty();
    QList<RowAction> out;
    if (auth_.hasPermission(QStringLiteral("cajas.ver"))) out << RowAction(kCjVer, conId, QStringLiteral("visibility"));
    if (auth_.hasPermission(QStringLiteral("cajas.editar"))) out << RowAction(kCjEditar, conId, QStringLiteral("edit"));
    return out;
}

void CajasScreen::runAction(const Json& caja, const QString& name) {
    const QString id = textAt(caja, "id");
    // Guards the paths below, which would otherwise end in a slash with no id.
    if (id.isEmpty()) return;
    if (name == kCjVer) Navigator::go(QStringLiteral("/cajas/ver/") + id);
    else if (name == kCjEditar) Navigator::go(QStringLiteral("/cajas/editar/") + id);
}

void CajasScreen::fillSucursales() { fillSucursalFilter(sucursalCombo_, state_.sucursales, state_.sucursal); }

// Moves the branch filter and the add button to where the current width wants them, then applies
// the permissions. It runs at start, when the view turns wide or narrow, and when the options
// button is pressed.
void CajasScreen::placeFilters() {
    const bool admin = auth_.hasRole();
    const bool crear = auth_.hasPermission(QStringLiteral("cajas.crear"));
    const bool wide = view_->isWide();
    // Where a widget was last placed is not recorded, so it is taken out of all three layouts;
    // removing it from one that does not hold it has no effect.
    for (QWidget* w : {sucursalBox_, static_cast<QWidget*>(agregar_)}) {
        topRow_->removeWidget(w);
        narrowCol_->removeWidget(w);
        masBody_->removeWidget(w);
    }
    masToggle_->setVisible(!wide);
    if (wide) {
        // A fixed width sets both the minimum and the maximum, which is why the narrow branch has
        // to release both.
        sucursalCombo_->setFixedWidth(220);
        topRow_->addWidget(sucursalBox_);
        topRow_->addWidget(agregar_, 0, Qt::AlignBottom);
        masSection_->hide();
    } else {
        sucursalCombo_->setMinimumWidth(0);
        sucursalCombo_->setMaximumWidth(QWIDGETSIZE_MAX);
        narrowCol_->addWidget(sucursalBox_);
        // With the options panel open the add button sits inside it; with the panel closed it
        // stays in the narrow column, so it remains reachable.
        if (state_.masOpciones) masBody_->addWidget(agregar_);
        else narrowCol_->addWidget(agregar_);
        masSection_->setVisible(state_.masOpciones);
    }
    // Applied last for both widths: the branch filter depends on hasRole and the add button on its
    // permission, wherever they were placed.
    sucursalBox_->setVisible(admin);
    agregar_->setVisible(crear);
}

void CajasScreen::refresh() {
    view_->setBusy(state_.loading);
    // Sends the stored page values even while a load runs, so the pager keeps the last accepted
    // page until a new reply is applied.
    if (PagerBar* pager = view_->pager()) pager->setPage(state_.currentPage, state_.lastPage, state_.total);
}

QWidget* CajasScreen::buildCard(int row, QWidget* parent) {
    const Json& c = model_->rowAt(row);
    auto* card = new RecordCard(textAt(c, "nombre"), parent);
    card->addLine(QStringLiteral("ID: ") + textAt(c, "id"));
    card->addLine(QStringLiteral("Sucursal: ") + cjSucursal(c));
    card->addLine(QStringLiteral("Responsable: ") + cjResponsable(c));
    card->addLine(QStringLiteral("Estado: ") + cjEstado(c));
    for (const RowAction& a : actionsFor(c)) card->addButton(a);
    // The card's handler outlives this call and c refers into the model, whose rows may be
    // replaced, so the handler keeps its own copy.
    const Json copia = c;
    connect(card, &RecordCard::actionTriggered, this, [this, copia](const QString& name) { runAction(copia, name); });
    return card;
}

QList<RecordCard*> CajasScreen::cards() const { return view_->cardsOf<RecordCard>(); }

#include "moc_cajas_screen.cpp"
