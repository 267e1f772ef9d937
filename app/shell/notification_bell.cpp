/*
 * Paints the app bar's bell with its unread badge and shows the notifications centre, a dialog
 * with one card per message. Bell and dialog each listen to the service's changed signal and read
 * its state again, so neither keeps its own copy of the status or the message list. A click on the
 * bell clears the unread count, then waits in a coroutine until the centre ends. The dialog
 * matches cards to messages by id, so a card survives for as long as its message stays listed.
 * Without a service, the bell and the dialog show the disabled state.
 */
#include "core/date_format.h"
#include "shell/notification_bell.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QUrl>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "app_services.h"
#include "core/auth_service.h"
#include "services/ntfy_notification_service.h"
#include "core/toast_service.h"
#include "utils/open_with_desktop.h"
#include "utils/display_text.h"
#include "widgets/button_spinner.h"
#include "utils/theme_style.h"
#include "widgets/material_icons.h"
#include "widgets/dialog_end_relay.h"
#include "widgets/plain_label.h"
#include "widgets/scroll_page.h"
#include "widgets/styled_frame.h"

namespace {

// One opener for the whole process, shared by the bells. The function-local static is built on
// first use, so a call during start-up already finds it constructed.
NotificationBell::CenterOpener& centerOpener() {
    static NotificationBell::CenterOpener opener;
    return opener;
}

// The fixed name stands in until the service has a configuration, so the bell's tooltip and the
// dialog's title are not blank before it loads.
QString brandOf(const NtfyNotificationService* service) {
    if (service && service->config()) return service->config()->brand_name;
    return QStringLiteral("Nubra Notifica");
}

struct StatusLook {
    QString text;
    QString chip;
    QColor color;
};

StatusLook lookOf(NtfyConnectionStatus status) {
    switch (status) {
    case NtfyConnectionStatus::disabled: return {QStringLiteral("Deshabilitado"), QStringLiteral("Apagado"), QColor(0x9E, 0x9E, 0x9E)};
    case NtfyConnectionStatus::connecting: return {QStringLiteral("Conectando"), QStringLiteral("Conectando"), QColor(0xFB, 0x8C, 0x00)};
    case NtfyConnectionStatus::connected: return {QStringLiteral("Activo"), QStringLiteral("Activo"), QColor(0x43, 0xA0, 0x47)};
    case NtfyConnectionStatus::error: return {QStringLiteral("Con error"), QStringLiteral("Error"), QColor(0xE5, 0x39, 0x35)};
    }
    // Reached only by a value outside the four enumerators; the result has empty texts and an
    // invalid colour.
    return {};
}

// Priority 3 and anything below 1 fall through to the blue at the end, while values above 5 stay
// red: 0 gives blue, 7 gives red.
QColor priorityColor(int p) {
    if (p == 1) return QColor(0x9E, 0x9E, 0x9E);
    if (p == 2) return QColor(0x78, 0x90, 0x9C);
    if (p == 4) return QColor(0xFB, 0x8C, 0x00);
    if (p >= 5) return QColor(0xE5, 0x39, 0x35);
    return QColor(0x1E, 0x88, 0xE5);
}

// Alpha runs from 0.0 to 1.0, so 0.14 asks for a 14 % opaque version of the colour; the caller's
// colour is left as it was.
QString tint(const QColor& c, double alpha) {
    QColor t = c;
    t.setAlphaF(alpha);
    return cssColor(t);
}

// One colour does both jobs, at full strength for the text and as a faint tint behind it.
QLabel* chipLabel(const QString& text, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; border-radius: 10px; padding: 3px 10px;"
                                    " font-weight: bold; font-size: 12px; }")
                         .arg(cssColor(color), tint(color, 0.14)));
    return l;
}

QLabel* metaPill(const QString& text, QWidget* parent) {
    const ThemeColors& c = currentThemeColors();
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);  // topics and tags come from whoever publishes
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; border-radius: 9px; padding: 2px 8px;"
                                    " font-size: 11px; }")
                         .arg(cssColor(c.textMuted), cssColor(c.surfaceVariant)));
    return l;
}

}  // namespace

// ---------------------------------------------------------------------------
// NotificationBell

NotificationBell::NotificationBell(NtfyNotificationService* service, QWidget* parent)
    : QToolButton(parent), service_(service) {
    setObjectName(QStringLiteral("notificationBell"));
    setAutoRaise(true);
    setIconSize(QSize(24, 24));
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The bell is the connection's context object, so the connection ends with it and a later
    // signal cannot reach a destroyed bell.
    if (service_) connect(service_, &NtfyNotificationService::changed, this, &NotificationBell::refresh);
    // The returned task is dropped here. The coroutine goes on by itself and checks whether the
    // bell still exists once the centre has ended.
    connect(this, &QToolButton::clicked, this, [this] { openNotificationsCenter(); });
    refresh();
}

// Zero or less gives an empty text, which means no badge; 99 shows as "99" and 100 as "99+", so
// the text is at most three characters wide.
QString NotificationBell::badgeText(int unread) {
    if (unread <= 0) return {};
    if (unread >= 100) return QStringLiteral("99+");
    return QString::number(unread);
}

QString NotificationBell::badge() const { return badgeText(service_ ? service_->unreadCount() : 0); }

// Only a missing service or the disabled status crosses the bell out; connecting and error keep
// the normal icon.
QString NotificationBell::iconName() const {
    const bool off = !service_ || service_->status() == NtfyConnectionStatus::disabled;
    return off ? QStringLiteral("notifications_off") : QStringLiteral("notifications_none");
}

void NotificationBell::setIconColor(const QColor& color) {
    iconColor_ = color;
    refresh();
}

void NotificationBell::refresh() {
    setIcon(MaterialIcons::icon(iconName(), iconColor_, 24));
    const QString brand = brandOf(service_);
    setToolTip(display_text::plainToolTip(brand));
    const QString b = badge();
    // The badge is painted, not a widget, so assistive tools learn the count from this name: 150
    // unread reads as the brand plus ", 99+ sin leer".
    setAccessibleName(b.isEmpty() ? brand : brand + QStringLiteral(", ") + b + QStringLiteral(" sin leer"));
    // paintEvent reads the count afresh, so a changed count shows only once a repaint has been
    // asked for.
    update();
}

void NotificationBell::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    const QString text = badge();
    if (text.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(appFontFamily());
    f.setBold(true);
    f.setPixelSize(10);
    p.setFont(f);
    const QFontMetrics fm(f);
    const int h = 16;
    // Never narrower than it is high, so a single digit sits in a circle. A text 6 pixels wide
    // gives max(16, 14) = 16; one of 20 gives 28, which on the 40-pixel button starts at x = 11
    // and leaves one pixel free on the right.
    const int w = std::max(h, fm.horizontalAdvance(text) + 8);
    const QRectF pill(width() - w - 1, 2, w, h);
    QPainterPath path;
    path.addRoundedRect(pill, h / 2.0, h / 2.0);
    p.fillPath(path, QColor(0xC6, 0x28, 0x28));  // white reads on it (5.6:1)
    p.setPen(Qt::white);
    p.drawText(pill, Qt::AlignCenter, text);
}

// Replaces the opener for every bell at once; an empty function brings back the built-in dialog.
void NotificationBell::setCenterOpener(CenterOpener opener) { centerOpener() = std::move(opener); }

QCoro::Task<void> NotificationBell::openNotificationsCenter() {
    // A click while the centre is still open, or still opening, does nothing.
    if (opening_) co_return;
    // The bell can be destroyed while the coroutine is suspended. After the wait, members may be
    // touched only when this pointer is still set.
    QPointer<NotificationBell> self(this);
    opening_ = true;
    // Done before the centre opens, so the unread count is cleared even when opening fails.
    if (service_) service_->clearUnread();
    try {
        // A copy lives in this frame: the registered one may be replaced while it runs.
        const CenterOpener opener = centerOpener();
        if (opener) co_await opener(window());
        else co_await NtfyNotificationsDialog::showAndWait(window());
    } catch (...) {
        // The centre only shows state; nothing to report when it cannot open.
    }
    // Placed after the catch so that a failed opening resets the flag too; otherwise this bell
    // would ignore every later click.
    if (self) self->opening_ = false;
}

// ---------------------------------------------------------------------------
// NtfyNotificationCard

NtfyNotificationCard::NtfyNotificationCard(const NtfyNotificationItem& m, QWidget* parent)
    : QFrame(parent), id_(m.id), link_(m.click.value_or(QString()).trimmed()) {
    const ThemeColors& c = currentThemeColors();
    setFrameLook(this, QStringLiteral("ntfyCard"), outlinedLook(10, cssColor(c.outline), cssColor(c.surface)));
    // The link was trimmed in the initializer, so one made only of blanks counts as none: no hand
    // cursor, no button, and clicks on the card do nothing.
    if (!link_.isEmpty()) setCursor(Qt::PointingHandCursor);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 10, 14, 10);
    auto* top = new QHBoxLayout;
    // Whoever can publish to a topic writes the title: it is text, never markup.
    top->addWidget(makePlainLabel(m.headline(), this, {.wrap = false, .bold = true}), 1);
    top->addWidget(chipLabel(QStringLiteral("P") + QString::number(m.priority), priorityColor(m.priority), this));
    v->addLayout(top);
    v->addWidget(makePlainLabel(m.message, this));
    auto* meta = new QHBoxLayout;
    meta->setSpacing(6);
    // Starts empty because the label comes from the service and may change during the card's life.
    // Whoever creates a card must call setTopicLabel, as syncCards does on each pass.
    topic_ = metaPill(QString(), this);
    meta->addWidget(topic_);
    // On the Honduras clock, as every time the program shows, not the PC's zone.
    meta->addWidget(metaPill(toHondurasTime(m.time).toString(QStringLiteral("dd/MM/yyyy HH:mm")), this));
    // Only the first three tags are shown, which bounds the length of this single row.
    for (int i = 0; i < m.tags.size() && i < 3; ++i) meta->addWidget(metaPill(QStringLiteral("#") + m.tags[i], this));
    if (!link_.isEmpty()) {
        // The card itself reacts only to the mouse; the button makes the link reachable from the
        // keyboard as well.
        open_ = new QPushButton(QStringLiteral("Abrir enlace"), this);
        open_->setProperty("variant", "text");
        open_->setAccessibleName(QStringLiteral("Abrir enlace"));
        connect(open_, &QPushButton::clicked, this, [this] { NtfyNotificationsDialog::openLink(this, link_); });
        meta->addWidget(open_);
    }
    meta->addStretch();
    v->addLayout(meta);
    setAccessibleName(m.headline());
}

void NtfyNotificationCard::setTopicLabel(const QString& label) {
    if (topic_->text() != label) topic_->setText(label);
}

// Opens only when the left button is released inside the card, so dragging off it before letting
// go cancels the click.
void NtfyNotificationCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (!link_.isEmpty() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        NtfyNotificationsDialog::openLink(this, link_);
}

// ---------------------------------------------------------------------------
// NtfyNotificationsDialog

NtfyNotificationsDialog::NtfyNotificationsDialog(QWidget* parent)
    : EndingDialog(parent), service_(AppServices::instance().notifications) {
    setObjectName(QStringLiteral("ntfyNotificationsDialog"));
    setWindowModality(Qt::WindowModal);
    const ThemeColors& c = currentThemeColors();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(22, 18, 22, 16);
    col->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    brand_ = new QLabel(this);
    brand_->setTextFormat(Qt::PlainText);
    brand_->setProperty("variant", "subtitle");
    statusText_ = new QLabel(this);
    statusText_->setTextFormat(Qt::PlainText);
    statusText_->setProperty("variant", "muted");
    titles->addWidget(brand_);
    titles->addWidget(statusText_);
    titleRow->addLayout(titles, 1);
    chip_ = new QLabel(this);
    chip_->setTextFormat(Qt::PlainText);
    titleRow->addWidget(chip_, 0, Qt::AlignTop);
    col->addLayout(titleRow);

    errorBox_ = makePlainLabel(QString(), this);  // the server's or the network's words
    // The error, the two hints and the list share this width, so swapping one for another does not
    // make the dialog jump sideways.
    errorBox_->setFixedWidth(680);
    errorBox_->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; border-radius: 8px; padding: 10px; }")
                                 .arg(cssColor(c.error), tint(c.error, 0.12)));
    col->addWidget(errorBox_);
    // The configuration did not load: the centre cannot tell whether it is on or off.
    retry_ = new QPushButton(QStringLiteral("Reintentar"), this);
    retry_->setAccessibleName(QStringLiteral("Reintentar"));
    connect(retry_, &QPushButton::clicked, this, [this] {
        if (service_) service_->refresh();
    });
    col->addWidget(retry_, 0, Qt::AlignLeft);
    disabledText_ = new QLabel(QStringLiteral("El servidor de notificaciones está deshabilitado. Configura NTFY_ENABLED y "
                                              "NTFY_BASE_URL en Laravel para activar Nubra Notifica."),
                               this);
    disabledText_->setWordWrap(true);
    disabledText_->setFixedWidth(680);
    disabledText_->setProperty("variant", "muted");
    col->addWidget(disabledText_);
    emptyText_ = new QLabel(QStringLiteral("Todavía no hay notificaciones recibidas en esta sesión."), this);
    emptyText_->setFixedWidth(680);
    emptyText_->setProperty("variant", "muted");
    col->addWidget(emptyText_);

    const ScrollPage page = makeScrollPage(this);
    scroll_ = page.scroll;
    scroll_->setFixedWidth(680);
    scroll_->setMaximumHeight(420);
    list_ = page.layout;
    list_->setContentsMargins(0, 0, 6, 0);
    list_->setSpacing(10);
    // Stays the last item: syncCards inserts cards at positions before it, and it pushes a short
    // list to the top.
    list_->addStretch();
    col->addWidget(scroll_);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    auto* reconnect = new QPushButton(QStringLiteral("Reconectar"), this);
    reconnect->setAccessibleName(QStringLiteral("Reconectar"));
    reconnect->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), c.accent, 18));
    connect(reconnect, &QPushButton::clicked, this, [this] {
        if (service_) service_->refresh();
    });
    actions->addWidget(reconnect);
    AuthService* auth = AppServices::instance().auth;
    // Decided once, when the dialog is built. For other users test_ and testSpinner_ are not
    // created, which is why rebuild checks test_ first.
    if (auth && auth->isSuperTenant()) {
        test_ = new QPushButton(this);
        test_->setAccessibleName(QStringLiteral("Enviar prueba"));
        testSpinner_ = new ButtonSpinner(test_);
        connect(test_, &QPushButton::clicked, this, [this] {
            if (service_) service_->sendTestNotification();
        });
        actions->addWidget(test_);
    }
    auto* close = new QPushButton(QStringLiteral("Cerrar"), this);
    close->setAccessibleName(QStringLiteral("Cerrar"));
    close->setProperty("variant", "primary");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    actions->addWidget(close);
    col->addLayout(actions);

    if (service_) connect(service_, &NtfyNotificationService::changed, this, &NtfyNotificationsDialog::rebuild);
    // Must come after the widgets above exist, since it fills them; it also gives the test button
    // its first text.
    rebuild();
}

// Runs while the dialog's members are still alive, before the base classes are torn down.
NtfyNotificationsDialog::~NtfyNotificationsDialog() { end(); }

// Walks the layout instead of the id map, so the cards come in display order. The stretch has no
// widget, and the cast turns that null into a skip.
QList<NtfyNotificationCard*> NtfyNotificationsDialog::cards() const {
    QList<NtfyNotificationCard*> out;
    for (int i = 0; i < list_->count(); ++i)
        if (auto* card = qobject_cast<NtfyNotificationCard*>(list_->itemAt(i)->widget())) out << card;
    return out;
}

void NtfyNotificationsDialog::openLink(QWidget* context, const QString& link) {
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!isWebAddress(url)) {
        ToastService::show(context, QStringLiteral("El enlace de la notificación no es válido."), true);
        return;
    }
    // The context widget may be gone by the time the desktop call returns; the failure message is
    // then dropped.
    QPointer<QWidget> guard(context);
    if (!openWithDesktop(url) && guard)
        ToastService::show(context, QStringLiteral("No se pudo abrir el enlace de la notificación."), true);
}

void NtfyNotificationsDialog::rebuild() {
    const NtfyNotificationService* s = service_;
    const QString brand = brandOf(s);
    if (windowTitle() != brand) setWindowTitle(brand);
    brand_->setText(brand);
    const StatusLook look = lookOf(s ? s->status() : NtfyConnectionStatus::disabled);
    statusText_->setText(look.text);
    // The chip's text doubles as the key for its style: each status has its own text and colour,
    // so an equal text means the style is already right. The chip starts empty, so the first pass
    // always styles it.
    if (chip_->text() != look.chip) {
        chip_->setText(look.chip);
        chip_->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; border-radius: 11px;"
                                            " padding: 4px 12px; font-weight: bold; }")
                                 .arg(cssColor(look.color), tint(look.color, 0.14)));
    }
    const QString error = s && s->lastError() ? s->lastError()->trimmed() : QString();
    errorBox_->setText(s && s->lastError() ? *s->lastError() : QString());
    errorBox_->setVisible(!error.isEmpty());
    const bool enabled = s && s->config() && s->config()->enabled;
    const bool any = s && !s->messages().isEmpty();
    // A failed read of the configuration is its error, not "disabled".
    const bool configFailed = s && !s->config() && !error.isEmpty();
    // With no configuration and an error, the error and the retry button show and the disabled
    // hint stays hidden. With no configuration and no error, the disabled hint shows. Once
    // enabled, zero messages show the empty hint and one or more show the list.
    retry_->setVisible(configFailed);
    disabledText_->setVisible(!enabled && !configFailed);
    emptyText_->setVisible(enabled && !any);
    scroll_->setVisible(enabled && any);
    syncCards();

    if (test_) {
        const bool sending = s && s->sendingTest();
        test_->setText(sending ? QStringLiteral("Enviando...") : QStringLiteral("Enviar prueba"));
        if (sending) {
            testSpinner_->start();
        } else {
            testSpinner_->stop();
            test_->setIcon(MaterialIcons::icon(QStringLiteral("science"), currentThemeColors().accent, 18));
        }
        // Locked while a test is on its way, so a second click cannot send another.
        test_->setEnabled(enabled && !sending);
    }
}

// Drops cards whose message has gone, then walks the messages in order so that after step i the
// layout's first i + 1 items match them. With cards A, B and messages N, A, B, the new N goes in
// at 0 and A and B are already at 1 and 2, so neither moves. Ids must be distinct, as each maps to
// one card.
void NtfyNotificationsDialog::syncCards() {
    const QList<NtfyNotificationItem> messages = service_ ? service_->messages() : QList<NtfyNotificationItem>();
    QSet<QString> ids;
    for (const NtfyNotificationItem& m : messages) ids.insert(m.id);
    for (auto it = cardsById_.begin(); it != cardsById_.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        // Deleting the widget also takes it out of the layout at once, so the positions compared
        // below count only the remaining cards.
        delete it.value();
        it = cardsById_.erase(it);
    }
    QWidget* holder = scroll_->widget();
    for (int i = 0; i < messages.size(); ++i) {
        const NtfyNotificationItem& m = messages[i];
        NtfyNotificationCard* card = cardsById_.value(m.id);
        if (!card) {
            card = new NtfyNotificationCard(m, holder);
            cardsById_.insert(m.id, card);
        }
        // The one part of an existing card that is renewed; its other contents stay as they were
        // when it was created. The service is not null here, since without one the message list is
        // empty.
        card->setTopicLabel(service_->labelForTopic(m.topic));
        // A new card is not in the layout yet and gives -1, so this branch both places new cards
        // and moves displaced ones; removing one that is not there has no effect.
        if (list_->indexOf(card) != i) {
            list_->removeWidget(card);
            list_->insertWidget(i, card);
        }
    }
}

QCoro::Task<void> NtfyNotificationsDialog::showAndWait(QWidget* parent) {
    // The parent may delete the dialog during the wait, so it is held by a guarded pointer and
    // checked before the final deletion.
    QPointer<NtfyNotificationsDialog> dialog = new NtfyNotificationsDialog(parent);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    // Deferred because the wait may resume from within one of the dialog's own calls, where
    // deleting it directly would destroy an object still in use.
    if (dialog) dialog->deleteLater();
}

#include "moc_notification_bell.cpp"
