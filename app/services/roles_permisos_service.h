#pragma once

#include <exception>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "models/roles_permisos_model.h"

class HttpClient;
class HttpError;
struct HttpResponse;
struct RequestOptions;

// A failed call of the roles endpoints: the HTTP status (0 when no reply came) and the
// server's message, else its text body, else the client's description.
class ApiException : public std::exception {
public:
    ApiException(int statusCode, QString message);
    int statusCode = 0;
    QString message;
    // "ApiException(<status>): <message>", the form the screens show after their prefix.
    QString text() const;
    const char* what() const noexcept override { return what_.constData(); }

private:
    QByteArray what_;
};

// Client of the roles and the permission catalogue ("/rol-permisos"). It holds only its
// client. Every HTTP failure becomes ApiException; a reply of the wrong shape fails with
// the reader's JsonReadError.
class RolesPermisosService {
public:
    explicit RolesPermisosService(HttpClient& client) : client_(&client) {}

    QCoro::Task<std::vector<roles_permisos::Role>> getRoles();
    QCoro::Task<roles_permisos::RoleDetail> getRole(qint64 id);
    // The body holds `nombre` and `descripcion` unless blank after trimming; the values that
    // stay go as given. A 2xx is the role stored whatever its body: the role when the reply
    // holds one, else none.
    QCoro::Task<std::optional<roles_permisos::Role>> createRole(QString nombre, std::optional<QString> descripcion = std::nullopt);
    // As create; with `clearDescripcion` a blank description goes as "descripcion": null,
    // so that a description the user emptied is emptied on the backend too.
    QCoro::Task<std::optional<roles_permisos::Role>> updateRole(qint64 id, QString nombre,
                                                                std::optional<QString> descripcion = std::nullopt,
                                                                bool clearDescripcion = false);
    // The role's whole permission set, in the order given (possibly empty).
    QCoro::Task<void> assignPermisosToRole(qint64 id, std::vector<qint64> permisos);
    QCoro::Task<std::vector<roles_permisos::Permiso>> getPermisos();

    // The reply's `data` when it is an object holding that key (null included), else the reply.
    static Json unwrapResponseData(const Json& body);
    static ApiException handleRequestError(const HttpError& error);

private:
    QCoro::Task<Json> send(QString method, QString path, std::optional<Json> body);
    HttpClient* client_;
};
