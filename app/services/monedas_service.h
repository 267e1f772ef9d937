#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the currencies ("/monedas"). The page and the single record must come
// as objects (anything else fails with "Expected a Map, got …"); a save answered with a
// success status is a save whatever its body, so the form never invites a retry that
// would store the currency twice. Failures reach the caller.
class MonedasService {
public:
    explicit MonedasService(HttpClient& client)
        : client_(&client), records_(client, QStringLiteral("/monedas")) {}

    // GET "/monedas" without query: the records of a list reply, or of an object's `data`
    // list; a reply that names later pages (`last_page`) is followed with `page` 2, 3… to
    // its last. Any other reply, like a failed request, reaches the caller.
    QCoro::Task<Json> listarMonedas();

    // GET "/monedas" with `page`, `per_page` 50 and `busqueda` (trimmed, when not blank).
    QCoro::Task<Json> obtenerMonedas(QString busqueda, int page);
    QCoro::Task<Json> obtenerMoneda(qint64 id);
    // `nombre`, `nombre_plural` and `simbolo` only when not blank, `codigo`,
    // `tasa_cambio`, `es_predeterminada`; texts trimmed.
    QCoro::Task<Json> crearMoneda(QString codigo, bool esPredeterminada, QString nombre, QString nombrePlural,
                                  QString simbolo, Json tasaCambio);
    // The same keys, `nombre_plural` and `simbolo` always (an emptied one is cleared).
    QCoro::Task<Json> actualizarMoneda(QString codigo, bool esPredeterminada, qint64 id, QString nombre,
                                       QString nombrePlural, QString simbolo, Json tasaCambio);
    QCoro::Task<void> eliminarMoneda(qint64 id);

    // The rate as sent: "25" the integer 25, "24.50" the real 24.5; none for a text that
    // is no number (a decimal comma included).
    static std::optional<Json> tasaDeTexto(const QString& text);

private:
    static Json cuerpo(const QString& codigo, bool esPredeterminada, const QString& nombre, const QString& nombrePlural,
                       const QString& simbolo, const Json& tasaCambio, bool siempre);

    HttpClient* client_;
    RecordService records_;
};
