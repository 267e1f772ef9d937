/*
 * Answers the SessionView questions from plain fields a test can set; without a token, permissions
 * and both admin checks are false whatever the other fields say.
 */
#pragma once

#include <QSet>
#include <QString>

#include "core/session_view.h"

// What the guards read, set by hand.
struct FakeSession : SessionView {
    bool token = true;
    QSet<QString> keys;
    bool admin = false;
    bool superTenant = false;

    bool hasToken() const override { return token; }
    bool hasPermission(const QString& key) const override { return token && keys.contains(key); }
    bool hasRole() const override { return token && admin; }
    bool isMasterTenantAdmin() const override { return hasRole() && superTenant; }
};
