/*
 * Builds the sign-in screen and runs its two flows, storing the tenant and signing in. They meet
 * in the preferences store: saveTenant() writes the tenant key and submitLogin() reads it again on
 * each try, opening the tenant dialog when it finds none. The state_ member holds the busy flag,
 * the tenant shown on the card and the draft typed in the dialog. Signing in is a coroutine that
 * can outlive the screen, so after a wait it reaches the screen only through a guarded pointer.
 * The widgets must be built before checkTenant() runs, since it writes to a label.
 */
#include "screens/login/login_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "app_services.h"
#include "screens/login/busy_spinner.h"
#include "screens/login/login_attempt.h"
#include "screens/login/tenant_dialog.h"
#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/preferences_store.h"
#include "core/toast_service.h"
#include "widgets/soft_shadow.h"
#include "startup.h"
#include "theme_notifier.h"
#include "core/navigator.h"
#include "utils/theme_style.h"
#include "shell/animated_title.h"
#include "widgets/material_icons.h"
#include "widgets/styled_frame.h"
#include "shell/toast_host.h"

namespace {

const QString kTenantKey = QString::fromLatin1(AuthService::kTenantKey);

const QString kMsgUsuario = QStringLiteral("Ingrese su usuario, correo o nombre");
const QString kMsgPassword = QStringLiteral("Ingrese su contraseña");
const QString kMsgSinTenant =
    QStringLiteral("Debe ingresar el identificador de su empresa antes de iniciar sesión");
const QString kMsgTenantVacio = QStringLiteral("Debe ingresar el dominio del tenant");
const QString kMsgTenantOk = QStringLiteral("Tenant configurado correctamente ✅");
const QString kMsgBienvenida = QStringLiteral("Bienvenido a la Nubra VOK de Nubra Technologies 🚀");
const QString kMsgTimeout = QStringLiteral(
    "Tiempo de espera agotado al intentar iniciar sesión. Si tu ISP es IPv6 y el dominio no responde por IPv6, "
    "el cliente puede tardar y fallar.");
const QString kMsgErrorPrefix = QStringLiteral("Error al iniciar sesión: ");
const QString kMsgRespuestaInvalida = QStringLiteral("Respuesta inválida del servidor.");

// Weighs the stored channel values as they are, without undoing gamma: 0 for black, 1 for white.
double loginLuminance(const QColor& c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); }

// The brand colour made bright enough to carry white text on the dark card.
QColor buttonColor(QColor c) {
    c.setAlpha(255);
    // Each round multiplies the HSV value by 1.35 until the colour is bright enough. For #4B0082
    // the luminance goes from about 0.10 to 0.13 to 0.18, so two rounds do. The limit of six ends
    // the loop for black, which no multiplication can brighten.
    for (int i = 0; i < 6 && loginLuminance(c) < 0.16; ++i) c = c.lighter(135);
    return c;
}

// Removes the marker wherever it stands, then the blanks left around the text: "Exception: Clave
// incorrecta" becomes "Clave incorrecta".
QString failureText(const QString& raw) {
    QString t = raw;
    t.remove(QStringLiteral("Exception:"));
    return t.trimmed();
}

// The object name ties the label to its rule in the card's style sheet, so the two must change
// together.
QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("fieldLabel"));
    return l;
}

// Starts hidden and takes no room in the form until setInvalid() gives it a message.
QLabel* errorLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("fieldError"));
    l->setWordWrap(true);
    l->hide();
    return l;
}

// An empty message means the field is valid: it clears the mark and hides the label, so one call
// serves both ways.
void setInvalid(QLineEdit* field, QLabel* error, const QString& message) {
    const bool invalid = !message.isEmpty();
    field->setProperty("invalid", invalid);
    // Qt does not look at property selectors again when a dynamic property changes. Unpolishing
    // and polishing makes the [invalid="true"] rule apply, or stop applying, at once.
    field->style()->unpolish(field);
    field->style()->polish(field);
    error->setText(message);
    error->setVisible(invalid);
}

}  // namespace

LoginScreen::LoginScreen(AuthService& session, QWidget* parent) : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("loginScreen"));
    // The wash below covers every pixel: nothing under the screen needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ensureAppFonts();
    buildUi();
    // A repaint is enough for the wash, because paintEvent() reads the theme colours afresh each
    // time.
    if (ThemeNotifier* theme = AppServices::instance().theme)
        connect(theme, &ThemeNotifier::changed, this, qOverload<>(&QWidget::update));
    checkTenant();
}

LoginScreen::~LoginScreen() {
    // Ends an open dialog while state_, which its signals write to, still exists. Left to the
    // clean-up of child widgets in the base class, it would outlive the members of this one.
    if (dialog_) delete dialog_.data();
}

void LoginScreen::buildUi() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // Keeps the whole card reachable when the window is shorter than the form.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("loginScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The scroll area and the widget inside it must stay transparent, or they would hide the wash
    // that the screen paints behind them.
    scroll_->setStyleSheet(QStringLiteral("QScrollArea#loginScroll, QWidget#loginViewport { background: transparent; }"));
    outer->addWidget(scroll_);

    auto* viewport = new QWidget;
    viewport->setObjectName(QStringLiteral("loginViewport"));
    viewport->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* centre = new QVBoxLayout(viewport);
    centre->setContentsMargins(24, 32, 24, 88);  // room for the floating button below
    centre->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);

    auto* card = new QFrame(viewport);
    card->setObjectName(QStringLiteral("loginCard"));
    card->setMaximumWidth(500);
    card->setMinimumWidth(320);
    // With Maximum the card never grows taller than its content asks; the stretches above and
    // below take the spare height and centre it.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    installSoftShadow(card, SoftShadowStyle{48, QPoint(0, 12), QColor(0, 0, 0, 110), 20});
    // The card gets about ten parts in twelve of the row until it reaches its maximum of 500;
    // beyond that the two side stretches share what is left and keep it centred.
    row->addWidget(card, 10);
    row->addStretch(1);
    centre->addLayout(row);
    centre->addStretch(1);
    // The scroll area takes ownership here of the widget that was made without a parent. Its
    // layout is already in place, as Qt asks before this call.
    scroll_->setWidget(viewport);

    const QColor button = buttonColor(currentThemeColors().primary);
    // The colours are %1 for the button, %2 for focus borders and the link, %3 for hover and %4
    // for disabled. Where a state thickens the border, its padding shrinks by the same amount so
    // that nothing shifts: a field has 1 + 10 = 11 px above its text at rest and 2 + 9 = 11 px
    // with focus, and the submit button has 0 + 12 and 2 + 10.
    card->setStyleSheet(
        QStringLiteral(
            "QFrame#loginCard { background-color: rgba(20, 17, 31, 236); border: 1px solid rgba(255, 255, 255, 28);"
            " border-radius: 20px; }\n"
            "QFrame#loginCard QLabel { color: #ECE8F4; background: transparent; }\n"
            "QFrame#loginCard QLabel#loginHeading { font-size: 24px; font-weight: bold; color: white; }\n"
            "QFrame#loginCard QLabel#loginSubheading { color: #A9A3B8; font-size: 13px; }\n"
            "QFrame#loginCard QLabel#fieldLabel { color: #C9C3D6; font-size: 13px; font-weight: 600; }\n"
            "QFrame#loginCard QLabel#fieldError { color: #FF8A80; font-size: 12px; }\n"
            "QFrame#loginCard QLabel#tenantLine { color: #C9C3D6; font-size: 13px; }\n"
            "QFrame#loginCard QLabel#loginFooter { color: #8A8499; font-size: 11px; }\n"
            "QFrame#loginCard QLineEdit { background-color: rgba(255, 255, 255, 16); color: white;"
            " border: 1px solid rgba(255, 255, 255, 46); border-radius: 10px; padding: 10px 12px; font-size: 15px;"
            " selection-background-color: %1; }\n"
            "QFrame#loginCard QLineEdit:focus { border: 2px solid %2; padding: 9px 11px; }\n"
            "QFrame#loginCard QLineEdit[invalid=\"true\"] { border: 2px solid #FF8A80; padding: 9px 11px; }\n"
            "QPushButton#loginSubmit { background-color: %1; color: white; border: none; border-radius: 12px;"
            " padding: 12px 18px; font-size: 15px; font-weight: bold; min-height: 22px; }\n"
            "QPushButton#loginSubmit:hover { background-color: %3; }\n"
            "QPushButton#loginSubmit:focus { border: 2px solid white; padding: 10px 16px; }\n"
            "QPushButton#loginSubmit:disabled { background-color: %4; color: rgba(255, 255, 255, 150); }\n"
            "QPushButton#loginRegister { background: transparent; border: none; color: %2; font-weight: 600;"
            " padding: 8px 12px; border-radius: 8px; }\n"
            "QPushButton#loginRegister:hover { background-color: rgba(255, 255, 255, 20); }\n"
            "QPushButton#loginRegister:focus { border: 1px solid %2; padding: 7px 11px; }\n")
            .arg(cssColor(button), cssColor(button.lighter(150)), cssColor(button.lighter(118)),
                 cssColor(button.darker(140))));

    auto* form = new QVBoxLayout(card);
    form->setContentsMargins(36, 32, 36, 24);
    form->setSpacing(6);

    title_ = new AnimatedGradientTitle(QStringLiteral("VOK"), card);
    // The gradient is dark at both ends; a light plate under it keeps it readable on the card.
    QFrame* plate = makeStyledFrame(card, QStringLiteral("titlePlate"),
                                    QStringLiteral("background-color: rgba(255, 255, 255, 235); border-radius: 14px;"));
    auto* plateLayout = new QHBoxLayout(plate);
    plateLayout->setContentsMargins(18, 6, 18, 6);
    title_->setParent(plate);
    plateLayout->addWidget(title_);
    // The alignment keeps the plate at its own width; without it the layout would stretch it
    // across the card.
    form->addWidget(plate, 0, Qt::AlignHCenter);
    form->addSpacing(18);

    auto* heading = new QLabel(QStringLiteral("Iniciar Sesión"), card);
    heading->setObjectName(QStringLiteral("loginHeading"));
    heading->setAlignment(Qt::AlignHCenter);
    form->addWidget(heading);
    auto* sub = new QLabel(QStringLiteral("Ventana Operativa Konsolidada"), card);
    sub->setObjectName(QStringLiteral("loginSubheading"));
    sub->setAlignment(Qt::AlignHCenter);
    form->addWidget(sub);
    form->addSpacing(22);

    const QString userLabel = QStringLiteral("Usuario, correo o nombre");
    form->addWidget(fieldLabel(userLabel, card));
    login_ = new QLineEdit(card);
    login_->setObjectName(QStringLiteral("loginField"));
    login_->setAccessibleName(userLabel);
    login_->setPlaceholderText(userLabel);
    // The field's icon is a button for assistive technology: it carries the field's name.
    login_->addAction(MaterialIcons::icon(QStringLiteral("person"), QColor(0xC9, 0xC3, 0xD6), 20),
                      QLineEdit::LeadingPosition)
        ->setText(userLabel);
    form->addWidget(login_);
    loginError_ = errorLabel(card);
    form->addWidget(loginError_);
    form->addSpacing(10);

    const QString passLabel = QStringLiteral("Contraseña");
    form->addWidget(fieldLabel(passLabel, card));
    password_ = new QLineEdit(card);
    password_->setObjectName(QStringLiteral("passwordField"));
    password_->setAccessibleName(passLabel);
    password_->setPlaceholderText(passLabel);
    password_->setEchoMode(QLineEdit::Password);
    password_->addAction(MaterialIcons::icon(QStringLiteral("lock"), QColor(0xC9, 0xC3, 0xD6), 20),
                         QLineEdit::LeadingPosition)
        ->setText(passLabel);
    form->addWidget(password_);
    passwordError_ = errorLabel(card);
    form->addWidget(passwordError_);
    form->addSpacing(22);

    submit_ = new QPushButton(QStringLiteral("Entrar"), card);
    submit_->setObjectName(QStringLiteral("loginSubmit"));
    submit_->setAccessibleName(QStringLiteral("Entrar"));
    submit_->setCursor(Qt::PointingHandCursor);
    submit_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A layout inside the button keeps the spinner centred at whatever width the button takes.
    auto* spinnerLayout = new QHBoxLayout(submit_);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinner_ = new BusySpinner(submit_);
    // Hidden explicitly, so that showing the screen does not show it too; setBusy() brings it out.
    spinner_->hide();
    spinnerLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    form->addWidget(submit_);
    form->addSpacing(16);

    tenantLine_ = new QLabel(card);
    tenantLine_->setObjectName(QStringLiteral("tenantLine"));
    tenantLine_->setAlignment(Qt::AlignHCenter);
    tenantLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addWidget(tenantLine_);
    form->addSpacing(4);

    register_ = new QPushButton(QStringLiteral("Registrar nueva empresa"), card);
    register_->setObjectName(QStringLiteral("loginRegister"));
    register_->setAccessibleName(QStringLiteral("Registrar nueva empresa"));
    // The colour has been through buttonColor() already, and one that has passed the threshold
    // comes back unchanged, so the icon matches the %2 of the link's text.
    register_->setIcon(MaterialIcons::icon(QStringLiteral("app_registration"), buttonColor(button).lighter(150), 20));
    register_->setCursor(Qt::PointingHandCursor);
    form->addWidget(register_, 0, Qt::AlignHCenter);
    form->addSpacing(14);

    auto* footer = new QLabel(QStringLiteral("© 2026 Nubra Technologies · Desarrollado en Honduras"), card);
    footer->setObjectName(QStringLiteral("loginFooter"));
    footer->setAlignment(Qt::AlignHCenter);
    form->addWidget(footer);

    // A child of the screen itself and in no layout, so it stays put while the card scrolls;
    // placeFab() gives it its position.
    tenantFab_ = new QPushButton(QStringLiteral("Configurar ID Empresarial"), this);
    tenantFab_->setObjectName(QStringLiteral("tenantFab"));
    tenantFab_->setAccessibleName(QStringLiteral("Configurar ID Empresarial"));
    tenantFab_->setIcon(MaterialIcons::icon(QStringLiteral("business"), QColor(0x2A, 0x1B, 0x3D), 20));
    tenantFab_->setIconSize(QSize(20, 20));
    tenantFab_->setCursor(Qt::PointingHandCursor);
    tenantFab_->setStyleSheet(QStringLiteral(
        "QPushButton#tenantFab { background-color: #F3EDFF; color: #2A1B3D; border: none; border-radius: 16px;"
        " padding: 14px 20px; font-weight: bold; font-size: 14px; }\n"
        "QPushButton#tenantFab:hover { background-color: #E6DAFF; }\n"
        "QPushButton#tenantFab:focus { border: 2px solid #4B0082; padding: 12px 18px; }\n"));
    installSoftShadow(tenantFab_, SoftShadowStyle{24, QPoint(0, 6), QColor(0, 0, 0, 90), 16});
    tenantFab_->adjustSize();
    tenantFab_->raise();

    // A QCoro task starts at once and runs on after its object is dropped, so the lambda can
    // ignore what submitLogin() returns. Errors are therefore handled inside the coroutine, as no
    // caller waits for them.
    connect(submit_, &QPushButton::clicked, this, [this] { submitLogin(); });
    connect(login_, &QLineEdit::returnPressed, this, [this] { submitLogin(); });
    connect(password_, &QLineEdit::returnPressed, this, [this] { submitLogin(); });
    connect(register_, &QPushButton::clicked, this, [] {
        Navigator::go(QStringLiteral("/registro-empresa"));
    });
    connect(tenantFab_, &QPushButton::clicked, this, &LoginScreen::openTenantDialog);

    // Each link starts where the one before it ended, which gives a single chain from the user
    // field to the floating button.
    setTabOrder(login_, password_);
    setTabOrder(password_, submit_);
    setTabOrder(submit_, register_);
    setTabOrder(register_, tenantFab_);
    login_->setFocus();
    showTenantLabel();
}

void LoginScreen::paintEvent(QPaintEvent*) {
    // A diagonal wash of the brand colours, deeper in dark mode.
    const ThemeColors& c = currentThemeColors();
    QColor from = c.primary, to = c.secondary;
    // The widget promises Qt an opaque background, so a translucent brand colour must not leave
    // old pixels showing through.
    from.setAlpha(255);
    to.setAlpha(255);
    // Taken from the primary before dark mode dims it below. With an HSV value of 130 this gives
    // 50 in dark mode; taken afterwards it would be dimmed twice, to about 29.
    QColor mid = from.darker(c.dark ? 260 : 170);
    if (c.dark) {
        from = from.darker(170);
        to = to.darker(230);
    }
    QPainter p(this);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0.0, from);
    g.setColorAt(0.55, mid);
    g.setColorAt(1.0, to);
    p.fillRect(rect(), g);
}

void LoginScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFab();
}

void LoginScreen::placeFab() {
    // The size must be settled first, since the position is worked out from it. In an 800 by 600
    // screen a button of 220 by 48 goes to x = 800 - 220 - 24 = 556 and y = 600 - 48 - 24 = 528.
    tenantFab_->adjustSize();
    tenantFab_->move(width() - tenantFab_->width() - 24, height() - tenantFab_->height() - 24);
    tenantFab_->raise();
}

void LoginScreen::toast(const QString& text, bool error, bool success) {
    // The global call takes no widget, so it serves when no host is found for this screen.
    if (ToastHost::hostFor(this)) ToastService::show(this, text, error, success);
    else ToastService::showGlobal(text, error, success);
}

void LoginScreen::showTenantLabel() {
    const QString shown = state_.tenantLabel ? *state_.tenantLabel : QStringLiteral("No configurado");
    tenantLine_->setText(QStringLiteral("Tenant: ") + shown);
}

void LoginScreen::checkTenant() {
    // As stored, not normalised: the line shows what this PC holds.
    const std::optional<QString> stored = PreferencesStore::instance().getString(kTenantKey);
    state_.tenantLabel = stored;
    // With nothing stored, the draft keeps the value it had.
    if (stored) state_.tenantDialogText = *stored;
    showTenantLabel();
}

void LoginScreen::openTenantDialog() {
    // One dialog at a time: a second request brings the open one to the front and leaves its text
    // alone.
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    auto* dialog = new TenantDialog(state_.tenantDialogText, this);
    // Closing deletes the dialog and dialog_ then reads null, so the next request builds a new one
    // from the draft.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = dialog;
    // The draft follows the typing, so text left unsaved when the dialog closes is there at the
    // next opening.
    connect(dialog, &TenantDialog::textEdited, this, [this](const QString& t) { state_.tenantDialogText = t; });
    connect(dialog, &TenantDialog::saveRequested, this, [this] { saveTenant(); });
    // Returns at once rather than waiting for an answer; saving comes back later through
    // saveRequested.
    dialog->open();
}

bool LoginScreen::saveTenant() {
    QString text = state_.tenantDialogText.trimmed();
    // The prefix is matched in any case, while the rest keeps its own: " TENANT_Acme " is stored
    // as "Acme". It is removed once, and a bare "tenant_" leaves nothing, which the next test
    // refuses.
    if (text.toLower().startsWith(QLatin1String("tenant_"))) text = text.mid(7);
    if (text.isEmpty()) {
        // Nothing is stored and the dialog stays open, so the user can correct the text.
        toast(kMsgTenantVacio);
        return false;
    }
    auto& prefs = PreferencesStore::instance();
    prefs.setString(kTenantKey, text);
    prefs.sync();
    // The label and the draft take the cleaned text, so both agree with what was stored.
    state_.tenantLabel = text;
    state_.tenantDialogText = text;
    showTenantLabel();
    if (dialog_) {
        dialog_->field()->setText(text);
        dialog_->accept();
    }
    toast(kMsgTenantOk, false, true);
    return true;
}

bool LoginScreen::validate() {
    // Only emptiness is checked: a value of blanks is sent as typed.
    const QString userMsg = login_->text().isEmpty() ? kMsgUsuario : QString();
    const QString passMsg = password_->text().isEmpty() ? kMsgPassword : QString();
    // Both fields are marked before the result is returned, so two empty fields show both messages
    // in one go, and a corrected field loses its old one.
    setInvalid(login_, loginError_, userMsg);
    setInvalid(password_, passwordError_, passMsg);
    // The focus goes to the first field that needs attention, in the order of the form.
    if (!userMsg.isEmpty()) login_->setFocus();
    else if (!passMsg.isEmpty()) password_->setFocus();
    return userMsg.isEmpty() && passMsg.isEmpty();
}

void LoginScreen::setBusy(bool busy) {
    state_.busy = busy;
    // This stops clicks on the button only; Enter in a field is stopped by the busy flag.
    submit_->setEnabled(!busy);
    // The label makes room for the spinner. The accessible name set in buildUi() stays, so the
    // button keeps a name while its text is empty.
    submit_->setText(busy ? QString() : QStringLiteral("Entrar"));
    spinner_->setVisible(busy);
}

QCoro::Task<void> LoginScreen::submitLogin() {
    // One sign-in at a time: Enter in a field while one runs starts nothing.
    if (state_.busy) co_return;
    if (!validate()) co_return;

    // The screen may be closed during a wait, and a coroutine's own "this" gives no sign of it.
    // The guarded pointer reads null then, and must be tested again after each wait.
    QPointer<LoginScreen> self(this);
    QPointer<ThemeNotifier> theme(AppServices::instance().theme);
    // Read from the store and not from the label's copy. Trimming makes a stored value of blanks
    // count as no tenant.
    const QString tenant = PreferencesStore::instance().getString(kTenantKey).value_or(QString()).trimmed();
    if (tenant.isEmpty()) {
        toast(kMsgSinTenant);
        openTenantDialog();
        // Leaves before the busy state is set, so the button still works; the user signs in again
        // after saving the tenant.
        co_return;
    }

    // Nothing above waits, so a second Enter cannot slip in between the busy test and this line.
    setBusy(true);
    QPointer<AuthService> session(&session_);
    // The values are copied before the wait, so later edits to the fields do not change the
    // running sign-in.
    const QString login = login_->text();
    const QString password = password_->text();
    try {
        // Held in this frame so that error() can still be read once run() has finished.
        std::shared_ptr<LoginAttempt> attempt = LoginAttempt::make(session_, timeoutMs_);
        const LoginAttempt::Outcome outcome = co_await attempt->run(login, password);
        if (outcome == LoginAttempt::Outcome::SignedIn) {
            // The business's colours and mode apply at once; this step may fail quietly.
            if (theme && session) {
                try {
                    // The sync takes the client by reference, so this frame must own it until the
                    // wait is over. The screen stays busy meanwhile, and a failure here does not
                    // undo the sign-in.
                    std::unique_ptr<HttpClient> client(ApiClient::create(*session));
                    co_await theme->syncFromApi(*client);
                } catch (...) {
                }
            }
            if (self) {
                self->toast(kMsgBienvenida, false, true);
                self->setBusy(false);
                // Changing the route comes last, so this coroutine does not touch the screen after
                // it.
                Navigator::go(QStringLiteral("/"));
            }
            co_return;
        }
        if (outcome == LoginAttempt::Outcome::TimedOut) {
            if (self) self->toast(kMsgTimeout, true);
        } else {
            try {
                // Throwing the stored error again recovers its type, which the handlers below need
                // to choose a message. They are tried from top to bottom, so std::exception has to
                // stay below the more specific ones.
                if (attempt->error()) std::rethrow_exception(attempt->error());
                // A failure that left no error goes through the same handlers and reads "Error al
                // iniciar sesión: error desconocido".
                throw LoginError(QStringLiteral("error desconocido"));
            } catch (const MalformedReplyError& e) {
                // Nothing was stored; the user is told the sign-in failed, the details go to the log.
                vok::startup::debugLine(QStringLiteral("Respuesta de login malformada: ") + QString::fromUtf8(e.what()));
                if (self) self->toast(kMsgErrorPrefix + kMsgRespuestaInvalida, true);
            } catch (const Json::exception& e) {
                // Logged before the screen is tested, so the details are kept even when the screen
                // has closed.
                vok::startup::debugLine(QStringLiteral("Respuesta de login malformada: ") + QString::fromUtf8(e.what()));
                if (self) self->toast(kMsgErrorPrefix + kMsgRespuestaInvalida, true);
            } catch (const LoginError& e) {
                // The prefix is added after the clean-up: "Exception: Clave incorrecta" is shown
                // as "Error al iniciar sesión: Clave incorrecta".
                if (self) self->toast(kMsgErrorPrefix + failureText(e.message()), true);
            } catch (const std::exception& e) {
                if (self) self->toast(kMsgErrorPrefix + failureText(QString::fromUtf8(e.what())), true);
            } catch (...) {
                // Something thrown that is not a std::exception carries no text that could be
                // shown.
                if (self) self->toast(kMsgErrorPrefix + QStringLiteral("error desconocido"), true);
            }
        }
    } catch (const std::exception& e) {
        // Takes what is thrown outside the inner handlers, such as a failure while the attempt is
        // being made, and still goes on to clear the busy state.
        if (self) self->toast(kMsgErrorPrefix + failureText(QString::fromUtf8(e.what())), true);
    }
    // The time-out and the failures end here. Were the flag left on, every later try would stop at
    // the first test.
    if (self) self->setBusy(false);
}

// Null when no dialog exists, so callers must test it.
TenantDialog* LoginScreen::tenantDialog() const { return dialog_.data(); }

#include "moc_login_screen.cpp"
