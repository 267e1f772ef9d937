#pragma once

#include <optional>

#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "core/json.h"

// Client of the backend's ingredient resource ("/ingredientes"). Holds only its HTTP
// client; hands decoded replies back and validates nothing. Failed requests propagate
// as HttpError (the units lookup excepted); a reply of the wrong shape, where it
// matters, raises std::runtime_error("Respuesta invalida del servidor").
class IngredientesService {
public:
    explicit IngredientesService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    // One page of stock rows: {data: [...], meta: {current_page, last_page, total}}. A bare
    // list is taken as the one page asked for. `page`, `sucursal` ("all" too) and
    // `per_page` are always sent; `busqueda` untrimmed when not empty; `tipo` unless "all".
    QCoro::Task<Json> obtenerIngredientes(int page, QString sucursal, QString tipo, QString busqueda = QString(),
                                          int perPage = 20);
    // Every stock row matching the filters, not paged (the reply's list or its
    // `ingredientes`); any other reply is a failed read.
    QCoro::Task<Json> obtenerIngredientesExport(QString busqueda, QString sucursal, QString tipo);
    // The ingredient record exactly as it came.
    QCoro::Task<Json> obtenerIngrediente(qint64 id);
    // The units offered for ingredients, with their failures passed on (a reply that is
    // not a list is one), so a form can say why it offers no unit.
    QCoro::Task<Json> leerUnidades();
    QCoro::Task<Json> agregarIngrediente(MultipartForm form);
    QCoro::Task<Json> editarIngrediente(qint64 id, MultipartForm form);
    QCoro::Task<Json> producir(qint64 id, qint64 sucursalId, double lotes);
    QCoro::Task<void> transferir(qint64 ingredienteId, qint64 sucursalOrigenId, qint64 sucursalDestinoId, double cantidad,
                                 std::optional<QDate> fecha = std::nullopt);
    // The reply object; a 2xx of another body is stored all the same (the empty object).
    QCoro::Task<Json> ajustarStockIngrediente(qint64 id, qint64 sucursalId, QString tipo, double cantidad, QString motivo,
                                              QString detalle);
    QCoro::Task<Json> obtenerMovimientosIngrediente(qint64 id);

    // Request bodies, exposed so that their exact keys can be checked.
    static Json produccionBody(qint64 sucursalId, double lotes);
    static Json transferenciaBody(qint64 ingredienteId, qint64 sucursalOrigenId, qint64 sucursalDestinoId, double cantidad,
                                  std::optional<QDate> fecha);
    static Json ajusteBody(qint64 sucursalId, const QString& tipo, double cantidad, const QString& motivo,
                           const QString& detalle);

private:
    HttpClient* client_;
};
