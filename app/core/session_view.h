#pragma once

#include <QString>

// What the guards and the top redirect may ask of the session. Guards run on every
// navigation and read nothing else, so tests can stand in any session they need.
class SessionView {
public:
    virtual ~SessionView() = default;
    // A bearer token is held (an empty token counts as none).
    virtual bool hasToken() const = 0;
    virtual bool hasPermission(const QString& key) const = 0;
    // The user has the role named exactly "Admin".
    virtual bool hasRole() const = 0;
    // An administrator of the super tenant (the operator console).
    virtual bool isMasterTenantAdmin() const = 0;
};
