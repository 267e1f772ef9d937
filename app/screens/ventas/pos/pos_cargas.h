#pragma once

// The start-up loads both sale screens share: each asks its service and reads the reply,
// so a screen only applies the result (when it is still open) in its own way. A failed
// request reads as a reply without its list.

#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "models/categorias_model.h"
#include "models/clientes_model.h"
#include "models/mesa_model.h"
#include "models/productos_model.h"
#include "screens/ventas/pos/pos_logic.h"

class ClientesService;
class HttpClient;
class ProductosService;
class VentasService;
struct PosState;

namespace pos_cargas {

// None when the reply holds no list (also after a failed request).
QCoro::Task<std::optional<std::vector<productos_model::Producto>>> productos(ProductosService& service);
QCoro::Task<std::optional<std::vector<categorias_model::Categoria>>> categorias(ProductosService& service);
// The tables under `data`; none also when an entry cannot be read.
QCoro::Task<std::optional<std::vector<mesa_model::Mesa>>> mesas(VentasService& service);
QCoro::Task<std::optional<std::vector<clientes_model::Cliente>>> clientes(ClientesService& service);
// The sellers' list; none when the request failed.
QCoro::Task<std::optional<std::vector<Json>>> vendedores(VentasService& service);
// GET "/empresa" on the sales client; none when it fails.
QCoro::Task<std::optional<pos_logic::EmpresaFlags>> empresa(HttpClient& client);

// Stores the sellers and, unless `conservar`, selects the signed-in user's (else the
// first). False when the list could not be read (the list is stored all the same).
bool aplicarVendedores(PosState& s, std::vector<Json> vendedores, std::optional<qint64> usuario, bool conservar);
// Stores the company flags (no table outside a restaurant); when `excede` says the totals
// would then leave their bounds, the state stays as it was.
void aplicarEmpresa(PosState& s, const pos_logic::EmpresaFlags& flags, const std::function<bool()>& excede);

}  // namespace pos_cargas
