#pragma once

// Route builders of the record screens (the record kit's lists, forms and views): each
// makes the page's client and the resource's service over it, then the screen inside
// the shell. Lists get the session's permissions, edit forms and views the ":id".

#include "core/auth_service.h"
#include "router/auth_session_view.h"
#include "router/route_builders.h"

namespace route {

template <class Service, class Screen>
RouteBuilder recordLista() {
    return [](PageContext& c) -> QWidget* {
        // The screens ask the session only for permissions, through the guards' view of it.
        const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
        auto& service = *c.make<Service>(pageClient(c));
        return inShell(c, new Screen(service, session));
    };
}

template <class Service, class Screen>
RouteBuilder recordCrear() {
    return [](PageContext& c) -> QWidget* {
        auto& service = *c.make<Service>(pageClient(c));
        return inShell(c, new Screen(service));
    };
}

// A screen of one record, by its ":id": the edit forms and the views.
template <class Service, class Screen>
RouteBuilder recordPorId() {
    return [](PageContext& c) -> QWidget* {
        const qint64 id = c.id();
        auto& service = *c.make<Service>(pageClient(c));
        return inShell(c, new Screen(service, id));
    };
}

}  // namespace route
