// The customer screens on the dev backend's demo shop, as `./scripts/run` shows them.
#include <QTest>

#include "support/demo_run.h"
#include "support/test_registry.h"

using demotest::DemoRun;

class ClientesDemoTest : public QObject {
    Q_OBJECT
private slots:
    void demoShopShowsItsCustomers_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("list") << "/clientes" << QStringList{"Ferretería El Constructor", "Total: 18 clientes", "Nuevo Cliente"};
        QTest::newRow("detail") << "/clientes/ver/2"
                                << QStringList{"Cliente #2", "L. 350.00", "Francisco Morazán", "Tegucigalpa"};
        QTest::newRow("new") << "/clientes/nuevo" << QStringList{"Nuevo Cliente", "Honduras"};
        QTest::newRow("sales") << "/clientes/2/ventas" << QStringList{"María López", "Saldo: L. 350.00", "Crédito: L. 5000.00"};
    }
    void demoShopShowsItsCustomers() {
        QFETCH(QString, path);
        QFETCH(QStringList, texts);
        DemoRun run;
        QVERIFY2(run.loadError.isEmpty(), qPrintable(run.loadError));
        QWidget* page = run.open(path);
        QVERIFY(page);
        const QString missing = DemoRun::missingFrom(page, texts);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QCOMPARE(run.window->size(), QSize(1280, 720));
    }
};

VOK_TEST(ClientesDemoTest)
#include "clientes_demo_tests.moc"
