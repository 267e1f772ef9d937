#include "core/date_format.h"
#include "shell/notification_bell.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "app_services.h"
#include "core/auth_service.h"
#include "services/ntfy_notification_service.h"
#include "core/toast_service.h"
#include "utils/theme_style.h"
#include "widgets/material_icons.h"
#include "widgets/dialog_end_relay.h"

namespace {

NotificationBell::CenterOpener& centerOpener() {
    static NotificationBell::CenterOpener opener;
    return opener;
}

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
    return {};
}

QColor priorityColor(int p) {
    if (p == 1) return QColor(0x9E, 0x9E, 0x9E);
    if (p == 2) return QColor(0x78, 0x90, 0x9C);
    if (p == 4) return QColor(0xFB, 0x8C, 0x00);
    if (p >= 5) return QColor(0xE5, 0x39, 0x35);
    return QColor(0x1E, 0x88, 0xE5);
}

QString tint(const QColor& c, double alpha) {
    QColor t = c;
    t.setAlphaF(alpha);
    return cssColor(t);
}

QLabel* chipLabel(const QString& text, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; border-radius: 10px; padding: 3px 10px;"
                                    " font-weight: bold; font-size: 12px; }")
                         .arg(cssColor(color), tint(color, 0.14)));
    return l;
}

QLabel* metaPill(const QString& text, QWidget* parent) {
    const ThemeColors& c = currentThemeColors();
    auto* l = new QLabel(text, parent);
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
    if (service_) connect(service_, &NtfyNotificationService::changed, this, &NotificationBell::refresh);
    connect(this, &QToolButton::clicked, this, [this] { openNotificationsCenter(); });
    refresh();
}

QString NotificationBell::badgeText(int unread) {
    if (unread <= 0) return {};
    if (unread >= 100) return QStringLiteral("99+");
    return QString::number(unread);
}

QString NotificationBell::badge() const { return badgeText(service_ ? service_->unreadCount() : 0); }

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
    setToolTip(brand);
    const QString b = badge();
    setAccessibleName(b.isEmpty() ? brand : brand + QStringLiteral(", ") + b + QStringLiteral(" sin leer"));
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
    const int w = std::max(h, fm.horizontalAdvance(text) + 8);
    const QRectF pill(width() - w - 1, 2, w, h);
    QPainterPath path;
    path.addRoundedRect(pill, h / 2.0, h / 2.0);
    p.fillPath(path, QColor(0xC6, 0x28, 0x28));  // white reads on it (5.6:1)
    p.setPen(Qt::white);
    p.drawText(pill, Qt::AlignCenter, text);
}

void NotificationBell::setCenterOpener(CenterOpener opener) { centerOpener() = std::move(opener); }

QCoro::Task<void> NotificationBell::openNotificationsCenter() {
    if (opening_) co_return;
    QPointer<NotificationBell> self(this);
    opening_ = true;
    if (service_) service_->clearUnread();
    try {
        // A copy lives in this frame: the registered one may be replaced while it runs.
        const CenterOpener opener = centerOpener();
        if (opener) co_await opener(window());
        else co_await NtfyNotificationsDialog::showAndWait(window());
    } catch (...) {
        // The centre only shows state; nothing to report when it cannot open.
    }
    if (self) self->opening_ = false;
}

// ---------------------------------------------------------------------------
// NtfyNotificationsDialog

NtfyNotificationsDialog::NtfyNotificationsDialog(QWidget* parent)
    : EndingDialog(parent), service_(AppServices::instance().notifications) {
    setObjectName(QStringLiteral("ntfyNotificationsDialog"));
    setWindowModality(Qt::WindowModal);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(22, 18, 22, 16);
    col->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    brand_ = new QLabel(this);
    brand_->setProperty("variant", "subtitle");
    statusText_ = new QLabel(this);
    statusText_->setProperty("variant", "muted");
    titles->addWidget(brand_);
    titles->addWidget(statusText_);
    titleRow->addLayout(titles, 1);
    chip_ = new QLabel(this);
    titleRow->addWidget(chip_, 0, Qt::AlignTop);
    col->addLayout(titleRow);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedWidth(680);
    scroll->setMaximumHeight(420);
    auto* holder = new QWidget;
    content_ = new QVBoxLayout(holder);
    content_->setContentsMargins(0, 0, 6, 0);
    content_->setSpacing(10);
    scroll->setWidget(holder);
    col->addWidget(scroll);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    auto* reconnect = new QPushButton(QStringLiteral("Reconectar"), this);
    reconnect->setAccessibleName(QStringLiteral("Reconectar"));
    reconnect->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), currentThemeColors().accent, 18));
    connect(reconnect, &QPushButton::clicked, this, [this] {
        if (service_) service_->refresh();
    });
    actions->addWidget(reconnect);
    AuthService* auth = AppServices::instance().auth;
    if (auth && auth->isSuperTenant()) {
        test_ = new QPushButton(this);
        test_->setAccessibleName(QStringLiteral("Enviar prueba"));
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
    rebuild();
}

NtfyNotificationsDialog::~NtfyNotificationsDialog() { end(); }

void NtfyNotificationsDialog::rebuild() {
    const NtfyNotificationService* s = service_;
    const QString brand = brandOf(s);
    setWindowTitle(brand);
    brand_->setText(brand);
    const StatusLook look = lookOf(s ? s->status() : NtfyConnectionStatus::disabled);
    statusText_->setText(look.text);
    chip_->setText(look.chip);
    chip_->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; border-radius: 11px;"
                                        " padding: 4px 12px; font-weight: bold; }")
                             .arg(cssColor(look.color), tint(look.color, 0.14)));

    while (QLayoutItem* item = content_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    QWidget* holder = content_->parentWidget();
    const ThemeColors& c = currentThemeColors();
    if (s && s->lastError() && !s->lastError()->trimmed().isEmpty()) {
        auto* box = new QLabel(*s->lastError(), holder);
        box->setWordWrap(true);
        box->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; border-radius: 8px; padding: 10px; }")
                               .arg(cssColor(c.error), tint(c.error, 0.12)));
        content_->addWidget(box);
    }
    const bool enabled = s && s->config() && s->config()->enabled;
    if (!enabled) {
        auto* text = new QLabel(QStringLiteral("El servidor de notificaciones está deshabilitado. Configura NTFY_ENABLED y "
                                               "NTFY_BASE_URL en Laravel para activar Nubra Notifica."),
                                holder);
        text->setWordWrap(true);
        text->setProperty("variant", "muted");
        content_->addWidget(text);
    } else if (!s->messages().isEmpty()) {
        for (const NtfyNotificationItem& m : s->messages()) {
            auto* card = new QFrame(holder);
            card->setObjectName(QStringLiteral("ntfyCard"));
            card->setStyleSheet(QStringLiteral("QFrame#ntfyCard { background-color: %1; border: 1px solid %2;"
                                               " border-radius: 10px; }")
                                    .arg(cssColor(c.surface), cssColor(c.outline)));
            auto* v = new QVBoxLayout(card);
            v->setContentsMargins(14, 10, 14, 10);
            auto* top = new QHBoxLayout;
            const QString title = m.title.trimmed();
            auto* head = new QLabel(title.isEmpty() ? QStringLiteral("Nueva notificación") : title, card);
            QFont bold = head->font();
            bold.setBold(true);
            head->setFont(bold);
            top->addWidget(head, 1);
            top->addWidget(chipLabel(QStringLiteral("P") + QString::number(m.priority), priorityColor(m.priority), card));
            v->addLayout(top);
            auto* body = new QLabel(m.message, card);
            body->setWordWrap(true);
            v->addWidget(body);
            auto* meta = new QHBoxLayout;
            meta->setSpacing(6);
            meta->addWidget(metaPill(s->labelForTopic(m.topic), card));
            // On the Honduras clock, as every time the program shows, not the PC's zone.
            meta->addWidget(metaPill(toHondurasTime(m.time).toString(QStringLiteral("dd/MM/yyyy HH:mm")), card));
            for (int i = 0; i < m.tags.size() && i < 3; ++i) meta->addWidget(metaPill(QStringLiteral("#") + m.tags[i], card));
            const QString link = m.click.value_or(QString()).trimmed();
            if (!link.isEmpty()) {
                auto* open = new QPushButton(QStringLiteral("Abrir enlace"), card);
                open->setProperty("variant", "text");
                open->setAccessibleName(QStringLiteral("Abrir enlace"));
                connect(open, &QPushButton::clicked, card, [link, guard = QPointer<QWidget>(card)] {
                    const QUrl url(link, QUrl::StrictMode);
                    if (!url.isValid() || url.scheme().isEmpty()) {
                        ToastService::showGlobal(QStringLiteral("El enlace de la notificación no es válido."));
                        return;
                    }
                    if (!QDesktopServices::openUrl(url) && guard)
                        ToastService::showGlobal(QStringLiteral("No se pudo abrir el enlace de la notificación."));
                });
                meta->addWidget(open);
            }
            meta->addStretch();
            v->addLayout(meta);
            content_->addWidget(card);
        }
    } else {
        auto* text = new QLabel(QStringLiteral("Todavía no hay notificaciones recibidas en esta sesión."), holder);
        text->setProperty("variant", "muted");
        content_->addWidget(text);
    }
    content_->addStretch();

    if (test_) {
        const bool sending = s && s->sendingTest();
        test_->setText(sending ? QStringLiteral("Enviando...") : QStringLiteral("Enviar prueba"));
        test_->setIcon(MaterialIcons::icon(sending ? QStringLiteral("hourglass_top") : QStringLiteral("science"),
                                           c.accent, 18));
        test_->setEnabled(enabled && !sending);
    }
}

QCoro::Task<void> NtfyNotificationsDialog::showAndWait(QWidget* parent) {
    QPointer<NtfyNotificationsDialog> dialog = new NtfyNotificationsDialog(parent);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    if (dialog) dialog->deleteLater();
}

#include "moc_notification_bell.cpp"
