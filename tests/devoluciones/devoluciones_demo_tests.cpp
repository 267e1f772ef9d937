// The return screens on the dev backend's demo shop, as `./scripts/run` shows them.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "support/demo_run.h"
#include "support/test_registry.h"

using demotest::DemoRun;

namespace {

// The controls a user can act on that a screen reader would meet without a name.
QStringList devolucionesSinNombre(QWidget* page) {
    QStringList out;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page) || w->focusPolicy() == Qt::NoFocus) continue;
        if (!(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
              qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w)))
            continue;
        if (qobject_cast<QPlainTextEdit*>(w) && w->accessibleName().isEmpty()) {
            out << QStringLiteral("QPlainTextEdit");
            continue;
        }
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        const QString name = qobject_cast<QComboBox*>(w) ? w->accessibleName() : (a ? a->text(QAccessible::Name) : QString());
        if (name.trimmed().isEmpty())
            out << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    }
    return out;
}

}  // namespace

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
                              << QStringList{"Editar devolución #1", "Producto dañado", "Taladro percutor 600W", "1850.00",
                                             "Saldo a favor total: L. 1850.00"};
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
        QCOMPARE(run.window->size(), QSize(1280, 720));
        QTest::qWait(300);
        const QStringList unnamed = devolucionesSinNombre(page);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
    }
};

VOK_TEST(DevolucionesDemoTest)
#include "devoluciones_demo_tests.moc"
