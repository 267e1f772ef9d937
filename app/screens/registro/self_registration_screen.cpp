/*
 * Runs a company's sign-up as a wizard with one stacked page per step, all driven by state_:
 * fields write into it as the user types, handlers change it, and render() copies it back to the
 * widgets. setStep() moves between steps: it starts the fade, stores the step, renders and sets
 * the focus. The email and phone tokens gathered on the way go out with the form in _submit().
 * Handlers that wait for the network are coroutines that raise a busy flag first and test a
 * QPointer before touching the screen again, since it may be closed meanwhile.
 */
#include "screens/registro/self_registration_screen.h"
#include "core/honduras_clock.h"

#include <memory>

#include <QDateTime>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include "core/api_client.h"
#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/navigator.h"
#include "core/preferences_store.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/registro/filtered_text_validator.h"
#include "screens/registro/onboarding_slides.h"
#include "screens/registro/sign_up_call.h"
#include "screens/registro/sign_up_phone.h"
#include "screens/registro/sign_up_widgets.h"
#include "services/desktop_sms_bridge_service.h"
#include "services/self_registration_service.h"
#include "shell/toast_host.h"
#include "utils/contrast.h"
#include "utils/theme_style.h"
#include "widgets/button_spinner.h"
#include "widgets/form_field_row.h"
#include "widgets/scroll_page.h"
#include "widgets/styled_frame.h"
#include "widgets/title_bar.h"

namespace {

const QColor kSignUpIntroText(0x37, 0x41, 0x51);
const QColor kSignUpIntroMuted(0x4B, 0x55, 0x63);

// Used when the registration succeeds but the reply brings no message.
const QString kSignUpRegistered = QStringLiteral("Empresa registrada. Inicia sesión con tu correo.");

// Empty until setCaptchaSourceForTests() fills it; being static, a source set once serves later
// wizards as well.
SelfRegistrationScreen::NumberSource& signUpCaptchaSource() {
    static SelfRegistrationScreen::NumberSource source;
    return source;
}

// The upper bound is excluded: the numbers run from 1 to 20 and their sums from 2 to 40.
int drawSignUpCaptchaNumber() {
    if (const auto& source = signUpCaptchaSource()) return source();
    return int(QRandomGenerator::system()->bounded(1, 21));
}

// A failure's own text without the first "Exception: ", trimmed.
QString signUpFailureText(QString text) {
    // 11 is the length of the marker. "Exception: Sin cupo" becomes "Sin cupo"; text in front of
    // the marker is kept.
    const int at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0) text.remove(at, 11);
    return text.trimmed();
}

// The code request has no result of its own: true once it went through.
QCoro::Task<bool> signUpEmailSent(SelfRegistrationService& service, QString email) {
    // The service is held by reference and must outlive the task. A failed send leaves by
    // exception, so false is not returned.
    auto sending = service.sendEmailOtp(email);
    co_await std::move(sending);
    co_return true;
}

// Turns an empty token into no value, so the request can tell "none" from a token.
std::optional<QString> signUpTokenOrNone(const QString& token) {
    if (token.isEmpty()) return std::nullopt;
    return token;
}

}  // namespace

void SelfRegistrationScreen::setCaptchaSourceForTests(NumberSource source) { signUpCaptchaSource() = std::move(source); }

// The introduction has no title because render() hides the bar there. The switch has no default,
// so compilers can warn about a step without a title; the last return covers values outside the
// enum.
QString SelfRegistrationScreen::_stepTitle(_WizardStep step) {
    switch (step) {
    case _WizardStep::onboarding: return {};
    case _WizardStep::emailInput: return QStringLiteral("Verificar correo");
    case _WizardStep::emailCode: return QStringLiteral("Código de correo");
    case _WizardStep::phoneInput: return QStringLiteral("Verificar teléfono");
    case _WizardStep::phoneCode: return QStringLiteral("Codigo SMS");
    case _WizardStep::captcha: return QStringLiteral("Seguridad anti-bot");
    case _WizardStep::form: return QStringLiteral("Registrar empresa");
    }
    return {};
}

// Picks the text a user sees for a failure. A JSON object in the response decides alone: its
// message, or the fallback if that is blank. Otherwise the exception's own text is used without
// its "Exception: " marker, and the fallback again if nothing remains.
QString SelfRegistrationScreen::_requestErrorText(const std::exception& error, const QString& fallback) {
    QString text;
    if (const auto* http = dynamic_cast<const HttpError*>(&error)) {
        if (http->body.is_object()) {
            const QString message = json_readers::textAt(http->body, "message");
            return message.trimmed().isEmpty() ? fallback : message;
        }
        text = http->message;
        // The client describes a lost connection for developers; users get its Spanish text.
        if (text.startsWith(QLatin1String("HttpError"))) text = api_error_texts::kConnection;
    } else {
        text = QString::fromUtf8(error.what());
    }
    text = signUpFailureText(text);
    return text.isEmpty() ? fallback : text;
}

SelfRegistrationScreen::SelfRegistrationScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("selfRegistrationScreen"));
    ensureAppFonts();
    // Taken when the wizard opens, not when the form page appears, and sent along with the
    // registration.
    state_.formStartedAt = HondurasClock::secsSinceEpoch();
    // Must come before the two calls below: _refreshCaptcha() clears a field and render() writes
    // to widgets on several pages.
    buildUi();
    _refreshCaptcha();
    render();
    // The introduction comes first, so the arrow keys turn its slides from the start.
    ui_.slides->setFocus();
}

SelfRegistrationScreen::~SelfRegistrationScreen() {
    // The secure window belongs to the wizard: it closes with it, without waiting.
    auto closing = DesktopSmsBridgeService::disposeActiveSession();
}

void SelfRegistrationScreen::buildUi() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    ui_.appBar =
        makeStyledFrame(this, QStringLiteral("signUpAppBar"), QStringLiteral("border-bottom: 1px solid palette(mid);"));
    auto* barColumn = new QVBoxLayout(ui_.appBar);
    barColumn->setContentsMargins(0, 0, 0, 8);
    BackTitleBar bar = makeBackTitleBar(QString(), ui_.appBar);
    ui_.back = bar.back;
    ui_.title = bar.title;
    barColumn->addLayout(bar.row);
    outer->addWidget(ui_.appBar);
    connect(ui_.back, &QToolButton::clicked, this, &SelfRegistrationScreen::_goBack);

    // One page per step, in the steps' order.
    ui_.body = new QStackedWidget(this);
    // render() uses the step's integer value as the page index, so these calls and the values of
    // _WizardStep must keep the same order. A page put in the wrong place would show under another
    // step's title.
    ui_.body->addWidget(buildOnboarding());
    ui_.body->addWidget(buildEmailInput());
    ui_.body->addWidget(buildEmailCode());
    ui_.body->addWidget(buildPhoneInput());
    ui_.body->addWidget(buildPhoneCode());
    ui_.body->addWidget(buildCaptcha());
    ui_.body->addWidget(buildForm());
    outer->addWidget(ui_.body, 1);

    // A change of step cross-fades: the old step's picture fades out over the new one.
    fadeOverlay_ = new QLabel(this);
    // Clicks go through the fading picture to the new step beneath it.
    fadeOverlay_->setAttribute(Qt::WA_TransparentForMouseEvents);
    fadeOverlay_->hide();
    auto* effect = new QGraphicsOpacityEffect(fadeOverlay_);
    fadeOverlay_->setGraphicsEffect(effect);
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(kCrossFadeMs);
    // The opacity runs from 1 to 0: the old step starts fully visible and uncovers the new one.
    fade_->setStartValue(1.0);
    fade_->setEndValue(0.0);
    connect(fade_, &QVariantAnimation::valueChanged, effect, [effect](const QVariant& v) { effect->setOpacity(v.toDouble()); });
    // The picture is as large as the whole screen, so it is released when the fade ends.
    connect(fade_, &QVariantAnimation::finished, fadeOverlay_, [this] {
        fadeOverlay_->hide();
        fadeOverlay_->setPixmap(QPixmap());
    });
}

// Puts a centred card into a scrolling page and returns the card's column. The callers reach the
// card itself through parentWidget() of that layout and use it as the parent of their fields.
QVBoxLayout* SelfRegistrationScreen::_centeredCard(QWidget* page) {
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    const ScrollPage body = makeScrollPage(page);
    pageColumn->addWidget(body.scroll);

    QWidget* area = body.column;
    QVBoxLayout* centre = body.layout;
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QFrame* card = makeStyledFrame(area, QStringLiteral("signUpCard"),
                                   outlinedLook(14, QStringLiteral("palette(mid)"), QStringLiteral("palette(base)")));
    card->setMaximumWidth(kCardMaxWidth);
    // Vertically the card stays at its preferred height, which leaves the spare room to the
    // stretches above and below and so centres it.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // With 100 against 1 and 1 the card takes nearly the whole row in a narrow window; beyond its
    // maximum width the two stretches share the rest.
    row->addWidget(card, 100);
    row->addStretch(1);
    centre->addLayout(row);
    centre->addStretch(1);

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    return column;
}

// Adds a labelled field and its button, both running `act`. `text` is a pointer to a member of
// State that names where the typed text goes, such as &State::email.
QPushButton* SelfRegistrationScreen::addFieldWithAction(QVBoxLayout* card, const QString& label, QLineEdit* field,
                                                        QString State::*text, const QString& action,
                                                        std::function<void()> act) {
    QWidget* parent = card->parentWidget();
    card->addWidget(new FormFieldRow(label, field, parent));
    QPushButton* button = sign_up_ui::button(action, QStringLiteral("primary"), parent);
    card->addWidget(button);
    connect(field, &QLineEdit::textChanged, this, [this, text](const QString& t) { state_.*text = t; });
    // Return reaches `act` even while the button is disabled, so a handler that waits for the
    // network needs its own busy test.
    connect(field, &QLineEdit::returnPressed, this, act);
    connect(button, &QPushButton::clicked, this, act);
    return button;
}

QWidget* SelfRegistrationScreen::buildOnboarding() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("signUpIntro"));
    page->setAttribute(Qt::WA_StyledBackground);
    // A white page whatever the theme; its text buttons carry their own colours.
    page->setStyleSheet(
        QStringLiteral("QWidget#signUpIntro { background-color: white; }\n"
                       "QPushButton#signUpCancel, QPushButton#signUpSkip { background: transparent; border: none;"
                       " color: %1; font-weight: 600; padding: 8px 12px; border-radius: 8px; }\n"
                       "QPushButton#signUpCancel:hover, QPushButton#signUpSkip:hover { background-color: #F3F4F6; }\n"
                       "QPushButton#signUpCancel:focus, QPushButton#signUpSkip:focus { border: 1px solid %1;"
                       " padding: 7px 11px; }\n"
                       "QLabel#signUpCounter { color: %2; background: transparent; }\n")
            .arg(kSignUpIntroText.name(), kSignUpIntroMuted.name()));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(24, 16, 24, 24);
    col->setSpacing(12);

    auto* top = new QHBoxLayout;
    ui_.cancel = sign_up_ui::button(QStringLiteral("Cancelar"), QString(), page);
    // The style sheet above selects by object name, so a renamed button would lose its look.
    ui_.cancel->setObjectName(QStringLiteral("signUpCancel"));
    top->addWidget(ui_.cancel);
    top->addStretch(1);
    ui_.slideCounter = new QLabel(page);
    ui_.slideCounter->setObjectName(QStringLiteral("signUpCounter"));
    top->addWidget(ui_.slideCounter);
    col->addLayout(top);

    ui_.slides = new OnboardingSlides(page);
    col->addWidget(ui_.slides, 1);

    ui_.next = sign_up_ui::button(QStringLiteral("Siguiente"), QString(), page);
    ui_.next->setObjectName(QStringLiteral("signUpNext"));
    ui_.next->setMinimumHeight(46);
    ui_.next->setMinimumWidth(280);
    col->addWidget(ui_.next, 0, Qt::AlignHCenter);
    ui_.skipIntro = sign_up_ui::button(QStringLiteral("Saltar introducción"), QString(), page);
    ui_.skipIntro->setObjectName(QStringLiteral("signUpSkip"));
    col->addWidget(ui_.skipIntro, 0, Qt::AlignHCenter);
    for (QPushButton* button : {ui_.cancel, ui_.next, ui_.skipIntro}) ui_.slides->turnWithArrowsIn(button);

    connect(ui_.cancel, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/login")); });
    // slideTo() emits at the start of the movement, so counter and button change while the slide
    // is still moving. Rendering just the introduction is enough here.
    connect(ui_.slides, &OnboardingSlides::pageChanged, this, [this](int p) {
        state_.onboardingPage = p;
        renderOnboarding();
    });
    connect(ui_.next, &QPushButton::clicked, this, [this] {
        // With 4 slides, pages 0 to 2 turn to the next one and page 3 goes on to the email step.
        if (state_.onboardingPage < int(OnboardingSlides::slides().size()) - 1) ui_.slides->slideTo(state_.onboardingPage + 1);
        else setStep(_WizardStep::emailInput);
    });
    connect(ui_.skipIntro, &QPushButton::clicked, this, [this] { setStep(_WizardStep::emailInput); });
    return page;
}

QWidget* SelfRegistrationScreen::buildEmailInput() {
    auto* page = new QWidget;
    QVBoxLayout* card = _centeredCard(page);
    QWidget* parent = card->parentWidget();
    card->addWidget(sign_up_ui::heading(QStringLiteral("Verifica tu correo"), parent));
    card->addWidget(sign_up_ui::line(QStringLiteral("Te enviaremos un código de 6 dígitos para confirmar tu identidad."), parent));
    ui_.email = new QLineEdit(parent);
    ui_.email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    ui_.sendEmail = addFieldWithAction(card, QStringLiteral("Correo electrónico"), ui_.email, &State::email,
                                       QStringLiteral("Enviar código por correo"), [this] { _sendEmailOtp(); });
    sendEmailSpinner_ = new ButtonSpinner(ui_.sendEmail);
    return page;
}

QWidget* SelfRegistrationScreen::buildEmailCode() {
    auto* page = new QWidget;
    QVBoxLayout* card = _centeredCard(page);
    QWidget* parent = card->parentWidget();
    card->addWidget(sign_up_ui::heading(QStringLiteral("Ingresa el código de correo"), parent));
    // Left empty: render() writes the address once it is known.
    ui_.emailLine = sign_up_ui::line(QString(), parent);
    card->addWidget(ui_.emailLine);
    ui_.code = new QLineEdit(parent);
    ui_.code->setAlignment(Qt::AlignCenter);
    ui_.code->setMaxLength(6);
    ui_.code->setInputMethodHints(Qt::ImhDigitsOnly);
    // Limits what can be typed, not how much must be: _confirmEmailOtp() checks for exactly 6
    // digits.
    ui_.code->setValidator(new FilteredTextValidator(&FilteredTextValidator::isAsciiDigit, 6, ui_.code));
    ui_.verifyEmail = addFieldWithAction(card, QStringLiteral("Código de 6 dígitos"), ui_.code, &State::emailCode,
                                         QStringLiteral("Verificar correo"), [this] { _confirmEmailOtp(); });
    verifyEmailSpinner_ = new ButtonSpinner(ui_.verifyEmail);
    return page;
}

QWidget* SelfRegistrationScreen::buildCaptcha() {
    auto* page = new QWidget;
    QVBoxLayout* card = _centeredCard(page);
    QWidget* parent = card->parentWidget();
    card->addWidget(sign_up_ui::heading(QStringLiteral("Confirmación anti-bot"), parent));
    card->addWidget(sign_up_ui::line(QStringLiteral("Resuelve la operación para continuar."), parent));
    QFrame* box = makeStyledFrame(parent, QStringLiteral("signUpQuestionBox"), outlinedLook(12));
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(16, 18, 16, 18);
    ui_.captchaQuestion = new QLabel(box);
    ui_.captchaQuestion->setObjectName(QStringLiteral("signUpQuestion"));
    ui_.captchaQuestion->setAlignment(Qt::AlignCenter);
    QFont big(appFontFamily());
    big.setPixelSize(30);
    big.setBold(true);
    ui_.captchaQuestion->setFont(big);
    boxColumn->addWidget(ui_.captchaQuestion);
    card->addWidget(box);
    ui_.captchaAnswer = new QLineEdit(parent);
    // 4 digits leave room to spare, as the largest drawn sum is 40.
    ui_.captchaAnswer->setMaxLength(4);
    ui_.captchaAnswer->setInputMethodHints(Qt::ImhDigitsOnly);
    ui_.captchaAnswer->setValidator(new FilteredTextValidator(&FilteredTextValidator::isAsciiDigit, 4, ui_.captchaAnswer));
    ui_.captchaContinue = addFieldWithAction(card, QStringLiteral("Tu respuesta"), ui_.captchaAnswer, &State::captchaAnswer,
                                             QStringLiteral("Continuar"), [this] { _validateCaptcha(); });
    return page;
}

QWidget* SelfRegistrationScreen::buildForm() {
    auto* page = new QWidget;
    QVBoxLayout* card = _centeredCard(page);
    QWidget* parent = card->parentWidget();
    // Read-only and filled by render() from the verified values, so the form shows the address and
    // number that will be registered rather than the earlier fields.
    ui_.verifiedEmail = new QLineEdit(parent);
    ui_.verifiedEmail->setReadOnly(true);
    card->addWidget(new FormFieldRow(QStringLiteral("Correo verificado"), ui_.verifiedEmail, parent));
    ui_.verifiedPhone = new QLineEdit(parent);
    ui_.verifiedPhone->setReadOnly(true);
    card->addWidget(new FormFieldRow(QStringLiteral("Teléfono verificado"), ui_.verifiedPhone, parent));

    ui_.company = new QLineEdit(parent);
    ui_.companyRow = new FormFieldRow(QStringLiteral("Nombre de la empresa"), ui_.company, parent);
    // A validator returns the error text, or an empty string when the value is fine. Blanks around
    // the name do not count: "  ab  " has 2 characters and is refused.
    ui_.companyRow->setValidator([this] {
        return state_.companyName.trimmed().size() < 3 ? QStringLiteral("Ingresa un nombre válido") : QString();
    });
    card->addWidget(ui_.companyRow);
    ui_.admin = new QLineEdit(parent);
    ui_.adminRow = new FormFieldRow(QStringLiteral("Nombre del administrador"), ui_.admin, parent);
    ui_.adminRow->setValidator([this] {
        return state_.adminName.trimmed().size() < 3 ? QStringLiteral("Ingresa un nombre válido") : QString();
    });
    card->addWidget(ui_.adminRow);
    ui_.password = new QLineEdit(parent);
    ui_.password->setEchoMode(QLineEdit::Password);
    ui_.passwordRow =
        new FormFieldRow(QStringLiteral("Contraseña (mín. 10, mayúsculas, números y símbolos)"), ui_.password, parent);
    // Only the length, blanks counted: the backend judges the rest.
    ui_.passwordRow->setValidator(
        [this] { return state_.password.size() < 10 ? QStringLiteral("Mínimo 10 caracteres") : QString(); });
    card->addWidget(ui_.passwordRow);
    ui_.submit = sign_up_ui::button(QStringLiteral("Registrar empresa"), QStringLiteral("primary"), parent);
    submitSpinner_ = new ButtonSpinner(ui_.submit);
    card->addWidget(ui_.submit);

    connect(ui_.company, &QLineEdit::textChanged, this, [this](const QString& t) { state_.companyName = t; });
    connect(ui_.admin, &QLineEdit::textChanged, this, [this](const QString& t) { state_.adminName = t; });
    connect(ui_.password, &QLineEdit::textChanged, this, [this](const QString& t) { state_.password = t; });
    // Return in one of these three fields submits, like the button.
    for (QLineEdit* field : {ui_.company, ui_.admin, ui_.password})
        connect(field, &QLineEdit::returnPressed, this, [this] { _submit(); });
    connect(ui_.submit, &QPushButton::clicked, this, [this] { _submit(); });
    return page;
}

// Changes the step and does the rest in a fixed order: picture of the old page, new state, render,
// focus. It does nothing if the step stays the same, so callers that changed other state as well
// call render() themselves.
void SelfRegistrationScreen::setStep(_WizardStep step) {
    if (step == state_.step) return;
    // An unseen or empty screen has nothing to fade from and changes directly.
    if (isVisible() && !size().isEmpty()) {
        fade_->stop();
        // Hidden before grab(), or the remains of a fade still running would be part of the new
        // picture.
        fadeOverlay_->hide();
        // Must be taken before the step changes, while the old page is still the current one.
        fadeOverlay_->setPixmap(grab());
        fadeOverlay_->setGeometry(rect());
        fadeOverlay_->raise();
        fadeOverlay_->show();
        fade_->start();
    }
    state_.step = step;
    render();
    // Last, because the widget it focuses lies on the page that render() has just brought to the
    // front.
    onStepShown();
}

void SelfRegistrationScreen::onStepShown() {
    switch (state_.step) {
    case _WizardStep::onboarding: ui_.slides->setFocus(); break;
    case _WizardStep::emailInput: ui_.email->setFocus(); break;
    case _WizardStep::emailCode: ui_.code->setFocus(); break;
    case _WizardStep::phoneInput:
        ui_.phone->setFocus();
        // Not waited for: the page is usable at once and the line fills in when the answer comes.
        // It is asked again at each arrival on this step, since sends may have been counted
        // meanwhile.
        refreshLimitLine();
        break;
    case _WizardStep::phoneCode: ui_.openWindow->setFocus(); break;
    case _WizardStep::captcha: ui_.captchaAnswer->setFocus(); break;
    case _WizardStep::form: ui_.company->setFocus(); break;
    }
}

// Brings the widgets in line with state_, whatever the step, and can be repeated freely after
// buildUi(). The fields the user types in are not written, so a render during typing does not
// disturb them.
void SelfRegistrationScreen::render() {
    const bool intro = state_.step == _WizardStep::onboarding;
    ui_.appBar->setVisible(!intro);
    ui_.title->setText(_stepTitle(state_.step));
    ui_.body->setCurrentIndex(int(state_.step));
    renderOnboarding();

    // Stops the spinner and clears the icon only if it was turning, so repeated renders leave idle
    // buttons alone.
    const auto busy = [](QPushButton* button, ButtonSpinner* spinner, bool on) {
        button->setEnabled(!on);
        if (on) {
            spinner->start();
        } else if (spinner->isSpinning()) {
            spinner->stop();
            button->setIcon(QIcon());
        }
    };
    busy(ui_.sendEmail, sendEmailSpinner_, state_.sendingEmail);
    busy(ui_.verifyEmail, verifyEmailSpinner_, state_.verifyingEmail);
    busy(ui_.sendSms, sendSmsSpinner_, state_.sendingSms);
    busy(ui_.submit, submitSpinner_, state_.submitting);
    ui_.emailLine->setText(QStringLiteral("Correo: ") + state_.email.trimmed());

    renderPhoneCountry();
    ui_.bridgeProgress->setVisible(state_.awaitingBridge);

    ui_.captchaQuestion->setText(QStringLiteral("%1 + %2 = ?").arg(state_.captchaA).arg(state_.captchaB));
    // Screen readers get the question with a word in front of it, as the bare sum says little.
    ui_.captchaQuestion->setAccessibleName(QStringLiteral("Pregunta: %1 + %2 = ?").arg(state_.captchaA).arg(state_.captchaB));
    ui_.verifiedEmail->setText(state_.verifiedEmail);
    ui_.verifiedPhone->setText(state_.verifiedPhone);
}

void SelfRegistrationScreen::renderOnboarding() {
    const auto& slides = OnboardingSlides::slides();
    const int count = int(slides.size());
    // The slides count from 0 and the counter from 1: page 3 of 4 shows "4 / 4", renames the
    // button and hides the skip button.
    const int page = std::clamp(state_.onboardingPage, 0, count - 1);
    const bool last = page == count - 1;
    ui_.slideCounter->setText(QStringLiteral("%1 / %2").arg(page + 1).arg(count));
    ui_.next->setText(last ? QStringLiteral("Comenzar registro") : QStringLiteral("Siguiente"));
    ui_.next->setAccessibleName(ui_.next->text());
    ui_.skipIntro->setVisible(!last);
    const QColor accent = slides[page].accent;
    // The focus border takes its 2 px from the padding (10 to 8 and 24 to 22), so the button keeps
    // its size when focused. The text colour is derived from the accent because each slide brings
    // its own.
    ui_.next->setStyleSheet(QStringLiteral("QPushButton#signUpNext { background-color: %1; color: %2; border: none;"
                                           " border-radius: 12px; font-weight: 600; font-size: 15px; padding: 10px 24px; }"
                                           "QPushButton#signUpNext:focus { border: 2px solid %3; padding: 8px 22px; }")
                                .arg(accent.name(), contrast::readableOn(accent).name(), kSignUpIntroText.name()));
}

// Uses the toast host found for this screen if there is one, and the global toast otherwise.
void SelfRegistrationScreen::toast(const QString& text, bool error, bool success) {
    if (ToastHost::hostFor(this)) ToastService::show(this, text, error, success);
    else ToastService::showGlobal(text, error, success);
}

// Each step names the one before it. The introduction has none, and its bar with the back button
// is hidden.
void SelfRegistrationScreen::_goBack() {
    switch (state_.step) {
    case _WizardStep::onboarding: break;
    case _WizardStep::emailInput: setStep(_WizardStep::onboarding); break;
    case _WizardStep::emailCode: setStep(_WizardStep::emailInput); break;
    case _WizardStep::phoneInput:
    case _WizardStep::phoneCode: {
        // Leaving either phone step ends the verification under way, since its result would belong
        // to a step the user has left.
        auto closing = DesktopSmsBridgeService::disposeActiveSession();  // not waited for
        state_.awaitingBridge = false;
        // The target is worked out from the old step before setStep() replaces it.
        setStep(state_.step == _WizardStep::phoneInput ? _WizardStep::emailCode : _WizardStep::phoneInput);
        break;
    }
    case _WizardStep::captcha:
        // Skips the SMS step, whose window has done its work, and goes to the number. A new
        // question waits when the captcha comes up again.
        setStep(_WizardStep::phoneInput);
        _refreshCaptcha();
        break;
    // Unlike the step back from the captcha, this keeps the question and the typed answer.
    case _WizardStep::form: setStep(_WizardStep::captcha); break;
    }
    render();
}

QCoro::Task<void> SelfRegistrationScreen::_sendEmailOtp() {
    if (state_.sendingEmail) co_return;
    // Trimmed and in lower case, as in _confirmEmailOtp(), so that the code is sent to and checked
    // against the same spelling. Beyond the "@" the address is not judged here.
    const QString email = state_.email.trimmed().toLower();
    if (email.isEmpty() || !email.contains(QLatin1Char('@'))) {
        toast(QStringLiteral("Ingresa un correo válido."), true);
        co_return;
    }
    state_.sendingEmail = true;
    render();
    QPointer<SelfRegistrationScreen> self(this);
    auto sending = signUpCall<bool>([email](SelfRegistrationService& service) { return signUpEmailSent(service, email); },
                                    QStringLiteral("No se pudo enviar el correo."));
    const SignUpCallResult<bool> sent = co_await std::move(sending);
    if (!self) co_return;
    state_.sendingEmail = false;
    // Asks whether there is a value at all, not whether it is true: a failed call has none and
    // brings its text in `failure`.
    if (sent.value) {
        setStep(_WizardStep::emailCode);
        toast(QStringLiteral("Código enviado a ") + email + QStringLiteral(". Revisa tu bandeja."), false, true);
    } else {
        toast(sent.failure, true);
    }
    render();
}

QCoro::Task<void> SelfRegistrationScreen::_confirmEmailOtp() {
    if (state_.verifyingEmail) co_return;
    // Copied before the wait, so verifiedEmail becomes the address that was confirmed even if the
    // field changes meanwhile.
    const QString email = state_.email.trimmed().toLower();
    const QString code = state_.emailCode.trimmed();
    if (code.size() != 6) {
        toast(QStringLiteral("El código tiene 6 dígitos."), true);
        co_return;
    }
    state_.verifyingEmail = true;
    render();
    QPointer<SelfRegistrationScreen> self(this);
    auto confirming = signUpCall<QString>(
        [code, email](SelfRegistrationService& service) { return service.confirmEmailOtp(code, email); },
        QStringLiteral("Código incorrecto o expirado."));
    const SignUpCallResult<QString> confirmed = co_await std::move(confirming);
    if (!self) co_return;
    state_.verifyingEmail = false;
    if (confirmed.value) {
        // An empty token still moves on: the registration then sends none.
        state_.verifiedEmail = email;
        state_.emailToken = *confirmed.value;
        // The email state is stored before this call, as setStep() renders and the form's
        // read-only field shows it.
        setStep(_WizardStep::phoneInput);
        toast(QStringLiteral("Correo verificado."), false, true);
    } else {
        toast(confirmed.failure, true);
    }
    render();
}

// Draws a new question and empties the answer. The state is cleared besides the field because an
// already empty field emits no change.
void SelfRegistrationScreen::_refreshCaptcha() {
    state_.captchaA = drawSignUpCaptchaNumber();
    state_.captchaB = drawSignUpCaptchaNumber();
    ui_.captchaAnswer->clear();
    state_.captchaAnswer.clear();
    render();
}

bool SelfRegistrationScreen::_captchaCorrect() const {
    const std::optional<qint64> answer = json_readers::parseInteger(state_.captchaAnswer.trimmed());
    // Text that is no number becomes -1, which the smallest drawn sum, 2, rules out as a match.
    // For 7 and 5 the answer "12" passes.
    return answer.value_or(-1) == state_.captchaA + state_.captchaB;
}

void SelfRegistrationScreen::_validateCaptcha() {
    // An empty answer keeps the question; a wrong one brings a new one below, so the same sum
    // cannot be tried repeatedly.
    if (state_.captchaAnswer.trimmed().isEmpty()) {
        toast(QStringLiteral("Ingresa la respuesta."), true);
        return;
    }
    if (_captchaCorrect()) {
        setStep(_WizardStep::form);
        return;
    }
    toast(QStringLiteral("Respuesta incorrecta. Intenta de nuevo."), true);
    _refreshCaptcha();
}

QCoro::Task<void> SelfRegistrationScreen::_submit() {
    if (state_.submitting) co_return;
    bool valid = ui_.companyRow->validate();
    // validate() stands on the left of && so that it runs even after an earlier failure; the other
    // way round, just the first bad row would show its error.
    valid = ui_.adminRow->validate() && valid;
    valid = ui_.passwordRow->validate() && valid;
    if (!valid) co_return;
    state_.submitting = true;
    render();

    // A copy made before the wait, so later typing does not change what is sent. The names are
    // trimmed, the password goes as typed, and email and phone are the verified values, not the
    // fields.
    SelfRegistrationRequest request;
    request.companyName = state_.companyName.trimmed();
    request.adminName = state_.adminName.trimmed();
    request.adminEmail = state_.verifiedEmail;
    request.adminPhone = state_.verifiedPhone;
    request.adminPassword = state_.password;
    request.emailVerifiedToken = signUpTokenOrNone(state_.emailToken);
    request.phoneVerifiedToken = signUpTokenOrNone(state_.phoneToken);
    request.formStartedAt = QDateTime::fromSecsSinceEpoch(state_.formStartedAt);

    QPointer<SelfRegistrationScreen> self(this);
    auto registering = signUpCall<Json>(
        [request](SelfRegistrationService& service) { return service.registerCompany(request); },
        QStringLiteral("No se pudo registrar la empresa."));
    const SignUpCallResult<Json> registered = co_await std::move(registering);
    // Refers to the result held in this coroutine, so it stays valid to the end.
    const std::optional<Json>& reply = registered.value;
    if (reply) {
        // The new business's tenant is kept for the login screen, even when the wizard has
        // closed meanwhile: the company exists now.
        const auto tenantAt = reply->find("tenant");
        // A missing tenant, or one that is not an object, is replaced by an empty object, so the
        // domain is looked up in an object either way.
        const Json tenant = tenantAt != reply->end() && tenantAt->is_object() ? *tenantAt : Json::object();
        const QString domain = json_readers::textAt(tenant, "domain").trimmed();
        // A blank domain leaves the stored tenant as it was.
        if (!domain.isEmpty()) {
            PreferencesStore& prefs = PreferencesStore::instance();
            prefs.setString(QString::fromLatin1(AuthService::kTenantKey), domain);
            prefs.sync();
        }
    }
    if (!self) co_return;
    // Cleared before the result is judged, so after a failure the form is ready for another try
    // with its contents intact.
    state_.submitting = false;
    render();
    if (!reply) {
        toast(registered.failure, true);
        co_return;
    }
    QString message = json_readers::textAt(*reply, "message");
    if (message.trimmed().isEmpty()) message = kSignUpRegistered;
    // Shown before leaving, because toast() looks for its host from this screen.
    toast(message, false, true);
    Navigator::go(QStringLiteral("/login"));
}

#include "moc_self_registration_screen.cpp"
