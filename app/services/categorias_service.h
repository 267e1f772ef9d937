#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/catalogo_recurso.h"

class HttpClient;

// REST client of the product categories ("/categorias"). List replies come back as a page with `data`
// and `meta` (paginator layout); reads and saves as the reply object.
class CategoriasService {
public:
    explicit CategoriasService(HttpClient& client)
        : recurso_(client, QStringLiteral("/categorias"), CatalogoRecurso::Pagina::Paginador) {}

    // `q` = the trimmed search (only when something is left), `page` only when given,
    // `per_page` always.
    QCoro::Task<Json> listarCategorias(int perPage, std::optional<QString> busqueda = std::nullopt,
                                     std::optional<int> page = std::nullopt);
    // Every one of the categories, as a lookup (CatalogoRecurso::todas, pages of 200).
    QCoro::Task<Json> todasLasCategorias() const;
    QCoro::Task<Json> obtenerCategoria(qint64 id);
    QCoro::Task<Json> crearCategoria(QString nombre, std::optional<QString> descripcion, bool publicadoCatalogo, std::optional<QString> catalogoSlug);
    QCoro::Task<Json> actualizarCategoria(qint64 id, QString nombre, std::optional<QString> descripcion, bool publicadoCatalogo, std::optional<QString> catalogoSlug);
    QCoro::Task<void> eliminarCategoria(qint64 id);

private:
    CatalogoRecurso recurso_;
};
