#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/catalogo_recurso.h"

class HttpClient;

// REST client of the product attributes ("/atributos") and their lookup lists.
class AtributosService {
public:
    explicit AtributosService(HttpClient& client)
        : recurso_(client, QStringLiteral("/atributos"), CatalogoRecurso::Pagina::Paginador) {}

    // `q` (trimmed, only when something is left), `page`, `per_page` 25; the reply as a page
    // with `data` and `meta` (paginator layout).
    QCoro::Task<Json> listarAtributos(QString busqueda, int page);
    QCoro::Task<Json> crearAtributo(QString nombre);
    QCoro::Task<Json> actualizarAtributo(qint64 id, QString nombre);
    QCoro::Task<void> eliminarAtributo(qint64 id);
    // Categories, brands, attributes and suggested names; a reply that is no map is a failed read.
    QCoro::Task<Json> obtenerForaneas(std::optional<qint64> categoriaId = std::nullopt);

private:
    CatalogoRecurso recurso_;
};
