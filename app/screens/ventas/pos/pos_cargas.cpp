/*
 * Turns the start-up requests into optional results and writes two of them into the sale state.
 * Products, categories, tables and customers pass through cargaOVacio, where a failed request
 * becomes an empty object in which the reader finds no list. Sellers and company flags catch
 * exceptions themselves. No load touches PosState; aplicarVendedores and aplicarEmpresa are the
 * separate synchronous step that changes it, so a caller can check in between that its screen is
 * still there.
 */
#include "screens/ventas/pos/pos_cargas.h"

#include <tuple>

#include "core/http_client.h"
#include "screens/ventas/pos/pos_carrito.h"
#include "screens/ventas/pos/pos_state.h"
#include "services/clientes_service.h"
#include "services/productos_service.h"
#include "services/ventas_service.h"

namespace {

// The reply, or an empty object when the request failed.
QCoro::Task<Json> cargaOVacio(QCoro::Task<Json> task) {
    Json r;
    try {
        // co_await rethrows the request's exception at this point, so it has to stand inside the
        // try.
        r = co_await std::move(task);
    } catch (const std::exception&) {
        // Without keys, pos_carrito::lista finds nothing and the readers give none; a reply with
        // an empty list gives an empty vector instead.
        r = Json::object();
    }
    co_return r;
}

}  // namespace

namespace pos_cargas {

QCoro::Task<std::optional<std::vector<productos_model::Producto>>> productos(ProductosService& service) {
    auto pedido = service.leerProductosPOS();
    auto task = cargaOVacio(std::move(pedido));
    const Json r = co_await std::move(task);
    co_return pos_carrito::leerProductos(r);
}

QCoro::Task<std::optional<std::vector<categorias_model::Categoria>>> categorias(ProductosService& service) {
    auto pedido = service.leerTablasForaneas();
    auto task = cargaOVacio(std::move(pedido));
    const Json r = co_await std::move(task);
    // Of this reply only the list under "categorias" is used.
    co_return pos_carrito::leerCategorias(r);
}

QCoro::Task<std::optional<std::vector<mesa_model::Mesa>>> mesas(VentasService& service) {
    auto pedido = service.obtenerMesas();
    auto task = cargaOVacio(std::move(pedido));
    const Json r = co_await std::move(task);
    std::optional<std::vector<mesa_model::Mesa>> out;
    if (const Json* lista = pos_carrito::lista(r, "data")) {
        try {
            // Filled apart and moved to `out` only after the last entry: if the second of three
            // tables throws, the first is dropped too and the result is none.
            std::vector<mesa_model::Mesa> mesas;
            for (const Json& e : *lista) mesas.push_back(mesa_model::Mesa::fromJson(e));
            out = std::move(mesas);
        } catch (const std::exception&) {
        }
    }
    co_return out;
}

QCoro::Task<std::optional<std::vector<clientes_model::Cliente>>> clientes(ClientesService& service) {
    auto pedido = service.obtenerClientesPOS();
    auto task = cargaOVacio(std::move(pedido));
    const Json r = co_await std::move(task);
    co_return pos_carrito::leerClientes(r);
}

QCoro::Task<std::optional<std::vector<Json>>> vendedores(VentasService& service) {
    std::optional<std::vector<Json>> out;
    try {
        auto task = service.listarVendedores(QString());
        const Json lista = co_await std::move(task);
        // Set before the shape is checked, so an answer that is no array counts as an empty list
        // of sellers, not as a failure.
        out.emplace();
        if (lista.is_array())
            for (const Json& v : lista) out->push_back(v);
    } catch (const std::exception&) {
        // Drops a partly copied list as well.
        out.reset();
    }
    co_return out;
}

QCoro::Task<std::optional<pos_logic::EmpresaFlags>> empresa(HttpClient& client) {
    std::optional<pos_logic::EmpresaFlags> out;
    try {
        auto task = client.get(QStringLiteral("/empresa"));
        const HttpResponse r = co_await std::move(task);
        // Read inside the try, so an answer that makes leerEmpresa throw gives none, like a failed
        // request.
        out = pos_logic::leerEmpresa(r.data);
    } catch (const std::exception&) {
        // Not a restaurant, no tips, prices without tax: the state keeps its first values.
    }
    co_return out;
}

bool aplicarVendedores(PosState& s, std::vector<Json> vendedores, std::optional<qint64> usuario, bool conservar) {
    s.vendedores = std::move(vendedores);
    try {
        if (conservar) return true;
        // Without a proposed seller the earlier vendedorId stays.
        if (const auto elegido = pos_logic::vendedorInicial(s.vendedores, usuario)) s.vendedorId = elegido;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// `excede` takes no arguments and judges the state itself, so the flags are written first, then
// tested, then rolled back if needed.
void aplicarEmpresa(PosState& s, const pos_logic::EmpresaFlags& flags, const std::function<bool()>& excede) {
    const auto before = std::make_tuple(s.actividadEconomica, s.propinasHabilitadas, s.modoIsv, s.mesaId);
    s.actividadEconomica = flags.actividadEconomica;
    s.propinasHabilitadas = flags.propinasHabilitadas;
    s.modoIsv = flags.modoIsv;
    // Comes after the flags are stored, so that the question is put to the new state.
    if (!s.esRestaurante()) s.mesaId.reset();
    // Puts back all four fields, including a table cleared just above.
    if (excede()) std::tie(s.actividadEconomica, s.propinasHabilitadas, s.modoIsv, s.mesaId) = before;
}

}  // namespace pos_cargas
