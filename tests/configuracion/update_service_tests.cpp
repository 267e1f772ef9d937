/*
 * Runs the update service against a fake backend that plays both the application's API and the
 * update server. It covers how versions compare, which manifests count as an update, how a
 * downloaded archive is hashed and how the tenant's database is prepared. The two kinds of request
 * differ in one point the tests insist on: the manifest is fetched without session headers, the
 * preparation is posted with the session's token. The API base address is static, so the fixture
 * sets it before signing in and empties it afterwards.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/api_client.h"
#include "core/auth_service.h"
#include "services/update_service.h"
#include "support/backend/fake_backend.h"
#include "support/signed_in_auth.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// The fixture gives the service a base ending in "/updates/"; the rest of this path is added by
// the service.
const QString kUpdManifest = QStringLiteral("/updates/nubra_vok/linux/version.json");
// The session client puts the backend's "/api" before the path.
const QString kUpdPrepare = QStringLiteral("/api/tenant/system/apply-pending-migrations");

// A signed-in session on the fake backend, which also plays the update server.
struct UpdateServiceRun {
    FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<UpdateService> service;

    // The default equals the program's own version, which compareVersions() checks, and the
    // manifest rows are chosen relative to it.
    explicit UpdateServiceRun(const QString& current = QStringLiteral("1.6.5.58")) {
        // Started first, because the base address used below is that of the running backend.
        backend.start();
        // With no prefix set on the backend, the paths in this file are written out in full,
        // "/api" included.
        backend.setApiPrefix(QString());
        ApiClient::setBaseUrl(backend.baseUrl());
        auth = vok::test::signedInAuth(backend, {});
        service = std::make_unique<UpdateService>(
            *auth, UpdateService::linuxDownloadBase(backend.baseUrl() + QStringLiteral("/updates/")), current);
    }
    ~UpdateServiceRun() { ApiClient::setBaseUrl(QString()); }

    void serveManifest(const QByteArray& text) {
        // The handler keeps its own copy of the text, since it runs later, once for each request.
        backend.on(QStringLiteral("GET"), kUpdManifest,
                   [text](const RecordedRequest&) { return FakeResponse::text(text, 200, "application/json"); });
    }
    // Runs the task to its end and returns the text of its exception. A task that succeeds gives
    // "(no failure)", which matches no expected message, so the comparison still fails.
    QString failureOf(QCoro::Task<Json> task) {
        std::exception_ptr error;
        QCoro::waitFor(vok::test::catching(std::move(task), error));
        if (!error) return QStringLiteral("(no failure)");
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    }
};

}  // namespace

class UpdateServiceTest : public QObject {
    Q_OBJECT
private slots:
    void compareVersions_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("build part after +") << "1.6.5+58" << "1.6.5.58" << 0;
        QTest::newRow("missing part is 0") << "1.6" << "1.6.0" << 0;
        QTest::newRow("numbers, not text") << "1.10" << "1.9" << 1;
        QTest::newRow("letters count 0") << "1.6.5.beta" << "1.6.5" << 0;
        QTest::newRow("older") << "1.6.5.58" << "1.7" << -1;
        QTest::newRow("blanks trimmed") << " 2.0 " << "1.99.99" << 1;
    }
    void compareVersions() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int got = compareVersionTexts(a, b);
        // Reduces the result to -1, 0 or 1, so the tests rely on its sign and not on its size.
        QCOMPARE(got > 0 ? 1 : got < 0 ? -1 : 0, sign);
        // A new program version has to be entered here, in the fixture's default and in the "same
        // version" row together.
        QCOMPARE(UpdateService::getCurrentVersion(), QStringLiteral("1.6.5.58"));
    }

    // The manifest decides; a bad one is no update, and the update server sees no session.
    void manifestOffers_data() {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("available");
        // Adds the two other fields a readable manifest has, so a row built with it differs only
        // in what it passes in.
        const auto manifest = [](Json m) {
            m["releaseDate"] = "2026-12-01";
            m["downloadUrl"] = "x";
            return QByteArray::fromStdString(m.dump());
        };
        QTest::newRow("same version") << manifest({{"version", "1.6.5+58"}}) << true << false;
        // A null changelog is accepted and read as an empty one.
        QTest::newRow("newer") << manifest({{"version", "1.7"}, {"changelog", nullptr}}) << true << true;
        // Built without the helper, which would add the missing downloadUrl.
        Json sinUrl = {{"version", "9.0"}, {"releaseDate", "2026-12-01"}};
        QTest::newRow("no downloadUrl") << QByteArray::fromStdString(sinUrl.dump()) << false << false;
        QTest::newRow("numeric version") << manifest({{"version", 9}}) << false << false;
        QTest::newRow("a list") << QByteArray::fromStdString(Json::array({1, 2}).dump()) << false << false;
        QTest::newRow("not JSON") << QByteArray("<html>") << false << false;
        // char(91) is an opening bracket, so this is 100000 nested lists that never close.
        QTest::newRow("nested too deep") << QByteArray(100000, char(91)) << false << false;
        // Valid in every other respect, with a version that would be newer, so only its size can
        // be the reason to refuse it.
        QTest::newRow("over 1 MB") << manifest({{"version", "9.0"}, {"changelog", std::string(1100000, 'x')}}) << false
                                   << false;
    }
    void manifestOffers() {
        QFETCH(QByteArray, manifest);
        QFETCH(bool, readable);
        QFETCH(bool, available);
        UpdateServiceRun run;
        run.serveManifest(manifest);
        // An unreadable manifest gives a plain false here, while checkForUpdates() below must
        // throw for the same text.
        QCOMPARE(vok::test::wait(run.service->isUpdateAvailable()), available);
        // value(0) yields an empty request if none was recorded, so the path comparison fails
        // instead of reading past the end of the list.
        const RecordedRequest sent = run.backend.requestsTo(QStringLiteral("GET"), kUpdManifest).value(0);
        QCOMPARE(sent.path, kUpdManifest);
        QVERIFY(!sent.hasHeader("Authorization"));
        QVERIFY(!sent.hasHeader("X-Tenant"));
        std::exception_ptr error;
        const auto info = QCoro::waitFor(vok::test::catching(run.service->checkForUpdates(), error));
        QCOMPARE(bool(error), !readable);
        // Past the comparison above, a readable row has raised no error, so info holds a value.
        if (readable) {
            QVERIFY(info->changelog.isEmpty());
            // No row carries a hash, and its absence must show as unset.
            QVERIFY(!info->sha256);
            QCOMPARE(info->releaseDate, QStringLiteral("2026-12-01"));
        }
    }

    void manifestUnreachableIsNoUpdate() {
        UpdateServiceRun run;
        run.backend.setStatus(QStringLiteral("GET"), kUpdManifest, 500);
        QCOMPARE(vok::test::wait(run.service->isUpdateAvailable()), false);
    }

    // The archive is read and hashed on a worker: the window's events go on meanwhile.
    // (The archive is a pipe whose second half is written only once the UI thread has
    // run an event; read on that thread, it would wait out the writer.)
    void theArchiveIsHashedOffTheUiThread() {
        UpdateServiceRun run;
        run.service->setPublicKey(QString());
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("archivo.tar.gz"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // 16 KiB fits in a Linux pipe's default buffer, so the first write does not have to wait
        // for the data to be read.
        const QByteArray half(16 * 1024, 'a');
        // Both flags are shared between the writer thread and the UI thread, hence atomic.
        std::atomic<bool> uiRan{false};
        std::atomic<bool> uiHeld{false};
        std::thread writer([&] {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);  // waits for the reader
            if (fd < 0) return;
            (void)!::write(fd, half.constData(), size_t(half.size()));
            // Queued to the application object, so it runs only when the UI thread gets back to
            // its event loop.
            QMetaObject::invokeMethod(qApp, [&uiRan] { uiRan = true; }, Qt::QueuedConnection);
            // Waits at most 500 times 10 ms, about 5 seconds. If the UI thread is blocked the
            // second half is still written, so the test fails instead of hanging.
            for (int i = 0; i < 500 && !uiRan; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            uiHeld = !uiRan;
            (void)!::write(fd, half.constData(), size_t(half.size()));
            ::close(fd);
        });
        VersionInfo info;
        // The hash covers both halves, so a reader that stopped after the first one would not
        // match.
        info.sha256 = QString::fromLatin1(QCryptographicHash::hash(half + half, QCryptographicHash::Sha256).toHex());
        QString error;
        // The exception is held back until the writer is joined, since destroying a thread that is
        // still joinable ends the program. The checks wait for the same reason, as a failing one
        // returns at once.
        try {
            vok::test::wait(run.service->verifyArchive(fifo, info));
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        writer.join();
        QCOMPARE(error, QString());
        QVERIFY(!uiHeld);
    }

    // A row with a failure text must throw exactly that text, and its message and applied values
    // are not read.
    void preparation_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");  // empty: a result
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("applied");
        QTest::newRow("backend object") << 200 << QByteArray(R"({"message":"ok","applied_count":3,"already_up_to_date":false})")
                                        << QString() << "ok" << 3;
        QTest::newRow("empty 200") << 200 << QByteArray() << QString()
                                   << "La base de datos del tenant fue preparada para la actualizacion." << 0;
        // The server's message is trimmed, " X " to "X", and the sentence about access is put
        // after it.
        QTest::newRow("403 with message") << 403 << QByteArray(R"({"message":" X "})")
                                          << "X No tienes acceso para completar esta accion." << QString() << 0;
        // A list carries no message, so the service's own sentence takes its place.
        QTest::newRow("403 without message")
            << 403 << QByteArray("[]")
            << "No se pudo preparar la base de datos del tenant. No tienes acceso para completar esta accion." << QString()
            << 0;
        // This one server error counts as success with nothing applied: the message says the cache
        // table already exists. Any other message, as in the next row, fails with the server's
        // text.
        QTest::newRow("500 cache table") << 500
                                         << QByteArray(R"({"message":"SQLSTATE: Table 'cache' already exists"})")
                                         << QString()
                                         << "Se omitio una verificacion de migracion no critica y la actualizacion "
                                            "continuara normalmente."
                                         << 0;
        QTest::newRow("500 other") << 500 << QByteArray(R"({"message":"Disco lleno"})") << "Disco lleno" << QString() << 0;
    }
    void preparation() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QFETCH(int, applied);
        UpdateServiceRun run;
        run.backend.on(QStringLiteral("POST"), kUpdPrepare, [status, body](const RecordedRequest&) {
            // An empty body is sent as a response without content, which is a case of its own for
            // the service.
            return body.isEmpty() ? FakeResponse::empty(status) : FakeResponse::text(body, status, "application/json");
        });
        if (!failure.isEmpty()) {
            QCOMPARE(run.failureOf(run.service->prepareTenantForUpdate()), failure);
        } else {
            const Json result = vok::test::wait(run.service->prepareTenantForUpdate());
            QCOMPARE(QString::fromStdString(result.value("message", std::string())), message);
            // The fallback of -1 matches no row, so a result without the count fails even where 0
            // is expected.
            QCOMPARE(result.value("applied_count", -1), applied);
        }
        const RecordedRequest sent = run.backend.requestsTo(QStringLiteral("POST"), kUpdPrepare).value(0);
        // Checked for the failing rows too, since the request is sent before its answer can be
        // judged.
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer tok"));
        QVERIFY(sent.body.isEmpty());
    }
};

VOK_TEST(UpdateServiceTest)
#include "update_service_tests.moc"
