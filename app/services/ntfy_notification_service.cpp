/*
 * Keeps a live list of ntfy messages for the signed-in session. A session change leads to
 * refresh(), which fetches the configuration from the backend and starts pollLoop(); the loop asks
 * the ntfy server for news, and consumePollResponse() applies the lines to the list, the unread
 * count and the resume markers. Each refresh() takes a new generation number, and a coroutine
 * holding an older one stops at its next check, so only the newest loop goes on. Code resumed
 * after a co_await must therefore check that the service still exists and that its generation is
 * current before it touches any state.
 */
#include "services/ntfy_notification_service.h"
#include "core/honduras_clock.h"

#include <algorithm>

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUrlQuery>

#include <coroutine>
#include <utility>

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/toast_service.h"

namespace {

// A value's text form: texts as they are, numbers and the rest as JSON; none when absent.
std::optional<QString> ntfyTextOf(const Json& obj, const char* key) {
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

std::optional<qint64> wholeNumberOf(const Json& obj, const char* key) {
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find(key);
    if (it == obj.end()) return std::nullopt;
    if (it->is_number_integer() || it->is_number_unsigned()) return it->get<qint64>();
    if (auto t = ntfyTextOf(obj, key)) {
        bool ok = false;
        const qint64 n = t->trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

bool hasToken(const AuthService* s) { return s && s->token() && !s->token()->isEmpty(); }

// Raised for an HTTP status of 400 or more and for unreadable lines; pollLoop() catches it as a
// std::exception and shows its text as the channel's error.
struct PollFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

// A loop's pause between polls: over when its timer fires, or at once when the service
// ends (endPauses), resuming the loop directly so that it sees it is stale and finishes.
struct NtfyPause {
    NtfyPause(NtfyNotificationService* owner, int ms) : owner_(owner) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { end(); });
        // The service holds this object's address from here until the destructor takes it out, and
        // the timer's lambda holds it too, which is why the pause can be neither copied nor moved.
        owner_->pauses_.append(this);
        timer_.start(ms);
    }
    ~NtfyPause() {
        if (owner_) owner_->pauses_.removeOne(this);
    }
    NtfyPause(const NtfyPause&) = delete;
    NtfyPause& operator=(const NtfyPause&) = delete;

    // What a loop awaits: a small handle on the pause, which stays where it is.
    struct Waiter {
        NtfyPause* pause;
        // Suspending without a check is enough: the timer fires only from the event loop, which
        // does not run between the constructor and the co_await, so its end cannot be missed.
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) const noexcept { pause->waiter_ = waiter; }
        void await_resume() const noexcept {}
    };
    Waiter wait() { return Waiter{this}; }

    // The resumed loop may finish and take this pause with its frame: nothing after resume().
    void end() {
        timer_.stop();
        // The handle is cleared before it is used, so a second end() finds none and cannot resume
        // the same coroutine twice.
        if (std::coroutine_handle<> waiter = std::exchange(waiter_, {})) waiter.resume();
    }

private:
    NtfyNotificationService* owner_;
    QTimer timer_;
    std::coroutine_handle<> waiter_;
};

// ---------------------------------------------------------------------------
// Records

// The bounds of poll_timeout_seconds: a poll always waits, and no longer than a timer holds.
constexpr qlonglong kNtfyMinPollSeconds = 1;
constexpr qlonglong kNtfyMaxPollSeconds = 3600;

// Never fails on odd input: a field that is missing or of the wrong kind keeps its default or
// stays empty, and isUsable() then decides whether there is anything to poll.
NtfyNotificationConfig NtfyNotificationConfig::fromJson(const Json& json) {
    NtfyNotificationConfig c;
    auto enabled = json.is_object() ? json.find("enabled") : json.end();
    // Only a real JSON true switches the channel on; the text "true" or the number 1 leaves it
    // off.
    c.enabled = json.is_object() && enabled != json.end() && enabled->is_boolean() && enabled->get<bool>();
    if (auto b = ntfyTextOf(json, "brand_name")) c.brand_name = *b;
    c.server_url = ntfyTextOf(json, "server_url").value_or(QString());
    while (c.server_url.endsWith(QLatin1Char('/'))) c.server_url.chop(1);
    // 0 becomes 1 and 7200 becomes 3600, while a text that is no integer, such as "abc", keeps the
    // default 25.
    if (auto t = ntfyTextOf(json, "poll_timeout_seconds")) {
        bool ok = false;
        const qlonglong n = t->trimmed().toLongLong(&ok);
        // The wait of a poll is this plus 5 s: never zero or negative, never past an hour.
        if (ok) c.poll_timeout_seconds = int(std::clamp<qlonglong>(n, kNtfyMinPollSeconds, kNtfyMaxPollSeconds));
    }
    if (json.is_object() && json.contains("topics") && json["topics"].is_array()) {
        // An entry that is no text is kept in its JSON form, so 5 becomes the topic "5". Blank
        // ones are dropped, and a list of nothing else leaves the configuration unusable.
        for (const auto& t : json["topics"]) {
            const QString s = t.is_string() ? QString::fromStdString(t.get<std::string>())
                                            : (t.is_null() ? QStringLiteral("null") : QString::fromStdString(t.dump()));
            if (!s.trimmed().isEmpty()) c.topics.append(s);
        }
    }
    // A topic has one label at most: a later call replaces the text in place. As the tenant is set
    // first, then the personal topic, then the roles, a topic shared by tenant and role ends up
    // with the role's label.
    const auto setLabel = [&c](const QString& topic, const QString& label) {
        for (auto& entry : c.topicLabels) {
            if (entry.first == topic) {
                entry.second = label;
                return;
            }
        }
        c.topicLabels.append({topic, label});
    };
    if (json.is_object() && json.contains("scopes") && json["scopes"].is_object()) {
        const Json& scopes = json["scopes"];
        const auto nonEmptyText = [&](const char* k) -> std::optional<QString> {
            auto it = scopes.find(k);
            if (it == scopes.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
            return QString::fromStdString(it->get<std::string>());
        };
        if (auto t = nonEmptyText("tenant")) setLabel(*t, QStringLiteral("Empresa"));
        if (auto t = nonEmptyText("personal")) setLabel(*t, QStringLiteral("Personal"));
        auto roles = scopes.find("roles");
        if (roles != scopes.end() && roles->is_object()) {
            // The key is the role's name and the value its topic: {"ventas": "t1"} labels t1 as
            // "Rol: ventas". A null or empty value gives no label.
            for (auto it = roles->begin(); it != roles->end(); ++it) {
                const QString topic = it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                      : (it->is_null() ? QString() : QString::fromStdString(it->dump()));
                if (topic.isEmpty()) continue;
                setLabel(topic, QStringLiteral("Rol: ") + QString::fromStdString(it.key()));
            }
        }
    }
    return c;
}

std::optional<QString> NtfyNotificationConfig::labelOf(const QString& topic) const {
    for (const auto& entry : topicLabels)
        if (entry.first == topic) return entry.second;
    return std::nullopt;
}

// Missing texts become empty, and the caller decides whether such an item is usable;
// consumePollResponse() skips one without id or message.
NtfyNotificationItem NtfyNotificationItem::fromJson(const Json& json) {
    NtfyNotificationItem i;
    i.id = ntfyTextOf(json, "id").value_or(QString());
    i.topic = ntfyTextOf(json, "topic").value_or(QString());
    i.sequence_id = ntfyTextOf(json, "sequence_id");
    i.title = ntfyTextOf(json, "title").value_or(QString());
    i.message = ntfyTextOf(json, "message").value_or(QString());
    if (auto p = ntfyTextOf(json, "priority")) {
        bool ok = false;
        const int n = p->trimmed().toInt(&ok);
        // A priority that is no whole number leaves the default of 3.
        if (ok) i.priority = n;
    }
    if (json.is_object() && json.contains("tags") && json["tags"].is_array()) {
        for (const auto& t : json["tags"]) {
            const QString s = t.is_string() ? QString::fromStdString(t.get<std::string>()) : QString::fromStdString(t.dump());
            if (!s.isEmpty()) i.tags.append(s);
        }
    }
    i.click = ntfyTextOf(json, "click");
    // `time` is read as seconds since the epoch. Without it the current moment is used, so that
    // consumePollResponse() still has a valid time for its marker.
    if (auto secs = wholeNumberOf(json, "time")) i.time = QDateTime::fromSecsSinceEpoch(*secs, Qt::UTC);
    else i.time = HondurasClock::nowUtc();
    return i;
}

QString NtfyNotificationItem::headline() const {
    const QString t = title.trimmed();
    return t.isEmpty() ? QStringLiteral("Nueva notificación") : t;
}

QString NtfyNotificationItem::preview() const {
    QString m = message.trimmed();
    if (m.isEmpty()) m = headline();
    // A text of 120 characters is shown whole; one of 121 is cut to 120 plus the three dots.
    if (m.size() <= 120) return m;
    return m.left(120) + QStringLiteral("...");
}

// ---------------------------------------------------------------------------
// Service

NtfyNotificationService::NtfyNotificationService(AuthService& session, QObject* parent)
    : QObject(parent), session_(&session), client_(new HttpClient(QString(), this)) {
    client_->setDefaultHeader("Accept", "application/json");
    connect(&session, &AuthService::changed, this, &NtfyNotificationService::handleAuthChanged);
    // A session that is already signed in may not signal a change, so the first refresh is started
    // here.
    if (hasToken(&session)) refresh();
}

// The flags are set before the pauses end, because the loops resumed there run at once and must
// find themselves stale. It is done in the body, while `pauses_` still exists for the pauses to
// take themselves out of.
NtfyNotificationService::~NtfyNotificationService() {
    disposed_ = true;
    ++generation_;
    endPauses();
}

void NtfyNotificationService::endPauses() {
    // Iterates over a copy, because a resumed loop destroys its pause, which removes itself from
    // `pauses_`. The contains() test skips a pause that went away while an earlier one was being
    // ended.
    const QList<NtfyPause*> pausing = pauses_;
    for (NtfyPause* pause : pausing)
        if (pauses_.contains(pause)) pause->end();
}

QString NtfyNotificationService::brandName() const {
    return config_ ? config_->brand_name : QStringLiteral("Nubra Notifica");
}

void NtfyNotificationService::handleAuthChanged() { refresh(); }

// Final: `disposed_` is never cleared, so a later refresh() returns at once. It is set ahead of
// cancelAll() and endPauses() so that the coroutines they wake stop instead of reporting an error
// or polling again.
void NtfyNotificationService::dispose() {
    if (disposed_) return;
    disposed_ = true;
    ++generation_;
    if (session_) disconnect(session_, nullptr, this, nullptr);
    client_->cancelAll();
    endPauses();
}

// Emits nothing itself; the caller sends changed(). Both markers go too, so that the next session
// does not resume from a message of the previous one.
void NtfyNotificationService::resetState() {
    config_.reset();
    status_ = NtfyConnectionStatus::disabled;
    lastError_.reset();
    lastMessageId_.reset();
    sinceSeconds_.reset();
    unreadCount_ = 0;
    messages_.clear();
}

void NtfyNotificationService::clearUnread() {
    // No signal when nothing changes, so a listener may call this from changed() without going
    // round for ever.
    if (unreadCount_ == 0) return;
    unreadCount_ = 0;
    emit changed();
}

// Falls back to "Canal" for a blank topic, without a configuration, or when the topic has no
// label.
QString NtfyNotificationService::labelForTopic(const QString& topic) const {
    const QString t = topic.trimmed();
    if (t.isEmpty() || !config_) return QStringLiteral("Canal");
    return config_->labelOf(t).value_or(QStringLiteral("Canal"));
}

// Prefers the text the backend put in the reply's `message`, then the HTTP error's own message,
// then a general sentence. Other exceptions give their what() text.
QString NtfyNotificationService::requestErrorText(const std::exception& e) {
    if (const auto* http = dynamic_cast<const HttpError*>(&e)) {
        if (http->body.is_object() && http->body.contains("message") && http->body["message"].is_string())
            return QString::fromStdString(http->body["message"].get<std::string>());
        if (!http->message.isEmpty()) return http->message;
        return QStringLiteral("No se pudo completar la solicitud.");
    }
    return QString::fromUtf8(e.what());
}

QCoro::Task<void> NtfyNotificationService::refresh() {
    if (disposed_) co_return;
    QPointer<NtfyNotificationService> self(this);
    // Taking a new number makes a running loop and any earlier refresh() still waiting for its
    // reply stale, even if this call then ends without starting a loop.
    const quint64 generation = ++generation_;
    if (!hasToken(session_)) {
        resetState();
        emit changed();
        co_return;
    }
    // Owned by this coroutine's frame, so the client lives until the request it carries is over.
    std::unique_ptr<HttpClient> backend(ApiClient::create(*session_));
    try {
        const HttpResponse r = co_await backend->get(QStringLiteral("/notifications/ntfy/config"));
        // `self` is tested first, since isStale() reads members of the service.
        if (!self || isStale(generation)) co_return;
        if (!r.data.is_object()) throw std::runtime_error("Respuesta inválida del servidor de notificaciones.");
        config_ = NtfyNotificationConfig::fromJson(r.data);
        lastError_.reset();
        if (!config_->isUsable()) {
            status_ = NtfyConnectionStatus::disabled;
            emit changed();
            co_return;
        }
        status_ = NtfyConnectionStatus::connecting;
        // The first start asks only for messages from now on. A later refresh in the same session
        // keeps the marker, so what arrived between the two loops is still fetched.
        if (!sinceSeconds_) sinceSeconds_ = HondurasClock::secsSinceEpoch();
        emit changed();
        // Not awaited: the loop runs on by itself after this coroutine ends. If a listener of the
        // changed() above started another refresh, the generation is already stale and the loop
        // returns without a request.
        pollLoop(generation);
    } catch (const std::exception& e) {
        if (!self || isStale(generation)) co_return;
        // Without a configuration nothing is polled until the next refresh().
        config_.reset();
        status_ = NtfyConnectionStatus::error;
        lastError_ = requestErrorText(e);
        emit changed();
    }
}

QUrl NtfyNotificationService::buildPollUrl() const {
    if (!config_) return {};
    // The topics are path segments of the server's address, each percent-encoded (a
    // blank, "?" or "#" in a topic stays inside its segment); the query is replaced.
    QUrl url(config_->server_url);
    // With server path "/push", topics "a" and "b c" and last id "x9", the result is
    // "/push/a,b%20c/json?poll=1&since=x9".
    QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    while (path.endsWith('/')) path.chop(1);
    path += '/';
    for (qsizetype i = 0; i < config_->topics.size(); ++i) {
        if (i > 0) path += ',';
        path += QUrl::toPercentEncoding(config_->topics[i]);
    }
    path += "/json";
    // The path is already encoded. setPath() in its default mode would encode the percent signs
    // again and turn "b%20c" into "b%2520c".
    url.setPath(QString::fromLatin1(path), QUrl::TolerantMode);
    url.setFragment(QString());
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("poll"), QStringLiteral("1"));
    QString since = QStringLiteral("all");
    // The last message id is the most exact place to resume from; the time serves until a first
    // message has come, and "all" only when neither is known.
    if (lastMessageId_) since = *lastMessageId_;
    else if (sinceSeconds_) since = QString::number(*sinceSeconds_);
    q.addQueryItem(QStringLiteral("since"), since);
    url.setQuery(q);
    return url;
}

QCoro::Task<void> NtfyNotificationService::pollLoop(quint64 generation) {
    QPointer<NtfyNotificationService> self(this);
    while (self && !isStale(generation) && hasToken(session_)) {
        if (!config_ || !config_->isUsable()) co_return;
        // Built anew each round, because the previous poll may have moved the markers.
        const QUrl url = buildPollUrl();
        // One limit for the whole poll, from sending to the last byte: the client's own
        // timers restart with every chunk, so a server trickling bytes would hold a poll
        // open for ever. They are set past it and the loop's timer cancels the request.
        const int waitMs = config_->poll_timeout_seconds * 1000 + pollMarginMs_;
        // With the default 25 s and the 5000 ms margin the loop's timer fires at 30000 ms and the
        // client's own at 31000 ms.
        client_->setTimeouts({waitMs + 1000, waitMs + 1000, waitMs + 1000});
        CancelToken cancel;
        // Tells a cancel by this timer, which is a time-out, from a cancel by dispose(). It is
        // shared because the timer's lambda and the handler below both need it.
        auto expired = std::make_shared<bool>(false);
        QTimer limit;
        limit.setSingleShot(true);
        limit.setTimerType(Qt::CoarseTimer);
        QObject::connect(&limit, &QTimer::timeout, [cancel, expired]() mutable {
            *expired = true;
            cancel.cancel();
        });
        limit.start(waitMs);
        // The handlers only record what happened and the reaction follows after them, since C++
        // allows no co_await inside a catch block.
        bool timedOut = false;
        QString failure;
        try {
            RequestOptions o;
            o.path = url.toString(QUrl::FullyEncoded);
            // Every status is let through as a response, so that the check below can word the
            // error itself.
            o.validateStatus = [](int) { return true; };
            o.cancel = cancel;
            // One JSON object a line, whatever the content type says: read below, line by line.
            o.decodeJson = false;
            auto polling = client_->request(std::move(o));
            const HttpResponse r = co_await std::move(polling);
            limit.stop();
            if (!self || isStale(generation)) co_return;
            if (r.status >= 400) throw PollFailure(("ntfy respondió HTTP " + QString::number(r.status) + ".").toStdString());
            // The body's charset: UTF-8 for JSON without one, the named one, else Latin-1.
            const QString type = QString::fromLatin1(r.contentType).toLower();
            static const QRegularExpression charsetRe(QStringLiteral("charset=\"?([^;\"\\s]+)"));
            const auto m = charsetRe.match(type);
            QString body;
            if (m.hasMatch()) {
                QStringDecoder decoder(m.captured(1).toLatin1().constData());
                body = decoder.isValid() ? decoder.decode(r.raw) : QString::fromLatin1(r.raw);
            } else if (type.startsWith(QLatin1String("application/json"))) {
                body = QString::fromUtf8(r.raw);
            } else {
                body = QString::fromLatin1(r.raw);
            }
            // May throw halfway through a body. The messages before the bad line stay applied and
            // the markers stand at the last of them, so the next poll resumes from there.
            const bool changedList = consumePollResponse(body);
            status_ = NtfyConnectionStatus::connected;
            lastError_.reset();
            emit changed();
            // A body that changed the list is followed by the next poll at once; one without
            // changes waits first, so that quick empty answers do not become a busy loop.
            if (!changedList) {
                NtfyPause idle(this, idlePauseMs_);
                co_await idle.wait();
                // Only the service's existence is checked here; the loop's condition tests the
                // generation next.
                if (!self) co_return;
            }
            continue;
        } catch (const HttpError& e) {
            timedOut = (e.kind == HttpError::Kind::Cancel && *expired) || e.kind == HttpError::Kind::ConnectionTimeout ||
                       e.kind == HttpError::Kind::SendTimeout || e.kind == HttpError::Kind::ReceiveTimeout;
            failure = QString::fromUtf8(e.what());
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        limit.stop();
        if (!self || isStale(generation)) co_return;
        // Running out of time is not treated as an error: the next poll starts at once, with no
        // pause and no error text.
        if (timedOut) {
            status_ = NtfyConnectionStatus::connecting;
            emit changed();
            continue;
        }
        status_ = NtfyConnectionStatus::error;
        lastError_ = QStringLiteral("Canal desconectado: ") + failure;
        emit changed();
        NtfyPause pause(this, errorPauseMs_);
        co_await pause.wait();
        // The pause may have been cut short by endPauses(), so staleness is checked before the
        // status is written.
        if (!self || isStale(generation)) co_return;
        status_ = NtfyConnectionStatus::connecting;
        emit changed();
    }
}

// Handles the lines in order. Events other than the three named below are ignored, and so are
// blank lines.
bool NtfyNotificationService::consumePollResponse(const QString& body) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    bool changedList = false;
    for (const QString& raw : body.split(lineBreak)) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        const Json json = Json::parse(line.toStdString(), nullptr, false);
        if (json.is_discarded()) throw PollFailure("Línea de ntfy que no es JSON válido.");
        // A line of another kind (a list, a number, a text) is no event: the poll failed,
        // never a channel that reads "Activo" while it drops what came.
        if (!json.is_object()) throw PollFailure("Línea de ntfy que no es un objeto JSON.");
        const QString event = ntfyTextOf(json, "event").value_or(QString());
        if (event == QLatin1String("message")) {
            const NtfyNotificationItem item = NtfyNotificationItem::fromJson(json);
            if (item.id.isEmpty() || item.message.trimmed().isEmpty()) continue;
            // The markers move even when the message turns out to be a duplicate, so the next poll
            // does not ask for it again.
            lastMessageId_ = item.id;
            sinceSeconds_ = item.time.toSecsSinceEpoch();
            if (insertNotification(item)) changedList = true;
        } else if (event == QLatin1String("message_delete") || event == QLatin1String("message_clear")) {
            // The event names the message by its sequence. One that arrives again finds nothing
            // left to remove and counts as no change.
            const std::optional<QString> seq = ntfyTextOf(json, "sequence_id");
            if (!seq || seq->trimmed().isEmpty()) continue;
            if (removeNotificationBySequence(*seq)) changedList = true;
        }
    }
    return changedList;
}

bool NtfyNotificationService::insertNotification(const NtfyNotificationItem& item) {
    // The id decides what is a duplicate; a repeated message is neither counted nor toasted again.
    for (const auto& m : messages_)
        if (m.id == item.id) return false;
    messages_.prepend(item);
    while (messages_.size() > kMaxMessages) messages_.removeLast();
    // Counts arrivals since clearUnread(), not list entries: 45 new messages leave 40 in the list
    // and 45 unread.
    ++unreadCount_;
    const QString text = item.title.trimmed().isEmpty() ? item.preview() : item.title + QStringLiteral(": ") + item.preview();
    // Only a priority of 5 or more raises the flag that sendTestNotification() sets for a failure.
    ToastService::showGlobal(text, item.priority > 4);
    return true;
}

// Looks through all the sequence ids before trying any message id, so an id match counts only when
// no sequence matches. One message goes per call, the newest match, as the list runs from newest
// to oldest.
bool NtfyNotificationService::removeNotificationBySequence(const QString& sequence) {
    for (int i = 0; i < messages_.size(); ++i) {
        if (messages_[i].sequence_id && *messages_[i].sequence_id == sequence) {
            messages_.removeAt(i);
            return true;
        }
    }
    for (int i = 0; i < messages_.size(); ++i) {
        if (messages_[i].id == sequence) {
            messages_.removeAt(i);
            return true;
        }
    }
    return false;
}

QCoro::Task<void> NtfyNotificationService::sendTestNotification() {
    // `sendingTest_` allows one test at a time; a call made while another is under way does
    // nothing.
    if (!hasToken(session_) || sendingTest_) co_return;
    QPointer<NtfyNotificationService> self(this);
    sendingTest_ = true;
    emit changed();
    std::unique_ptr<HttpClient> backend(ApiClient::create(*session_));
    try {
        const HttpResponse r = co_await backend->post(QStringLiteral("/notifications/ntfy/test"));
        const bool hasMessage = r.data.is_object() && r.data.contains("message") && r.data["message"].is_string();
        ToastService::showGlobal(hasMessage ? QString::fromStdString(r.data["message"].get<std::string>())
                                            : QStringLiteral("Notificación de prueba enviada."),
                                 false, true);
    } catch (const std::exception& e) {
        ToastService::showGlobal(requestErrorText(e), true);
    }
    // The toasts above do not need the service, but the flag does. It is lowered after success and
    // failure alike, or no further test could be sent.
    if (!self) co_return;
    sendingTest_ = false;
    emit changed();
}

#include "moc_ntfy_notification_service.cpp"
