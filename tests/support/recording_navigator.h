#pragma once

#include <memory>
#include <vector>

#include <QObject>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorosignal.h>

#include "core/navigator.h"

namespace vok::test {

// Tells the pages stacked by RecordingNavigator::pushAndWait that they have left.
class RecordedPagesLeft : public QObject {
    Q_OBJECT
signals:
    void left();
};

// Records where a screen navigates instead of going there. `history` says whether a
// way back exists; `pops` counts the steps back taken. A pushAndWait stays open until
// leavePushed() says its page has gone. Pages pushed ready-built are kept (and owned)
// in `pages`, latest last (those standing outside the shell also in `outsideShell`); locations pushed (stacked, not replacing) also go to `pushed`.
class RecordingNavigator : public Navigator {
public:
    QStringList gone;
    QStringList pushed;
    bool history = false;
    int pops = 0;
    std::vector<std::shared_ptr<QWidget>> pages;
    // The pages of `pages` pushed to stand outside the shell.
    std::vector<QWidget*> outsideShell;
    void goTo(const QString& l, const QVariant& = {}) override { gone << l; }
    void push(const QString& l, const QVariant& = {}) override {
        gone << l;
        pushed << l;
    }
    void pushPage(QWidget* page) override { pages.emplace_back(page); }
    void pushPageOutsideShell(QWidget* page) override {
        pages.emplace_back(page);
        outsideShell.push_back(page);
    }
    ~RecordingNavigator() override { leavePushed(); }
    QCoro::Task<void> pushAndWait(const QString& l, const QVariant& = {}) override {
        gone << l;
        ++waiting_;
        // The relay lives in this frame, so the resume lands even if the navigator goes.
        RecordedPagesLeft relay;
        QObject::connect(pagesLeft_.get(), &RecordedPagesLeft::left, &relay, &RecordedPagesLeft::left,
                         Qt::DirectConnection);
        co_await qCoro(&relay, &RecordedPagesLeft::left);
    }
    bool canPop() const override { return history; }
    void pop() override { ++pops; }
    QString currentLocation() const override { return gone.isEmpty() ? QString() : gone.last(); }

    // The latest pushed page when it is a T, else null.
    template <class T>
    T* lastPage() const {
        return pages.empty() ? nullptr : qobject_cast<T*>(pages.back().get());
    }
    // Pushes still waiting for their page to leave.
    int waiting() const { return waiting_; }
    // Every page stacked by pushAndWait leaves; their waits end on the next event-loop turn.
    void leavePushed() {
        waiting_ = 0;
        emit pagesLeft_->left();
    }

private:
    int waiting_ = 0;
    std::shared_ptr<RecordedPagesLeft> pagesLeft_ = std::make_shared<RecordedPagesLeft>();
};

}  // namespace vok::test
