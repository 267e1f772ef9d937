/*
 * Runs the role and permission calls through one private send, which turns an HttpError into an
 * ApiException. Replies are then freed of their `data` wrapper and converted to model types. Reads
 * are strict: a wrong shape raises JsonReadError, so that a broken reply can't pass for an empty
 * result. Role saves are lenient, since the server has already accepted them, and give none when
 * the reply holds no role. The permission assignment ignores its reply.
 */
#include "services/roles_permisos_service.h"

#include "core/http_client.h"
#include "models/json_readers.h"

namespace rp = roles_permisos;

ApiException::ApiException(int status, QString text) : statusCode(status), message(std::move(text)) {
    // what() hands out a raw pointer, so its bytes are kept in a member and live as long as the
    // exception. They are built once here: changing `statusCode` or `message` later alters text()
    // but not what(). `this->` is needed because the parameter hides the method of the same name.
    what_ = this->text().toUtf8();
}

QString ApiException::text() const {
    // The message is filled in last, so a "%1" inside server text isn't taken for a placeholder.
    // Status 404 with "No existe" gives "ApiException(404): No existe".
    return QStringLiteral("ApiException(%1): %2").arg(statusCode).arg(message);
}

Json RolesPermisosService::unwrapResponseData(const Json& body) {
    // Just one level is taken off: {"data": {"data": []}} gives {"data": []}.
    if (body.is_object() && body.contains("data")) return body["data"];
    return body;
}

ApiException RolesPermisosService::handleRequestError(const HttpError& error) {
    const int status = error.hasResponse() ? error.status : 0;
    const Json& body = error.body;
    // The server's own words come before the client's. A null `message` is passed over, so
    // {"message": null} ends up with the client's description below, as does a body that is a
    // list.
    if (body.is_object() && body.contains("message") && !body["message"].is_null())
        return ApiException(status, json_readers::textForm(body["message"]));
    if (body.is_string()) return ApiException(status, QString::fromStdString(body.get<std::string>()));
    QString text = error.message;
    // The cause may be blank as well, which is why the same test follows once more.
    if (text.trimmed().isEmpty()) text = error.cause;
    // A failure that tells nothing of itself still gives the user a sentence.
    if (text.trimmed().isEmpty()) text = QStringLiteral("Sin respuesta del servidor.");
    return ApiException(status, text);
}

QCoro::Task<Json> RolesPermisosService::send(QString method, QString path, std::optional<Json> body) {
    RequestOptions options;
    options.method = method;
    options.path = path;
    options.json = std::move(body);
    // The co_await has to stay inside the try, because a failed request raises there. Exceptions
    // other than HttpError pass through unchanged.
    try {
        auto task = client_->request(std::move(options));
        HttpResponse r = co_await std::move(task);
        co_return r.data;
    } catch (const HttpError& e) {
        throw handleRequestError(e);
    }
}

namespace {

// Rows of a list reply: a list, or a map whose `data` is a list; anything else (an HTML
// page, a null, an object) is a failed read, never "no records".
template <class T>
std::vector<T> rolesListRows(const Json& body) {
    const Json unwrapped = RolesPermisosService::unwrapResponseData(body);
    // The pointer may lead into `unwrapped`, so that value must stay a named local until the loop
    // is done.
    const Json* rows = &json_readers::listReply(unwrapped);
    std::vector<T> out;
    out.reserve(rows->size());
    for (const Json& entry : *rows) {
        // One bad entry fails the whole list: [{...}, 5] throws at the 5 instead of returning a
        // list that is silently short.
        if (!entry.is_object())
            throw JsonReadError(QStringLiteral("Entrada de la lista: se esperaba un objeto, llegó %1")
                                    .arg(json_readers::kindName(entry)));
        out.push_back(T::fromJson(entry));
    }
    return out;
}

Json rolesWriteBody(const QString& nombre, const std::optional<QString>& descripcion, bool clearDescripcion) {
    Json body = Json::object();
    if (!nombre.trimmed().isEmpty()) body["nombre"] = nombre.toStdString();
    // Trimming decides whether the text is sent but doesn't change it. For a blank or missing
    // description, `clearDescripcion` makes the difference: true writes null, false leaves the key
    // out.
    if (descripcion && !descripcion->trimmed().isEmpty()) body["descripcion"] = descripcion->toStdString();
    else if (clearDescripcion) body["descripcion"] = nullptr;
    return body;
}

// A 2xx to a write is the role stored whatever its body: the role when the reply holds
// one, none when it holds none (an empty body, "OK", a list, a message).
std::optional<rp::Role> rolesWriteReply(const Json& body) {
    const Json unwrapped = RolesPermisosService::unwrapResponseData(body);
    if (!unwrapped.is_object()) return std::nullopt;
    // "OK" or a list has already returned above. An object that is no role fails in the reader,
    // and that failure becomes none, so a stored role isn't reported as a failed save.
    try {
        return rp::Role::fromJson(unwrapped);
    } catch (const JsonReadError&) {
        return std::nullopt;
    }
}

}  // namespace

QCoro::Task<std::vector<rp::Role>> RolesPermisosService::getRoles() {
    auto task = send(QStringLiteral("GET"), QStringLiteral("/rol-permisos/roles"), std::nullopt);
    const Json body = co_await std::move(task);
    co_return rolesListRows<rp::Role>(body);
}

QCoro::Task<std::vector<rp::Permiso>> RolesPermisosService::getPermisos() {
    auto task = send(QStringLiteral("GET"), QStringLiteral("/rol-permisos/permisos"), std::nullopt);
    const Json body = co_await std::move(task);
    co_return rolesListRows<rp::Permiso>(body);
}

QCoro::Task<rp::RoleDetail> RolesPermisosService::getRole(qint64 id) {
    auto task = send(QStringLiteral("GET"), QStringLiteral("/rol-permisos/roles/") + QString::number(id), std::nullopt);
    const Json body = co_await std::move(task);
    const Json unwrapped = unwrapResponseData(body);
    if (!unwrapped.is_object())
        throw JsonReadError(QStringLiteral("Detalle de rol: se esperaba un objeto, llegó %1")
                                .arg(json_readers::kindName(unwrapped)));
    co_return rp::RoleDetail::fromJson(unwrapped);
}

QCoro::Task<std::optional<rp::Role>> RolesPermisosService::createRole(QString nombre, std::optional<QString> descripcion) {
    auto task = send(QStringLiteral("POST"), QStringLiteral("/rol-permisos/roles/store"),
                     rolesWriteBody(nombre, descripcion, false));
    const Json body = co_await std::move(task);
    co_return rolesWriteReply(body);
}

QCoro::Task<std::optional<rp::Role>> RolesPermisosService::updateRole(qint64 id, QString nombre, std::optional<QString> descripcion,
                                                       bool clearDescripcion) {
    auto task = send(QStringLiteral("POST"), QStringLiteral("/rol-permisos/roles/update/") + QString::number(id),
                     rolesWriteBody(nombre, descripcion, clearDescripcion));
    const Json body = co_await std::move(task);
    co_return rolesWriteReply(body);
}

QCoro::Task<void> RolesPermisosService::assignPermisosToRole(qint64 id, std::vector<qint64> permisos) {
    Json body = Json::object();
    // The array is created before the loop so that an empty vector still sends {"permisos": []},
    // which states an empty set, instead of a body without the key.
    body["permisos"] = Json::array();
    for (qint64 p : permisos) body["permisos"].push_back(p);
    auto task = send(QStringLiteral("POST"),
                     QStringLiteral("/rol-permisos/roles/%1/permisos/assign").arg(id), body);
    // Awaited for its failures alone: a refused assignment raises ApiException here.
    co_await std::move(task);
}
