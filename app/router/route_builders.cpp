#include "router/route_builders.h"

#include <QWidget>

#include "core/api_client.h"
#include "core/http_client.h"
#include "shell/layout_screen.h"

namespace route {

QWidget* inShell(PageContext& context, QWidget* screen) {
    // A page built without a session (tests of the table) stays bare.
    if (!context.session()) return screen;
    return new LayoutScreen(*context.session(), screen, context.state().uri());
}

HttpClient* ownedClient(PageContext& context) {
    if (!context.session()) throw RouteBuildError(QStringLiteral("La página necesita una sesión."));
    return ApiClient::create(*context.session());
}

HttpClient& pageClient(PageContext& context) {
    return *context.keep(std::unique_ptr<HttpClient>(ownedClient(context)));
}

}  // namespace route
