// The user list, forms and detail driven through their widgets against the fake backend.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "admin/admin_fixture.h"
#include "screens/usuarios/usuario_datos.h"
#include "screens/usuarios/usuario_form_screen.h"
#include "screens/usuarios/usuarios_screen.h"
#include "screens/usuarios/ver_usuario_screen.h"
#include "services/users_service.h"
#include "support/test_registry.h"
#include "widgets/form_field_row.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/retry_bar.h"
#include "widgets/rows_table_model.h"
#include "widgets/vinculacion_info_banner.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::ScreenFixture;

namespace {

const QString kUsGet = QStringLiteral("GET");
const QString kUsPost = QStringLiteral("POST");
const QString kUsLista = QStringLiteral("/api/users");
// Default keys for a run. A test about a restricted user passes its own smaller set, as
// editControlsFollowTheKey does with "usuarios.ver" alone.
const QSet<QString> kUsTodas{"usuarios.ver", "usuarios.crear", "usuarios.editar"};

// Three rows picked for their gaps: 12 has a null name, an empty username and no employee, 13 has
// an employee without a surname, 14 has an empty email. The tests address rows and cards by
// position (0 is 12, 1 is 13, 2 is 14), so keep the order when adding a case.
Json usTres() {
    return Json::parse(R"([
        {"id":12,"name":null,"username":"","email":"doce@x.hn","empleado":null},
        {"id":13,"name":"Ana","username":"ana","email":"ana@x.hn","empleado":{"id":7,"nombre":"Ana","apellido":null}},
        {"id":14,"name":"Luis","username":"luis","email":"","empleado":{"id":8,"nombre":"Luis","apellido":"Paz"}}])");
}

// Holds the fake session and backend for one list test. Register the backend replies before
// calling open(), since opening already fires the first load. The screen pointer is null until
// then.
struct UsListRun {
    ScreenFixture<UsersService> f;
    UsuariosScreen* screen = nullptr;
    explicit UsListRun(QSet<QString> keys = kUsTodas) : f(std::move(keys)) {}
    // Returns once the first load has ended, whether it succeeded or failed, so a test can check
    // the rows or the error right away. A timeout in QTRY_VERIFY marks the test as failed and
    // leaves this helper, not the test that called it.
    void open(int width = 1000) {
        screen = f.open(new UsuariosScreen(*f.service, f.session), width);
        QTRY_VERIFY(!screen->state().loading);
    }
    // Filters the recorded requests down to list reads. first() is then the load made by open(),
    // last() the newest one, and the size tells whether an action caused another read.
    QList<RecordedRequest> lists() const { return f.backend.requestsTo(kUsGet, kUsLista); }
};

}  // namespace

class UsuariosScreenTest : public QObject {
    Q_OBJECT
private slots:
    void rowsAndCardsShowTheirFallbacks() {
        UsListRun run;
        run.f.backend.onJson(kUsGet, kUsLista, usTres());
        run.open();
        QCOMPARE(run.lists().first().rawQuery, QStringLiteral("page=1&per_page=15"));
        RowsTableModel* m = run.screen->model();
        // Null and empty text end up the same: row 0 has a null name and an empty username, and
        // both cells show "-".
        QCOMPARE(m->textAt(0, 0), QStringLiteral("12"));
        QCOMPARE(m->textAt(0, 1), QStringLiteral("-"));
        QCOMPARE(m->textAt(0, 2), QStringLiteral("-"));
        // The null surname of user 13 must leave no trailing blank: "Ana", not "Ana ".
        QCOMPARE(m->textAt(1, 4), QStringLiteral("Ana"));
        QCOMPARE(m->textAt(2, 4), QStringLiteral("Luis Paz"));
        // The canned reply is a bare array with no "meta" block, yet a total of 3 is expected,
        // which matches its number of rows.
        QCOMPARE(run.screen->view()->pager()->totalText(), QStringLiteral("Total: 3 usuarios"));
        QVERIFY(run.screen->encabezadoLabel()->isVisibleTo(run.screen));
        QCOMPARE(run.screen->agregarButton()->text(), QStringLiteral("Agregar Usuario"));

        // The layout switches between 799 and 800: at 799 the view shows cards, at 800 the table
        // is back. Testing both sides pins the exact limit. The cards are polled for because they
        // need not exist as soon as the resize returns.
        admin_test::widenViewTo(run.f, run.screen->view(), 799);
        QTRY_COMPARE(run.screen->cards().size(), 3);
        QCOMPARE(run.screen->agregarButton()->text(), QStringLiteral("Nuevo"));
        QVERIFY(!run.screen->encabezadoLabel()->isVisibleTo(run.screen));
        // Where the table prints "-", a card leaves the value out. User 12 has no username and no
        // employee, so the email is its single chip, and the missing name turns into a title built
        // from the id.
        QCOMPARE(run.screen->cards()[0]->title(), QStringLiteral("Usuario #12"));
        QCOMPARE(run.screen->cards()[0]->chipTexts(), QStringList{QStringLiteral("Email: doce@x.hn")});
        // User 14 has an empty email, so no email chip comes first. The extra parentheses keep the
        // commas inside the braces from being read by the preprocessor as more macro arguments.
        QCOMPARE(run.screen->cards()[2]->chipTexts(),
                 (QStringList{QStringLiteral("Usuario: luis"), QStringLiteral("Empleado: Luis Paz")}));
        admin_test::widenViewTo(run.f, run.screen->view(), 800);
        QTRY_VERIFY(run.screen->view()->showsTable());
    }

    // Without "usuarios.editar" the two layouts differ: the table keeps "Editar" in the row but
    // disabled, while the card menu drops it altogether. Without "usuarios.crear" the add button
    // is hidden.
    void editControlsFollowTheKey() {
        UsListRun run(QSet<QString>{"usuarios.ver"});
        run.f.backend.onJson(kUsGet, kUsLista, usTres());
        run.open();
        const QList<RowAction> actions = run.screen->model()->actionsAt(1);
        QCOMPARE(actions.size(), 2);
        QVERIFY(actions[0].enabled);
        QCOMPARE(actions[1].name, QStringLiteral("Editar"));
        QVERIFY(!actions[1].enabled);  // shown, but off
        QVERIFY(!run.screen->agregarButton()->isVisibleTo(run.screen));
        admin_test::widenViewTo(run.f, run.screen->view(), 700);
        QTRY_COMPARE(run.screen->cards().size(), 3);
        QMenu* menu = run.screen->cards()[1]->menuButton()->findChild<QMenu*>();
        QVERIFY(menu);
        QStringList entries;
        for (QAction* a : menu->actions()) entries << a->text();
        QCOMPARE(entries, QStringList{QStringLiteral("Ver")});
        // Runs the action by name, as the menu entry would ask for it. Row 1 is user 13, hence the
        // route ending in 13.
        run.screen->runAction(run.screen->state().rows[1], QStringLiteral("Ver"));
        QCOMPARE(run.f.nav.gone, QStringList{QStringLiteral("/usuarios/ver/13")});
    }

    void pagerStepsWithinBounds() {
        UsListRun run;
        // Echoes the requested page back as current_page and as the row id, with a fixed last_page
        // of 3, so one handler serves each step of the pager.
        run.f.backend.on(kUsGet, kUsLista, [](const RecordedRequest& req) {
            const int page = req.queryValue(QStringLiteral("page")).toInt();
            return FakeResponse::json({{"data", Json::array({{{"id", page}}})},
                                       {"meta", {{"current_page", page}, {"last_page", 3}, {"total", 31}}}});
        });
        run.open();
        PagerBar* pager = run.screen->view()->pager();
        QVERIFY(!pager->previousButton()->isEnabled());
        QVERIFY(pager->nextButton()->isEnabled());
        // Three calls that must be ignored: 0 lies below the first page, 1 is the page already
        // shown and 4 lies past last_page 3.
        run.screen->irPagina(0);
        run.screen->irPagina(1);
        run.screen->irPagina(4);
        // A request that must not happen cannot be polled for, so the test gives a stray one 50 ms
        // to reach the backend before counting. The single request left is the load from open().
        QTest::qWait(50);
        QCOMPARE(run.lists().size(), 1);
        pager->nextButton()->click();
        QTRY_COMPARE(run.screen->state().currentPage, 2);
        // The page number alone does not prove that the load has ended, so the loading flag is
        // awaited too before the buttons are checked. Page 2 of 3 has a neighbour on both sides,
        // so both must be on.
        QTRY_VERIFY(!run.screen->state().loading);
        QVERIFY(pager->previousButton()->isEnabled());
        QVERIFY(pager->nextButton()->isEnabled());
        QCOMPARE(pager->pageText(), QStringLiteral("2 / 3"));
        QCOMPARE(run.lists().last().rawQuery, QStringLiteral("page=2&per_page=15"));
    }

    // Two page loads overlap and the older one answers last. The name in each row carries its page
    // number, so "p2" or "p3" in the table tells whose reply is being shown.
    void refreshIsOffWhileLoadingAndOnlyTheLatestPageShows() {
        UsListRun run;
        run.f.backend.on(kUsGet, kUsLista, [](const RecordedRequest& req) {
            const int page = req.queryValue(QStringLiteral("page")).toInt();
            return FakeResponse::json({{"data", Json::array({{{"id", page}, {"name", "p" + std::to_string(page)}}})},
                                       {"meta", {{"current_page", page}, {"last_page", 3}, {"total", 31}}}});
        });
        run.open();
        // Slows down the page 3 read, so that it is still pending when page 2 is asked for.
        run.f.backend.setDelay(kUsGet, kUsLista, 700);
        run.screen->irPagina(3);
        // Counts the load from open() plus the page 3 read. Waiting here makes sure the slow
        // request has reached the backend before the delay is lifted; otherwise page 3 might be
        // answered quickly and nothing would overlap.
        QVERIFY(run.f.backend.waitForRequests(2));
        QVERIFY(!run.screen->actualizarButton()->isEnabled());
        // From here replies are quick again, so page 2 overtakes page 3. The call to irPagina(2)
        // also shows that a page change is accepted during a load.
        run.f.backend.clearOverrides();
        run.screen->irPagina(2);
        QTRY_COMPARE(run.screen->model()->textAt(0, 1), QStringLiteral("p2"));
        // 900 ms outlasts the 700 ms delay, so the page 3 reply has had time to arrive. It must
        // change neither the rows nor the current page, nor leave the refresh button off.
        QTest::qWait(900);
        QCOMPARE(run.screen->model()->textAt(0, 1), QStringLiteral("p2"));
        QCOMPARE(run.screen->state().currentPage, 2);
        QVERIFY(run.screen->actualizarButton()->isEnabled());
    }

    // The same failure has two outcomes depending on what is on screen. With no rows yet, the view
    // shows its error with a retry button; with three rows loaded, a failed refresh keeps them and
    // shows no error.
    void aFailedLoadKeepsRowsOrOffersRetry() {
        UsListRun run;
        run.f.backend.onJson(kUsGet, kUsLista, {{"message", "Caído"}}, 500);
        run.open();
        QVERIFY(run.screen->view()->hasError());
        QVERIFY(run.f.lastToast().startsWith(QStringLiteral("Error al obtener usuarios: ")));
        // Registering a route again replaces its reply, which is how the test lets the backend
        // recover and then fail once more.
        run.f.backend.onJson(kUsGet, kUsLista, usTres());
        run.screen->view()->retryButton()->click();
        QTRY_COMPARE(run.screen->model()->rowCount(), 3);
        run.f.backend.onJson(kUsGet, kUsLista, {{"message", "Caído"}}, 500);
        run.screen->actualizarButton()->click();
        QTRY_VERIFY(!run.screen->state().loading);
        QCOMPARE(run.screen->model()->rowCount(), 3);
        QVERIFY(!run.screen->view()->hasError());
    }
};

namespace {

// The form counterpart of the list run, used for both create and edit. Each test adds the routes
// its form needs and then calls open().
struct UsFormRun {
    ScreenFixture<UsersService> f{kUsTodas};
    UsuarioFormScreen* screen = nullptr;
    // The ids come as a number, as numeric text and as text that is no number. None is filtered
    // out: with "Ninguno" in front the combo holds 4 entries, so index 1 is Ana, 2 is Luis and 3
    // is the one with id "x".
    Json empleados = Json::parse(R"([{"id":7,"nombre":"Ana","apellido":"Paz","identidad":"0801"},
        {"id":"9","nombre":"Luis","apellido":null,"identidad":null},{"id":"x","nombre":"Sin id"}])");
    // An id opens the edit form, nullopt the create form. The employee reply is registered here
    // and would override one set earlier, so a test that needs that route to fail has to open the
    // screen itself.
    void open(std::optional<qint64> id) {
        f.backend.onJson(kUsGet, QStringLiteral("/api/users/empleados"), empleados);
        if (id) screen = f.open(new EditarUsuarioScreen(*f.service, *id), 800);
        else screen = f.open(new CrearUsuarioScreen(*f.service), 800);
        // Two waits, because the edit form reads the user first and asks for employees only if
        // that worked. Once both have passed, the fields and the combo are ready to be used.
        QTRY_VERIFY(!screen->isLoading());
        QTRY_VERIFY(!screen->state().empleadosLoading);
    }
    void fill(const QString& nombre, const QString& usuario, const QString& email, const QString& password) {
        screen->nombreField()->setText(nombre);
        screen->usuarioField()->setText(usuario);
        screen->emailField()->setText(email);
        screen->passwordField()->setText(password);
    }
    // QComboBox emits activated() when the user chooses an entry, not when code sets the index, so
    // the signal is emitted by hand to imitate a real choice.
    void pick(int index) {
        screen->empleadoCombo()->setCurrentIndex(index);
        emit screen->empleadoCombo()->activated(index);
    }
    QList<QByteArray> bodies(const QString& path) const { return admin_test::bodiesTo(f, path); }
    // Registers the user under the ":id" pattern, so the reply serves whichever id the form is
    // opened with. Call it before open().
    void editUser(const Json& user) { f.backend.onJson(kUsGet, QStringLiteral("/api/users/:id"), user); }
};

}  // namespace

class UsuarioFormTest : public QObject {
    Q_OBJECT
private slots:
    void checks_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("message");
        QTest::newRow("name blank") << "nombre" << "   " << false << "Requerido";
        // The limit is 100 inclusive: 101 characters fail and 100 pass. The row with blanks is 102
        // characters long but still passes, because the length is taken after trimming.
        QTest::newRow("username 101") << "usuario" << QString(101, QLatin1Char('u')) << false << "Máximo 100 caracteres";
        QTest::newRow("username 100") << "usuario" << QString(100, QLatin1Char('u')) << false << "";
        QTest::newRow("username 100 in blanks") << "usuario" << " " + QString(100, QLatin1Char('u')) + " " << false << "";
        QTest::newRow("email without dot") << "email" << "a@b" << false << "Email inválido";
        QTest::newRow("email blanks") << "email" << "   " << false << "Requerido";
        // Together with "a@b" this fixes how far the email check goes: a dot after the @ is
        // required, but extra text behind a matching address does not make it invalid.
        QTest::newRow("email with a tail") << "email" << "a@b.c@@" << false << "";
        QTest::newRow("password short") << "password" << "12345" << false << "Mínimo 6 caracteres";
        QTest::newRow("password empty on create") << "password" << "" << false << "Requerido";
        QTest::newRow("password empty on edit") << "password" << "" << true << "";
        // On edit an empty password is accepted, but one that is typed must still be long enough.
        // "  123  " has 7 characters and counts as 3 once trimmed, below the minimum of 6.
        QTest::newRow("password short on edit") << "password" << "  123  " << true << "Mínimo 6 caracteres";
    }
    void checks() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, edit);
        QFETCH(QString, message);
        QString got;
        if (field == QLatin1String("nombre")) got = usuarios::validarNombre(text);
        else if (field == QLatin1String("usuario")) got = usuarios::validarUsuario(text);
        else if (field == QLatin1String("email")) got = usuarios::validarEmail(text);
        else got = usuarios::validarPassword(text, !edit);
        QCOMPARE(got, message);
    }

    // All three bad fields must report at once, not just the first one found. The final wait gives
    // a stray POST 100 ms to show up before its absence is checked.
    void createRefusesBadFieldsAndSendsNothing() {
        UsFormRun run;
        run.open(std::nullopt);
        run.fill(QStringLiteral("Ana"), QString(101, QLatin1Char('u')), QStringLiteral("a@b"), QStringLiteral("123"));
        run.screen->guardarButton()->click();
        QCOMPARE(run.screen->usuarioRow()->error(), QStringLiteral("Máximo 100 caracteres"));
        QCOMPARE(run.screen->emailRow()->error(), QStringLiteral("Email inválido"));
        QCOMPARE(run.screen->passwordRow()->error(), QStringLiteral("Mínimo 6 caracteres"));
        QTest::qWait(100);
        QVERIFY(run.f.posts(QStringLiteral("/api/users/store")).isEmpty());
    }

    // The bodies are compared byte by byte, so the order of the keys matters as well. With
    // "Ninguno" the create form leaves empleado_id out, whereas the edit form sends it as null.
    void createSendsTrimmedTexts_data() {
        QTest::addColumn<int>("pick");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no employee")
            << 0 << QByteArray(R"({"name":"Ana","username":"","email":"ana@x.hn","password":"secret"})");
        // Index 2 is Luis, whose id comes as the text "9". It goes back in the same form, quoted,
        // not turned into a number.
        QTest::newRow("employee from text id")
            << 2 << QByteArray(R"({"name":"Ana","username":"","email":"ana@x.hn","password":"secret","empleado_id":"9"})");
    }
    void createSendsTrimmedTexts() {
        QFETCH(int, pick);
        QFETCH(QByteArray, body);
        UsFormRun run;
        // An empty array is enough of an answer: the save counts as done without a user record in
        // the reply.
        run.f.backend.onJson(kUsPost, QStringLiteral("/api/users/store"), Json::array());
        run.open(std::nullopt);
        QCOMPARE(run.screen->banner()->title(), QStringLiteral("Vinculación con empleado"));
        // Creating asks for the employees with no query at all; editing adds usuario_id.
        QCOMPARE(run.f.backend.requestsTo(kUsGet, QStringLiteral("/api/users/empleados")).first().rawQuery, QString());
        QComboBox* combo = run.screen->empleadoCombo();
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->itemText(0), QStringLiteral("Ninguno"));
        QCOMPARE(combo->itemText(1), QStringLiteral("Ana Paz - 0801"));
        // Null surname and null identity still leave their separators: "Luis", a blank, nothing, "
        // - ", nothing, which gives two blanks before the dash.
        QCOMPARE(combo->itemText(2), QStringLiteral("Luis  - "));
        QVERIFY(!run.screen->sinEmpleadosLabel()->isVisibleTo(run.screen));
        // Each text carries blanks that must not be sent. A username made of blanks alone is
        // allowed and goes out as "".
        run.fill(QStringLiteral(" Ana "), QStringLiteral("   "), QStringLiteral(" ana@x.hn"), QStringLiteral("  secret  "));
        run.pick(pick);
        run.screen->guardarButton()->click();
        QTRY_COMPARE(run.f.nav.gone, QStringList{QStringLiteral("/usuarios")});
        QCOMPARE(run.bodies(QStringLiteral("/api/users/store")), QList<QByteArray>{body});
        QCOMPARE(run.f.lastToast(), QStringLiteral("Usuario creado correctamente"));
    }

    void failedEmployeeListShowsTheOrangeLine() {
        UsFormRun run;
        run.f.backend.onJson(kUsGet, QStringLiteral("/api/users/empleados"), {{"message", "x"}}, 500);
        // Opens the screen directly, because run.open() would put the good employee list over the
        // 500 just registered.
        run.screen = run.f.open(new CrearUsuarioScreen(*run.f.service), 800);
        QTRY_VERIFY(run.f.lastToast().startsWith(QStringLiteral("Error cargando empleados: ")));
        // The failure is told by its bar with "Reintentar", not as "no employees"; the
        // form cannot be saved without the list.
        QVERIFY(run.screen->findChildren<RetryBar*>().last()->hasError());
        QVERIFY(!run.screen->sinEmpleadosLabel()->isVisibleTo(run.screen));
        QVERIFY(!run.screen->guardarButton()->isEnabled());
        // Just "Ninguno" is left in the combo when the list could not be read.
        QCOMPARE(run.screen->empleadoCombo()->count(), 1);
        run.f.backend.onJson(kUsGet, QStringLiteral("/api/users/empleados"), run.empleados);
        // Takes the last RetryBar found in the screen as the one for employees, so a bar added
        // after it would change what this test clicks.
        run.screen->findChildren<RetryBar*>().last()->retryButton()->click();
        QTRY_COMPARE(run.screen->empleadoCombo()->count(), 4);
        QVERIFY(run.screen->guardarButton()->isEnabled());
        // A list read with no employees says so.
        run.f.backend.onJson(kUsGet, QStringLiteral("/api/users/empleados"), Json::array());
        run.screen->_fetchEmpleados();
        QTRY_VERIFY(run.screen->sinEmpleadosLabel()->isVisibleTo(run.screen));
    }

    // Ids arrive mixed, some as numbers and some as text, and must still match each other. The
    // user's employee "7" selects the combo entry with id 7, and role "5" checks the listed role
    // "5".
    void editSendsRolesInTheOrderAdded() {
        UsFormRun run;
        run.editUser(Json::parse(R"({"id":4,"name":"Ana","username":null,"email":"ana@x.hn",
            "empleado":{"id":"7","nombre":"Ana"},"roles":[{"id":2,"nombre":"Cajero"},{"id":"5","name":"Super"},{"nombre":"sin id"}]})"));
        // Five entries give four chips. The one without an id is dropped, the null "nombre" falls
        // back to "name", and the entry with an id but no name stays with an empty label.
        run.f.backend.onJson(kUsGet, QStringLiteral("/api/users/roles"),
                             Json::parse(R"([{"id":1,"nombre":"Admin"},{"id":2,"nombre":"Cajero"},
                                {"id":"5","nombre":null,"name":"Supervisor"},{"nombre":"sin id"},{"id":6}])"));
        run.f.backend.onJson(kUsPost, QStringLiteral("/api/users/update/:id"), {{"ok", true}});
        run.open(4);
        QCOMPARE(run.screen->banner()->title(), QStringLiteral("Empleado vinculado"));
        QCOMPARE(run.f.backend.requestsTo(kUsGet, QStringLiteral("/api/users/empleados")).first().rawQuery,
                 QStringLiteral("usuario_id=4"));
        QCOMPARE(run.screen->empleadoCombo()->currentText(), QStringLiteral("Ana Paz - 0801"));
        QList<QPushButton*> chips = run.screen->roleChips();
        QCOMPARE(chips.size(), 4);
        QStringList labels;
        for (QPushButton* c : chips) labels << c->text() + (c->isChecked() ? "*" : "");
        QCOMPARE(labels, (QStringList{"Admin", "Cajero*", "Supervisor*", ""}));
        // Unchecks Cajero and checks it again. The selection goes from 2, 5 to 5 and then to 5, 2,
        // so the body must carry [5,2], not the order of the chips. Role "5" is sent as a number
        // and the user's role without an id is left out.
        chips[1]->click();
        chips[1]->click();
        run.screen->guardarButton()->click();
        QTRY_COMPARE(run.f.nav.gone, QStringList{QStringLiteral("/usuarios")});
        QCOMPARE(run.bodies(QStringLiteral("/api/users/update/4")),
                 QList<QByteArray>{R"({"name":"Ana","username":"","email":"ana@x.hn","roles":[5,2],"empleado_id":7})"});
        QCOMPARE(run.f.lastToast(), QStringLiteral("Usuario actualizado correctamente"));
    }

    // A blank password stays out and "Ninguno" sends a null employee; a password is sent
    // trimmed with the employee picked. A stored edit sends nothing more, so each case
    // saves once on a form of its own.
    void editNoneAndPassword_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("pick");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("none, blank password")
            << "   " << 0 << QByteArray(R"({"name":"Ana","username":"ana","email":"ana@x.hn","roles":[],"empleado_id":null})");
        QTest::newRow("password and employee")
            << " nueva1 " << 1
            << QByteArray(
                   R"({"name":"Ana","username":"ana","email":"ana@x.hn","roles":[],"password":"nueva1","empleado_id":7})");
    }
    void editNoneAndPassword() {
        QFETCH(QString, password);
        QFETCH(int, pick);
        QFETCH(QByteArray, body);
        UsFormRun run;
        run.editUser(Json::parse(R"({"id":4,"name":"Ana","username":"ana","email":"ana@x.hn",
            "empleado":{"id":7,"nombre":"Ana","apellido":"Paz"},"roles":[]})"));
        run.f.backend.onJson(kUsGet, QStringLiteral("/api/users/roles"), Json::array());
        run.f.backend.onJson(kUsPost, QStringLiteral("/api/users/update/:id"), {{"ok", true}});
        run.open(4);
        // With no roles on offer and none held by the user, the whole roles box is hidden.
        QVERIFY(!run.screen->rolesBox()->isVisibleTo(run.screen));
        run.pick(pick);
        run.screen->passwordField()->setText(password);
        // A click on a disabled button does nothing, so the test waits until saving is possible.
        QTRY_VERIFY(run.screen->guardarButton()->isEnabled());
        run.screen->guardarButton()->click();
        // Waits for the request itself, since this test does not look at the navigation that
        // follows a save.
        QTRY_COMPARE(run.bodies(QStringLiteral("/api/users/update/4")).size(), 1);
        QCOMPARE(run.bodies(QStringLiteral("/api/users/update/4")).first(), body);
    }

    // When the role list fails, the chips come from the roles inside the user record, each of them
    // checked. The user's current roles therefore stay visible and selected.
    void failedRoleListOffersTheUsersOwnRoles() {
        UsFormRun run;
        run.editUser(Json::parse(R"({"id":4,"name":"Ana","email":"ana@x.hn",
            "roles":[{"id":2,"nombre":"Cajero"},{"id":5,"nombre":"Supervisor"}]})"));
        run.f.backend.onJson(kUsGet, QStringLiteral("/api/users/roles"), {{"message", "x"}}, 500);
        run.open(4);
        QStringList labels;
        for (QPushButton* c : run.screen->roleChips()) labels << c->text() + (c->isChecked() ? "*" : "");
        QCOMPARE(labels, (QStringList{"Cajero*", "Supervisor*"}));
        QVERIFY(run.f.toasts->seen.isEmpty());  // silent
    }

    void editWhoseLoadFailedSendsNothing() {
        UsFormRun run;
        run.f.backend.onJson(kUsGet, QStringLiteral("/api/users/:id"), {{"message", "Caído"}}, 500);
        run.open(4);
        QVERIFY(run.f.toasts->texts().first().startsWith(QStringLiteral("Error al cargar usuario: ")));
        QVERIFY(run.screen->loadFailed());
        QVERIFY(run.screen->loadErrorLabel()->text().startsWith(QStringLiteral("Error al cargar usuario: ")));
        // The employee list is not even requested once the user's own read has failed.
        QVERIFY(run.f.backend.requestsTo(kUsGet, QStringLiteral("/api/users/empleados")).isEmpty());
        // Fills in valid values, so that the refusal below can come only from the failed load and
        // not from a field check.
        run.fill(QStringLiteral("Ana"), QString(), QStringLiteral("ana@x.hn"), QString());
        // The button is off; a save asked all the same sends nothing.
        QVERIFY(!run.screen->guardarButton()->isEnabled());
        // Calls the save directly, because a click on the disabled button would never reach it.
        // The refusal has to come from guardar() itself.
        run.screen->guardar();
        QTRY_COMPARE(run.f.lastToast(), QStringLiteral("No se pudo cargar el registro; vuelve a abrirlo."));
        QTest::qWait(100);
        QVERIFY(run.f.posts(QStringLiteral("/api/users/update/4")).isEmpty());
    }

    // A rejected save leaves the user on the form with the typed text, no navigation takes place,
    // and the button comes back on for another try.
    void saveFailuresKeepTheForm() {
        UsFormRun run;
        run.f.backend.onJson(kUsPost, QStringLiteral("/api/users/store"), {{"message", "Email ya registrado"}}, 422);
        run.open(std::nullopt);
        run.fill(QStringLiteral("Ana"), QString(), QStringLiteral("ana@x.hn"), QStringLiteral("secreto"));
        run.screen->guardarButton()->click();
        QTRY_VERIFY(run.f.lastToast().startsWith(QStringLiteral("Error al crear usuario: ")));
        QTRY_VERIFY(run.screen->guardarButton()->isEnabled());
        QCOMPARE(run.screen->nombreField()->text(), QStringLiteral("Ana"));
        QVERIFY(run.f.nav.gone.isEmpty());
    }
};

class VerUsuarioTest : public QObject {
    Q_OBJECT
private slots:
    // An empty name and a null email each get their own replacement: "Sin nombre" as the heading
    // and "-" on the email line.
    void showsTheUserAndItsEmployee() {
        ScreenFixture<UsersService> f(kUsTodas);
        f.backend.onJson(kUsGet, QStringLiteral("/api/users/:id"),
                         Json::parse(R"({"id":3,"name":"","username":"ana","email":null,
                            "empleado":{"id":7,"nombre":"Ana","apellido":"Paz"}})"));
        auto* screen = f.open(new VerUsuarioScreen(*f.service, 3));
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/api/users/3"));
        QCOMPARE(screen->nombreLabel()->text(), QStringLiteral("Sin nombre"));
        QCOMPARE(screen->usuarioLine()->text(), QStringLiteral("Usuario: ana"));
        QCOMPARE(screen->emailLine()->text(), QStringLiteral("Email: -"));
        QCOMPARE(screen->valor(QStringLiteral("Empleado asociado:")), QStringLiteral("Ana Paz"));
    }

    // A failed read switches to the failed page. Its retry button must read the user again, so the
    // reply is changed first and the name then proves that the new one was shown.
    void aFailedReadSaysNotFoundWithRetry() {
        ScreenFixture<UsersService> f(kUsTodas);
        f.backend.onJson(kUsGet, QStringLiteral("/api/users/:id"), {{"message", "x"}}, 404);
        auto* screen = f.open(new VerUsuarioScreen(*f.service, 3));
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->currentPage(), screen->failedPage());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error al cargar usuario: ")));
        f.backend.onJson(kUsGet, QStringLiteral("/api/users/:id"), {{"id", 3}, {"name", "Ana"}});
        screen->retryButton()->click();
        QTRY_COMPARE(screen->nombreLabel()->text(), QStringLiteral("Ana"));
    }

    // The reply arrives after the screen is gone. The screen pointer is not kept here, because
    // resetting the window destroys the screen.
    void closedMidRequestChangesNothing() {
        ScreenFixture<UsersService> f(kUsTodas);
        f.backend.onJson(kUsGet, QStringLiteral("/api/users/:id"), {{"id", 3}});
        f.backend.setDelay(kUsGet, QStringLiteral("/api/users/:id"), 300);
        f.open(new VerUsuarioScreen(*f.service, 3));
        // Makes sure the request is really under way before the window closes; otherwise there
        // would be no late reply to test.
        QVERIFY(f.backend.waitForRequests(1));
        f.window.reset();
        // 500 ms outlasts the 300 ms delay, so the reply has had its chance to arrive. No toast
        // may appear for a closed screen.
        QTest::qWait(500);
        QVERIFY(f.toasts->seen.isEmpty());
    }
};

// A new test class in this file needs its own line here. The .moc include stays below the classes,
// because Q_OBJECT types defined in a .cpp need their generated code compiled in the same file,
// after their definitions.
VOK_TEST(UsuariosScreenTest)
VOK_TEST(UsuarioFormTest)
VOK_TEST(VerUsuarioTest)
#include "usuarios_screens_tests.moc"
