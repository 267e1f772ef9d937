// The customer screens on the dev backend's demo shop, as `./scripts/run` shows them.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "support/demo_run.h"
#include "support/test_registry.h"

using demotest::DemoRun;

namespace {

// The interactive controls a screen reader would meet without a name.
QStringList unnamedControls(QWidget* page) {
    // Walks the page's widgets, keeps those that are shown and can take focus, narrows them to the
    // four input kinds, then asks each for its accessible name. An empty list means a pass.
    QStringList out;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the control would show if the page did, so controls inside a
        // closed section are skipped.
        if (!w->isVisibleTo(page) || w->focusPolicy() == Qt::NoFocus) continue;
        if (!(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
              qobject_cast<QAbstractItemView*>(w)))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        // A combo box is asked for its own accessibleName, since its accessible interface can
        // answer with the selected entry on some platforms and hide a missing name.
        QString name = qobject_cast<QComboBox*>(w) ? w->accessibleName() : (a ? a->text(QAccessible::Name) : QString());
        if (name.trimmed().isEmpty())
            out << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    }
    return out;
}

}  // namespace

class ClientesDemoTest : public QObject {
    Q_OBJECT
private slots:
    void demoShopShowsItsCustomers_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("texts");
        // These texts are tied to the demo data: a nineteenth customer in the shop would break
        // this row.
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
        // A page whose minimum size exceeds the window can push it larger, so the size is compared
        // after the page is in.
        QCOMPARE(run.window->size(), QSize(1280, 720));
        // Runs the event loop a little longer so that controls added late are also scanned.
        QTest::qWait(300);
        const QStringList unnamed = unnamedControls(page);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
    }

    void narrowListIsNamedAndFits() {
        // At 700 pixels the screen uses its narrow layout with the filters folded under "Filtros",
        // so the folded fields are not part of the name check.
        DemoRun run(true, QSize(700, 720));
        QWidget* page = run.open("/clientes");
        QVERIFY(page);
        QVERIFY(DemoRun::missingFrom(page, {"Filtros", "Nuevo Cliente"}).isEmpty());
        QCOMPARE(run.window->size(), QSize(700, 720));
        const QStringList unnamed = unnamedControls(page);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
    }
};

VOK_TEST(ClientesDemoTest)
#include "clientes_demo_tests.moc"
