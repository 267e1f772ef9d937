// The wizard's two phone steps: the number, then its verification in the secure window.
#include "screens/registro/self_registration_screen.h"

#include <memory>
#include <stdexcept>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/api_client.h"
#include "core/http_client.h"
#include "models/json_readers.h"
#include "screens/registro/filtered_text_validator.h"
#include "screens/registro/sign_up_call.h"
#include "screens/registro/sign_up_phone.h"
#include "screens/registro/sign_up_widgets.h"
#include "services/desktop_sms_bridge_service.h"
#include "services/self_registration_service.h"
#include "services/sms_attempt_limiter_service.h"
#include "services/sms_verification_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/button_spinner.h"
#include "widgets/form_field_row.h"

namespace {

const QString kSignUpPhoneTaken = QStringLiteral(
    "Este número de teléfono ya está registrado con una empresa. Puedes solicitar apoyo a nuestro equipo técnico.");

}  // namespace

// The clamp keeps a stray index inside the list; the list itself must hold at least one country.
const _PhoneCountryOption& SelfRegistrationScreen::currentCountry() const {
    const auto& all = sign_up_phone::countries();
    return all[std::clamp(state_.country, 0, int(all.size()) - 1)];
}

// Empty when the typed text makes no valid number for the chosen country; _sendPhoneCode() then
// shows the format error.
std::optional<QString> SelfRegistrationScreen::_buildPhoneE164() const {
    return sign_up_phone::_buildPhoneE164(currentCountry(), state_.phone);
}

// Builds the number page. The texts that depend on the country stay empty here and are filled by
// renderPhoneCountry(), the limit line by refreshLimitLine().
QWidget* SelfRegistrationScreen::buildPhoneInput() {
    auto* page = new QWidget;
    QVBoxLayout* card = _centeredCard(page);
    QWidget* parent = card->parentWidget();
    card->addWidget(sign_up_ui::heading(QStringLiteral("Verifica tu teléfono"), parent));
    card->addWidget(sign_up_ui::line(QStringLiteral("Usaremos Firebase Phone Auth para enviarte un código SMS."), parent));

    ui_.country = new QComboBox(parent);
    for (const _PhoneCountryOption& c : sign_up_phone::countries()) ui_.country->addItem(sign_up_phone::_phoneLabel(c));
    card->addWidget(new FormFieldRow(QStringLiteral("País"), ui_.country, parent));

    // The number with the country's dial code in front of it.
    auto* numberBox = new QWidget(parent);
    auto* numberRow = new QHBoxLayout(numberBox);
    numberRow->setContentsMargins(0, 0, 0, 0);
    numberRow->setSpacing(6);
    ui_.phonePrefix = new QLabel(numberBox);
    ui_.phonePrefix->setObjectName(QStringLiteral("signUpPhonePrefix"));
    numberRow->addWidget(ui_.phonePrefix);
    ui_.phone = new QLineEdit(numberBox);
    ui_.phone->setMaxLength(sign_up_phone::kPhoneFieldMaxLength);
    ui_.phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // A line edit does not own its validator, so the field is passed as the parent that deletes
    // it.
    ui_.phone->setValidator(
        new FilteredTextValidator(&sign_up_phone::isPhoneFieldChar, sign_up_phone::kPhoneFieldMaxLength, ui_.phone));
    numberRow->addWidget(ui_.phone, 1);
    auto* numberField = new FormFieldRow(QStringLiteral("Número de teléfono"), numberBox, parent);
    // The row was given the box around prefix and field, so the label is pointed at the field
    // itself; the accessible name is set by hand for the same reason.
    numberField->label()->setBuddy(ui_.phone);
    ui_.phone->setAccessibleName(QStringLiteral("Número de teléfono"));
    card->addWidget(numberField);
    ui_.phoneTarget = sign_up_ui::line(QString(), parent);
    card->addWidget(ui_.phoneTarget);

    ui_.limitLine = new QLabel(parent);
    ui_.limitLine->setObjectName(QStringLiteral("signUpLimitLine"));
    ui_.limitLine->setWordWrap(true);
    card->addWidget(ui_.limitLine);
    card->addWidget(sign_up_ui::line(
        QStringLiteral("En escritorio la verificación se realiza dentro de una ventana segura de la app con reCAPTCHA."), parent));
    ui_.sendSms = sign_up_ui::button(QStringLiteral("Enviar código SMS"), QStringLiteral("primary"), parent);
    sendSmsSpinner_ = new ButtonSpinner(ui_.sendSms);
    card->addWidget(ui_.sendSms);

    // Connected after the list is filled: the first addItem() already makes row 0 current, and the
    // slot's renderPhoneCountry() uses ui_.bridgePhone, which buildPhoneCode() has yet to create.
    connect(ui_.country, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row < 0) return;
        state_.country = row;
        renderPhoneCountry();
    });
    // Stores the text without rendering; the line with the full number on the next page catches up
    // at the next render().
    connect(ui_.phone, &QLineEdit::textChanged, this, [this](const QString& t) { state_.phone = t; });
    connect(ui_.phone, &QLineEdit::returnPressed, this, [this] { _sendPhoneCode(); });
    connect(ui_.sendSms, &QPushButton::clicked, this, [this] { _sendPhoneCode(); });
    return page;
}

QWidget* SelfRegistrationScreen::buildPhoneCode() {
    auto* page = new QWidget;
    QVBoxLayout* card = _centeredCard(page);
    QWidget* parent = card->parentWidget();
    card->addWidget(sign_up_ui::heading(QStringLiteral("Completa la verificación en la ventana segura"), parent));
    ui_.bridgePhone = sign_up_ui::line(QString(), parent);
    card->addWidget(ui_.bridgePhone);
    card->addWidget(sign_up_ui::line(
        QStringLiteral("En este equipo, Firebase Phone Auth necesita completar reCAPTCHA y el código SMS dentro de la "
                       "ventana segura. Cuando termines allí, Kernova continuará automáticamente."),
        parent));
    ui_.bridgeProgress = busy_indicator::makeBar(parent, kCardMaxWidth, QStringLiteral("Esperando la verificación"));
    card->addWidget(ui_.bridgeProgress);
    ui_.openWindow = sign_up_ui::button(QStringLiteral("Abrir ventana segura"), QStringLiteral("primary"), parent);
    card->addWidget(ui_.openWindow);
    ui_.cancelVerification = sign_up_ui::button(QStringLiteral("Cancelar verificación"), QString(), parent);
    card->addWidget(ui_.cancelVerification);

    // The service keeps the session, so the slot needs nothing from this screen.
    connect(ui_.openWindow, &QPushButton::clicked, this, [] { DesktopSmsBridgeService::showActiveSession(); });
    connect(ui_.cancelVerification, &QPushButton::clicked, this, [this] { _cancelPhoneVerification(); });
    return page;
}

void SelfRegistrationScreen::renderPhoneCountry() {
    const _PhoneCountryOption& country = currentCountry();
    // Setting the index fires currentIndexChanged, whose slot calls this method again; the two
    // values agree by then, so it goes one level deep.
    if (ui_.country->currentIndex() != state_.country) ui_.country->setCurrentIndex(state_.country);
    ui_.phonePrefix->setText(country.dialCode + QLatin1Char(' '));
    ui_.phone->setPlaceholderText(country.example);
    ui_.phoneTarget->setText(QStringLiteral("Se enviará a ") + sign_up_phone::_phoneExample(country));
    // An unfinished number has no international form yet, so the country's label stands in for it.
    const std::optional<QString> number = _buildPhoneE164();
    ui_.bridgePhone->setText(QStringLiteral("Teléfono: ") + (number ? *number : sign_up_phone::_phoneLabel(country)));
}

QCoro::Task<void> SelfRegistrationScreen::refreshLimitLine() {
    // Numbers the request so that a late reply cannot overwrite a newer one: if request 4 answers
    // after request 5 has started, limitRequest_ is 5 and the reply is dropped.
    const int request = ++limitRequest_;
    // Becomes null when the screen is destroyed during the wait, so it is tested before a member
    // is touched again.
    QPointer<SelfRegistrationScreen> self(this);
    std::optional<SmsAttemptStatus> status;
    try {
        auto asking = SmsAttemptLimiterService::getStatus();
        status = co_await std::move(asking);
    } catch (...) {
        // The line stays as it was; the send checks the limit again.
    }
    if (!self || !status || request != limitRequest_) co_return;
    ui_.limitLine->setText(sign_up_phone::limitLineText(*status));
    sign_up_ui::setVariant(ui_.limitLine, status->blocked ? QStringLiteral("error") : QStringLiteral("muted"));
}

QCoro::Task<void> SelfRegistrationScreen::_sendPhoneCode() {
    // The disabled button does not stop Return in the number field, so the flag is tested as well.
    if (state_.sendingSms) co_return;
    const std::optional<QString> number = _buildPhoneE164();
    if (!number) {
        toast(sign_up_phone::_phoneFormatError(currentCountry()), true);
        co_return;
    }
    // Disabled from the press on, the availability check and the limit included: a second
    // press meanwhile would open a second window.
    state_.sendingSms = true;
    render();
    QPointer<SelfRegistrationScreen> self(this);
    auto starting = startPhoneVerification(*number);
    co_await std::move(starting);
    if (!self) co_return;
    // Reached once the window is open or the start has failed, not once the phone is verified;
    // awaitingBridge covers the time from there.
    state_.sendingSms = false;
    render();
}

// Runs in order: is the number free, does the SMS limit allow a send, then start the verification.
// It ends either verified at once or with the secure window open. The number is taken by value so
// that the coroutine keeps its own copy across the waits.
QCoro::Task<void> SelfRegistrationScreen::startPhoneVerification(QString phone) {
    QPointer<SelfRegistrationScreen> self(this);
    {
        auto checking = signUpCall<Json>(
            [phone](SelfRegistrationService& service) { return service.checkPhoneAvailability(phone); },
            QStringLiteral("No se pudo validar el teléfono."));
        const SignUpCallResult<Json> checked = co_await std::move(checking);
        if (!self) co_return;
        if (!checked.value) {
            toast(checked.failure, true);
            co_return;
        }
        // Only the JSON value true means free.
        const Json& reply = *checked.value;
        // A reply without the field counts as taken, too. The server's own message is preferred
        // over the built-in text when it is not blank.
        const auto available = reply.find("available");
        if (available == reply.end() || *available != Json(true)) {
            const QString message = json_readers::textAt(reply, "message");
            toast(message.trimmed().isEmpty() ? kSignUpPhoneTaken : message, true);
            co_return;
        }
    }

    std::optional<SmsAttemptStatus> limit;
    // A failed query leaves `limit` empty and the send goes on; it is stopped here when a status
    // arrives that says blocked.
    try {
        auto asking = SmsAttemptLimiterService::getStatus();
        limit = co_await std::move(asking);
    } catch (...) {
    }
    if (!self) co_return;
    if (limit && limit->blocked) {
        toast(sign_up_phone::_supportWaitMessage(limit->wait), true);
        co_return;
    }

    QString failure;
    try {
        auto preparing = SmsVerificationService::startVerification(phone);
        const SmsVerificationStartResult start = co_await std::move(preparing);
        if (!self) co_return;
        // No window opens on this path, so onCodeSent will not run and the send is recorded here.
        // isInstantlyVerified() must imply a token, since it is dereferenced below.
        if (start.isInstantlyVerified()) {
            auto recording = SmsAttemptLimiterService::recordSuccessfulSend();
            co_await std::move(recording);
            if (!self) co_return;
            auto completing = _completePhoneVerification(*start.token, phone);
            co_await std::move(completing);
            co_return;
        }
        const QString url = start.url.value_or(QString()).trimmed();
        // Thrown into the handler below, so a missing address is reported in the same way as a
        // failed request.
        if (url.isEmpty()) throw std::runtime_error("No se pudo preparar la verificación SMS para escritorio.");
        // The three callbacks hold the QPointer instead of `this`, because the window's session
        // can outlive the wizard.
        std::function<void()> onCodeSent = [self] { recordBridgeSend(self); };
        DesktopSmsBridgeSession::TokenHandler onToken = [self, phone](const QString& token) {
            return handleBridgeToken(self, token, phone);
        };
        std::function<void(const QString&)> onEnded = [self](const QString& text) {
            if (self) self->onBridgeEnded(text);
        };
        // The step changes after this wait, so a window that fails to open leaves the user on the
        // number page with the error.
        auto opening = DesktopSmsBridgeService::startVerificationSession(url, onCodeSent, onToken, onEnded);
        co_await std::move(opening);
        if (!self) {
            // The window opened after the wizard closed: nobody would wait for it.
            auto closing = DesktopSmsBridgeService::disposeActiveSession();
            co_return;
        }
        // Set before setStep(), whose render() shows the progress bar according to this flag.
        state_.awaitingBridge = true;
        setStep(_WizardStep::phoneCode);
        toast(QStringLiteral("Completa la verificación en la ventana segura. Cuando finalice, la app continuará "
                             "automáticamente."),
              false, true);
        co_return;
    } catch (const std::exception& e) {
        // The handlers just collect the text. _requestErrorText() is static and works even when
        // the screen is gone; the toast after them needs the screen and tests for it.
        failure = _requestErrorText(e, QStringLiteral("No se pudo preparar la verificación SMS para escritorio."));
    } catch (...) {
        failure = QStringLiteral("No se pudo preparar la verificación SMS para escritorio.");
    }
    if (self) toast(failure, true);
}

// Static and given the QPointer, so it can run to its end without a wizard; the limit line is
// refreshed if one is still there.
QCoro::Task<void> SelfRegistrationScreen::recordBridgeSend(QPointer<SelfRegistrationScreen> self) {
    // Counted even when the wizard has closed: the SMS went out.
    try {
        auto recording = SmsAttemptLimiterService::recordSuccessfulSend();
        co_await std::move(recording);
    } catch (...) {
    }
    if (self) self->refreshLimitLine();
}

// Runs when the window delivers its token. On success _completePhoneVerification() has already
// moved on to the captcha; on failure the step is left as it is and the error is shown.
QCoro::Task<void> SelfRegistrationScreen::handleBridgeToken(QPointer<SelfRegistrationScreen> self, QString token,
                                                            QString phone) {
    if (!self) co_return;
    QString failure;
    try {
        auto completing = self->_completePhoneVerification(token, phone);
        co_await std::move(completing);
    } catch (const std::exception& e) {
        failure = _requestErrorText(e, QStringLiteral("No se pudo completar la verificación del teléfono."));
    } catch (...) {
        failure = QStringLiteral("No se pudo completar la verificación del teléfono.");
    }
    if (!self) co_return;
    if (!failure.isEmpty()) self->toast(failure, true);
    // Cleared on success and failure alike, so the render() below hides the progress bar in both
    // cases.
    self->state_.awaitingBridge = false;
    self->render();
}

// Trades the Firebase token for the backend's own phone token. Failures are thrown on to the
// caller: startPhoneVerification() and handleBridgeToken() both catch them and show the text.
QCoro::Task<void> SelfRegistrationScreen::_completePhoneVerification(QString firebaseToken, QString phone) {
    QPointer<SelfRegistrationScreen> self(this);
    // Declared before the service built on it, so it is destroyed after it, and both live in the
    // coroutine across the wait.
    std::unique_ptr<HttpClient> client(ApiClient::createPublic());
    SelfRegistrationService service(*client);
    auto confirming = service.confirmFirebasePhone(firebaseToken, phone);
    const QString phoneToken = co_await std::move(confirming);
    if (!self) co_return;
    // The number that was verified, not the field's present text. It is stored before setStep(),
    // whose render() copies it into the form.
    state_.verifiedPhone = phone;
    state_.phoneToken = phoneToken;
    setStep(_WizardStep::captcha);
    toast(QStringLiteral("Teléfono verificado."), false, true);
}

void SelfRegistrationScreen::onBridgeEnded(const QString& text) {
    // The window closed without a token: back to the number, to send again.
    const bool waiting = state_.awaitingBridge || state_.step == _WizardStep::phoneCode;
    state_.awaitingBridge = false;
    if (waiting) {
        toast(text, true);
        if (state_.step == _WizardStep::phoneCode) setStep(_WizardStep::phoneInput);
    }
    render();
}

// Waits for the window to close before going back to the number page.
QCoro::Task<void> SelfRegistrationScreen::_cancelPhoneVerification() {
    QPointer<SelfRegistrationScreen> self(this);
    auto closing = DesktopSmsBridgeService::disposeActiveSession();
    co_await std::move(closing);
    if (!self) co_return;
    state_.awaitingBridge = false;
    setStep(_WizardStep::phoneInput);
    // setStep() returns early if onBridgeEnded() has already gone back to the number, so the
    // cleared flag is rendered here.
    render();
}
