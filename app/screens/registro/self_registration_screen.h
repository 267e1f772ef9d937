#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class OnboardingSlides;
struct _PhoneCountryOption;

// "/registro-empresa": a new business registers itself and its first administrator,
// before any session exists and without the shell. Seven steps in one screen: the
// introduction, the e-mail and its mailed code, the phone and its SMS verification in the
// secure window, an arithmetic question against bots, and the company form. The backend
// answers with the new tenant id, kept for the login screen, which the wizard goes to.
class SelfRegistrationScreen : public QWidget {
    Q_OBJECT
public:
    enum class _WizardStep { onboarding, emailInput, emailCode, phoneInput, phoneCode, captcha, form };

    struct State {
        _WizardStep step = _WizardStep::onboarding;
        int onboardingPage = 0;
        QString email;      // as typed
        QString emailCode;  // as typed
        bool sendingEmail = false;
        bool verifyingEmail = false;
        QString verifiedEmail;  // trimmed, lower case
        QString emailToken;
        int country = 0;  // row of sign_up_phone::countries()
        QString phone;    // as typed
        bool sendingSms = false;
        bool awaitingBridge = false;
        QString verifiedPhone;  // E.164
        QString phoneToken;
        int captchaA = 0;
        int captchaB = 0;
        QString captchaAnswer;
        QString companyName;
        QString adminName;
        QString password;
        bool submitting = false;
        qint64 formStartedAt = 0;  // seconds since the Unix epoch
    };

    // The widgets, for the screen's own updates and for tests that drive it.
    struct Ui {
        QFrame* appBar = nullptr;
        QToolButton* back = nullptr;
        QLabel* title = nullptr;
        QStackedWidget* body = nullptr;
        // introduction
        OnboardingSlides* slides = nullptr;
        QLabel* slideCounter = nullptr;
        QPushButton* cancel = nullptr;
        QPushButton* next = nullptr;
        QPushButton* skipIntro = nullptr;
        // e-mail
        QLineEdit* email = nullptr;
        QPushButton* sendEmail = nullptr;
        QLabel* emailLine = nullptr;
        QLineEdit* code = nullptr;
        QPushButton* verifyEmail = nullptr;
        // phone
        QComboBox* country = nullptr;
        QLabel* phonePrefix = nullptr;
        QLineEdit* phone = nullptr;
        QLabel* phoneTarget = nullptr;
        QLabel* limitLine = nullptr;
        QPushButton* sendSms = nullptr;
        QLabel* bridgePhone = nullptr;
        QProgressBar* bridgeProgress = nullptr;
        QPushButton* openWindow = nullptr;
        QPushButton* cancelVerification = nullptr;
        // anti-bot
        QLabel* captchaQuestion = nullptr;
        QLineEdit* captchaAnswer = nullptr;
        QPushButton* captchaContinue = nullptr;
        // company form
        QLineEdit* verifiedEmail = nullptr;
        QLineEdit* verifiedPhone = nullptr;
        FormFieldRow* companyRow = nullptr;
        FormFieldRow* adminRow = nullptr;
        FormFieldRow* passwordRow = nullptr;
        QLineEdit* company = nullptr;
        QLineEdit* admin = nullptr;
        QLineEdit* password = nullptr;
        QPushButton* submit = nullptr;
    };

    static constexpr int kCrossFadeMs = 250;
    static constexpr int kCardMaxWidth = 540;

    explicit SelfRegistrationScreen(QWidget* parent = nullptr);
    ~SelfRegistrationScreen() override;

    const State& state() const { return state_; }
    const Ui& ui() const { return ui_; }

    static QString _stepTitle(_WizardStep step);
    // A failed call's text: the reply's `message` when the body is an object (else the
    // fallback); any other failure its own text without the first "Exception: ".
    static QString _requestErrorText(const std::exception& error, const QString& fallback);

    // The app bar's back button.
    void _goBack();
    QCoro::Task<void> _sendEmailOtp();
    QCoro::Task<void> _confirmEmailOtp();
    // Two numbers from 1 to 20 from the system's secure generator; the answer cleared.
    void _refreshCaptcha();
    void _validateCaptcha();
    bool _captchaCorrect() const;
    QCoro::Task<void> _submit();
    // Availability, the SMS limit, then the secure window; the button stays disabled
    // until all of it has ended.
    QCoro::Task<void> _sendPhoneCode();
    // "Cancelar verificación": closes the secure window, then back to the number.
    QCoro::Task<void> _cancelPhoneVerification();

    // Tests draw the anti-bot numbers themselves (an empty function restores the
    // generator); users always get the system's secure one.
    using NumberSource = std::function<int()>;
    static void setCaptchaSourceForTests(NumberSource source);

private:
    void buildUi();
    QWidget* buildOnboarding();
    QWidget* buildEmailInput();
    QWidget* buildEmailCode();
    QWidget* buildPhoneInput();
    QWidget* buildPhoneCode();
    QWidget* buildCaptcha();
    QWidget* buildForm();
    // A card of at most kCardMaxWidth, centred in a scrolling page; returns its column.
    QVBoxLayout* _centeredCard(QWidget* page);
    // Adds the step's field under its caption (its text kept in `text`) and the button that
    // runs `act`; Enter in the field runs it too.
    QPushButton* addFieldWithAction(QVBoxLayout* card, const QString& label, QLineEdit* field, QString State::*text,
                                    const QString& action, std::function<void()> act);

    void setStep(_WizardStep step);
    void onStepShown();
    void render();
    void renderOnboarding();
    void renderPhoneCountry();
    void toast(const QString& text, bool error = false, bool success = false);

    const _PhoneCountryOption& currentCountry() const;
    std::optional<QString> _buildPhoneE164() const;
    QCoro::Task<void> startPhoneVerification(QString phone);
    QCoro::Task<void> _completePhoneVerification(QString firebaseToken, QString phone);
    // The bridge's callbacks: they may outlive the screen.
    static QCoro::Task<void> handleBridgeToken(QPointer<SelfRegistrationScreen> self, QString token, QString phone);
    static QCoro::Task<void> recordBridgeSend(QPointer<SelfRegistrationScreen> self);
    void onBridgeEnded(const QString& text);
    // Asks the limiter for the limit line; only the latest answer is shown.
    QCoro::Task<void> refreshLimitLine();

    State state_;
    Ui ui_;
    ButtonSpinner* sendEmailSpinner_ = nullptr;
    ButtonSpinner* verifyEmailSpinner_ = nullptr;
    ButtonSpinner* sendSmsSpinner_ = nullptr;
    ButtonSpinner* submitSpinner_ = nullptr;
    QLabel* fadeOverlay_ = nullptr;
    QVariantAnimation* fade_ = nullptr;
    int limitRequest_ = 0;  // the latest limit-line question; older answers are dropped
};
