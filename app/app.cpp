/*
 * Sets up the root widget in two steps: the constructor fills the context with the session, its
 * view and the shared sales client, and build() then makes the router from that context and opens
 * the first route. The context holds plain pointers to objects this widget owns, so the order of
 * teardown matters.
 */
#include "app.h"

#include <QLocale>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "router/route_table.h"
#include "router/router.h"
#include "core/api_client.h"
#include "core/http_client.h"
#include "services/ventas_service.h"
#include "vok/build_settings.h"

MyApp::MyApp(AuthService* session, const SessionView* sessionView, QWidget* parent)
    : QWidget(parent), context_(std::make_unique<AppContext>()) {
    setObjectName(QStringLiteral("myApp"));
    setWindowTitle(QStringLiteral("Nubra VOK - Nubra Technologies"));
    context_->session = session;
    context_->sessionView = sessionView;
    context_->updateBaseUrl = QString::fromUtf8(vok::build::kUpdateBaseUrl);
    if (session) {
        // No parent is passed to create(), so the unique_ptr is the client's only owner.
        sharedClient_.reset(ApiClient::create(*session));
        sharedVentas_ = std::make_unique<VentasService>(*sharedClient_);
        context_->sharedClient = sharedClient_.get();
        context_->sharedVentas = sharedVentas_.get();
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

MyApp::~MyApp() {
    // Pages go before the router that built them and the shared objects they use.
    router_.reset();
    context_->sharedVentas = nullptr;
    context_->sharedClient = nullptr;
    sharedVentas_.reset();
    sharedClient_.reset();
}

void MyApp::build() {
    // A second call changes nothing: the router and the page it shows are kept.
    if (router_) return;
    QLocale::setDefault(QLocale(QLocale::Spanish));
    const SessionView* view = context_->sessionView;
    router_ = std::make_unique<Router>(buildRouteTable(), *context_,
                                       [view](const RouteState& state) { return tourRedirect(view, state); });
    layout()->addWidget(router_->view());
    // Published before go(), so code run by the first navigation already finds the router.
    Navigator::setInstance(router_.get());
    router_->go(QStringLiteral("/"));
}

#include "moc_app.cpp"
