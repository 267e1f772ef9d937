/*
 * Lists cash flows page by page, as a table or as cards, and starts printing, editing, counting
 * and closing from a row. Start-up first settles the scope, a branch filter when `hasRole()` holds
 * or the user's assigned register otherwise, and then loads page 1. `_obtenerFlujos` reads the
 * page and a separate probe for open flows, and `applyReplies` moves both into `state_`, from
 * which `refresh()` redraws the controls. The waiting methods are coroutines that can outlive the
 * widget, so they check a `QPointer` after a wait before touching members.
 */
#include "screens/flujo_caja/flujo_caja_screen.h"
#include "core/honduras_clock.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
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
#include "screens/flujo_caja/editar_flujo_dialog.h"
#include "screens/flujo_caja/flujo_caja_ticket_screen.h"
#include "services/cajas_service.h"
#include "services/flujo_caja_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/filter_combo.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/retry_bar.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

// These captions also serve as keys: `runAction` compares the triggered name with them, so the
// table and the cards must build their actions from the same constants. The two states are also
// compared with the record's `estado` and sent as the filter value.
const QString kFclEditar = QStringLiteral("Editar");
const QString kFclApertura = QStringLiteral("Imprimir apertura");
const QString kFclCierre = QStringLiteral("Imprimir cierre");
const QString kFclConteo = QStringLiteral("Conteo / Cuadre");
const QString kFclCerrar = QStringLiteral("Cerrar");
const QString kFclAbierta = QStringLiteral("Abierta");
const QString kFclCerrada = QStringLiteral("Cerrada");

using json_readers::textAt;

// The record's own state, or none.
std::optional<QString> fclEstadoPropio(const Json& flujo) {
    const Json& e = fieldOrNull(flujo, "estado");
    if (e.is_null()) return std::nullopt;
    return json_readers::textForm(e);
}
// A record without a state is displayed as open. Code that must tell "open" from "not stated" uses
// `fclEstadoPropio` instead.
QString fclEstadoMostrado(const Json& flujo) { return fclEstadoPropio(flujo).value_or(kFclAbierta); }

QString fclCaja(const Json& flujo) {
    return textAt(fieldOrNull(flujo, "caja"), "nombre", QStringLiteral("-"));
}

// A whole number from a value's text; none otherwise.
std::optional<qint64> fclEnteroDeTexto(const Json& v) {
    if (v.is_null()) return std::nullopt;
    return json_readers::parseInteger(json_readers::textForm(v));
}

int fclNumeroPagina(const Json& meta, const char* key, int fallback) {
    const auto n = fclEnteroDeTexto(fieldOrNull(meta, key));
    return n ? static_cast<int>(*n) : fallback;
}

std::optional<QDateTime> fclMomento(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    // The text is tried as it stands first. If that fails, only its first blank is replaced, so
    // "2024-05-01 08:05:00" is tried again as "2024-05-01T08:05:00"; a text without a blank gives
    // none.
    if (auto t = json_readers::parseIsoDateTime(text)) return t;
    QString otra = text;
    const qsizetype blank = otra.indexOf(QLatin1Char(' '));
    if (blank < 0) return std::nullopt;
    otra[blank] = QLatin1Char('T');
    return json_readers::parseIsoDateTime(otra);
}

// "8:5" is 08:05:00; a missing or unreadable piece counts 0.
QTime fclHoraDelDia(const QString& hora) {
    const QStringList p = hora.split(QLatin1Char(':'));
    auto pieza = [&p](int i) { return i < p.size() ? p[i].trimmed().toInt() : 0; };
    // Out-of-range pieces such as "25:00" make an invalid `QTime`, so callers check `isValid()`
    // before using it.
    return QTime(pieza(0), pieza(1), pieza(2));
}

QString fclMostrar(const QDateTime& t) {
    // The C locale keeps AM and PM the same on every system language. With "AP" in the format the
    // hour runs to 12, so 14:05:00 local time shows as "02:05:00 PM".
    return QLocale::c().toString(t.toLocalTime(), QStringLiteral("dd/MM/yyyy hh:mm:ss AP"));
}

// Finds the opening moment from the best source that can be read: `created`, then date plus hour,
// then the date alone, then the hour alone on `hoy`. An unreadable `created` does not stop the
// search, it falls through to the date.
std::optional<QDateTime> fclApertura(const QString& created, const QString& fecha, const QString& hora,
                                     const QDate& hoy) {
    if (!created.isEmpty())
        if (auto t = fclMomento(created)) return t;
    if (!fecha.isEmpty() && !hora.isEmpty()) {
        if (auto t = json_readers::parseIsoDateTime(fecha + QLatin1Char(' ') + hora)) return t;
        if (auto t = json_readers::parseIsoDateTime(fecha + QLatin1Char('T') + hora)) return t;
        // Reached when neither joined form can be read. The date is parsed alone and the hour by
        // pieces, so "2024-05-01" with "8:5" still gives 08:05:00 on that day; any time inside the
        // date text is dropped in favour of the hour.
        if (auto d = fclMomento(fecha)) {
            const QTime h = fclHoraDelDia(hora);
            if (h.isValid()) return QDateTime(d->toLocalTime().date(), h);
        }
    } else if (!fecha.isEmpty()) {
        if (auto t = fclMomento(fecha)) return t;
    }
    // Today is assumed only when the other two texts are empty. If one is present but unreadable,
    // the result is none, and the caller shows the raw texts instead of a made-up date.
    if (created.isEmpty() && fecha.isEmpty() && !hora.isEmpty()) {
        const QTime h = fclHoraDelDia(hora);
        if (h.isValid()) return QDateTime(hoy, h);
    }
    return std::nullopt;
}

// The first ten characters of `created_at`, for the cards.
QString fclFechaCorta(const Json& flujo) { return textAt(flujo, "created_at").left(10); }

QComboBox* fclCombo(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setAccessibleName(name);
    c->setMinimumWidth(180);
    return c;
}

}  // namespace

namespace flujo_caja_lista {

// Returns exactly two texts, the opening moment and the last update. What cannot be parsed is
// shown as it came, and "-" stands for nothing at all, so bad data stays visible in the list.
QStringList fechaCelda(const Json& flujo, const QDate& hoy) {
    const QString created = textAt(flujo, "created_at");
    const QString fecha = textAt(flujo, "fecha");
    const QString hora = textAt(flujo, "hora_apertura");
    const QString updated = textAt(flujo, "updated_at");
    QString primera;
    if (const auto t = fclApertura(created, fecha, hora, hoy)) {
        primera = fclMostrar(*t);
    } else {
        QStringList partes;
        for (const QString& s : {created, fecha, hora})
            if (!s.isEmpty()) partes << s;
        primera = partes.isEmpty() ? QStringLiteral("-") : partes.join(QLatin1Char(' '));
    }
    QString segunda = QStringLiteral("-");
    if (!updated.isEmpty()) {
        const auto t = fclMomento(updated);
        segunda = t ? fclMostrar(*t) : updated;
    }
    return {primera, segunda};
}

}  // namespace flujo_caja_lista

FlujoCajaScreen::FlujoCajaScreen(FlujoCajaService& flujos, CajasService& cajas, AuthService& auth, QWidget* parent)
    : QWidget(parent), flujos_(flujos), cajas_(cajas), auth_(auth) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);

    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(makeScreenTitle(QStringLiteral("Flujo de Caja"), this));
    titleRow->addStretch();
    abrir_ = new QPushButton(MaterialIcons::icon(QStringLiteral("lock_open"), themeIconColor(), 18),
                             QStringLiteral("Abrir Caja"), this);
    abrir_->setAccessibleName(QStringLiteral("Abrir Caja"));
    abrir_->setAutoDefault(false);
    // Stays hidden until a probe has shown that no flow is open; `refresh()` then shows it from
    // `canOpen`.
    abrir_->hide();
    titleRow->addWidget(abrir_);
    col->addLayout(titleRow);

    sucursalCombo_ = fclCombo(QStringLiteral("Sucursal"), this);
    sucursalBox_ = labelledField(QStringLiteral("Sucursal"), sucursalCombo_, this);

    estadoCombo_ = fclCombo(QStringLiteral("Estado"), this);
    // The empty item data marks "no filter"; the handler below turns it into an empty optional.
    estadoCombo_->addItem(QStringLiteral("Todos"), QString());
    estadoCombo_->addItem(QStringLiteral("Abiertas"), kFclAbierta);
    estadoCombo_->addItem(QStringLiteral("Cerradas"), kFclCerrada);
    estadoCombo_->setCurrentIndex(-1);
    auto* estadoBox = labelledField(QStringLiteral("Estado"), estadoCombo_, this);

    filtroToggle_ = new QToolButton(this);
    filtroToggle_->setIcon(MaterialIcons::icon(QStringLiteral("filter_list"), themeIconColor(), 22));
    filtroToggle_->setToolTip(QStringLiteral("Filtrar por sucursal"));
    filtroToggle_->setAccessibleName(QStringLiteral("Filtrar por sucursal"));

    auto* filtrosRow = new QHBoxLayout();
    filtrosRow->addWidget(sucursalBox_);
    filtrosRow->addWidget(estadoBox);
    filtrosRow->addWidget(filtroToggle_, 0, Qt::AlignBottom);
    filtrosRow->addStretch();
    col->addLayout(filtrosRow);
    auto* narrowColumn = new QVBoxLayout();
    col->addLayout(narrowColumn);
    // The branch filter leads the row when wide and stands under it when narrow.
    filtrosFila_.add({.widget = sucursalBox_, .wide = {.layout = filtrosRow, .index = 0}, .narrow = {.layout = narrowColumn}});
    filtrosFila_.setPlaced(true);

    sonda_ = new RetryBar(this);
    col->addWidget(sonda_);

    model_ = new RowsTableModel(this);
    model_->setColumns({
        {QStringLiteral("#"), [](const Json& f) { return textAt(f, "id"); }},
        {QStringLiteral("Fecha"),
         [](const Json& f) { return flujo_caja_lista::fechaCelda(f, HondurasClock::today()).join(QLatin1Char('\n')); }},
        {QStringLiteral("Caja"), fclCaja},
        {QStringLiteral("Saldo Inicial"),
         [](const Json& f) { return textAt(f, "saldo_inicial", QStringLiteral("0")); }},
        {QStringLiteral("Saldo Final"),
         [](const Json& f) { return textAt(f, "saldo_final", QStringLiteral("-")); }},
        {QStringLiteral("Estado"), fclEstadoMostrado},
    });
    // The model asks for the actions of a row through this function, so they follow the current
    // `state_.guardando` when `refreshActions()` is called.
    model_->setActions(QStringLiteral("Acciones"), [this](const Json& f) { return tableActions(f); });
    view_ = new TableCardsView(model_, this);
    // The two retries differ. The list's one starts over, because the branches or the assigned
    // register may be what failed; the bar's one only reloads the page in view, since a failed
    // probe leaves the list valid.
    connect(view_, &TableCardsView::retryRequested, this, [this] { _inicializarPantalla(); });
    connect(sonda_, &RetryBar::retryRequested, this, [this] { _obtenerFlujos(state_.currentPage); });
    view_->setBreakpoint(800);
    QTableView* table = view_->table();
    table->setAccessibleName(QStringLiteral("Flujos de caja"));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tall enough for the two lines of the "Fecha" cell.
    table->verticalHeader()->setDefaultSectionSize(48);
    // 980 px of columns: a narrower window scrolls the table sideways.
    const int widths[] = {60, 200, 170, 120, 120, 100, 210};
    // Six data columns plus the actions column. A new column needs its own width in the array and
    // a higher bound here.
    for (int c = 0; c < 7; ++c) table->setColumnWidth(c, widths[c]);
    view_->addPager(QStringLiteral("flujos"));
    view_->setCardFactory([this](int row, QWidget* p) { return buildCard(row, p); });
    col->addWidget(view_, 1);

    connect(abrir_, &QPushButton::clicked, this, [] {
        Navigator::go(QStringLiteral("/flujo-caja/abrir"));
    });
    followFilterCombo(sucursalCombo_, this, state_.sucursal, QStringLiteral("all"), [this] { _obtenerFlujos(1); });
    // `activated` fires only on a choice by the user, so the `setCurrentIndex` in `refresh()` does
    // not start another load.
    connect(estadoCombo_, &QComboBox::activated, this, [this](int index) {
        const QString value = estadoCombo_->itemData(index).toString();
        state_.estado = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
        refresh();
        _obtenerFlujos(1);
    });
    connect(filtroToggle_, &QToolButton::clicked, this, [this] {
        state_.filtroSucursalVisible = !state_.filtroSucursalVisible;
        placeFilters();
    });
    connect(view_->pager(), &PagerBar::pageRequested, this, [this](int page) { _obtenerFlujos(page); });
    model_->connectActions(view_->delegate(), this,
                           [this](const Json& row, const QString& name) { runAction(row, name, false); });
    connect(view_, &TableCardsView::wideChanged, this, [this] { placeFilters(); });

    fillSucursales();
    placeFilters();
    refresh();
    // Comes last because a QCoro task runs at once up to its first real wait, and by then it may
    // already use the widgets, the model and the connections made above.
    _inicializarPantalla();
}

FlujoCajaScreen::~FlujoCajaScreen() = default;

// Editing hangs on this permission alone and not on `hasRole()`, which decides the scope of the
// list.
bool FlujoCajaScreen::_canEditarFlujo() const { return auth_.hasPermission(QStringLiteral("cajas.flujo.editar")); }

// Settles whose flows may be listed before any are read. Either step can answer false, which ends
// the start-up without loading the list. "Reintentar" in the list runs this again from the top.
QCoro::Task<void> FlujoCajaScreen::_inicializarPantalla() {
    QPointer<FlujoCajaScreen> self(this);
    if (auth_.hasRole()) {
        const auto& user = auth_.user();
        // The user's own branch becomes the filter before the branch list is read, and again on
        // each retry, replacing a branch picked in the meantime. A user without a branch keeps the
        // current filter.
        if (user && user->sucursalId) state_.sucursal = QString::number(*user->sucursalId);
        fillSucursales();
        auto sucursales = _cargarSucursales();
        const bool cargadas = co_await std::move(sucursales);
        if (!self || !cargadas) co_return;
    } else {
        auto resolver = _resolverCajaAsignada();
        const bool seguir = co_await std::move(resolver);
        if (!self || !seguir) co_return;
    }
    auto carga = _obtenerFlujos(1);
    co_await std::move(carga);
}

// Answers true only when the branches were read and the screen still exists. On failure it has
// already reported the error, so the caller just stops.
QCoro::Task<bool> FlujoCajaScreen::_cargarSucursales() {
    QPointer<FlujoCajaScreen> self(this);
    Json lista;
    try {
        auto read = cajas_.obtenerSucursales();
        lista = co_await std::move(read);
    } catch (const std::exception& e) {
        if (!self) co_return false;
        // The branch filter could not be offered: told in place of the list, whose
        // "Reintentar" starts over.
        const QString texto = QStringLiteral("Error cargando sucursales: ") + apiErrorText(e);
        ToastService::show(this, texto, true);
        view_->setError(texto);
        co_return false;
    }
    if (!self) co_return false;
    state_.sucursales = std::move(lista);
    fillSucursales();
    co_return true;
}

// True means "go on to the list", not "a register was found". A user without an employee id or
// with a failed read also gets true, and `_obtenerFlujos` then shows the empty list with the
// stored error. False means the screen is gone or `data` is neither null nor a list.
QCoro::Task<bool> FlujoCajaScreen::_resolverCajaAsignada() {
    QPointer<FlujoCajaScreen> self(this);
    const auto& user = auth_.user();
    if (!user || !user->empleadoId) co_return true;
    // A copy, so the code after the wait does not depend on the session's user object staying the
    // same.
    const User usuario = *user;
    auto read = operador_caja::leerCajasDeSucursal(cajas_, usuario.sucursalId);
    const operador_caja::CajasDeSucursal leidas = co_await std::move(read);
    if (!self) co_return false;
    // Stored on success too, where it is empty, so a retry that works clears the earlier error.
    state_.errorLectura = leidas.error;
    if (!leidas.error.isEmpty()) co_return true;  // the list then says why it holds nothing
    const Json& data = fieldOrNull(leidas.reply, "data");
    if (!data.is_null() && !data.is_array()) co_return false;
    state_.cajaAsignada = operador_caja::primeraCajaOperada(usuario, data.is_null() ? Json::array() : data);
    co_return true;
}

// Loads one page and works out whether a new flow may be opened. With `hasRole()` the reads carry
// no register; otherwise they are limited to the assigned one, and without one nothing is
// requested and the list is emptied.
QCoro::Task<void> FlujoCajaScreen::_obtenerFlujos(int page) {
    QPointer<FlujoCajaScreen> self(this);
    const bool admin = auth_.hasRole();
    const std::optional<qint64> cajaId = admin ? std::nullopt : state_.cajaAsignadaId();
    if (!admin && !cajaId) {
        state_.setPage({});
        state_.canOpen = false;
        state_.loading = false;
        sonda_->setError({});
        refresh();
        // An outage is told as such, not as a user without a register.
        view_->setError(state_.errorLectura);
        co_return;
    }
    // Both filters are taken before the first wait, so the page and the probe ask about the same
    // branch even if the user picks another one meanwhile.
    const std::optional<QString> sucursal = state_.sucursalFiltro(admin);
    const std::optional<QString> estado = state_.estado;
    state_.loading = true;
    refresh();
    Json reply;
    Json probe;
    QString probeError;
    try {
        auto pageRead = flujos_.leerFlujos(estado, page, sucursal, cajaId);
        reply = co_await std::move(pageRead);
        if (!self) co_return;
        // A failed probe cannot tell that no flow is open: "Abrir Caja" is not offered and
        // the failure is told above the list, which stays.
        try {
            // Asks for open flows in the same scope but ignores the chosen state filter: a list
            // filtered to "Cerrada" says nothing about open ones. The inner `try` keeps a failure
            // here from discarding the page already read.
            auto probeRead = flujos_.leerFlujos(kFclAbierta, 1, sucursal, cajaId, 1);
            probe = co_await std::move(probeRead);
        } catch (const std::exception& e) {
            if (!self) co_return;
            probeError = QStringLiteral("No se pudo comprobar si hay una caja abierta: ") + apiErrorText(e);
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString texto = QStringLiteral("Error al obtener flujos: ") + apiErrorText(e);
        ToastService::show(this, texto, true);
        state_.loading = false;
        state_.canOpen = false;  // unknown whether a flow is open: "Abrir Caja" is not offered
        sonda_->setError({});
        refresh();
        // The error takes the place of the list only when there are no rows. Otherwise the old
        // rows stay and the toast alone tells of the failure.
        if (model_->rowCount() == 0) view_->setError(texto);
        co_return;
    }
    if (!self) co_return;
    applyReplies(reply, probe, probeError);
}

// Checks both replies before changing the rows, then moves them into `state_` and redraws. The
// page decides what is listed; the probe affects only "Abrir Caja" and the bar above the list.
void FlujoCajaScreen::applyReplies(const Json& page, const Json& probe, const QString& probeError) {
    state_.loading = false;
    const Json& data = fieldOrNull(page, "data");
    const Json& meta = fieldOrNull(page, "meta");
    const Json& abiertos = fieldOrNull(probe, "data");
    // A page that is not an object holding a list of flows is a failed read: the rows shown
    // stay, and a list that holds none says why with "Reintentar" (never "Total: 0").
    if (!page.is_object() || !data.is_array() || !(meta.is_null() || meta.is_object())) {
        const QString texto = QStringLiteral("Error al obtener flujos: la respuesta no es una página de flujos");
        ToastService::show(this, texto, true);
        state_.canOpen = false;
        sonda_->setError({});
        refresh();
        if (model_->rowCount() == 0) view_->setError(texto);
        return;
    }
    // An unreadable probe cannot tell that no flow is open either.
    const bool sondaLegible = abiertos.is_null() || abiertos.is_array();
    // A failed request leaves `probe` null, which passes as readable, so the request's own error
    // must win here. The second text is only for a probe that arrived with something other than a
    // list.
    const QString sondaError =
        !probeError.isEmpty() || sondaLegible
            ? probeError
            : QStringLiteral("No se pudo comprobar si hay una caja abierta: la respuesta no es una lista");
    {
        state_.rows = data;
        state_.currentPage = fclNumeroPagina(meta, "current_page", 1);
        state_.lastPage = fclNumeroPagina(meta, "last_page", 1);
        const auto total = fclEnteroDeTexto(fieldOrNull(meta, "total"));
        state_.total = total ? *total : 0;
        // Needs both a probe without error and no open flow in it. A `data` of [] offers the
        // button, one flow in it hides it, and a probe error hides it whatever `data` holds.
        state_.canOpen = sondaError.isEmpty() && (abiertos.is_null() || abiertos.empty());
        sonda_->setError(sondaError);
        model_->setRows(state_.rows);
    }
    refresh();
}

// Goes by the record's own state, so a flow without one gets no count or close action and a
// disabled "Imprimir cierre". "Editar" is disabled while a save is running.
QList<RowAction> FlujoCajaScreen::tableActions(const Json& flujo) const {
    const std::optional<QString> propio = fclEstadoPropio(flujo);
    QList<RowAction> out;
    if (_canEditarFlujo()) out << RowAction(kFclEditar, !state_.guardando, QStringLiteral("edit"));
    out << RowAction(kFclApertura, true, QStringLiteral("print"));
    out << RowAction(kFclCierre, propio == kFclCerrada, QStringLiteral("receipt_long"));
    if (propio == kFclAbierta) {
        out << RowAction(kFclConteo, true, QStringLiteral("calculate"));
        out << RowAction(kFclCerrar, true, QStringLiteral("lock"));
    }
    return out;
}

// Goes by the state shown on the card, so a flow without a state counts as open here, unlike in
// the table. "Editar" is absent because `buildCard` adds it as a button of its own.
QList<RowAction> FlujoCajaScreen::cardActions(const Json& flujo) const {
    const QString shown = fclEstadoMostrado(flujo);
    QList<RowAction> out;
    out << RowAction(kFclApertura);
    if (shown == kFclCerrada) out << RowAction(kFclCierre);
    if (shown == kFclAbierta) out << RowAction(kFclConteo) << RowAction(kFclCerrar);
    return out;
}

void FlujoCajaScreen::abrirTicket(const Json& flujo, FlujoCajaTicketTipo tipo, bool fromCard) {
    const Json& idCampo = fieldOrNull(flujo, "id");
    std::optional<qint64> id;
    // Cards accept only an id that is a JSON integer, while the table also reads one held as text
    // and requires it to be above zero. An id "12" therefore opens the ticket from the table but
    // does nothing from a card.
    if (fromCard) {
        if (idCampo.is_number_integer()) id = idCampo.get<qint64>();
    } else {
        id = fclEnteroDeTexto(idCampo);
        if (id && *id <= 0) id.reset();
    }
    if (!id) return;
    Navigator::pushScreen(new FlujoCajaTicketScreen(flujos_, *id, tipo, auth_.hasRole()));
}

// Common end of table and card actions; a name that matches no constant is ignored. `fromCard`
// matters only to the tickets.
void FlujoCajaScreen::runAction(const Json& flujo, const QString& name, bool fromCard) {
    if (name == kFclEditar) {
        _editarFlujo(flujo);
    } else if (name == kFclApertura) {
        abrirTicket(flujo, FlujoCajaTicketTipo::apertura, fromCard);
    } else if (name == kFclCierre) {
        abrirTicket(flujo, FlujoCajaTicketTipo::cierre, fromCard);
    } else if (name == kFclConteo || name == kFclCerrar) {
        const QString base = name == kFclConteo ? QStringLiteral("/flujo-caja/conteo/") : QStringLiteral("/flujo-caja/cerrar/");
        Navigator::go(base + textAt(flujo, "id"));
    }
}

// Takes the record by value, because the coroutine goes on after the caller has returned and the
// row may have been replaced by then.
QCoro::Task<void> FlujoCajaScreen::_editarFlujo(Json flujo) {
    QPointer<FlujoCajaScreen> self(this);
    if (!_canEditarFlujo() || state_.guardando) co_return;
    const auto id = fclEnteroDeTexto(fieldOrNull(flujo, "id"));
    if (!id || *id <= 0) co_return;
    auto dialog = EditarFlujoDialog::show(this, *id, flujo);
    const std::optional<EditarFlujoDialog::Entrada> entrada = co_await std::move(dialog);
    if (!self || !entrada) co_return;
    // A decimal comma is accepted: "1250,50" becomes "1250.50" before parsing. An empty or
    // unreadable text gives none.
    auto leer = [](QString t) { return json_readers::parseDecimal(t.replace(QLatin1Char(','), QLatin1Char('.'))); };
    const std::optional<double> inicial = leer(entrada->saldoInicial);
    const std::optional<double> final = leer(entrada->saldoFinal);
    // One readable balance is enough. The other is left out of the body and not sent as zero: an
    // empty first field and "500" in the second send only `saldo_final` and `estado`.
    if (!inicial && !final) {
        ToastService::show(this, QStringLiteral("Ingrese al menos un saldo válido"), true);
        co_return;
    }
    Json body = Json::object();
    if (inicial) body["saldo_inicial"] = *inicial;
    if (final) body["saldo_final"] = *final;
    body["estado"] = entrada->estado.toStdString();
    // Checked again because the dialog was awaited after the first check, and another save may
    // have begun since.
    if (state_.guardando) co_return;
    QString error;
    state_.guardando = true;
    model_->refreshActions();  // the rows' "Editar" off
    try {
        auto send = flujos_.editarFlujo(*id, body);
        co_await std::move(send);
    } catch (const std::exception& e) {
        error = apiErrorText(e);
        // An empty `error` means success further down, so a failure without a message must get a
        // text or it would be reported as "Flujo actualizado".
        if (error.isEmpty()) error = QStringLiteral("error desconocido");
    }
    if (!self) co_return;
    // Reset after success and failure alike, before either is reported; otherwise "Editar" would
    // stay disabled in the table.
    state_.guardando = false;
    model_->refreshActions();
    if (!error.isEmpty()) {
        ToastService::show(this, QStringLiteral("Error al actualizar flujo: ") + error, true);
        co_return;
    }
    ToastService::show(this, QStringLiteral("Flujo actualizado"), false, true);
    // Reads the page again instead of patching the row, because a changed state can also change
    // the filtered list and whether "Abrir Caja" is offered.
    auto recarga = _obtenerFlujos(state_.currentPage);
    co_await std::move(recarga);
}

void FlujoCajaScreen::fillSucursales() { fillSucursalFilter(sucursalCombo_, state_.sucursales, state_.sucursal); }

// The branch filter exists only for users with `hasRole()`. They see it whenever the view is wide,
// and in a narrow view only after the toggle, which itself shows only there.
void FlujoCajaScreen::placeFilters() {
    const bool admin = auth_.hasRole();
    const bool wide = view_->isWide();
    filtroToggle_->setVisible(admin && !wide);
    filtrosFila_.apply(wide);
    sucursalBox_->setVisible(admin && (wide || state_.filtroSucursalVisible));
}

// Copies `state_` to the button, busy mark, pager and state filter. The rows are not touched: they
// change through `model_->setRows`, so a load in progress keeps the old ones.
void FlujoCajaScreen::refresh() {
    abrir_->setVisible(state_.canOpen);
    view_->setBusy(state_.loading);
    if (PagerBar* pager = view_->pager()) pager->setPage(state_.currentPage, state_.lastPage, state_.total);
    const int estado = state_.estado ? estadoCombo_->findData(*state_.estado) : -1;
    estadoCombo_->setCurrentIndex(estado);
}

QWidget* FlujoCajaScreen::buildCard(int row, QWidget* parent) {
    const Json& f = model_->rowAt(row);
    auto* card = new RecordCard(QStringLiteral("Flujo #") + textAt(f, "id"), parent);
    const QString shown = fclEstadoMostrado(f);
    card->setTrailingChip(shown);
    // The chip is found by its `chipText` property and coloured afterwards: green for "Abierta",
    // orange for any other state.
    for (QLabel* chip : card->findChildren<QLabel*>())
        if (chip->property("chipText").toString() == shown)
            chip->setStyleSheet(QStringLiteral("QLabel { border-radius: 10px; padding: 2px 8px; color: white; "
                                               "background: %1; }")
                                    .arg(shown == kFclAbierta ? QStringLiteral("#2e7d32") : QStringLiteral("#ef6c00")));
    card->addLine(QStringLiteral("Fecha: ") + fclFechaCorta(f));
    card->addLine(QStringLiteral("Caja: ") + fclCaja(f));
    card->addLine(QStringLiteral("Saldo Inicial: ") + textAt(f, "saldo_inicial", QStringLiteral("-")));
    card->addLine(QStringLiteral("Saldo Final: ") + textAt(f, "saldo_final", QStringLiteral("-")));
    // Always enabled, unlike in the table; `_editarFlujo` itself returns at once while another
    // save is running.
    if (_canEditarFlujo()) card->addButton(RowAction(kFclEditar, true, QStringLiteral("edit")));
    card->setTrailingMenu(cardActions(f));
    if (QToolButton* menu = card->menuButton()) {
        menu->setToolTip(QStringLiteral("Más acciones"));
        menu->setAccessibleName(QStringLiteral("Más acciones"));
    }
    // `f` refers to the model's row, which a reload can replace while the card still exists, so
    // the handler keeps its own copy.
    const Json copia = f;
    connect(card, &RecordCard::actionTriggered, this, [this, copia](const QString& name) { runAction(copia, name, true); });
    return card;
}

QList<RecordCard*> FlujoCajaScreen::cards() const { return view_->cardsOf<RecordCard>(); }

#include "moc_flujo_caja_screen.cpp"
