#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the CRM quotations ("/cotizaciones"), used by the list, the detail
// view, the editor and the printed quotation. The list comes back as the record kit's
// paged reply; a read or a save must answer an object; the lookups come back as an
// object (anything else fails the read). Failures reach the caller.
class CotizacionesService {
public:
    explicit CotizacionesService(HttpClient& client) : records_(client, QStringLiteral("/cotizaciones")) {}

    // `q` = the search trimmed (only when something is left), `page`, then `estado`
    // unless it is "all" (or empty).
    QCoro::Task<Json> listarCotizaciones(QString busqueda, int page, QString estado = QStringLiteral("all"));
    QCoro::Task<Json> obtenerCotizacion(qint64 id);
    QCoro::Task<Json> crearCotizacion(Json body);
    QCoro::Task<Json> actualizarCotizacion(qint64 id, Json body);
    // GET "/cotizaciones/foraneas": `clientes`, `usuarios`, `productos`, `monedas`, `estados`.
    QCoro::Task<Json> obtenerForaneas();

    // The query `listarCotizaciones` sends.
    static QueryItems query(const QString& busqueda, int page, const QString& estado);

private:
    RecordService records_;
};
