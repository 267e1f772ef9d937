// The dev backend's demo ingredients answer the screens as the backend does.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "demo_business.h"
#include "ingredientes/ingredientes_fixture.h"
#include "router/fake_session.h"
#include "screens/ingredientes/componentes_editor.h"
#include "screens/ingredientes/crear_ingrediente_screen.h"
#include "screens/ingredientes/editar_ingrediente_screen.h"
#include "screens/ingredientes/ingredient_stock_adjust_dialog.h"
#include "screens/ingredientes/ingredientes_screen.h"
#include "screens/ingredientes/movimientos_ingrediente_screen.h"
#include "screens/ingredientes/produce_ingredient_dialog.h"
#include "screens/ingredientes/ver_ingrediente_screen.h"
#include "support/test_registry.h"
#include "screens/stock/movimientos_producto_model.h"
#include "widgets/pager_bar.h"
#include <QLabel>
#include "widgets/rows_table_model.h"

// Each slot builds its own fixture and loads the demo data into it again, so the expected numbers
// are those of a fresh load: stock 6 before the production, 48 before the adjustment, id 9 for the
// first ingredient created.
class DemoIngredientesTest : public QObject {
    Q_OBJECT
private slots:
    void listDetailAndProductionOnTheDemo() {
        IngredientesFixture f;
        // The loader's result is compared with an empty text instead of being tested as a flag, so
        // a failed load prints what the loader returned and ends the slot before a screen is built
        // on missing data.
        QCOMPARE(vok::devbackend::loadDemoBusiness(f.backend, QStringLiteral(VOK_DEV_FIXTURES_DIR)), QString());
        FakeSession session;
        session.keys = {"ingredientes.ver", "ingredientes.editar", "transferencias.crear"};
        session.admin = true;
        auto* screen = new IngredientesScreen(*f.ingredientes, *f.service, session, 1);
        f.open(screen, 1200);
        QTRY_VERIFY(!screen->state().loading);
        // More than three rows must be there before the search; otherwise the single row found for
        // "salsa" further down would not prove that the filter narrowed the list.
        QVERIFY(screen->model()->rowCount() > 3);
        QTRY_COMPARE(screen->sucursalCombo()->currentText(), QStringLiteral("Casa Matriz"));
        for (int r = 0; r < screen->model()->rowCount(); ++r)
            QCOMPARE(screen->model()->textAt(r, 5), QStringLiteral("Casa Matriz"));

        screen->searchField()->setText(QStringLiteral("salsa"));
        // QTRY_VERIFY tests its condition at once and the row count after it is compared without a
        // wait, so this step relies on the loading flag going up as soon as the search text is
        // set.
        QTRY_VERIFY(!screen->state().loading);
        QCOMPARE(screen->model()->rowCount(), 1);
        QCOMPARE(screen->model()->textAt(0, 4), QStringLiteral("6"));
        screen->runAction(screen->model()->rowAt(0), QStringLiteral("Producir"));
        auto* dialog = stock_test::openDialog<ProduceIngredientDialog>(screen);
        QVERIFY(dialog);
        // Two batches add 5 L, so the demo recipe yields 2.5 L per batch; the stock column then
        // goes from 6 to 11.
        dialog->lotesEdit()->setText(QStringLiteral("2"));
        dialog->producirButton()->click();
        QTRY_VERIFY(f.toasts->has(QStringLiteral("Producción registrada (+5 L)")));
        QTRY_COMPARE(screen->model()->textAt(0, 4), QStringLiteral("11"));

        auto* ver = new VerIngredienteScreen(*f.ingredientes, *f.service, 8, f.session);
        ver->show();
        QTRY_VERIFY(!ver->state().loading);
        QCOMPARE(ver->componentLines(), QStringList({"Harina de trigo|1 kg", "Leche entera|0.3 L", "Huevos|2 u"}));
        QCOMPARE(ver->stockLines().size(), 2);
        // This screen was shown on its own, not through the fixture's open(), so the slot deletes
        // it while the services it was built on still exist.
        delete ver;
    }

    void movementsAndAdjustmentOnTheDemo() {
        IngredientesFixture f;
        QCOMPARE(vok::devbackend::loadDemoBusiness(f.backend, QStringLiteral(VOK_DEV_FIXTURES_DIR)), QString());
        auto* screen = new MovimientosIngredienteScreen(*f.ingredientes, 1, f.session);
        f.open(screen, 1300);
        QTRY_VERIFY(!screen->state().loading);
        QCOMPARE(screen->nombreLabel()->text(), QStringLiteral("Harina de trigo"));
        // A whole stock is printed without decimals, 48, and a fractional one with two, 22.50.
        QCOMPARE(screen->chipTexts(), QStringList({"Casa Matriz: 48", "Sucursal San Pedro Sula: 22.50"}));
        QCOMPARE(screen->model()->rowCount(), 2);
        screen->registrarButton()->click();
        auto* dialog = stock_test::openDialog<IngredientStockAdjustDialog>(screen);
        QVERIFY(dialog);
        dialog->salidaButton()->click();
        dialog->cantidadEdit()->setText(QStringLiteral("3"));
        dialog->motivoEdit()->setText(QStringLiteral("Merma"));
        dialog->guardarButton()->click();
        QTRY_VERIFY(f.toasts->has(QStringLiteral("Ajuste guardado")));
        // Two movements plus the new exit make three. The count is waited for because the toast
        // can come before the history is read again; the loading flag then guards the chips, where
        // 48 - 3 gives 45.
        QTRY_COMPARE(screen->model()->rowCount(), 3);
        QTRY_VERIFY(!screen->state().loading);
        QCOMPARE(screen->chipTexts().first(), QStringLiteral("Casa Matriz: 45"));
        // The newest movement shows the stock it left; the opening one what was there before.
        QCOMPARE(screen->model()->cellText(0, MovimientosTableModel::StockResultante), QStringLiteral("45"));
        QCOMPARE(screen->model()->cellText(0, MovimientosTableModel::Notas), QStringLiteral("Merma"));
    }

    void createCopyAndEditOnTheDemo() {
        IngredientesFixture f;
        QCOMPARE(vok::devbackend::loadDemoBusiness(f.backend, QStringLiteral(VOK_DEV_FIXTURES_DIR)), QString());
        // A copy of the pizza dough keeps its recipe and lands in the list.
        auto* crear = new CrearIngredienteScreen(*f.ingredientes, *f.service, 8);
        f.open(crear, 1100);
        QTRY_VERIFY(!crear->state().saving && crear->componentes()->optionsLoaded());
        QCOMPARE(crear->nombreEdit()->text(), QStringLiteral("Masa para pizza + Copia"));
        QCOMPARE(crear->componentes()->rows().size(), std::size_t(3));
        crear->guardarButton()->click();
        QTRY_VERIFY(f.toasts->has(QStringLiteral("Ingrediente creado")));
        // The copy is looked up as id 9, and the edit part below opens that same id, so both
        // depend on the id the demo backend gives to its first new ingredient.
        const Json copia = QCoro::waitFor(f.ingredientes->obtenerIngrediente(9));
        QCOMPARE(copia["nombre"], Json("Masa para pizza + Copia"));
        QCOMPARE(copia["componentes"].size(), std::size_t(3));

        auto* editar = new EditarIngredienteScreen(*f.ingredientes, *f.service, 9);
        f.open(editar, 1100);
        QTRY_VERIFY(!editar->state().busy);
        QCOMPARE(editar->stockLines().first(), QStringLiteral("Casa Matriz|Existencias: 0 | Umbral: 2"));
        editar->umbralEdit()->setText(QStringLiteral("5"));
        editar->guardarUmbralButton()->click();
        QTRY_VERIFY(f.toasts->has(QStringLiteral("Umbral mínimo actualizado")));
        // The threshold has its own save button, which leaves the form open. The stock lines are
        // read after the busy flag drops, so that they show the saved 5 and not the earlier 2.
        QTRY_VERIFY(!editar->state().busy);
        QCOMPARE(editar->stockLines().first(), QStringLiteral("Casa Matriz|Existencias: 0 | Umbral: 5"));
        editar->nombreEdit()->setText(QStringLiteral("Masa integral"));
        editar->guardarButton()->click();
        QTRY_VERIFY(f.toasts->has(QStringLiteral("Ingrediente actualizado")));
        const Json editado = QCoro::waitFor(f.ingredientes->obtenerIngrediente(9));
        QCOMPARE(editado["nombre"], Json("Masa integral"));
    }
};

VOK_TEST(DemoIngredientesTest)
#include "demo_ingredientes_tests.moc"
