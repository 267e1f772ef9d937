#pragma once

#include "core/session_view.h"

// The guards' view of the session object. A template over the session class so the
// router does not depend on how the session is built; MyApp's start-up instantiates it
// with AuthService (token(), hasPermission(), hasRole(), isMasterTenantAdmin()).
template <class Session>
class AuthSessionView : public SessionView {
public:
    explicit AuthSessionView(const Session& session) : session_(session) {}
    bool hasToken() const override {
        const auto& token = session_.token();
        return token && !token->isEmpty();
    }
    bool hasPermission(const QString& key) const override { return session_.hasPermission(key); }
    bool hasRole() const override { return session_.hasRole(); }
    bool isMasterTenantAdmin() const override { return session_.isMasterTenantAdmin(); }

private:
    const Session& session_;
};
