/*
 * Builds the bodies of customer returns, sends them and turns the replies into JSON or errors. The
 * static builders make the line objects and the body that the create and edit calls send. Those
 * calls and the cancellation share `escribir`, which accepts refusals as replies so that
 * `_handleResponse` can extract the server's reason and throw it. Reads go straight to the client,
 * and two of them also insist on a list. The class keeps no state between calls beyond the client
 * pointer, so the client must outlive it and its running tasks.
 */
#include "services/devoluciones_service.h"

#include "core/http_client.h"
#include "models/json_readers.h"
#include "services/list_query.h"

namespace {

const QString kDevoluciones = QStringLiteral("/devoluciones");

// The text of a body entry, trimmed; empty for a missing or null one.
QString devolucionTextoDe(const Json& value) {
    if (value.is_null() || value.is_discarded()) return {};
    return json_readers::textForm(value).trimmed();
}

// Tries `error`, then `message`, then the first entry of `errors`, and passes over blank texts: a
// blank `error` beside a `message` of "Cerrada" gives "Cerrada". An empty result makes the caller
// use its fallback.
QString devolucionMotivoRechazo(const Json& body) {
    if (!body.is_object()) return {};
    if (const Json* e = json_readers::field(body, "error")) {
        if (QString t = devolucionTextoDe(*e); !t.isEmpty()) return t;
    }
    if (const Json* m = json_readers::field(body, "message")) {
        if (QString t = devolucionTextoDe(*m); !t.isEmpty()) return t;
    }
    const Json* errors = json_readers::field(body, "errors");
    if (errors && errors->is_object() && !errors->empty()) {
        // An entry may be a text or a list of texts, of which the first counts: {"fecha":
        // ["Requerida"]} gives "Requerida". Later entries are not looked at, even if this one is
        // blank.
        const Json& first = errors->begin().value();
        if (first.is_array()) return first.empty() ? QString() : devolucionTextoDe(first.front());
        return devolucionTextoDe(first);
    }
    return {};
}

}  // namespace

Json DevolucionesService::cuerpo(const DevolucionDatos& d) {
    Json o = Json::object();
    o["sucursal_id"] = d.sucursalId;
    o["cliente_id"] = d.clienteId;
    o["fecha"] = d.fecha.toStdString();
    o["motivo"] = d.motivo.toStdString();
    // Trimming only decides whether the notes are sent; the text itself goes out as typed, outer
    // spaces included. In `lineaObjeto` the observation is sent trimmed.
    if (!d.notas.trimmed().isEmpty()) o["notas"] = d.notas.toStdString();
    // Anything but a list is replaced by an empty one, so the field is present and a list in every
    // body.
    o["detalles"] = d.detalles.is_array() ? d.detalles : Json::array();
    return o;
}

Json DevolucionesService::lineaObjeto(qint64 productoId, double cantidad, double montoSaldo, const QString& observacion) {
    Json o = Json::object();
    o["producto_id"] = productoId;
    o["cantidad"] = cantidad;
    o["monto_saldo"] = montoSaldo;
    const QString obs = observacion.trimmed();
    if (!obs.isEmpty()) o["observacion"] = obs.toStdString();
    return o;
}

Json DevolucionesService::_handleResponse(const HttpResponse& r, const QString& fallback) {
    // A reply without a status counts as 500, so it ends as an error and not as a success.
    const int status = r.status == 0 ? 500 : r.status;
    if (status >= 200 && status < 300) return r.data;
    QString message = devolucionMotivoRechazo(r.data);
    if (message.isEmpty()) message = fallback;
    HttpError error(HttpError::Kind::BadResponse, message, r.url);
    error.status = status;
    error.body = r.data;
    throw error;
}

QCoro::Task<Json> DevolucionesService::obtenerDevoluciones(QString busqueda, QString estado, QString orden, int page,
                                                          QString sucursal) {
    // The query builder takes its arguments in another order than this method. Four of them are
    // strings, so the compiler would not notice a swap.
    HttpResponse r = co_await client_->get(kDevoluciones, documentListQuery(page, busqueda, sucursal, orden, estado));
    co_return std::move(r.data);
}

QCoro::Task<Json> DevolucionesService::obtenerDevolucion(qint64 id) {
    HttpResponse r = co_await client_->get(kDevoluciones + QLatin1Char('/') + QString::number(id));
    co_return std::move(r.data);
}

QCoro::Task<Json> DevolucionesService::obtenerVentasCliente(qint64 clienteId, QString busqueda, qint64 sucursalId) {
    QueryItems q;
    q.append({QStringLiteral("sucursal_id"), QString::number(sucursalId)});
    q.append({QStringLiteral("cliente_id"), QString::number(clienteId)});
    const QString texto = busqueda.trimmed();
    if (!texto.isEmpty()) q.append({QStringLiteral("q"), texto});
    HttpResponse r = co_await client_->get(kDevoluciones + QStringLiteral("/ventas"), q);
    // An empty list passes, meaning no sales found; an object or null is a failed read.
    if (!r.data.is_array()) json_readers::failInvalidReply();
    co_return std::move(r.data);
}

QCoro::Task<Json> DevolucionesService::escribir(QString path, std::optional<Json> body, QString fallback) {
    RequestOptions options;
    options.method = QStringLiteral("POST");
    options.path = std::move(path);
    options.json = std::move(body);
    options.setHeader("Accept", "application/json");
    // A refusal is a reply whose text the screens show; a redirect is never followed to
    // some page that would pass for a success.
    options.validateStatus = [](int status) { return status > 0 && status < 500; };
    options.followRedirects = false;
    HttpResponse r = co_await client_->request(std::move(options));
    // A 422 arrives here as a reply and leaves as an HttpError with the server's reason. So does
    // an unfollowed 302, since it is not a 2xx status.
    co_return _handleResponse(r, fallback);
}

QCoro::Task<Json> DevolucionesService::crearDevolucion(Json body) {
    auto task = escribir(kDevoluciones + QStringLiteral("/store"), std::move(body),
                         QStringLiteral("No se pudo crear la devolución"));
    co_return co_await std::move(task);
}

QCoro::Task<Json> DevolucionesService::editarDevolucion(qint64 id, Json body) {
    auto task = escribir(kDevoluciones + QStringLiteral("/update/") + QString::number(id), std::move(body),
                         QStringLiteral("No se pudo editar la devolución"));
    co_return co_await std::move(task);
}

// Cancelling sends no JSON body; the id in the path is all the request carries.
QCoro::Task<Json> DevolucionesService::anularDevolucion(qint64 id) {
    auto task = escribir(kDevoluciones + QStringLiteral("/anular/") + QString::number(id), std::nullopt,
                         QStringLiteral("No se pudo anular la devolución"));
    co_return co_await std::move(task);
}

QCoro::Task<Json> DevolucionesService::obtenerSucursales() {
    HttpResponse r = co_await client_->get(QStringLiteral("/productos/foraneas"));
    // A reply without the list of branches is a failed read, never "no branches".
    const Json* lista = json_readers::field(json_readers::objectReply(r.data), "sucursales");
    if (!lista || !lista->is_array()) json_readers::failInvalidReply();
    // `lista` points into `r`, which ends with this coroutine, so the list is copied out.
    co_return Json(*lista);
}
