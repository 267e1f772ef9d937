/*
 * Drives the create, edit and detail screens of a supplier against a scripted backend and checks
 * what is posted, which toast and page appear, and where the screen navigates. Replies are
 * scripted before a screen is opened, because the edit and detail screens read their supplier on
 * opening. Replies arrive through the event loop, so the tests wait with the QTRY_ macros before
 * they look at results. Rows added by a function ending in _data reach the test of the same name
 * through QFETCH. The moc include at the end is needed because the Q_OBJECT classes are defined in
 * this source file.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "screens/proveedores/proveedor_form_screen.h"
#include "screens/proveedores/ver_proveedor_screen.h"
#include "support/shown_texts.h"
#include "support/test_registry.h"
#include "widgets/form_field_row.h"
#include "proveedores_fixture.h"


namespace {
// The rtn is a JSON number on purpose: the edit form has to turn it into the text "8011".
const Json kAcme = {{"id", 4},           {"nombre", "Acme"},      {"categoria", "Servicios"}, {"rtn", 8011},
                    {"telefono", "9988"}, {"email", "a@acme.hn"}, {"direccion", "Col. Palmira"}};
}  // namespace

class ProveedorFormTest : public QObject {
    Q_OBJECT
private slots:
    void createSendsNameCategoryAndWhatIsFilled_data() {
        QTest::addColumn<QString>("rtn");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("name only") << QString() << QString()
                                   << QStringList{"nombre=Acme", "categoria=Productos"};
        QTest::newRow("blank rtn left out") << "   " << " a@b.hn "
                                            << QStringList{"nombre=Acme", "categoria=Productos", "email=a@b.hn"};
    }
    void createSendsNameCategoryAndWhatIsFilled() {
        QFETCH(QString, rtn);
        QFETCH(QString, email);
        QFETCH(QStringList, parts);
        ProveedoresFixture f;
        f.backend.onJson("POST", "/api/proveedores/store", {{"ok", true}});
        // The delay keeps the post pending for 300 ms, so the disabled button and the second press
        // are both checked before the reply comes.
        f.backend.setDelay("POST", "/api/proveedores/store", 300);
        auto* s = f.open(new CrearProveedorScreen(*f.service));
        // The test never picks a category; this preselected entry is where "categoria=Productos"
        // in the expected parts comes from.
        QCOMPARE(s->categoriaField()->currentText(), QStringLiteral("Productos"));
        s->nombreField()->setText(" Acme ");
        s->rtnField()->setText(rtn);
        s->emailField()->setText(email);
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        QVERIFY(!s->guardarButton()->isEnabled());
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);  // a second press sends nothing
        QTRY_COMPARE(f.nav.gone, QStringList({"/proveedores"}));
        QCOMPARE(f.posts("/api/proveedores/store").size(), 1);
        // The lists must match in length and order, so an extra empty "rtn=" part would fail here.
        QCOMPARE(formParts(f.posts("/api/proveedores/store")[0]), parts);
        QCOMPARE(f.lastToast(), QStringLiteral("Proveedor creado"));
    }

    void aBlankNameSendsNothing() {
        ProveedoresFixture f;
        auto* s = f.open(new CrearProveedorScreen(*f.service));
        s->nombreField()->setText("   ");
        QVERIFY(s->nombreRow()->error().isEmpty());  // not while typing
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        QCOMPARE(s->nombreRow()->error(), QStringLiteral("Ingrese nombre"));
        // Gives the event loop time to deliver a request sent by mistake; checked at once, the
        // list could be empty merely because nothing had arrived yet.
        QTest::qWait(50);
        QVERIFY(f.backend.requests().isEmpty());
    }

    // The toast joins a prefix that depends on the screen with the message from the 422 body.
    void aRefusalKeepsTheEntries_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("toast");
        QTest::newRow("create") << false << QStringLiteral("Error al crear: RTN inválido");
        QTest::newRow("edit") << true << QStringLiteral("Error al actualizar: RTN inválido");
    }
    void aRefusalKeepsTheEntries() {
        QFETCH(bool, edit);
        QFETCH(QString, toast);
        ProveedoresFixture f;
        // Only the edit row reads this; the create form opens without a request.
        f.backend.onJson("GET", "/api/proveedores/4", kAcme);
        f.backend.onJson("POST", "/api/proveedores/store", {{"message", "RTN inválido"}}, 422);
        f.backend.onJson("POST", "/api/proveedores/update/4", {{"message", "RTN inválido"}}, 422);
        // The cast gives both branches the base type, since ?: does not look for a common base of
        // two different derived pointers.
        ProveedorFormScreen* s = edit ? static_cast<ProveedorFormScreen*>(new EditarProveedorScreen(*f.service, 4))
                                      : new CrearProveedorScreen(*f.service);
        f.open(s);
        // In the edit row the button is enabled once the supplier has loaded, so the typing below
        // comes after the fields are filled.
        QTRY_VERIFY(s->guardarButton()->isEnabled());
        s->nombreField()->setText("Acme 2");
        s->rtnField()->setText("x");
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.lastToast(), toast);
        // The button must come back after a refusal so the user can correct the entries and save
        // again.
        QTRY_VERIFY(s->guardarButton()->isEnabled());
        QCOMPARE(s->nombreField()->text(), QStringLiteral("Acme 2"));
        QCOMPARE(s->rtnField()->text(), QStringLiteral("x"));
        QVERIFY(f.nav.gone.isEmpty());
    }

    // Unlike create, edit also sends emptied fields, which is how a stored value gets erased: the
    // blanked rtn goes out as "rtn=" and the cleared phone as "telefono=". Untouched fields go
    // back as they were loaded.
    void editLoadsAndSendsAllSixInOrder() {
        ProveedoresFixture f;
        f.backend.onJson("GET", "/api/proveedores/4", kAcme);
        f.backend.onJson("POST", "/api/proveedores/update/4", {{"ok", true}});
        auto* s = f.open(new EditarProveedorScreen(*f.service, 4));
        QCOMPARE(s->currentPage(), s->loadingPage());
        QTRY_VERIFY(s->guardarButton()->isEnabled());
        QCOMPARE(s->rtnField()->text(), QStringLiteral("8011"));
        QCOMPARE(s->categoriaField()->currentText(), QStringLiteral("Servicios"));
        s->rtnField()->setText("   ");
        s->telefonoField()->clear();
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        // Saving shows the loading page again, the same one as during the first read.
        QCOMPARE(s->currentPage(), s->loadingPage());
        QTRY_COMPARE(f.nav.gone, QStringList({"/proveedores"}));
        QCOMPARE(formParts(f.posts("/api/proveedores/update/4")[0]),
                 QStringList({"nombre=Acme", "categoria=Servicios", "rtn=", "telefono=", "email=a@acme.hn",
                              "direccion=Col. Palmira"}));
        QCOMPARE(f.lastToast(), QStringLiteral("Proveedor actualizado"));
    }

    void aStoredCategoryOutsideTheFourGoesBackUnchanged() {
        ProveedoresFixture f;
        f.backend.onJson("GET", "/api/proveedores/4", {{"id", 4}, {"nombre", "Acme"}, {"categoria", "Otros"}});
        f.backend.onJson("POST", "/api/proveedores/update/4", {{"ok", true}});
        auto* s = f.open(new EditarProveedorScreen(*f.service, 4));
        QTRY_VERIFY(s->guardarButton()->isEnabled());
        // An index of -1 means no entry is selected, so the "Otros" posted below has to come from
        // the loaded supplier and not from a choice in the list.
        QCOMPARE(s->categoriaField()->currentIndex(), -1);
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.posts("/api/proveedores/update/4").size(), 1);
        QCOMPARE(f.posts("/api/proveedores/update/4")[0].partText("categoria"), QStringLiteral("Otros"));
    }

    // A failed load or an answer that is no supplier leaves nothing to save: a save would
    // erase the stored fields the form never showed.
    void withoutALoadedSupplierNothingIsSent_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("failure") << 500 << Json({{"message", "Falla"}})
                                 << QStringLiteral("Error cargando proveedor: Falla");
        // A 200 status alone does not count as a loaded supplier. An array carries no message, so
        // the toast ends in the screen's own text.
        QTest::newRow("not a map") << 200 << Json::array()
                                   << QStringLiteral("Error cargando proveedor: No se encontró el proveedor");
    }
    void withoutALoadedSupplierNothingIsSent() {
        QFETCH(int, status);
        QFETCH(Json, reply);
        QFETCH(QString, toast);
        ProveedoresFixture f;
        f.backend.onJson("GET", "/api/proveedores/4", reply, status);
        auto* s = f.open(new EditarProveedorScreen(*f.service, 4));
        // Waits on busy because it drops after a failed load too, whereas the save button stays
        // disabled here.
        QTRY_VERIFY(!s->state().busy);
        QCOMPARE(f.lastToast(), toast);
        QVERIFY(!s->guardarButton()->isEnabled());
        QVERIFY(s->volverButton()->isEnabled());
        // With a name filled in, the blank-name check cannot be what stops the save.
        s->nombreField()->setText("Otro");
        // Called directly because a click on a disabled button never reaches the handler; the
        // method itself has to refuse.
        s->_guardar();
        QTest::qWait(50);
        QVERIFY(f.posts("/api/proveedores/update/4").isEmpty());
        QTest::mouseClick(s->volverButton(), Qt::LeftButton);
        QCOMPARE(f.nav.gone, QStringList({"/proveedores"}));
    }
};
VOK_TEST(ProveedorFormTest)

class VerProveedorScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Missing keys, null and the empty string are shown as "-", but a value of only spaces is
    // kept, so three spaces of rtn give "RTN:" followed by four spaces. A numeric phone is shown
    // as its digits.
    void showsTheFieldsAsTheyCame_data() {
        QTest::addColumn<Json>("proveedor");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("full") << Json({{"id", 4}, {"nombre", "Acme"}, {"categoria", "Servicios"}, {"rtn", "0801"},
                                       {"telefono", 99887766}, {"email", "a@acme.hn"}, {"direccion", "Centro"}})
                              << "Acme"
                              << QStringList{"Categoría: Servicios", "RTN: 0801", "Teléfono: 99887766",
                                             "Email: a@acme.hn", "Dirección: Centro"};
        QTest::newRow("blanks, empties and nothing")
            << Json({{"id", 4}, {"rtn", "   "}, {"email", ""}, {"telefono", nullptr}}) << "-"
            << QStringList{"Categoría: -", "RTN:    ", "Teléfono: -", "Email: -", "Dirección: -"};
    }
    void showsTheFieldsAsTheyCame() {
        QFETCH(Json, proveedor);
        QFETCH(QString, nombre);
        QFETCH(QStringList, lineas);
        ProveedoresFixture f;
        f.backend.onJson("GET", "/api/proveedores/4", proveedor);
        auto* s = f.open(new VerProveedorScreen(*f.service, f.session, 4));
        QTRY_VERIFY(!s->state().cargando);
        QCOMPARE(s->nombreLabel()->text(), nombre);
        QCOMPARE(s->lineas(), lineas);
        // The button is there because the fixture's default keys include "proveedores.editar".
        QVERIFY(s->editarButton()->isVisible());
        QTest::mouseClick(s->editarButton(), Qt::LeftButton);
        QTest::mouseClick(s->backButton(), Qt::LeftButton);
        // Navigation is recorded in click order, and the screen still takes the second click after
        // the first one has navigated.
        QCOMPARE(f.nav.gone, QStringList({"/proveedores/editar/4", "/proveedores"}));
    }

    void noSupplierShowsNotFound_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("404") << 404 << QStringLiteral("Error cargando proveedor: No existe");
    }
    void noSupplierShowsNotFound() {
        QFETCH(int, status);
        QFETCH(QString, toast);
        ProveedoresFixture f;
        f.backend.onJson("GET", "/api/proveedores/4", status == 200 ? Json("x") : Json({{"message", "No existe"}}),
                         status);
        auto* s = f.open(new VerProveedorScreen(*f.service, f.session, 4));
        QTRY_VERIFY(!s->state().cargando);
        // A 404 has a page of its own, apart from other failed reads. The cast is there because
        // QCOMPARE wants both sides to have the same type.
        QCOMPARE(s->currentPage(), static_cast<QWidget*>(s->notFoundLabel()));
        QCOMPARE(s->notFoundLabel()->text(), QStringLiteral("No se encontró el proveedor"));
        QCOMPARE(f.lastToast(), toast);
        QVERIFY(!s->editarButton()->isVisible());
    }

    // A read that failed (an error status, a reply that is no supplier) found nothing: it
    // says why in place, with "Reintentar", which reads again and shows the supplier.
    void aFailedReadIsToldInPlace_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("reply");
        QTest::newRow("server down") << 500 << Json({{"message", "Sin base"}});
        QTest::newRow("not a map") << 200 << Json("x");
    }
    void aFailedReadIsToldInPlace() {
        QFETCH(int, status);
        QFETCH(Json, reply);
        ProveedoresFixture f;
        f.backend.onJson("GET", "/api/proveedores/4", reply, status);
        auto* s = f.open(new VerProveedorScreen(*f.service, f.session, 4));
        QTRY_VERIFY(!s->state().cargando);
        QVERIFY(s->currentPage() != static_cast<QWidget*>(s->notFoundLabel()));
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error cargando proveedor: ")));
        // The reason is on the screen as well as in the toast.
        QVERIFY(vok::test::shownTexts(s).contains(f.lastToast()));
        QVERIFY(!s->editarButton()->isVisible());
        QAbstractButton* retry = vok::test::visibleButton(s, QStringLiteral("Reintentar"));
        QVERIFY(retry);
        // The reply has to be swapped before the click, or the retry would read the same failure
        // again.
        f.backend.replaceJson("GET", "/api/proveedores/4", kAcme);
        retry->click();
        QTRY_COMPARE(s->nombreLabel()->text(), QStringLiteral("Acme"));
        QVERIFY(!vok::test::visibleButton(s, QStringLiteral("Reintentar")));
        QVERIFY(s->editarButton()->isVisible());
    }

    // The edit form's failed read: the error and "Reintentar" in place of the fields;
    // the retry loads the supplier and the form can save.
    void theEditFormRetriesItsFailedRead() {
        ProveedoresFixture f;
        f.backend.onJson("GET", "/api/proveedores/4", {{"message", "Sin base"}}, 500);
        auto* s = f.open(new EditarProveedorScreen(*f.service, 4));
        QTRY_VERIFY(!s->state().busy);
        // The button is hidden along with the fields, not just disabled, while the error takes
        // their place.
        QVERIFY(!s->guardarButton()->isVisible());
        QAbstractButton* retry = vok::test::visibleButton(s, QStringLiteral("Reintentar"));
        QVERIFY(retry);
        QVERIFY(vok::test::shownTexts(s).contains(QStringLiteral("Error cargando proveedor: Sin base")));
        f.backend.replaceJson("GET", "/api/proveedores/4", kAcme);
        retry->click();
        // Visible means the fields are back; enabled means a supplier is loaded and can be saved.
        QTRY_VERIFY(s->guardarButton()->isVisible() && s->guardarButton()->isEnabled());
        QCOMPARE(s->nombreField()->text(), QStringLiteral("Acme"));
    }

    // Without the edit key editarButton() is null rather than hidden, so code that uses it must
    // check the pointer first.
    void aViewerSeesNoEdit() {
        ProveedoresFixture f({"proveedores.ver"});
        f.backend.onJson("GET", "/api/proveedores/4", kAcme);
        auto* s = f.open(new VerProveedorScreen(*f.service, f.session, 4));
        QTRY_VERIFY(!s->state().cargando);
        QVERIFY(!s->editarButton());
    }
};
VOK_TEST(VerProveedorScreenTest)

#include "proveedor_screens_tests.moc"
