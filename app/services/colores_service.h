#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// The business's colour records on the backend ("/colores"). Only the newest one is used.
class ColoresService {
public:
    explicit ColoresService(HttpClient& client) : client_(client) {}

    // GET "/colores" with page 1, per_page 1; the body as a string-keyed map (a body that is
    // not an object fails).
    QCoro::Task<Json> obtenerColores();
    // The first entry of `data` when it is an object; none otherwise.
    QCoro::Task<std::optional<Json>> obtenerUltimo();
    // POST "/colores/store"; both writes give the record stored (postStored): a 2xx is a
    // stored write whatever its body.
    QCoro::Task<Json> crear(const QString& primario, const QString& secundario, const QString& terciario,
                            const QString& tema);
    // POST "/colores/update/<id>".
    QCoro::Task<Json> actualizar(const QString& primario, const QString& secundario, const QString& terciario,
                                 qint64 id, const QString& tema);

    // A record id: an integer as is, a text holding a decimal integer parsed; else none.
    static std::optional<qint64> readId(const Json& value);

private:
    static Json body(const QString& primario, const QString& secundario, const QString& terciario,
                     const QString& tema);

    HttpClient& client_;
};
