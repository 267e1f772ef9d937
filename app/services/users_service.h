#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// Client of the user administration ("/users"): the tenant's users page by page, one
// user, the roles and the employees a user can be given, and the writes. Replies are
// passed back decoded, normalised to the shapes the user screens read; failures of the
// HTTP client reach the caller.
class UsersService {
public:
    static constexpr int kPorPagina = 15;

    explicit UsersService(HttpClient& client) : client_(&client) {}

    // GET "/users" with `page` and `per_page` 15. An object reply unchanged; anything else
    // as one page: `data` the reply when it is a list (else empty), `meta` {page, 1, 15,
    // the rows}, `links` all null.
    QCoro::Task<Json> obtenerUsuarios(int page);
    // GET "/users/<id>": the user at the top level of the reply; no object fails.
    QCoro::Task<Json> obtenerUsuario(qint64 id);
    // GET "/users/empleados", with `usuario_id` when given: the employees that can be
    // linked, each cut to `id`, `nombre`, `apellido`, `identidad`, `usuario_id` (null when
    // missing); entries that are no objects are skipped (lookup::filasDe), and a reply that
    // is no list, or a list without one record, fails the read.
    QCoro::Task<Json> obtenerEmpleados(std::optional<qint64> usuarioId = std::nullopt);
    // GET "/users/roles": the role objects of a list reply, in order (lookup::filasDe); a
    // reply that is no list, or a list without one record, fails the read.
    QCoro::Task<Json> obtenerRoles();
    // POST "/users/store" and "/users/update/<id>" with the body as JSON: an object reply
    // unchanged, any other under `data`.
    QCoro::Task<Json> crearUsuario(Json body);
    QCoro::Task<Json> actualizarUsuario(qint64 id, Json body);

private:
    HttpClient* client_;
};
