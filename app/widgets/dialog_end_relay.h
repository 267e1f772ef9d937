#pragma once

#include <QObject>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

// Waits for a dialog's `ended` signal. QCoro resumes a signal await through a queued
// call aimed at the signal's sender, which Qt drops when the sender is gone; a dialog
// destroyed with its screen would leave the awaiting coroutine suspended for ever.
// The relay lives in the waiting coroutine's frame, so its queued call always lands.
class DialogEndRelay : public QObject {
    Q_OBJECT
public:
    template <class Dialog>
    static QCoro::Task<void> wait(Dialog* dialog) {
        DialogEndRelay relay;
        QObject::connect(dialog, &Dialog::ended, &relay, &DialogEndRelay::done, Qt::DirectConnection);
        co_await qCoro(&relay, &DialogEndRelay::done);
    }

signals:
    void done();
};
