// Every control of the ingredient screens and dialogs carries a name a screen reader can say.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "ingredientes/ingredientes_fixture.h"
#include "router/fake_session.h"
#include "screens/ingredientes/produce_ingredient_dialog.h"
#include "screens/ingredientes/ingredientes_screen.h"
#include "screens/ingredientes/transfer_ingredient_dialog.h"
#include "screens/ingredientes/ver_ingrediente_screen.h"
#include "support/test_registry.h"
#include "widgets/accessible_names.h"

namespace {

// Asks the accessibility interface instead of the widget's accessibleName property, so a name
// derived from a button's text counts too. A widget without an interface gives an empty name and
// is therefore reported as unnamed.
QString ingredientesAccessibleName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// Visible controls a user can act on that have no name; combo boxes named by themselves
// or by the label they are the buddy of.
QStringList unnamedControls(QWidget* root) {
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // isVisibleTo(root) ignores whether root itself is on screen but still leaves out whatever
        // sits in a collapsed section. Widgets that take no focus are passed over, so a control
        // with Qt::NoFocus is not checked here.
        if (!w->isVisibleTo(root) || w->focusPolicy() == Qt::NoFocus) continue;
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            // The combo's own name wins; a buddy label is used only while that is empty. An
            // unnamed combo is listed with its current text, which helps to find it when the
            // comparison fails.
            QString own = c->accessibleName();
            for (QLabel* l : root->findChildren<QLabel*>())
                if (l->buddy() == c && own.isEmpty()) own = l->text();
            if (own.trimmed().isEmpty()) out << QStringLiteral("combo ") + c->currentText();
            continue;
        }
        const bool interactive = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<QAbstractItemView*>(w);
        if (interactive && ingredientesAccessibleName(w).trimmed().isEmpty())
            out << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    }
    return out;
}

// One compound ingredient with stock and a batch size. The same row fills the list and opens both
// dialogs.
Json accesibilidadFilas() {
    return Json::parse(R"([{"ingrediente":{"id":5,"nombre":"Masa","tipo":"Compuesto"},"sucursal_id":3,
                            "existencias":4,"cantidad_lote":2}])");
}

}  // namespace

class IngredientesAccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the tests of the class, so the names are in place before any
    // screen is built.
    void initTestCase() { accessible_names::install(); }

    void screensAndDialogsNameTheirControls_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1200;
        // Below the 800 tested for further down, the filters have to be opened by a click on their
        // header. Without it their controls would stay hidden and unnamedControls() would pass
        // over them.
        QTest::newRow("narrow, filters open") << 700;
    }
    void screensAndDialogsNameTheirControls() {
        QFETCH(int, width);
        IngredientesFixture f;
        f.backend.onJson("GET", "/api/ingredientes",
                         {{"data", accesibilidadFilas()}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 1}}}});
        f.backend.onJson("GET", "/api/productos/foraneas", {{"sucursales", ingredienteSucursales()}, {"marcas", Json::array()}});
        FakeSession session;
        session.keys = {"ingredientes.ver", "ingredientes.crear", "ingredientes.editar", "transferencias.crear"};
        auto* screen = new IngredientesScreen(*f.ingredientes, *f.service, session, std::nullopt);
        f.open(screen, width);
        // The check waits for the list, since a screen that is still loading does not yet have its
        // rows.
        QTRY_VERIFY(!screen->state().loading);
        if (width < 800) screen->filtrosHeader()->click();
        QCOMPARE(unnamedControls(screen), QStringList());

        // show() gives back a task that ends when the dialog closes. The dialog is cancelled and
        // the task awaited before the next one opens, so the two never overlap.
        QCoro::Task<void> produce = ProduceIngredientDialog::show(screen, accesibilidadFilas()[0], *f.ingredientes);
        auto* p = stock_test::openDialog<ProduceIngredientDialog>(screen);
        QVERIFY(p);
        QCOMPARE(unnamedControls(p), QStringList());
        p->cancelarButton()->click();
        QTRY_VERIFY(produce.isReady());

        QCoro::Task<void> transfer =
            TransferIngredientDialog::show(screen, accesibilidadFilas()[0], *f.ingredientes, ingredienteSucursales());
        auto* t = stock_test::openDialog<TransferIngredientDialog>(screen);
        QVERIFY(t);
        // The button that removes the date is hidden until a date is set, so one is set here to
        // bring that button into the check.
        t->setFecha(QDate(2025, 3, 7));
        QCOMPARE(unnamedControls(t), QStringList());
        t->cancelarButton()->click();
        QTRY_VERIFY(transfer.isReady());
    }

    // The record has one branch and one component, so the detail screen has content for both lists
    // when its controls are checked.
    void detailNamesItsControls() {
        IngredientesFixture f;
        f.backend.onJson("GET", "/api/ingredientes/9",
                         Json::parse(R"({"id":9,"nombre":"Salsa","tipo":"Compuesto",
                           "sucursales":[{"sucursal_id":3,"sucursal":{"nombre":"Centro"},"existencias":2}],
                           "componentes":[{"nombre":"Tomate","cantidad":1}]})"));
        f.backend.onJson("GET", "/api/productos/foraneas", {{"sucursales", ingredienteSucursales()}, {"marcas", Json::array()}});
        auto* screen = new VerIngredienteScreen(*f.ingredientes, *f.service, 9, f.session);
        f.open(screen, 900);
        QTRY_VERIFY(!screen->state().loading);
        QCOMPARE(unnamedControls(screen), QStringList());
    }
};

VOK_TEST(IngredientesAccessibilityTest)
#include "ingredientes_accessibility_tests.moc"
