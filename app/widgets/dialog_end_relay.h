#pragma once

#include <memory>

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

    // Opens `dialog`, deleted once closed, and waits for its end; `read` takes the answer
    // from it as it finishes. A dialog destroyed with its screen ends without finishing
    // (its own part is already gone then): the answer stays empty.
    template <class Answer, class Dialog, class Read>
    static QCoro::Task<Answer> openAndRead(Dialog* dialog, Read read) {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto answer = std::make_shared<Answer>();
        QObject::connect(dialog, &Dialog::finished, dialog, [dialog, answer, read] { *answer = read(dialog); });
        dialog->open();
        auto waiting = wait(dialog);
        co_await std::move(waiting);
        co_return *answer;
    }

signals:
    void done();
};
