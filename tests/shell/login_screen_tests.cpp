/*
 * Drives the login screen with simulated typing and clicks against a fake backend, then checks
 * what the user sees, which requests went out and what session state remains. LoginFixture builds
 * on Env, which supplies the backend, auth service, toasts, navigation record and theme; it stores
 * a tenant, shows the screen and fills in the fields. A test sets its canned answers and delays
 * before it submits, since the click starts the login at once. After that it waits for a sign that
 * the login is over, either the recorded route or the busy flag going down, and compares the rest
 * directly. Methods ending in _data feed rows to the test of the same name.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "screens/login/login_screen.h"
#include "screens/login/tenant_dialog.h"
#include "shell_fixture.h"
#include "support/test_registry.h"

using shelltest::Env;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Compared as a whole, so the emoji and the accents must match what the screen shows character for
// character.
const QString kWelcome = QStringLiteral("Bienvenido a la Nubra VOK de Nubra Technologies 🚀");
const QString kTimeout = QStringLiteral(
    "Tiempo de espera agotado al intentar iniciar sesión. Si tu ISP es IPv6 y el dominio no responde por IPv6, "
    "el cliente puede tardar y fallar.");

// Puts method and path into one string, such as "POST /api/login", so that a single list
// comparison checks both the calls and their order. Query parameters have to be checked
// separately.
QStringList paths(const QList<RecordedRequest>& requests) {
    QStringList out;
    for (const auto& r : requests) out << r.method + QStringLiteral(" ") + r.path;
    return out;
}

// Env with a login screen on top. The tenant preference is written before the screen is built, so
// the screen finds it from the start; std::nullopt writes nothing, and such tests count on Env
// beginning without a stored tenant.
struct LoginFixture : Env {
    LoginScreen* screen = nullptr;

    explicit LoginFixture(std::optional<QString> tenant = QStringLiteral("acme")) {
        if (tenant) PreferencesStore::instance().setString(QStringLiteral("tenant_id"), *tenant);
        screen = show(new LoginScreen(*auth));
    }
    void fill(const QString& user = QStringLiteral("ana"), const QString& pass = QStringLiteral("secreto")) {
        screen->loginField()->setText(user);
        screen->passwordField()->setText(pass);
    }
    // Sets up a successful login. The token "tok-9" comes back in the Authorization header of the
    // colour request, so a change here must be carried over to that check.
    void answerLogin(const Json& user = shelltest::userWith({"ventas.ver"})) {
        backend.onJson("POST", "/api/login", {{"token", "tok-9"}, {"user", user}});
    }
    // Runs the event loop until the screen is no longer busy. Call it only after a submission has
    // started, because an idle screen passes immediately and nothing would have been waited for.
    void waitIdle() { QTRY_VERIFY(!screen->state().busy); }
};

}  // namespace

class LoginScreenTest : public QObject {
    Q_OBJECT
private slots:
    void withoutTenantNothingIsSentAndTheDialogOpens() {
        LoginFixture f(std::nullopt);
        QCOMPARE(f.screen->tenantLine()->text(), QStringLiteral("Tenant: No configurado"));
        f.fill();
        QTest::mouseClick(f.screen->submitButton(), Qt::LeftButton);
        QCOMPARE(f.toast(), QStringLiteral("Debe ingresar el identificador de su empresa antes de iniciar sesión"));
        QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Neutral);
        // The pointer is checked before it is used, since tenantDialog() gives null when no dialog
        // exists.
        QVERIFY(f.screen->tenantDialog());
        QTRY_VERIFY(f.screen->tenantDialog()->isVisible());
        QCOMPARE(f.screen->tenantDialog()->windowTitle(), QStringLiteral("Configurar Tenant (dominio)"));
        QCOMPARE(f.screen->tenantDialog()->field()->placeholderText(), QStringLiteral("Ingrese el dominio del tenant"));
        // A request sent by mistake would reach the backend only once the event loop runs, so the
        // empty list means something only after this pause.
        QTest::qWait(50);
        QVERIFY(f.backend.requests().isEmpty());
        QVERIFY(!f.screen->state().busy);
    }

    // The line and the dialog show the stored text raw, blanks and prefix included. Clean-up
    // happens when a tenant is saved and when it is sent as a header, not when it is displayed.
    void storedTenantShowsAsStored() {
        LoginFixture f(QStringLiteral(" TENANT_Mío "));
        QCOMPARE(f.screen->tenantLine()->text(), QStringLiteral("Tenant: ") + QStringLiteral(" TENANT_Mío "));
        f.screen->openTenantDialog();
        QCOMPARE(f.screen->tenantDialog()->field()->text(), QStringLiteral(" TENANT_Mío "));
    }

    // Saving trims the text, then takes off a leading "tenant_" in whatever case it was typed, and
    // keeps the case of the rest: " TENANT_Acme " becomes "TENANT_Acme" and then "Acme". In
    // "mi_tenant_1" the word is not at the start, so nothing is cut. When nothing remains, as with
    // " tenant_ ", the save is refused.
    void savingTheTenant_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // empty: nothing stored
        QTest::newRow("prefix and blanks") << QStringLiteral(" TENANT_Acme ") << QStringLiteral("Acme");
        QTest::newRow("capital prefix") << QStringLiteral("Tenant_Demo") << QStringLiteral("Demo");
        QTest::newRow("plain") << QStringLiteral("demo") << QStringLiteral("demo");
        QTest::newRow("prefix inside stays") << QStringLiteral("mi_tenant_1") << QStringLiteral("mi_tenant_1");
        QTest::newRow("blanks only") << QStringLiteral("   ") << QString();
        QTest::newRow("prefix only") << QStringLiteral(" tenant_ ") << QString();
    }
    void savingTheTenant() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Starts without a tenant, so that any value found afterwards can only come from this
        // save.
        LoginFixture f(std::nullopt);
        QTest::mouseClick(f.screen->tenantButton(), Qt::LeftButton);
        TenantDialog* dialog = f.screen->tenantDialog();
        QVERIFY(dialog);
        dialog->field()->setText(typed);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        const auto kept = PreferencesStore::instance().getString(QStringLiteral("tenant_id"));
        // A refused save leaves the preference absent rather than empty, and keeps the dialog open
        // so the user can correct the text.
        if (stored.isEmpty()) {
            QVERIFY(!kept);
            QCOMPARE(f.toast(), QStringLiteral("Debe ingresar el dominio del tenant"));
            QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Neutral);
            QVERIFY(f.screen->tenantDialog() && f.screen->tenantDialog()->isVisible());
            QCOMPARE(f.screen->tenantLine()->text(), QStringLiteral("Tenant: No configurado"));
        } else {
            QCOMPARE(kept.value_or(QString()), stored);
            QCOMPARE(f.screen->tenantLine()->text(), QStringLiteral("Tenant: ") + stored);
            QCOMPARE(f.toast(), QStringLiteral("Tenant configurado correctamente ✅"));
            QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Success);
            // The dialog goes away through the event loop and not necessarily within the click,
            // hence the retrying check. Reopening before it is gone would not prove that the value
            // is loaded again.
            QTRY_VERIFY(!f.screen->tenantDialog());
            // The next opening shows the saved value.
            f.screen->openTenantDialog();
            QCOMPARE(f.screen->tenantDialog()->field()->text(), stored);
        }
    }

    void closingTheDialogSavesNothing() {
        LoginFixture f(std::nullopt);
        f.screen->openTenantDialog();
        f.screen->tenantDialog()->field()->setText(QStringLiteral("acme"));
        f.screen->tenantDialog()->reject();
        // Once the old dialog is gone, the text found after reopening must have been held outside
        // of it, while the preference stays unset.
        QTRY_VERIFY(!f.screen->tenantDialog());
        QVERIFY(!PreferencesStore::instance().contains(QStringLiteral("tenant_id")));
        f.screen->openTenantDialog();  // the text is kept while the screen lives
        QCOMPARE(f.screen->tenantDialog()->field()->text(), QStringLiteral("acme"));
    }

    // An empty userError or passError means that the label must be hidden. Both fields are checked
    // in one submission: the first row expects two messages together, not just the first one.
    void validationOnSubmit_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("userError");
        QTest::addColumn<QString>("passError");
        const QString u = QStringLiteral("Ingrese su usuario, correo o nombre");
        const QString p = QStringLiteral("Ingrese su contraseña");
        QTest::newRow("both empty") << QString() << QString() << u << p;
        QTest::newRow("no user") << QString() << QStringLiteral("x") << u << QString();
        QTest::newRow("no password") << QStringLiteral("ana") << QString() << QString() << p;
    }
    void validationOnSubmit() {
        QFETCH(QString, user);
        QFETCH(QString, pass);
        QFETCH(QString, userError);
        QFETCH(QString, passError);
        // The default tenant "acme" is needed here, because without one the submission ends at the
        // tenant dialog and not at the field errors.
        LoginFixture f;
        QVERIFY(!f.screen->loginError()->isVisible());  // nothing shows before a submission
        f.fill(user, pass);
        QTest::mouseClick(f.screen->submitButton(), Qt::LeftButton);
        // A hidden label is read as an empty string, so one comparison covers both visibility and
        // text, and leftover text in a hidden label does not count.
        QCOMPARE(f.screen->loginError()->isVisible() ? f.screen->loginError()->text() : QString(), userError);
        QCOMPARE(f.screen->passwordError()->isVisible() ? f.screen->passwordError()->text() : QString(), passError);
        QTest::qWait(30);
        QVERIFY(f.backend.requests().isEmpty());
    }

    // Validation refuses empty fields only: three blanks count as a user name, and user and
    // password travel untrimmed. The tenant is treated differently, as "  TENANT_Acme " is cleaned
    // to "Acme" for the x-tenant header, even though it was stored without going through the
    // dialog.
    void blanksPassAndAreSentAsTyped() {
        LoginFixture f(QStringLiteral("  TENANT_Acme "));
        f.answerLogin();
        f.fill(QStringLiteral("   "), QStringLiteral(" pw "));
        QTest::keyClick(f.screen->passwordField(), Qt::Key_Return);
        f.waitIdle();
        const auto logins = f.backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/login"));
        // Checked first because the lines below index the first element; Return in the password
        // field must have submitted exactly once.
        QCOMPARE(logins.size(), 1);
        QCOMPARE(QString::fromStdString((*logins[0].json)["login"].get<std::string>()), QStringLiteral("   "));
        QCOMPARE(QString::fromStdString((*logins[0].json)["password"].get<std::string>()), QStringLiteral(" pw "));
        QCOMPARE(logins[0].header("x-tenant"), QByteArray("Acme"));
        QCOMPARE(logins[0].header("x-device-name"), QByteArray("Windows"));
    }

    // Follows the whole successful path: login, colour request with the new token, theme update,
    // then welcome message and navigation to "/".
    void successSyncsColoursThenWelcomesAndGoesHome() {
        LoginFixture f;
        f.answerLogin();
        // The colours cover three forms: "#112233" has no alpha and becomes 0xFF112233, "80AABBCC"
        // carries its alpha in front and becomes 0x80AABBCC, and the empty one leaves the default.
        // The first literal is split after \x23 because a hex escape takes in all hex digits that
        // follow it.
        f.backend.onJson("GET", "/api/colores",
                         {{"data", Json::array({{{"id", 3}, {"tema_color", "DARK"}, {"color_primario", "\x23" "112233"},
                                                 {"color_secundario", "80AABBCC"}, {"color_terciario", ""}}})}});
        f.fill();
        QTest::mouseClick(f.screen->submitButton(), Qt::LeftButton);
        // The busy state begins within the click itself, so these two checks come before any
        // waiting; afterwards the login might already be over.
        QVERIFY(f.screen->state().busy);
        QVERIFY(!f.screen->submitButton()->isEnabled());
        // This wait returns as soon as the route is recorded, so the toast, the session and the
        // theme must be in place by then. The checks below do not wait again.
        QTRY_COMPARE(f.nav.gone, QStringList{QStringLiteral("/")});
        QCOMPARE(f.toast(), kWelcome);
        QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Success);
        QVERIFY(f.auth->isSignedIn());

        // Other requests may be recorded too, so the list is cut down to these two paths before
        // the order is compared.
        const QStringList seen = paths(f.backend.requests()).filter(QRegularExpression("/api/(login|colores)"));
        QCOMPARE(seen, (QStringList{QStringLiteral("POST /api/login"), QStringLiteral("GET /api/colores")}));
        const RecordedRequest colores = f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/colores")).first();
        QCOMPARE(colores.queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(colores.queryValue(QStringLiteral("per_page")), QStringLiteral("1"));
        QCOMPARE(colores.header("authorization"), QByteArray("Bearer tok-9"));
        QVERIFY(f.theme->isDark());
        QCOMPARE(f.theme->primaryArgb(), 0xFF112233u);
        QCOMPARE(f.theme->secondaryArgb(), 0x80AABBCCu);
        QCOMPARE(f.theme->tertiaryArgb(), ThemeNotifier::kDefaultTertiary);
    }

    // Colours are optional: a 404 on them leaves the theme light, but the user is still welcomed
    // and sent to "/".
    void failedColourSyncStillSignsIn() {
        LoginFixture f;
        f.answerLogin();
        f.backend.setStatus(QStringLiteral("GET"), QStringLiteral("/api/colores"), 404, {{"message", "no"}});
        f.fill();
        QTest::mouseClick(f.screen->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(f.nav.gone, QStringList{QStringLiteral("/")});
        QCOMPARE(f.toast(), kWelcome);
        QVERIFY(!f.theme->isDark());
    }

    // With an HTTP error the toast holds the status and the server's message, or a general text if
    // there is none. With status 200 and an unusable body it shows the invalid-reply text without
    // a status. In the 422 row two blanks remain: one is the separator, the other stood after
    // "Exception:".
    void failures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("wrong password")
            << 401 << QByteArray("{\"message\":\"Credenciales inválidas\"}")
            << QStringLiteral("Error al iniciar sesión: Login falló (HTTP 401). Credenciales inválidas");
        QTest::newRow("server error without message")
            << 500 << QByteArray("{}")
            << QStringLiteral("Error al iniciar sesión: Login falló (HTTP 500). Respuesta inválida del servidor (HTTP 500).");
        QTest::newRow("exception word removed")
            << 422 << QByteArray("{\"message\":\"Exception: cuenta bloqueada\"}")
            << QStringLiteral("Error al iniciar sesión: Login falló (HTTP 422).  cuenta bloqueada");  // only the word goes
        // A reply of the wrong shape is a failed sign-in the user is told about.
        const QString invalid = QStringLiteral("Error al iniciar sesión: Respuesta inválida del servidor.");
        QTest::newRow("reply without token") << 200 << QByteArray("{\"user\":{\"nombre\":\"Ana\"}}") << invalid;
        QTest::newRow("role of the wrong shape")
            << 200 << QByteArray("{\"token\":\"t\",\"user\":{\"nombre\":\"Ana\",\"roles\":[5]}}") << invalid;
        QTest::newRow("reply that is a list") << 200 << QByteArray("[{\"token\":\"t\"}]") << invalid;
        QTest::newRow("token that is a number")
            << 200 << QByteArray("{\"token\":7,\"user\":{\"nombre\":\"Ana\",\"roles\":[]}}") << invalid;
    }
    void failures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        LoginFixture f;
        // Status and body are captured by value because the handler runs later, when the request
        // arrives. The body goes through Json::parse, so a new row needs valid JSON even when its
        // shape is wrong on purpose.
        f.backend.on(QStringLiteral("POST"), QStringLiteral("/api/login"), [status, body](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(Json::parse(body.toStdString()));
            r.status = status;
            return r;
        });
        f.fill();
        QTest::mouseClick(f.screen->submitButton(), Qt::LeftButton);
        // A failed login never navigates, so its end has to be seen through the busy flag.
        f.waitIdle();
        QCOMPARE(f.toast(), toast);
        QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Error);
        QVERIFY(f.nav.gone.isEmpty());
        QVERIFY(!f.auth->isSignedIn());
        QVERIFY(!f.auth->token());  // no session left behind
        QVERIFY(!f.auth->user());
        // The session is looked for in three places: in the auth service's memory, in the
        // preferences (user) and in the secret store (token). Reading a secret is asynchronous, so
        // its result is awaited.
        QVERIFY(!PreferencesStore::instance().contains(QStringLiteral("nubra_vok_user")));
        QVERIFY(!vok::test::wait(SecretStore::instance().read(QStringLiteral("nubra_vok_token"))));
        QVERIFY(f.screen->submitButton()->isEnabled());
        QCOMPARE(f.screen->passwordField()->text(), QStringLiteral("secreto"));  // fields keep their text
    }

    void timeLimitAbortsTheLogin() {
        LoginFixture f;
        f.answerLogin();
        // The reply would come well after the limit; it must not sign anybody in.
        f.backend.setDelay(QStringLiteral("POST"), QStringLiteral("/api/login"), 1500);
        // Must be set before the submission. At 150 ms the limit passes long before the reply,
        // which is held back for 1500 ms.
        f.screen->setLoginTimeoutMs(150);
        f.fill();
        QTest::mouseClick(f.screen->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(f.toast(), kTimeout);
        QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Error);
        f.waitIdle();
        // Created after the timeout has been handled, so it counts only what a late reply would
        // cause. The 1800 ms wait by itself is longer than the 1500 ms delay, so the reply's time
        // has passed when the count is read.
        QSignalSpy signedIn(f.auth.get(), &AuthService::changed);
        QTest::qWait(1800);
        QCOMPARE(signedIn.count(), 0);
        QVERIFY(!f.auth->isSignedIn());
        QVERIFY(!f.auth->token());
        QVERIFY(f.nav.gone.isEmpty());
        QVERIFY(!PreferencesStore::instance().contains(QStringLiteral("nubra_vok_user")));
    }

    void enterWhileALoginRunsStartsNoOther() {
        LoginFixture f;
        f.answerLogin();
        // The delay keeps the first login running while the other three attempts are made: a
        // second Return, Enter in the other field and a click.
        f.backend.setDelay(QStringLiteral("POST"), QStringLiteral("/api/login"), 300);
        f.fill();
        QTest::keyClick(f.screen->passwordField(), Qt::Key_Return);
        QTest::keyClick(f.screen->passwordField(), Qt::Key_Return);
        QTest::keyClick(f.screen->loginField(), Qt::Key_Enter);
        QTest::mouseClick(f.screen->submitButton(), Qt::LeftButton);
        // Arriving at "/" shows that the login has finished, and only then is the number of POSTs
        // final. The route list must also hold a single entry.
        QTRY_COMPARE(f.nav.gone, QStringList{QStringLiteral("/")});
        QCOMPARE(f.backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/login")).size(), 1);
    }

    // The auth service belongs to the fixture and not to the screen, so a login already sent
    // carries on after the screen is deleted. Its completion must not touch the deleted screen.
    void closedWhileSigningIn() {
        auto f = std::make_unique<LoginFixture>();
        f->answerLogin();
        f->backend.setDelay(QStringLiteral("POST"), QStringLiteral("/api/login"), 200);
        f->fill();
        QTest::mouseClick(f->screen->submitButton(), Qt::LeftButton);
        // QPointer turns null when its object is destroyed, which makes the deletion checkable
        // without reading a dangling pointer.
        QPointer<LoginScreen> screen = f->screen;
        delete f->screen;
        QVERIFY(!screen);
        // The login still ends; nothing is shown and nobody navigates.
        QTRY_VERIFY(f->auth->isSignedIn());
        // Leaves time for a navigation that might follow the sign-in; checking at once could miss
        // it.
        QTest::qWait(50);
        QVERIFY(f->nav.gone.isEmpty());
    }

    void registrationAndAccessibleNames() {
        LoginFixture f;
        QCOMPARE(f.screen->submitButton()->accessibleName(), QStringLiteral("Entrar"));
        QCOMPARE(f.screen->loginField()->accessibleName(), QStringLiteral("Usuario, correo o nombre"));
        QCOMPARE(f.screen->passwordField()->accessibleName(), QStringLiteral("Contraseña"));
        QCOMPARE(f.screen->passwordField()->echoMode(), QLineEdit::Password);
        QCOMPARE(f.screen->tenantButton()->text(), QStringLiteral("Configurar ID Empresarial"));
        QCOMPARE(f.screen->registerButton()->text(), QStringLiteral("Registrar nueva empresa"));
        // Registering needs no login: the click leads straight to its route, with both fields
        // still empty.
        QTest::mouseClick(f.screen->registerButton(), Qt::LeftButton);
        QCOMPARE(f.nav.gone, QStringList{QStringLiteral("/registro-empresa")});
    }
};

// The .moc include has to stay below the class, because the generated code for a Q_OBJECT class in
// a .cpp file needs its full definition.
VOK_TEST(LoginScreenTest)
#include "login_screen_tests.moc"
