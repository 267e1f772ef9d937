#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QStringList>

#include "shell/toast_host.h"

namespace vok::test {

// Every message a toast host shows, in order, with its kind (each replaces the last).
class ToastLog : public QObject {
public:
    explicit ToastLog(ToastHost* host) : host_(host) { host->installEventFilter(this); }

    struct Entry {
        ToastHost::Kind kind;
        QString text;
    };
    QList<Entry> seen;

    QStringList texts() const {
        QStringList out;
        for (const Entry& e : seen) out << e.text;
        return out;
    }
    void clear() { seen.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == host_ && event->type() == QEvent::Show) seen.append({host_->currentKind(), host_->currentText()});
        return QObject::eventFilter(watched, event);
    }

private:
    ToastHost* host_;
};

}  // namespace vok::test
