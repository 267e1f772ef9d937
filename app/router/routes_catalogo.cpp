/*
 * Declares the catalogue pages: combos, brands, categories, units and attributes. Pages with one
 * service and one screen get their builder from the record templates, which take the two types;
 * the combo form and the attributes page need two services, so they have builders written out
 * here. The templates and comboForm are called while the table is being built, and the builders
 * they return run later, when a page is wanted.
 */
#include "core/auth_service.h"
#include "core/http_client.h"
#include "router/auth_session_view.h"
#include "router/record_routes.h"
#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/catalogo/atributos/atributos_screen.h"
#include "screens/catalogo/combos/combo_form_screen.h"
#include "screens/catalogo/combos/combos_screen.h"
#include "screens/catalogo/maestros/catalogo_maestros_screens.h"
#include "screens/catalogo/maestros/ver_unidad_screen.h"
#include "services/atributos_service.h"
#include "services/categorias_service.h"
#include "services/combos_service.h"
#include "services/marcas_service.h"
#include "services/productos_service.h"
#include "services/reportes_service.h"
#include "services/unidades_service.h"

using namespace route;

namespace {

// The screens ask the session only for permissions, through the guards' view of it.
const SessionView& catalogoSession(PageContext& c) { return *c.make<AuthSessionView<AuthService>>(*c.session()); }

// Both services of the combo form share the page's one client.
RouteBuilder comboForm(bool editing) {
    // Captured by value because comboForm has returned long before the builder runs; a reference
    // to its parameter would dangle.
    return [editing](PageContext& c) -> QWidget* {
        // An empty id tells the form to create and a set one to edit. The id is read only when
        // editing, since /combos/nuevo has no :id: for /combos/editar/5 it becomes 5.
        std::optional<qint64> id;
        if (editing) id = c.id();
        HttpClient& client = pageClient(c);
        auto& combos = *c.make<CombosService>(client);
        auto& productos = *c.make<ProductosService>(client);
        return inShell(c, new ComboFormScreen(combos, productos, id));
    };
}

}  // namespace

// The combo rows accept either a combos key or the matching productos key, so someone with
// productos.ver alone can open the list. The other rows ask for one key. The flag given to
// comboForm must agree with the path: true only where the path has :id.
std::vector<RouteDef> catalogoRoutes() {
    return {
        {"/combos", Guard::anyOf({"combos.ver", "productos.ver"}), recordLista<CombosService, CombosScreen>()},
        {"/combos/nuevo", Guard::anyOf({"combos.crear", "productos.crear"}), comboForm(false)},
        {"/combos/editar/:id", Guard::anyOf({"combos.editar", "productos.editar"}), comboForm(true)},
        {"/marcas", Guard::key("marcas.ver"), recordLista<MarcasService, MarcasScreen>()},
        {"/marcas/nuevo", Guard::key("marcas.crear"), recordCrear<MarcasService, CrearMarcaScreen>()},
        {"/marcas/editar/:id", Guard::key("marcas.editar"), recordPorId<MarcasService, EditarMarcaScreen>()},
        {"/categorias", Guard::key("categorias.ver"), recordLista<CategoriasService, CategoriasScreen>()},
        {"/categorias/nuevo", Guard::key("categorias.crear"), recordCrear<CategoriasService, CrearCategoriaScreen>()},
        {"/categorias/editar/:id", Guard::key("categorias.editar"),
         recordPorId<CategoriasService, EditarCategoriaScreen>()},
        {"/unidades", Guard::key("unidades.ver"), recordLista<UnidadesService, UnidadesScreen>()},
        {"/unidades/nuevo", Guard::key("unidades.crear"), recordCrear<UnidadesService, CrearUnidadScreen>()},
        {"/unidades/ver/:id", Guard::key("unidades.ver"), recordPorId<UnidadesService, VerUnidadScreen>()},
        {"/unidades/editar/:id", Guard::key("unidades.editar"), recordPorId<UnidadesService, EditarUnidadScreen>()},
        {"/atributos", Guard::key("atributos.ver"),
         [](PageContext& c) -> QWidget* {
             // Written out because this screen takes two services and the session. The view, the
             // client and both services are made in separate statements, so their order is fixed.
             const SessionView& session = catalogoSession(c);
             HttpClient& client = pageClient(c);
             auto& atributos = *c.make<AtributosService>(client);
             auto& reportes = *c.make<ReportesService>(client);
             return inShell(c, new AtributosScreen(atributos, reportes, session));
         }},
    };
}
