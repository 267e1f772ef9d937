/*
 * Frames the plans and subscriptions tabs and holds what they share: the service, the rights and
 * the customer and tax lists. The constructor builds both tabs and starts three loads without
 * waiting for them. cargarForaneas() refills the shared lists and signals at its start and end,
 * and the tabs call it again after a change to a plan. actualizar() runs the same loads one after
 * another, keeping the page each tab is on.
 */
#include "screens/suscripciones_clientes/suscripciones_clientes_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "core/navigator.h"
#include "screens/suscripciones_clientes/planes_tab.h"
#include "screens/suscripciones_clientes/suscripciones_tab.h"
#include "screens/suscripciones_clientes/suscripciones_valores.h"
#include "services/suscripciones_clientes_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"

namespace sv = suscripciones_valores;

SuscripcionesClientesScreen::SuscripcionesClientesScreen(SuscripcionesClientesService& service, AuthService& auth,
                                                         int primeraPestana, QWidget* parent)
    : QWidget(parent), service_(service), auth_(auth) {
    setObjectName(QStringLiteral("SuscripcionesClientesScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);

    auto* bar = new QHBoxLayout();
    bar->addWidget(makeScreenTitle(QStringLiteral("Suscripciones de Clientes"), this, false), 1);
    const QColor iconColor = palette().color(QPalette::ButtonText);
    // Without this right nubrapay_ is not assigned here and the bar shows just the refresh button.
    if (auth_.hasPermission(QStringLiteral("nubrapay_cobros.ver"))) {
        nubrapay_ = new QToolButton(this);
        nubrapay_->setIcon(MaterialIcons::icon(QStringLiteral("payments"), iconColor));
        nubrapay_->setToolTip(QStringLiteral("Cobros NubraPay"));
        nubrapay_->setAccessibleName(QStringLiteral("Cobros NubraPay"));
        connect(nubrapay_, &QToolButton::clicked, this, [] {
            if (Navigator* n = Navigator::instance()) n->push(QStringLiteral("/suscripciones-clientes/cobros-nubrapay"));
        });
        bar->addWidget(nubrapay_);
    }
    actualizar_ = new QToolButton(this);
    actualizar_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), iconColor));
    actualizar_->setToolTip(QStringLiteral("Actualizar"));
    actualizar_->setAccessibleName(QStringLiteral("Actualizar"));
    connect(actualizar_, &QToolButton::clicked, this, [this] { actualizar(); });
    bar->addWidget(actualizar_);
    col->addLayout(bar);

    tabs_ = new QTabWidget(this);
    tabs_->setAccessibleName(QStringLiteral("Pestañas"));
    tabs_->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
    // The tabs receive this screen while its constructor is still running. They may already use
    // service_ and auth_, which the initialiser list has set.
    planes_ = new PlanesTab(*this, tabs_);
    suscripciones_ = new SuscripcionesTab(*this, tabs_);
    tabs_->addTab(planes_, QStringLiteral("Planes"));
    tabs_->addTab(suscripciones_, QStringLiteral("Suscripciones"));
    // Clamps the requested tab to the two that exist: -1 becomes 0 and 5 becomes 1.
    tabs_->setCurrentIndex(qBound(0, primeraPestana, 1));
    col->addWidget(tabs_, 1);

    // The plan filter and the subscription dialog offer the plans tab's current page.
    connect(planes_, &PlanesTab::planesChanged, suscripciones_, &SuscripcionesTab::refreshPlanFilter);

    // Started side by side, none waits for another.
    cargarForaneas();
    // A QCoro task starts when called and runs on after its handle is dropped. The connection
    // above must be made first, or a planesChanged from this load could be missed.
    planes_->cargarPlanes(1);
    suscripciones_->cargarSuscripciones(1);
}

// The tabs read the frame's lists: they go first, while those still exist.
SuscripcionesClientesScreen::~SuscripcionesClientesScreen() { delete tabs_; }

// An empty list of keys gives false.
bool SuscripcionesClientesScreen::canAny(const QStringList& keys) const {
    for (const QString& k : keys)
        if (auth_.hasPermission(k)) return true;
    return false;
}

QCoro::Task<void> SuscripcionesClientesScreen::cargarForaneas() {
    QPointer<SuscripcionesClientesScreen> self(this);
    foraneasLoading_ = true;
    emit foraneasChanged();
    try {
        const Json reply = co_await service_.obtenerForaneas();
        // The screen may have been closed during the request, so its members are off limits until
        // self has been tested.
        if (!self) co_return;
        clientes_ = sv::asMapList(fieldOrNull(reply, "clientes"));
        impuestos_ = sv::asMapList(fieldOrNull(reply, "impuestos"));
    } catch (const std::exception& e) {
        // On failure the earlier lists stay in place, and the code below still ends the loading
        // state.
        if (self) ToastService::show(this, apiErrorMessage(e, QStringLiteral("No se pudieron cargar datos auxiliares.")), true);
    }
    if (!self) co_return;
    foraneasLoading_ = false;
    emit foraneasChanged();
}

QCoro::Task<void> SuscripcionesClientesScreen::actualizar() {
    QPointer<SuscripcionesClientesScreen> self(this);
    co_await cargarForaneas();
    if (!self) co_return;
    // The page is read here, after the lookups, so a page change made in the meantime counts. A
    // failed lookup does not stop the refresh, because cargarForaneas() catches the exception
    // itself.
    QCoro::Task<void> planes = planes_->cargarPlanes(planes_->state().currentPage);
    co_await planes;
    if (!self) co_return;
    QCoro::Task<void> subs = suscripciones_->cargarSuscripciones(suscripciones_->state().currentPage);
    co_await subs;
    if (!self) co_return;
    // Sent once the three steps have ended, and not at all if the screen went away in between.
    emit actualizado();
}

#include "moc_suscripciones_clientes_screen.cpp"
