#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/catalogo_recurso.h"

class HttpClient;

// REST client of the brands ("/marcas"). List replies come back as a page with `data`
// and `meta` (resource layout); reads and saves as the reply object.
class MarcasService {
public:
    explicit MarcasService(HttpClient& client)
        : recurso_(client, QStringLiteral("/marcas"), CatalogoRecurso::Pagina::Recurso) {}

    // `busqueda` = the trimmed search (only when something is left), then `page` and
    // `per_page` 25, always.
    QCoro::Task<Json> listarMarcas(QString busqueda, int page);
    // Every one of the brands, as a lookup (CatalogoRecurso::todas, pages of `perPage`).
    QCoro::Task<Json> todasLasMarcas(int perPage = 200) const;
    QCoro::Task<Json> obtenerMarca(qint64 id);
    QCoro::Task<Json> crearMarca(QString nombre, std::optional<QString> descripcion);
    QCoro::Task<Json> actualizarMarca(qint64 id, QString nombre, std::optional<QString> descripcion);
    QCoro::Task<void> eliminarMarca(qint64 id);

private:
    CatalogoRecurso recurso_;
};
