/*
 * Opens routes of the signed-in demo shell and measures, at two window sizes, whether the window
 * holds its size and the expected buttons lie wholly on screen. The data function makes a row for
 * each route of demotest::shardRoutes() and pairs it with button names; the test function opens
 * that route and looks the names up below the widget it gets back. The rows share one DemoWalk,
 * created before the first and released after the last, so a row starts from whatever page and
 * window size the previous one left.
 */
#include <QAbstractButton>
#include <QPointer>
#include <QTest>

#include "support/demo_walk.h"
#include "support/test_registry.h"

namespace {

// The button (by its text or accessible name) that is shown on the page.
QAbstractButton* shownButton(QWidget* page, const QString& name) {
    // The first match wins and hidden duplicates are passed over. isVisibleTo(page) looks at the
    // parents up to the page, so a button that is merely scrolled out still counts as shown and is
    // left for liesInside to reject.
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(page) && (b->text() == name || b->accessibleName() == name)) return b;
    return nullptr;
}

// Whole inside the window and not clipped away by a scrolled-out area.
bool liesInside(QAbstractButton* b, QWidget* window) {
    // mapTo needs the window to be an ancestor of the button. A button 100 wide at x 950 ends at
    // 1050, so it passes at 1280 and fails at 1024.
    const QRect inWindow(b->mapTo(window, QPoint(0, 0)), b->size());
    if (!window->rect().contains(inWindow)) return false;
    // The rectangle above can lie within the window while a scroll area cuts the button off.
    // visibleRegion is in the button's own coordinates and already clipped by its parents, so a
    // cut edge makes its bounding box smaller than rect().
    return b->visibleRegion().boundingRect() == b->rect();
}

}  // namespace

// No live page forces the window past its size: at 1280×720, and at 1.25 scale, where the
// same window holds 1024×576 logical pixels, the window keeps its size and each page's
// main buttons can be seen without scrolling the page sideways. One signed-in shell
// opens the pages in turn; each is checked at the full size, then with the window
// brought down to the scaled one.
class WindowFitTest : public QObject {
    Q_OBJECT
    std::unique_ptr<demotest::DemoWalk> walk_;
private slots:
    void initTestCase() {
        walk_ = std::make_unique<demotest::DemoWalk>();
        // The checks depend on an exposed window, because the visible region of a widget that is
        // not on screen is empty.
        QVERIFY(QTest::qWaitForWindowExposed(walk_->run.window.get()));
    }
    void cleanupTestCase() { walk_.reset(); }
    void pagesFitTheWindow_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("buttons");
        // Names are compared whole with the text or accessible name, so accents and spacing must
        // match what the shell shows.
        const QStringList bar = {"Abrir menú de navegación", "Ir al POS", "Venta rápida", "Cambiar tema"};
        const QList<QPair<QString, QStringList>> pages = {
            {"/productos", bar + QStringList{"Consulta Global", "Agregar Producto", "Ganancia", "Exportar"}},
            {"/productos/consulta-global", bar + QStringList{"Volver a productos", "Ganancia", "Exportar"}},
            {"/productos/ver/1", bar + QStringList{"Volver", "Duplicar", "Imprimir etiqueta"}},
            {"/productos/1/movimientos", bar + QStringList{"Registrar ajuste", "Refrescar", "Volver"}},
            {"/productos/1/ventas", bar + QStringList{"Refrescar", "Volver"}},
            {"/productos/editar/1", bar},
            {"/productos/nuevo", bar},
            {"/configuracion/tour-kernova", bar + QStringList{"Saltar", "Siguiente"}},
            {"/categorias", bar}, {"/categorias/nuevo", bar}, {"/marcas", bar}, {"/marcas/editar/1", bar},
            {"/unidades", bar}, {"/unidades/ver/1", bar}, {"/atributos", bar}, {"/ventas", bar},
            {"/apartados", bar}, {"/ventas/cocina", bar}, {"/suscripciones-clientes", bar},
            {"/suscripciones-clientes/planes", bar},
            {"/ventas/pos/editar/1002", bar + QStringList{"Guardar", "Facturar"}},
            {"/apartados/nuevo", bar + QStringList{"Guardar Apartado", "Convertir en Factura"}},
            {"/ventas/rapida", bar + QStringList{"Guardar", "Facturar"}},
            {"/ingredientes/nuevo", bar + QStringList{"Volver", "Guardar"}},
            {"/compras/nuevo", bar + QStringList{"Agregar detalle", "Guardar", "Volver a compras"}},
            {"/compras", bar + QStringList{"Nueva Compra"}},
            {"/compras/ver/1", bar + QStringList{"Ver comprobante", "Anular compra"}},
            {"/ingredientes/editar/8", bar + QStringList{"Guardar", "Movimientos", "Volver"}},
            {"/combos", bar + QStringList{"Nuevo combo", "Actualizar"}}, {"/combos/nuevo", bar + QStringList{"Volver"}},
            {"/combos/editar/2", bar + QStringList{"Volver"}},
            {"/ventas/factura/carta/1003", bar + QStringList{"Opciones", "Imprimir PDF carta", "Compartir"}},
            {"/ventas/cotizacion/pdf/1003", bar + QStringList{"Opciones", "Imprimir PDF carta", "Compartir"}},
            {"/ventas/factura/ruta/1003", bar + QStringList{"Imprimir hoja de ruta", "Compartir imagen"}},
            {"/ventas/factura/1003", bar + QStringList{"Volver a ventas"}},
            {"/cajas", bar + QStringList{"Agregar Caja"}}, {"/cajas/nueva", bar + QStringList{"Guardar", "Volver"}},
            {"/cajas/editar/1", bar + QStringList{"Actualizar", "Volver"}}, {"/cajas/ver/1", bar + QStringList{"Volver"}},
            {"/flujo-caja/abrir", bar + QStringList{"Imprimir resumen", "Abrir", "Volver"}},
            {"/flujo-caja/conteo/7", bar + QStringList{"Imprimir", "Refrescar"}},
            {"/flujo-caja/cerrar/7", bar + QStringList{"Imprimir resumen", "Conteo / Cuadre", "Cerrar", "Volver"}},
            {"/mesas", bar + QStringList{"Actualizar", "Nueva", "Página siguiente"}},
            {"/mesas/nueva", bar + QStringList{"Volver", "Guardar"}},
            {"/mesas/editar/1", bar + QStringList{"Volver", "Guardar"}},
            {"/mesas/ver/1", bar + QStringList{"Volver", "Editar"}},
            {"/proveedores", bar + QStringList{"Actualizar", "Nuevo"}},
            {"/proveedores/nuevo", bar + QStringList{"Volver", "Guardar"}},
            {"/proveedores/editar/1", bar + QStringList{"Volver", "Guardar"}},
            {"/proveedores/ver/1", bar + QStringList{"Volver", "Editar"}},
        };
        // Every live route, with the main buttons named above where there are some.
        for (const auto& r : demotest::shardRoutes()) {
            // A route with no entry above is checked for the bar alone. An entry works only when
            // its path equals the route's exactly; it adds no row by itself.
            QStringList buttons = bar;
            for (const auto& [path, named] : pages)
                if (path == r.path) buttons = named;
            QTest::newRow(qPrintable(r.path)) << r.path << buttons;
        }
    }
    void pagesFitTheWindow() {
        QFETCH(QString, path);
        QFETCH(QStringList, buttons);
        demotest::DemoRun& run = walk_->run;
        QPointer<QWidget> page;
        // The page is opened at the larger size and then shrunk in place, so the second pass tests
        // how a living page lays itself out again.
        for (const QSize window : {QSize(1280, 720), QSize(1024, 576)}) {
            run.window->resize(window);
            // The new size may arrive some event loop turns later, hence the retry. A page whose
            // minimum width is above 1024 would keep the window from shrinking and fail here.
            QTRY_COMPARE(run.window->size(), window);
            if (!page) {
                page = walk_->open(path);
                QVERIFY2(page, qPrintable(run.router()->currentLocation()));
            }
            // Opening the page may have pushed the window larger; checking before the buttons
            // keeps that failure apart from a misplaced button.
            QCOMPARE(run.window->size(), window);
            for (const QString& name : buttons) {
                QAbstractButton* b = nullptr;
                // The wait also ends when the page is destroyed, so shownButton does not get a
                // null page. The two checks below tell which way it ended.
                demotest::waitUntil([&] { return !page || (b = shownButton(page, name)); }, 2000);
                QVERIFY2(page, "the page went while it was checked");
                QVERIFY2(b, qPrintable(QStringLiteral("no button ") + name));
                QTRY_VERIFY2(liesInside(b, run.window.get()),
                             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 outside the %6x%7 window")
                                            .arg(name)
                                            .arg(b->mapTo(run.window.get(), QPoint(0, 0)).x())
                                            .arg(b->mapTo(run.window.get(), QPoint(0, 0)).y())
                                            .arg(b->width())
                                            .arg(b->height())
                                            .arg(window.width())
                                            .arg(window.height())));
            }
            // The waits above run the event loop, so content that arrived late could have grown
            // the window since the first check.
            QCOMPARE(run.window->size(), window);
        }
    }
};
VOK_TEST(WindowFitTest)

#include "window_fit_tests.moc"
