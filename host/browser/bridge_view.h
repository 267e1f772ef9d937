#pragma once

#include <functional>
#include <memory>

#include <QWebEngineView>

class QCloseEvent;
class QWebEngineProfile;

namespace vok::host {

class BridgeMessagePort;

// Whether a window has closed, readable after the window itself has gone: the engine
// answers pending evaluations while the page is being destroyed.
struct BridgeWindowLife {
    bool closed = false;
};

// One browser window: a page of the given profile with the port registered on its web
// channel. `onClosed` runs once from the event loop, however the window closed.
class BridgeView : public QWebEngineView {
public:
    BridgeView(QWebEngineProfile* profile, std::function<void()> onClosed);
    ~BridgeView() override;

    bool isClosed() const { return life_->closed; }
    std::shared_ptr<const BridgeWindowLife> life() const { return life_; }
    BridgeMessagePort* port = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void notifyClosed();

    std::function<void()> onClosed_;
    std::shared_ptr<BridgeWindowLife> life_ = std::make_shared<BridgeWindowLife>();
};

}  // namespace vok::host
