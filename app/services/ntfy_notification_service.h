#pragma once

// The application's one notification client: it asks the backend which ntfy server
// and topics belong to the signed-in user, polls that server, keeps the 40 newest
// messages, counts the unread ones and toasts each new one. Listeners connect to changed().

#include <map>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class AuthService;
class HttpClient;
struct NtfyPause;

enum class NtfyConnectionStatus { disabled, connecting, connected, error };

struct NtfyNotificationConfig {
    bool enabled = false;
    QString brand_name = QStringLiteral("Nubra Notifica");
    QString server_url;
    int poll_timeout_seconds = 25;
    QStringList topics;
    QList<QPair<QString, QString>> topicLabels;  // topic -> label, in order

    static NtfyNotificationConfig fromJson(const Json& json);
    bool isUsable() const { return enabled && !topics.isEmpty() && !server_url.isEmpty(); }
    std::optional<QString> labelOf(const QString& topic) const;
};

struct NtfyNotificationItem {
    QString id;
    QString topic;
    std::optional<QString> sequence_id;
    QString title;
    QString message;
    int priority = 3;
    QStringList tags;
    std::optional<QString> click;
    QDateTime time;  // local

    static NtfyNotificationItem fromJson(const Json& json);
    QString headline() const;
    QString preview() const;
};

class NtfyNotificationService : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxMessages = 40;

    explicit NtfyNotificationService(AuthService& session, QObject* parent = nullptr);
    ~NtfyNotificationService() override;

    const std::optional<NtfyNotificationConfig>& config() const { return config_; }
    NtfyConnectionStatus status() const { return status_; }
    const std::optional<QString>& lastError() const { return lastError_; }
    int unreadCount() const { return unreadCount_; }
    bool sendingTest() const { return sendingTest_; }
    QList<NtfyNotificationItem> messages() const { return messages_; }
    // The configured brand, "Nubra Notifica" without configuration.
    QString brandName() const;

    QCoro::Task<void> refresh();
    void clearUnread();
    QString labelForTopic(const QString& topic) const;
    QCoro::Task<void> sendTestNotification();
    void dispose();

    // The poll address: server, "/", topics joined with ",", "/json", poll=1 and since.
    QUrl buildPollUrl() const;
    // Applies one poll body; true when the message list changed. Throws on a line that is not JSON.
    bool consumePollResponse(const QString& body);

    // For tests: the poll markers and the pauses of the loop.
    const std::optional<QString>& lastMessageId() const { return lastMessageId_; }
    const std::optional<qint64>& sinceSeconds() const { return sinceSeconds_; }
    void setPausesForTests(int idleMs, int errorMs, int pollMarginMs = 5000) {
        idlePauseMs_ = idleMs;
        errorPauseMs_ = errorMs;
        pollMarginMs_ = pollMarginMs;
    }

signals:
    void changed();

private:
    void handleAuthChanged();
    void resetState();
    bool isStale(quint64 generation) const { return disposed_ || generation != generation_; }
    QCoro::Task<void> pollLoop(quint64 generation);
    bool insertNotification(const NtfyNotificationItem& item);
    bool removeNotificationBySequence(const QString& sequence);
    static QString requestErrorText(const std::exception& e);

    friend struct NtfyPause;
    // The pauses loops sleep in: ended at once when the service goes, so that no loop is
    // left suspended for ever.
    QList<NtfyPause*> pauses_;
    void endPauses();

    QPointer<AuthService> session_;
    HttpClient* client_ = nullptr;
    std::optional<NtfyNotificationConfig> config_;
    NtfyConnectionStatus status_ = NtfyConnectionStatus::disabled;
    std::optional<QString> lastError_;
    QList<NtfyNotificationItem> messages_;
    int unreadCount_ = 0;
    bool sendingTest_ = false;
    bool disposed_ = false;
    quint64 generation_ = 0;
    std::optional<QString> lastMessageId_;
    std::optional<qint64> sinceSeconds_;
    int idlePauseMs_ = 2000;
    int errorPauseMs_ = 4000;
    int pollMarginMs_ = 5000;  // a poll waits the server's time-out and this much more
};
