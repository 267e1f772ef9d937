#include <QDir>
#include <QTest>

#include "support/demo_run.h"
#include "support/test_registry.h"

using demotest::DemoRun;

// Pictures of the demo's lists, as a table at 1280×720 and as cards in a narrow window,
// into <build>/screenshots/lists for comparing one build's look with another's.
class ListScreenshotTest : public QObject {
    Q_OBJECT
private slots:
    void lists_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("window");
        const QList<QPair<QString, QString>> pages = {
            {"productos", "/productos"},
            {"ventas", "/ventas"},
            {"ventas-producto", "/productos/1/ventas"},
            {"clientes", "/clientes"},
            {"ventas-cliente", "/clientes/1/ventas"},
            {"suscripciones", "/suscripciones-clientes"},
            {"compras", "/compras"},
            {"gastos", "/gastos"},
            {"mesas", "/mesas"},
            {"departamentos", "/departamentos"},
            {"puestos", "/puestos"},
            {"contratos", "/contratos?empleado_id=5"},
            {"comisiones", "/comisiones"},
            {"asistencias", "/asistencias?empleado_id=5"},
            {"vacaciones", "/vacaciones"},
            {"planillas", "/planillas"},
            {"impuestos", "/impuestos"},
            {"cai", "/cai"},
        };
        for (const auto& [name, path] : pages) {
            QTest::newRow(qPrintable(name + QStringLiteral("-1280x720"))) << path << QSize(1280, 720);
            QTest::newRow(qPrintable(name + QStringLiteral("-600x720"))) << path << QSize(600, 720);
        }
    }
    void lists() {
        QFETCH(QString, path);
        QFETCH(QSize, window);
        DemoRun run(true, window);
        run.theme->attachToApplication();
        QVERIFY2(run.loginError.isEmpty(), qPrintable(run.loginError));
        QVERIFY2(run.open(path), qPrintable(path));
        run.settle();
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/lists");
        QDir().mkpath(dir);
        const QImage image = run.window->grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(dir + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png")));
    }
};

VOK_TEST(ListScreenshotTest)
#include "list_screenshots_tests.moc"
