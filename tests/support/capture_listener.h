#pragma once

// A port-9100 printer on 127.0.0.1: a TCP server on a free port that keeps everything
// each connection sent, one capture per connection, complete when the peer closes.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

namespace vok::test {

class CaptureListener : public QObject {
public:
    CaptureListener();

    quint16 port() const { return server_.serverPort(); }
    int connections() const { return connections_; }
    // The captures of the connections that were closed, in the order they closed.
    const QList<QByteArray>& captures() const { return captures_; }
    // Keeps the event loop running until `count` captures are complete or `ms` pass.
    bool waitForCaptures(int count, int ms = 10000);
    // After this many connections the listener stops listening, so later ones are refused.
    void acceptOnly(int connections) { acceptOnly_ = connections; }
    // Forgets what was captured so far (connections still open keep capturing).
    void reset() {
        connections_ = 0;
        captures_.clear();
    }

private:
    QTcpServer server_;
    int connections_ = 0;
    int acceptOnly_ = -1;
    QList<QByteArray> captures_;
    QHash<QObject*, QByteArray> open_;
};

}  // namespace vok::test
