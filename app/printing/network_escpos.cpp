/*
 * Sends one document to a printer over TCP without blocking the event loop. The sender goes
 * through three loops in order, connecting, writing and disconnecting, each with its own deadline.
 * Each loop looks at the socket afresh, then suspends in SocketWake until something changes or its
 * time runs out. Failing to connect or to write throws std::runtime_error, while a slow close is
 * tolerated.
 */
#include "printing/network_escpos.h"

#include <algorithm>
#include <stdexcept>

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTimer>
#include <qcoro/qcorosignal.h>

namespace escpos {

namespace {

constexpr int kConnectMs = 5000;
constexpr int kWriteMs = 10000;
constexpr int kDisconnectMs = 5000;

// Wakes the sender on any change of the socket or when the time left runs out. It lives
// in the waiting frame, so the queued resumption always has a receiver.
class SocketWake : public QObject {
    Q_OBJECT
public:
    // Funnels three socket signals and a timeout into woke(), so one await covers them all. It
    // doesn't tell which one fired: the caller has to check the socket and its deadline again.
    QCoro::Task<void> next(QTcpSocket& socket, qint64 ms) {
        QTimer timer;
        timer.setSingleShot(true);
        const auto wake = [this] { emit woke(); };
        // Kept so they can be undone after waking. One SocketWake serves the whole send, and
        // leftover connections would emit woke() several times for a single change.
        const QMetaObject::Connection c[] = {
            connect(&socket, &QTcpSocket::stateChanged, this, wake),
            connect(&socket, &QTcpSocket::errorOccurred, this, wake),
            connect(&socket, &QTcpSocket::bytesWritten, this, wake),
            connect(&timer, &QTimer::timeout, this, wake),
        };
        // A time of zero still fires on the next pass of the event loop, so the wait ends even
        // when the deadline has just passed.
        timer.start(int(std::max<qint64>(ms, 0)));
        co_await qCoro(this, &SocketWake::woke);
        for (const auto& one : c) disconnect(one);
    }
signals:
    void woke();
};

[[noreturn]] void escPosFail(const QString& text) { throw std::runtime_error(text.toStdString()); }

}  // namespace

// The range check comes before the cast to quint16 in the sender, where 65536 would otherwise wrap
// to 0.
int printerPortOr9100(int port) { return port >= 1 && port <= 65535 ? port : kDefaultPrinterPort; }

// " 9101 " gives 9101; "abc" or an empty text fails to parse and gives 9100; "70000" parses but is
// out of range, so it gives 9100 too.
int printerPortOr9100(const QString& text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok ? printerPortOr9100(port) : kDefaultPrinterPort;
}

// The parameters are taken by value so that they live in the coroutine's frame and stay valid
// across each suspension.
QCoro::Task<void> sendEscPosBytesToNetworkPrinter(QByteArray bytes, QString ip, int port) {
    const QString where = QStringLiteral("%1:%2").arg(ip).arg(port);
    QTcpSocket socket;
    SocketWake wake;
    socket.connectToHost(ip, quint16(printerPortOr9100(port)));
    const QDeadlineTimer connecting(kConnectMs);
    while (socket.state() != QAbstractSocket::ConnectedState) {
        // connectToHost() leaves this state at once, so finding it again means the attempt failed.
        // It is tested before the deadline so that the socket's own error is the one reported.
        if (socket.state() == QAbstractSocket::UnconnectedState)
            escPosFail(QStringLiteral("No se pudo conectar con %1 (%2)").arg(where, socket.errorString()));
        if (connecting.hasExpired()) {
            socket.abort();
            escPosFail(QStringLiteral("Tiempo de espera agotado al conectar con %1").arg(where));
        }
        auto waiting = wake.next(socket, connecting.remainingTime());
        co_await std::move(waiting);
    }

    socket.write(bytes);
    const QDeadlineTimer writing(kWriteMs);
    // write() only queues the bytes, and they go out while this coroutine is suspended. The count
    // is tested before the state, so a connection closed after the last byte is no failure.
    while (socket.bytesToWrite() > 0) {
        if (socket.state() != QAbstractSocket::ConnectedState)
            escPosFail(QStringLiteral("No se pudo enviar el ticket a %1 (%2)").arg(where, socket.errorString()));
        if (writing.hasExpired()) {
            // Read before abort(), which discards the pending bytes and would leave nothing to
            // count.
            const qint64 left = socket.bytesToWrite();
            socket.abort();
            escPosFail(QStringLiteral("No se terminó de enviar el ticket a %1: faltan %2 de %3 bytes")
                           .arg(where)
                           .arg(left)
                           .arg(bytes.size()));
        }
        auto waiting = wake.next(socket, writing.remainingTime());
        co_await std::move(waiting);
    }

    socket.disconnectFromHost();
    const QDeadlineTimer closing(kDisconnectMs);
    while (socket.state() != QAbstractSocket::UnconnectedState && !closing.hasExpired()) {
        auto waiting = wake.next(socket, closing.remainingTime());
        co_await std::move(waiting);
    }
    // Everything was handed to the system; a printer slow to close does not undo that.
    if (socket.state() != QAbstractSocket::UnconnectedState) socket.abort();
}

}  // namespace escpos

#include "network_escpos.moc"
