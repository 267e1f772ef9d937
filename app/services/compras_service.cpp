/*
 * Sends the purchase requests under "/compras" and hands the decoded replies on. Plain reads go
 * straight to the client, while storing and voiding share sendStrict, so both writes obey the same
 * headers and status rule. The lookups accept only a list; branches and item searches use
 * DamagedStockService's static reads with this object's client. To store a purchase, a caller
 * builds the parts with compraForm and gives them to agregarCompra.
 */
#include "services/compras_service.h"

#include "core/json_cast.h"
#include "models/json_readers.h"
#include "services/damaged_stock_service.h"
#include "services/list_query.h"
#include "utils/comprobante_archivo.h"

namespace {

const QString kComprasPath = QStringLiteral("/compras");

}  // namespace

QCoro::Task<Json> ComprasService::leerCompras(int page, QString busqueda, QString sucursal, QString orden,
                                              QString estado) {
    HttpResponse r = co_await client_->get(kComprasPath, documentListQuery(page, busqueda, sucursal, orden, estado));
    // The whole response is passed, not only its data, so that a JSON reply that did not decode
    // fails here instead of passing for an empty page.
    co_return decodedListBody(std::move(r));
}

QCoro::Task<Json> ComprasService::obtenerCompra(qint64 id) {
    HttpResponse r = co_await client_->get(kComprasPath + QLatin1Char('/') + QString::number(id));
    co_return std::move(r.data);
}

// Its two callers fill one payload each: agregarCompra gives the form and no JSON, anularCompra
// the JSON and a null form.
QCoro::Task<Json> ComprasService::sendStrict(QString path, std::optional<Json> json,
                                             std::shared_ptr<MultipartForm> form) {
    RequestOptions options;
    options.method = QStringLiteral("POST");
    options.path = std::move(path);
    options.json = std::move(json);
    options.form = std::move(form);
    options.setHeader("Accept", "application/json");
    options.validateStatus = [](int status) { return status >= 200 && status < 300; };
    // With redirects off, a 302 stays the final answer and fails the 2xx check above, so a
    // redirect is never taken for a stored or voided purchase.
    options.followRedirects = false;
    HttpResponse r = co_await client_->request(std::move(options));
    co_return std::move(r.data);
}

QCoro::Task<Json> ComprasService::agregarCompra(MultipartForm form) {
    QCoro::Task<Json> send =
        sendStrict(kComprasPath + QStringLiteral("/store"), std::nullopt, std::make_shared<MultipartForm>(std::move(form)));
    co_return co_await std::move(send);
}

Json ComprasService::anularBody(const QString& notas) {
    // Only a zero-length text counts as no notes: a text of blanks is still sent as it is.
    if (notas.isEmpty()) return Json::object();
    return Json{{"notas", notas.toStdString()}};
}

QCoro::Task<Json> ComprasService::anularCompra(qint64 id, QString notas) {
    QCoro::Task<Json> send =
        sendStrict(kComprasPath + QStringLiteral("/anular/") + QString::number(id), anularBody(notas), nullptr);
    co_return co_await std::move(send);
}

QCoro::Task<Json> ComprasService::lookupList(QString path, QueryItems query) {
    HttpResponse r = co_await client_->get(path, query);
    // What is no list is a failed lookup, never "none to choose".
    if (!r.data.is_array()) json_readers::failInvalidReply();
    co_return std::move(r.data);
}

QCoro::Task<Json> ComprasService::obtenerSucursales() {
    QCoro::Task<Json> read = DamagedStockService::sucursalesForaneas(*client_);
    co_return co_await std::move(read);
}

QCoro::Task<Json> ComprasService::obtenerProveedores() {
    QCoro::Task<Json> read = lookupList(kComprasPath + QStringLiteral("/proveedores"), {});
    co_return co_await std::move(read);
}

QCoro::Task<Json> ComprasService::buscarProductos(qint64 sucursalId, QString q) {
    QCoro::Task<Json> read =
        DamagedStockService::buscarItems(*client_, kComprasPath + QStringLiteral("/productos"), sucursalId, std::move(q));
    co_return co_await std::move(read);
}

QCoro::Task<Json> ComprasService::buscarIngredientes(qint64 sucursalId, QString q) {
    QCoro::Task<Json> read =
        DamagedStockService::buscarItems(*client_, kComprasPath + QStringLiteral("/ingredientes"), sucursalId, std::move(q));
    co_return co_await std::move(read);
}

// Anything but a list, null included, becomes "[]", so the part always holds a JSON list. A real
// keeps its point: 2.0 is written as 2.0, not 2.
QString ComprasService::detallesText(const Json& detalles) {
    return QString::fromStdString((detalles.is_array() ? detalles : Json::array()).dump());
}

MultipartForm ComprasService::compraForm(const QString& proveedorId, const QString& sucursalId, const QDate& fecha,
                                         const QString& total, const Json& detalles,
                                         const std::optional<Comprobante>& comprobante) {
    MultipartForm form;
    form.addField(QStringLiteral("proveedor_id"), proveedorId);
    form.addField(QStringLiteral("sucursal_id"), sucursalId);
    // An invalid QDate formats as an empty string, so the field would go out blank.
    form.addField(QStringLiteral("fecha"), fecha.toString(QStringLiteral("yyyy-MM-dd")));
    form.addField(QStringLiteral("total"), total);
    form.addField(QStringLiteral("detalles"), detallesText(detalles));
    // The content type is derived from the file name alone; the bytes are not looked at. Without a
    // receipt the part is absent, not empty.
    if (comprobante)
        form.addFile(QStringLiteral("comprobante"), comprobante->bytes, comprobante->fileName,
                     comprobanteContentType(comprobante->fileName));
    return form;
}
