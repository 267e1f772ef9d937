#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// REST client of the backend's reports ("/reportes/…").
class ReportesService {
public:
    explicit ReportesService(HttpClient& client) : client_(&client) {}

    // POST "/reportes/ventas-atributos": the two dates, `categoria_id` and `marca_id` only
    // when their text is given and not empty (an integer, null when the text is none),
    // and the filters unchanged. A reply that is not an object fails with
    // "Respuesta inválida del reporte".
    QCoro::Task<Json> obtenerVentasPorAtributos(Json atributos, std::optional<QString> categoriaId, QString fechaDesde,
                                                QString fechaHasta, std::optional<QString> marcaId);

private:
    HttpClient* client_;
};
