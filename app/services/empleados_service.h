#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// Client of the employee resource ("/empleados"). Holds only its HTTP client.
class EmpleadosService {
public:
    explicit EmpleadosService(HttpClient& client) : client_(&client) {}

    struct Filtros {
        int page = 1;
        int perPage = 20;
        QString orden = QStringLiteral("Fecha creado Desc");
        QString busqueda;
        QString sucursal_id = QStringLiteral("all");
        QString departamento_id = QStringLiteral("all");
    };

    // GET "/empleados" with `page`, `orden` and `per_page`, `busqueda` when not empty,
    // `sucursal_id` and `departamento_id` unless "all". An object reply comes back
    // unchanged; a bare list is wrapped as one page, any other body as an empty page.
    // Failures reach the caller.
    QCoro::Task<Json> obtenerEmpleados(Filtros filtros);
    QCoro::Task<Json> obtenerEmpleados() { return obtenerEmpleados(Filtros{}); }

private:
    HttpClient* client_;
};
