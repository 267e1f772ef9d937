#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "core/json.h"

// Client of the transfers between branches ("/transferencias-inventario") and of the two
// lookups the transfer form reads (the branches, and a branch's products or ingredients
// with their stock). Holds only its HTTP client and sets no options of its own: every
// transport failure or status outside 2xx propagates as HttpError. The lookups give an
// empty list for a reply of the wrong shape.
class TransferenciaInventarioService {
public:
    explicit TransferenciaInventarioService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    // POST "/transferencias-inventario/masiva" with `body` as JSON; the reply as decoded.
    QCoro::Task<Json> transferirMasivo(Json body);
    // One page of batches: `page`, `per_page` 20, and `q` (trimmed) only when not blank.
    QCoro::Task<Json> obtenerTransferencias(int page, QString q);
    // One batch, which must be an object (else std::invalid_argument); keys as text.
    QCoro::Task<Json> obtenerTransferencia(QString loteId);
    // The `sucursales` list of "/productos/foraneas"; [] for any other shape.
    QCoro::Task<Json> obtenerSucursales();
    // A branch's items matching `q` (sent as typed, also when empty); a reply that is no
    // list is a failed read.
    QCoro::Task<Json> buscarProductos(qint64 sucursalId, QString q);
    QCoro::Task<Json> buscarIngredientes(qint64 sucursalId, QString q);

private:
    HttpClient* client_;
};
