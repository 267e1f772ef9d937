// The route table against an independent list of every path the application opens,
// with the guard each one must have. The list is written here from the product's own
// route list, not read from the table, so a lost, added or mistyped row shows.
#include <QSet>
#include <QTest>

#include "router/route_table.h"
#include "router/router.h"
#include "core/session_view.h"
#include "router/fake_session.h"
#include "support/test_registry.h"

namespace {

// One expected route: its pattern and a short text for its guard. The part before the colon is the
// kind, the part after it the permission keys, parted by "|". everyRowGuardsAsExpected splits the
// text and chooses its checks by kind.
struct Expected {
    // Also serves as the name of the data row, and has to be unique in the list;
    // holdsExactlyTheApplicationsPaths checks that.
    const char* path;
    // For example, "any:combos.ver|productos.ver" gives the kind "any" and two keys, either of
    // which opens the page. "none" lets even a signed-out user in, "session" asks only for a
    // token, and "always" redirects whoever comes.
    const char* guard;  // "key:k", "any:a|b", "all:a|b|c", "session", "home", "operator", "always", "none"
};

// clang-format off
const Expected kExpected[] = {
    {"/login", "none"},
    {"/", "home"},
    // products
    {"/productos", "key:productos.ver"},
    {"/productos/consulta-global", "key:productos.ver"},
    {"/productos/nuevo", "key:productos.crear"},
    {"/productos/ver/:id", "key:productos.ver"},
    {"/productos/:id/ventas", "key:ventas.ver"},
    {"/productos/:id/movimientos", "key:productos.ver"},
    {"/productos/editar/:id", "key:productos.editar"},
    // point of sale (the two editor routes carry the edit key)
    {"/ventas/pos", "key:ventas.crear"},
    {"/apartados/nuevo", "key:ventas.crear"},
    {"/ventas/rapida", "key:ventas.crear"},
    {"/ventas/pos/editar/:id", "key:ventas.editar"},
    {"/apartados/editar/:id", "key:ventas.editar"},
    {"/mesas", "key:mesas.ver"},
    {"/mesas/nueva", "key:mesas.crear"},
    {"/mesas/ver/:id", "key:mesas.ver"},
    {"/mesas/editar/:id", "key:mesas.editar"},
    // sales documents
    {"/ventas/factura/:id", "key:ventas.ver"},
    {"/ventas/factura/carta/:id", "key:ventas.ver"},
    {"/ventas/factura/ruta/:id", "key:ventas.ver"},
    {"/ventas/cotizacion/pdf/:id", "key:ventas.ver"},
    {"/ventas", "key:ventas.ver"},
    {"/apartados", "key:ventas.ver"},
    {"/ventas/cocina", "any:cocina.ver|cocina.actualizar"},
    // cash
    {"/cajas", "key:cajas.ver"},
    {"/cajas/nueva", "key:cajas.crear"},
    {"/cajas/ver/:id", "key:cajas.ver"},
    {"/cajas/editar/:id", "key:cajas.editar"},
    {"/flujo-caja", "key:cajas.flujo.ver"},
    {"/flujo-caja/contar-dinero", "key:cajas.flujo.ver"},
    {"/flujo-caja/conteo/:id", "key:cajas.flujo.ver"},
    {"/flujo-caja/abrir", "key:cajas.flujo.abrir"},
    {"/flujo-caja/cerrar/:id", "key:cajas.flujo.cerrar"},
    // customers, returns, loyalty, subscriptions
    {"/suscripciones-clientes", "any:suscripciones_clientes.ver|suscripciones_clientes.crear|suscripciones_clientes.editar|suscripciones_clientes.renovar"},
    {"/suscripciones-clientes/planes", "any:suscripciones_clientes.planes.ver|suscripciones_clientes.planes.crear|suscripciones_clientes.planes.editar"},
    {"/devoluciones", "key:devoluciones.ver"},
    {"/devoluciones/nuevo", "key:devoluciones.crear"},
    {"/devoluciones/editar/:id", "key:devoluciones.editar"},
    {"/clientes", "key:clientes.ver"},
    {"/clientes/nuevo", "key:clientes.crear"},
    {"/clientes/ver/:id", "key:clientes.ver"},
    {"/clientes/editar/:id", "key:clientes.editar"},
    {"/clientes/:id/ventas", "key:ventas.ver"},
    {"/configuracion/puntos", "any:configuracion_puntos.ver|configuracion_puntos.editar"},
    // catalogue
    {"/combos", "any:combos.ver|productos.ver"},
    {"/combos/nuevo", "any:combos.crear|productos.crear"},
    {"/combos/editar/:id", "any:combos.editar|productos.editar"},
    {"/marcas", "key:marcas.ver"},
    {"/marcas/nuevo", "key:marcas.crear"},
    {"/marcas/editar/:id", "key:marcas.editar"},
    {"/categorias", "key:categorias.ver"},
    {"/categorias/nuevo", "key:categorias.crear"},
    {"/categorias/editar/:id", "key:categorias.editar"},
    {"/unidades", "key:unidades.ver"},
    {"/unidades/nuevo", "key:unidades.crear"},
    {"/unidades/ver/:id", "key:unidades.ver"},
    {"/unidades/editar/:id", "key:unidades.editar"},
    {"/atributos", "key:atributos.ver"},
    // ingredients
    {"/ingredientes", "key:ingredientes.ver"},
    {"/ingredientes/nuevo", "key:ingredientes.crear"},
    {"/ingredientes/ver/:id", "key:ingredientes.ver"},
    {"/ingredientes/:id/movimientos", "key:ingredientes.ver"},
    {"/ingredientes/editar/:id", "key:ingredientes.editar"},
    // supplies and inventory operations
    {"/inventario-operativo", "key:inventario_operativo.ver"},
    {"/insumos", "key:insumos.ver"},
    {"/insumos/nuevo", "key:insumos.crear"},
    {"/insumos/editar/:id", "key:insumos.editar"},
    {"/inventario/transferencias", "key:transferencias.ver"},
    {"/inventario/transferencias/masiva", "key:transferencias.crear"},
    {"/inventario/transferencias/:loteId/pdf", "key:transferencias.ver"},
    {"/damaged-stock", "key:damaged_stock.ver"},
    {"/damaged-stock/crear", "key:damaged_stock.crear"},
    {"/damaged-stock/resolver/:id", "key:damaged_stock.editar"},
    // purchases, expenses, suppliers
    {"/proveedores", "key:proveedores.ver"},
    {"/proveedores/nuevo", "key:proveedores.crear"},
    {"/proveedores/ver/:id", "key:proveedores.ver"},
    {"/proveedores/editar/:id", "key:proveedores.editar"},
    {"/gastos", "key:gastos.ver"},
    {"/gastos/nuevo", "key:gastos.crear"},
    {"/gastos/ver/:id", "key:gastos.ver"},
    {"/gastos/editar/:id", "key:gastos.editar"},
    {"/compras", "key:compras.ver"},
    {"/compras/nuevo", "key:compras.crear"},
    {"/compras/ver/:id", "key:compras.ver"},
    {"/compras/editar/:id", "always"},
    // customer relationships
    {"/oportunidades", "key:oportunidades.ver"},
    {"/oportunidades/nuevo", "key:oportunidades.crear"},
    {"/oportunidades/ver/:id", "key:oportunidades.ver"},
    {"/oportunidades/editar/:id", "key:oportunidades.editar"},
    {"/cotizaciones", "key:cotizaciones.ver"},
    {"/cotizaciones/nuevo", "key:cotizaciones.crear"},
    {"/cotizaciones/ver/:id", "key:cotizaciones.ver"},
    {"/cotizaciones/print/:id", "key:cotizaciones.ver"},
    {"/cotizaciones/editar/:id", "key:cotizaciones.editar"},
    {"/actividades", "key:actividades.ver"},
    {"/actividades/nuevo", "key:actividades.crear"},
    {"/actividades/ver/:id", "key:actividades.ver"},
    {"/actividades/editar/:id", "key:actividades.editar"},
    {"/pedidos", "key:pedidos.ver"},
    {"/pedidos/nuevo", "key:pedidos.crear"},
    {"/pedidos/ver/:id", "key:pedidos.ver"},
    {"/pedidos/editar/:id", "key:pedidos.editar"},
    // human resources
    {"/empleados", "key:empleados.ver"},
    {"/empleados/nuevo", "key:empleados.crear"},
    {"/empleados/ver/:id", "key:empleados.ver"},
    {"/empleados/editar/:id", "key:empleados.editar"},
    {"/departamentos", "key:departamentos.ver"},
    {"/departamentos/nuevo", "key:departamentos.crear"},
    {"/departamentos/ver/:id", "key:departamentos.ver"},
    {"/departamentos/editar/:id", "key:departamentos.editar"},
    {"/puestos", "key:puestos.ver"},
    {"/puestos/nuevo", "key:puestos.crear"},
    {"/puestos/ver/:id", "key:puestos.ver"},
    {"/puestos/editar/:id", "key:puestos.editar"},
    {"/contratos", "key:contratos.ver"},
    {"/contratos/nuevo", "key:contratos.crear"},
    {"/contratos/ver/:id", "key:contratos.ver"},
    {"/contratos/editar/:id", "key:contratos.editar"},
    {"/planillas", "key:planillas.ver"},
    {"/planillas/nuevo", "key:planillas.crear"},
    {"/planillas/ver/:id", "key:planillas.ver"},
    {"/planillas/editar/:id", "key:planillas.editar"},
    {"/asistencias", "key:asistencias.ver"},
    {"/asistencias/nuevo", "key:asistencias.crear"},
    {"/asistencias/ver/:id", "key:asistencias.ver"},
    {"/asistencias/editar/:id", "key:asistencias.editar"},
    {"/vacaciones", "key:vacaciones.ver"},
    {"/vacaciones/nuevo", "key:vacaciones.crear"},
    {"/vacaciones/ver/:id", "key:vacaciones.ver"},
    {"/vacaciones/editar/:id", "key:vacaciones.editar"},
    {"/deducciones", "key:deducciones.ver"},
    {"/deducciones/nuevo", "key:deducciones.crear"},
    {"/deducciones/ver/:id", "key:deducciones.ver"},
    {"/deducciones/editar/:id", "key:deducciones.editar"},
    {"/beneficios", "key:beneficios.ver"},
    {"/beneficios/nuevo", "key:beneficios.crear"},
    {"/beneficios/ver/:id", "key:beneficios.ver"},
    {"/beneficios/editar/:id", "key:beneficios.editar"},
    {"/comisiones", "key:comisiones.ver"},
    // accounting and fiscal settings
    {"/monedas", "key:monedas.ver"},
    {"/monedas/nueva", "key:monedas.crear"},
    {"/monedas/ver/:id", "key:monedas.ver"},
    {"/monedas/editar/:id", "key:monedas.editar"},
    {"/cai", "key:cai.ver"},
    {"/cai/nuevo", "key:cai.crear"},
    {"/cai/ver/:id", "key:cai.ver"},
    {"/cai/editar/:id", "key:cai.editar"},
    {"/impuestos", "key:impuestos.ver"},
    {"/impuestos/nuevo", "key:impuestos.crear"},
    {"/impuestos/editar/:id", "key:impuestos.editar"},
    {"/cuentas-contables", "key:cuentas_contables.ver"},
    {"/cuentas-contables/nueva", "key:cuentas_contables.crear"},
    {"/cuentas-contables/ver/:id", "key:cuentas_contables.ver"},
    {"/cuentas-contables/editar/:id", "key:cuentas_contables.editar"},
    {"/asientos", "key:asientos.ver"},
    {"/asientos/nuevo", "key:asientos.crear"},
    {"/asientos/ver/:id", "key:asientos.ver"},
    {"/asientos/editar/:id", "key:asientos.editar"},
    {"/periodos-contables", "key:periodos_contables.ver"},
    {"/periodos-contables/nuevo", "key:periodos_contables.crear"},
    {"/periodos-contables/ver/:id", "key:periodos_contables.ver"},
    {"/periodos-contables/editar/:id", "key:periodos_contables.editar"},
    {"/balances", "key:balances.ver"},
    {"/balances/nuevo", "key:balances.crear"},
    {"/balances/ver/:id", "key:balances.ver"},
    {"/balances/editar/:id", "key:balances.editar"},
    // reports and business intelligence
    {"/reportes/detalles-ventas", "key:reportes.ver"},
    {"/reportes/ventas-facturas", "key:reportes.ver"},
    {"/reportes/compras-gastos", "key:reportes.ver"},
    {"/reportes/ganancias", "all:ventas.ver|gastos.ver|compras.ver"},
    {"/reportes/clientes-saldo-favor", "key:reportes.ver"},
    {"/reportes/balance-ingredientes-productos", "key:reportes.ver"},
    {"/reportes/inventario-danado", "key:damaged_stock.ver"},
    {"/negocio-inteligente/metas", "any:negocio_inteligente.metas.ver|negocio_inteligente.ver"},
    {"/negocio-inteligente/asistente", "any:negocio_inteligente.ver|negocio_inteligente.reporte.generar"},
    // organisation
    {"/sucursales", "key:sucursales.ver"},
    {"/sucursales/nuevo", "key:sucursales.crear"},
    {"/sucursales/ver/:id", "key:sucursales.ver"},
    {"/sucursales/editar/:id", "key:sucursales.editar"},
    {"/usuarios", "key:usuarios.ver"},
    {"/usuarios/nuevo", "key:usuarios.crear"},
    {"/usuarios/ver/:id", "key:usuarios.ver"},
    {"/usuarios/editar/:id", "key:usuarios.editar"},
    {"/empresa", "key:empresa.editar"},
    {"/roles", "key:roles.ver"},
    {"/roles/nuevo", "key:roles.crear"},
    {"/roles/editar/:id", "key:roles.editar"},
    {"/permisos", "key:permisos.ver"},
    // settings, operator console, sign-up
    {"/registro-empresa", "none"},
    {"/configuracion/impresoras", "session"},
    {"/configuracion/tema", "key:empresa.editar"},
    {"/configuracion/catalogo", "any:catalogo.ver|catalogo.configurar"},
    {"/configuracion/actualizaciones", "key:empresa.editar"},
    {"/configuracion/tour-kernova", "session"},
    {"/master/tenants", "operator"},
    {"/master/notificaciones", "operator"},
};
// clang-format on

QString samplePath(QString pattern) {
    // Turns "/inventario/transferencias/:loteId/pdf" into "/inventario/transferencias/L-7/pdf".
    // The order of the two replacements doesn't matter, because ":loteId" doesn't contain ":id".
    pattern.replace(QStringLiteral(":loteId"), QStringLiteral("L-7"));
    // For example, "/productos/:id/ventas" becomes "/productos/5/ventas". A route with a new
    // parameter name needs its own replacement here, or the placeholder stays in the sample path.
    pattern.replace(QStringLiteral(":id"), QStringLiteral("5"));
    return pattern;
}

// Asks the guard directly, without navigating. An empty result means the page opens; otherwise the
// value is the location to redirect to.
std::optional<QString> guardOf(const RouteDef& route, const FakeSession& session) {
    return route.guard.evaluate(session);
}

QString show(const std::optional<QString>& target) { return target ? *target : QStringLiteral("<page>"); }

}  // namespace

// Checks the table in three ways: the set of paths, the route names, and for each expected row the
// matching and the guard. The guard test runs once per row, so one wrong guard doesn't hide the
// others.
class RouteTableTest : public QObject {
    Q_OBJECT
private slots:
    void holdsExactlyTheApplicationsPaths() {
        const std::vector<RouteDef> table = buildRouteTable();
        // The number is written out so that a row lost from both lists still shows. Adding a route
        // means a new row in kExpected and a new number in all three count checks of this slot.
        QCOMPARE(int(std::size(kExpected)), 197);
        QCOMPARE(int(table.size()), 197);

        QSet<QString> expected;
        for (const Expected& row : kExpected) expected.insert(QString::fromLatin1(row.path));
        // A set drops duplicates, so the full count here proves that no path stands twice in the
        // expected list.
        QCOMPARE(expected.size(), 197);

        QSet<QString> actual;
        for (const RouteDef& route : table) {
            // Has to come before the insert below, after which the pattern would always be found.
            // Without it a repeated route would vanish into the set.
            QVERIFY2(!actual.contains(route.pattern), qPrintable(QStringLiteral("twice: ") + route.pattern));
            actual.insert(route.pattern);
            // Names the stray route in the failure message, which the comparison of whole sets at
            // the end does less directly.
            QVERIFY2(expected.contains(route.pattern), qPrintable(QStringLiteral("unexpected: ") + route.pattern));
            // A route without a builder could match a location and still have no page to show.
            QVERIFY2(bool(route.builder), qPrintable(QStringLiteral("no builder: ") + route.pattern));
        }
        QCOMPARE(actual, expected);
    }

    void namesTheTwoInvoiceVariants() {
        const std::vector<RouteDef> table = buildRouteTable();
        QHash<QString, QString> names;
        for (const RouteDef& route : table) {
            // Only routes with a name are collected, so the count of two below also proves that no
            // other route has one.
            if (!route.name.isEmpty()) names.insert(route.pattern, route.name);
        }
        QCOMPARE(names.size(), 2);
        // For a pattern that isn't in the hash, value() gives an empty string, so a lost name
        // fails the comparison and doesn't crash.
        QCOMPARE(names.value(QStringLiteral("/ventas/factura/carta/:id")), QStringLiteral("ventas.factura.carta"));
        QCOMPARE(names.value(QStringLiteral("/ventas/factura/ruta/:id")), QStringLiteral("ventas.factura.ruta"));
    }

    void everyRowGuardsAsExpected_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("guard");
        for (const Expected& row : kExpected) {
            // Using the path as the row name makes a failure report say which route is wrong, and
            // lets a single route be run by its name.
            QTest::newRow(row.path) << QString::fromLatin1(row.path) << QString::fromLatin1(row.guard);
        }
    }

    void everyRowGuardsAsExpected() {
        QFETCH(QString, pattern);
        QFETCH(QString, guard);
        // Being static, the table is built on the first row and reused for the rest, while the
        // router is made anew for each row.
        static const std::vector<RouteDef> table = buildRouteTable();
        AppContext app;
        Router router(table, app, {});

        // The sample path reaches this row and no other.
        RouteState state;
        const RouteDef* route = router.match(RouteLocation::parse(samplePath(pattern)), &state);
        // match gives a null pointer when nothing fits; this check leaves the slot before the
        // pointer is used.
        QVERIFY2(route, qPrintable(QStringLiteral("no match for ") + samplePath(pattern)));
        // Finding some route isn't enough. "/productos/ver/5" and "/productos/5/ventas" both have
        // three segments with a parameter in a different place, so the pattern itself is compared
        // to show that no other row took the path.
        QCOMPARE(route->pattern, pattern);

        // Takes the text before the first colon. Where there is no colon, as in "home", this is
        // the whole text.
        const QString kind = guard.section(QLatin1Char(':'), 0, 0);
        // Without a colon this section is empty, and skipping empty parts gives an empty list
        // instead of one blank key. "all:ventas.ver|gastos.ver|compras.ver" gives three keys.
        const QStringList keys = guard.section(QLatin1Char(':'), 1).split(QLatin1Char('|'), Qt::SkipEmptyParts);

        FakeSession signedOut;
        // The admin flags are set, yet FakeSession reports no role and no master admin while the
        // token is missing. The guards must treat this session as signed out.
        signedOut.token = false;
        signedOut.admin = true;
        signedOut.superTenant = true;
        // Signed in by the default of FakeSession, but with no keys and no admin role.
        FakeSession noKeys;

        // The three outcomes used below: the page opens, a signed-in user without the right goes
        // home, and a signed-out user goes to the login page.
        const std::optional<QString> page;
        const std::optional<QString> home = QStringLiteral("/");
        const std::optional<QString> login = QStringLiteral("/login");

        if (kind == QLatin1String("none")) {
            QCOMPARE(show(guardOf(*route, signedOut)), show(page));
            QCOMPARE(show(guardOf(*route, noKeys)), show(page));
        } else if (kind == QLatin1String("always")) {
            // Even the signed-out session is sent home here, not to the login page, so the result
            // doesn't depend on the token.
            QCOMPARE(show(guardOf(*route, signedOut)), show(home));
            QCOMPARE(show(guardOf(*route, noKeys)), show(home));
            FakeSession everything;
            everything.admin = everything.superTenant = true;
            // Gathers the keys of all expected rows into one session that also has both admin
            // flags, to show that no right named in the list opens this route.
            for (const Expected& row : kExpected) {
                // Empty parts aren't skipped here, so rows without keys add a blank entry to the
                // set; the real keys are unaffected.
                for (const QString& k : QString::fromLatin1(row.guard).section(QLatin1Char(':'), 1).split(QLatin1Char('|')))
                    everything.keys.insert(k);
            }
            QCOMPARE(show(guardOf(*route, everything)), show(home));
        } else if (kind == QLatin1String("home")) {
            // This kind differs from the others in carrying a reason in the login address, the
            // same address MyAppTest expects for a signed-out start.
            QCOMPARE(show(guardOf(*route, signedOut)), QStringLiteral("/login?reason=unauthorized"));
            QCOMPARE(show(guardOf(*route, noKeys)), show(page));
        } else if (kind == QLatin1String("session")) {
            QCOMPARE(show(guardOf(*route, signedOut)), show(login));
            // A token is enough: the session has neither keys nor a role.
            QCOMPARE(show(guardOf(*route, noKeys)), show(page));
        } else if (kind == QLatin1String("operator")) {
            // Both admin flags are set in this session, so the login redirect shows that the
            // missing token decides.
            QCOMPARE(show(guardOf(*route, signedOut)), show(login));
            QCOMPARE(show(guardOf(*route, noKeys)), show(home));
            FakeSession ordinaryAdmin;
            // An administrator without superTenant isn't a master tenant admin according to
            // FakeSession, and is turned away like a user without keys.
            ordinaryAdmin.admin = true;
            QCOMPARE(show(guardOf(*route, ordinaryAdmin)), show(home));
            FakeSession operatorStaff;
            operatorStaff.admin = true;
            operatorStaff.superTenant = true;
            QCOMPARE(show(guardOf(*route, operatorStaff)), show(page));
        } else if (kind == QLatin1String("key")) {
            // Catches a row in the expected list that names several keys but has the kind for a
            // single one.
            QCOMPARE(keys.size(), 1);
            QCOMPARE(show(guardOf(*route, signedOut)), show(login));
            QCOMPARE(show(guardOf(*route, noKeys)), show(home));
            FakeSession exact;
            // Holds this key and nothing else, so the page opening proves that the guard asks for
            // no further key or role.
            exact.keys = {keys.first()};
            QCOMPARE(show(guardOf(*route, exact)), show(page));
            // An administrator is no exception: the key is what counts.
            FakeSession adminWithout;
            adminWithout.admin = adminWithout.superTenant = true;
            // The session gets a key one letter too long, for example "ventas.verx" in place of
            // "ventas.ver". FakeSession looks keys up exactly, so the guard must still refuse, in
            // spite of both admin flags.
            adminWithout.keys = {keys.first() + QStringLiteral("x")};
            QCOMPARE(show(guardOf(*route, adminWithout)), show(home));
        } else if (kind == QLatin1String("any")) {
            // With a single key the row would belong to the kind "key".
            QVERIFY(keys.size() >= 2);
            QCOMPARE(show(guardOf(*route, signedOut)), show(login));
            QCOMPARE(show(guardOf(*route, noKeys)), show(home));
            // Tries each key on its own. If the route's guard lacks one of the listed
            // alternatives, the session holding just that key is sent home and the comparison
            // fails.
            for (const QString& k : keys) {
                FakeSession one;
                one.keys = {k};
                QCOMPARE(show(guardOf(*route, one)), show(page));
            }
        } else if (kind == QLatin1String("all")) {
            QCOMPARE(show(guardOf(*route, signedOut)), show(login));
            QCOMPARE(show(guardOf(*route, noKeys)), show(home));
            FakeSession every;
            // The starting point is a session with the complete set, which must open the page
            // before the loop takes keys away.
            every.keys = QSet<QString>(keys.begin(), keys.end());
            QCOMPARE(show(guardOf(*route, every)), show(page));
            // Removes one key at a time. For "/reportes/ganancias" this makes three sessions with
            // two keys each, and each must be sent home, which proves that every listed key is
            // required.
            for (const QString& missing : keys) {
                // Works on a copy, so the next round starts again from the complete set.
                FakeSession lacking = every;
                lacking.keys.remove(missing);
                QCOMPARE(show(guardOf(*route, lacking)), show(home));
            }
        } else {
            // A misspelt kind in the expected list must fail; otherwise its row would pass without
            // its guard being checked.
            QFAIL(qPrintable(QStringLiteral("unknown guard kind in the expected list: ") + guard));
        }
    }
};

// The generated moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
VOK_TEST(RouteTableTest)
#include "route_table_tests.moc"
