/*
 * Checks which drawer entries DrawerMenu::visibleMenu lets through for a set of permission keys, a
 * master flag and a restaurant flag. The data rows compare the whole menu, flattened to lines in
 * display order, so an extra, missing or misplaced entry fails the row. The other tests walk
 * DrawerMenu::table() itself and feed its own keys back into visibleMenu, or look its icons up in
 * the font. A change to the table therefore usually needs a change to the rows and to the fixed
 * counts near the end.
 */
#include <QTest>

#include "support/test_registry.h"
#include "shell/drawer_menu.h"
#include "widgets/material_icons.h"

namespace {

// The visible menu as lines: top entries by label, "[Section]" for a shown group and
// "Section/Label" for each entry under it.
QStringList flatten(const DrawerMenu::VisibleMenu& menu) {
    QStringList out;
    for (const auto& e : menu.top) out << e.label;
    // A group that is shown without entries leaves just its "[title]" line, which tells it apart
    // from a hidden group.
    for (const auto& s : menu.sections) {
        out << "[" + s.title + "]";
        for (const auto& e : s.entries) out << s.title + "/" + e.label;
    }
    out << menu.logout.label;
    return out;
}

// "Actualizaciones" needs "empresa.editar": an update migrates the business's database.
const QStringList kEverybodyConfig = {"[Configuración]", "Configuración/Impresoras",
                                      "Configuración/Tour en Kernova"};

// Puts the expected lines between what a session without keys sees: withEverybody({}) is
// Dashboard, the settings group with its two entries, and the logout. It fits only rows that add
// nothing at the top or to the settings group; the others spell out the full list.
QStringList withEverybody(const QStringList& middle) {
    return QStringList{"Dashboard"} + middle + kEverybodyConfig + QStringList{"Cerrar sesión"};
}

}  // namespace

class DrawerMenuTest : public QObject {
    Q_OBJECT
private slots:
    void visibleEntries_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("master");
        QTest::addColumn<bool>("restaurant");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("no keys") << QStringList{} << false << false << withEverybody({});
        // The restaurant flag opens nothing by itself; it adds to what the keys allow.
        QTest::newRow("no keys, restaurant") << QStringList{} << false << true << withEverybody({});

        // A group's gate and an entry's condition are judged separately. The key passes the gate,
        // but Cocina also wants a restaurant, so the title stands alone.
        QTest::newRow("only cocina.ver, not a restaurant: empty group")
            << QStringList{"cocina.ver"} << false << false << withEverybody({"[Punto de Venta]"});
        QTest::newRow("only cocina.ver, restaurant")
            << QStringList{"cocina.ver"} << false << true
            << withEverybody({"[Punto de Venta]", "Punto de Venta/Cocina"});

        // A key that shows an entry opens its group, alone as well.
        QTest::newRow("inventario_operativo.ver alone")
            << QStringList{"inventario_operativo.ver"} << false << false
            << withEverybody({"[Punto de Venta]", "Punto de Venta/Inventario Operativo"});
        QTest::newRow("transferencias.crear alone")
            << QStringList{"transferencias.crear"} << false << false
            << withEverybody({"[Punto de Venta]", "Punto de Venta/Transferencia Masiva"});
        QTest::newRow("transferencias.ver alone")
            << QStringList{"transferencias.ver"} << false << false
            << withEverybody({"[Punto de Venta]", "Punto de Venta/Transferencias Hechas"});
        // No viewing key is among these: one editing key is enough to show an entry. The next row
        // shows that a plan key brings the plans without the clients' subscriptions.
        QTest::newRow("subscription editing keys alone")
            << QStringList{"suscripciones_clientes.editar", "suscripciones_clientes.planes.crear"} << false << false
            << withEverybody({"[Punto de Venta]", "Punto de Venta/Suscripciones Clientes",
                              "Punto de Venta/Planes de Suscripcion"});
        QTest::newRow("plan editing key alone")
            << QStringList{"suscripciones_clientes.planes.editar"} << false << false
            << withEverybody({"[Punto de Venta]", "Punto de Venta/Planes de Suscripcion"});

        QTest::newRow("productos.ver brings the combos")
            << QStringList{"productos.ver"} << false << false
            << withEverybody({"[Punto de Venta]", "Punto de Venta/Productos", "Punto de Venta/Combos de Productos"});

        // ventas.ver is also one of the keys behind Ganancias, yet it does not open the Reportes
        // group without reportes.ver.
        QTest::newRow("ventas.ver: sales and layaways")
            << QStringList{"ventas.ver"} << false << false
            << withEverybody({"[Punto de Venta]", "Punto de Venta/Ventas", "Punto de Venta/Apartados"});

        QTest::newRow("reportes.ver alone")
            << QStringList{"reportes.ver"} << false << false
            << withEverybody({"[Reportes]", "Reportes/Detalles de ventas", "Reportes/Ventas (Facturas) - Tributario",
                              "Reportes/Compras y Gastos - Tributario", "Reportes/Clientes con saldo a favor"});

        // damaged_stock.ver shows "Inventario Dañado" in two groups, which is why flatten puts the
        // group's title before each label.
        QTest::newRow("reportes with profits, damaged stock and restaurant")
            << QStringList{"reportes.ver", "ventas.ver", "gastos.ver", "compras.ver", "damaged_stock.ver"} << false
            << true
            << withEverybody({"[Punto de Venta]", "Punto de Venta/Ventas", "Punto de Venta/Compras",
                              "Punto de Venta/Inventario Dañado", "Punto de Venta/Gastos", "Punto de Venta/Apartados",
                              "[Reportes]", "Reportes/Detalles de ventas", "Reportes/Ventas (Facturas) - Tributario",
                              "Reportes/Compras y Gastos - Tributario", "Reportes/Clientes con saldo a favor",
                              "Reportes/Ganancias", "Reportes/Inventario Dañado", "Reportes/Balance ingredientes"});

        // The same sales and expenses keys as above without compras.ver: Ganancias disappears,
        // while the four entries that reportes.ver brings stay.
        QTest::newRow("profits need all three keys")
            << QStringList{"reportes.ver", "ventas.ver", "gastos.ver"} << false << false
            << withEverybody({"[Punto de Venta]", "Punto de Venta/Ventas", "Punto de Venta/Gastos",
                              "Punto de Venta/Apartados", "[Reportes]", "Reportes/Detalles de ventas",
                              "Reportes/Ventas (Facturas) - Tributario", "Reportes/Compras y Gastos - Tributario",
                              "Reportes/Clientes con saldo a favor"});

        QTest::newRow("only cajas.ver: accounting with Cajas alone")
            << QStringList{"cajas.ver"} << false << false << withEverybody({"[Contabilidad]", "Contabilidad/Cajas"});

        // The gate accepts this key although no entry shows for it alone.
        QTest::newRow("bank accounts key opens the accounting group, empty")
            << QStringList{"cuentas_bancarias.ver"} << false << false << withEverybody({"[Contabilidad]"});

        // The master flag adds two top entries right after Dashboard and no group, so
        // withEverybody cannot build this list.
        QTest::newRow("master admin without keys")
            << QStringList{} << true << false
            << QStringList{"Dashboard", "Administrar Tenants (Master)", "Notificaciones Tenants"} + kEverybodyConfig +
                   QStringList{"Cerrar sesión"};

        QTest::newRow("business intelligence")
            << QStringList{"negocio_inteligente.metas.editar"} << false << false
            << withEverybody({"[Negocio Inteligente]", "Negocio Inteligente/Metas"});
        QTest::newRow("growth assistant")
            << QStringList{"negocio_inteligente.reporte.generar"} << false << false
            << withEverybody({"[Negocio Inteligente]", "Negocio Inteligente/Asistente de Crecimiento"});

        QTest::newRow("human resources")
            << QStringList{"empleados.ver", "comisiones.ver"} << false << false
            << withEverybody({"[RRHH]", "RRHH/Empleados", "RRHH/Comisiones"});

        // Each CRM list shows with its own key alone; the section with any of them.
        QTest::newRow("CRM quotations and activities")
            << QStringList{"cotizaciones.ver", "actividades.ver"} << false << false
            << withEverybody({"[CRM]", "CRM/Cotizaciones", "CRM/Actividades"});
        QTest::newRow("CRM orders")
            << QStringList{"pedidos.ver"} << false << false << withEverybody({"[CRM]", "CRM/Pedidos"});
        QTest::newRow("CRM opportunities")
            << QStringList{"oportunidades.ver"} << false << false
            << withEverybody({"[CRM]", "CRM/Oportunidades"});
        // Neither key passes the CRM gate, in contrast to transferencias.crear, which shows an
        // entry by itself.
        QTest::newRow("CRM create keys alone show no list")
            << QStringList{"cotizaciones.crear", "pedidos.crear"} << false << false << withEverybody({});

        // The entries come in the table's order, not in that of the keys: mesas.ver is given
        // second, yet Mesas is sixth in the group. empresa.editar alone accounts for Empresa,
        // Colores del sistema and Actualizaciones.
        QTest::newRow("settings keys")
            << QStringList{"empresa.editar", "mesas.ver", "configuracion_puntos.editar", "catalogo.configurar"}
            << false << false
            << QStringList{"Dashboard", "[Configuración]", "Configuración/Empresa",
                           "Configuración/Puntos de Recompensas", "Configuración/Impresoras",
                           "Configuración/Colores del sistema", "Configuración/Catalogo", "Configuración/Mesas",
                           "Configuración/Actualizaciones", "Configuración/Tour en Kernova", "Cerrar sesión"};

        QTest::newRow("keys are case-sensitive") << QStringList{"Ventas.ver"} << false << false << withEverybody({});
    }

    void visibleEntries() {
        QFETCH(QStringList, keys);
        QFETCH(bool, master);
        QFETCH(bool, restaurant);
        QFETCH(QStringList, expected);
        // The set drops the order and any duplicates, so a row's keys may be listed in any order.
        const QSet<QString> set(keys.begin(), keys.end());
        QCOMPARE(flatten(DrawerMenu::visibleMenu(set, master, restaurant)), expected);
    }

    void everyEntryKeyAloneReachesItsEntry() {
        // Whatever key shows a "Punto de Venta" entry also shows the group it sits in.
        const auto& t = DrawerMenu::table();
        // Picked by position, so the title is checked next: if another group moves to the front,
        // the test stops there instead of checking the wrong one.
        const DrawerMenu::Section& pos = t.sections[0];
        QCOMPARE(pos.title, QStringLiteral("Punto de Venta"));
        for (const auto& e : pos.entries) {
            // Builds the smallest key sets that should show the entry. An AllOf condition on a and
            // b gives one candidate, "a b", which is split again below; for other kinds each key
            // is a candidate of its own, "a" and then "b". The space works as separator as long as
            // no key contains one.
            const QStringList sets = e.when.kind == DrawerMenu::Condition::Kind::AllOf
                                         ? QStringList{e.when.keys.join(QLatin1Char(' '))}
                                         : e.when.keys;
            for (const QString& keys : sets) {
                const QStringList list = keys.split(QLatin1Char(' '));
                // The restaurant flag is on because entries such as Cocina need it besides their
                // key; the master flag stays off so that it cannot help an entry to show.
                const auto menu = DrawerMenu::visibleMenu(QSet<QString>(list.begin(), list.end()), false, true);
                bool shown = false;
                for (const auto& s : menu.sections)
                    if (s.title == pos.title)
                        for (const auto& v : s.entries) shown = shown || v.label == e.label;
                QVERIFY2(shown, qPrintable(keys + QStringLiteral(" -> ") + e.label));
            }
        }
    }

    // Collects the keys of the gates as well as those of the entries, then sets both flags, so
    // that no condition is left unmet.
    void everyKeyShowsTheWholeTable() {
        QSet<QString> all;
        const auto& t = DrawerMenu::table();
        for (const auto& s : t.sections) {
            all.unite(QSet<QString>(s.gate.keys.begin(), s.gate.keys.end()));
            for (const auto& e : s.entries) all.unite(QSet<QString>(e.when.keys.begin(), e.when.keys.end()));
        }
        const auto menu = DrawerMenu::visibleMenu(all, true, true);
        QCOMPARE(menu.top.size(), 3);
        QCOMPARE(menu.sections.size(), 7);
        // Entries per group in table order, 66 in all. Adding or removing an entry means changing
        // its group's number here. The group count is compared first, and a failed QCOMPARE leaves
        // the test, so the loop below stays within the list.
        const QList<int> sizes = {19, 7, 2, 10, 4, 6, 18};
        for (int i = 0; i < sizes.size(); ++i) QCOMPARE(menu.sections[i].entries.size(), sizes[i]);
        QCOMPARE(menu.sections[0].entries[0].target, QStringLiteral("/ventas"));
        // The index fixes the position too: an entry inserted before the thirteenth shifts this
        // one and fails the check.
        QCOMPARE(menu.sections[0].entries[12].target, QStringLiteral("/damaged-stock"));
        QCOMPARE(menu.sections[1].entries[5].target, QStringLiteral("/reportes/inventario-danado"));
        QCOMPARE(menu.logout.label, QStringLiteral("Cerrar sesión"));
    }

    // Gathers the icon names of the top entries, groups, group entries and logout. A codepoint of
    // 0 counts as a name the font does not have, and the failure message gives that name.
    void everyIconIsInTheFont() {
        const auto& t = DrawerMenu::table();
        QList<QString> names;
        for (const auto& e : t.top) names << e.icon;
        for (const auto& s : t.sections) {
            names << s.icon;
            for (const auto& e : s.entries) names << e.icon;
        }
        names << t.logout.icon;
        for (const QString& n : names) QVERIFY2(MaterialIcons::codepoint(n) != 0, qPrintable(n));
    }
};

VOK_TEST(DrawerMenuTest)
#include "drawer_menu_tests.moc"
