/*
 * Runs the requests on "/gastos" and builds the multipart body of an expense. gastoForm turns a
 * Cuerpo into the form that agregarGasto or editarGasto then sends. The two lookups accept only a
 * list and raise an error for any other reply, so callers must be ready for failures from them as
 * well as from the reads and saves.
 */
#include "services/gastos_service.h"

#include "models/json_readers.h"
#include "services/list_query.h"
#include "utils/comprobante_archivo.h"
#include "utils/name_sort.h"

namespace {

const QString kGastosPath = QStringLiteral("/gastos");

// No id becomes an empty text, never "0", which would read as a real id.
QString gastoIdText(const std::optional<qint64>& id) { return id ? QString::number(*id) : QString(); }

}  // namespace

QCoro::Task<Json> GastosService::leerGastos(QString busqueda, int page, QString sucursal) {
    ListQuery q;
    // Here "all" is sent like any other branch value; only an empty text leaves the parameter out.
    q.add("page", QString::number(page)).ifSet("busqueda", busqueda).ifSet("sucursal", sucursal);
    HttpResponse r = co_await client_->get(kGastosPath, q.take());
    co_return decodedListBody(std::move(r));
}

QCoro::Task<Json> GastosService::obtenerGasto(qint64 id) {
    HttpResponse r = co_await client_->get(kGastosPath + QLatin1Char('/') + QString::number(id));
    co_return std::move(r.data);
}

QCoro::Task<Json> GastosService::agregarGasto(MultipartForm form) {
    HttpResponse r = co_await client_->postForm(kGastosPath + QStringLiteral("/store"), std::move(form));
    co_return std::move(r.data);
}

QCoro::Task<Json> GastosService::editarGasto(qint64 id, MultipartForm form) {
    RequestOptions options;
    options.method = QStringLiteral("POST");
    options.path = kGastosPath + QStringLiteral("/update/") + QString::number(id);
    // The request options hold the form through a shared pointer, so the form is moved there and
    // lives as long as the options need it.
    options.form = std::make_shared<MultipartForm>(std::move(form));
    options.setHeader("Accept", "application/json");
    // A redirect (e.g. to a login page) or a validation refusal is a failure, never a save.
    options.validateStatus = [](int status) { return status >= 200 && status < 300; };
    options.followRedirects = false;
    HttpResponse r = co_await client_->request(std::move(options));
    co_return std::move(r.data);
}

QCoro::Task<Json> GastosService::obtenerSucursales() {
    HttpResponse r = co_await client_->get(kGastosPath + QStringLiteral("/sucursales"));
    // What is no list is a failed lookup, never "none to choose".
    if (!r.data.is_array()) json_readers::failInvalidReply();
    co_return std::move(r.data);
}

QCoro::Task<Json> GastosService::obtenerProveedores(QString categoria) {
    QueryItems q;
    // Both an empty category and "all" mean no filter, unlike the branch in leerGastos, where
    // "all" is sent.
    if (!categoria.isEmpty() && categoria != QLatin1String("all")) q.append({QStringLiteral("categoria"), categoria});
    HttpResponse r = co_await client_->get(kGastosPath + QStringLiteral("/proveedores"), q);
    if (!r.data.is_array()) json_readers::failInvalidReply();
    // A list of numbers or texts and no supplier is a failed lookup (what the form makes
    // of a stray among suppliers is the form's own rule).
    (void)json_readers::recordsAmong(r.data);
    co_return name_sort::sorted(r.data);
}

MultipartForm GastosService::gastoForm(const Cuerpo& c) {
    MultipartForm form;
    // A null or invalid date formats to an empty text, so the part is still sent, but blank.
    form.addField(QStringLiteral("fecha"), c.fecha.toString(QStringLiteral("yyyy-MM-dd")));
    form.addField(QStringLiteral("descripcion"), c.descripcion.trimmed());
    // Only trimmed: "1500,50" keeps its comma, as no decimal conversion happens here.
    form.addField(QStringLiteral("monto"), c.monto.trimmed());
    // Supplier and client are sent even when absent, as empty parts, whereas a missing user leaves
    // out its part altogether.
    form.addField(QStringLiteral("proveedor_id"), gastoIdText(c.proveedorId));
    form.addField(QStringLiteral("cliente_id"), gastoIdText(c.clienteId));
    form.addField(QStringLiteral("sucursal_id"), QString::number(c.sucursalId));
    if (c.usuarioId) form.addField(QStringLiteral("usuario_id"), QString::number(*c.usuarioId));
    form.addField(QStringLiteral("metodo_pago"), c.metodoPago.trimmed());
    // Without a newly chosen file the part is absent, so an update says nothing about the receipt;
    // the content type is worked out from the file name, not the bytes.
    if (c.comprobante)
        form.addFile(QStringLiteral("comprobante"), c.comprobante->bytes, c.comprobante->fileName,
                     comprobanteContentType(c.comprobante->fileName));
    return form;
}
