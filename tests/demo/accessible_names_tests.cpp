#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "support/demo_run.h"
#include "support/test_registry.h"
#include "shell/layout_screen.h"

using demotest::DemoRun;

namespace {

bool privateUseOnly(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    for (char32_t c : t.toUcs4()) {
        const bool privateUse = (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
        if (!privateUse && c != U' ') return false;
    }
    return true;
}

QString accessibleText(QWidget* w, QAccessible::Text which) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(which) : QString();
}

QString describe(QWidget* w) {
    return QStringLiteral("%1 \"%2\" (%3)").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                                 accessibleText(w, QAccessible::Name));
}

// What is wrong with the page for a screen reader: interactive widgets without a name,
// names made of icon-font glyphs, labels whose accessible text lacks what they show.
QStringList accessibilityFaults(QWidget* page) {
    QStringList faults;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page)) continue;
        const QString name = accessibleText(w, QAccessible::Name);
        if (privateUseOnly(name)) faults << QStringLiteral("glyph as name: ") + describe(w);
        const bool interactive = (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                  qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                                  qobject_cast<QAbstractSlider*>(w) || qobject_cast<QAbstractItemView*>(w)) &&
                                 w->focusPolicy() != Qt::NoFocus;
        if (interactive && !qobject_cast<QComboBox*>(w) && name.trimmed().isEmpty()) faults << QStringLiteral("no name: ") + describe(w);
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString shown = l->text().trimmed();
            if (shown.isEmpty() || Qt::mightBeRichText(shown) || privateUseOnly(shown)) continue;
            const QString said = name + QLatin1Char(' ') + accessibleText(w, QAccessible::Description);
            if (!said.contains(shown)) faults << QStringLiteral("label \"%1\" read as \"%2\"").arg(shown, said.trimmed());
        }
        // A combo box is named by what it chooses, not by the entry it shows. On Linux Qt
        // reports a combo's value as its name and names it through its label, so the name
        // is its own accessible name or the label it is the buddy of.
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            QString own = c->accessibleName().trimmed();
            if (own.isEmpty())
                for (QLabel* l : page->findChildren<QLabel*>())
                    if (l->buddy() == c) own = l->text().trimmed();
            if (own.isEmpty()) faults << QStringLiteral("named only by its value: ") + describe(w);
        }
        // Buttons inside a table's cells are reached by the keyboard.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            for (QWidget* p = b->parentWidget(); p && p != page; p = p->parentWidget())
                if (qobject_cast<QAbstractItemView*>(p) && !(b->focusPolicy() & Qt::TabFocus)) {
                    faults << QStringLiteral("row action out of the keyboard's reach: ") + describe(w);
                    break;
                }
        }
    }
    return faults;
}

// Every built page, walked widget by widget as a screen reader would meet it, with its
// drawer open.
constexpr const char* kPaths[] = {
    "/productos", "/productos/consulta-global", "/productos/ver/1", "/productos/1/movimientos",
    "/productos/1/ventas", "/productos/editar/1", "/productos/nuevo",
    "/configuracion/tour-kernova", "/categorias", "/categorias/nuevo", "/marcas",
    "/marcas/editar/1", "/unidades", "/unidades/ver/1", "/atributos", "/ventas",
    "/apartados", "/ventas/cocina", "/ventas/factura/1003", "/suscripciones-clientes",
    "/suscripciones-clientes/planes", "/ventas/factura/carta/1003",
    "/ventas/cotizacion/pdf/1003", "/ventas/factura/ruta/1003", "/combos",
    "/combos/nuevo", "/combos/editar/2", "/ingredientes/nuevo",
    "/ingredientes/editar/8", "/devoluciones", "/devoluciones/nuevo",
    "/devoluciones/editar/1", "/compras/nuevo", "/compras", "/compras/ver/1",
    "/ventas/pos/editar/1002", "/apartados/nuevo", "/ventas/rapida", "/cajas", "/cajas/nueva",
    "/cajas/editar/1", "/cajas/ver/1", "/flujo-caja/abrir", "/flujo-caja/conteo/7",
    "/flujo-caja/cerrar/7", "/mesas", "/mesas/nueva", "/mesas/ver/1", "/mesas/editar/1",
    "/proveedores", "/proveedores/nuevo", "/proveedores/ver/1", "/proveedores/editar/1"};

void addPageRows() {
    QTest::addColumn<QString>("path");
    for (const char* path : kPaths) QTest::newRow(path) << QString::fromLatin1(path);
}

void checkPage(bool dark) {
    QFETCH(QString, path);
    DemoRun run;
    if (dark != run.theme->isDark()) run.theme->toggleTheme();
    QWidget* page = run.open(path);
    QVERIFY(page);
    run.settle();  // the data arrived: value labels and row buttons are there
    if (auto* shell = qobject_cast<LayoutScreen*>(page)) {
        shell->openDrawer(false);
        for (QAbstractButton* b : shell->drawerButtons())
            if (b->isCheckable()) b->setChecked(true);
    }
    const QStringList faults = accessibilityFaults(page);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

}  // namespace

// Light and dark mode are two classes so that they run side by side.
class AccessibleNamesLightTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlIsNamed_data() { addPageRows(); }
    void everyControlIsNamed() { checkPage(false); }
};
VOK_TEST(AccessibleNamesLightTest)

class AccessibleNamesDarkTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlIsNamed_data() { addPageRows(); }
    void everyControlIsNamed() { checkPage(true); }
};
VOK_TEST(AccessibleNamesDarkTest)

#include "accessible_names_tests.moc"
