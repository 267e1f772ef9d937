#pragma once

// The records of the roles administration: a role and a permission as the roles
// endpoints list them, one role's detail and the users who hold it. They are apart
// from the session's own Role and Permiso (core/auth_service.h), which carry only what
// the permission checks need. Every reader is strict: a field of the wrong kind throws
// JsonReadError, so one bad entry fails the whole reply.

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "core/json.h"

namespace roles_permisos {

struct Role {
    qint64 id = 0;
    QString nombre;                       // empty when absent or null
    std::optional<QString> descripcion;   // none when absent or null
    std::optional<QDateTime> createdAt;   // "created_at"
    std::optional<QDateTime> updatedAt;   // "updated_at"

    static Role fromJson(const Json& json);
    Json toJson() const;  // exactly "id", "nombre", "descripcion"
};

// One entry of the permission catalogue: `nombre` is the key ("roles.ver").
struct Permiso {
    qint64 id = 0;
    QString nombre;
    std::optional<QString> descripcion;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static Permiso fromJson(const Json& json);
    Json toJson() const;
};

struct UserSimple {
    qint64 id = 0;
    QString name;
    QString email;

    static UserSimple fromJson(const Json& json);
};

// The reply of one role: the role, its permissions and its users. Both lists must be
// there (null fails the read).
struct RoleDetail {
    Role rol;
    std::vector<Permiso> permisos;
    std::vector<UserSimple> usuarios;

    static RoleDetail fromJson(const Json& json);
};

// An id by the roles endpoints' rule: a JSON integer as it is, any other value through its
// text form as a decimal integer; missing or unparsable throws.
qint64 readRoleId(const Json& json, const char* record);

}  // namespace roles_permisos
