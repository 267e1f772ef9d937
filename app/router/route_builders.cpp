#include "router/route_builders.h"

#include <QVBoxLayout>
#include <QWidget>

#include "core/pos_route_data.h"
#include "core/api_client.h"
#include "core/http_client.h"
#include "screens/placeholder/placeholder_screen.h"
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

Arg service(const QString& className) {
    return {className, [](const PageContext&) { return QVariant(QStringLiteral("servicio de la página")); }};
}

Arg sharedVentas() {
    return {QStringLiteral("VentasService"),
            [](const PageContext&) { return QVariant(QStringLiteral("compartido")); }};
}

Arg session() {
    return {QStringLiteral("sesión"), [](const PageContext&) { return QVariant(QStringLiteral("AuthService")); }};
}

Arg id() {
    return {QStringLiteral("id"), [](const PageContext& c) { return QVariant(c.id()); }};
}

Arg text(const QString& param) {
    return {param, [param](const PageContext& c) { return QVariant(c.state().textParam(param)); }};
}

Arg queryInt(const QString& name) {
    return {name, [name](const PageContext& c) {
                const auto value = c.state().queryInt(name);
                return value ? QVariant(*value) : QVariant();
            }};
}

Arg constant(const QString& label, QVariant value) {
    return {label, [value](const PageContext&) { return value; }};
}

Arg posClienteId() {
    return {QStringLiteral("cliente_id"), [](const PageContext& c) {
                const PosRouteData data = readPosRouteData(c.state().extra);
                return data.clienteId ? QVariant(*data.clienteId) : QVariant();
            }};
}

Arg posItems() {
    return {QStringLiteral("items"), [](const PageContext& c) {
                const PosRouteData data = readPosRouteData(c.state().extra);
                return data.items ? QVariant(*data.items) : QVariant();
            }};
}

RouteBuilder pending(const QString& screenName, QList<Arg> args, Shell shell) {
    return [screenName, args = std::move(args), shell](PageContext& context) -> QWidget* {
        // Every argument is read before anything is built, so a bad id fails cleanly.
        QList<PlaceholderScreen::Argument> values;
        for (const Arg& arg : args) values.append({arg.label, arg.read(context)});
        auto* screen = new PlaceholderScreen(context.state().uri(), screenName, std::move(values));
        return shell == Shell::Yes ? inShell(context, screen) : screen;
    };
}

}  // namespace route
