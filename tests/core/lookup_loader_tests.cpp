/*
 * Tests the paged lookup read and the loader above it against a local fake backend. A page
 * function fetches one page number over HTTP, todasLasPaginas calls it page after page and joins
 * the rows, and LookupLoader wraps such a read in its loading, failed and loaded states. The cases
 * cover reading to the last page, the page bound, replies that hold no records, and a retry after
 * a failure. The backend is started before its address goes to the HTTP client.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/http_client.h"
#include "core/lookup_loader.h"
#include "models/json_readers.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::wait;

namespace {

// A paged resource of `count` rows, `perPage` a page, on a fake backend.
struct LookupPages {
    FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    explicit LookupPages(int count, int perPage) {
        // Ids run from 1 to `count`, so a row's id also tells its place: rows[449] holds id 450.
        std::vector<Json> rows;
        for (int i = 1; i <= count; ++i) rows.push_back(Json{{"id", i}});
        backend.resource(QStringLiteral("empleados")).seed(Json(rows)).perPage = perPage;
        // With an empty prefix the resource answers at /empleados itself, the path that reader()
        // asks for.
        backend.setApiPrefix(QString());
        backend.start();
        http = std::make_unique<HttpClient>(backend.baseUrl());
    }
    lookup::PageRead reader() {
        // The page function holds a bare pointer to the client, so it must not be called once this
        // LookupPages is gone.
        HttpClient* client = http.get();
        return [client](int page) -> QCoro::Task<Json> {
            HttpResponse r = co_await client->get(QStringLiteral("/empleados"), {{QStringLiteral("page"), QString::number(page)}});
            co_return std::move(r.data);
        };
    }
};

}  // namespace

class LookupLoaderTest : public QObject {
    Q_OBJECT
private slots:
    // Every page to the reply's last one: the employee on the third page of 200 is offered.
    void readsEveryPageToTheLast() {
        LookupPages pages(450, 200);
        const Json rows = wait(lookup::todasLasPaginas(pages.reader()));
        // 450 rows at 200 a page make pages of 200, 200 and 50.
        QCOMPARE(int(rows.size()), 450);
        QCOMPARE(rows[449]["id"], Json(450));
        // The exact list also shows that the pages are asked for in order and that no fourth
        // request follows the short page.
        QCOMPARE(pages.backend.requestTargets(), (QStringList{"GET /empleados?page=1", "GET /empleados?page=2",
                                                              "GET /empleados?page=3"}));
    }

    // A reply that claims a million pages is read to the bound, not forever.
    void stopsAtItsBound() {
        FakeBackend backend;
        backend.setApiPrefix(QString());
        backend.on(QStringLiteral("GET"), QStringLiteral("/x"), [](const RecordedRequest&) {
            return FakeResponse::json(Json{{"data", Json::array({Json{{"id", 1}}})}, {"last_page", 1000000}});
        });
        backend.start();
        HttpClient http(backend.baseUrl());
        const Json rows = wait(lookup::todasLasPaginas(
            [&http](int page) -> QCoro::Task<Json> {
                HttpResponse r = co_await http.get(QStringLiteral("/x"), {{QStringLiteral("page"), QString::number(page)}});
                co_return std::move(r.data);
            },
            4));
        // Each page holds one row, so the bound of 4 pages gives 4 rows from 4 requests.
        QCOMPARE(int(rows.size()), 4);
        QCOMPARE(backend.requests().size(), 4);
    }

    // What is no list of records fails the lookup, like an error status.
    void anUnreadablePageFailsTheLookup_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        // The bodies go out with status 200, so only their content can make the lookup fail.
        QTest::newRow("an HTML page") << QByteArray("<html><body>Mantenimiento</body></html>") << QByteArray("text/html");
        QTest::newRow("an empty body") << QByteArray() << QByteArray("text/plain");
        QTest::newRow("an object without data") << QByteArray(R"({"ok":true})") << QByteArray("application/json");
        QTest::newRow("rows that are no records") << QByteArray(R"([1,2,3])") << QByteArray("application/json");
    }
    void anUnreadablePageFailsTheLookup() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        FakeBackend backend;
        backend.setApiPrefix(QString());
        backend.on(QStringLiteral("GET"), QStringLiteral("/x"),
                   [body, type](const RecordedRequest&) { return FakeResponse::text(body, 200, type); });
        backend.start();
        HttpClient http(backend.baseUrl());
        try {
            wait(lookup::todasLasPaginas([&http](int) -> QCoro::Task<Json> {
                HttpResponse r = co_await http.get(QStringLiteral("/x"));
                co_return std::move(r.data);
            }));
            // Reached only if wait() returns normally; the expected path leaves through the
            // exception that wait() passes on.
            QFAIL("an unreadable reply read as a lookup");
        } catch (const JsonReadError& e) {
            QCOMPARE(e.text(), json_readers::kInvalidReply);
        }
    }

    // The loader: loading, failed with the error's text, loaded after a retry that
    // succeeds, the error gone.
    void failsWithTheErrorAndLoadsOnRetry() {
        LookupPages pages(3, 200);
        // The override makes the resource answer 500 until clearOverrides(); the three seeded rows
        // stay behind it for the retry.
        pages.backend.setStatus(QStringLiteral("GET"), QStringLiteral("/empleados"), 500, {{"message", "Servidor caído"}});
        auto read = pages.reader();
        // The loader takes a function that starts a read, not a task: a task runs once, and the
        // retry needs a new one.
        LookupLoader loader([read] { return lookup::todasLasPaginas(read); }, QStringLiteral("Error cargando empleados: "));
        // The spy is connected before the first load, or the change to loading would be missed.
        QSignalSpy changed(&loader, &LookupLoader::changed);
        QVERIFY(!wait(loader.load()));
        QVERIFY(loader.failed());
        QCOMPARE(loader.error(), QStringLiteral("Error cargando empleados: Servidor caído"));
        QCOMPARE(loader.rows(), Json::array());
        QCOMPARE(changed.size(), 2);  // loading, failed
        pages.backend.clearOverrides();
        QVERIFY(wait(loader.load()));
        QVERIFY(loader.loaded());
        QCOMPARE(loader.error(), QString());
        QCOMPARE(int(loader.rows().size()), 3);
    }
};
VOK_TEST(LookupLoaderTest)

#include "lookup_loader_tests.moc"
