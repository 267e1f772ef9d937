/*
 * Plays an embedded browser for tests by keeping each window as a record in a map keyed by id.
 * Opening, navigating, showing and closing only change that record and append to an event log.
 * Evaluations are answered at once by the test's evaluator or parked until released, and their
 * callbacks go through the event loop, so a test must run the loop to see them. Closed windows
 * stay in the map marked not open, so a test can still inspect them and pointers to records stay
 * valid for the plugin's life.
 */
#include "support/fake_browser_window_plugin.h"

#include <QCoreApplication>
#include <QTimer>

#include "core/json.h"
#include "engine/plugin_registry.h"

namespace vok::test {

namespace {
// The zero timer makes the callback run after the caller has returned, on a later turn of the
// event loop.
void deliverLater(std::function<void()> fn) { QTimer::singleShot(0, QCoreApplication::instance(), std::move(fn)); }
}  // namespace

FakeBrowserWindowPlugin::~FakeBrowserWindowPlugin() {
    for (Held& h : held_) {
        // The callback is moved to a local and captured by value, so the queued call needs nothing
        // of the plugin, which is gone by then.
        auto done = std::move(h.done);
        deliverLater([done] { done(false, QStringLiteral("plugin removed")); });
    }
}

int FakeBrowserWindowPlugin::openWindow(const WindowOptions& options, std::function<void()> onClosed,
                                        QString* error) {
    if (!openError.isEmpty()) {
        if (error) *error = openError;
        return 0;
    }
    Window w;
    w.id = nextId_++;
    w.options = options;
    w.onClosed = std::move(onClosed);
    // Ids start at 1, which leaves 0 free to mean that opening failed.
    windows_[w.id] = w;
    *events_ << QStringLiteral("open %1").arg(w.id);
    return w.id;
}

void FakeBrowserWindowPlugin::setMessageListener(int windowId, MessageListener listener) {
    if (Window* w = window(windowId); w && w->open) w->listener = std::move(listener);
}

void FakeBrowserWindowPlugin::navigate(int windowId, const QUrl& url) {
    Window* w = window(windowId);
    if (!w || !w->open) return;
    w->navigations << url;
    w->url = url;
    *events_ << QStringLiteral("navigate %1").arg(windowId);
}

QUrl FakeBrowserWindowPlugin::currentUrl(int windowId) const {
    const auto it = windows_.find(windowId);
    return it == windows_.end() || !it->second.open ? QUrl() : it->second.url;
}

FakeBrowserWindowPlugin::Answer FakeBrowserWindowPlugin::answer(int windowId, const QString& script) {
    if (evaluator) return evaluator(windowId, script);
    return {true, QStringLiteral("null")};
}

void FakeBrowserWindowPlugin::evaluate(int windowId, const QString& script, EvaluateCallback done) {
    ++evaluationsStarted;
    Window* w = window(windowId);
    if (!w || !w->open) {
        deliverLater([done] { done(false, QStringLiteral("window closed")); });
        return;
    }
    if (holdEvaluations) {
        held_.append({windowId, script, std::move(done)});
        return;
    }
    const Answer a = answer(windowId, script);
    deliverLater([done, a] { done(a.first, a.second); });
}

void FakeBrowserWindowPlugin::releaseEvaluations() {
    // Emptying the list first keeps the loop safe if the evaluator starts or closes something that
    // changes held_.
    const QList<Held> held = std::move(held_);
    held_.clear();
    for (const Held& h : held) {
        const Window* w = window(h.windowId);
        // The window is checked again for each entry, since answering an earlier one may have
        // closed it.
        const Answer a = w && w->open ? answer(h.windowId, h.script) : Answer{false, QStringLiteral("window closed")};
        auto done = h.done;
        deliverLater([done, a] { done(a.first, a.second); });
    }
}

void FakeBrowserWindowPlugin::show(int windowId) {
    if (Window* w = window(windowId); w && w->open) {
        ++w->shows;
        *events_ << QStringLiteral("show %1").arg(windowId);
    }
}

void FakeBrowserWindowPlugin::close(int windowId) {
    Window* w = window(windowId);
    if (!w) return;
    // Counted on repeated calls too, while finishClose acts only on the first.
    ++w->closeCalls;
    *events_ << QStringLiteral("close %1").arg(windowId);
    finishClose(*w);
}

void FakeBrowserWindowPlugin::closeByUser(int windowId) {
    if (Window* w = window(windowId)) finishClose(*w);
}

void FakeBrowserWindowPlugin::finishClose(Window& w) {
    if (!w.open) return;
    w.open = false;
    w.listener = {};
    // Walking backwards keeps the unvisited indexes right after removeAt: with entries for windows
    // 1, 2, 1, closing 1 removes index 2, then index 0.
    for (qsizetype i = held_.size() - 1; i >= 0; --i) {
        if (held_[i].windowId != w.id) continue;
        auto done = std::move(held_[i].done);
        held_.removeAt(i);
        deliverLater([done] { done(false, QStringLiteral("window closed")); });
    }
    auto onClosed = std::move(w.onClosed);
    w.onClosed = {};
    // The notice shares ownership of the log, so it can still write if the plugin is destroyed
    // first.
    const std::shared_ptr<QStringList> log = events_;
    const int id = w.id;
    // The closed signal follows the close, never inside it.
    QTimer::singleShot(0, QCoreApplication::instance(), [onClosed, log, id] {
        *log << QStringLiteral("closed %1").arg(id);
        if (onClosed) onClosed();
    });
}

void FakeBrowserWindowPlugin::post(int windowId, const QString& message, const QUrl& origin) {
    Window* w = window(windowId);
    if (!w || !w->open || !w->listener) return;
    // A copy, because the listener may close the window, which clears the stored one while it
    // runs.
    const MessageListener listener = w->listener;
    listener(message, origin.isEmpty() ? w->url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment) : origin);
}

void FakeBrowserWindowPlugin::setPageUrl(int windowId, const QUrl& url) {
    if (Window* w = window(windowId)) w->url = url;
}

FakeBrowserWindowPlugin::Window* FakeBrowserWindowPlugin::window(int windowId) {
    const auto it = windows_.find(windowId);
    return it == windows_.end() ? nullptr : &it->second;
}

FakeBrowserWindowPlugin::Window* FakeBrowserWindowPlugin::lastWindow() {
    // Ids only grow and the map is sorted by them, so the last entry is the newest window, open or
    // closed.
    return windows_.empty() ? nullptr : &windows_.rbegin()->second;
}

int FakeBrowserWindowPlugin::openCount() const {
    int n = 0;
    for (const auto& [id, w] : windows_) n += w.open ? 1 : 0;
    return n;
}

QString FakeBrowserWindowPlugin::probeResult(const QString& token, const QString& status) {
    const Json state = {{"token", token.toStdString()}, {"status", status.toStdString()}};
    // Dumped twice: the inner dump gives the object's text, the outer one quotes that text as a
    // JSON string.
    return QString::fromStdString(Json(state.dump()).dump());
}

FakeBrowserWindowPlugin& installFakeBrowserWindowPlugin() {
    auto plugin = std::make_unique<FakeBrowserWindowPlugin>();
    FakeBrowserWindowPlugin& ref = *plugin;
    engine::PluginRegistry::instance().add(std::move(plugin));
    return ref;
}

}  // namespace vok::test
