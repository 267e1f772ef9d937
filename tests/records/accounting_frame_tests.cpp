/*
 * Checks how accounting replies are turned into pages and records, and how a record service moves
 * from a hyphenated path to its underscore twin. The first half feeds JSON text straight to the
 * reply functions, with an empty expected text meaning that the read must throw. The second half
 * sends real requests to a fake backend and compares the recorded targets in order. The path a
 * service has settled on lasts as long as the service, so each of those cases builds its own.
 */
#include <QTest>

#include "core/http_client.h"
#include "core/record_replies.h"
#include "models/json_readers.h"
#include "core/record_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::wait;

namespace {

// Parsing an empty text would throw here in the test, so it becomes a null value, which stands for
// a reply without a body.
Json accountingJson(const QByteArray& text) { return text.isEmpty() ? Json() : Json::parse(text.toStdString()); }

// A RecordService on the hyphen path with its underscore fallback, over a plain client.
struct FallbackRun {
    // Members are destroyed in reverse order: the service goes before the client it was built on,
    // and the client before the backend it talks to.
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<RecordService> service;
    FallbackRun() {
        // Started before the client is built, because the client is given the address of the
        // running backend.
        backend.start();
        // With no prefix the recorded targets begin directly at the service's own path.
        backend.setApiPrefix(QString());
        http = std::make_unique<HttpClient>(backend.baseUrl());
        service = std::make_unique<RecordService>(*http, QStringLiteral("/cosas-x"),
                                                  RecordService::UnderscoreFallback{QStringLiteral("/cosas_x")});
    }
    // One entry per request in order of arrival, written as method, path and query, so a repeat on
    // the other path shows up as an entry of its own.
    QStringList paths() const { return backend.requestTargets(); }
};

}  // namespace

class AccountingRepliesTest : public QObject {
    Q_OBJECT
private slots:
    // The accounting list policy: an object as it is, a bare list wrapped, anything else a
    // failed read (expected empty).
    void paginaContable_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("expected");
        // The total stays the text "7": at this step nothing inside the object is converted.
        QTest::newRow("object as it is") << QByteArray(R"({"data":[{"id":1}],"meta":{"total":"7"}})")
                                         << QByteArray(R"({"data":[{"id":1}],"meta":{"total":"7"}})");
        QTest::newRow("bare list") << QByteArray(R"([{"id":1},{"id":2}])")
                                   << QByteArray(R"({"data":[{"id":1},{"id":2}],"meta":{},"links":{}})");
        // Valid JSON, but a string and so neither an object nor a list.
        QTest::newRow("text") << QByteArray(R"("nada")") << QByteArray();
        QTest::newRow("empty body") << QByteArray() << QByteArray();
    }
    void paginaContable() {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, expected);
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(JsonReadError, record_replies::paginaContable(accountingJson(reply)));
            return;
        }
        // Compared as dumped text, which is stricter than comparing values: 7 and 7.0 are equal as
        // numbers but differ as text.
        QCOMPARE(record_replies::paginaContable(accountingJson(reply)).dump(), accountingJson(expected).dump());
    }

    // Page numbers: an integer as is, else its text read, else 1, 1 and 0; `meta` that is
    // no map reads as empty; `data` that is no list of records fails the read and keeps
    // the rows shown (rows 5).
    void tomarPaginaContable_data() {
        QTest::addColumn<QByteArray>("pagina");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("pages");
        // The last column joins current page, last page and total, so "2/3/7" is page 2 of 3 with
        // 7 records.
        QTest::newRow("integers") << QByteArray(R"({"data":[{},{}],"meta":{"current_page":2,"last_page":3,"total":7}})") << 2
                                  << "2/3/7";
        QTest::newRow("texts") << QByteArray(R"({"data":[{}],"meta":{"current_page":"2","last_page":"3","total":"7"}})") << 1
                               << "2/3/7";
        // Each number falls back by itself: 2.0 is a real and not an integer, "tres" cannot be
        // read and 7.5 is no whole number, giving 1, 1 and 0. The row is still taken, as bad page
        // numbers do not fail the read.
        QTest::newRow("reals and words") << QByteArray(R"({"data":[{}],"meta":{"current_page":2.0,"last_page":"tres","total":7.5}})")
                                         << 1 << "1/1/0";
        QTest::newRow("no meta") << QByteArray(R"({"data":[{},{},{}]})") << 3 << "1/1/0";
        QTest::newRow("meta a list") << QByteArray(R"({"data":[{}],"meta":[2,3]})") << 1 << "1/1/0";
        // The page numbers in `meta` are good, but the 4s must not appear in the state, because
        // the read fails as a whole.
        QTest::newRow("data an object") << QByteArray(R"({"data":{"id":1},"meta":{"current_page":4,"last_page":4}})") << 5
                                        << "1/1/0";
        QTest::newRow("rows of numbers") << QByteArray(R"({"data":[1,2],"meta":{"current_page":4,"last_page":4}})") << 5
                                         << "1/1/0";
        QTest::newRow("not an object") << QByteArray(R"(true)") << 5 << "1/1/0";
    }
    void tomarPaginaContable() {
        QFETCH(QByteArray, pagina);
        QFETCH(int, rows);
        QFETCH(QString, pages);
        record_replies::PageState state;
        // Five old rows, a count that no readable case produces, so finding five afterwards means
        // that they were kept.
        state.rows = Json::array({1, 2, 3, 4, 5});
        // The row count doubles as the sign of failure: 5 expects a throw, any other number
        // expects success.
        const bool readable = rows != 5;
        try {
            record_replies::tomarPaginaContable(accountingJson(pagina), state);
            QVERIFY(readable);
        } catch (const JsonReadError&) {
            QVERIFY(!readable);
        }
        // Runs after a failure too, which is how the test sees that the old rows survived the
        // exception.
        QCOMPARE(int(state.rows.size()), rows);
        QCOMPARE(QStringLiteral("%1/%2/%3").arg(state.currentPage).arg(state.lastPage).arg(state.total), pages);
    }

    // The edit form's record and the view's differ on a `data` that is no object.
    void unwraps_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("edicion");
        QTest::addColumn<QByteArray>("vista");
        // The wrapper is dropped along with its other keys, so "x" is gone from both results.
        QTest::newRow("data object") << QByteArray(R"({"data":{"id":1},"x":2})") << QByteArray(R"({"id":1})")
                                     << QByteArray(R"({"id":1})");
        // A null `data` counts as no wrapper: both functions return the reply whole, with the null
        // key still in it.
        QTest::newRow("data null") << QByteArray(R"({"data":null,"id":3})") << QByteArray(R"({"data":null,"id":3})")
                                   << QByteArray(R"({"data":null,"id":3})");
        // Empty: the read fails, never an empty form or view.
        QTest::newRow("data a list") << QByteArray(R"({"data":[1],"id":4})") << QByteArray()
                                     << QByteArray(R"({"data":[1],"id":4})");
        QTest::newRow("no data") << QByteArray(R"({"id":5})") << QByteArray(R"({"id":5})") << QByteArray(R"({"id":5})");
        // A list fails in both even though its one element would do as a record; it is not
        // unpacked.
        QTest::newRow("a list") << QByteArray(R"([{"id":6}])") << QByteArray() << QByteArray();
        QTest::newRow("a text") << QByteArray(R"("ok")") << QByteArray() << QByteArray();
        QTest::newRow("an HTML page as text") << QByteArray(R"("<html></html>")") << QByteArray() << QByteArray();
    }
    void unwraps() {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, edicion);
        QFETCH(QByteArray, vista);
        if (edicion.isEmpty()) QVERIFY_THROWS_EXCEPTION(JsonReadError, record_replies::registroEdicion(accountingJson(reply)));
        else QCOMPARE(record_replies::registroEdicion(accountingJson(reply)).dump(), accountingJson(edicion).dump());
        if (vista.isEmpty()) QVERIFY_THROWS_EXCEPTION(JsonReadError, record_replies::registroVista(accountingJson(reply)));
        else QCOMPARE(record_replies::registroVista(accountingJson(reply)).dump(), accountingJson(vista).dump());
    }

    void mapaEstrictoNamesTheKind_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("list") << QByteArray("[1]") << "Expected a Map, got List<dynamic>";
        // The empty text becomes a null value through accountingJson, hence "Null" in the message.
        QTest::newRow("null") << QByteArray() << "Expected a Map, got Null";
        QTest::newRow("bool") << QByteArray("true") << "Expected a Map, got bool";
    }
    void mapaEstrictoNamesTheKind() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        try {
            record_replies::mapaEstricto(accountingJson(reply));
            // Reached only if nothing was thrown; without it a call that accepts the reply would
            // pass unnoticed.
            QFAIL("no failure");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        // The accepting side, where a map comes back unchanged.
        QCOMPARE(record_replies::mapaEstricto(Json::parse(R"({"a":1})")).dump(), std::string(R"({"a":1})"));
    }
};

// A service starts on the hyphen path and leaves it only when a 404 there is followed by a success
// on the underscore path. The tests follow that state through basePath() and the recorded
// requests.
class UnderscoreFallbackTest : public QObject {
    Q_OBJECT
private slots:
    // A 404 on the hyphen path is asked once more on the other; its success moves the
    // service there for good.
    void switchesAfterTheRepeatSucceeds() {
        FallbackRun run;
        run.backend.onJson("GET", "/cosas-x", {{"message", "no"}}, 404);
        run.backend.onJson("GET", "/cosas_x", {{"data", Json::array({{{"id", 1}}})}});
        const Json page = wait(run.service->listar(RecordService::accountingQuery(1, 50), RecordService::ListReply::Accounting));
        QCOMPARE(page["data"].size(), size_t(1));
        // The query goes along unchanged with the repeat.
        QCOMPARE(run.paths(), QStringList({"GET /cosas-x?page=1&per_page=50", "GET /cosas_x?page=1&per_page=50"}));
        QCOMPARE(run.service->basePath(), QStringLiteral("/cosas_x"));
        wait(run.service->listar(RecordService::accountingQuery(2, 50), RecordService::ListReply::Accounting));
        QCOMPARE(run.paths().last(), QStringLiteral("GET /cosas_x?page=2&per_page=50"));
        // Three and not four: page 2 went straight to the underscore path without trying the
        // hyphen one again.
        QCOMPARE(run.paths().size(), 3);
    }

    // The repeat carries the same method, sub-path and body bytes; its failure is the
    // result and leaves the hyphen path.
    void postRepeatedWithTheSameBody() {
        FallbackRun run;
        run.backend.onJson("POST", "/cosas-x/update/4", {{"message", "no"}}, 404);
        // The first answer is 404 and the repeat gives 500, so the status that reaches the caller
        // tells which of the two failures was passed on.
        run.backend.onJson("POST", "/cosas_x/update/4", {{"message", "falló"}}, 500);
        // Chosen to betray any rewriting of the body: 1.0 could turn into 1, the keys could be
        // sorted, and ñ could be escaped.
        const Json body = Json::parse(R"({"b":1.0,"a":"ñ"})");
        try {
            wait(run.service->actualizarRespuesta(4, body));
            QFAIL("no failure");
        } catch (const HttpError& e) {
            QCOMPARE(e.status, 500);
        }
        const QList<RecordedRequest> reqs = run.backend.requests();
        QCOMPARE(reqs.size(), 2);
        QCOMPARE(reqs[1].path, QStringLiteral("/cosas_x/update/4"));
        QCOMPARE(reqs[1].body, reqs[0].body);
        QCOMPARE(reqs[0].body, QByteArray(R"({"b":1.0,"a":"ñ"})"));
        // A failed repeat does not count as finding the right path, so the next call would start
        // from the hyphen again.
        QCOMPARE(run.service->basePath(), QStringLiteral("/cosas-x"));
    }

    // What passes on without a repeat: another status, no reply at all, a 404 once on
    // the underscore path.
    void otherFailuresPassOn() {
        {
            FallbackRun run;
            run.backend.onJson("GET", "/cosas-x/3", {{"message", "caído"}}, 500);
            QVERIFY_THROWS_EXCEPTION(HttpError, wait(run.service->obtenerRespuesta(3)));
            // One request only: a 500 says nothing about the path being wrong.
            QCOMPARE(run.paths(), QStringList({"GET /cosas-x/3"}));
        }
        {
            FallbackRun run;
            run.backend.onJson("GET", "/cosas-x", {{"message", "no"}}, 404);
            // An empty list is a success too, so it is enough to move the service to this path.
            run.backend.onJson("GET", "/cosas_x", Json::array());
            run.backend.onJson("DELETE", "/cosas_x/9", {{"message", "no existe"}}, 404);
            // Makes the switch that the delete below depends on. With an empty query the recorded
            // target has no question mark.
            wait(run.service->listar({}, RecordService::ListReply::Accounting));
            try {
                wait(run.service->eliminar(9));
                QFAIL("no failure");
            } catch (const HttpError& e) {
                QCOMPARE(e.status, 404);
            }
            // The delete appears once and on the underscore path alone: after the switch a 404 is
            // taken as the answer for that record.
            QCOMPARE(run.paths(), QStringList({"GET /cosas-x", "GET /cosas_x", "DELETE /cosas_x/9"}));
        }
        {
            // Nothing listens on the port: a connection failure, not a 404.
            auto closed = std::make_unique<vok::test::FakeBackend>();
            // Started and then destroyed to obtain the address of a port that was just in use and
            // on which the backend no longer listens.
            closed->start();
            const QString url = closed->baseUrl();
            closed.reset();
            HttpClient http(url);
            RecordService service(http, QStringLiteral("/cosas-x"), RecordService::UnderscoreFallback{QStringLiteral("/cosas_x")});
            try {
                wait(service.obtenerRespuesta(1));
                QFAIL("no failure");
            } catch (const HttpError& e) {
                // Status 0 marks a failure without any HTTP reply, which keeps it apart from a
                // 404.
                QCOMPARE(e.status, 0);
            }
            // No answer is no reason to change path, so the service stays where it began.
            QCOMPARE(service.basePath(), QStringLiteral("/cosas-x"));
        }
    }
};

VOK_TEST(AccountingRepliesTest)
VOK_TEST(UnderscoreFallbackTest)

#include "accounting_frame_tests.moc"
