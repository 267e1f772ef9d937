/*
 * Saves one PNG of the whole shell window for each combination of list page and window size. The
 * data function builds the combinations and keeps those of the current shard; the test then
 * resizes the shared window, opens the page, waits for its rows and grabs the picture. Because the
 * window carries over from row to row, each row sets its own size first.
 */
#include <QDir>
#include <QPointer>
#include <QTest>

#include "support/demo_walk.h"
#include "support/test_registry.h"

// Pictures of the demo's lists, as a table at 1280×720 and as cards in a narrow window,
// into <build>/screenshots/lists for comparing one build's look with another's.
// One signed-in shell per shard takes each picture at the row's window size.
class ListScreenshotTest : public QObject {
    Q_OBJECT
    std::unique_ptr<demotest::DemoWalk> walk_;
private slots:
    void initTestCase() {
        walk_ = std::make_unique<demotest::DemoWalk>();
        // A failed check here makes Qt skip all the rows, so none of them runs on a shell that is
        // not signed in.
        QCOMPARE(walk_->run.loginError, QString());
        walk_->run.theme->attachToApplication();
        // The window must be on screen before the first row resizes and grabs it.
        QVERIFY(QTest::qWaitForWindowExposed(walk_->run.window.get()));
    }
    void cleanupTestCase() { walk_.reset(); }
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
        // A page's two pictures in one shard, one window size after the other.
        const vok::test::WalkShard& shard = vok::test::walkShard();
        // The shard is chosen by the page's index alone, which is why both sizes of a page land
        // together. The 18 pages give 36 rows over all shards, with tags such as "ventas-600x720".
        for (const QSize window : {QSize(1280, 720), QSize(600, 720)})
            for (qsizetype i = 0; i < pages.size(); ++i)
                if (shard.takes(i))
                    QTest::newRow(qPrintable(pages[i].first + QStringLiteral("-%1x%2").arg(window.width()).arg(window.height())))
                        << pages[i].second << window;
    }
    void lists() {
        QFETCH(QString, path);
        QFETCH(QSize, window);
        demotest::DemoRun& run = walk_->run;
        // Resized before the page opens, so the page is built at its final width. The size may
        // take effect later, hence the wait below.
        run.window->resize(window);
        QTRY_COMPARE(run.window->size(), window);
        // The router may delete a page while the test waits; the guarded pointer then turns null
        // instead of dangling.
        const QPointer<QWidget> page = walk_->open(path);
        QVERIFY2(page, qPrintable(path));
        walk_->waitForRows(page);
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/lists");
        QDir().mkpath(dir);
        const QImage image = run.window->grab().toImage();
        QVERIFY(!image.isNull());
        // The row's tag is the file name, so tags must be unique and valid in a path. A folder
        // that could not be created shows up here as a failed save.
        QVERIFY(image.save(dir + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png")));
    }
};

VOK_TEST(ListScreenshotTest)
#include "list_screenshots_tests.moc"
