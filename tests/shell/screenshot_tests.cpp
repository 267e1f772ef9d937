/*
 * Renders the login and the shell in both themes and saves each state as a PNG beside the test
 * binary. A picture is taken by bringing an Env into the wanted state, stopping the animated
 * titles and handing the window to save(). The checks cover only that the screens load and the
 * files are written; pixels are not compared.
 */
#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "screens/login/login_screen.h"
#include "shell_fixture.h"
#include "support/test_registry.h"
#include "shell/animated_title.h"
#include "shell/layout_screen.h"

using shelltest::Env;

namespace {

// The result of mkpath() is dropped: an existing folder is fine, and one that can't be created
// shows up when save() fails to write its file.
QString shotsDir() {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

// Sets the animated titles to one fixed point, so that the moment of the grab doesn't change the
// picture. It reaches only titles that already exist, so call it after the screen is shown.
void freezeTitles(QWidget* root) {
    for (auto* t : root->findChildren<AnimatedGradientTitle*>()) t->freezeAt(0);
}

// <name>-<platform>.png: the offscreen run and the run on a virtual X display keep apart.
bool save(QWidget* window, const QString& name) {
    QTest::qWait(300);  // let the slide and the first paints settle
    const QImage image = window->grab().toImage();
    const QString file = shotsDir() + QLatin1Char('/') + name + QLatin1Char('-') + QGuiApplication::platformName() +
                         QStringLiteral(".png");
    // QImage picks the format from the file's ending, here PNG.
    return !image.isNull() && image.save(file);
}

// Feeds the service a poll reply of n messages, one JSON object per line. The ids differ (n0 to n6
// for n = 7) while time and text are the same.
void pushScreenshotNotifications(NtfyNotificationService& service, int n) {
    QString body;
    for (int i = 0; i < n; ++i)
        body += QString::fromStdString(
                    Json{{"event", "message"}, {"id", "n" + std::to_string(i)}, {"time", 1700000000}, {"message", "Nueva venta registrada en Sucursal Centro"}}
                        .dump()) +
                QStringLiteral("\n");
    service.consumePollResponse(body);
    // Emits the signal by its name, so a renamed signal would still compile and only fail at run
    // time.
    QMetaObject::invokeMethod(&service, "changed");
}

}  // namespace

// Pictures of the first screens, light and dark, into <build>/screenshots for a look.
class ShellScreenshotTest : public QObject {
    Q_OBJECT
private slots:
    void screens_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screens() {
        QFETCH(bool, dark);
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        {
            Env env;
            // A fresh Env has empty preferences and so starts light; one toggle makes it dark.
            if (dark) env.theme->toggleTheme();
            env.theme->attachToApplication();
            env.window->resize(1280, 720);
            PreferencesStore::instance().setString(QStringLiteral("tenant_id"), QStringLiteral("demo"));
            auto* login = env.show(new LoginScreen(*env.auth));
            QVERIFY(login);
            login->loginField()->setText(QStringLiteral("admin"));
            freezeTitles(env.window.get());
            QVERIFY(save(env.window.get(), QStringLiteral("login-") + mode));
            // The validation texts under empty fields.
            login->loginField()->clear();
            // Neither field holds text at this point: the login was just cleared and the password
            // was never filled.
            QTest::mouseClick(login->submitButton(), Qt::LeftButton);
            QVERIFY(save(env.window.get(), QStringLiteral("login-validation-") + mode));
        }
        {
            // The first Env is gone by now. Both set the same process-wide instances, so they must
            // not overlap, or the older one's destructor would clear what the newer one installed.
            Env env;
            if (dark) env.theme->toggleTheme();
            env.theme->attachToApplication();
            env.window->resize(1280, 720);
            // Registered before the shell exists, so that its request finds an answer; without a
            // route the backend replies 404.
            env.backend.onJson("GET", "/api/empresa",
                               {{"empresa", {{"actividad_economica", "Restaurante"}, {"venta_rapida", 1}}}});
            env.signIn(shelltest::userWith({"ventas.ver", "ventas.crear", "productos.ver", "cocina.ver", "reportes.ver",
                                            "empleados.ver", "cajas.ver", "empresa.editar", "usuarios.ver"},
                                           "Admin", "Administrador Demo"));
            auto* body = new QLabel(QStringLiteral("Productos"));
            body->setAlignment(Qt::AlignCenter);
            body->setProperty("variant", "title");
            auto* shell = new LayoutScreen(*env.auth, body, QStringLiteral("/productos"));
            QSignalSpy loaded(shell, &LayoutScreen::empresaLoaded);
            QVERIFY(env.show(shell));
            QVERIFY(loaded.wait(3000));
            freezeTitles(env.window.get());
            pushScreenshotNotifications(*env.notifications, 7);
            QVERIFY(save(env.window.get(), QStringLiteral("shell-") + mode));
            shell->openDrawer(false);
            if (QAbstractButton* reports = shell->drawerButton(QStringLiteral("Reportes"))) reports->click();
            QVERIFY(save(env.window.get(), QStringLiteral("shell-drawer-") + mode));
        }
    }
};

VOK_TEST(ShellScreenshotTest)
#include "screenshot_tests.moc"
