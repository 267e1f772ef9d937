#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the CRM activities ("/actividades"). The list comes back as the record
// kit's paged reply (`data` beside the page numbers, a bare list as one page, anything
// else as an empty page); reads and saves as the reply object. Failures reach the caller.
class ActividadesService {
public:
    explicit ActividadesService(HttpClient& client) : records_(client, QStringLiteral("/actividades")) {}

    // `q` = the search trimmed (only when something is left), then `page`.
    QCoro::Task<Json> listarActividades(QString busqueda, int page);
    QCoro::Task<Json> obtenerActividad(qint64 id);
    QCoro::Task<Json> crearActividad(Json body);
    QCoro::Task<Json> actualizarActividad(qint64 id, Json body);

private:
    RecordService records_;
};
