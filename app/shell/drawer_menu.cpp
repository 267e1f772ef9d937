/*
 * Builds the menu as one table on the first call to table(), then filters it against a session's
 * rights on each visibleMenu call. Small factories turn permission keys into Condition values, and
 * buildTable attaches them to rows and sections as plain data, so nothing about a session enters
 * the table. Conditions are evaluated in holds(): visibleMenu asks it about a section's gate first
 * and, only if that passes, about the rows inside. A row in a section therefore needs both its own
 * condition and the gate, and a new row's key has to be weighed against both. The result is a copy
 * in table order.
 */
#include "shell/drawer_menu.h"

namespace DrawerMenu {

namespace {

// Relies on Condition's defaults: kind Always, no keys and no restaurant demand, so holds()
// returns true for whatever access it is given.
Condition always() { return {}; }
// One key is stored as AnyOf with a list of one, so holds() needs no separate case. With
// `restaurant` true the key alone is not enough: key("ingredientes.ver", true) fails for a company
// that is not a restaurant even when the session has the key.
Condition key(const QString& k, bool restaurant = false) { return {Condition::Kind::AnyOf, {k}, restaurant}; }
// An empty list would give a condition that never holds, since no key in it can pass.
Condition anyOf(const QStringList& keys, bool restaurant = false) {
    return {Condition::Kind::AnyOf, keys, restaurant};
}
// The opposite edge from anyOf: an empty list would hold for every session, because no key is
// there to fail.
Condition allOf(const QStringList& keys) { return {Condition::Kind::AllOf, keys, false}; }
// Carries no keys: holds() reads only the masterTenantAdmin flag, so a permission key cannot open
// these rows.
Condition masterAdmin() { return {Condition::Kind::MasterAdmin, {}, false}; }

// Row order is display order, because visibleMenu appends what passes in the order it reads. Rows
// are filled by position as label, icon, target, condition; the first three are all strings, so
// swapping two of them still compiles. Targets are written as plain paths without a query, since
// the drawer marks the current row by comparing the whole path.
Table buildTable() {
    Table t;
    // No gate stands before these rows, so each row's own condition decides alone. Without the
    // master flag the list comes down to Dashboard.
    t.top = {
        {QStringLiteral("Dashboard"), "dashboard", "/", always()},
        {QStringLiteral("Administrar Tenants (Master)"), "admin_panel_settings", "/master/tenants", masterAdmin()},
        {QStringLiteral("Notificaciones Tenants"), "campaign", "/master/notificaciones", masterAdmin()},
    };

    // Two rows also depend on the company. A session whose only key is cocina.ver passes this
    // gate, but if the company is not a restaurant the Cocina row is filtered out and the section
    // appears with its title alone. Apartados shares ventas.ver with Ventas, so it adds no key to
    // the gate.
    t.sections.append(Section{
        QStringLiteral("Punto de Venta"), "point_of_sale",
        // Every key that shows one of the group's entries opens the group, or a user who
        // holds only that key could not reach a screen the router lets them open.
        anyOf({"ventas.ver", "ventas.crear", "cocina.ver", "cocina.actualizar", "suscripciones_clientes.ver",
               "suscripciones_clientes.crear", "suscripciones_clientes.renovar", "suscripciones_clientes.planes.ver",
               "productos.ver", "combos.ver", "combos.crear", "combos.editar", "ingredientes.ver", "insumos.ver",
               "proveedores.ver", "compras.ver", "devoluciones.ver", "damaged_stock.ver", "gastos.ver",
               "clientes.ver", "sucursales.ver", "inventario_operativo.ver", "transferencias.crear",
               "transferencias.ver", "suscripciones_clientes.editar", "suscripciones_clientes.planes.crear",
               "suscripciones_clientes.planes.editar"}),
        {
            {QStringLiteral("Ventas"), "shopping_cart", "/ventas", key("ventas.ver")},
            {QStringLiteral("Productos"), "inventory_2", "/productos", key("productos.ver")},
            {QStringLiteral("Inventario Operativo"), "cleaning_services", "/inventario-operativo",
             key("inventario_operativo.ver")},
            {QStringLiteral("Combos de Productos"), "local_offer", "/combos",
             anyOf({"combos.ver", "combos.crear", "combos.editar", "productos.ver"})},
            {QStringLiteral("Cocina"), "soup_kitchen", "/ventas/cocina", anyOf({"cocina.ver", "cocina.actualizar"}, true)},
            {QStringLiteral("Ingredientes"), "restaurant_menu", "/ingredientes", key("ingredientes.ver", true)},
            {QStringLiteral("Insumos"), "local_grocery_store", "/insumos", key("insumos.ver")},
            {QStringLiteral("Proveedores"), "local_shipping", "/proveedores", key("proveedores.ver")},
            {QStringLiteral("Compras"), "shopping_bag", "/compras", key("compras.ver")},
            {QStringLiteral("Transferencia Masiva"), "swap_horiz", "/inventario/transferencias/masiva",
             key("transferencias.crear")},
            {QStringLiteral("Transferencias Hechas"), "receipt_long", "/inventario/transferencias",
             key("transferencias.ver")},
            {QStringLiteral("Devoluciones"), "assignment_return", "/devoluciones", key("devoluciones.ver")},
            {QStringLiteral("Inventario Dañado"), "broken_image", "/damaged-stock", key("damaged_stock.ver")},
            {QStringLiteral("Gastos"), "receipt_long", "/gastos", key("gastos.ver")},
            {QStringLiteral("Clientes"), "people", "/clientes", key("clientes.ver")},
            {QStringLiteral("Sucursales"), "store", "/sucursales", key("sucursales.ver")},
            {QStringLiteral("Apartados"), "inventory", "/apartados", key("ventas.ver")},
            {QStringLiteral("Suscripciones Clientes"), "repeat", "/suscripciones-clientes",
             anyOf({"suscripciones_clientes.ver", "suscripciones_clientes.crear", "suscripciones_clientes.editar",
                    "suscripciones_clientes.renovar"})},
            {QStringLiteral("Planes de Suscripcion"), "workspace_premium", "/suscripciones-clientes/planes",
             anyOf({"suscripciones_clientes.planes.ver", "suscripciones_clientes.planes.crear",
                    "suscripciones_clientes.planes.editar"})},
        }});

    // The gate asks for reportes.ver alone, so rows naming other keys need it on top of their own.
    // Ganancias shows only to a session holding reportes.ver, ventas.ver, gastos.ver and
    // compras.ver together; damaged_stock.ver without reportes.ver opens the row under Punto de
    // Venta but not this report.
    t.sections.append(Section{
        QStringLiteral("Reportes"), "assessment", key("reportes.ver"),
        {
            {QStringLiteral("Detalles de ventas"), "picture_as_pdf", "/reportes/detalles-ventas", key("reportes.ver")},
            {QStringLiteral("Ventas (Facturas) - Tributario"), "receipt_long", "/reportes/ventas-facturas",
             key("reportes.ver")},
            {QStringLiteral("Compras y Gastos - Tributario"), "request_quote", "/reportes/compras-gastos",
             key("reportes.ver")},
            {QStringLiteral("Clientes con saldo a favor"), "account_balance_wallet", "/reportes/clientes-saldo-favor",
             key("reportes.ver")},
            {QStringLiteral("Ganancias"), "trending_up", "/reportes/ganancias",
             allOf({"ventas.ver", "gastos.ver", "compras.ver"})},
            {QStringLiteral("Inventario Dañado"), "broken_image", "/reportes/inventario-danado",
             key("damaged_stock.ver")},
            {QStringLiteral("Balance ingredientes"), "restaurant_menu", "/reportes/balance-ingredientes-productos",
             key("reportes.ver", true)},
        }});

    // One list serves both the gate and the Metas row below, so a key added here opens the two
    // together and the row cannot end up behind a closed gate.
    const QStringList metas = {"negocio_inteligente.metas.ver", "negocio_inteligente.metas.crear",
                               "negocio_inteligente.metas.editar", "negocio_inteligente.metas.eliminar"};
    // The gate is the union of both rows' keys, so passing it means at least one row shows: with
    // only negocio_inteligente.metas.crear the session sees Metas and not the assistant. The first
    // list is spelled out as a QStringList because a bare braced list cannot be joined with +.
    t.sections.append(Section{
        QStringLiteral("Negocio Inteligente"), "auto_graph",
        anyOf(QStringList{"negocio_inteligente.ver", "negocio_inteligente.reporte.generar"} + metas),
        {
            {QStringLiteral("Metas"), "track_changes", "/negocio-inteligente/metas", anyOf(metas)},
            {QStringLiteral("Asistente de Crecimiento"), "bolt", "/negocio-inteligente/asistente",
             anyOf({"negocio_inteligente.ver", "negocio_inteligente.reporte.generar"})},
        }});

    // The gate repeats the ten row keys one for one. A new row needs its key in both places, or a
    // session holding just that key never sees the section.
    t.sections.append(Section{
        QStringLiteral("RRHH"), "groups",
        anyOf({"empleados.ver", "departamentos.ver", "puestos.ver", "contratos.ver", "planillas.ver", "asistencias.ver",
               "vacaciones.ver", "deducciones.ver", "beneficios.ver", "comisiones.ver"}),
        {
            {QStringLiteral("Empleados"), "badge", "/empleados", key("empleados.ver")},
            {QStringLiteral("Departamentos"), "apartment", "/departamentos", key("departamentos.ver")},
            {QStringLiteral("Puestos"), "work", "/puestos", key("puestos.ver")},
            {QStringLiteral("Contratos"), "description", "/contratos", key("contratos.ver")},
            {QStringLiteral("Planillas"), "assignment", "/planillas", key("planillas.ver")},
            {QStringLiteral("Asistencias"), "schedule", "/asistencias", key("asistencias.ver")},
            {QStringLiteral("Vacaciones"), "beach_access", "/vacaciones", key("vacaciones.ver")},
            {QStringLiteral("Deducciones"), "remove_circle", "/deducciones", key("deducciones.ver")},
            {QStringLiteral("Beneficios"), "card_giftcard", "/beneficios", key("beneficios.ver")},
            {QStringLiteral("Comisiones"), "trending_up", "/comisiones", key("comisiones.ver")},
        }});

    // Customer relationship management: its four lists, from which every other CRM screen
    // opens (a desktop user types no path).
    t.sections.append(Section{
        QStringLiteral("CRM"), "handshake",
        anyOf({"cotizaciones.ver", "pedidos.ver", "oportunidades.ver", "actividades.ver"}),
        {
            {QStringLiteral("Cotizaciones"), "request_quote", "/cotizaciones", key("cotizaciones.ver")},
            {QStringLiteral("Pedidos"), "shopping_basket", "/pedidos", key("pedidos.ver")},
            {QStringLiteral("Oportunidades"), "lightbulb", "/oportunidades", key("oportunidades.ver")},
            {QStringLiteral("Actividades"), "event_note", "/actividades", key("actividades.ver")},
        }});

    // The gate also names bank accounts, fixed assets and asset categories. No screen
    // serves those, so their entries are not offered: a tap would only reach the router's
    // "page not found".
    t.sections.append(Section{
        QStringLiteral("Contabilidad"), "account_balance",
        anyOf({"cajas.ver", "cajas.flujo.ver", "cuentas_contables.ver", "asientos.ver", "periodos_contables.ver",
               "balances.ver", "cuentas_bancarias.ver", "activos.ver", "categorias_activos.ver"}),
        {
            {QStringLiteral("Cuentas Contables"), "account_tree", "/cuentas-contables", key("cuentas_contables.ver")},
            {QStringLiteral("Asientos"), "receipt", "/asientos", key("asientos.ver")},
            {QStringLiteral("Periodos Contables"), "date_range", "/periodos-contables", key("periodos_contables.ver")},
            {QStringLiteral("Balances"), "balance", "/balances", key("balances.ver")},
            {QStringLiteral("Cajas"), "point_of_sale", "/cajas", key("cajas.ver")},
            {QStringLiteral("Flujo de Caja"), "attach_money", "/flujo-caja", key("cajas.flujo.ver")},
        }});

    // This section is never empty: the printers and tour rows are unconditional, so a session
    // without a single key still sees those two. With the gate open to everyone, a new row needs
    // only its own condition.
    t.sections.append(Section{
        QStringLiteral("Configuración"), "settings", always(),
        {
            {QStringLiteral("Empresa"), "business_center", "/empresa", key("empresa.editar")},
            {QStringLiteral("Marcas"), "label", "/marcas", key("marcas.ver")},
            {QStringLiteral("Categorías"), "category", "/categorias", key("categorias.ver")},
            {QStringLiteral("Impuestos"), "percent", "/impuestos", key("impuestos.ver")},
            {QStringLiteral("Unidades"), "straighten", "/unidades", key("unidades.ver")},
            {QStringLiteral("Atributos"), "tune", "/atributos", key("atributos.ver")},
            {QStringLiteral("CAI"), "confirmation_num", "/cai", key("cai.ver")},
            {QStringLiteral("Puntos de Recompensas"), "emoji_events", "/configuracion/puntos",
             anyOf({"configuracion_puntos.ver", "configuracion_puntos.editar"})},
            {QStringLiteral("Impresoras"), "print", "/configuracion/impresoras", always()},
            // Its save rewrites the business's colour record, which every PC applies at sign-in.
            {QStringLiteral("Colores del sistema"), "palette", "/configuracion/tema", key("empresa.editar")},
            {QStringLiteral("Catalogo"), "storefront", "/configuracion/catalogo",
             anyOf({"catalogo.ver", "catalogo.configurar"})},
            {QStringLiteral("Monedas"), "attach_money", "/monedas", key("monedas.ver")},
            {QStringLiteral("Usuarios"), "person", "/usuarios", key("usuarios.ver")},
            {QStringLiteral("Roles y Permisos"), "security", "/roles", key("roles.ver")},
            // The permission catalogue has no other way in: a desktop user types no path.
            {QStringLiteral("Permisos"), "key", "/permisos", key("permisos.ver")},
            {QStringLiteral("Mesas"), "table_bar", "/mesas", key("mesas.ver")},
            {QStringLiteral("Actualizaciones"), "system_update", "/configuracion/actualizaciones", key("empresa.editar")},
            {QStringLiteral("Tour en Kernova"), "school", "/configuracion/tour-kernova", always()},
        }});

    // The drawer takes the label and icon from here but clears the target and runs its logout
    // routine, which goes to /login after ending the session.
    t.logout = {QStringLiteral("Cerrar sesión"), "logout", "/login", always()};
    return t;
}

}  // namespace

// The function-local static is built on first use, exactly once even if several threads arrive
// together, and the reference stays valid until the program shuts down.
const Table& table() {
    static const Table t = buildTable();
    return t;
}

// The restaurant demand is tested before the kind, so it narrows whatever the kind would allow.
// Being a restaurant grants nothing by itself; the kind still has to pass.
bool holds(const Condition& c, const Access& access) {
    if (c.restaurant && !access.restaurant) return false;
    // An Access without a check function denies every key. The test has to come first, because
    // calling an empty std::function throws.
    const auto can = [&](const QString& k) { return access.can && access.can(k); };
    switch (c.kind) {
    case Condition::Kind::Always:
        return true;
    case Condition::Kind::MasterAdmin:
        return access.masterTenantAdmin;
    case Condition::Kind::AnyOf:
        // Stops at the first key that passes. For the combos row, a session with only
        // productos.ver fails the first three keys and passes on the fourth.
        for (const QString& k : c.keys)
            if (can(k)) return true;
        return false;
    case Condition::Kind::AllOf:
        // Stops at the first missing key: for Ganancias, a session without gastos.ver is refused
        // there and compras.ver is not asked about.
        for (const QString& k : c.keys)
            if (!can(k)) return false;
        return true;
    }
    // Reached only when `kind` holds a value outside the enumerators, and then the row stays
    // hidden.
    return false;
}

// Copies rows out of the shared table into a fresh value, so a caller may keep or change the
// result. Nothing is cached here, and a changed permission counts from the next call.
VisibleMenu visibleMenu(const Access& access) {
    const Table& t = table();
    VisibleMenu menu;
    for (const Entry& e : t.top)
        if (holds(e.when, access)) menu.top.append(e);
    for (const Section& s : t.sections) {
        // A closed gate drops the whole section before its rows are looked at, even if one of them
        // would pass by itself.
        if (!holds(s.gate, access)) continue;
        // Starts without rows and is appended whatever the loop finds. A session whose only key is
        // activos.ver, for example, gets Contabilidad with an empty list.
        VisibleSection v{s.title, s.icon, {}};
        for (const Entry& e : s.entries)
            if (holds(e.when, access)) v.entries.append(e);
        menu.sections.append(v);
    }
    // Copied without asking holds(), so each session is offered the way out.
    menu.logout = t.logout;
    return menu;
}

// Wraps the set in an Access and hands over to the other overload, so both answer by the same
// rules. The lambda holds the set by reference, which is enough because the Access ends with this
// call and the result contains no part of it.
VisibleMenu visibleMenu(const QSet<QString>& permissions, bool masterTenantAdmin, bool restaurant) {
    return visibleMenu(Access{[&permissions](const QString& k) { return permissions.contains(k); },
                              masterTenantAdmin, restaurant});
}

}  // namespace DrawerMenu
