/*
 * Runs the home page: it builds the widgets once, keeps what was loaded in `state_` and has
 * `rebuild` copy that state into them. The start-up waits for the first paint, restores the
 * session, and then starts the loads of the company's activity, the cash register and, for
 * administrators, the dashboard. Each load is a coroutine that may overlap with a later one of its
 * kind, so it takes a run number at the start and writes its result only while that number is
 * still the newest. After a wait the coroutines check a guarded pointer before they touch the
 * screen again, because it may have been destroyed meanwhile. The width class follows the window,
 * not the page.
 */
#include "screens/inicio/inicio_screen.h"
#include "core/honduras_clock.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "app_services.h"
#include "core/api_client.h"
#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/json_cast.h"
#include "core/navigator.h"
#include "core/preferences_store.h"
#include "core/toast_service.h"
#include "models/empresas_model.h"
#include "models/json_readers.h"
#include "screens/inicio/inicio_caja.h"
#include "screens/inicio/inicio_dashboard.h"
#include "screens/inicio/inicio_hero.h"
#include "screens/inicio/inicio_tiles.h"
#include "services/cajas_service.h"
#include "services/dashboard_service.h"
#include "services/empresa_actual.h"
#include "services/flujo_caja_service.h"
#include "shell/layout_screen.h"
#include "theme_notifier.h"
#include "utils/open_with_desktop.h"
#include "utils/theme_style.h"
#include "vok/build_settings.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_range_picker_dialog.h"
#include "widgets/pull_to_refresh_area.h"

using inicio_layout::WidthClass;

namespace {

// The hero card shows the buttons in this order and picks each icon by the name, so the names must
// stay spelled as its icon function compares them.
QList<InicioHeroCard::Social> inicioSocials() {
    return {{QStringLiteral("Facebook"), QString::fromUtf8(vok::build::kSocialFacebookUrl)},
            {QStringLiteral("LinkedIn"), QString::fromUtf8(vok::build::kSocialLinkedInUrl)},
            {QStringLiteral("Instagram"), QString::fromUtf8(vok::build::kSocialInstagramUrl)},
            {QStringLiteral("YouTube"), QString::fromUtf8(vok::build::kSocialYouTubeUrl)}};
}

// A quick action that replaces the location.
std::function<QCoro::Task<void>()> inicioGoTo(const QString& location) {
    // Nothing is awaited; the `co_return` only makes the body a coroutine, so that a plain jump
    // has the same type as the refresh action, which does wait.
    return [location]() -> QCoro::Task<void> {
        Navigator::go(location);
        co_return;
    };
}

// A member's text when it is present and not null.
std::optional<QString> inicioTexto(const Json& object, const char* key) {
    const Json& v = fieldOrNull(object, key);
    if (v.is_null()) return std::nullopt;
    return json_readers::textForm(v);
}

}  // namespace

// A valid `hoy` fixes the current day; an invalid one leaves it to the Honduras clock. Both
// services are built on `*client_`, so the client has to be initialised before them and outlive
// them.
InicioScreen::InicioScreen(AuthService& auth, QDate hoy, QWidget* parent)
    : QWidget(parent),
      auth_(auth),
      hoy_(hoy),
      client_(ApiClient::create(auth)),
      cajas_(std::make_unique<CajasService>(*client_)),
      flujos_(std::make_unique<FlujoCajaService>(*client_)) {
    setObjectName(QStringLiteral("inicioScreen"));
    const QDate today = hoy.isValid() ? hoy : HondurasClock::today();
    // The first period runs from the first of the month to today: on the 17th it covers 17 days,
    // on the 1st a single one.
    state_.periodoInicio = QDate(today.year(), today.month(), 1);
    state_.periodoFin = today;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new PullToRefreshArea(this);
    scroll_->setAccessibleName(QStringLiteral("Inicio"));
    scroll_->setRefresh([this]() { return _refrescarInicio(); });
    outer->addWidget(scroll_);

    page_ = new QWidget;
    page_->setObjectName(QStringLiteral("inicioPage"));
    auto* row = new QHBoxLayout(page_);
    column_ = new QWidget(page_);
    column_->setMaximumWidth(inicio_layout::kColumnMaxWidth);
    // The column takes the width up to its maximum; what remains goes to the stretches on both
    // sides and keeps it in the middle.
    row->addStretch(0);
    row->addWidget(column_, 1);
    row->addStretch(0);
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 0, 0, 0);

    hero_ = new InicioHeroCard(inicioSocials(), column_);
    connect(hero_, &InicioHeroCard::socialPressed, this, [this](const QString& url) { _abrirLinkSocial(url); });
    connect(hero_, &InicioHeroCard::logoutPressed, this, [this] { _cerrarSesion(); });
    columnLayout_->addWidget(hero_);

    quick_ = new QFrame(column_);
    quick_->setObjectName(QStringLiteral("inicioAccesos"));
    auto* qcol = new QVBoxLayout(quick_);
    qcol->setSpacing(8);
    quickTitle_ = new QLabel(QStringLiteral("Accesos rápidos"), quick_);
    quickTitle_->setProperty("variant", QStringLiteral("title"));
    qcol->addWidget(quickTitle_);
    quickLine_ = new QLabel(
        QStringLiteral("Atajos pensados para móvil: una sola fila de decisiones y menos pasos para operar."), quick_);
    quickLine_->setWordWrap(true);
    quickLine_->setProperty("variant", QStringLiteral("muted"));
    qcol->addWidget(quickLine_);
    auto* gridHolder = new QWidget(quick_);
    grid_ = new InicioGridLayout(gridHolder);
    qcol->addSpacing(4);
    qcol->addWidget(gridHolder);
    columnLayout_->addWidget(quick_);
    // Needs `grid_` with its holder, and has to run before the first `rebuild`, which sets the
    // cards' visibility.
    buildQuickActions();

    // The dashboard's summary goes above the cash card, its header and body below it.
    admin_ = new QWidget(column_);
    adminLayout_ = new QVBoxLayout(admin_);
    adminLayout_->setContentsMargins(0, 0, 0, 0);
    strip_ = new InicioSummaryStrip(admin_);
    adminLayout_->addWidget(strip_);
    caja_ = new InicioCajaCard(admin_);
    adminLayout_->addWidget(caja_);
    // The header and its body keep a gap of their own, narrower than the sections'.
    auto* dashboard = new QWidget(admin_);
    dashLayout_ = new QVBoxLayout(dashboard);
    dashLayout_->setContentsMargins(0, 0, 0, 0);
    adminLayout_->addWidget(dashboard);
    dashHeader_ = new InicioDashboardHeader(dashboard);
    dashLayout_->addWidget(dashHeader_);
    // The lambdas here drop the returned task. QCoro starts a coroutine at once and lets it run to
    // its end without an owner, so the load goes on and may even outlast the screen.
    connect(dashHeader_, &InicioDashboardHeader::rangePressed, this, [this] { selectRange(); });
    connect(dashHeader_, &InicioDashboardHeader::refreshPressed, this, [this] { _cargarDashboard(); });
    dashBody_ = new InicioDashboardBody(dashboard);
    dashLayout_->addWidget(dashBody_);
    connect(dashBody_, &InicioDashboardBody::retryPressed, this, [this] { _cargarDashboard(); });
    connect(caja_, &InicioCajaCard::abrirPressed, this, [this] { _abrirCaja(); });
    connect(caja_, &InicioCajaCard::reintentarPressed, this, [this] { _cargarFlujoUsuario(); });
    connect(caja_, &InicioCajaCard::contarPressed, this, [this] {
        Navigator* nav = Navigator::instance();
        // Counting is pushed on top of this page, while closing the register replaces the
        // location.
        if (nav) nav->push(inicio_caja::rutaContar({state_.cajaAsignada, state_.flujoActual}));
    });
    connect(caja_, &InicioCajaCard::cerrarPressed, this, [this] {
        Navigator::go(inicio_caja::rutaCerrar({state_.cajaAsignada, state_.flujoActual}));
    });
    columnLayout_->addWidget(admin_);
    columnLayout_->addStretch(1);

    scroll_->setWidget(page_);
    page_->installEventFilter(this);
    // The width class comes before `rebuild`, which passes it on to the dashboard's body. The
    // screen may not be in its final window yet, so `showEvent` measures again.
    applyWidthClass();
    rebuild();
}

InicioScreen::~InicioScreen() = default;

void InicioScreen::buildQuickActions() {
    // The order is tied to the `visible` array in `rebuild`, which goes by position. "Actualizar
    // panel" is also looked up by its title there and has no subtitle here because `rebuild`
    // writes one that depends on the role.
    const QList<InicioQuickAction> actions = {
        {QStringLiteral("point_of_sale"), QStringLiteral("Ir al POS"), QStringLiteral("Crear ventas y cobrar rápido"),
         QColor(0x1E, 0x88, 0xE5), inicioGoTo(QStringLiteral("/ventas/pos"))},
        {QStringLiteral("soup_kitchen"), QStringLiteral("Abrir Cocina"),
         QStringLiteral("Ver órdenes activas y avanzar estados"), QColor(0xEF, 0x6C, 0x00),
         inicioGoTo(QStringLiteral("/ventas/cocina"))},
        {QStringLiteral("inventory"), QStringLiteral("Productos"), QStringLiteral("Consultar catálogo y existencias"),
         QColor(0x2E, 0x7D, 0x32), inicioGoTo(QStringLiteral("/productos"))},
        {QStringLiteral("auto_awesome"), QStringLiteral("Actualizar panel"), QString(), QColor(0x8E, 0x24, 0xAA),
         [this]() { return _refrescarInicio(); }},
        {QStringLiteral("system_update"), QStringLiteral("Actualizaciones"),
         QStringLiteral("Revisar versión disponible e instalar"), QColor(0x45, 0x5A, 0x64),
         inicioGoTo(QStringLiteral("/configuracion/actualizaciones"))},
    };
    QWidget* holder = grid_->parentWidget();
    for (const InicioQuickAction& item : actions) {
        auto* card = new InicioQuickActionCard(item, holder);
        grid_->addWidget(card);
        actions_ << card;
    }
}

// The match is on the exact title; the result is null when no card has it, so callers have to
// check.
InicioQuickActionCard* InicioScreen::quickAction(const QString& title) const {
    for (InicioQuickActionCard* card : actions_)
        if (card->action().title == title) return card;
    return nullptr;
}

// --- derived values --------------------------------------------------------------------

bool InicioScreen::_canViewFullHomeStats() const { return auth_.hasRole(); }

bool InicioScreen::_esRestaurante() const {
    // The rule takes a company object, so the activity is wrapped in one. An activity not read yet
    // goes in as empty text.
    const Json empresa = {{"actividad_economica", state_.actividadEconomica.value_or(QString()).toStdString()}};
    return empresas_model::esRestaurante(empresa);
}

bool InicioScreen::_canOpenKitchen() const {
    return _esRestaurante() &&
           (auth_.hasPermission(QStringLiteral("cocina.ver")) || auth_.hasPermission(QStringLiteral("cocina.actualizar")));
}

QString InicioScreen::_formatDate(const QDate& date) {
    if (!date.isValid()) return {};
    // Day first for people to read, with day and month padded to two digits: the 5th of March
    // begins "05/03/".
    return QStringLiteral("%1/%2/%3").arg(date.day(), 2, 10, QLatin1Char('0')).arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.year());
}

QString InicioScreen::_formatDateParam(const QDate& date) {
    if (!date.isValid()) return {};
    // Year first, the form sent with the dashboard request. The two formats are not
    // interchangeable.
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.day(), 2, 10, QLatin1Char('0'));
}

// --- the page ---------------------------------------------------------------------------

void InicioScreen::rebuild() {
    // Reads `state_` and the session and starts no load, so it can be called after any change and
    // as often as needed. The loads call it once to show that they run and once more for their
    // result.
    const bool admin = _canViewFullHomeStats();
    const bool cocina = _canOpenKitchen();
    const std::optional<User>& user = auth_.user();

    InicioHeroCard::Vista hero;
    hero.admin = admin;
    hero.cocina = cocina;
    hero.userName = user ? user->nombre : QStringLiteral("Usuario autenticado");
    // The register's name is chosen in steps: the one inside the open flow, then the assigned
    // register's, then this fallback. With a flow open on "Caja 2" and "Caja 1" assigned, the card
    // reads "Caja 2".
    QString cajaValor = state_.cajaError ? QStringLiteral("No disponible") : QStringLiteral("Sin caja asignada");
    if (const std::optional<QString> n =
            state_.flujoActual ? inicioTexto(fieldOrNull(*state_.flujoActual, "caja"), "nombre") : std::nullopt)
        cajaValor = *n;
    else if (const std::optional<QString> n2 =
                 state_.cajaAsignada ? inicioTexto(*state_.cajaAsignada, "nombre") : std::nullopt)
        cajaValor = *n2;
    QString cajaCaption = state_.cajaError ? QStringLiteral("No se pudo leer la caja") : QStringLiteral("Sin flujo abierto");
    // A flow without a state keeps the caption chosen above.
    if (state_.flujoActual) cajaCaption = inicioTexto(*state_.flujoActual, "estado").value_or(cajaCaption);
    // The loading text appears only while nothing is known yet. During a later refresh the earlier
    // name stays, so the card does not flicker.
    if (state_.cargandoCaja && !state_.flujoActual && !state_.cajaAsignada) {
        cajaValor = QStringLiteral("Cargando…");
        cajaCaption = QStringLiteral("Leyendo la caja");
    }
    hero.caja = {QStringLiteral("Caja"), cajaValor, cajaCaption, QColor(0x00, 0x89, 0x7B)};
    hero.periodo = {QStringLiteral("Periodo dashboard"),
                    _formatDate(state_.periodoInicio) + QStringLiteral(" - ") + _formatDate(state_.periodoFin),
                    QStringLiteral("Desliza hacia abajo para refrescar todo"), QColor(0x7E, 0x57, 0xC2)};
    hero_->mostrar(hero);

    // One entry for each card of `buildQuickActions`, in the same order: sales, kitchen, products,
    // refresh, updates. The loop below runs over the cards, so an added card without an entry here
    // would read past the array.
    const bool visible[] = {auth_.hasPermission(QStringLiteral("ventas.crear")), cocina,
                            auth_.hasPermission(QStringLiteral("productos.ver")), true,
                            // An update migrates the business's database: only for those who may edit the company.
                            auth_.hasPermission(QStringLiteral("empresa.editar"))};
    for (qsizetype i = 0; i < actions_.size(); ++i) actions_[i]->setVisible(visible[i]);
    if (InicioQuickActionCard* refresh = quickAction(QStringLiteral("Actualizar panel")))
        refresh->setSubtitle(admin ? QStringLiteral("Recargar caja, dashboard y negocio inteligente")
                                   : QStringLiteral("Recargar bienvenida, accesos y estado actual"));
    // Hidden cards leave no hole in the grid, so the positions have to be worked out again once
    // the visibility has changed.
    grid_->invalidate();

    admin_->setVisible(admin);
    // For other users the widgets inside stay hidden and are not filled.
    if (admin) {
        caja_->mostrar({state_.cajaAsignada, state_.flujoActual}, state_.cargandoCaja,
                       user ? user->nombre : QString(), user ? &*user : nullptr, admin, state_.cajaError.value_or(QString()));
        // Points into `state_` and is meant for the calls below only: the next load replaces the
        // summary behind it.
        const dashboard_model::DashboardResumen* resumen = state_.dashboard ? &*state_.dashboard : nullptr;
        strip_->mostrar(resumen, state_.cargandoDashboard, state_.dashboardError.has_value());
        dashHeader_->setPeriodo(_formatDate(state_.periodoInicio) + QStringLiteral(" - ") + _formatDate(state_.periodoFin));
        // The revision changes only with the dashboard's own loads. A rebuild caused by the
        // register therefore passes the same number, and the charts are not created again.
        dashBody_->mostrar(dashboardRevision_, resumen, state_.cargandoDashboard, state_.dashboardError,
                           widthClass_ == WidthClass::Compact, inicio_layout::sizesFor(widthClass_).sectionTitle);
    }
}

void InicioScreen::applyWidthClass() {
    const QWidget* win = window();
    // The window's width decides, because the thresholds are written for it; the screen's own
    // width serves when it is itself the window.
    const int width = win && win != this ? win->width() : this->width();
    widthClass_ = inicio_layout::widthClassFor(width);
    const inicio_layout::Sizes s = inicio_layout::sizesFor(widthClass_);
    // Only margins, spacings and fonts are set here. The dashboard's body learns the class through
    // `rebuild`, which is why the resize handler calls that when the class has changed.
    page_->layout()->setContentsMargins(s.outer, s.outer, s.outer, s.bottom);
    columnLayout_->setSpacing(s.gap);
    adminLayout_->setSpacing(s.gap);
    dashLayout_->setSpacing(s.afterDashHeader);
    dashBody_->setRowGap(s.betweenDashRows);
    hero_->setSizes(s);
    quick_->layout()->setContentsMargins(s.quickPadding, s.quickPadding, s.quickPadding, s.quickPadding);
    QFont f = quickTitle_->font();
    f.setPixelSize(s.sectionTitle);
    f.setBold(true);
    quickTitle_->setFont(f);
    caja_->setCompact(widthClass_ == WidthClass::Compact, s.sectionTitle);
    dashHeader_->setSizes(widthClass_ == WidthClass::Compact, s.sectionTitle);
}

void InicioScreen::watchWindow() {
    QWidget* win = window();
    // Nothing to do while the window is the same; otherwise the filter leaves the old window
    // first, so that its resizes no longer reach this screen.
    if (win == watchedWindow_) return;
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = win;
    if (win && win != this) win->installEventFilter(this);
}

void InicioScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The screen may have been placed in another window since the constructor or the last show, so
    // the window and its width are looked up at each show.
    watchWindow();
    applyWidthClass();
}

bool InicioScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && event->type() == QEvent::Paint && !started_) {
        // The page covers the screen, so its first paint is the screen's. The start-up
        // runs after that frame: nothing it waits for delays the first picture.
        started_ = true;
        // With `this` as context the timer does nothing if the screen is gone first. The flag is
        // already set by then, so a second paint in between cannot queue another start-up.
        QTimer::singleShot(0, this, [this] { _arrancar(); });
    }
    if (watched == watchedWindow_ && event->type() == QEvent::Resize) {
        const WidthClass before = widthClass_;
        applyWidthClass();
        // Measures are applied at each resize, but the content is refreshed only on crossing a
        // threshold: from 1090 to 1110 it is, from 1110 to 1300 it is not.
        if (before != widthClass_) rebuild();
    }
    return QWidget::eventFilter(watched, event);
}


// --- start-up ---------------------------------------------------------------------------

QCoro::Task<void> InicioScreen::_arrancar() {
    // The order matters: the session comes first because the token, the roles and the permissions
    // are read from it, then the theme, then the update check, and the loads only if the user
    // stays on this page.
    QPointer<InicioScreen> self(this);
    try {
        auto init = auth_.init();
        co_await std::move(init);
        if (!self) co_return;
        // The session may have brought a user and permissions that the constructor's `rebuild` did
        // not have.
        rebuild();
        const std::optional<QString>& token = auth_.token();
        if (!token || token->isEmpty()) {
            Navigator::go(QStringLiteral("/login"));
            co_return;
        }
        if (ThemeNotifier* theme = AppServices::instance().theme) {
            // Caught here on its own, since a failed theme read would otherwise reach the outer
            // handler and send the user to the login page.
            try {
                auto sync = theme->syncFromApi(*client_);
                co_await std::move(sync);
            } catch (...) {
                // The stored colours stay.
            }
            if (!self) co_return;
        }
        auto check = _verificarActualizacionAlInicio();
        const bool moved = co_await std::move(check);
        // After a move to the updates page neither the loads nor the tour prompt start.
        if (!self || moved) co_return;
        // These are started without waiting, so they run side by side and a slow one does not hold
        // up the rest. Each deals with its own failures; an exception inside them does not arrive
        // at the handler below.
        _cargarActividadEconomica();
        _cargarFlujoUsuario();
        if (_canViewFullHomeStats()) _cargarDashboard();
        _mostrarPromptTourInicial();
    } catch (...) {
        if (self) Navigator::go(QStringLiteral("/login"));
    }
}

QCoro::Task<bool> InicioScreen::_verificarActualizacionAlInicio() {
    QPointer<InicioScreen> self(this);
    // Without a check installed the answer is no and the start-up goes on.
    if (!updateCheck_) co_return false;
    bool available = false;
    try {
        // The copy lives in the coroutine, so the callable and what it captured last until its
        // task ends, even if the screen is destroyed during the wait.
        auto check = updateCheck_;
        auto asking = check();
        available = co_await std::move(asking);
    } catch (...) {
        // A failed check counts as no update, so it cannot keep the user from the page.
        co_return false;
    }
    if (!available || !self) co_return false;
    Navigator::go(QStringLiteral("/configuracion/actualizaciones"));
    co_return true;
}

QCoro::Task<void> InicioScreen::_mostrarPromptTourInicial() {
    // The flag allows one attempt per screen and is set before any wait; the stored preference
    // carries the same answer over to later sessions.
    if (state_.tourIntentado) co_return;
    state_.tourIntentado = true;
    QPointer<InicioScreen> self(this);
    try {
        PreferencesStore& prefs = PreferencesStore::instance();
        const QString key = QString::fromLatin1(kTourPromptKey);
        if (prefs.getBool(key).value_or(false)) co_return;
        // Stored before anything shows: once per PC, whatever the answer.
        prefs.setBool(key, true);
        prefs.sync();
        auto ask = ConfirmDialog::ask(this, QStringLiteral("Conoce VOK en 1 minuto"),
                                      QStringLiteral("Quieres ver un recorrido rapido para ubicar las funciones principales?"),
                                      QStringLiteral("Ahora no"), QStringLiteral("Ver tour"));
        const std::optional<bool> answer = co_await std::move(ask);
        // A dialog closed without an answer counts as "Ahora no".
        if (self && answer.value_or(false)) Navigator::go(QStringLiteral("/configuracion/tour-kernova"));
    } catch (...) {
        // The prompt never stops the page.
    }
}

// --- loads ------------------------------------------------------------------------------

QCoro::Task<void> InicioScreen::_refrescarInicio() {
    // The loads start when they are called and not when they are awaited, so they overlap: with 2,
    // 1 and 3 seconds the refresh lasts about 3, not 6. No member is used after the first wait,
    // hence no guarded pointer.
    auto actividad = _cargarActividadEconomica(true);
    auto flujo = _cargarFlujoUsuario();
    // Stays empty for users without the dashboard, whose refresh then waits for two loads.
    std::optional<QCoro::Task<void>> dashboard;
    if (_canViewFullHomeStats()) dashboard.emplace(_cargarDashboard());
    co_await std::move(actividad);
    co_await std::move(flujo);
    if (dashboard) co_await std::move(*dashboard);
}

QCoro::Task<void> InicioScreen::_cargarActividadEconomica(bool releer) {
    QPointer<InicioScreen> self(this);
    const int run = ++actividadRun_;
    // Empty means that nothing was read and the earlier activity stays; an empty text is a valid
    // answer and replaces it.
    std::optional<QString> actividad;
    try {
        // With `releer` the shared company object, if there is one, is refreshed before it is
        // asked. A failure in that refresh skips the read as well.
        if (releer)
            if (QPointer<EmpresaActual> cache = EmpresaActual::current()) {
                auto again = cache->refresh();
                co_await std::move(again);
            }
        // Checked before the next line because `client_` belongs to the screen.
        if (!self) co_return;
        auto read = EmpresaActual::obtener(*client_);
        const Json reply = co_await std::move(read);
        if (!self) co_return;
        const Json& empresa = empresas_model::unwrapEmpresa(reply);
        actividad = json_readers::textOrEmpty(fieldOrNull(empresa, "actividad_economica")).trimmed();
    } catch (...) {
        // Silent: the activity read before stays.
    }
    if (!self || run != actividadRun_ || !actividad) co_return;
    state_.actividadEconomica = actividad;
    rebuild();
}

QCoro::Task<void> InicioScreen::_cargarFlujoUsuario() {
    // A copy, because the session's user may change or disappear while the reads below are
    // waiting.
    const std::optional<User> user = auth_.user();
    if (!user) {
        // Without a user there is no register to look for, so only the loading state is ended.
        state_.cargandoCaja = false;
        rebuild();
        co_return;
    }
    QPointer<InicioScreen> self(this);
    const bool admin = auth_.hasRole();
    std::optional<QString> sucursal;
    if (user->sucursalId) sucursal = QString::number(*user->sucursalId);
    const int run = ++flujoRun_;
    state_.cargandoCaja = true;
    // Only the error is cleared; the register and flow read before stay in view until this run has
    // its result.
    state_.cajaError.reset();
    rebuild();

    std::optional<Json> caja;
    std::optional<Json> actual;
    // A register or flow read that failed (the current flow's too) is told on the card:
    // "Cerrada" and "Abrir caja" would claim what the read could not tell.
    std::optional<QString> error;
    try {
        // Every page: the user's register may be past the first.
        auto cajasRead = cajas_->todasLasCajas(admin ? std::nullopt : sucursal, 100);
        // `cajaAsignada` expects the shape of a server reply, so the collected list is put back
        // under "data".
        const Json cajasReply = Json{{"data", co_await std::move(cajasRead)}};
        if (!self) co_return;
        caja = inicio_caja::cajaAsignada(*user, admin, cajasReply);
        // The open flow is searched in two ways: first among the open flows of the user's branch,
        // and further down by the register's id if that found none or there is no branch.
        if (sucursal && !sucursal->isEmpty()) {
            auto flujosRead = flujos_->leerFlujos(QStringLiteral("Abierta"), 1, sucursal, std::nullopt, 100);
            const Json flujosReply = co_await std::move(flujosRead);
            if (!self) co_return;
            actual = inicio_caja::flujoPropio(*user, caja, flujosReply);
        }
        const Json id = caja ? fieldOrNull(*caja, "id") : Json();
        std::optional<qint64> cajaId = json_readers::jsonInteger(id);
        // An id that does not come as an integer gets a second try through its text, so that "7"
        // ends as 7. A null id is left out and skips the lookup by register.
        if (!cajaId && !id.is_null()) cajaId = json_readers::parseInteger(json_readers::textForm(id));
        if (!actual && cajaId) {
            auto actualRead = flujos_->obtenerFlujoActual(*cajaId);
            const Json porCaja = co_await std::move(actualRead);
            if (!self) co_return;
            // Only an object with an id is the open flow: a register without one (an
            // empty object, a null id) can be opened from the card.
            if (porCaja.is_object() && !fieldOrNull(porCaja, "id").is_null()) actual = porCaja;
        }
    } catch (const std::exception& e) {
        // The failure is kept as text and handled after the block, together with the check for a
        // newer run.
        if (!self) co_return;
        error = QStringLiteral("No se pudo leer la caja: ") + apiErrorText(e);
    }
    if (error) {
        if (run != flujoRun_) co_return;
        // The register may have been read before the flow failed. Both are dropped all the same,
        // so the card shows the error and not half an answer.
        state_.cajaAsignada.reset();
        state_.flujoActual.reset();
        state_.cajaError = error;
        state_.cargandoCaja = false;
        rebuild();
        co_return;
    }

    if (run != flujoRun_) co_return;  // a newer load decides
    state_.cajaAsignada = caja;
    state_.flujoActual = actual;
    state_.cargandoCaja = false;
    rebuild();
}

QCoro::Task<void> InicioScreen::_cargarDashboard() {
    QPointer<InicioScreen> self(this);
    // Loads may overlap (a refresh during a load, a new range): only the newest one
    // writes the summary or the error, and only it ends the loading state.
    const int run = ++dashboardRun_;
    state_.cargandoDashboard = true;
    // The earlier summary stays in `state_` during the load and is replaced at the end, by nothing
    // if the load fails.
    state_.dashboardError.reset();
    // Raised before each of the two rebuilds: with an unchanged number the body would take the
    // state for the one it already shows and build nothing.
    ++dashboardRevision_;
    rebuild();

    std::optional<dashboard_model::DashboardResumen> resumen;
    std::optional<QString> error;
    try {
        // A local of the coroutine, so the service stays alive across the wait below.
        DashboardService service(*client_);
        // The period is read once, at the start. If another range is chosen during the wait, the
        // load for that range has the newer number and this reply is dropped.
        auto read = service.obtenerResumen(_formatDateParam(state_.periodoInicio), _formatDateParam(state_.periodoFin));
        resumen = co_await std::move(read);
    } catch (...) {
        error = inicio_dashboard::errorTexto(std::current_exception());
    }
    if (!self || run != dashboardRun_) co_return;
    // One of the two is set and the other empty: a success clears the old error, a failure clears
    // the old summary.
    state_.dashboard = std::move(resumen);
    state_.dashboardError = std::move(error);
    state_.cargandoDashboard = false;
    ++dashboardRevision_;
    rebuild();
}

QCoro::Task<void> InicioScreen::selectRange() {
    QPointer<InicioScreen> self(this);
    const QDate today = hoy_.isValid() ? hoy_ : HondurasClock::today();
    const QDate desde = state_.periodoInicio.isValid() ? state_.periodoInicio : QDate(today.year(), today.month(), 1);
    const QDate hasta = state_.periodoFin.isValid() ? state_.periodoFin : today;
    // The choice ends with the last day of next year, counted from the same current day as the
    // first period; the range now shown is the one selected on opening.
    auto pick = DateRangePickerDialog::pick(this, {desde, hasta}, QDate(2020, 1, 1), QDate(today.year() + 1, 12, 31),
                                            QStringLiteral("Rango de fechas (dashboard)"));
    const std::optional<DateRangePickerDialog::Range> range = co_await std::move(pick);
    // A cancelled dialog leaves the period and the summary as they are.
    if (!self || !range) co_return;
    state_.periodoInicio = range->first;
    state_.periodoFin = range->second;
    rebuild();
    // Takes a new run number, so a load still under way for the old range can no longer write its
    // result.
    auto load = _cargarDashboard();
    co_await std::move(load);
}

// --- actions ----------------------------------------------------------------------------

QCoro::Task<void> InicioScreen::_abrirCaja() {
    // The permission is checked at the press, since the card may offer the button to a user who
    // lacks it; such a user gets a message and stays here.
    if (!auth_.hasPermission(QStringLiteral("cajas.flujo.abrir"))) {
        ToastService::show(this, QStringLiteral("No tienes permiso para abrir caja"));
        co_return;
    }
    if (state_.cajaAsignada) {
        const QString id = inicio_caja::idTexto(*state_.cajaAsignada);
        if (!id.isEmpty()) {
            try {
                PreferencesStore::instance().setString(QString::fromLatin1(kPendingCajaKey), id);
                // Written out before the location changes, so that the id is there when the
                // opening screen looks for it.
                PreferencesStore::instance().sync();
            } catch (...) {
                // The opening screen then asks for the register.
            }
        }
    }
    Navigator::go(QStringLiteral("/flujo-caja/abrir"));
}

bool InicioScreen::_abrirLinkSocial(const QString& url) {
    const QUrl target(url, QUrl::StrictMode);
    // The desktop is asked only if the address passes the web check; a rejected address and a
    // failed opening lead to the same message.
    const bool opened = isWebAddress(target) && openWithDesktop(target);
    if (!opened) ToastService::show(this, QStringLiteral("No se pudo abrir el enlace."), true);
    return opened;
}

QCoro::Task<void> InicioScreen::_cerrarSesion() {
    // Inside the shell its own logout does the work, found by climbing the parents. Nothing of
    // this screen is used after that wait, which may well outlive it.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* shell = qobject_cast<LayoutScreen*>(w)) {
            auto out = shell->logout();
            co_await std::move(out);
            co_return;
        }
    // A page outside the shell ends the session the same way.
    QPointer<InicioScreen> self(this);
    try {
        auto out = auth_.logout();
        co_await std::move(out);
    } catch (...) {
    }
    // Reached whether the logout succeeded or threw, so a failed request does not hold the user on
    // this page.
    if (self) Navigator::go(QStringLiteral("/login"));
}
