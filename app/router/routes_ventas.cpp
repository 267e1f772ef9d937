/*
 * Builds the table that ties the sales and tables paths to a guard and to a function that creates
 * the page. No screen is constructed while the table is made: a builder runs later with a
 * PageContext, takes the route id, the session and the shared sales client from it as needed,
 * makes further services through it and hands the new screen to inShell. Builders that use the
 * session or the shared sales client check for it before dereferencing it and throw
 * RouteBuildError when it is absent. Two small factories cover pages that differ only in their
 * parameters.
 */
#include <limits>

#include "core/auth_service.h"
#include "router/auth_session_view.h"
#include "core/pos_route_data.h"
#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/ventas/cocina/cocina_screen.h"
#include "screens/ventas/editor/pos_editar_screen.h"
#include "screens/ventas/documentos/cotizacion_pdf_screen.h"
#include "screens/ventas/documentos/factura_carta_screen.h"
#include "screens/ventas/documentos/factura_screen.h"
#include "screens/ventas/documentos/ruta_delivery_screen.h"
#include "screens/ventas/lista/ventas_screen.h"
#include "screens/ventas/pos/pos_screen.h"
#include "screens/mesas/crear_mesa_screen.h"
#include "screens/mesas/editar_mesa_screen.h"
#include "screens/mesas/mesas_screen.h"
#include "screens/mesas/ver_mesa_screen.h"
#include "services/clientes_service.h"
#include "services/combos_service.h"
#include "services/mesas_service.h"
#include "services/monedas_service.h"
#include "services/productos_service.h"

using namespace route;

namespace {

// The sales and layaways lists: one screen over the shared sales client.
RouteBuilder listaVentas(QString tipo, QString titulo, QString rutaNuevo, QString rutaEditar) {
    // The strings are captured by value because the builder runs after this function has returned,
    // when its parameters no longer exist.
    return [=](PageContext& c) -> QWidget* {
        if (!c.sharedVentas() || !c.session()) throw RouteBuildError(QStringLiteral("La página necesita una sesión."));
        return inShell(c, new VentasScreen(*c.sharedVentas(), *c.session(), tipo, titulo, rutaNuevo, rutaEditar));
    };
}

// The tables screens read the session's permissions through the guards' view of it.
const SessionView& ventasMesasSession(PageContext& c) {
    // Tested before the dereference below, so a caller gets either a usable view or a
    // RouteBuildError and needs no check of its own.
    if (!c.session()) throw RouteBuildError(QStringLiteral("La página necesita una sesión."));
    // Made through the context and not as a local, because the reference is returned and then
    // handed on to a screen.
    return *c.make<AuthSessionView<AuthService>>(*c.session());
}

// The sale editor in one of its modes, on a new session client for its own services and
// the shared sales client.
RouteBuilder editor(bool conId, bool rapida, bool apartado) {
    // The flags are copied into the builder, so each call fixes the mode of one route:
    // editor(true, false, true) opens an existing sale as a layaway, while editor(false, true,
    // false) gives the quick sale.
    return [=](PageContext& c) -> QWidget* {
        if (!c.sharedVentas() || !c.session()) throw RouteBuildError(QStringLiteral("La página necesita una sesión."));
        // A route without an id passes 0 as the sale id; with conId set, /ventas/pos/editar/15
        // passes 15.
        const qint64 ventaId = conId ? c.id() : 0;
        // One client is made per page and shared by the three services below; sales themselves go
        // through the shared sales client.
        HttpClient& client = pageClient(c);
        auto& productos = *c.make<ProductosService>(client);
        auto& clientes = *c.make<ClientesService>(client);
        auto& combos = *c.make<CombosService>(client);
        // The quick sale is decided first and takes neither the sale id nor the layaway flag, so
        // those two have no effect once rapida is set.
        if (rapida)
            return inShell(c, new VentaRapidaScreen(productos, clientes, *c.sharedVentas(), *c.session(), combos));
        return inShell(c, new PosEditarScreen(productos, clientes, *c.sharedVentas(), combos, ventaId, *c.session(),
                                               false, apartado));
    };
}

}  // namespace

// An entry holds a path, a guard and a builder; two of the document pages add a dotted string as a
// fourth value. Paths with :id are paired with builders that read c.id(), so a path and its
// builder must change together.
std::vector<RouteDef> ventasRoutes() {
    // The sale editor holds the sale's edit lock; it is opened from the sales list's
    // edit action, which needs "ventas.editar", so its routes need that key as well.
    const Guard editorGuard = Guard::key("ventas.editar");
    return {
        // Point of sale
        {"/ventas/pos", Guard::key("ventas.crear"),
         [](PageContext& c) -> QWidget* {
             // What the navigation handed over in its extra state; the client id and the items
             // found there are passed on to PosScreen below.
             const PosRouteData data = readPosRouteData(c.state().extra);
             if (!c.sharedVentas() || !c.session()) throw RouteBuildError(QStringLiteral("La página necesita una sesión."));
             HttpClient& client = pageClient(c);
             auto& productos = *c.make<ProductosService>(client);
             auto& clientes = *c.make<ClientesService>(client);
             auto& combos = *c.make<CombosService>(client);
             return inShell(c, new PosScreen(productos, clientes, *c.sharedVentas(), combos, *c.session(),
                                             data.clienteId, data.items));
         }},
        {"/apartados/nuevo", Guard::key("ventas.crear"), editor(false, false, true)},
        {"/ventas/rapida", Guard::key("ventas.crear"), editor(false, true, false)},
        {"/ventas/pos/editar/:id", editorGuard, editor(true, false, false)},
        {"/apartados/editar/:id", editorGuard, editor(true, false, true)},
        // The tables module: each page its own client and tables service.
        {"/mesas", Guard::key("mesas.ver"),
         [](PageContext& c) -> QWidget* {
             // Taken first, so that a page without a session throws before a client or a service
             // is made for it.
             const SessionView& session = ventasMesasSession(c);
             return inShell(c, new MesasScreen(*c.make<MesasService>(pageClient(c)), session));
         }},
        {"/mesas/nueva", Guard::key("mesas.crear"),
         [](PageContext& c) -> QWidget* { return inShell(c, new CrearMesaScreen(*c.make<MesasService>(pageClient(c)))); }},
        {"/mesas/ver/:id", Guard::key("mesas.ver"),
         [](PageContext& c) -> QWidget* {
             // The id and the session are read into locals beforehand, since C++ does not fix the
             // order in which the arguments of one call are evaluated.
             const qint64 id = c.id();
             const SessionView& session = ventasMesasSession(c);
             return inShell(c, new VerMesaScreen(*c.make<MesasService>(pageClient(c)), session, id));
         }},
        {"/mesas/editar/:id", Guard::key("mesas.editar"),
         [](PageContext& c) -> QWidget* {
             const qint64 id = c.id();
             return inShell(c, new EditarMesaScreen(*c.make<MesasService>(pageClient(c)), id));
         }},

        // Sales documents
        {"/ventas/factura/:id", Guard::key("ventas.ver"),
         [](PageContext& c) -> QWidget* {
             const qint64 ventaId = c.id();
             // Both are tested because FacturaScreen takes the session too. The three document
             // pages after this one take no session and so test the sales client alone.
             if (!c.sharedVentas() || !c.session()) throw RouteBuildError(QStringLiteral("La página necesita una sesión."));
             return inShell(c, new FacturaScreen(ventaId, *c.sharedVentas(), *c.session()));
         }},
        {"/ventas/factura/carta/:id", Guard::key("ventas.ver"),
         [](PageContext& c) -> QWidget* {
             const qint64 ventaId = c.id();
             if (!c.sharedVentas()) throw RouteBuildError(QStringLiteral("La página necesita una sesión."));
             // The currencies service works on a client made for this page, apart from the shared
             // sales client that serves the sale.
             auto& monedas = *c.make<MonedasService>(pageClient(c));
             return inShell(c, new FacturaCartaScreen(ventaId, *c.sharedVentas(), monedas));
         },
         "ventas.factura.carta"},
        {"/ventas/factura/ruta/:id", Guard::key("ventas.ver"),
         [](PageContext& c) -> QWidget* {
             const qint64 ventaId = c.id();
             if (!c.sharedVentas()) throw RouteBuildError(QStringLiteral("La página necesita una sesión."));
             // No service is made here: the delivery page gets just the sale id and the shared
             // sales client.
             return inShell(c, new RutaDeliveryScreen(ventaId, *c.sharedVentas()));
         },
         "ventas.factura.ruta"},
        {"/ventas/cotizacion/pdf/:id", Guard::key("ventas.ver"),
         [](PageContext& c) -> QWidget* {
             const qint64 ventaId = c.id();
             if (!c.sharedVentas()) throw RouteBuildError(QStringLiteral("La página necesita una sesión."));
             auto& monedas = *c.make<MonedasService>(pageClient(c));
             // This screen takes the currencies service as a pointer, where FacturaCartaScreen
             // takes a reference.
             return inShell(c, new CotizacionPdfScreen(ventaId, *c.sharedVentas(), &monedas));
         }},
        {"/ventas", Guard::key("ventas.ver"),
         listaVentas(QStringLiteral("Venta"), QStringLiteral("Ventas"), QStringLiteral("/ventas/pos"),
                     QStringLiteral("/ventas/pos/editar"))},
        {"/apartados", Guard::key("ventas.ver"),
         listaVentas(QStringLiteral("Apartado"), QStringLiteral("Apartados"), QStringLiteral("/apartados/nuevo"),
                     QStringLiteral("/apartados/editar"))},
        {"/ventas/cocina", Guard::anyOf({"cocina.ver", "cocina.actualizar"}),
         [](PageContext& c) -> QWidget* {
             // The kitchen page makes no service of its own and works on the shared sales client
             // and the session, so both have to be present.
             if (!c.sharedVentas() || !c.session()) throw RouteBuildError(QStringLiteral("La página necesita una sesión."));
             return inShell(c, new CocinaScreen(*c.sharedVentas(), *c.session()));
         }},
    };
}
