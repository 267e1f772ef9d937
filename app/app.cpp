#include "app.h"

#include <QLocale>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "router/route_table.h"
#include "router/router.h"

MyApp::MyApp(AuthService* session, const SessionView* sessionView, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("myApp"));
    setWindowTitle(QStringLiteral("Nubra VOK - Nubra Technologies"));
    context_.session = session;
    context_.sessionView = sessionView;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

MyApp::~MyApp() {
    // Pages go before the router that built them and the shared objects they use.
    router_.reset();
}

void MyApp::build() {
    if (router_) return;
    QLocale::setDefault(QLocale(QLocale::Spanish));
    const SessionView* view = context_.sessionView;
    router_ = std::make_unique<Router>(buildRouteTable(), context_,
                                       [view](const RouteState& state) { return tourRedirect(view, state); });
    layout()->addWidget(router_->view());
    Navigator::setInstance(router_.get());
    router_->go(QStringLiteral("/"));
}
