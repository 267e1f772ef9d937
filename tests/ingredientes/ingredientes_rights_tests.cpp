// Stock actions of the ingredient screens ask for the same rights as the list: a transfer
// from the detail screen needs "transferencias.crear", a manual adjustment from the
// movements screen "ingredientes.editar" (not only "ingredientes.ver").

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include "ingredientes/ingredientes_fixture.h"
#include "screens/ingredientes/movimientos_ingrediente_screen.h"
#include "screens/ingredientes/ver_ingrediente_screen.h"
#include "support/test_registry.h"

namespace {

// Opens the detail and movements screens with and without the right their stock action needs, and
// compares what they offer. Each data row names the screen, the right and whether it is held; the
// test takes the right out of the fixture's full set, registers the replies, opens the screen and
// waits for loading to end. The ingredient built here is the whole detail reply and also the
// "ingrediente" part of the movements reply.
Json ingredienteConStock() {
    return Json::parse(R"({"id": 5, "nombre": "Harina", "tipo": "Simple",
      "sucursales": [{"sucursal_id": 3, "ingrediente_id": 5, "sucursal": {"nombre": "Centro"}, "existencias": 4}]})");
}

}  // namespace

class IngredientesRightsTest : public QObject {
    Q_OBJECT
private slots:
    void stockActionsFollowTheirRight_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("granted");
        QTest::newRow("detail, with the transfer right") << "detalle" << "transferencias.crear" << true;
        QTest::newRow("detail, without it") << "detalle" << "transferencias.crear" << false;
        QTest::newRow("movements, with the edit right") << "movimientos" << "ingredientes.editar" << true;
        QTest::newRow("movements, with only the view right") << "movimientos" << "ingredientes.editar" << false;
    }
    void stockActionsFollowTheirRight() {
        QFETCH(QString, screen);
        QFETCH(QString, right);
        QFETCH(bool, granted);
        IngredientesFixture f;
        // Done before the screen is built. Without "ingredientes.editar", for example, the session
        // still holds the view, create and transfer rights.
        if (!granted) f.session.keys.remove(right);
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/foraneas"),
                         {{"sucursales", ingredienteSucursales()}, {"marcas", Json::array()}});
        if (screen == QLatin1String("detalle")) {
            f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/ingredientes/5"), ingredienteConStock());
            auto* ver = new VerIngredienteScreen(*f.ingredientes, *f.service, 5, f.session);
            f.open(ver, 900);
            QTRY_VERIFY(!ver->state().loading);
            // The stock line shows with or without the right, so a missing button below is due to
            // the right and not to missing stock.
            QCOMPARE(ver->stockLines().size(), 1);
            QCOMPARE(ver->transferButtons().size(), granted ? 1 : 0);
        } else {
            f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/ingredientes/5/movimientos"),
                             {{"ingrediente", ingredienteConStock()}, {"data", Json::array()}});
            auto* mov = new MovimientosIngredienteScreen(*f.ingredientes, 5, f.session);
            f.open(mov, 1200);
            QTRY_VERIFY(!mov->state().loading);
            QCOMPARE(mov->registrarButton()->isVisible(), granted);
            QCOMPARE(mov->registrarButton()->isEnabled(), granted);
            // Called directly, past the button, because the method itself must refuse when the
            // right is missing.
            mov->registrarAjuste();
            if (granted) {
                QDialog* d = nullptr;
                // Looks the dialog up again on each try; the null test comes first, so isVisible()
                // is not called before it exists.
                QTRY_VERIFY((d = mov->findChild<QDialog*>()) && d->isVisible());
                d->reject();
            } else {
                // An absence cannot be polled for, so the event loop gets 50 ms in which a dialog
                // could appear.
                QTest::qWait(50);
                QVERIFY(!mov->findChild<QDialog*>());
            }
        }
    }
};

VOK_TEST(IngredientesRightsTest)
#include "ingredientes_rights_tests.moc"
