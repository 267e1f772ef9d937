/*
 * Drives the sign-up wizard through its real widgets and checks what the user sees, what reaches
 * the backend and what is stored. Each test that needs the wizard builds a WizardRun, which puts a
 * fake backend, browser and navigator and a fixed clock in place before creating the screen.
 * walkTo then clicks forward to the step under test, and a test that wants another reply registers
 * it before the step that asks for it. The SMS step moves on through JSON messages posted as the
 * bridge page would send them. Base URL, navigator, clock and preferences are shared by the whole
 * process, so two runs must not be alive together.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_client.h"
#include "core/api_error.h"
#include "core/http_client.h"
#include "core/navigator.h"
#include "core/preferences_store.h"
#include "core/toast_service.h"
#include "screens/registro/onboarding_slides.h"
#include "screens/registro/self_registration_screen.h"
#include "screens/registro/sign_up_phone.h"
#include "services/desktop_sms_bridge_service.h"
#include "services/sms_attempt_limiter_service.h"
#include "shell/toast_host.h"
#include "support/backend/fake_backend.h"
#include "support/fake_browser_window_plugin.h"
#include "support/recording_navigator.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "support/wait_task.h"
#include "widgets/form_field_row.h"

using vok::test::FakeBrowserWindowPlugin;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using WizardStep = SelfRegistrationScreen::_WizardStep;

// Lets the step be a test data column, as closedMidRequest needs.
Q_DECLARE_METATYPE(WizardStep)

namespace {

// The limiter's own key, so a test can plant attempts before the wizard reads them and count what
// the wizard stored.
const QString kWizardAttemptsKey = QString::fromLatin1(SmsAttemptLimiterService::kPreferenceKey);
const QString kWizardBrowserMissing = QStringLiteral(
    "Este equipo no tiene el navegador integrado instalado. Instálalo para verificar el teléfono dentro de la app.");

QString wizardMessage(const Json& message) { return QString::fromStdString(message.dump()); }

// The message with which the bridge page hands over its token; posting it is what completes the
// SMS step.
QString wizardTokenMessage(const QString& token) {
    return wizardMessage(Json{{"type", "firebase_sms_token"}, {"token", token.toStdString()}});
}

// The wizard on a fresh PC: the fake backend's public endpoints answering as a
// willing backend does, the scripted browser, the limiter on a fixed clock and the
// window with its message bar.
struct WizardRun {
    // First member, so destroyed last: the server outlives everything that may still be talking to
    // it.
    vok::test::FakeBackend backend;
    // Borrowed from the installed plugin; the run does not delete it.
    FakeBrowserWindowPlugin* browser = nullptr;
    vok::test::RecordingNavigator nav;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<vok::test::ToastLog> toasts;
    // Some tests delete the screen while the run lives on. The pointer then turns null, and ui(),
    // step() and walkTo() must not be used any more.
    QPointer<SelfRegistrationScreen> screen;
    // The limiter reads this member through the clock set in the constructor, so assigning to it
    // moves the limiter's time at once.
    QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(10, 0));

    WizardRun() {
        // Preferences outlive a run. Clearing them here keeps SMS attempts and a tenant_id left by
        // an earlier test from changing the result of this one.
        PreferencesStore::instance().clear();
        PreferencesStore::instance().sync();
        backend.start();
        ApiClient::setBaseUrl(backend.baseUrl());
        // The replies of a sign-up that succeeds throughout. Tests change one by registering the
        // same path again, which takes the place of the reply given here.
        backend.onJson("POST", "/api/public/email-verify/send", {{"message", "Código enviado."}});
        backend.onJson("POST", "/api/public/email-verify/confirm", {{"verified_token", "ev-1"}});
        backend.onJson("POST", "/api/public/phone-verify/check", {{"available", true}});
        backend.onJson("POST", "/api/public/phone-verify/firebase", {{"phone_verified_token", "pv-1"}});
        backend.onJson("POST", "/api/public/self-register",
                       {{"message", "Empresa creada."}, {"tenant", {{"domain", "acme"}}}}, 201);
        // Browser, clock and navigator are in place before the screen is created, so whatever it
        // looks up while being built finds the fakes.
        browser = &vok::test::installFakeBrowserWindowPlugin();
        SmsAttemptLimiterService::setClock([this] { return now; });
        Navigator::setInstance(&nav);
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new SelfRegistrationScreen;
        layout->addWidget(screen);
        // The host belongs to the window as its child, while the log is owned here; the destructor
        // therefore drops the log first.
        toasts = std::make_unique<vok::test::ToastLog>(new ToastHost(window.get()));
        // Needed for the isVisible() checks: a child of a window that was not shown counts as
        // hidden.
        window->show();
    }
    // The order matters. The log goes before the window that owns its host, and the window with
    // the wizard goes before the event loop runs once more. Navigator and clock are taken back
    // last, since one points at a member of this run and the other reads one.
    ~WizardRun() {
        toasts.reset();
        window.reset();
        QTest::qWait(20);  // the closed notices of the windows closed with the wizard
        Navigator::setInstance(nullptr);
        SmsAttemptLimiterService::setClock({});
        // Tests set the source before they build the run, often with a lambda holding a reference
        // to a local list; clearing it here ends that reference before the list goes.
        SelfRegistrationScreen::setCaptchaSourceForTests({});
        ApiClient::setBaseUrl(QString());
    }

    const SelfRegistrationScreen::Ui& ui() const { return screen->ui(); }
    WizardStep step() const { return screen->state().step; }
    // The latest message, or an empty text if there was none. An earlier message hidden behind a
    // newer one is not noticed here, so tests compare right after the action they check.
    QString toast() const { return toasts->seen.isEmpty() ? QString() : toasts->seen.last().text; }
    // False when nothing was shown, so a missing message fails the check instead of passing it.
    bool toastIsError() const { return !toasts->seen.isEmpty() && toasts->seen.last().kind == ToastHost::Kind::Error; }
    bool toastIsSuccess() const { return !toasts->seen.isEmpty() && toasts->seen.last().kind == ToastHost::Kind::Success; }
    QList<RecordedRequest> posts(const char* path) const {
        return backend.requestsTo(QStringLiteral("POST"), QString::fromLatin1(path));
    }
    // The window opened last: after a second send this is the second window. post() reads its id,
    // so a window must have been opened before.
    FakeBrowserWindowPlugin::Window* bridgeWindow() const { return browser->lastWindow(); }
    void post(const QString& message) { browser->post(bridgeWindow()->id, message); }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Writes the moments as the limiter stores them, a JSON array of texts in its own format. They
    // replace whatever list was stored.
    void storeAttempts(const QList<QDateTime>& moments) {
        Json list = Json::array();
        for (const QDateTime& m : moments) list.push_back(SmsAttemptLimiterService::attemptText(m).toStdString());
        PreferencesStore::instance().setString(kWizardAttemptsKey, QString::fromStdString(list.dump()));
    }
    // No stored value counts as 0. Text that does not parse, or is not a list, gives -1, so
    // damaged storage cannot pass for an empty one; parsing is told not to throw.
    int storedAttempts() const {
        const Json list = Json::parse(PreferencesStore::instance().getString(kWizardAttemptsKey).value_or("[]").toStdString(),
                                      nullptr, false);
        return list.is_array() ? int(list.size()) : -1;
    }

    // Walks the wizard forward from where it stands, as a user would, until `target` shows.
    void walkTo(WizardStep target) {
        // True when the wizard stands on `s`, `s` is not the target and nothing has failed yet.
        // The last part stops the walk at the first failure instead of clicking on through a wrong
        // step.
        const auto at = [&](WizardStep s) { return !QTest::currentTestFailed() && step() == s && s != target; };
        if (at(WizardStep::onboarding)) click(ui().skipIntro);
        if (at(WizardStep::emailInput)) {
            ui().email->setText(QStringLiteral("ana@x.hn"));
            click(ui().sendEmail);
            QTRY_COMPARE(step(), WizardStep::emailCode);
        }
        if (at(WizardStep::emailCode)) {
            ui().code->setText(QStringLiteral("123456"));
            click(ui().verifyEmail);
            QTRY_COMPARE(step(), WizardStep::phoneInput);
        }
        if (at(WizardStep::phoneInput)) {
            ui().phone->setText(QStringLiteral("9999-8888"));
            click(ui().sendSms);
            QTRY_COMPARE(step(), WizardStep::phoneCode);
        }
        if (at(WizardStep::phoneCode)) {
            // No code is typed in the wizard itself; the page in the browser window reports the
            // token.
            post(wizardTokenMessage(QStringLiteral("tok-1")));
            QTRY_COMPARE(step(), WizardStep::captcha);
        }
        if (at(WizardStep::captcha)) {
            // The numbers are random unless a test sets their source, so the sum is taken from the
            // state.
            ui().captchaAnswer->setText(QString::number(screen->state().captchaA + screen->state().captchaB));
            click(ui().captchaContinue);
            // Compared without waiting: the answer is checked on the spot, with no request in
            // between.
            QCOMPARE(step(), WizardStep::form);
        }
    }
};

// The visible controls a screen reader would find without a name.
QStringList wizardUnnamedControls(QWidget* page) {
    QStringList out;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Visibility is judged relative to the page, so the wizard's hidden steps are left out.
        // Widgets that take no focus are skipped as well.
        if (!w->isVisibleTo(page) || w->focusPolicy() == Qt::NoFocus) continue;
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w)) continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        // A combo box is asked for its set name directly, because its accessible interface can
        // answer with the current choice, which would pass for a name. The others may take their
        // name from elsewhere, such as a button from its text.
        const QString name = qobject_cast<QComboBox*>(w) ? w->accessibleName() : (a ? a->text(QAccessible::Name) : QString());
        // Reported as class and object name, for example "QLineEdit email", so that the failure
        // text points at the widget. A name of blanks counts as none.
        if (name.trimmed().isEmpty()) out << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    }
    return out;
}

}  // namespace

// Qt Test calls each private slot as a test, and a slot ending in _data supplies the rows for the
// one without that ending. No run is shared between slots or rows; each row starts with a new
// WizardRun.
class SelfRegistrationScreenTest : public QObject {
    Q_OBJECT
private slots:
    void introduction() {
        WizardRun run;
        const auto& ui = run.ui();
        QVERIFY(!ui.appBar->isVisible());
        // The counter starts at 1 and onboardingPage at 0, so "2 / 4" goes with page 1 in the
        // checks that follow.
        QCOMPARE(ui.slideCounter->text(), QStringLiteral("1 / 4"));
        QCOMPARE(ui.next->text(), QStringLiteral("Siguiente"));
        QVERIFY(ui.skipIntro->isVisible());
        run.click(ui.next);
        QCOMPARE(ui.slideCounter->text(), QStringLiteral("2 / 4"));
        QCOMPARE(run.screen->state().onboardingPage, 1);
        QTest::keyClick(ui.slides, Qt::Key_Right);
        QCOMPARE(ui.slideCounter->text(), QStringLiteral("3 / 4"));
        QTest::keyClick(ui.next, Qt::Key_Left);  // also while the button has the focus
        QCOMPARE(ui.slideCounter->text(), QStringLiteral("2 / 4"));
        // A drag to the left turns to the next slide, a short one springs back.
        QTest::qWait(OnboardingSlides::kSlideMs + 50);
        const QPoint middle = ui.slides->rect().center();
        // Both drags start from page 1. Ten pixels must leave it there and 150 must turn to page
        // 2, so the distance that decides lies between the two. The wait above lets the running
        // slide animation end first.
        QTest::mousePress(ui.slides, Qt::LeftButton, {}, middle);
        QTest::mouseMove(ui.slides, middle - QPoint(10, 0));
        QTest::mouseRelease(ui.slides, Qt::LeftButton, {}, middle - QPoint(10, 0));
        QCOMPARE(run.screen->state().onboardingPage, 1);
        QTest::mousePress(ui.slides, Qt::LeftButton, {}, middle);
        QTest::mouseMove(ui.slides, middle - QPoint(150, 0));
        QTest::mouseRelease(ui.slides, Qt::LeftButton, {}, middle - QPoint(150, 0));
        QCOMPARE(run.screen->state().onboardingPage, 2);
        run.click(ui.next);
        QCOMPARE(ui.slideCounter->text(), QStringLiteral("4 / 4"));
        QCOMPARE(ui.next->text(), QStringLiteral("Comenzar registro"));
        QVERIFY(!ui.skipIntro->isVisible());
        QTest::keyClick(ui.slides, Qt::Key_Right);  // nothing after the last
        QCOMPARE(run.screen->state().onboardingPage, 3);
        QVERIFY(wizardUnnamedControls(run.screen).isEmpty());

        // On the last slide the same button leaves the introduction instead of turning a page.
        run.click(ui.next);
        QCOMPARE(run.step(), WizardStep::emailInput);
        QVERIFY(ui.appBar->isVisible());
        QCOMPARE(ui.title->text(), QStringLiteral("Verificar correo"));
        run.click(ui.back);
        QCOMPARE(run.step(), WizardStep::onboarding);
        run.click(ui.skipIntro);
        QCOMPARE(run.step(), WizardStep::emailInput);
        // Going through the introduction and back, and reaching the e-mail step, must not send
        // anything.
        QVERIFY(run.backend.requests().isEmpty());
    }

    void cancelGoesToLogin() {
        WizardRun run;
        run.click(run.ui().cancel);
        // The navigator notes each route it is asked for; comparing the whole list also rules out
        // a second navigation.
        QCOMPARE(run.nav.gone, QStringList{QStringLiteral("/login")});
    }

    // Every step's controls carry names, and each step has its title.
    void everyStepIsNamed() {
        WizardRun run;
        // In wizard order, since one run serves the whole list and walkTo goes only forward.
        const QList<QPair<WizardStep, QString>> steps = {
            {WizardStep::emailInput, "Verificar correo"}, {WizardStep::emailCode, "Código de correo"},
            {WizardStep::phoneInput, "Verificar teléfono"}, {WizardStep::phoneCode, "Codigo SMS"},
            {WizardStep::captcha, "Seguridad anti-bot"},    {WizardStep::form, "Registrar empresa"}};
        for (const auto& [step, title] : steps) {
            run.walkTo(step);
            // A failed check inside walkTo leaves that function alone, not the test calling it, so
            // the test has to stop itself.
            if (QTest::currentTestFailed()) return;
            QCOMPARE(run.ui().title->text(), title);
            const QStringList unnamed = wizardUnnamedControls(run.screen);
            QVERIFY2(unnamed.isEmpty(), qPrintable(title + QStringLiteral(": ") + unnamed.join(QStringLiteral(", "))));
        }
    }

    void emailAndCode() {
        WizardRun run;
        // A success reply without verified_token, to see that the wizard does not depend on it.
        run.backend.onJson("POST", "/api/public/email-verify/confirm", {{"ok", true}});
        run.walkTo(WizardStep::emailInput);
        const auto& ui = run.ui();
        ui.email->setText(QStringLiteral(" Ana@X.HN "));
        run.click(ui.sendEmail);
        // Checked straight after the click: the button is disabled before the reply, which is what
        // keeps a second press from sending again.
        QVERIFY(!ui.sendEmail->isEnabled());
        QTRY_COMPARE(run.step(), WizardStep::emailCode);
        QVERIFY(ui.sendEmail->isEnabled());
        const auto sent = run.posts("/api/public/email-verify/send");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].body, QByteArray("{\"email\":\"ana@x.hn\"}"));
        // Sign-up happens before there is a tenant or a login, so the request names the public
        // tenant and carries no authorization.
        QCOMPARE(sent[0].header("X-Tenant"), QByteArray("public"));
        QVERIFY(!sent[0].hasHeader("Authorization"));
        QCOMPARE(run.toast(), QStringLiteral("Código enviado a ana@x.hn. Revisa tu bandeja."));
        QVERIFY(run.toastIsSuccess());
        QCOMPARE(ui.emailLine->text(), QStringLiteral("Correo: Ana@X.HN"));

        // Digits only, six at the most.
        QTest::keyClicks(ui.code, QStringLiteral("12a3b45"));
        // The letters are dropped while typing, which leaves five digits, one too few for the
        // check below.
        QCOMPARE(ui.code->text(), QStringLiteral("12345"));
        run.click(ui.verifyEmail);
        QCOMPARE(run.toast(), QStringLiteral("El código tiene 6 dígitos."));
        QVERIFY(run.toastIsError());
        QTest::keyClicks(ui.code, QStringLiteral("67"));
        // Five digits were there, so of "67" the 6 still fits and the 7 is refused.
        QCOMPARE(ui.code->text(), QStringLiteral("123456"));
        // The sixth digit alone must not submit. The short wait gives a request sent by mistake
        // time to show up before the list is checked.
        QTest::qWait(50);
        QVERIFY(run.posts("/api/public/email-verify/confirm").isEmpty());
        QTest::keyClick(ui.code, Qt::Key_Return);
        QTRY_COMPARE(run.step(), WizardStep::phoneInput);
        const auto confirmed = run.posts("/api/public/email-verify/confirm");
        QCOMPARE(confirmed.size(), 1);
        QCOMPARE(confirmed[0].body, QByteArray("{\"email\":\"ana@x.hn\",\"code\":\"123456\"}"));
        QCOMPARE(run.toast(), QStringLiteral("Correo verificado."));
        // A reply without a token still moves on; nothing of it is kept.
        QCOMPARE(run.screen->state().verifiedEmail, QStringLiteral("ana@x.hn"));
        QCOMPARE(run.screen->state().emailToken, QString());
        // Going back does not clear the code; theSmsLimit relies on this when it presses the
        // button again without typing.
        run.click(ui.back);
        QCOMPARE(run.step(), WizardStep::emailCode);
        QCOMPARE(ui.code->text(), QStringLiteral("123456"));
    }

    void badEmailSendsNothing_data() {
        QTest::addColumn<QString>("email");
        QTest::newRow("blanks") << QStringLiteral("   ");
        QTest::newRow("empty") << QString();
        QTest::newRow("no at sign") << QStringLiteral("ana.x.hn");
    }
    void badEmailSendsNothing() {
        QFETCH(QString, email);
        WizardRun run;
        run.walkTo(WizardStep::emailInput);
        run.ui().email->setText(email);
        // Enter in the field has to go through the same check as the button.
        QTest::keyClick(run.ui().email, Qt::Key_Return);
        QCOMPARE(run.toast(), QStringLiteral("Ingresa un correo válido."));
        QVERIFY(run.toastIsError());
        QTest::qWait(50);
        // The whole request list is looked at, not one path, so a bad address may not cause a call
        // of any kind.
        QVERIFY(run.backend.requests().isEmpty());
        QCOMPARE(run.step(), WizardStep::emailInput);
    }

    // A failed call shows the server's message, else the step's own fallback, and the
    // step stays with its button usable again.
    void failedRequestsShowTheirText_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("422 with message") << 422 << QByteArray("{\"message\":\"El correo ya tiene una empresa.\"}")
                                          << QStringLiteral("El correo ya tiene una empresa.");
        QTest::newRow("object without message") << 500 << QByteArray("{\"error\":\"x\"}")
                                                << QStringLiteral("No se pudo enviar el correo.");
        // A message that is not text is still shown, as its text form: the number 42 becomes "42".
        QTest::newRow("numeric message") << 400 << QByteArray("{\"message\":42}") << QStringLiteral("42");
        // A body that is no JSON object gives a text with the HTTP status, so neither the page's
        // markup nor the step's fallback is shown.
        QTest::newRow("not an object") << 502 << QByteArray("<html>Bad gateway</html>")
                                       << QStringLiteral("El servidor respondió con el estado HTTP 502.");
    }
    void failedRequestsShowTheirText() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        WizardRun run;
        // The type follows the first character, so the web page is not announced as JSON.
        const QByteArray type = body.startsWith('{') ? "application/json" : "text/html";
        run.backend.on(QStringLiteral("POST"), QStringLiteral("/api/public/email-verify/send"),
                       [=](const RecordedRequest&) { return FakeResponse::text(body, status, type); });
        run.walkTo(WizardStep::emailInput);
        run.ui().email->setText(QStringLiteral("ana@x.hn"));
        run.click(run.ui().sendEmail);
        // The press disables the button at once, so its coming back means that the failure has
        // been handled and the message can be compared.
        QTRY_VERIFY(run.ui().sendEmail->isEnabled());
        QCOMPARE(run.toast(), shown);
        QVERIFY(run.toastIsError());
        QCOMPARE(run.step(), WizardStep::emailInput);
    }

    void connectionFailureShowsTheClientsText() {
        WizardRun run;
        // Listening and closing again yields a port with nobody behind it, so the connection is
        // refused quickly without a fixed port number that another program might be using.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        // Set after the run was built, because its constructor points the client at the fake
        // backend.
        ApiClient::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        run.walkTo(WizardStep::emailInput);
        run.ui().email->setText(QStringLiteral("ana@x.hn"));
        run.click(run.ui().sendEmail);
        QTRY_VERIFY(run.ui().sendEmail->isEnabled());
        // Without a reply there is no server text to show; the client's own connection text
        // appears, not the step's fallback.
        QCOMPARE(run.toast(), api_error_texts::kConnection);
        QCOMPARE(run.step(), WizardStep::emailInput);
    }

    void requestErrorText_data() {
        QTest::addColumn<QString>("thrown");
        QTest::addColumn<QString>("shown");
        // Just one leading "Exception: " is taken off, so a doubled one keeps its second half. If
        // nothing remains, as in the last row, the fallback is shown.
        QTest::newRow("prefix removed once") << QStringLiteral("Exception: Exception: algo") << QStringLiteral("Exception: algo");
        QTest::newRow("plain") << QStringLiteral("sin red") << QStringLiteral("sin red");
        QTest::newRow("nothing left") << QStringLiteral("Exception: ") << QStringLiteral("respaldo");
    }
    void requestErrorText() {
        QFETCH(QString, thrown);
        QFETCH(QString, shown);
        QCOMPARE(SelfRegistrationScreen::_requestErrorText(std::runtime_error(thrown.toStdString()), QStringLiteral("respaldo")),
                 shown);
    }

    void captchaDrawsFromOneToTwenty() {
        WizardRun run;
        QSet<int> seen;
        // A thousand refreshes make 2000 numbers. Each must lie from 1 to 20, and all twenty
        // values must turn up, which proves that both ends can be drawn. With even chances, a
        // value missing after so many draws is practically impossible.
        for (int i = 0; i < 1000; ++i) {
            run.screen->_refreshCaptcha();
            for (int n : {run.screen->state().captchaA, run.screen->state().captchaB}) {
                QVERIFY2(n >= 1 && n <= 20, qPrintable(QString::number(n)));
                seen << n;
            }
        }
        QCOMPARE(seen.size(), 20);
    }

    void captcha() {
        // Handed out in pairs: 3 and 4 when the screen is built, 5 and 6 after the wrong answer, 7
        // and 8 on going back. The rest is spare, because takeFirst() must not meet an empty list.
        // The list is declared before the run and so outlives the lambda's use.
        QList<int> numbers = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        SelfRegistrationScreen::setCaptchaSourceForTests([&numbers] { return numbers.takeFirst(); });
        WizardRun run;
        // The first question is drawn while the screen is built, which is why the source has to be
        // set before the run.
        QCOMPARE(run.screen->state().captchaA, 3);
        run.walkTo(WizardStep::captcha);
        const auto& ui = run.ui();
        QCOMPARE(ui.captchaQuestion->text(), QStringLiteral("3 + 4 = ?"));
        QTest::keyClicks(ui.captchaAnswer, QStringLiteral("1x2345"));
        // Digits only, four at the most: the x is dropped and the 5 no longer fits.
        QCOMPARE(ui.captchaAnswer->text(), QStringLiteral("1234"));
        ui.captchaAnswer->setText(QStringLiteral("  "));
        // Blanks count as no answer and cost no draw: the wrong answer that follows still leads to
        // 5 + 6, the second pair.
        run.click(ui.captchaContinue);
        QCOMPARE(run.toast(), QStringLiteral("Ingresa la respuesta."));
        // A wrong answer draws anew and clears the field.
        ui.captchaAnswer->setText(QStringLiteral("8"));
        run.click(ui.captchaContinue);
        QCOMPARE(run.toast(), QStringLiteral("Respuesta incorrecta. Intenta de nuevo."));
        QVERIFY(run.toastIsError());
        QCOMPARE(ui.captchaQuestion->text(), QStringLiteral("5 + 6 = ?"));
        QCOMPARE(ui.captchaAnswer->text(), QString());
        QCOMPARE(run.step(), WizardStep::captcha);
        // The answer is compared as a decimal number, so "011" is 11 and equals 5 + 6. Enter works
        // like the button.
        ui.captchaAnswer->setText(QStringLiteral("011"));
        QTest::keyClick(ui.captchaAnswer, Qt::Key_Return);
        QCOMPARE(run.step(), WizardStep::form);
        // Back from the form keeps question and answer; back from the question draws anew.
        run.click(ui.back);
        QCOMPARE(run.step(), WizardStep::captcha);
        QCOMPARE(ui.captchaQuestion->text(), QStringLiteral("5 + 6 = ?"));
        QCOMPARE(ui.captchaAnswer->text(), QStringLiteral("011"));
        // From the question, back skips the SMS step and lands on the number, since that window
        // has done its work.
        run.click(ui.back);
        QCOMPARE(run.step(), WizardStep::phoneInput);
        QCOMPARE(ui.captchaQuestion->text(), QStringLiteral("7 + 8 = ?"));
        QCOMPARE(ui.captchaAnswer->text(), QString());
        QVERIFY(run.posts("/api/public/self-register").isEmpty());
    }

    void leadingZerosAreTheValue() {
        QList<int> numbers = {3, 4};
        // Gives 1 once the list is empty, so later draws stay valid and do not disturb the
        // question 3 + 4, which "007" answers.
        SelfRegistrationScreen::setCaptchaSourceForTests([&numbers] { return numbers.isEmpty() ? 1 : numbers.takeFirst(); });
        WizardRun run;
        run.walkTo(WizardStep::captcha);
        run.ui().captchaAnswer->setText(QStringLiteral("007"));
        run.click(run.ui().captchaContinue);
        QCOMPARE(run.step(), WizardStep::form);
    }

    void formChecksOnlyOnSubmit() {
        WizardRun run;
        run.walkTo(WizardStep::form);
        const auto& ui = run.ui();
        // The form shows what the earlier steps verified, and both fields are read-only, so the
        // data sent cannot drift from what was proved.
        QCOMPARE(ui.verifiedEmail->text(), QStringLiteral("ana@x.hn"));
        QCOMPARE(ui.verifiedPhone->text(), QStringLiteral("+50499998888"));
        QVERIFY(ui.verifiedEmail->isReadOnly() && ui.verifiedPhone->isReadOnly());
        QVERIFY(!ui.companyRow->errorLabel()->isVisible());
        // Two letters after trimming, which is refused; " abc " in registration() passes with
        // three, so blanks do not help to reach the minimum.
        ui.company->setText(QStringLiteral(" ab "));
        ui.admin->setText(QStringLiteral("Ana"));
        // Nine characters, one short of the ten required. The admin name is valid, so its row must
        // stay without an error while the other two get theirs.
        ui.password->setText(QStringLiteral("123456789"));
        QVERIFY(!ui.companyRow->errorLabel()->isVisible());
        run.click(ui.submit);
        QCOMPARE(ui.companyRow->error(), QStringLiteral("Ingresa un nombre válido"));
        QCOMPARE(ui.adminRow->error(), QString());
        QCOMPARE(ui.passwordRow->error(), QStringLiteral("Mínimo 10 caracteres"));
        QTest::qWait(50);
        QVERIFY(run.posts("/api/public/self-register").isEmpty());
        QCOMPARE(run.step(), WizardStep::form);
    }

    // What the wizard verified goes with the form, byte for byte; the new tenant is kept.
    void registration() {
        WizardRun run;
        // A token that is null has to reach the registration as null, not as an empty text.
        run.backend.onJson("POST", "/api/public/email-verify/confirm", {{"verified_token", nullptr}});
        run.walkTo(WizardStep::form);
        const auto& ui = run.ui();
        ui.company->setText(QStringLiteral(" abc "));
        ui.admin->setText(QStringLiteral("Ana L\u00f3pez"));
        // Ten blanks are long enough and are sent as they are: the password is not trimmed, unlike
        // the company name.
        ui.password->setText(QStringLiteral("          "));
        run.click(ui.submit);
        QVERIFY(!ui.submit->isEnabled());
        // The navigator only notes the route and the wizard stays in its window, so its state can
        // still be read below.
        QTRY_COMPARE(run.nav.gone, QStringList{QStringLiteral("/login")});
        const auto sent = run.posts("/api/public/self-register");
        QCOMPARE(sent.size(), 1);
        // The bytes are compared, so the order of the fields counts too, and the accented letter
        // must arrive as plain UTF-8. The start time is taken from the wizard's state, as it
        // differs on each run.
        const QByteArray expected =
            "{\"company_name\":\"abc\",\"admin_name\":\"Ana L\xc3\xb3pez\",\"admin_email\":\"ana@x.hn\","
            "\"admin_phone\":\"+50499998888\",\"admin_password\":\"          \",\"honeypot\":\"\",\"form_started_at\":" +
            QByteArray::number(run.screen->state().formStartedAt) +
            ",\"captcha_token\":null,\"email_verified_token\":null,\"phone_verified_token\":\"pv-1\","
            "\"terms_accepted\":true}";
        QCOMPARE(sent[0].body, expected);
        QCOMPARE(sent[0].header("X-Tenant"), QByteArray("public"));
        // The start time is in seconds. A value in milliseconds would miss this one-minute margin
        // by far.
        QVERIFY(qAbs(run.screen->state().formStartedAt - QDateTime::currentSecsSinceEpoch()) < 60);
        // Stored from the reply's tenant.domain, for the login that follows.
        QCOMPARE(PreferencesStore::instance().getString(QStringLiteral("tenant_id")).value_or(QString()), QStringLiteral("acme"));
        QCOMPARE(run.toast(), QStringLiteral("Empresa creada."));
        QVERIFY(run.toastIsSuccess());
    }

    // The reply's tenant is kept only when it names one; the success text is the
    // reply's, else the wizard's own.
    void registrationReplies_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("tenant");
        QTest::addColumn<QString>("shown");
        const QString fixed = QStringLiteral("Empresa registrada. Inicia sesión con tu correo.");
        QTest::newRow("tenant and message") << Json{{"tenant", {{"domain", "nueva"}}}, {"message", "Lista."}}
                                            << "nueva" << "Lista.";
        QTest::newRow("no tenant") << Json{{"message", "Lista."}} << "anterior" << "Lista.";
        QTest::newRow("empty domain") << Json{{"tenant", {{"domain", ""}}}} << "anterior" << fixed;
        QTest::newRow("tenant not an object") << Json{{"tenant", "nueva"}} << "anterior" << fixed;
        QTest::newRow("not an object") << Json::array({1}) << "anterior" << fixed;
        // A numeric domain is accepted and stored as text, unlike the empty one above, which
        // leaves the old tenant.
        QTest::newRow("numeric domain") << Json{{"tenant", {{"domain", 77}}}} << "77" << fixed;
    }
    void registrationReplies() {
        QFETCH(Json, reply);
        QFETCH(QString, tenant);
        QFETCH(QString, shown);
        WizardRun run;
        // A tenant from before makes the difference visible between keeping the old one and
        // storing an empty value over it.
        PreferencesStore::instance().setString(QStringLiteral("tenant_id"), QStringLiteral("anterior"));
        run.backend.onJson("POST", "/api/public/self-register", reply);
        run.walkTo(WizardStep::form);
        run.ui().company->setText(QStringLiteral("Ferreter\u00eda"));
        run.ui().admin->setText(QStringLiteral("Ana"));
        run.ui().password->setText(QStringLiteral("Secreta#2026"));
        run.click(run.ui().submit);
        QTRY_COMPARE(run.nav.gone, QStringList{QStringLiteral("/login")});
        QCOMPARE(PreferencesStore::instance().getString(QStringLiteral("tenant_id")).value_or(QString()), tenant);
        QCOMPARE(run.toast(), shown);
    }

    void refusedRegistrationStays() {
        WizardRun run;
        run.backend.onJson("POST", "/api/public/self-register", {{"message", "La empresa ya existe."}}, 422);
        run.walkTo(WizardStep::form);
        run.ui().company->setText(QStringLiteral("Acme"));
        run.ui().admin->setText(QStringLiteral("Ana"));
        run.ui().password->setText(QStringLiteral("Secreta#2026"));
        run.click(run.ui().submit);
        // The button coming back shows that the refusal has been handled. After it the wizard must
        // still be on the form, with no navigation and no tenant stored.
        QTRY_VERIFY(run.ui().submit->isEnabled());
        QCOMPARE(run.toast(), QStringLiteral("La empresa ya existe."));
        QVERIFY(run.toastIsError());
        QCOMPARE(run.step(), WizardStep::form);
        QVERIFY(run.nav.gone.isEmpty());
        QVERIFY(!PreferencesStore::instance().contains(QStringLiteral("tenant_id")));
    }

    // The business exists once the backend said so: its tenant is kept for the login
    // screen even when the wizard closed first; nothing else happens.
    void closedBeforeTheReplyStillKeepsTheTenant() {
        WizardRun run;
        run.walkTo(WizardStep::form);
        // The delay keeps the reply back long enough to delete the screen first. It is set after
        // the walk, which does not use this path.
        run.backend.setDelay(QStringLiteral("POST"), QStringLiteral("/api/public/self-register"), 300);
        run.ui().company->setText(QStringLiteral("Acme"));
        run.ui().admin->setText(QStringLiteral("Ana"));
        run.ui().password->setText(QStringLiteral("Secreta#2026"));
        run.click(run.ui().submit);
        // Waits until one request more than before has arrived. Deleting the screen earlier could
        // stop the registration from being sent at all, and the test would no longer cover a reply
        // on its way.
        QVERIFY(run.backend.waitForRequests(int(run.backend.requests().size()) + 1));
        // Drops the messages of the walk, so that any message found at the end came after the
        // wizard was closed.
        run.toasts->clear();
        delete run.screen.data();
        // The reply has to be handled without the screen, so storing the tenant must not depend on
        // any of its widgets or state.
        QTRY_COMPARE(PreferencesStore::instance().getString(QStringLiteral("tenant_id")).value_or(QString()),
                     QStringLiteral("acme"));
        QTest::qWait(50);
        QVERIFY(run.nav.gone.isEmpty());
        QVERIFY(run.toasts->seen.isEmpty());
    }

    void phoneNumbers_data() {
        // The position in the country list, from which prefix, name and required length follow.
        QTest::addColumn<int>("country");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");   // empty: refused with `error`
        QTest::addColumn<QString>("error");
        QTest::newRow("Honduras with a dash") << 0 << "9999-8888" << "+50499998888" << QString();
        QTest::newRow("Honduras, seven digits") << 0 << "9999-888" << QString() << "Ingresa 8 dígitos para Honduras.";
        QTest::newRow("Estados Unidos, ten") << 1 << "201 555 0123" << "+12015550123" << QString();
        QTest::newRow("Estados Unidos, eight") << 1 << "2015 5501" << QString() << "Ingresa 10 dígitos para Estados Unidos.";
        // Belize takes seven digits where Honduras takes eight, so the length is checked per
        // country: the next row's eight digits are too many here.
        QTest::newRow("Belice, seven") << 2 << "622 1234" << "+5016221234" << QString();
        QTest::newRow("Belice, eight") << 2 << "6221 2345" << QString() << "Ingresa 7 dígitos para Belice.";
        QTest::newRow("Panamá") << 7 << "6123 4567" << "+50761234567" << QString();
    }
    void phoneNumbers() {
        QFETCH(int, country);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, error);
        WizardRun run;
        run.walkTo(WizardStep::phoneInput);
        run.ui().country->setCurrentIndex(country);
        run.ui().phone->setText(typed);
        run.click(run.ui().sendSms);
        // A number of the wrong length is stopped in the wizard: neither the availability check
        // nor a browser window may follow.
        if (sent.isEmpty()) {
            QCOMPARE(run.toast(), error);
            QVERIFY(run.toastIsError());
            QTest::qWait(50);
            QVERIFY(run.posts("/api/public/phone-verify/check").isEmpty());
            QCOMPARE(run.browser->openCount(), 0);
            return;
        }
        QTRY_COMPARE(run.step(), WizardStep::phoneCode);
        const auto checks = run.posts("/api/public/phone-verify/check");
        QCOMPARE(checks.size(), 1);
        // Separators are gone and the country's prefix is in front: "9999-8888" becomes
        // "+50499998888".
        QCOMPARE(checks[0].body, QByteArray("{\"phone\":\"") + sent.toUtf8() + QByteArray("\"}"));
        // The first item of the page's query must be the number. Full decoding turns an encoded
        // plus sign back into "+", so the comparison holds for either spelling in the address.
        QCOMPARE(run.bridgeWindow()->navigations.first().query(QUrl::FullyDecoded).section(QLatin1Char('&'), 0, 0),
                 QStringLiteral("phone=") + sent);
        QCOMPARE(run.ui().bridgePhone->text(), QStringLiteral("Teléfono: ") + sent);
    }

    void phoneField() {
        WizardRun run;
        run.walkTo(WizardStep::phoneInput);
        const auto& ui = run.ui();
        QCOMPARE(ui.country->count(), 8);
        QCOMPARE(ui.country->currentText(), QStringLiteral("Honduras (+504)"));
        QCOMPARE(ui.phonePrefix->text(), QStringLiteral("+504 "));
        QCOMPARE(ui.phone->placeholderText(), QStringLiteral("9999 8888"));
        // With the field still empty the line shows the country's sample number, the same one as
        // in the placeholder.
        QCOMPARE(ui.phoneTarget->text(), QStringLiteral("Se enviará a +504 9999 8888"));
        QTest::keyClicks(ui.phone, QStringLiteral("99a9-88 b"));
        // Digits, dashes and blanks stay, letters are dropped; even the blank at the end is kept.
        QCOMPARE(ui.phone->text(), QStringLiteral("999-88 "));
        ui.phone->insert(QStringLiteral("x8/8+"));  // as a paste arrives
        // Inserted text is filtered like typed text instead of being refused whole: of "x8/8+" the
        // two digits remain.
        QCOMPARE(ui.phone->text(), QStringLiteral("999-88 88"));
        ui.phone->clear();
        QTest::keyClicks(ui.phone, QStringLiteral("1234 5678-9012"));
        // The limit of 14 counts the separators as well: twelve digits, a blank and a dash fill
        // the field, and the next digit is ignored.
        QCOMPARE(ui.phone->text().size(), 14);
        QTest::keyClicks(ui.phone, QStringLiteral("3"));
        QCOMPARE(ui.phone->text(), QStringLiteral("1234 5678-9012"));
        // Another country keeps the number and changes what surrounds it.
        ui.country->setCurrentIndex(1);
        QCOMPARE(ui.phone->text(), QStringLiteral("1234 5678-9012"));
        QCOMPARE(ui.phonePrefix->text(), QStringLiteral("+1 "));
        QCOMPARE(ui.phone->placeholderText(), QStringLiteral("201 555 0123"));
        // The line follows the chosen country's sample, also while a number is in the field.
        QCOMPARE(ui.phoneTarget->text(), QStringLiteral("Se enviará a +1 201 555 0123"));
        QCOMPARE(run.screen->state().country, 1);
    }

    void takenNumbers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("shown");
        const QString fixed = QStringLiteral(
            "Este número de teléfono ya está registrado con una empresa. Puedes solicitar apoyo a nuestro equipo técnico.");
        // Only the JSON value true means that the number is free. The text "true" and the number 1
        // count as taken, and the server's message, if there is one, replaces the fixed text.
        QTest::newRow("true as text, with message") << 200 << Json{{"available", "true"}, {"message", "Ya existe."}}
                                                    << "Ya existe.";
        QTest::newRow("true as text") << 200 << Json{{"available", "true"}} << fixed;
        QTest::newRow("one") << 200 << Json{{"available", 1}} << fixed;
        QTest::newRow("false") << 200 << Json{{"available", false}} << fixed;
        // A reply of the wrong shape is a failed check, not a taken number, so it gets the text of
        // the failure.
        QTest::newRow("an array") << 200 << Json::array({true}) << "No se pudo validar el teléfono.";
        QTest::newRow("failed without message") << 500 << Json::object() << "No se pudo validar el teléfono.";
        QTest::newRow("failed with message") << 429 << Json{{"message", "Demasiados intentos."}} << "Demasiados intentos.";
    }
    void takenNumbers() {
        QFETCH(int, status);
        QFETCH(Json, reply);
        QFETCH(QString, shown);
        WizardRun run;
        run.backend.onJson("POST", "/api/public/phone-verify/check", reply, status);
        run.walkTo(WizardStep::phoneInput);
        run.ui().phone->setText(QStringLiteral("9999 8888"));
        run.click(run.ui().sendSms);
        QTRY_VERIFY(run.ui().sendSms->isEnabled());
        QCOMPARE(run.toast(), shown);
        QVERIFY(run.toastIsError());
        QCOMPARE(run.step(), WizardStep::phoneInput);
        // A number that was not confirmed as free must not open the window, where an SMS could be
        // sent. The typed number stays for correction.
        QCOMPARE(run.browser->openCount(), 0);
        QCOMPARE(run.ui().phone->text(), QStringLiteral("9999 8888"));
    }

    void waitMessages_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("wait");
        // Part of a minute counts as a whole one, so the wait does not read 0 min.
        QTest::newRow("20 seconds") << 20 << "Intenta de nuevo en 1 min";
        QTest::newRow("40 minutes") << 2400 << "Intenta de nuevo en 40 min";
        // A full hour leaves the minutes out; one minute more gives "1 h 1 min".
        QTest::newRow("one hour") << 3600 << "Intenta de nuevo en 1 h";
        QTest::newRow("61 minutes") << 3660 << "Intenta de nuevo en 1 h 1 min";
    }
    void waitMessages() {
        QFETCH(int, seconds);
        QFETCH(QString, wait);
        QCOMPARE(sign_up_phone::_supportWaitMessage(std::chrono::seconds(seconds)),
                 QStringLiteral("Por seguridad solo permitimos 3 SMS por hora durante el registro. ") + wait +
                     QStringLiteral(" o contacta al equipo de soporte de Nubra VOK."));
    }

    // Three sends in the last 20 minutes: the line is red, and a press still checks the
    // number first, then tells the wait; no window opens.
    void theSmsLimit() {
        WizardRun run;
        // The clock stands at 10:00, so the sends were at 9:40 and the hour ends at 10:40, which
        // makes the 40 minutes in the text.
        const QDateTime sent = run.now.addSecs(-20 * 60);
        run.storeAttempts({sent, sent, sent});
        run.walkTo(WizardStep::phoneInput);
        const QString wait = QStringLiteral(
            "Por seguridad solo permitimos 3 SMS por hora durante el registro. Intenta de nuevo en 40 min o contacta al "
            "equipo de soporte de Nubra VOK.");
        // Waited for, since the line may be filled in after the step has appeared.
        QTRY_COMPARE(run.ui().limitLine->text(), wait);
        QCOMPARE(run.ui().limitLine->property("variant").toString(), QStringLiteral("error"));
        run.ui().phone->setText(QStringLiteral("9999 8888"));
        run.click(run.ui().sendSms);
        QTRY_VERIFY(run.ui().sendSms->isEnabled());
        // The check goes out even though the limit is already known, and its good reply is
        // followed by the wait instead of a window.
        QCOMPARE(run.posts("/api/public/phone-verify/check").size(), 1);
        QCOMPARE(run.toast(), wait);
        QVERIFY(run.toastIsError());
        QVERIFY(run.browser->events().isEmpty());
        QCOMPARE(run.step(), WizardStep::phoneInput);

        // An hour after the first send the line counts again, when the step shows.
        run.now = sent.addSecs(3600);
        // Moving the clock does not refresh the line; leaving the step and returning does. The
        // code is still in its field, so the button confirms it again.
        run.click(run.ui().back);
        run.click(run.ui().verifyEmail);
        QTRY_COMPARE(run.step(), WizardStep::phoneInput);
        QTRY_COMPARE(run.ui().limitLine->text(),
                     QStringLiteral("Te quedan 3 intentos de SMS durante la próxima hora para evitar cargos innecesarios."));
        QCOMPARE(run.ui().limitLine->property("variant").toString(), QStringLiteral("muted"));
    }

    void unavailableBrowser() {
        WizardRun run;
        // Switched off before the walk, but noticed only on sending: the earlier steps need no
        // browser.
        run.browser->available = false;
        run.walkTo(WizardStep::phoneInput);
        run.ui().phone->setText(QStringLiteral("9999 8888"));
        run.click(run.ui().sendSms);
        QTRY_VERIFY(run.ui().sendSms->isEnabled());
        QCOMPARE(run.toast(), kWizardBrowserMissing);
        QVERIFY(run.toastIsError());
        QCOMPARE(run.step(), WizardStep::phoneInput);
        // Not even an attempt to open a window may be recorded.
        QVERIFY(run.browser->events().isEmpty());
    }

    // The button is disabled from the press until the window has opened: one check, one window.
    void aDoublePressOpensOneWindow() {
        WizardRun run;
        run.walkTo(WizardStep::phoneInput);
        // Keeps the check unanswered while the second press and Enter arrive, otherwise the first
        // might already be finished.
        run.backend.setDelay(QStringLiteral("POST"), QStringLiteral("/api/public/phone-verify/check"), 300);
        run.ui().phone->setText(QStringLiteral("9999 8888"));
        run.click(run.ui().sendSms);
        QVERIFY(!run.ui().sendSms->isEnabled());
        run.click(run.ui().sendSms);
        // Enter does not go through the disabled button, so the send itself has to refuse a second
        // start.
        QTest::keyClick(run.ui().phone, Qt::Key_Return);
        QTRY_COMPARE(run.step(), WizardStep::phoneCode);
        QTest::qWait(100);
        QCOMPARE(run.posts("/api/public/phone-verify/check").size(), 1);
        // The plugin's event list is filtered for openings, so a second window would show here
        // even if it was closed again.
        QCOMPARE(run.browser->events().filter(QStringLiteral("open")).size(), 1);
        QVERIFY(run.ui().sendSms->isEnabled());
    }

    void theSecureWindow() {
        WizardRun run;
        run.walkTo(WizardStep::phoneCode);
        const auto& ui = run.ui();
        QCOMPARE(run.toast(), QStringLiteral("Completa la verificación en la ventana segura. Cuando finalice, la app "
                                             "continuará automáticamente."));
        QVERIFY(run.toastIsSuccess());
        QVERIFY(ui.bridgeProgress->isVisible());
        QVERIFY(run.screen->state().awaitingBridge);
        QCOMPARE(run.bridgeWindow()->options.title, QStringLiteral("Verificación SMS"));
        // Brings the existing window to the front: its show count rises, and no new one is opened.
        run.click(ui.openWindow);
        QCOMPARE(run.bridgeWindow()->shows, 1);

        // A code sent counts one SMS, however often the page says so.
        QCOMPARE(run.storedAttempts(), 0);
        const QString codeSent = wizardMessage(Json{{"type", "firebase_sms_status"}, {"status", "code_sent"}});
        run.post(codeSent);
        run.post(codeSent);
        QTRY_COMPARE(run.storedAttempts(), 1);
        // Gives a second count, if there were one, time to be stored before the number is read
        // again.
        QTest::qWait(50);
        QCOMPARE(run.storedAttempts(), 1);

        run.post(wizardTokenMessage(QStringLiteral("tok-1")));
        QTRY_COMPARE(run.step(), WizardStep::captcha);
        const auto confirmations = run.posts("/api/public/phone-verify/firebase");
        QCOMPARE(confirmations.size(), 1);
        // The token goes to the backend with the number the window was opened for, in the full
        // form with prefix.
        QCOMPARE(confirmations[0].body, QByteArray("{\"phone\":\"+50499998888\",\"firebase_id_token\":\"tok-1\"}"));
        QCOMPARE(run.toast(), QStringLiteral("Teléfono verificado."));
        QCOMPARE(run.screen->state().verifiedPhone, QStringLiteral("+50499998888"));
        QCOMPARE(run.screen->state().phoneToken, QStringLiteral("pv-1"));
        // Waited for, because the step may change before the session has ended and the window has
        // closed.
        QTRY_VERIFY(!run.screen->state().awaitingBridge);
        QTRY_VERIFY(!run.bridgeWindow()->open);

        // Back to the number: the line counts the send; another number replaces the first.
        run.click(ui.back);
        QCOMPARE(run.step(), WizardStep::phoneInput);
        QTRY_COMPARE(ui.limitLine->text(),
                     QStringLiteral("Te quedan 2 intentos de SMS durante la próxima hora para evitar cargos innecesarios."));
        // A different token for the second round, so that pv-1 left in the state would be noticed.
        run.backend.onJson("POST", "/api/public/phone-verify/firebase", {{"phone_verified_token", "pv-2"}});
        // The limit allows three, one is used, so a second number may still be sent.
        ui.phone->setText(QStringLiteral("3333 4444"));
        run.click(ui.sendSms);
        QTRY_COMPARE(run.step(), WizardStep::phoneCode);
        run.post(wizardTokenMessage(QStringLiteral("tok-2")));
        QTRY_COMPARE(run.step(), WizardStep::captcha);
        QCOMPARE(run.screen->state().verifiedPhone, QStringLiteral("+50433334444"));
        QCOMPARE(run.screen->state().phoneToken, QStringLiteral("pv-2"));
    }

    void aRefusedTokenStaysOnTheStep() {
        WizardRun run;
        run.backend.onJson("POST", "/api/public/phone-verify/firebase", {{"message", "El token no es válido."}}, 422);
        run.walkTo(WizardStep::phoneCode);
        run.post(wizardTokenMessage(QStringLiteral("tok-1")));
        QTRY_COMPARE(run.toast(), QStringLiteral("El token no es válido."));
        QVERIFY(run.toastIsError());
        // The session is over and its window closes, yet the step stays so that the message can be
        // read; no verified number may be left in the state.
        QTRY_VERIFY(!run.screen->state().awaitingBridge);
        QVERIFY(!run.ui().bridgeProgress->isVisible());
        QCOMPARE(run.step(), WizardStep::phoneCode);
        QTRY_VERIFY(!run.bridgeWindow()->open);
        QCOMPARE(run.screen->state().verifiedPhone, QString());
        // Cancelling returns to the number, to send again.
        run.click(run.ui().cancelVerification);
        QTRY_COMPARE(run.step(), WizardStep::phoneInput);
    }

    // The window ends without a token: the wizard says why and returns to the number.
    void theWindowEndsWithoutAToken_data() {
        QTest::addColumn<bool>("byUser");
        QTest::addColumn<QString>("shown");
        QTest::newRow("page error before a code") << false << QStringLiteral("El proveedor de SMS rechazó el número.");
        QTest::newRow("closed by the user") << true << QStringLiteral("Se cerró la ventana de verificación.");
    }
    void theWindowEndsWithoutAToken() {
        QFETCH(bool, byUser);
        QFETCH(QString, shown);
        WizardRun run;
        run.walkTo(WizardStep::phoneCode);
        if (byUser) {
            run.browser->closeByUser(run.bridgeWindow()->id);
        } else {
            // The page's own text is what the wizard must show, so the expected text is also the
            // one posted.
            run.post(wizardMessage(Json{{"type", "firebase_sms_error"}, {"message", shown.toStdString()}}));
        }
        QTRY_COMPARE(run.step(), WizardStep::phoneInput);
        QCOMPARE(run.toast(), shown);
        QVERIFY(run.toastIsError());
        QVERIFY(!run.screen->state().awaitingBridge);
        QVERIFY(!run.bridgeWindow()->open);
        // Without an end to the session here, the next send would meet one that is still active.
        QVERIFY(!DesktopSmsBridgeService::activeSession());
        // The number keeps the form typed by walkTo, dash included, ready to be sent again.
        QCOMPARE(run.ui().phone->text(), QStringLiteral("9999-8888"));
        QVERIFY(run.ui().sendSms->isEnabled());
    }

    void leavingTheSecureWindowStepClosesIt_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancelar verificación") << QStringLiteral("cancel");
        QTest::newRow("back button") << QStringLiteral("back");
        QTest::newRow("wizard closed") << QStringLiteral("close");
    }
    void leavingTheSecureWindowStepClosesIt() {
        QFETCH(QString, how);
        WizardRun run;
        run.walkTo(WizardStep::phoneCode);
        // Held directly, because in the last case the screen is gone when the window is checked.
        FakeBrowserWindowPlugin::Window* w = run.bridgeWindow();
        if (how == QLatin1String("cancel")) run.click(run.ui().cancelVerification);
        else if (how == QLatin1String("back")) run.click(run.ui().back);
        else delete run.screen.data();
        QTRY_VERIFY(!w->open);
        // One way out, one close: the step being left and the session ending must not both close
        // the window.
        QCOMPARE(w->closeCalls, 1);
        QVERIFY(!DesktopSmsBridgeService::activeSession());
        // With the wizard deleted there is no step left to look at.
        if (!run.screen) return;
        QTRY_COMPARE(run.step(), WizardStep::phoneInput);
        QVERIFY(!run.screen->state().awaitingBridge);
        // Still the message from the opening: leaving on purpose is no failure, so none is added.
        QCOMPARE(run.toasts->seen.last().text, QStringLiteral("Completa la verificación en la ventana segura. Cuando "
                                                              "finalice, la app continuará automáticamente."));
        // Back from the number closes nothing more and returns to the code.
        run.click(run.ui().back);
        QCOMPARE(run.step(), WizardStep::emailCode);
    }

    // A reply that arrives after the wizard closed touches nothing.
    void closedMidRequest_data() {
        QTest::addColumn<WizardStep>("step");
        QTest::addColumn<QString>("path");
        QTest::newRow("e-mail") << WizardStep::emailInput << QStringLiteral("/api/public/email-verify/send");
        QTest::newRow("code") << WizardStep::emailCode << QStringLiteral("/api/public/email-verify/confirm");
        QTest::newRow("phone") << WizardStep::phoneInput << QStringLiteral("/api/public/phone-verify/check");
    }
    void closedMidRequest() {
        QFETCH(WizardStep, step);
        QFETCH(QString, path);
        WizardRun run;
        run.walkTo(step);
        run.backend.setDelay(QStringLiteral("POST"), path, 200);
        // All three fields are filled whatever the step is; just the button pressed below decides
        // which value is sent.
        run.ui().email->setText(QStringLiteral("ana@x.hn"));
        run.ui().code->setText(QStringLiteral("123456"));
        run.ui().phone->setText(QStringLiteral("9999 8888"));
        const qsizetype before = run.backend.requests().size();
        if (step == WizardStep::emailInput) run.click(run.ui().sendEmail);
        else if (step == WizardStep::emailCode) run.click(run.ui().verifyEmail);
        else run.click(run.ui().sendSms);
        // The request must have reached the backend before the screen goes, or there would be no
        // late reply to test.
        QVERIFY(run.backend.waitForRequests(int(before) + 1));
        run.toasts->clear();
        delete run.screen.data();
        // Twice the delay, so the reply has certainly come before the checks that nothing
        // happened.
        QTest::qWait(400);
        QVERIFY(run.toasts->seen.isEmpty());
        // Matters for the phone row: a good availability reply would normally open the window
        // next.
        QCOMPARE(run.browser->openCount(), 0);
        QVERIFY(run.nav.gone.isEmpty());
    }
};
VOK_TEST(SelfRegistrationScreenTest)

#include "self_registration_screen_tests.moc"
