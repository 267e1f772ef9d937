#include "utils/after_first_frame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Follows the top-level widget until its native window is exposed. Widgets paint within
// the expose, so a zero timer queued when it arrives fires after the frame is flushed.
class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget* widget, std::function<void()> work) : QObject(widget), widget_(widget), work_(std::move(work)) {
        watchWindow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == topLevel_ && event->type() == QEvent::Show) {
            watchWindow();
        } else if (watched == native_ && event->type() == QEvent::Expose && native_->isExposed()) {
            native_->removeEventFilter(this);
            if (topLevel_) topLevel_->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                const auto work = std::move(work_);
                deleteLater();
                if (work) work();
            });
        }
        return false;
    }

private:
    void watchWindow() {
        QWidget* top = widget_ ? widget_->window() : nullptr;
        if (top && top != topLevel_) {
            if (topLevel_) topLevel_->removeEventFilter(this);
            topLevel_ = top;
            top->installEventFilter(this);  // its native window may not exist before it shows
        }
        QWindow* native = top ? top->windowHandle() : nullptr;
        if (native && native != native_) {
            if (native_) native_->removeEventFilter(this);
            native_ = native;
            native->installEventFilter(this);
        }
    }

    QPointer<QWidget> widget_;
    QPointer<QWidget> topLevel_;
    QPointer<QWindow> native_;
    std::function<void()> work_;
};

}  // namespace

void runAfterFirstFrame(QWidget* widget, std::function<void()> work) {
    if (!work) return;
    if (!widget) {
        work();
        return;
    }
    new FirstFrameWatch(widget, std::move(work));
}
