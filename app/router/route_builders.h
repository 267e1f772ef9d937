#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QVariant>

#include "core/qt_fwd.h"
#include "router/route.h"

class HttpClient;

// Helpers the route rows are written with. Each row builds its screen in a lambda: read
// the parameters, make the page's client and services with `context.make<…>()`,
// construct the screen, return `route::inShell(context, screen)` (or the bare screen for
// the pages that stand without the shell).
namespace route {

// The screen in the application shell (the app bar and drawer). Login and sign-up
// stand without it.
QWidget* inShell(PageContext& context, QWidget* screen);

// A new session client kept with the page (its services are made over it). Without a
// session the page cannot be built (RouteBuildError).
HttpClient& pageClient(PageContext& context);
// A new session client the caller owns (for screens that take ownership of theirs).
HttpClient* ownedClient(PageContext& context);

}  // namespace route
