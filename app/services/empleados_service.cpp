#include "services/empleados_service.h"

#include "core/http_client.h"

QCoro::Task<Json> EmpleadosService::obtenerEmpleados(Filtros f) {
    QueryItems query;
    query.append({QStringLiteral("page"), QString::number(f.page)});
    query.append({QStringLiteral("orden"), f.orden});
    query.append({QStringLiteral("per_page"), QString::number(f.perPage)});
    if (!f.busqueda.isEmpty()) query.append({QStringLiteral("busqueda"), f.busqueda});
    if (f.sucursal_id != QStringLiteral("all")) query.append({QStringLiteral("sucursal_id"), f.sucursal_id});
    if (f.departamento_id != QStringLiteral("all"))
        query.append({QStringLiteral("departamento_id"), f.departamento_id});
    HttpResponse r = co_await client_->get(QStringLiteral("/empleados"), query);
    if (r.data.is_object()) co_return std::move(r.data);
    // A bare list is one page holding all its rows; anything else an empty page.
    Json rows = r.data.is_array() ? std::move(r.data) : Json::array();
    const auto total = static_cast<qint64>(rows.size());
    Json out = Json::object();
    out["data"] = std::move(rows);
    out["meta"] = {{"current_page", f.page}, {"last_page", 1}, {"per_page", f.perPage}, {"total", total}};
    out["links"] = {{"first", nullptr}, {"last", nullptr}, {"prev", nullptr}, {"next", nullptr}};
    co_return out;
}
