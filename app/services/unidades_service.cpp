/*
 * Hands each operation to recurso_ and returns the task it gets; no method here is itself a
 * coroutine. Creating and updating share one body builder, so both send the same keys.
 */
#include "services/unidades_service.h"

#include "core/record_service.h"

QCoro::Task<Json> UnidadesService::listarUnidades(int perPage, std::optional<QString> busqueda, std::optional<int> page) {
    return recurso_.listar(QStringLiteral("q"), busqueda, page, perPage);
}

QCoro::Task<Json> UnidadesService::todasLasUnidades() const { return recurso_.todas(QStringLiteral("q"), 200); }

QCoro::Task<Json> UnidadesService::obtenerUnidad(qint64 id) { return recurso_.obtener(id); }

// Every key always goes, an absent symbol as JSON null.
static Json unidadBody(const QString& nombre, const std::optional<QString>& simbolo) {
    // Because the key is always present, an update without a symbol sends null instead of leaving
    // the stored one unmentioned.
    return RecordBody().text("nombre", nombre).textOrNull("simbolo", simbolo).take();
}

QCoro::Task<Json> UnidadesService::crearUnidad(QString nombre, std::optional<QString> simbolo) {
    return recurso_.crear(unidadBody(nombre, simbolo));
}

// Pass the current symbol along even when only the name changes.
QCoro::Task<Json> UnidadesService::actualizarUnidad(qint64 id, QString nombre, std::optional<QString> simbolo) {
    return recurso_.actualizar(id, unidadBody(nombre, simbolo));
}

QCoro::Task<void> UnidadesService::eliminarUnidad(qint64 id) { return recurso_.eliminar(id); }
