#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/catalogo_recurso.h"

class HttpClient;

// REST client of the units of measure ("/unidad"). List replies come back as a page with `data`
// and `meta` (paginator layout; the resource is singular); reads and saves as the reply object.
class UnidadesService {
public:
    explicit UnidadesService(HttpClient& client)
        : recurso_(client, QStringLiteral("/unidad"), CatalogoRecurso::Pagina::Paginador) {}

    // `q` = the trimmed search (only when something is left), `page` only when given,
    // `per_page` always.
    QCoro::Task<Json> listarUnidades(int perPage, std::optional<QString> busqueda = std::nullopt,
                                     std::optional<int> page = std::nullopt);
    // Every one of the units, as a lookup (CatalogoRecurso::todas, pages of 200).
    QCoro::Task<Json> todasLasUnidades() const;
    QCoro::Task<Json> obtenerUnidad(qint64 id);
    QCoro::Task<Json> crearUnidad(QString nombre, std::optional<QString> simbolo);
    QCoro::Task<Json> actualizarUnidad(qint64 id, QString nombre, std::optional<QString> simbolo);
    QCoro::Task<void> eliminarUnidad(qint64 id);

private:
    CatalogoRecurso recurso_;
};
