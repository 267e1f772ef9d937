/*
 * Tests the three screens for one table: creating, editing and viewing it. A test registers the
 * backend's replies, opens a screen through MesasFixture, works its fields and buttons, and then
 * compares the posted form parts, the last toast and the paths recorded in nav.gone. The two forms
 * differ in what they send: creating leaves untouched fields out, while editing sends a field the
 * user emptied as an empty value. Because load and save finish later, tests wait on the screen's
 * state flags, its buttons or the recorded traffic before they check results.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "screens/mesas/crear_mesa_screen.h"
#include "screens/mesas/editar_mesa_screen.h"
#include "screens/mesas/mesa_form.h"
#include "screens/mesas/ver_mesa_screen.h"
#include "support/test_registry.h"
#include "widgets/record_pages.h"
#include "widgets/form_field_row.h"
#include "mesas_fixture.h"

using vok::test::RecordedRequest;


namespace {
// A complete table, used for loads that should succeed. Its capacity is a number, while the form
// and the viewer have to show it as text.
const Json kT1 = {{"id", 3}, {"nombre", "T1"}, {"capacidad", 4}, {"estado", "Ocupada"}, {"comentarios", "x"}};
}  // namespace

class CrearMesaScreenTest : public QObject {
    Q_OBJECT
private slots:
    void savesTrimmedFieldsAndLeavesEmptyOnesOut() {
        MesasFixture f;
        f.backend.onJson("POST", "/api/mesas/store", {{"message", "ok"}}, 201);
        // The delay keeps the save under way long enough to see the disabled button and to click
        // it a second time.
        f.backend.setDelay("POST", "/api/mesas/store", 300);
        auto* s = f.open(new CrearMesaScreen(*f.service));
        s->campos()->nombre()->setText(" Terraza 1 ");
        s->campos()->capacidad()->setText("4");
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        QVERIFY(!s->guardarButton()->isEnabled());
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);  // no second request
        // Leaving for the list marks the end of the save. Only then does a count of one post show
        // that the second click was ignored.
        QTRY_COMPARE(f.nav.gone, QStringList({"/mesas"}));
        QCOMPARE(f.posts("/api/mesas/store").size(), 1);
        // The name is trimmed, and the state and comments, never touched, are absent altogether
        // instead of being sent empty.
        QCOMPARE(formParts(f.posts("/api/mesas/store")[0]), QStringList({"nombre=Terraza 1", "capacidad=4"}));
        QCOMPARE(f.lastToast(), QStringLiteral("Mesa creada"));
        QVERIFY(!f.lastToastIsError());
    }

    void aBlankNameSendsNothing() {
        MesasFixture f;
        auto* s = f.open(new CrearMesaScreen(*f.service));
        s->campos()->nombre()->setText("   ");
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        QCOMPARE(s->campos()->nombreRow()->error(), QStringLiteral("Ingrese nombre"));
        // Leaves time for a stray request to show up. The check covers requests of any kind, so it
        // also shows that opening this screen loads nothing.
        QTest::qWait(50);
        QVERIFY(f.backend.requests().isEmpty());
        QVERIFY(s->guardarButton()->isEnabled());
    }

    void aRefusalKeepsTheFields() {
        MesasFixture f;
        f.backend.onJson("POST", "/api/mesas/store", {{"message", "La capacidad debe ser un número entero."}}, 422);
        auto* s = f.open(new CrearMesaScreen(*f.service));
        s->campos()->nombre()->setText("Patio");
        // The form does not check that the capacity is a number: "muchas" is sent as typed and it
        // is the backend that refuses it.
        s->campos()->capacidad()->setText("muchas");
        s->campos()->comentarios()->setPlainText("afuera");
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        // A refusal does not navigate, so the end of the attempt is read from the saving flag.
        QTRY_VERIFY(!s->state().guardando);
        QCOMPARE(f.lastToast(), QStringLiteral("Error al crear: La capacidad debe ser un número entero."));
        QVERIFY(f.lastToastIsError());
        QVERIFY(f.nav.gone.isEmpty());
        QCOMPARE(s->campos()->capacidad()->text(), QStringLiteral("muchas"));
        QCOMPARE(s->campos()->comentarios()->toPlainText(), QStringLiteral("afuera"));
        QVERIFY(s->guardarButton()->isEnabled());
    }

    void backLeadsToTheList() {
        MesasFixture f;
        auto* s = f.open(new CrearMesaScreen(*f.service));
        QCOMPARE(s->backButton()->toolTip(), QStringLiteral("Volver"));
        QTest::mouseClick(s->backButton(), Qt::LeftButton);
        // Navigation is only recorded here, so the screen is still there after the first click and
        // both buttons can be tried in turn.
        QTest::mouseClick(s->volverButton(), Qt::LeftButton);
        QCOMPARE(f.nav.gone, QStringList({"/mesas", "/mesas"}));
    }
};
VOK_TEST(CrearMesaScreenTest)

class EditarMesaScreenTest : public QObject {
    Q_OBJECT
private slots:
    void loadsAndSendsEveryFieldInOrderWithEmptiedOnesEmpty() {
        MesasFixture f;
        f.backend.onJson("GET", "/api/mesas/3", kT1);
        f.backend.onJson("POST", "/api/mesas/update/3", {{"message", "ok"}});
        auto* s = f.open(new EditarMesaScreen(*f.service, 3));
        // The reply has not been handled yet at this point: the loading page hides the form and
        // saving is blocked, so empty fields cannot overwrite the stored table.
        QCOMPARE(s->currentPage(), s->loadingPage());
        QVERIFY(!s->guardarButton()->isEnabled());
        QTRY_VERIFY(!s->state().cargando);
        QCOMPARE(s->campos()->nombre()->text(), QStringLiteral("T1"));
        QCOMPARE(s->campos()->capacidad()->text(), QStringLiteral("4"));
        QCOMPARE(s->campos()->estadoCombo()->currentText(), QStringLiteral("Ocupada"));
        QCOMPARE(s->campos()->comentarios()->toPlainText(), QStringLiteral("x"));
        // Emptying a loaded field has to reach the backend as "comentarios=". Were it left out, as
        // in the create form, the request would not tell the backend that the old comment was
        // removed.
        s->campos()->comentarios()->clear();
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.nav.gone, QStringList({"/mesas"}));
        QCOMPARE(formParts(f.posts("/api/mesas/update/3")[0]),
                 QStringList({"nombre=T1", "capacidad=4", "estado=Ocupada", "comentarios="}));
        QCOMPARE(f.lastToast(), QStringLiteral("Mesa actualizada"));
    }

    // The state: none loaded sends none; one outside the four goes back as it came
    // unless the user picks another.
    void theStateIsSentOnlyWhenSet_data() {
        QTest::addColumn<Json>("estado");
        QTest::addColumn<int>("shownIndex");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QStringList>("parts");
        // An index of -1 means nothing is selected in the drop-down. With no state loaded and none
        // picked, the estado part is missing from the post.
        QTest::newRow("none") << Json() << -1 << QString() << QStringList{"nombre=T1", "capacidad=4"};
        // "Sucia" is not among the four entries, so the drop-down shows nothing, yet the value is
        // kept aside and sent back. Saving another field therefore does not erase a state this
        // form does not know.
        QTest::newRow("outside the four") << Json("Sucia") << -1 << QString()
                                          << QStringList{"nombre=T1", "capacidad=4", "estado=Sucia"};
        QTest::newRow("outside, then picked") << Json("Sucia") << -1 << QStringLiteral("Reservada")
                                              << QStringList{"nombre=T1", "capacidad=4", "estado=Reservada"};
        QTest::newRow("none, then picked") << Json() << -1 << QStringLiteral("Cerrada")
                                           << QStringList{"nombre=T1", "capacidad=4", "estado=Cerrada"};
    }
    void theStateIsSentOnlyWhenSet() {
        QFETCH(Json, estado);
        QFETCH(int, shownIndex);
        QFETCH(QString, pick);
        QFETCH(QStringList, parts);
        MesasFixture f;
        // The capacity is text here, unlike in kT1, and still goes out as capacidad=4.
        Json mesa = {{"id", 3}, {"nombre", "T1"}, {"capacidad", "4"}};
        // A null leaves the key out of the reply altogether, which is the case of a table without
        // a state.
        if (!estado.is_null()) mesa["estado"] = estado;
        f.backend.onJson("GET", "/api/mesas/3", mesa);
        f.backend.onJson("POST", "/api/mesas/update/3", {{"message", "ok"}});
        auto* s = f.open(new EditarMesaScreen(*f.service, 3));
        QTRY_VERIFY(s->guardarButton()->isEnabled());
        QComboBox* combo = s->campos()->estadoCombo();
        QCOMPARE(combo->currentIndex(), shownIndex);
        // Still four entries: an unknown loaded state is not added to the list of choices.
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->itemText(0), QStringLiteral("Libre"));
        if (!pick.isEmpty()) {
            const int i = combo->findText(pick);
            combo->setCurrentIndex(i);
            // Changing the index from code does not emit activated, so the signal of a real pick
            // is sent by hand. The picked state then has to win over the loaded one, or fill in
            // for a missing one.
            emit combo->activated(i);
        }
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.posts("/api/mesas/update/3").size(), 1);
        QCOMPARE(formParts(f.posts("/api/mesas/update/3")[0]), parts);
    }

    // A failed load or an answer that is no table leaves nothing to save.
    void withoutALoadedTableNothingCanBeSaved_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("failure") << 404 << Json({{"message", "No existe"}})
                                 << QStringLiteral("Error cargando mesa: No existe");
        // The array holds a valid table and the status is 200, yet the answer counts as a failure,
        // because the screen needs the object itself.
        QTest::newRow("not an object") << 200 << Json::array({kT1})
                                       << QStringLiteral("Error cargando mesa: Respuesta inválida del servidor");
    }
    void withoutALoadedTableNothingCanBeSaved() {
        QFETCH(int, status);
        QFETCH(Json, reply);
        QFETCH(QString, toast);
        MesasFixture f;
        f.backend.onJson("GET", "/api/mesas/3", reply, status);
        auto* s = f.open(new EditarMesaScreen(*f.service, 3));
        QTRY_VERIFY(!s->state().cargando);
        QCOMPARE(f.lastToast(), toast);
        QVERIFY(s->campos()->nombre()->text().isEmpty());
        QVERIFY(!s->guardarButton()->isEnabled());
        // A name is filled in so that a blank name cannot be the reason why nothing is sent.
        s->campos()->nombre()->setText("Nueva");
        // Called directly to get past the disabled button: the save itself has to refuse when no
        // table was loaded.
        s->_guardar();
        QTest::qWait(50);
        QVERIFY(f.posts("/api/mesas/update/3").isEmpty());
    }

    void aFailedSaveBringsTheFormBack() {
        MesasFixture f;
        f.backend.onJson("GET", "/api/mesas/3", kT1);
        f.backend.onJson("POST", "/api/mesas/update/3", {{"message", "Nombre repetido"}}, 422);
        auto* s = f.open(new EditarMesaScreen(*f.service, 3));
        QTRY_VERIFY(s->guardarButton()->isEnabled());
        s->campos()->nombre()->setText("T2");
        QTest::mouseClick(s->guardarButton(), Qt::LeftButton);
        // Saving uses the same loading page and the same `cargando` flag as the first load, which
        // is why the wait below is on that flag and not on `guardando`.
        QCOMPARE(s->currentPage(), s->loadingPage());
        QVERIFY(!s->guardarButton()->isEnabled());
        QTRY_VERIFY(!s->state().cargando);
        QCOMPARE(f.lastToast(), QStringLiteral("Error al actualizar: Nombre repetido"));
        // The form returns with what the user typed, "T2", and not with the loaded "T1", so the
        // save can be tried again after a correction.
        QCOMPARE(s->campos()->nombre()->text(), QStringLiteral("T2"));
        QVERIFY(s->guardarButton()->isEnabled());
        QVERIFY(f.nav.gone.isEmpty());
    }
};
VOK_TEST(EditarMesaScreenTest)

class VerMesaScreenTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheTableWithDashesForWhatIsMissing_data() {
        QTest::addColumn<Json>("mesa");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("full") << kT1 << "T1"
                              << QStringList{"Capacidad: 4", "Estado: Ocupada", "Comentarios: x"};
        // The capacity is shown as it came, "4.5", without rounding. An empty comment gets a dash
        // just like the missing state.
        QTest::newRow("no state, odd capacity")
            << Json({{"id", 3}, {"nombre", "T1"}, {"capacidad", "4.5"}, {"comentarios", ""}}) << "T1"
            << QStringList{"Capacidad: 4.5", "Estado: -", "Comentarios: -"};
        QTest::newRow("nameless") << Json({{"id", 3}}) << "-"
                                  << QStringList{"Capacidad: -", "Estado: -", "Comentarios: -"};
    }
    void showsTheTableWithDashesForWhatIsMissing() {
        QFETCH(Json, mesa);
        QFETCH(QString, nombre);
        QFETCH(QStringList, lineas);
        MesasFixture f;
        f.backend.onJson("GET", "/api/mesas/3", mesa);
        auto* s = f.open(new VerMesaScreen(*f.service, f.session, 3));
        QTRY_VERIFY(!s->state().cargando);
        QCOMPARE(s->nombreLabel()->text(), nombre);
        QCOMPARE(s->lineas(), lineas);
        // Checked only after the load, since the edit button stays hidden while there is no table
        // to edit.
        QVERIFY(s->editarButton()->isVisible());
        QTest::mouseClick(s->editarButton(), Qt::LeftButton);
        QCOMPARE(f.nav.gone, QStringList({"/mesas/editar/3"}));
    }

    // Only a table the backend says is missing is "not found"; an answer that is no table,
    // or any other failure, tells its error with "Reintentar", which shows the table.
    void noTableShowsNotFoundOrWhy_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("missing") << 404 << QStringLiteral("Error cargando mesa: Falla");
        // The status is 200 but the body is a bare string, so the message comes from the app and
        // not from the backend's "Falla".
        QTest::newRow("not an object") << 200 << QStringLiteral("Error cargando mesa: Respuesta inválida del servidor");
        QTest::newRow("failure") << 500 << QStringLiteral("Error cargando mesa: Falla");
    }
    void noTableShowsNotFoundOrWhy() {
        QFETCH(int, status);
        QFETCH(QString, toast);
        MesasFixture f;
        // The status alone picks the body: 200 gets the JSON string "x", which parses but is no
        // object, and the others get an error message.
        f.backend.onJson("GET", "/api/mesas/3", status == 200 ? Json("x") : Json({{"message", "Falla"}}), status);
        auto* s = f.open(new VerMesaScreen(*f.service, f.session, 3));
        QTRY_VERIFY(!s->state().cargando);
        QCOMPARE(f.lastToast(), toast);
        QVERIFY(!s->editarButton()->isVisible());
        auto* pages = s->findChild<RecordPages*>();
        QVERIFY(pages);
        // A missing table has its own page, so this row ends here; the steps below belong to the
        // page that offers a retry. The toast was still shown in this case.
        if (status == 404) {
            QCOMPARE(s->currentPage(), static_cast<QWidget*>(s->notFoundLabel()));
            QCOMPARE(s->notFoundLabel()->text(), QStringLiteral("No se encontró la mesa"));
            return;
        }
        QCOMPARE(s->currentPage(), pages->failedPage());
        QCOMPARE(pages->failedLabel()->text(), toast);
        // Replaces the failing reply so that the retry succeeds and the same screen moves from the
        // failed page to the record.
        f.backend.onJson("GET", "/api/mesas/3", kT1);
        pages->retryButton()->click();
        QTRY_VERIFY(!s->state().cargando);
        QCOMPARE(s->currentPage(), pages->recordPage());
        QVERIFY(s->editarButton()->isVisible());
    }

    void aViewerSeesNoEditAction() {
        // The session gets only the permission to view. The other tests in this class use the
        // fixture's default, with which the edit button exists.
        MesasFixture f({"mesas.ver"});
        f.backend.onJson("GET", "/api/mesas/3", kT1);
        auto* s = f.open(new VerMesaScreen(*f.service, f.session, 3));
        QTRY_VERIFY(!s->state().cargando);
        // Without the permission the button is null, not merely hidden as after a failed load, so
        // code that touches it has to check the pointer first.
        QVERIFY(!s->editarButton());
        QTest::mouseClick(s->backButton(), Qt::LeftButton);
        QCOMPARE(f.nav.gone, QStringList({"/mesas"}));
    }
};
VOK_TEST(VerMesaScreenTest)

#include "mesa_forms_tests.moc"
