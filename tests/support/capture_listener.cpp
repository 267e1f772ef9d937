/*
 * Serves a loopback port, gathers the bytes of each open connection under its socket and moves
 * them to the finished captures when it disconnects. All of this runs in slots, so waiting has to
 * turn the event loop, as waitForCaptures does.
 */
#include "support/capture_listener.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTest>

namespace vok::test {

CaptureListener::CaptureListener() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            ++connections_;
            if (acceptOnly_ >= 0 && connections_ >= acceptOnly_) server_.close();
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { open_[socket].append(socket->readAll()); });
            // The peer's end of sending closes the socket here too, which ends the capture.
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // Taking the entry out forgets the socket; a peer that sent nothing still leaves
                // an empty capture.
                QByteArray data = open_.take(socket);
                data.append(socket->readAll());
                captures_.append(data);
                socket->deleteLater();
            });
        }
    });
}

bool CaptureListener::waitForCaptures(int count, int ms) {
    QDeadlineTimer deadline(ms);
    while (captures_.size() < count && !deadline.hasExpired()) QTest::qWait(20);
    return captures_.size() >= count;
}

}  // namespace vok::test
