#include "services/empleados_service.h"

#include <QRegularExpression>

#include "core/http_client.h"
#include "core/lookup_loader.h"
#include "models/json_readers.h"
#include "utils/image_service.h"

std::optional<QString> EmpleadosService::textoDecimal(const QString& typed) {
    QString t = typed.trimmed();
    // Empty is a valid result, distinct from nullopt, so a blank optional amount isn't reported as
    // an invalid number.
    if (t.isEmpty()) return t;
    if (t.contains(QLatin1Char(','))) {
        // Thousands groups, with or without a fraction after a point.
        static const QRegularExpression miles(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
        // A decimal comma: the only comma, no point, one or two digits after it.
        static const QRegularExpression comaDecimal(QStringLiteral("^[+-]?\\d*,\\d{1,2}$"));
        // The decimal rule is tried first, but the two patterns can't both match: one wants one or
        // two digits after the comma, the other groups of exactly three. "1500,50" becomes
        // "1500.50" here, while "1234,567" fits neither and gives nullopt.
        if (!t.contains(QLatin1Char('.')) && comaDecimal.match(t).hasMatch()) {
            // "15,000" also fits the thousands rule, but has three digits after the comma.
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        } else if (miles.match(t).hasMatch()) {
            // "1,234,567.89" becomes "1234567.89"; the point, if present, is already the decimal
            // mark and stays.
            t.remove(QLatin1Char(','));
        } else {
            return std::nullopt;
        }
    }
    // The patterns check only where commas stand, and a text without commas skipped them, so the
    // final text still has to parse as a number.
    if (!json_readers::parseDecimal(t)) return std::nullopt;
    return t;
}

MultipartForm EmpleadosService::empleadoForm(const EmpleadoFormDatos& d, bool edicion) {
    MultipartForm form;
    auto campo = [&](const char* key, const QString& value) { form.addField(QString::fromLatin1(key), value); };
    // On edit an emptied optional goes empty, so the backend clears it; on create it stays out.
    auto opcional = [&](const char* key, const QString& value) {
        if (edicion || !value.isEmpty()) campo(key, value);
    };
    // An amount that textoDecimal rejects is still sent, trimmed, instead of being dropped:
    // "1,2,3" goes out as "1,2,3". Callers that want to stop it must check textoDecimal before
    // building the form.
    auto monto = [](const QString& typed) { return textoDecimal(typed).value_or(typed.trimmed()); };
    campo("nombre", d.nombre.trimmed());
    campo("apellido", d.apellido.trimmed());
    campo("identidad", d.identidad.trimmed());
    if (!edicion && !d.tipoIdentidad.isEmpty()) campo("tipo_identidad", d.tipoIdentidad);
    opcional("email", d.email.trimmed());
    campo("telefono", d.telefono.trimmed());
    campo("fecha_ingreso", d.fechaIngreso.trimmed());
    campo("fecha_nacimiento", d.fechaNacimiento.trimmed());
    campo("direccion", d.direccion.trimmed());
    campo("salario_base", monto(d.salarioBase));
    opcional("comision", monto(d.comision));
    opcional("observaciones", d.observaciones.trimmed());
    // Unlike the optional fields, an empty branch is sent on create and left out on edit, so
    // editing with none selected doesn't send a blank branch.
    if (!edicion || !d.sucursalId.isEmpty()) campo("sucursal_id", d.sucursalId);
    campo("estado", edicion ? d.estado : QStringLiteral("Activo"));
    // Edit: an empty part unlinks the user.
    opcional("usuario_id", d.usuarioId);
    // Without new bytes there is no "foto" part at all, even if fotoNombre is filled in.
    if (!d.fotoBytes.isEmpty())
        form.addFile(QStringLiteral("foto"), d.fotoBytes, d.fotoNombre, ImageService::detectMimeType(d.fotoNombre));
    return form;
}

QCoro::Task<Json> EmpleadosService::todosLosEmpleados(QString sucursalId) {
    // Each page gets a fresh Filtros, so orden keeps its default and the order stays the same from
    // one page to the next.
    auto todas = lookup::todasLasPaginas([this, sucursalId](int page) {
        Filtros filtros;
        filtros.page = page;
        filtros.perPage = 200;
        filtros.sucursal_id = sucursalId;
        return obtenerEmpleados(filtros);
    });
    co_return co_await std::move(todas);
}

QCoro::Task<Json> EmpleadosService::obtenerEmpleados(Filtros f) {
    QueryItems query;
    query.append({QStringLiteral("page"), QString::number(f.page)});
    query.append({QStringLiteral("orden"), queryText(f.orden)});
    query.append({QStringLiteral("per_page"), QString::number(f.perPage)});
    if (!f.busqueda.isEmpty()) query.append({QStringLiteral("busqueda"), f.busqueda});
    // Only the exact text "all" removes the filter; an empty sucursal_id is still sent as a
    // parameter.
    if (f.sucursal_id != QStringLiteral("all")) query.append({QStringLiteral("sucursal_id"), queryText(f.sucursal_id)});
    if (f.departamento_id != QStringLiteral("all"))
        query.append({QStringLiteral("departamento_id"), queryText(f.departamento_id)});
    HttpResponse r = co_await client_->get(QStringLiteral("/empleados"), query);
    if (r.data.is_object()) co_return std::move(r.data);
    // A bare list is one page holding all its rows; anything else is no page at all.
    if (!r.data.is_array()) json_readers::failInvalidReply();
    Json rows = std::move(r.data);
    // The count is taken before rows is moved into the result, since a moved-from value no longer
    // holds the list. A bare list of 37 rows gives total 37 and last_page 1.
    const auto total = static_cast<qint64>(rows.size());
    Json out = Json::object();
    out["data"] = std::move(rows);
    out["meta"] = {{"current_page", f.page}, {"last_page", 1}, {"per_page", f.perPage}, {"total", total}};
    out["links"] = {{"first", nullptr}, {"last", nullptr}, {"prev", nullptr}, {"next", nullptr}};
    co_return out;
}

QCoro::Task<Json> EmpleadosService::obtenerEmpleado(qint64 id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/empleados/") + QString::number(id));
    if (r.data.is_object()) {
        auto it = r.data.find("data");
        // Only an object under "data" is unwrapped; if "data" is a list or null, the whole reply
        // is returned with its wrapper.
        if (it != r.data.end() && it->is_object()) co_return Json(std::move(*it));
    }
    co_return std::move(r.data);
}

QCoro::Task<Json> EmpleadosService::obtenerTablasForaneas(std::optional<qint64> empleadoId) {
    QueryItems query;
    if (empleadoId) query.append({QStringLiteral("empleado_id"), QString::number(*empleadoId)});
    HttpResponse r = co_await client_->get(QStringLiteral("/empleados/foraneas"), query);
    co_return json_readers::objectReply(r.data);
}

QCoro::Task<Json> EmpleadosService::agregarEmpleado(MultipartForm form) {
    // The form is moved into the request, so a retry needs a newly built one.
    HttpResponse r = co_await client_->postForm(QStringLiteral("/empleados/store"), std::move(form));
    co_return std::move(r.data);
}

QCoro::Task<Json> EmpleadosService::editarEmpleado(qint64 id, MultipartForm form) {
    HttpResponse r = co_await client_->postForm(QStringLiteral("/empleados/update/") + QString::number(id),
                                                std::move(form));
    co_return std::move(r.data);
}
