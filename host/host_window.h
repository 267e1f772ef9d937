#pragma once

#include <QLibrary>
#include <QPointer>
#include <QWidget>

#include "engine/host_context.h"
#include "host/engine_project.h"

namespace vok::host {

namespace platform { class TitleBarTheme; }

// The main window. It opens hidden, loads the application library from the data
// folder, registers the native plugins, lets the application build its root inside
// the content view, and shows itself once that first frame is ready.
class HostWindow : public QWidget {
    Q_OBJECT
public:
    explicit HostWindow(EngineProject project, QWidget* parent = nullptr);
    ~HostWindow() override;

    // Origin and size are logical pixels (96 dpi); Qt's high-DPI scaling turns them
    // into device pixels by the screen's DPI / 96.
    // On a screen whose available area is smaller, the window is kept inside it.
    bool openWindow(const QString& title, const QPoint& origin, const QSize& size);
    // `wanted` shrunk to `available` where larger and moved inside it; unchanged when it
    // fits or `available` is not valid.
    static QRect keptOnScreen(const QRect& wanted, const QRect& available);
    void setQuitWhenClosed(bool quit);

    QWidget* view() const { return view_; }
    const QString& lastError() const { return lastError_; }

signals:
    void firstFrameShown();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool onCreate();
    void releaseView();

    EngineProject project_;
    engine::HostContext context_;
    QLibrary appLibrary_;
    QPointer<QWidget> view_;
    platform::TitleBarTheme* titleBar_ = nullptr;
    QString lastError_;
    bool shown_ = false;
};

}  // namespace vok::host
