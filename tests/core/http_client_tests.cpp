/*
 * Exercises HttpClient end to end over real loopback sockets. A case usually scripts a server,
 * builds a client on that server's base URL, drives the coroutine to its end with vok::test::wait,
 * then checks both the reply and what the server recorded. Servers have to be listening before the
 * client is built, because their port is part of the URL. Expected failures go through failureOf,
 * which turns a thrown HttpError into a value to inspect. Besides FakeBackend there are three
 * hand-made servers: one redirects over TLS, one accepts uploads without reading them, and one
 * reads an upload at a set pace.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>
#include <QTimer>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Takes a callable and not a ready task, so an HttpError thrown while the request is being built
// is caught as well as one thrown while it runs. An empty result means the call succeeded;
// exceptions of other types pass through to the test.
template <class F>
std::optional<HttpError> failureOf(F&& run) {
    try {
        vok::test::wait(run());
    } catch (const HttpError& e) {
        return e;
    }
    return std::nullopt;
}

// `location` goes out as given, so a case can send a bare path such as /b to stay on the same
// server or a full URL to leave it. The reply has no body.
FakeResponse redirectTo(const QString& location, int status = 302) {
    FakeResponse r = FakeResponse::empty(status);
    r.contentType.clear();
    r.headers.append({"Location", location.toUtf8()});
    return r;
}

// An HTTPS server on 127.0.0.1 that answers every request with a redirect to `location`;
// its certificate is made for the test with openssl.
struct TlsRedirector {
    // Holds the key and certificate files, which start() reads once; the directory and its files
    // go away with this object.
    QTemporaryDir dir;
    QSslServer server;
    QSslCertificate certificate;
    // Read when a request is answered, not when the server starts, so it can be set after start()
    // but must be set before the first request.
    QByteArray location;
    // Counts requests whose header block has arrived in full; a connection that fails in the TLS
    // handshake adds nothing.
    int requests = 0;

    // Gives false if openssl is absent, fails or takes more than 30 seconds, if its files can't be
    // read, or if the port can't be opened. Callers must check it, since baseUrl() has no usable
    // port before a successful return.
    bool start() {
        const QString key = dir.filePath(QStringLiteral("clave.pem"));
        const QString cert = dir.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // waitForFinished also returns false when the program could not be started, so a machine
        // without openssl ends here.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) return false;
        QFile keyFile(key), certFile(cert);
        if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly)) return false;
        certificate = QSslCertificate(&certFile, QSsl::Pem);
        // The algorithm has to agree with the `ec` key requested above; read as another kind, the
        // key would come out null.
        const QSslKey privateKey(&keyFile, QSsl::Ec, QSsl::Pem);
        if (certificate.isNull() || privateKey.isNull()) return false;
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(certificate);
        config.setPrivateKey(privateKey);
        server.setSslConfiguration(config);
        // pendingConnectionAvailable fires once a socket is in the queue. With QSslServer that is
        // after the handshake, whereas newConnection may come earlier, when
        // nextPendingConnection() still has nothing to give.
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Peeking leaves the bytes in the socket, so a header block split over several
                    // packets is looked at again from its start on the next readyRead.
                    if (!socket->peek(64 * 1024).contains("\r\n\r\n")) return;
                    // Empties the buffer so that a further readyRead can't find the same blank
                    // line and count the request twice.
                    socket->readAll();
                    ++requests;
                    socket->write("HTTP/1.1 302 Found\r\nLocation: " + location +
                                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    // Closes only after the pending bytes are written. As the reply also says
                    // Connection: close, the next request comes on a new connection.
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return server.listen(QHostAddress::LocalHost);
    }
    QString baseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort()); }
};

// Makes the order of interceptors visible on the wire: each one appends its tag to X-Chain, so
// tags 1 and 2 added in that order must reach the server as 12.
class OrderInterceptor : public RequestInterceptor {
public:
    OrderInterceptor(QByteArray tag) : tag_(std::move(tag)) {}
    QCoro::Task<void> onRequest(RequestOptions& o) override {
        o.setHeader("X-Chain", o.header("X-Chain") + tag_);
        co_return;
    }

private:
    QByteArray tag_;
};

// A server for uploads: it takes the connection and either never reads the body or
// reads it at a fixed pace, answering 200 once the whole body has come.
// Accepts one upload and never reads it: the client's sending stalls once the buffers fill.
class UploadSink : public QTcpServer {
public:
    // Accepts connections and connects nothing to readyRead, so the body stays unread and TCP flow
    // control pushes back on the client.
    UploadSink() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                // QTcpSocket would otherwise drain the kernel into a buffer of its own without bound.
                s->setReadBufferSize(64 * 1024);
                // A small kernel buffer, together with the limit above, bounds how much the client
                // can hand over before its writes stop making progress.
                s->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 64 * 1024);
                sockets_.push_back(s);
            }
        });
    }

private:
    // QTcpServer is the parent of these sockets and owns them; a QPointer here turns null if its
    // socket is deleted first.
    QList<QPointer<QTcpSocket>> sockets_;
};

// Reads one upload at a steady pace on a thread of its own (blocking reads keep the TCP
// window open; an event loop shared with the client lets it close and back off), then
// answers {"ok":true}.
class PacedUploadReader {
public:
    // Binds to port 0 so the system picks a free one, then reads it back with getsockname. If a
    // step fails, port() stays 0 and no thread is started, which is why the test checks the port
    // before using it.
    explicit PacedUploadReader(qint64 bytesPerSecond) : rate_(bytesPerSecond) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, 1) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        // Started last, once the listener is ready and the members that serve() uses have their
        // values.
        thread_ = std::thread([this] { serve(); });
    }
    // Shutting the listener down wakes a thread still blocked in accept on Linux, so the join can
    // return. Once a client has been accepted, the join lasts until serve() sees that connection
    // end; the client should therefore be destroyed before this object, as the order of
    // declaration in the test ensures.
    ~PacedUploadReader() {
        ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    quint16 port() const { return port_; }
    // Counts body bytes without the request headers. It is atomic because the serving thread
    // updates it while the test thread may read it.
    qint64 bodyRead() const { return bodyRead_.load(); }

private:
    // Handles a single connection from accept to close. Reading is held to rate_ by a byte
    // allowance that grows with the time since the connection was accepted.
    void serve() {
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        QElapsedTimer clock;
        clock.start();
        QByteArray head;
        // `consumed` counts every byte received, headers included, and governs the pace; `body`
        // counts only what follows the blank line and decides when the upload is complete.
        // `length` stays -1 until the headers have been parsed.
        qint64 length = -1, consumed = 0, body = 0;
        std::vector<char> buf(64 * 1024);
        while (length < 0 || body < length) {
            // Bytes the rate permits up to now, less those already taken. At 20971520 bytes per
            // second, 100 ms permit 2097152; with 2000000 consumed, 97152 may still be read.
            const qint64 allowed = rate_ * clock.elapsed() / 1000 - consumed;
            if (allowed <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            // Bounded by the allowance as well as the buffer, so one large read can't run ahead of
            // the pace.
            const ssize_t n = ::recv(fd, buf.data(), size_t(std::min<qint64>(allowed, qint64(buf.size()))), 0);
            // Zero means the client closed its side and a negative value is an error; neither can
            // bring more body.
            if (n <= 0) break;
            consumed += n;
            if (length < 0) {
                head.append(buf.data(), n);
                const int end = head.indexOf("\r\n\r\n");
                // The blank line may arrive in a later read, so `head` keeps growing until it is
                // found.
                if (end < 0) continue;
                for (const QByteArray& line : head.left(end).split('\n')) {
                    const QByteArray l = line.trimmed().toLower();
                    // Header names are case-insensitive, hence the lowered copy; 15 is the length
                    // of "content-length:".
                    if (l.startsWith("content-length:")) length = l.mid(15).trimmed().toLongLong();
                }
                // Without a Content-Length there is no way here to tell where the body ends.
                if (length < 0) break;
                // The read that completed the headers may already hold the start of the body. With
                // 1000 bytes in `head` and the blank line found at 196, 800 of them are body; the
                // 4 are the separator itself.
                body = head.size() - end - 4;
            } else {
                body += n;
            }
            bodyRead_ = body;
        }
        // Content-Length 11 is the exact size of {"ok":true} and must change with it. MSG_NOSIGNAL
        // in the send below makes a client that has gone away an error return and not a SIGPIPE
        // that would end the test process.
        const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n"
                                 "Connection: close\r\n\r\n{\"ok\":true}";
        ::send(fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        // Reads until the client closes. Closing with unread bytes in the socket could reset the
        // connection and lose the reply before the client has read it.
        char drain[256];
        while (::recv(fd, drain, sizeof drain, 0) > 0) {
        }
        ::close(fd);
    }

    qint64 rate_;
    int listener_ = -1;
    // Stays 0 unless the listener was set up in full.
    quint16 port_ = 0;
    std::atomic<qint64> bodyRead_{0};
    std::thread thread_;
};

// The request body comes out larger than `bytes`, because the text field, the part headers and the
// boundaries are added to the file's content. uploadStillFlowingIsNotTimedOut relies on that.
MultipartForm bigPicture(qsizetype bytes) {
    MultipartForm form;
    form.addField(QStringLiteral("nombre"), QStringLiteral("Logo"));
    form.addFile(QStringLiteral("imagen"), QByteArray(bytes, 'x'), QStringLiteral("logo.png"), QStringLiteral("image/png"));
    return form;
}

}  // namespace

// Qt Test runs the private slots as cases, and a slot named like another with _data appended
// supplies its rows. Where a case has both a server and a local client, the server is declared
// first, so the client is destroyed while the server still exists.
class HttpClientTest : public QObject {
    Q_OBJECT
private slots:
    void decodesByContentType() {
        FakeBackend backend;
        QVERIFY(backend.start());
        // The keys are deliberately out of alphabetical order, and 2.0 is a whole number written
        // as a float; both would be lost by a sorting parser or one that merges number kinds.
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/j"), {{"z", 1}, {"a", 2.0}});
        backend.on(QStringLiteral("GET"), QStringLiteral("/t"),
                   [](const RecordedRequest&) { return FakeResponse::text("{\"no\":1}"); });
        backend.on(QStringLiteral("GET"), QStringLiteral("/bad"),
                   [](const RecordedRequest&) { return FakeResponse::text("<html>", 200, "application/json"); });
        HttpClient client(backend.baseUrl());

        const HttpResponse j = vok::test::wait(client.get(QStringLiteral("/j")));
        QCOMPARE(j.status, 200);
        QVERIFY(j.data.is_object());
        // A map sorted by key would begin with "a".
        QCOMPARE(j.data.begin().key(), std::string("z"));
        QVERIFY(j.data["a"].is_number_float());

        // The path has no leading slash here, yet it must reach the same /t route.
        const HttpResponse t = vok::test::wait(client.get(QStringLiteral("t")));
        QVERIFY(t.data.is_string());  // text stays text even when it looks like JSON
        QCOMPARE(t.data.get<std::string>(), std::string("{\"no\":1}"));

        // A 2xx that claims JSON and is none comes back as its text, never as a failure:
        // a write so answered was stored all the same.
        const HttpResponse bad = vok::test::wait(client.get(QStringLiteral("/bad")));
        QCOMPARE(bad.status, 200);
        QVERIFY(bad.data.is_string());
        QCOMPARE(bad.data.get<std::string>(), std::string("<html>"));
    }

    // A reply large enough to be parsed on a worker thread reads exactly as a small one:
    // key order, number kinds; and broken JSON comes back as text the same way.
    void largeRepliesDecodeLikeSmallOnes() {
        FakeBackend backend;
        QVERIFY(backend.start());
        Json rows = Json::array();
        for (int i = 0; i < 6000; ++i)
            rows.push_back({{"z", i}, {"precio", 12.0}, {"nombre", "Producto de prueba número " + std::to_string(i)}});
        const Json body = {{"data", rows}, {"meta", {{"total", 6000}}}};
        const std::string text = body.dump();
        // Guards the premise of the case: if the rows were made smaller, the checks below could
        // pass without a large reply being involved.
        QVERIFY(text.size() > 300 * 1024);
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/big"), body);
        backend.on(QStringLiteral("GET"), QStringLiteral("/big-bad"), [text](const RecordedRequest&) {
            // The stray tail comes after a complete document, so a parser gets through all the
            // valid data before it meets the error.
            return FakeResponse::text(QByteArray::fromStdString(text + ",]"), 200, "application/json");
        });
        HttpClient client(backend.baseUrl());

        const HttpResponse r = vok::test::wait(client.get(QStringLiteral("/big")));
        QCOMPARE(r.data.begin().key(), std::string("data"));
        QCOMPARE(r.data["data"].size(), size_t(6000));
        QCOMPARE(r.data["data"][5999].begin().key(), std::string("z"));
        QVERIFY(r.data["data"][0]["precio"].is_number_float());
        QVERIFY(r.data["data"][0]["z"].is_number_integer());
        // Comparing the dumps covers every row at once, including key order and the difference
        // between 12.0 and 12.
        QCOMPARE(r.data.dump(), text);

        const HttpResponse bad = vok::test::wait(client.get(QStringLiteral("/big-bad")));
        QVERIFY(bad.data.is_string());
        QCOMPARE(bad.data.get<std::string>(), text + ",]");
    }

    void statusesOutsideTheAcceptedOnesFail() {
        FakeBackend backend;
        QVERIFY(backend.start());
        // A failing status with a JSON body: the error must carry that body decoded, so a caller
        // can read the messages for each field.
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/v"), {{"errors", {{"nombre", {"Requerido"}}}}}, 422);
        backend.setStatus(QStringLiteral("GET"), QStringLiteral("/boom"), 500);
        HttpClient client(backend.baseUrl());

        const auto e422 = failureOf([&] { return client.post(QStringLiteral("/v"), Json{{"x", 1}}); });
        QVERIFY(e422);
        QCOMPARE(e422->kind, HttpError::Kind::BadResponse);
        QCOMPARE(e422->status, 422);
        QCOMPARE(e422->body["errors"]["nombre"][0], Json("Requerido"));

        const auto e500 = failureOf([&] { return client.get(QStringLiteral("/boom")); });
        QVERIFY(e500);
        QCOMPARE(e500->status, 500);
        // A failure without a body leaves the error's body null, not an empty string or object.
        QVERIFY(e500->body.is_null());

        // A single call may widen what counts as a reply.
        RequestOptions o;
        o.method = QStringLiteral("POST");
        o.path = QStringLiteral("/v");
        o.json = Json::object();
        // With this rule 422 counts as a reply, so the same route that threw above now returns a
        // response with its JSON.
        o.validateStatus = [](int s) { return s < 500; };
        const HttpResponse r = vok::test::wait(client.request(o));
        QCOMPARE(r.status, 422);
        QVERIFY(r.data.is_object());
    }

    void sendsJsonHeadersAndEncodedQuery() {
        FakeBackend backend;
        QVERIFY(backend.start());
        // The wildcard method lets one route serve the GET, PUT and DELETE requests below.
        backend.on(QStringLiteral("*"), QStringLiteral("/echo"),
                   [](const RecordedRequest&) { return FakeResponse::json(Json::object()); });
        HttpClient client(backend.baseUrl());
        client.setDefaultHeader("Accept", "application/json");
        client.addInterceptor(std::make_shared<OrderInterceptor>("1"));
        client.addInterceptor(std::make_shared<OrderInterceptor>("2"));

        // The value mixes a plus sign, a space, & and = with a non-ASCII letter. Left unescaped, &
        // would split the value in two and the plus could be read back as a space.
        vok::test::wait(client.get(QStringLiteral("/echo"),
                                  {{QStringLiteral("q"), QStringLiteral("a+b c&d=é")},
                                   {QStringLiteral("orden"), QStringLiteral("Fecha creado Desc")}}));
        RecordedRequest got = backend.lastRequest();
        QCOMPARE(got.queryValue(QStringLiteral("q")), QStringLiteral("a+b c&d=é"));
        QCOMPARE(got.queryValue(QStringLiteral("orden")), QStringLiteral("Fecha creado Desc"));
        // Parameters must go out in the order given, which here is not alphabetical.
        QCOMPARE(got.queryKeys(), QStringList({QStringLiteral("q"), QStringLiteral("orden")}));
        QCOMPARE(got.header("accept"), QByteArray("application/json"));
        QCOMPARE(got.header("x-chain"), QByteArray("12"));

        const Json body = {{"precio", 7.0}, {"cantidad", 7}, {"nombre", "Café"}};
        vok::test::wait(client.put(QStringLiteral("/echo"), body));
        got = backend.lastRequest();
        QCOMPARE(got.method, QStringLiteral("PUT"));
        QVERIFY(got.header("content-type").startsWith("application/json"));
        // Compared byte for byte: 7.0 keeps its decimal part while 7 stays an integer, é is sent
        // as UTF-8 and not as an escape, and the keys keep their order.
        QCOMPARE(got.body, QByteArray(R"({"precio":7.0,"cantidad":7,"nombre":"Café"})"));

        vok::test::wait(client.del(QStringLiteral("/echo"), {{QStringLiteral("id"), QStringLiteral("5")}}));
        QCOMPARE(backend.lastRequest().method, QStringLiteral("DELETE"));
        QCOMPARE(backend.lastRequest().rawQuery, QStringLiteral("id=5"));
    }

    void multipartKeepsFieldOrder() {
        FakeBackend backend;
        QVERIFY(backend.start());
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/up"), {{"ok", true}});
        HttpClient client(backend.baseUrl());
        MultipartForm form;
        // The file sits between text fields so that a form sending all its fields first and its
        // files afterwards would fail the order check. The quotes and the bracketed name test that
        // values and names arrive unaltered.
        form.addField(QStringLiteral("nombre"), QStringLiteral("Café \"grande\""))
            .addField(QStringLiteral("items[0][cantidad]"), QStringLiteral("2"))
            .addFile(QStringLiteral("imagen"), QByteArray("\x89PNG", 4), QStringLiteral("foto.png"), QStringLiteral("image/png"))
            .addField(QStringLiteral("activo"), QStringLiteral("1"));
        vok::test::wait(client.postForm(QStringLiteral("/up"), form));
        const RecordedRequest got = backend.lastRequest();
        QVERIFY(got.header("content-type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(got.partNames(), QStringList({QStringLiteral("nombre"), QStringLiteral("items[0][cantidad]"),
                                               QStringLiteral("imagen"), QStringLiteral("activo")}));
        QCOMPARE(got.partText(QStringLiteral("nombre")), QStringLiteral("Café \"grande\""));
        QCOMPARE(got.part(QStringLiteral("imagen"))->fileName, QStringLiteral("foto.png"));
        QCOMPARE(got.part(QStringLiteral("imagen"))->contentType, QStringLiteral("image/png"));
        // The byte 0x89 is not valid UTF-8 at the start of a character, so any passage through
        // text would change these four bytes.
        QCOMPARE(got.part(QStringLiteral("imagen"))->data, QByteArray("\x89PNG", 4));
    }

    void serverThatNeverAnswersIsAReceiveTimeout() {
        FakeBackend backend;
        QVERIFY(backend.start());
        backend.setNeverAnswer(QStringLiteral("*"), QStringLiteral("/slow"));
        HttpClient client(backend.baseUrl());
        // The third value is the receive time-out and the second the send time-out. Only the third
        // is short, so the kind of error shows which of them ended the request.
        client.setTimeouts({2000, 2000, 300});
        const auto get = failureOf([&] { return client.get(QStringLiteral("/slow")); });
        QVERIFY(get);
        QCOMPARE(get->kind, HttpError::Kind::ReceiveTimeout);
        QCOMPARE(get->status, 0);
        // This small body is sent at once, so the wait that follows must count as receiving even
        // though the request is an upload.
        const auto post = failureOf([&] { return client.post(QStringLiteral("/slow"), Json{{"a", 1}}); });
        QVERIFY(post);
        QCOMPARE(post->kind, HttpError::Kind::ReceiveTimeout);
    }

    void refusedConnectionAndBadAddress() {
        // Listening and closing again yields a port that was free a moment ago, so a connection to
        // it should be refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        HttpClient client(QStringLiteral("http://127.0.0.1:%1").arg(port));
        const auto refused = failureOf([&] { return client.get(QStringLiteral("/x")); });
        QVERIFY(refused);
        QCOMPARE(refused->kind, HttpError::Kind::ConnectionError);
        QVERIFY(!refused->cause.isEmpty());
        QCOMPARE(refused->url.host(), QStringLiteral("127.0.0.1"));

        // With an empty base URL the path resolves to an address without a host. This must still
        // surface as an HttpError, but of kind Unknown, since no connection was attempted.
        HttpClient plain(QString{});
        const auto noHost = failureOf([&] { return plain.get(QStringLiteral("/api/auth/context")); });
        QVERIFY(noHost);
        QCOMPARE(noHost->kind, HttpError::Kind::Unknown);
    }

    void cancellation() {
        FakeBackend backend;
        QVERIFY(backend.start());
        backend.setNeverAnswer(QStringLiteral("GET"), QStringLiteral("/slow"));
        HttpClient client(backend.baseUrl());

        CancelToken token;
        RequestOptions o;
        o.path = QStringLiteral("/slow");
        o.cancel = token;
        // The lambda and the options hold separate copies of the token, so this also checks that
        // cancelling one copy reaches the request through the other. It is mutable because a
        // captured copy is const otherwise.
        QTimer::singleShot(100, [token]() mutable { token.cancel(); });
        const auto byToken = failureOf([&] { return client.request(o); });
        QVERIFY(byToken);
        QCOMPARE(byToken->kind, HttpError::Kind::Cancel);

        // cancelAll ends a request that was given no token of its own.
        QTimer::singleShot(100, &client, [&client] { client.cancelAll(); });
        const auto byClient = failureOf([&] { return client.get(QStringLiteral("/slow")); });
        QVERIFY(byClient);
        QCOMPARE(byClient->kind, HttpError::Kind::Cancel);

        // The client still works after cancelAll.
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/ok"), {{"ok", true}});
        QCOMPARE(vok::test::wait(client.get(QStringLiteral("/ok"))).status, 200);

        // Already cancelled: nothing is sent.
        backend.clearRequests();
        // `o` still holds the token cancelled earlier, and cancelling is not undone by a new
        // request.
        const auto early = failureOf([&] { return client.request(o); });
        QVERIFY(early);
        QCOMPARE(early->kind, HttpError::Kind::Cancel);
        QCOMPARE(backend.requests().size(), 0);
    }

    void clientDestroyedWhileARequestRuns() {
        FakeBackend backend;
        QVERIFY(backend.start());
        backend.setNeverAnswer(QStringLiteral("GET"), QStringLiteral("/slow"));
        auto* client = new HttpClient(backend.baseUrl());
        bool ended = false;
        std::optional<HttpError::Kind> kind;
        // The client and the result variables are parameters and not captures: a coroutine copies
        // its parameters into its frame, while captures stay in the lambda object. The references
        // still need the test's locals to outlive the task.
        auto run = [](HttpClient* c, bool& ended, std::optional<HttpError::Kind>& kind) -> QCoro::Task<void> {
            try {
                co_await c->get(QStringLiteral("/slow"));
            } catch (const HttpError& e) {
                kind = e.kind;
            }
            ended = true;
        };
        auto task = run(client, ended, kind);
        // The request has to have reached the server; deleting the client earlier might not test a
        // request in flight.
        QVERIFY(backend.waitForRequests(1));
        delete client;
        QVERIFY(!ended);  // resumed later from the event loop, not inside the destructor
        // Runs the event loop while it waits, which is what lets the cancelled coroutine resume.
        QTRY_VERIFY(ended);
        QCOMPARE(*kind, HttpError::Kind::Cancel);
    }

    // A client kept alive past quit by a request in flight gives up its network manager,
    // and its thread, while the application object still stands.
    void clientsClosedForExit() {
        FakeBackend backend;
        QVERIFY(backend.start());
        backend.setNeverAnswer(QStringLiteral("GET"), QStringLiteral("/slow"));
        HttpClient client(backend.baseUrl());
        const auto inFlight = failureOf([&] {
            // The timer is set inside the callable, so it fires while the request is being waited
            // for.
            QTimer::singleShot(100, [] { HttpClient::closeAllForExit(); });
            return client.get(QStringLiteral("/slow"));
        });
        QVERIFY(inFlight);
        QCOMPARE(inFlight->kind, HttpError::Kind::Cancel);
        // The network manager is normally a child of the client, so finding none shows that it has
        // been given up.
        QVERIFY(!client.findChild<QNetworkAccessManager*>());

        backend.clearRequests();
        // Unlike cancelAll, closing for exit is final: a later request ends as Cancel too, and the
        // cleared request list shows that nothing was sent.
        const auto later = failureOf([&] { return client.get(QStringLiteral("/slow")); });
        QVERIFY(later);
        QCOMPARE(later->kind, HttpError::Kind::Cancel);
        QCOMPARE(backend.requests().size(), 0);
    }

    void redirects() {
        // Two backends listen on different ports, which makes them different servers for a
        // redirect even though the host is the same.
        FakeBackend backend, other;
        QVERIFY(backend.start());
        QVERIFY(other.start());
        backend.on(QStringLiteral("GET"), QStringLiteral("/a"),
                   [](const RecordedRequest&) { return redirectTo(QStringLiteral("/b")); });
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/b"), {{"final", true}});
        const QString away = other.baseUrl() + QStringLiteral("/foto.png");
        backend.on(QStringLiteral("GET"), QStringLiteral("/away"), [away](const RecordedRequest&) { return redirectTo(away); });
        other.on(QStringLiteral("GET"), QStringLiteral("/foto.png"),
                 [](const RecordedRequest&) { return FakeResponse::text("img", 200, "image/png"); });
        backend.on(QStringLiteral("GET"), QStringLiteral("/loop"),
                   [](const RecordedRequest&) { return redirectTo(QStringLiteral("/loop")); });
        HttpClient client(backend.baseUrl());

        const HttpResponse followed = vok::test::wait(client.get(QStringLiteral("/a")));
        QCOMPARE(followed.status, 200);
        QCOMPARE(followed.data["final"], Json(true));
        // The response reports the address finally reached, not the one asked for.
        QCOMPARE(followed.url.path(), QStringLiteral("/b"));

        RequestOptions manual;
        manual.path = QStringLiteral("/a");
        manual.followRedirects = false;
        // With following switched off, 302 is judged like any other status and the default rule
        // rejects it; widening validateStatus below gives access to its Location header.
        const auto notFollowed = failureOf([&] { return client.request(manual); });
        QVERIFY(notFollowed);
        QCOMPARE(notFollowed->status, 302);
        manual.validateStatus = [](int s) { return s == 302; };
        QCOMPARE(vok::test::wait(client.request(manual)).header("location"), QByteArray("/b"));

        // The session headers never follow a redirect to another server.
        RequestOptions withAuth;
        withAuth.path = QStringLiteral("/away");
        withAuth.setHeader("Authorization", "Bearer secreto");
        withAuth.setHeader("X-Tenant", "acme");
        QCOMPARE(vok::test::wait(client.request(withAuth)).raw, QByteArray("img"));
        // The first server did receive the header, so its absence on the second shows that it was
        // dropped at the redirect and not missing from the start.
        QCOMPARE(backend.lastRequest().header("authorization"), QByteArray("Bearer secreto"));
        QVERIFY(!other.lastRequest().hasHeader("authorization"));
        QVERIFY(!other.lastRequest().hasHeader("x-tenant"));

        RequestOptions loop;
        loop.path = QStringLiteral("/loop");
        loop.maxRedirects = 3;
        const auto tooMany = failureOf([&] { return client.request(loop); });
        QVERIFY(tooMany);
        // One original request plus three followed redirects makes four; the fourth redirect goes
        // over the limit and is not requested.
        QCOMPARE(backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/loop")).size(), 4);
    }

    // An address reached over TLS is not followed to plain http, for a request or a
    // download alike: the plain server is never asked.
    void aRedirectFromHttpsToHttpIsRefused() {
        FakeBackend plain;
        QVERIFY(plain.start());
        // The plain server has a valid answer ready, so a client that did follow the redirect
        // would succeed and fail this test.
        plain.onJson(QStringLiteral("GET"), QStringLiteral("/version.json"), {{"version", "9.9"}});
        TlsRedirector tls;
        QVERIFY(tls.start());
        tls.location = (plain.baseUrl() + QStringLiteral("/version.json")).toUtf8();
        HttpClient client(tls.baseUrl());
        QSslConfiguration trust = QSslConfiguration::defaultConfiguration();
        // The certificate signs itself, so it has to be its own authority here. Without this the
        // handshake would fail and the redirect would never be received.
        trust.setCaCertificates({tls.certificate});
        client.setSslConfiguration(trust);

        const auto refused = failureOf([&] { return client.get(QStringLiteral("/version.json")); });
        QVERIFY(refused);
        // The wording tells this refusal apart from other failures, such as a TLS error, that
        // would also leave the plain server unasked.
        QVERIFY2(refused->message.contains(QStringLiteral("sin HTTPS")), qPrintable(refused->message));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("paquete.tar.gz"));
        const auto download = failureOf([&] { return client.download(tls.baseUrl() + QStringLiteral("/p.tar.gz"), file); });
        QVERIFY(download);
        QVERIFY2(download->message.contains(QStringLiteral("sin HTTPS")), qPrintable(download->message));
        QVERIFY(!QFile::exists(file));
        // One request from get and one from download: both reached the redirect, and neither was
        // retried.
        QCOMPARE(tls.requests, 2);
        QCOMPARE(plain.requests().size(), 0);
    }

    void downloadsToAFileWithProgress() {
        FakeBackend backend;
        QVERIFY(backend.start());
        const QByteArray payload(300000, 'x');
        backend.on(QStringLiteral("GET"), QStringLiteral("/files/big.zip"),
                   [payload](const RecordedRequest&) { return FakeResponse::text(payload, 200, "application/zip"); });
        backend.setStatus(QStringLiteral("GET"), QStringLiteral("/files/missing.zip"), 404, {{"message", "no"}});
        HttpClient client(backend.baseUrl());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.zip"));
        qint64 lastReceived = 0, lastTotal = 0;
        int calls = 0;
        const HttpResponse r = vok::test::wait(client.download(backend.baseUrl() + QStringLiteral("/files/big.zip"), path,
                                                              [&](qint64 received, qint64 total) {
                                                                  ++calls;
                                                                  lastReceived = received;
                                                                  lastTotal = total;
                                                              }));
        QCOMPARE(r.status, 200);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), payload);
        // How many progress calls there are depends on how the data arrives, so only the last one
        // is checked exactly: it must report the full size as both received and total.
        QVERIFY(calls >= 1);
        QCOMPARE(lastReceived, qint64(payload.size()));
        QCOMPARE(lastTotal, qint64(payload.size()));

        const QString missing = dir.filePath(QStringLiteral("missing.zip"));
        // A relative path is accepted as well as the full URL used above.
        const auto e = failureOf([&] { return client.download(QStringLiteral("/files/missing.zip"), missing); });
        QVERIFY(e);
        QCOMPARE(e->status, 404);
        // The body of a failed download is decoded into the error and not written to the target
        // file.
        QCOMPARE(e->body["message"], Json("no"));
        QVERIFY(!QFile::exists(missing));  // no half file left behind
    }

    void resolveJoinsRelativePathsOnly() {
        HttpClient client(QStringLiteral("http://h.test:81/"));
        // The trailing slash is dropped from the base, so paths with and without a leading slash
        // both join with exactly one.
        QCOMPARE(client.baseUrl(), QStringLiteral("http://h.test:81"));
        QCOMPARE(client.resolve(QStringLiteral("/x")).toString(), QStringLiteral("http://h.test:81/x"));
        QCOMPARE(client.resolve(QStringLiteral("x")).toString(), QStringLiteral("http://h.test:81/x"));
        QCOMPARE(client.resolve(QStringLiteral("https://cdn.test/a.png")).toString(), QStringLiteral("https://cdn.test/a.png"));
        // Extra parameters are appended to a query already in the path, and the space is encoded
        // as %20.
        QCOMPARE(client.resolve(QStringLiteral("/x?a=1"), {{QStringLiteral("b"), QStringLiteral("2 3")}}).toString(QUrl::FullyEncoded),
                 QStringLiteral("http://h.test:81/x?a=1&b=2%203"));
    }
    void uploadThatTheServerNeverReadsIsASendTimeout() {
        UploadSink sink;
        QVERIFY(sink.listen(QHostAddress::LocalHost));
        HttpClient client(QStringLiteral("http://127.0.0.1:%1").arg(sink.serverPort()));
        // Far more than the socket buffers hold, so the upload stalls.
        client.setTimeouts({2000, 500, 20000});
        QElapsedTimer clock;
        clock.start();
        const auto failure = failureOf([&] { return client.postForm(QStringLiteral("/upload"), bigPicture(40 << 20)); });
        QVERIFY(failure);
        QCOMPARE(failure->kind, HttpError::Kind::SendTimeout);
        // The limit lies between the 500 ms send time-out and the 20 s receive time-out, with
        // ample room for a slow machine.
        QVERIFY2(clock.elapsed() < 15000, "the stall ends the upload, not the receive time-out");
        // The message shown to the user ends with the name of the error kind, so the kind must
        // survive the translation in AuthService.
        QVERIFY(AuthService::transportErrorToUserMessage(*failure).endsWith(QStringLiteral("(sendTimeout)")));
    }

    void uploadStillFlowingIsNotTimedOut() {
        // 48 MB at 20 MB/s take more than two seconds, longer than the receive time-out;
        // the upload never stalls for the send time-out.
        PacedUploadReader sink(20 << 20);
        QVERIFY(sink.port() != 0);
        HttpClient client(QStringLiteral("http://127.0.0.1:%1").arg(sink.port()));
        // At 20 MB/s the 48 MB take about 2.4 s, past the 1500 ms receive time-out. The case
        // passes only if that time is not counted while the body is still going out and if steady
        // progress keeps the 800 ms send time-out from expiring.
        client.setTimeouts({2000, 800, 1500});
        QElapsedTimer clock;
        clock.start();
        const HttpResponse r = vok::test::wait(client.postForm(QStringLiteral("/upload"), bigPicture(48 << 20)));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.data, Json({{"ok", true}}));
        // Confirms that the upload did outlast the receive time-out; a faster run would prove
        // nothing.
        QVERIFY(clock.elapsed() > 1500);
        // Strictly greater, because the form's own framing comes on top of the file's 50331648
        // bytes.
        QVERIFY(sink.bodyRead() > (48 << 20));
    }

    void repliesNestedTooDeepAreRefused_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("accepted");
        // The rows on either side of the limit pin down that the limit itself is accepted. The
        // last row goes deep enough to exhaust the stack of a parser that recurses for each level.
        QTest::newRow("at the limit") << vok::json::kMaxNestingDepth << true;
        QTest::newRow("one past the limit") << vok::json::kMaxNestingDepth + 1 << false;
        QTest::newRow("a hundred thousand levels") << 100000 << false;
    }
    void repliesNestedTooDeepAreRefused() {
        QFETCH(int, depth);
        QFETCH(bool, accepted);
        // The object is the innermost level, so depth - 1 arrays around it give exactly `depth`; a
        // depth of 3 yields two arrays and the object. The brackets inside the string must not be
        // counted, and the escaped quote checks that the string isn't taken to end too early.
        QByteArray body = QByteArray(depth - 1, '[') + "{\"a\":\"[[[{{{\\\"\"}" + QByteArray(depth - 1, ']');
        FakeBackend backend;
        QVERIFY(backend.start());
        backend.on(QStringLiteral("GET"), QStringLiteral("/deep"),
                   [body](const RecordedRequest&) { return FakeResponse::text(body, 200, "application/json"); });
        backend.on(QStringLiteral("GET"), QStringLiteral("/deep-error"),
                   [body](const RecordedRequest&) { return FakeResponse::text(body, 422, "application/json"); });
        HttpClient client(backend.baseUrl());
        const HttpResponse reply = vok::test::wait(client.get(QStringLiteral("/deep")));
        if (accepted) {
            QVERIFY(reply.data.is_array());
        } else {
            // Never parsed: the text only, which no reader of records takes for one.
            QVERIFY(reply.data.is_string());
            // The text must be complete, not cut off at the point where the limit was passed.
            QCOMPARE(reply.data.get<std::string>().size(), size_t(body.size()));
            // An error reply that deep keeps its status; its body is only text.
            const auto refused = failureOf([&] { return client.get(QStringLiteral("/deep-error")); });
            QVERIFY(refused);
            QCOMPARE(refused->status, 422);
            QVERIFY(refused->body.is_string());
        }
    }

};

// Because the Q_OBJECT class is defined in a .cpp file, its moc output has to be included here,
// after the full class definition; without it the meta-object code that Qt Test uses to find the
// slots would not be linked.
VOK_TEST(HttpClientTest)

#include "http_client_tests.moc"
