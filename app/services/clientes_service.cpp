/*
 * Builds the multipart body of the customer forms and runs the customer, history and address
 * lookup requests. A form is first turned into a MultipartForm by clienteForm, then handed to
 * agregarCliente or editarCliente, which post it as it is. The `actualizar` flag given to the
 * builder must match the call that follows, because it decides which fields are left out. List and
 * single reads return the decoded reply, while the point-of-sale, history and address reads check
 * its shape first.
 */
#include "services/clientes_service.h"

#include <stdexcept>

#include "core/json_cast.h"
#include "models/json_readers.h"
#include "services/list_query.h"

namespace {

const QString kClientes = QStringLiteral("/clientes");

}  // namespace

// The address travels as JSON text inside one form field, not as separate fields. It is marked as
// the default address in every case.
QByteArray ClientesService::direccionJson(const ClienteDireccion& d) {
    Json o = Json::object();
    o["direccion"] = d.direccion.trimmed().toStdString();
    o["pais"] = d.pais;
    o["departamento"] = d.departamento;
    o["ciudad"] = d.ciudad;
    o["predeterminada"] = true;
    return QByteArray::fromStdString(o.dump());
}

MultipartForm ClientesService::clienteForm(const ClienteFormDatos& d, bool actualizar) {
    MultipartForm form;
    // An optional text goes only when it holds something; on update, one that the stored
    // record had and the user cleared goes empty so the change is not silently lost.
    auto opcional = [&](const char* key, const QString& value, bool limpiable) {
        const QString v = value.trimmed();
        const QString name = QString::fromLatin1(key);
        // Take a `dni` of blanks: on create it stays out; on update it goes as an empty text if
        // `conValorPrevio` names it, and stays out otherwise.
        if (!v.isEmpty()) form.addField(name, v);
        else if (actualizar && limpiable && d.conValorPrevio.contains(name)) form.addField(name, QString());
    };
    form.addField(QStringLiteral("nombre"), d.nombre.trimmed());
    opcional("dni", d.dni, true);
    // Not clearable: a blank value stays out of an update even when `conValorPrevio` names it. The
    // same holds for `tipo_cliente` below.
    opcional("tipo_dni", d.tipoDni, false);
    opcional("email", d.email, true);
    opcional("telefono", d.telefono, true);
    opcional("tipo_cliente", d.tipoCliente, false);
    // Sent in both modes as "1" or "0", so an update with the flag off states it instead of
    // leaving it out.
    form.addField(QStringLiteral("mayorista"), d.mayorista ? QStringLiteral("1") : QStringLiteral("0"));
    opcional("rtn", d.rtn, true);
    // The running figures go on an update only when the user changed them.
    const auto figura = [&](const QString& name, const QString& value, const QString& empty) {
        // On create this test lets the figure through, so `cambiados` matters for updates alone.
        if (actualizar && !d.cambiados.contains(name)) return;
        const QString v = value.trimmed();
        // A changed figure left blank is sent as its zero text: blank `puntos` go as "0", blank
        // `saldo` as "0.00".
        form.addField(name, v.isEmpty() ? empty : v);
    };
    // A create leaves out credit and balance even if the form data holds values for them.
    if (actualizar) {
        figura(QStringLiteral("credito"), d.credito, QStringLiteral("0.00"));
        figura(QStringLiteral("saldo"), d.saldo, QStringLiteral("0.00"));
    }
    figura(QStringLiteral("puntos"), d.puntos, QStringLiteral("0"));
    if (d.direccion) form.addField(QStringLiteral("direccion"), QString::fromUtf8(direccionJson(*d.direccion)));
    // An update without a newly picked photo has no `foto` part at all.
    if (!d.fotoBytes.isEmpty()) form.addFileWithoutContentType(QStringLiteral("foto"), d.fotoBytes, d.fotoNombre);
    return form;
}

QCoro::Task<Json> ClientesService::listarClientes(QString busqueda, QString orden, int page, QString tipoCliente) {
    ListQuery q;
    q.add("page", QString::number(page)).add("orden", queryText(orden));
    q.ifSet("tipo_cliente", tipoCliente).ifSet("busqueda", busqueda);
    HttpResponse r = co_await client_->get(kClientes, q.take());
    co_return std::move(r.data);
}

QCoro::Task<Json> ClientesService::obtenerCliente(qint64 id) {
    HttpResponse r = co_await client_->get(kClientes + QLatin1Char('/') + QString::number(id));
    co_return std::move(r.data);
}

QCoro::Task<Json> ClientesService::obtenerClientesPOS() {
    HttpResponse r = co_await client_->get(QStringLiteral("/clientes/clientesPOS"));
    co_return Json(json_readers::objectReply(r.data));
}

QCoro::Task<Json> ClientesService::agregarCliente(MultipartForm form) {
    HttpResponse r = co_await client_->postForm(QStringLiteral("/clientes/store"), std::move(form));
    co_return std::move(r.data);
}

QCoro::Task<Json> ClientesService::editarCliente(qint64 id, MultipartForm form) {
    HttpResponse r = co_await client_->postForm(QStringLiteral("/clientes/update/") + QString::number(id), std::move(form));
    co_return std::move(r.data);
}

QCoro::Task<std::vector<HistoryEntry>> ClientesService::listarHistorial(QString id) {
    // The id is a text placed in the path as given, unlike the numeric ids of the other calls.
    HttpResponse r = co_await client_->get(kClientes + QLatin1Char('/') + id + QStringLiteral("/history"));
    if (!r.data.is_array()) throw std::runtime_error("Respuesta inválida del servidor");
    std::vector<HistoryEntry> out;
    out.reserve(r.data.size());
    for (const Json& e : r.data) {
        // One bad element fails the whole read, so the caller gets no partial history.
        if (!e.is_object()) throw std::runtime_error("Respuesta inválida del servidor");
        out.push_back(HistoryEntry::fromJson(asStringKeyedMap(e)));
    }
    co_return out;
}

QCoro::Task<Json> ClientesService::lookup(QString path) {
    HttpResponse r = co_await client_->get(path);
    // The list check comes first, so that a text or object reply fails before its records are
    // picked out.
    if (!r.data.is_array()) json_readers::failInvalidReply();
    // A list of numbers or texts offers no place to pick: a failed lookup.
    co_return json_readers::recordsAmong(r.data);
}

QCoro::Task<Json> ClientesService::paises() {
    auto task = lookup(QStringLiteral("/geo/paises"));
    co_return co_await std::move(task);
}

QCoro::Task<Json> ClientesService::departamentos(qint64 paisId) {
    // The country id picks its departments: 5 gives "/geo/5/departamentos". A department id then
    // picks the cities in the same way.
    auto task = lookup(QStringLiteral("/geo/") + QString::number(paisId) + QStringLiteral("/departamentos"));
    co_return co_await std::move(task);
}

QCoro::Task<Json> ClientesService::ciudades(qint64 departamentoId) {
    auto task = lookup(QStringLiteral("/geo/") + QString::number(departamentoId) + QStringLiteral("/ciudades"));
    co_return co_await std::move(task);
}
