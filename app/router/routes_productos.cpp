#include <QUrl>
#include <QUrlQuery>

#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/productos/crear_producto_screen.h"
#include "screens/productos/editar_producto_screen.h"
#include "screens/productos/movimientos_producto_screen.h"
#include "screens/productos/productos_screen.h"
#include "services/http_client.h"
#include "services/productos_service.h"

using namespace route;

namespace {

RouteBuilder listado(bool consultaGlobal) {
    return [consultaGlobal](PageContext& c) -> QWidget* {
        // The list screen owns its client.
        auto* screen = new ProductosScreen(ownedClient(c), *c.session(), consultaGlobal,
                                           QUrlQuery(QUrl(c.state().uri()).query(QUrl::FullyEncoded)));
        return inShell(c, screen);
    };
}

}  // namespace

std::vector<RouteDef> productosRoutes() {
    return {
        {"/productos", Guard::key("productos.ver"), listado(false)},
        {"/productos/consulta-global", Guard::key("productos.ver"), listado(true)},
        {"/productos/nuevo", Guard::key("productos.crear"),
         [](PageContext& c) -> QWidget* {
             auto& service = *c.make<ProductosService>(pageClient(c));
             const auto duplicar = c.state().queryInt(QStringLiteral("duplicar"));
             return inShell(c, new CrearProductoScreen(service, duplicar ? std::optional<int>(int(*duplicar))
                                                                         : std::nullopt));
         }},
        {"/productos/ver/:id", Guard::key("productos.ver"),
         pending("VerProductoScreen", {service("ProductosService"), service("EmpresaService"), id()})},
        // The sales of one product have a sales client of their own, not the shared one.
        {"/productos/:id/ventas", Guard::key("ventas.ver"),
         pending("VentasProductoScreen", {service("VentasService"), service("ProductosService"), id()})},
        {"/productos/:id/movimientos", Guard::key("productos.ver"),
         [](PageContext& c) -> QWidget* {
             const int id = int(c.id());
             auto& service = *c.make<ProductosService>(pageClient(c));
             return inShell(c, new MovimientosProductoScreen(service, id));
         }},
        {"/productos/editar/:id", Guard::key("productos.editar"),
         [](PageContext& c) -> QWidget* {
             const int id = int(c.id());
             auto& service = *c.make<ProductosService>(pageClient(c));
             return inShell(c, new EditarProductoScreen(service, id));
         }},
    };
}
