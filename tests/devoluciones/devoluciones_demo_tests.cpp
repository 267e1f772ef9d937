// The return screens on the dev backend's demo shop, as `./scripts/run` shows them.
#include <QTest>

#include "support/demo_run.h"
#include "support/test_registry.h"

using demotest::DemoRun;

class DevolucionesDemoTest : public QObject {
    Q_OBJECT
private slots:
    void demoShopShowsItsReturns_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("texts");
        // The administrator of "Casa Matriz" starts on that branch.
        QTest::newRow("list") << "/devoluciones"
                              << QStringList{"Devoluciones", "Total: 13 devoluciones", "Casa Matriz", "Producto dañado", "Nueva"};
        QTest::newRow("new") << "/devoluciones/nuevo"
                             << QStringList{"Crear devolución", "Casa Matriz", "Seleccionar cliente", "Saldo a favor total: L. 0.00"};
        QTest::newRow("edit") << "/devoluciones/editar/1"
                              << QStringList{"Editar devolución #1", "Producto dañado", "Agua purificada 1 L", "15.00",
                                             "Saldo a favor total: L. 15.00"};
    }
    void demoShopShowsItsReturns() {
        QFETCH(QString, path);
        QFETCH(QStringList, texts);
        DemoRun run;
        QVERIFY2(run.loadError.isEmpty(), qPrintable(run.loadError));
        QWidget* page = run.open(path);
        QVERIFY(page);
        const QString missing = DemoRun::missingFrom(page, texts);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        // Every control's name is checked with the other pages' (tests/demo).
        QCOMPARE(run.window->size(), QSize(1280, 720));
    }
};

VOK_TEST(DevolucionesDemoTest)
#include "devoluciones_demo_tests.moc"
