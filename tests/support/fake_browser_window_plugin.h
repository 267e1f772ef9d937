#pragma once

#include <map>
#include <memory>
#include <utility>

#include <QList>
#include <QStringList>

#include "engine/plugins.h"

namespace vok::test {

// A scripted embedded browser: windows are records, the test posts the page's messages,
// answers (or holds) its evaluations and closes windows as the user would. Callbacks come
// from the event loop, as the real plugin's do.
class FakeBrowserWindowPlugin final : public engine::BrowserWindowPlugin {
public:
    struct Window {
        int id = 0;
        WindowOptions options;
        std::function<void()> onClosed;
        MessageListener listener;
        QUrl url;  // the page shown: the last navigation, or what the test set
        QList<QUrl> navigations;
        int shows = 0;
        int closeCalls = 0;
        bool open = true;
    };
    using Answer = std::pair<bool, QString>;  // ok, and the result's JSON or the failure

    bool available = true;
    QString openError;  // when set, openWindow fails with it
    // Answers each evaluation when it starts; unset, every script gives "null".
    std::function<Answer(int windowId, const QString& script)> evaluator;
    bool holdEvaluations = false;  // keep evaluations pending until releaseEvaluations()

    // "open 1", "navigate 1", "show 1", "close 1", "closed 1": the order things happened in.
    const QStringList& events() const { return *events_; }
    int evaluationsStarted = 0;

    FakeBrowserWindowPlugin() = default;
    // Held evaluations fail; the closed callbacks of windows still open are not called.
    ~FakeBrowserWindowPlugin() override;

    bool isAvailable() const override { return available; }
    int openWindow(const WindowOptions& options, std::function<void()> onClosed, QString* error) override;
    void setMessageListener(int windowId, MessageListener listener) override;
    void navigate(int windowId, const QUrl& url) override;
    QUrl currentUrl(int windowId) const override;
    void evaluate(int windowId, const QString& script, EvaluateCallback done) override;
    void show(int windowId) override;
    void close(int windowId) override;

    Window* window(int windowId);
    Window* lastWindow();
    int openCount() const;
    // What the page does: posts a message (ignored without a listener) from a frame of
    // `origin` (empty: the page's own), the user closes the window, the page moves to
    // another address.
    void post(int windowId, const QString& message, const QUrl& origin = {});
    void closeByUser(int windowId);
    void setPageUrl(int windowId, const QUrl& url);
    // Answers the held evaluations with the evaluator (or "null").
    void releaseEvaluations();
    int heldCount() const { return int(held_.size()); }

    // The token probe's result as the engine hands it over: the JSON of the text that the
    // probe returns, itself the JSON of {token, status}.
    static QString probeResult(const QString& token, const QString& status = {});

private:
    struct Held {
        int windowId;
        QString script;
        EvaluateCallback done;
    };
    Answer answer(int windowId, const QString& script);
    void finishClose(Window& w);

    std::map<int, Window> windows_;
    QList<Held> held_;
    // Shared with the closed notices still queued, which may outlive the plugin.
    std::shared_ptr<QStringList> events_ = std::make_shared<QStringList>();
    int nextId_ = 1;
};

// A new fake in the process's plugin registry (replacing any browser plugin there).
FakeBrowserWindowPlugin& installFakeBrowserWindowPlugin();

}  // namespace vok::test
