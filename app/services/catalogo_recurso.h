#pragma once

// One master record of the catalogue on the backend's usual layout (RecordService's
// paths: the list at the base path, "<base>/<id>", "<base>/store", "<base>/update/<id>",
// DELETE "<base>/<id>"), read by the catalogue's reply rules: a list as a page with
// `data` and `meta` (catalogo_pages), a read as its object (a type error for any other
// reply), a save as the record stored whatever the body of its 2xx (RecordService::crear). Brands, units, categories, attributes and combos hold one.

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

class CatalogoRecurso {
public:
    // How a list's reply becomes a page: catalogo_pages::normalizarPaginador or
    // normalizarRecurso.
    enum class Pagina { Paginador, Recurso };

    CatalogoRecurso(HttpClient& client, QString base, Pagina pagina)
        : client_(&client), base_(std::move(base)), pagina_(pagina) {}

    // The search under `clave`, trimmed (only when something is left), then `page` when
    // given, then `per_page`.
    QCoro::Task<Json> listar(QString clave, std::optional<QString> busqueda, std::optional<int> page,
                             int perPage) const;
    // Every record, as a lookup: page after page of `perPage` to the last
    // (lookup::todasLasPaginas); a reply that holds no list of records fails the read.
    QCoro::Task<Json> todas(QString clave, int perPage) const;
    QCoro::Task<Json> obtener(qint64 id) const;
    QCoro::Task<Json> crear(Json body) const;
    QCoro::Task<Json> actualizar(qint64 id, Json body) const;
    QCoro::Task<void> eliminar(qint64 id) const;

    HttpClient& client() const { return *client_; }

private:
    HttpClient* client_;
    QString base_;
    Pagina pagina_;
};
