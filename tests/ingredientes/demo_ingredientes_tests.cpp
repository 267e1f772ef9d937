// The dev backend's demo ingredients answer the screens as the backend does.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "demo_business.h"
#include "ingredientes/ingredientes_fixture.h"
#include "router/fake_session.h"
#include "screens/ingredientes/ingredientes_screen.h"
#include "screens/ingredientes/produce_ingredient_dialog.h"
#include "screens/ingredientes/ver_ingrediente_screen.h"
#include "support/test_registry.h"
#include "widgets/pager_bar.h"
#include "widgets/rows_table_model.h"

class DemoIngredientesTest : public QObject {
    Q_OBJECT
private slots:
    void listDetailAndProductionOnTheDemo() {
        IngredientesFixture f;
        QCOMPARE(vok::devbackend::loadDemoBusiness(f.backend, QStringLiteral(VOK_DEV_FIXTURES_DIR)), QString());
        FakeSession session;
        session.keys = {"ingredientes.ver", "ingredientes.editar", "transferencias.crear"};
        session.admin = true;
        auto* screen = new IngredientesScreen(*f.ingredientes, *f.service, session, 1);
        f.open(screen, 1200);
        QTRY_VERIFY(!screen->state().loading);
        QVERIFY(screen->model()->rowCount() > 3);
        QTRY_COMPARE(screen->sucursalCombo()->currentText(), QStringLiteral("Casa Matriz"));
        for (int r = 0; r < screen->model()->rowCount(); ++r)
            QCOMPARE(screen->model()->textAt(r, 5), QStringLiteral("Casa Matriz"));

        screen->searchField()->setText(QStringLiteral("salsa"));
        QTRY_VERIFY(!screen->state().loading);
        QCOMPARE(screen->model()->rowCount(), 1);
        QCOMPARE(screen->model()->textAt(0, 4), QStringLiteral("6"));
        screen->runAction(screen->model()->rowAt(0), QStringLiteral("Producir"));
        auto* dialog = stock_test::openDialog<ProduceIngredientDialog>(screen);
        QVERIFY(dialog);
        dialog->lotesEdit()->setText(QStringLiteral("2"));
        dialog->producirButton()->click();
        QTRY_VERIFY(f.toasts->has(QStringLiteral("Producción registrada (+5 L)")));
        QTRY_COMPARE(screen->model()->textAt(0, 4), QStringLiteral("11"));

        auto* ver = new VerIngredienteScreen(*f.ingredientes, *f.service, 8);
        ver->show();
        QTRY_VERIFY(!ver->state().loading);
        QCOMPARE(ver->componentLines(), QStringList({"Harina de trigo|1 kg", "Leche entera|0.3 L", "Huevos|2 u"}));
        QCOMPARE(ver->stockLines().size(), 2);
        delete ver;
    }
};

VOK_TEST(DemoIngredientesTest)
#include "demo_ingredientes_tests.moc"
