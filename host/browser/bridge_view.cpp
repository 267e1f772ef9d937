#include "host/browser/bridge_view.h"

#include "host/browser/bridge_message_port.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace vok::host {

BridgeView::BridgeView(QWebEngineProfile* profile, std::function<void()> onClosed) : onClosed_(std::move(onClosed)) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* page = new QWebEnginePage(profile, this);
    setPage(page);
    auto* channel = new QWebChannel(page);
    port = new BridgeMessagePort(this);
    channel->registerObject(QStringLiteral("vokWebView"), port);
    page->setWebChannel(channel, QWebEngineScript::MainWorld);
    // window.close() from the page closes the window as the user would.
    QObject::connect(page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
}

BridgeView::~BridgeView() { notifyClosed(); }

void BridgeView::closeEvent(QCloseEvent* event) {
    QWebEngineView::closeEvent(event);
    if (event->isAccepted()) notifyClosed();
}

void BridgeView::notifyClosed() {
    if (life_->closed) return;
    life_->closed = true;
    if (port) port->listener = {};
    // From the event loop, never from inside the call that closed it, so that the caller
    // may close or re-enter the plugin from the callback.
    auto* app = QCoreApplication::instance();
    if (onClosed_ && app) QTimer::singleShot(0, app, std::move(onClosed_));
    onClosed_ = {};
}

}  // namespace vok::host
