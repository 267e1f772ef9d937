/*
 * Passes each brand call to the catalogue resource bound to "/marcas" and returns its task without
 * awaiting it. Creating and updating share marcaBody, so both send the same keys.
 */
#include "services/marcas_service.h"

#include "core/record_service.h"

QCoro::Task<Json> MarcasService::listarMarcas(QString busqueda, int page) {
    return recurso_.listar(QStringLiteral("busqueda"), busqueda, page, 25);
}

QCoro::Task<Json> MarcasService::todasLasMarcas(int perPage) const {
    return recurso_.todas(QStringLiteral("busqueda"), perPage);
}

QCoro::Task<Json> MarcasService::obtenerMarca(qint64 id) { return recurso_.obtener(id); }

// Every key always goes, an absent description as JSON null.
static Json marcaBody(const QString& nombre, const std::optional<QString>& descripcion) {
    return RecordBody().text("nombre", nombre).textOrNull("descripcion", descripcion).take();
}

QCoro::Task<Json> MarcasService::crearMarca(QString nombre, std::optional<QString> descripcion) {
    return recurso_.crear(marcaBody(nombre, descripcion));
}

QCoro::Task<Json> MarcasService::actualizarMarca(qint64 id, QString nombre, std::optional<QString> descripcion) {
    // An absent descripcion is sent as null, not left out. A caller changing just the name must
    // therefore pass the current description too, or the update carries null in its place.
    return recurso_.actualizar(id, marcaBody(nombre, descripcion));
}

QCoro::Task<void> MarcasService::eliminarMarca(qint64 id) { return recurso_.eliminar(id); }
