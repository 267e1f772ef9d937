#pragma once

#include <functional>

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QToolButton>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"
#include "widgets/widgets_fwd.h"

class NtfyNotificationService;
struct NtfyNotificationItem;
class AuthService;

// The app bar's bell: a crossed-out bell while notifications are switched off, a red
// badge with the unread count ("99+" from 100 on), the brand name as tool tip. Pressing
// it clears the unread count and opens the notification centre.
class NotificationBell : public QToolButton {
    Q_OBJECT
public:
    NotificationBell(NtfyNotificationService* service, QWidget* parent = nullptr);

    // The badge for a count: empty at 0 (no badge), the count up to 99, "99+" above.
    static QString badgeText(int unread);
    QString badge() const;
    QString iconName() const;  // "notifications_off" or "notifications_none"

    void setIconColor(const QColor& color);

    // Clears the unread count, then shows the centre and waits until it is closed.
    QCoro::Task<void> openNotificationsCenter();

    // Another notification centre may stand in (tests use one that closes at once).
    using CenterOpener = std::function<QCoro::Task<void>(QWidget* parent)>;
    static void setCenterOpener(CenterOpener opener);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<NtfyNotificationService> service_;
    QColor iconColor_ = Qt::white;
    bool opening_ = false;
};

class NtfyNotificationCard;

// The notification centre: the channel's state and the messages of this session. It
// reads the app-wide notification client and follows it while it is open, changing only
// what changed (a card per message, by id), so focus and scroll position stay.
class NtfyNotificationsDialog : public EndingDialog {
    Q_OBJECT
public:
    explicit NtfyNotificationsDialog(QWidget* parent = nullptr);
    ~NtfyNotificationsDialog() override;

    // Opens it without blocking and completes once it is closed.
    static QCoro::Task<void> showAndWait(QWidget* parent);

    // Opens a message's link: only http and https, through the URL launcher; anything
    // else is told as an invalid link. `context` shows the message bar.
    static void openLink(QWidget* context, const QString& link);

    // The message cards shown, newest first.
    QList<NtfyNotificationCard*> cards() const;
    QPushButton* testButton() const { return test_; }
    // "Reintentar", shown while the configuration's read has failed.
    QPushButton* retryButton() const { return retry_; }

private:
    void rebuild();
    void syncCards();

    QPointer<NtfyNotificationService> service_;
    QLabel* brand_ = nullptr;
    QLabel* statusText_ = nullptr;
    QLabel* chip_ = nullptr;
    QLabel* errorBox_ = nullptr;
    QPushButton* retry_ = nullptr;
    QLabel* disabledText_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QHash<QString, NtfyNotificationCard*> cardsById_;
    QPushButton* test_ = nullptr;
    ButtonSpinner* testSpinner_ = nullptr;
};

// One message of the centre. A click anywhere on it opens its link when it has one;
// "Abrir enlace" does the same from the keyboard.
class NtfyNotificationCard : public QFrame {
    Q_OBJECT
public:
    NtfyNotificationCard(const NtfyNotificationItem& item, QWidget* parent);

    const QString& id() const { return id_; }
    const QString& link() const { return link_; }
    QPushButton* openButton() const { return open_; }
    void setTopicLabel(const QString& label);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString id_;
    QString link_;
    QLabel* topic_ = nullptr;
    QPushButton* open_ = nullptr;
};
