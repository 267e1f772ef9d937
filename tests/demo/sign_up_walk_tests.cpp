/*
 * Drives the sign-up wizard from its first screen to the login screen with real mouse clicks,
 * against the dev backend that DemoRun brings up. A fake browser plugin stands in for the SMS
 * window, so the test itself posts the messages the bridge page would send. Each stage waits for
 * the wizard's step before touching the next fields, because that order is what the wizard's state
 * follows. Toasts are recorded throughout, and the backend's request log is read at the end to
 * confirm the registration.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "screens/login/login_screen.h"
#include "screens/registro/self_registration_screen.h"
#include "services/desktop_sms_bridge_service.h"
#include "services/sms_attempt_limiter_service.h"
#include "shell/layout_screen.h"
#include "support/demo_run.h"
#include "support/fake_browser_window_plugin.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"

using demotest::DemoRun;
using SignUpWalkStep = SelfRegistrationScreen::_WizardStep;

namespace {

// The button lies wholly inside the window.
bool signUpWalkFits(QWidget* button, QWidget* window) {
    // Moves the button's rectangle into window coordinates, since its own position is relative to
    // its parent. A button that sticks out by one pixel fails, and so does one hidden by a parent.
    const QRect r(button->mapTo(window, QPoint(0, 0)), button->size());
    return button->isVisibleTo(window) && window->rect().contains(r);
}

}  // namespace

// A new business signs itself up on the dev backend, as `./scripts/run` offers it: signed
// out, the sign-up stands without the shell, the demo's e-mail code and the bridge page's
// token verify it, and the registration leaves the demo's tenant for the login screen.
class SignUpWalkTest : public QObject {
    Q_OBJECT
private slots:
    void aNewBusinessSignsUpOnTheDemo() {
        vok::test::FakeBrowserWindowPlugin& browser = vok::test::installFakeBrowserWindowPlugin();
        DemoRun run;
        QCOMPARE(run.loadError, QString());
        vok::test::wait(run.auth->logout());
        // Preferences outlive a single run, so both keys are cleared: the tenant checked at the
        // end must come from this registration, and no stored SMS attempts may count against this
        // one.
        PreferencesStore::instance().remove(QStringLiteral("tenant_id"));
        PreferencesStore::instance().remove(QString::fromLatin1(SmsAttemptLimiterService::kPreferenceKey));
        vok::test::ToastLog toasts(run.toasts);

        QWidget* page = run.open(QStringLiteral("/registro-empresa"));
        QVERIFY(page);
        auto* wizard = qobject_cast<SelfRegistrationScreen*>(page);
        QVERIFY(wizard);
        QVERIFY(!run.window->findChild<LayoutScreen*>());
        const SelfRegistrationScreen::Ui& ui = wizard->ui();
        // Tries the button at both window sizes, waiting for each resize to take effect before
        // measuring. The window is left at 1280x720.
        const auto fits = [&](QWidget* button) {
            for (const QSize size : {QSize(1024, 576), QSize(1280, 720)}) {
                run.window->resize(size);
                QTRY_COMPARE(run.window->size(), size);
                QTRY_VERIFY2(signUpWalkFits(button, run.window.get()), qPrintable(button->accessibleName()));
            }
        };
        // Allows 8 seconds, more than the usual 5 of QTRY_COMPARE, for steps that hang on backend
        // replies.
        const auto waitFor = [&](SignUpWalkStep step) { QTRY_COMPARE_WITH_TIMEOUT(wizard->state().step, step, 8000); };

        fits(ui.next);
        QTest::mouseClick(ui.skipIntro, Qt::LeftButton);
        ui.email->setText(QStringLiteral("Ana@Demo.HN"));
        fits(ui.sendEmail);
        QTest::mouseClick(ui.sendEmail, Qt::LeftButton);
        waitFor(SignUpWalkStep::emailCode);
        ui.code->setText(QStringLiteral("111111"));
        QTest::mouseClick(ui.verifyEmail, Qt::LeftButton);
        QTRY_COMPARE(toasts.seen.last().text, QStringLiteral("El código no es válido o ya venció."));
        // Checked after the toast, when the refusal has already arrived: a wrong code keeps the
        // wizard on this step, and the right one is still accepted afterwards.
        QCOMPARE(wizard->state().step, SignUpWalkStep::emailCode);
        ui.code->setText(QStringLiteral("123456"));
        QTest::mouseClick(ui.verifyEmail, Qt::LeftButton);
        waitFor(SignUpWalkStep::phoneInput);

        // The demo's registered number is refused before any window opens.
        ui.phone->setText(QStringLiteral("2222-3333"));
        fits(ui.sendSms);
        QTest::mouseClick(ui.sendSms, Qt::LeftButton);
        QTRY_COMPARE(toasts.seen.last().text, QStringLiteral("Este número ya está registrado con otra empresa."));
        QCOMPARE(browser.openCount(), 0);
        ui.phone->setText(QStringLiteral("9999 8888"));
        QTest::mouseClick(ui.sendSms, Qt::LeftButton);
        waitFor(SignUpWalkStep::phoneCode);
        fits(ui.cancelVerification);
        // The bridge page of the dev backend opens; its "code_sent" and demo token verify the phone.
        vok::test::FakeBrowserWindowPlugin::Window* window = browser.lastWindow();
        QVERIFY(window);
        // The query is cut off before comparing, so only scheme, host, port and path are fixed
        // here.
        QCOMPARE(window->url.toString(QUrl::RemoveQuery), QStringLiteral("http://127.0.0.1:8787/sms-bridge"));
        // The number typed above in international form: "9999 8888" loses its space and gains
        // +504. The token is made for this form.
        const QString phone = QStringLiteral("+50499998888");
        browser.post(window->id, QString::fromStdString(Json{{"type", "firebase_sms_status"}, {"status", "code_sent"}}.dump()));
        browser.post(window->id, QString::fromStdString(
                                     Json{{"type", "firebase_sms_token"},
                                          {"token", vok::devbackend::demoFirebaseToken(phone).toStdString()}}
                                         .dump()));
        waitFor(SignUpWalkStep::captcha);
        // The window closes without help from the test. The fake keeps its record, so the pointer
        // can still be read after closing.
        QTRY_VERIFY(!window->open);
        // The sum is read from the wizard's own state, as the operands are not fixed: 3 and 4
        // would need "7".
        ui.captchaAnswer->setText(QString::number(wizard->state().captchaA + wizard->state().captchaB));
        fits(ui.captchaContinue);
        QTest::mouseClick(ui.captchaContinue, Qt::LeftButton);
        // Compared without waiting, so the step has to change within the click itself.
        QCOMPARE(wizard->state().step, SignUpWalkStep::form);

        ui.company->setText(QStringLiteral("Ferreter\u00eda Ana"));
        ui.admin->setText(QStringLiteral("Ana L\u00f3pez"));
        ui.password->setText(QStringLiteral("Secreta#2026"));
        fits(ui.submit);
        QTest::mouseClick(ui.submit, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(run.router()->currentLocation(), QStringLiteral("/login"), 8000);
        QCOMPARE(PreferencesStore::instance().getString(QStringLiteral("tenant_id")).value_or(QString()), QStringLiteral("demo"));
        // The location can change before the page is in place, hence the wait and the null check
        // ahead of the cast.
        QTRY_VERIFY(run.router()->currentPage() && qobject_cast<LoginScreen*>(run.router()->currentPage()));
        auto* login = qobject_cast<LoginScreen*>(run.router()->currentPage());
        QCOMPARE(login->tenantLine()->text(), QStringLiteral("Tenant: demo"));
        QCOMPARE(toasts.seen.last().text,
                 QStringLiteral("Empresa registrada en la demostración. Inicia sesión con admin / demo1234."));
        // The two refusals provoked above are the only error toasts allowed; another one fails the
        // test and shows its text.
        for (const auto& e : toasts.seen)
            if (e.kind == ToastHost::Kind::Error)
                QVERIFY2(e.text == QStringLiteral("El código no es válido o ya venció.") ||
                             e.text == QStringLiteral("Este número ya está registrado con otra empresa."),
                         qPrintable(e.text));
        // Exactly one registration reached the backend, and it was answered with 201 Created.
        const auto registrations = run.backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/public/self-register"));
        QCOMPARE(registrations.size(), 1);
        QCOMPARE(registrations[0].status, 201);
    }
};
VOK_TEST(SignUpWalkTest)

#include "sign_up_walk_tests.moc"
