#pragma once

#include <optional>
#include <vector>

#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include "models/history_entry.h"
#include "core/http_client.h"
#include "core/json.h"

class ProductExportTable;

// Client of the backend's product resource. Holds only its HTTP client (which adds the
// API prefix, the token and the tenant) and hands decoded replies back in one fixed
// shape, so that screens never see the backend's variants. HTTP failures propagate as
// HttpError unless an operation says otherwise; a reply of the wrong shape, where it
// matters, raises std::runtime_error("Respuesta invalida del servidor").
class ProductosService {
public:
    explicit ProductosService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    // Lookup tables of the product forms and filters: sucursales, categorias, marcas,
    // impuestos, unidades, atributos, atributos_sugeridos, ingredientes, proveedores.
    // Falls back to every page of GET "/marcas" when the reply has no brand list (a convenience: its
    // failure leaves the map without brands). A failed read of "/productos/foraneas", or a
    // reply that is no map, throws, so a screen can say why its selectors are empty.
    QCoro::Task<Json> leerTablasForaneas(std::optional<qint64> sucursalId = std::nullopt,
                                         std::optional<qint64> categoriaId = std::nullopt);

    QCoro::Task<Json> agregarProducto(MultipartForm form);
    QCoro::Task<Json> editarProducto(qint64 id, MultipartForm form);
    // The uploaded images as the backend lists them under `data`; empty for other replies.
    QCoro::Task<Json> subirImagenesCatalogo(MultipartForm form, qint64 productoId);
    QCoro::Task<void> eliminarImagenCatalogo(qint64 imagenId, qint64 productoId);
    QCoro::Task<Json> obtenerMovimientosInventario(qint64 id);

    // One page: {data: [...], meta: {current_page, last_page, total}}. A bare list is
    // taken as one page. `page`, `sucursal`, `categoria` and `orden` are always sent
    // ("all" included); no page size is sent.
    QCoro::Task<Json> obtenerProductos(QString categoria, QString orden, int page, QString sucursal,
                                       QString busqueda = QString(),
                                       QString marca = QStringLiteral("all"));
    // Every product matching the filters, read straight into the export's rows
    // (documents/product_export_table.h).
    QCoro::Task<ProductExportTable> obtenerProductosExport(QString busqueda, QString categoria, QString marca,
                                                           QString sucursal);

    // The reply as received: the product, or {producto, ingredientes, stocks_por_sucursal, atributos}.
    QCoro::Task<Json> obtenerProducto(qint64 id);
    QCoro::Task<void> eliminarProducto(qint64 id);
    QCoro::Task<std::vector<HistoryEntry>> listarHistorial(QString id);
    // POST "/productos/<id>/ajustar-stock": the reply object; a 2xx of another body is stored
    // all the same (the empty object).
    QCoro::Task<Json> ajustarStockProducto(qint64 id, qint64 sucursalId, QString tipo, double cantidad, QString motivo,
                                           QString detalle, std::optional<double> precioCompra = std::nullopt,
                                           std::optional<double> precio = std::nullopt,
                                           std::optional<double> precioMayorista = std::nullopt);
    QCoro::Task<void> transferirStock(qint64 productoId, qint64 sucursalOrigenId, qint64 sucursalDestinoId, double cantidad,
                                      std::optional<QDate> fecha = std::nullopt);
    QCoro::Task<Json> producirProducto(qint64 id, qint64 sucursalId, double cantidad);
    // The point-of-sale catalogue ({productos: [...]}) with its failures passed on (a reply
    // that is not a map is one).
    QCoro::Task<Json> leerProductosPOS();

    // Request bodies, exposed so that their exact keys can be checked.
    static Json ajusteStockBody(qint64 sucursalId, const QString& tipo, double cantidad, const QString& motivo,
                                const QString& detalle, std::optional<double> precioCompra,
                                std::optional<double> precio, std::optional<double> precioMayorista);
    static Json transferenciaBody(qint64 productoId, qint64 sucursalOrigenId, qint64 sucursalDestinoId, double cantidad,
                                  std::optional<QDate> fecha);

private:
    HttpClient* client_;
};
