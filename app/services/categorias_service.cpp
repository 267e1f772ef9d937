/*
 * Maps the category calls onto the shared catalogue resource, which does the requests and shapes
 * the replies. What is specific to categories is the search key, the page size of the full lookup
 * and the body built by categoriaBody.
 */
#include "services/categorias_service.h"

#include "core/record_service.h"

QCoro::Task<Json> CategoriasService::listarCategorias(int perPage, std::optional<QString> busqueda, std::optional<int> page) {
    // A page size of 20 with the search " pan " and no page sends q=pan and per_page=20.
    return recurso_.listar(QStringLiteral("q"), busqueda, page, perPage);
}

QCoro::Task<Json> CategoriasService::todasLasCategorias() const { return recurso_.todas(QStringLiteral("q"), 200); }

QCoro::Task<Json> CategoriasService::obtenerCategoria(qint64 id) { return recurso_.obtener(id); }

// Every key always goes, an absent optional value as JSON null.
static Json categoriaBody(const QString& nombre, const std::optional<QString>& descripcion, bool publicadoCatalogo,
                          const std::optional<QString>& catalogoSlug) {
    // Create and update share this body, so an update is no partial change: a description left out
    // by the caller is sent as null. Pass the current values of fields that should stay.
    return RecordBody()
        .text("nombre", nombre)
        .textOrNull("descripcion", descripcion)
        .flag("publicado_catalogo", publicadoCatalogo)
        .textOrNull("catalogo_slug", catalogoSlug)
        .take();
}

QCoro::Task<Json> CategoriasService::crearCategoria(QString nombre, std::optional<QString> descripcion, bool publicadoCatalogo, std::optional<QString> catalogoSlug) {
    return recurso_.crear(categoriaBody(nombre, descripcion, publicadoCatalogo, catalogoSlug));
}

QCoro::Task<Json> CategoriasService::actualizarCategoria(qint64 id, QString nombre, std::optional<QString> descripcion, bool publicadoCatalogo, std::optional<QString> catalogoSlug) {
    return recurso_.actualizar(id, categoriaBody(nombre, descripcion, publicadoCatalogo, catalogoSlug));
}

QCoro::Task<void> CategoriasService::eliminarCategoria(qint64 id) { return recurso_.eliminar(id); }
