/*
 * Drives the complete application widget from a signed-out start through the login into the shell,
 * then on to another page by way of the drawer. Env supplies the fake backend, the session and the
 * theme, while the root under test brings its own router, so locations and pages are read from
 * that router. The steps build on each other: each one waits for the location that the step before
 * it leads to.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app.h"
#include "root_factory.h"
#include "router/route_table.h"
#include "router/router.h"
#include "screens/login/login_screen.h"
#include "shell_fixture.h"
#include "support/test_registry.h"
#include "shell/layout_screen.h"

using shelltest::Env;

// The application root as start-up builds it: MyApp over the real session.
class ApplicationRootTest : public QObject {
    Q_OBJECT
private slots:
    void signsInThroughTheLoginIntoTheShell() {
        Env env;
        // Env's constructor clears the preferences, so these values have to be written after it.
        PreferencesStore::instance().setBool(QString::fromLatin1(kTourViewedPreference), true);
        PreferencesStore::instance().setString(QStringLiteral("tenant_id"), QStringLiteral("demo"));
        env.backend.onJson("POST", "/api/login", {{"token", "t-1"}, {"user", shelltest::userWith({"ventas.ver"})}});
        env.backend.onJson("GET", "/api/empresa", {{"empresa", {{"venta_rapida", true}}}});
        Navigator::setInstance(nullptr);  // the root installs its router

        QWidget* root = vok::buildApplicationRoot(*env.auth, env.theme.get(), nullptr);
        auto* app = qobject_cast<MyApp*>(root);
        QVERIFY(app);
        env.show(root);
        QVERIFY(app->context().sharedVentas);
        QVERIFY(app->context().sharedClient);

        // Signed out, "/" leads to the login screen, which stands without the shell.
        QTRY_COMPARE(app->router()->currentLocation(), QStringLiteral("/login?reason=unauthorized"));
        auto* login = qobject_cast<LoginScreen*>(app->router()->currentPage());
        QVERIFY(login);
        QVERIFY(!root->findChild<LayoutScreen*>());

        login->loginField()->setText(QStringLiteral("admin"));
        login->passwordField()->setText(QStringLiteral("demo1234"));
        QTest::mouseClick(login->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(app->router()->currentLocation(), QStringLiteral("/"));
        auto* shell = qobject_cast<LayoutScreen*>(app->router()->currentPage());
        QVERIFY(shell);
        QCOMPARE(env.toast(), QStringLiteral("Bienvenido a la Nubra VOK de Nubra Technologies 🚀"));

        // A drawer entry replaces the page, and with it the shell.
        QPointer<LayoutScreen> first(shell);
        shell->openDrawer(false);
        shell->drawerButton(QStringLiteral("Punto de Venta"))->click();
        shell->drawerButton(QStringLiteral("Ventas"))->click();
        QTRY_COMPARE(app->router()->currentLocation(), QStringLiteral("/ventas"));
        // QPointer turns null only when the old shell is destroyed, so this waits for its deletion
        // and not merely for the new location.
        QTRY_VERIFY(!first);
        QVERIFY(qobject_cast<LayoutScreen*>(app->router()->currentPage()));

        // The root goes down with the window that holds it, and the navigator must be cleared by
        // then. Env's destructor would also clear it, so the check has to come before that.
        env.window.reset();
        QVERIFY(Navigator::instance() == nullptr);
    }
};

VOK_TEST(ApplicationRootTest)
#include "root_tests.moc"
