/*
 * Builds the route table for the product pages: two lists, the forms, the detail page, and one
 * product's sales and stock movements. The two lists come from one builder that differs only by a
 * flag, and their screen gets a client of its own. The other pages make their services over the
 * page's client and pass them to the screen by reference. The finished screens are all returned
 * through inShell.
 */
#include <QUrl>
#include <QUrlQuery>

#include "core/auth_service.h"
#include "router/auth_session_view.h"
#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/productos/formulario/crear_producto_screen.h"
#include "screens/productos/formulario/editar_producto_screen.h"
#include "screens/productos/stock/movimientos_producto_screen.h"
#include "screens/productos/lista/productos_screen.h"
#include "screens/productos/ventas/ventas_producto_screen.h"
#include "screens/productos/detalle/ver_producto_screen.h"
#include "services/empresa_service.h"
#include "core/http_client.h"
#include "services/productos_service.h"
#include "services/ventas_service.h"

using namespace route;

namespace {

// Makes the builder for both list routes; consultaGlobal is false for "/productos" and true for
// "/productos/consulta-global".
RouteBuilder listado(bool consultaGlobal) {
    // The flag is captured by value because the lambda runs after this function has returned. The
    // screen also gets the page's query, parsed from the fully encoded form of the address: in
    // "?q=a%26b" the escaped ampersand stays part of one value, whereas decoding before the split
    // would cut it in two.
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
             // The number goes to the form as queryInt returns it; no range check is made at this
             // point.
             const auto duplicar = c.state().queryInt(QStringLiteral("duplicar"));
             return inShell(c, new CrearProductoScreen(service, duplicar));
         }},
        {"/productos/ver/:id", Guard::key("productos.ver"),
         [](PageContext& c) -> QWidget* {
             const qint64 id = c.id();
             // The reference matters: both services must work on the client held for the page, not
             // on a local that ends with the lambda.
             auto& client = pageClient(c);
             auto& productos = *c.make<ProductosService>(client);
             auto& empresa = *c.make<EmpresaService>(client);
             // The location's query goes along with the id, so the detail screen can see the
             // parameters it was opened with.
             return inShell(c, new VerProductoScreen(productos, empresa, id, c.state().location.query));
         }},
        // The sales of one product have a sales client of their own, not the shared one.
        {"/productos/:id/ventas", Guard::key("ventas.ver"),
         [](PageContext& c) -> QWidget* {
             // The path lies under the products, but the guard asks for "ventas.ver": seeing
             // products is not enough to see their sales.
             const qint64 id = c.id();
             HttpClient& client = pageClient(c);
             auto& ventas = *c.make<VentasService>(client);
             auto& productos = *c.make<ProductosService>(client);
             return inShell(c, new VentasProductoScreen(ventas, productos, id));
         }},
        {"/productos/:id/movimientos", Guard::key("productos.ver"),
         [](PageContext& c) -> QWidget* {
             const qint64 id = c.id();
             const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
             auto& service = *c.make<ProductosService>(pageClient(c));
             return inShell(c, new MovimientosProductoScreen(service, id, session));
         }},
        {"/productos/editar/:id", Guard::key("productos.editar"),
         [](PageContext& c) -> QWidget* {
             const qint64 id = c.id();
             auto& service = *c.make<ProductosService>(pageClient(c));
             return inShell(c, new EditarProductoScreen(service, id));
         }},
    };
}
