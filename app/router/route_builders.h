#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QVariant>

#include "router/route.h"

class HttpClient;
class QWidget;

// Helpers the route rows are written with. A row whose screen exists builds it in a
// lambda: read the parameters, make the page's client and services with
// `context.make<…>()`, construct the screen, return `route::inShell(context, screen)`.
// A row whose screen is still to come uses `route::pending` with the arguments the
// screen will take, so the page shows what the route would hand over.
namespace route {

enum class Shell { Yes, No };

// The screen in the application shell (the app bar and drawer). Login and sign-up
// stand without it.
QWidget* inShell(PageContext& context, QWidget* screen);

// A new session client kept with the page (its services are made over it). Without a
// session the page cannot be built (RouteBuildError).
HttpClient& pageClient(PageContext& context);
// A new session client the caller owns (for screens that take ownership of theirs).
HttpClient* ownedClient(PageContext& context);

// One argument of a pending screen: a label and how its value is read from the route.
struct Arg {
    QString label;
    std::function<QVariant(const PageContext&)> read;
};

Arg service(const QString& className);            // a new instance over the page's client
Arg sharedVentas();                               // the route table's one sales client
Arg session();                                    // the session
Arg id();                                         // ":id" as an integer (fails on anything else)
Arg text(const QString& param);                   // ":param" as text
Arg queryInt(const QString& name);                // a query value as integer or none
Arg constant(const QString& label, QVariant value);
Arg posClienteId();                               // route data "cliente_id" of "/ventas/pos"
Arg posItems();                                   // route data "items" of "/ventas/pos"

// A placeholder page naming the route and its screen, with the arguments read.
RouteBuilder pending(const QString& screenName, QList<Arg> args = {}, Shell shell = Shell::Yes);

}  // namespace route
