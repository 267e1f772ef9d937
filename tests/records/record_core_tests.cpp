/*
 * Checks how server replies become pages, lists, records and cell texts, how the record service
 * builds its requests, and how a choice field holds its value. Most tests are table-driven: a slot
 * ending in _data fills columns, and the slot of the same name runs once for each row, fetching
 * the columns by name and type. The reply and value tables carry raw bytes that go through
 * recordJson, so the readers see what a server would send. The service tests send real requests
 * through an HttpClient to a fake backend, let wait finish each call, and then look at the result
 * or at the requests the backend recorded.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/http_client.h"
#include "core/record_replies.h"
#include "core/record_service.h"
#include "core/record_values.h"
#include "documents/moneda_carta.h"
#include "models/json_readers.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "widgets/choice_field.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::wait;

namespace {

// An empty body becomes a null Json instead of being parsed. The parser throws its own error type
// on empty input, which the JsonReadError handlers below would not catch, so the empty body rows
// would break before reaching the reader under test.
Json recordJson(const QByteArray& text) { return text.isEmpty() ? Json() : Json::parse(text.toStdString()); }

// Page 5 of 6 of 70 records, 5 rows shown: what a failed read must leave as it was.
record_replies::PagedListState paginaCinco() {
    // None of these numbers occurs in the replies of the tables that start from this state. A
    // result of 5/6/70 with 5 rows therefore shows that the old state was kept, not that a page
    // happened to match it. Keep that in mind when adding rows.
    record_replies::PagedListState st;
    st.rows = Json::array({1, 2, 3, 4, 5});
    st.currentPage = 5;
    st.lastPage = 6;
    st.total = 70;
    return st;
}

// Whether `read` failed with JsonReadError.
template <class Read>
bool readFails(Read read) {
    // Only JsonReadError counts as a failed read; an exception of another type leaves this helper
    // and breaks the test instead of passing as an expected failure.
    try {
        read();
    } catch (const JsonReadError&) {
        return true;
    }
    return false;
}

// A RecordService on "/cosas" over the fake backend's plain client.
struct CosasRun {
    // The declaration order matters: members are destroyed in reverse, so the service goes before
    // the client it was built on, and the client before the backend it talks to.
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<RecordService> service;
    CosasRun() {
        // The backend is started and its prefix emptied before baseUrl() is read for the client.
        // With no prefix, the tests can register and look up bare paths such as "/cosas".
        backend.start();
        backend.setApiPrefix(QString());
        http = std::make_unique<HttpClient>(backend.baseUrl());
        service = std::make_unique<RecordService>(*http, QStringLiteral("/cosas"));
    }
    // The handler runs later, when a request arrives, so it captures the body by value; a
    // reference could outlive the caller's temporary. The status stays at FakeResponse's default,
    // and the tests that need another one register their own handler.
    void replyRaw(const QString& method, const QString& path, const QByteArray& body) {
        backend.on(method, path, [body](const RecordedRequest&) {
            FakeResponse r;
            r.body = body;
            return r;
        });
    }
};

}  // namespace

// pagina and paginaConMeta each bring a reply to a form that tomarPagina then copies into an
// existing PagedListState, while leerPagina, listaLocal and registro return a fresh result. An
// unreadable reply is reported by throwing JsonReadError.
class RecordRepliesTest : public QObject {
    Q_OBJECT
private slots:
    // The shapes a paged list's reply can take; any other is a failed read, never an
    // empty page (expected empty).
    void pagedReply_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("expected");
        // A bare list has no page numbers, so they are made up from it: page 1 of 1, with the
        // list's length, 2, as the total.
        QTest::newRow("bare list of 2") << QByteArray(R"([{"id":1},{"id":2}])")
                                        << QByteArray(R"({"data":[{"id":1},{"id":2}],"meta":{"current_page":1,"last_page":1,"total":2}})");
        // The whole reply is placed under "meta", which is why the rows appear twice in the
        // expected text. The page numbers are then found in "meta" for this shape as well as for
        // the bare list.
        QTest::newRow("data beside page numbers")
            << QByteArray(R"({"data":[{"id":1}],"current_page":2,"last_page":3,"total":25})")
            << QByteArray(R"({"data":[{"id":1}],"meta":{"data":[{"id":1}],"current_page":2,"last_page":3,"total":25}})");
        QTest::newRow("map without data") << QByteArray(R"({"message":"ok"})") << QByteArray();
        QTest::newRow("text") << QByteArray(R"("nada")") << QByteArray();
        QTest::newRow("an HTML page handed back as text") << QByteArray(R"("<html><body>Mantenimiento</body></html>")")
                                                          << QByteArray();
        QTest::newRow("empty body") << QByteArray() << QByteArray();
    }
    void pagedReply() {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, expected);
        if (expected.isEmpty()) {
            try {
                record_replies::pagina(recordJson(reply));
                QFAIL("an unreadable reply read as a page");
            } catch (const JsonReadError& e) {
                // The message is checked too, so a read that fails with some other text does not
                // pass.
                QCOMPARE(e.text(), json_readers::kInvalidReply);
            }
            return;
        }
        // Texts are compared instead of Json values because Json equality takes 2 and 2.0 as the
        // same number, while the dumped text tells them apart.
        QCOMPARE(record_replies::pagina(recordJson(reply)).dump(), recordJson(expected).dump());
    }

    // Taking a page: numbers are JSON integers at the top level; a failure keeps what was
    // taken before it (the new rows, an earlier number).
    void takingAPage_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("required");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("pages");  // current/last/total afterwards
        QTest::newRow("page 2 of 3") << QByteArray(R"({"data":[{"id":1},{"id":2}],"current_page":2,"last_page":3,"total":25})")
                                     << true << false << 2 << "2/3/25";
        QTest::newRow("bare list") << QByteArray(R"([{},{},{}])") << true << false << 3 << "1/1/3";
        // pagina puts the whole reply under "meta", so these numbers end up one level too deep and
        // count as missing. The row is already taken by then, hence 1 row beside the old 5/6/70.
        QTest::newRow("numbers only in a nested meta")
            << QByteArray(R"({"data":[{"id":9}],"meta":{"current_page":2,"last_page":3,"total":25}})") << true << true << 1
            << "5/6/70";
        // 2.0 is a whole number but not a JSON integer, so the first number already fails. The
        // empty row list was taken before it, which leaves 0 rows with the old page numbers.
        QTest::newRow("real page number") << QByteArray(R"({"data":[],"current_page":2.0,"last_page":3,"total":9})")
                                          << true << true << 0 << "5/6/70";
        // The numbers are taken in the order current, last, total. Page 2 is stored, then the text
        // "3" stops the reading, so the last page and the total keep their old 6 and 70.
        QTest::newRow("text last page") << QByteArray(R"({"data":[],"current_page":2,"last_page":"3","total":9})")
                                        << true << true << 0 << "2/6/70";
        // Without required, absent numbers get defaults: the last page becomes 1 and the total
        // becomes the number of rows, here 1. The current page is present and is taken as 4.
        QTest::newRow("missing numbers, tolerant") << QByteArray(R"({"data":[{}],"current_page":4})") << false << false << 1
                                                   << "4/1/1";
        // Tolerance covers a missing number, not one of the wrong kind. Unlike the required rows
        // above, the failure here also leaves the rows untouched, so all 5 old ones remain.
        QTest::newRow("text total, tolerant: nothing taken") << QByteArray(R"({"data":[],"total":"9"})") << false << true
                                                             << 5 << "5/6/70";
        QTest::newRow("data not a list") << QByteArray(R"({"data":{"id":1}})") << true << true << 5 << "5/6/70";
        // A list without a single object is refused before the old rows are replaced. A mixed list
        // is treated differently: listPolicies below reads one object and a 5 as a page of two.
        QTest::newRow("rows that are no records") << QByteArray(R"([1,"x",null])") << true << true << 5 << "5/6/70";
        QTest::newRow("rows that are lists, tolerant") << QByteArray(R"({"data":[[1],[2]],"current_page":1})") << false
                                                       << true << 5 << "5/6/70";
    }
    void takingAPage() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, required);
        QFETCH(bool, fails);
        QFETCH(int, rows);
        QFETCH(QString, pages);
        // Each row starts from a fresh state, since a failed read may leave it partly changed.
        record_replies::PagedListState st = paginaCinco();
        // Both steps run inside the lambda, so it makes no difference here whether pagina refuses
        // the reply or tomarPagina refuses a number.
        const bool failed =
            readFails([&] { record_replies::tomarPagina(record_replies::pagina(recordJson(reply)), st, required); });
        QCOMPARE(failed, fails);
        QCOMPARE(int(st.rows.size()), rows);
        QCOMPARE(QStringLiteral("%1/%2/%3").arg(st.currentPage).arg(st.lastPage).arg(st.total), pages);
    }

    // The lenient page reading of the purchasing and stock lists: page numbers in any text
    // form, else those of the page asked for (3 here); a failure is told, never an empty page.
    void readingALenientPage_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("failure");  // empty: the read succeeds
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("pages");  // current/last/total
        QTest::newRow("page 2 of 4") << QByteArray(R"({"data":[{"id":1}],"meta":{"current_page":2,"last_page":4,"total":31}})")
                                     << QString() << 1 << "2/4/31";
        QTest::newRow("numbers as text") << QByteArray(R"({"data":[],"meta":{"current_page":"2","last_page":"4","total":"31"}})")
                                         << QString() << 0 << "2/4/31";
        // The fallback is the page asked for, 3, as both current and last page, with a total of 0.
        // The two rows are not counted into the total, unlike in the tolerant reading of
        // tomarPagina.
        QTest::newRow("no meta: the page asked for") << QByteArray(R"({"data":[{},{}]})") << QString() << 2 << "3/3/0";
        // Each number falls back by itself when it can't be read as an integer: 2.5 and "x" give
        // way to 3, and true gives way to 0.
        QTest::newRow("unreadable numbers") << QByteArray(R"({"data":[],"meta":{"current_page":2.5,"last_page":"x","total":true}})")
                                            << QString() << 0 << "3/3/0";
        QTest::newRow("meta not an object is ignored") << QByteArray(R"({"data":[],"meta":[1]})") << QString() << 0 << "3/3/0";
        // Readable numbers are pulled to the nearest limit instead of being refused: page 0
        // becomes 1, the last page is cut to 1000000000, which still fits an int, and a total of
        // -4 becomes 0.
        QTest::newRow("out of range kept in range")
            << QByteArray(R"({"data":[],"meta":{"current_page":0,"last_page":99999999999,"total":-4}})") << QString() << 0
            << "1/1000000000/0";
        // The same two-row list gives 1/1/2 through pagina; here it counts as a reply without meta
        // and gets the numbers of the page asked for.
        QTest::newRow("bare list") << QByteArray(R"([{"id":1},{"id":2}])") << QString() << 2 << "3/3/0";
        QTest::newRow("null data is no rows") << QByteArray(R"({"data":null})") << QString() << 0 << "3/3/0";
        // Data of another kind fails with the text the caller passed as the third argument,
        // whereas the rows below fail with the shared kInvalidReply.
        QTest::newRow("data not a list") << QByteArray(R"({"data":{"id":1}})") << "filas no es una lista" << 0 << "";
        QTest::newRow("a text") << QByteArray(R"("<html>")") << json_readers::kInvalidReply << 0 << "";
        QTest::newRow("numbers") << QByteArray("[1,2,3]") << json_readers::kInvalidReply << 0 << "";
        QTest::newRow("texts under data") << QByteArray(R"({"data":["a","b"]})") << json_readers::kInvalidReply << 0 << "";
        QTest::newRow("an empty body") << QByteArray() << json_readers::kInvalidReply << 0 << "";
    }
    void readingALenientPage() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, failure);
        QFETCH(int, rows);
        QFETCH(QString, pages);
        try {
            const record_replies::PageState p =
                record_replies::leerPagina(recordJson(reply), 3, QStringLiteral("filas no es una lista"));
            // Reached only when the read returned. Without this check, a row that expects a
            // failure would go on to the count comparison and report a confusing mismatch.
            QVERIFY2(failure.isEmpty(), "the read should have failed");
            QCOMPARE(int(p.rows.size()), rows);
            QCOMPARE(QStringLiteral("%1/%2/%3").arg(p.currentPage).arg(p.lastPage).arg(p.total), pages);
        } catch (const JsonReadError& e) {
            // On a row that should succeed, failure is empty, so an unexpected exception fails
            // here and its message is shown in the comparison.
            QCOMPARE(QString::fromUtf8(e.what()), failure);
        }
    }

    // A `{"data", "meta"}` reply as the strict reading takes it: null parts are empty, a
    // part of another kind fails the read and keeps what was shown.
    void takingAPageWithMeta_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("pages");  // rows/current/last/total afterwards
        QTest::newRow("page 2 of 3") << QByteArray(R"({"data":[{"id":1}],"meta":{"current_page":2,"last_page":3,"total":21}})")
                                     << false << "1/2/3/21";
        // With no meta the numbers come from the rows: page 1 of 1 and a total of 2.
        QTest::newRow("no meta: one page of its rows") << QByteArray(R"({"data":[{},{}]})") << false << "2/1/1/2";
        QTest::newRow("null data and meta") << QByteArray(R"({"data":null,"meta":null})") << false << "0/1/1/0";
        // leerPagina ignores a meta of this kind; this reading refuses it and leaves the rows and
        // all three numbers as they were.
        QTest::newRow("meta not an object") << QByteArray(R"({"data":[],"meta":[1]})") << true << "5/5/6/70";
        QTest::newRow("data not a list") << QByteArray(R"({"data":{"a":1}})") << true << "5/5/6/70";
        // The page number is refused as text even though the test passes false for required,
        // because that flag excuses missing numbers only. The old rows are kept too.
        QTest::newRow("page as text") << QByteArray(R"({"data":[],"meta":{"current_page":"2"}})") << true << "5/5/6/70";
        // pagina accepts a bare list; paginaConMeta insists on an object around the rows.
        QTest::newRow("a bare list") << QByteArray(R"([{"id":1}])") << true << "5/5/6/70";
        QTest::newRow("a text") << QByteArray(R"("nada")") << true << "5/5/6/70";
    }
    void takingAPageWithMeta() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, fails);
        QFETCH(QString, pages);
        record_replies::PagedListState st = paginaCinco();
        const bool failed =
            readFails([&] { record_replies::tomarPagina(record_replies::paginaConMeta(recordJson(reply)), st, false); });
        QCOMPARE(failed, fails);
        QCOMPARE(QStringLiteral("%1/%2/%3/%4").arg(st.rows.size()).arg(st.currentPage).arg(st.lastPage).arg(st.total),
                 pages);
    }

    // A local list's rows; a reply that holds no list is a failed read (expected empty).
    void localList_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("list, non-objects dropped") << QByteArray(R"([{"id":1},2,"x",null,{"id":3}])")
                                                   << QByteArray(R"([{"id":1},{"id":3}])");
        // Dropping non-objects must not turn a wrong reply into an empty list. If nothing is left
        // of a list that had items, the read fails; the row above passes because two objects
        // remain.
        QTest::newRow("numbers") << QByteArray("[1,2,3]") << QByteArray();
        QTest::newRow("texts") << QByteArray(R"(["a","b"])") << QByteArray();
        // The expected text is the two characters [], not an empty byte array, so this row takes
        // the success path and shows that a truly empty list is a valid answer.
        QTest::newRow("empty list") << QByteArray("[]") << QByteArray("[]");
        QTest::newRow("data list") << QByteArray(R"({"data":[{"id":4}],"total":1})") << QByteArray(R"([{"id":4}])");
        QTest::newRow("data not a list") << QByteArray(R"({"data":{"id":4}})") << QByteArray();
        QTest::newRow("object without data") << QByteArray(R"({"id":4})") << QByteArray();
        QTest::newRow("text") << QByteArray(R"("x")") << QByteArray();
        QTest::newRow("empty body") << QByteArray() << QByteArray();
    }
    void localList() {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, expected);
        if (expected.isEmpty()) {
            try {
                record_replies::listaLocal(recordJson(reply));
                QFAIL("an unreadable reply read as a list");
            } catch (const JsonReadError& e) {
                QCOMPARE(e.text(), json_readers::kInvalidReply);
            }
            return;
        }
        QCOMPARE(record_replies::listaLocal(recordJson(reply)).dump(), recordJson(expected).dump());
    }

    // registro returns the object under the given key. When the key is absent or null, the whole
    // reply is taken as the record, extra keys included. A wrapper of another kind fails instead
    // of falling back, so {"actividad":[1]} is not mistaken for a bare record.
    void recordUnderItsWrapper_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("expected");  // empty: the read fails
        QTest::newRow("wrapped") << QByteArray(R"({"actividad":{"id":14},"ok":true})") << QByteArray(R"({"id":14})");
        QTest::newRow("bare record") << QByteArray(R"({"id":14,"tipo":"Llamada"})")
                                     << QByteArray(R"({"id":14,"tipo":"Llamada"})");
        QTest::newRow("wrapper null falls back") << QByteArray(R"({"actividad":null,"id":3})")
                                                 << QByteArray(R"({"actividad":null,"id":3})");
        QTest::newRow("wrapper not an object") << QByteArray(R"({"actividad":[1]})") << QByteArray();
        QTest::newRow("list") << QByteArray(R"([{"id":1}])") << QByteArray();
        QTest::newRow("text") << QByteArray(R"("hola")") << QByteArray();
    }
    void recordUnderItsWrapper() {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, expected);
        try {
            const Json r = record_replies::registro(recordJson(reply), "actividad");
            // Stops a row that expects a failure when the read returned a record after all; the
            // catch below makes the opposite check.
            QVERIFY(!expected.isEmpty());
            QCOMPARE(r.dump(), recordJson(expected).dump());
        } catch (const JsonReadError& e) {
            QVERIFY2(expected.isEmpty(), qPrintable(e.text()));
            QVERIFY(e.text().contains(QStringLiteral("no es un objeto")));
        }
    }
};

class RecordValuesTest : public QObject {
    Q_OBJECT
private slots:
    // A dash stands for a value that isn't there, whether the key is missing or a step on the path
    // is null, empty or a scalar. A text that is present but empty stays empty, so the two cases
    // remain distinguishable in a table.
    void cellAtAPath_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        const QByteArray row = R"({"id":7,"tipo":"","monto":12.0,"cliente":{"nombre":"Ana"},"oportunidad":null,
                                   "usuario":{},"direccion":{"cliente":{"nombre":"Luz"}}})";
        QTest::newRow("plain") << row << "id" << "7";
        QTest::newRow("empty text stays empty") << row << "tipo" << "";
        QTest::newRow("real keeps its point") << row << "monto" << "12.0";
        QTest::newRow("nested") << row << "cliente.nombre" << "Ana";
        QTest::newRow("two levels") << row << "direccion.cliente.nombre" << "Luz";
        QTest::newRow("nested object null") << row << "oportunidad.etapa" << "-";
        QTest::newRow("nested key missing") << row << "usuario.name" << "-";
        QTest::newRow("missing") << row << "estado" << "-";
        // The path goes on below the number 7, which has no keys. The result has to be the dash,
        // not an exception from indexing a number.
        QTest::newRow("through a scalar") << row << "id.nombre" << "-";
    }
    void cellAtAPath() {
        QFETCH(QByteArray, row);
        QFETCH(QString, path);
        QFETCH(QString, text);
        QCOMPARE(record_values::textAtPath(recordJson(row), path.toStdString()), text);
    }

    // One table runs the same value through three readings because their rules differ. An id takes
    // integers and integer text but no reals, so 7.0 gives none. activo is true for true, 1, 1.0
    // and "1". banderaPredeterminada also accepts other non-zero numbers such as 2 and 7.0, yet of
    // the texts only "1", not "7" or "true".
    void rowIdAndFlags_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("id");  // "none" for none
        QTest::addColumn<bool>("activo");
        QTest::addColumn<bool>("predeterminada");
        QTest::newRow("true") << QByteArray("true") << "none" << true << true;
        QTest::newRow("false") << QByteArray("false") << "none" << false << false;
        QTest::newRow("1") << QByteArray("1") << "1" << true << true;
        QTest::newRow("1.0") << QByteArray("1.0") << "none" << true << true;
        QTest::newRow("2") << QByteArray("2") << "2" << false << true;
        QTest::newRow("0") << QByteArray("0") << "0" << false << false;
        QTest::newRow("7.0") << QByteArray("7.0") << "none" << false << true;
        QTest::newRow("text 1") << QByteArray(R"("1")") << "1" << true << true;
        QTest::newRow("text 7") << QByteArray(R"("7")") << "7" << false << false;
        QTest::newRow("text true") << QByteArray(R"("true")") << "none" << false << false;
        QTest::newRow("text abc") << QByteArray(R"("abc")") << "none" << false << false;
        QTest::newRow("null") << QByteArray("null") << "none" << false << false;
        QTest::newRow("list") << QByteArray("[1]") << "none" << false << false;
    }
    void rowIdAndFlags() {
        QFETCH(QByteArray, value);
        QFETCH(QString, id);
        QFETCH(bool, activo);
        QFETCH(bool, predeterminada);
        const Json v = recordJson(value);
        // The inner braces make a key and value pair, so this is the object {"id": v}. The id
        // comes back as an optional and is looked at only after testing it, since many rows have
        // none.
        const auto got = record_values::rowId(Json{{"id", v}});
        QCOMPARE(got ? QString::number(*got) : QStringLiteral("none"), id);
        QCOMPARE(record_values::activo(v), activo);
        // Reading the flag out of a row must agree with reading the bare value.
        QCOMPARE(record_values::activoEn(Json{{"activo", v}}), activo);
        QCOMPARE(record_values::banderaPredeterminada(v), predeterminada);
        // The currency's default flag is this same reading.
        QCOMPARE(moneda_carta::esPredeterminada(Json{{"es_predeterminada", v}}), predeterminada);
    }
    // The null row of the table above covers a key that is present without a value; here the key
    // itself is absent, which must also give no id and false flags without throwing.
    void missingKeysReadAsNone() {
        QVERIFY(!record_values::rowId(Json::object()));
        QVERIFY(!record_values::activoEn(Json::object()));
        QVERIFY(!moneda_carta::esPredeterminada(Json::object()));
    }
};

class RecordServiceTest : public QObject {
    Q_OBJECT
private slots:
    // The query rule of a paged list: the search trimmed, only when something is left.
    void pageQuery_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("query");
        QTest::newRow("word with blanks") << " llamada " << "q=llamada&page=1";
        QTest::newRow("blanks") << "   " << "page=1";
        QTest::newRow("empty") << "" << "page=1";
    }
    void pageQuery() {
        QFETCH(QString, busqueda);
        QFETCH(QString, query);
        CosasRun run;
        // An empty list is enough for the paged read to succeed, so this test depends on the query
        // alone.
        run.replyRaw("GET", "/cosas", R"([])");
        wait(run.service->listar(RecordService::pageQuery(busqueda, 1), RecordService::ListReply::Paged));
        const auto got = run.backend.requestsTo("GET", "/cosas");
        // The count is checked before the first element is used, and it also shows that one call
        // sends one request.
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].rawQuery, query);
    }
    void filtersFollowThePage() {
        // The fourth argument replaces the default search key q. The order is fixed as search,
        // page, then filters, and the items are compared by position.
        const QueryItems q = RecordService::pageQuery("x", 3, {{"estado", "abierta"}}, "busqueda");
        QCOMPARE(q.size(), 3);
        // The extra parentheses are needed: the comma in the template arguments would otherwise
        // split the macro's argument.
        QCOMPARE(q[0], (QPair<QString, QString>("busqueda", "x")));
        QCOMPARE(q[1], (QPair<QString, QString>("page", "3")));
        QCOMPARE(q[2], (QPair<QString, QString>("estado", "abierta")));
    }

    // One reply is read under both policies. Paged keeps the items as they came, including the 5,
    // and exposes the page numbers under "meta"; Local returns just the rows and drops what is not
    // an object.
    void listPolicies() {
        CosasRun run;
        run.replyRaw("GET", "/cosas", R"({"data":[{"id":1},5],"current_page":1,"last_page":2,"total":3})");
        const Json paged = wait(run.service->listar({}, RecordService::ListReply::Paged));
        QCOMPARE(paged["meta"]["last_page"].get<int>(), 2);
        QCOMPARE(paged["data"].size(), size_t(2));
        const Json local = wait(run.service->listar({}, RecordService::ListReply::Local));
        QCOMPARE(local.dump(), std::string(R"([{"id":1}])"));
    }

    // Paths and methods of the other calls, the body as built, and replies of the wrong kind.
    void writesAndReads() {
        CosasRun run;
        run.replyRaw("GET", "/cosas/5", R"({"id":5,"nombre":"A"})");
        run.replyRaw("POST", "/cosas/store", R"({"id":6})");
        run.replyRaw("POST", "/cosas/update/5", R"({"ok":true})");
        // The delete is answered without a body, so eliminar has to complete without a record to
        // read.
        run.backend.on("DELETE", "/cosas/5", [](const RecordedRequest&) { return FakeResponse::empty(); });
        QCOMPARE(wait(run.service->obtener(5))["nombre"].get<std::string>(), "A");
        // The two kinds of optional number differ in what is sent: numberIfGiven leaves the key
        // out, as with porcentaje, while numberOrNull and textOrNull send an explicit null, as
        // with tope and nota.
        const Json body = RecordBody()
                              .text("nombre", "Ley")
                              .numberIfGiven("porcentaje", std::nullopt)
                              .numberIfGiven("monto_fijo", 50.0)
                              .numberOrNull("tope", std::nullopt)
                              .textOrNull("nota", std::nullopt)
                              .flag("activo", true)
                              .take();
        wait(run.service->crear(body));
        wait(run.service->actualizar(5, RecordBody().text("nombre", "B").take()));
        wait(run.service->eliminar(5));
        const auto stores = run.backend.requestsTo("POST", "/cosas/store");
        QCOMPARE(stores.size(), 1);
        // The raw bytes are compared, which pins the keys to the order of the builder calls and
        // keeps 50.0 from turning into 50.
        QCOMPARE(QString::fromUtf8(stores[0].body),
                 QStringLiteral(R"({"nombre":"Ley","monto_fijo":50.0,"tope":null,"nota":null,"activo":true})"));
        QCOMPARE(run.backend.requestsTo("POST", "/cosas/update/5")[0].json->dump(), std::string(R"({"nombre":"B"})"));
        QCOMPARE(run.backend.requestsTo("DELETE", "/cosas/5").size(), 1);
    }
    // A save answered 2xx is stored whatever its body: the record when the reply is one,
    // else the empty record, never a failure that invites a second save.
    void savesAnswered2xxAreStored_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("store, text") << "crear" << 200 << QByteArray(R"("ok")");
        QTest::newRow("store, empty 201") << "crear" << 201 << QByteArray();
        QTest::newRow("update, list") << "actualizar" << 200 << QByteArray("[1]");
    }
    void savesAnswered2xxAreStored() {
        QFETCH(QString, call);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        CosasRun run;
        // The wildcard covers both paths used here, /cosas/store and /cosas/update/1, under any
        // method. Status and reply are captured by value because the handler runs when the request
        // arrives.
        run.backend.on("*", "/cosas/*", [status, reply](const RecordedRequest&) {
            FakeResponse r;
            r.status = status;
            r.body = reply;
            return r;
        });
        const Json stored = call == "crear" ? wait(run.service->crear(Json::object()))
                                            : wait(run.service->actualizar(1, Json::object()));
        // The expected value is an empty object, not null, so a caller can look up keys in the
        // result without first testing its kind.
        QCOMPARE(stored, Json::object());
    }

    void failuresReachTheCaller_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        // A 200 with a list fails a get, while the same body after an update counts as stored in
        // the table above. A read without its record is useless to the caller, but a save has
        // already taken effect.
        QTest::newRow("get, list reply") << "obtener" << 200 << QByteArray("[1]");
        QTest::newRow("get, 404") << "obtener" << 404 << QByteArray(R"({"message":"no"})");
        QTest::newRow("update, 500") << "actualizar" << 500 << QByteArray("{}");
        QTest::newRow("delete, 403") << "eliminar" << 403 << QByteArray("{}");
        QTest::newRow("list, 500") << "listar" << 500 << QByteArray("{}");
    }
    void failuresReachTheCaller() {
        QFETCH(QString, call);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        CosasRun run;
        const auto answer = [status, reply](const RecordedRequest&) {
            FakeResponse r;
            r.status = status;
            r.body = reply;
            return r;
        };
        // Two patterns are needed because listar asks for /cosas itself and the other calls go to
        // paths below it.
        run.backend.on("*", "/cosas", answer);
        run.backend.on("*", "/cosas/*", answer);
        bool threw = false;
        // The catch is wide on purpose: an HTTP error status and a reply of the wrong kind both
        // have to surface as an exception, and the test does not depend on which type each one
        // uses.
        try {
            if (call == "obtener") wait(run.service->obtener(1));
            else if (call == "crear") wait(run.service->crear(Json::object()));
            else if (call == "actualizar") wait(run.service->actualizar(1, Json::object()));
            else if (call == "eliminar") wait(run.service->eliminar(1));
            else wait(run.service->listar({}, RecordService::ListReply::Local));
        } catch (const std::exception&) {
            threw = true;
        }
        QVERIFY(threw);
    }
};

class ChoiceFieldTest : public QObject {
    Q_OBJECT
private slots:
    // The value is held apart from the entries: an unknown one shows no selection and
    // stays until the user picks.
    void valueHeldApartFromEntries() {
        ChoiceField f;
        f.setTextEntries({"Llamada", "Reunión", "Correo", "Tarea"});
        // Filling in the entries must not select the first one, since that would show a choice
        // nobody made.
        QCOMPARE(f.currentIndex(), -1);
        QVERIFY(f.value().is_null());
        f.setValue("Visita");
        QCOMPARE(f.currentIndex(), -1);
        QCOMPARE(f.valueText(), QStringLiteral("Visita"));
        f.setValue("Correo");
        QCOMPARE(f.currentText(), QStringLiteral("Correo"));
        // The spy is attached after the setValue calls above, so the count of 1 below belongs to
        // the simulated pick alone.
        QSignalSpy chosen(&f, &ChoiceField::valueChosen);
        f.setCurrentIndex(1);
        // Changing the index from code does not send activated, which Qt's combo box reserves for
        // a pick by the user. Emitting it by hand plays that part and makes the field take index
        // 1, "Reunión", as its value.
        emit f.activated(1);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(f.valueText(), QStringLiteral("Reunión"));
        // A null value clears the field. The index is -1 as it was for "Visita", but there
        // hasValue's counterpart, the held text, was still present.
        f.setValue(Json());
        QCOMPARE(f.currentIndex(), -1);
        QVERIFY(!f.hasValue());
    }
    void numericValuesAndNewEntries() {
        ChoiceField f;
        // The value is set before any entries exist, as when a record loads ahead of its options.
        // Once the entries arrive, the one whose value is 3 is selected by itself.
        f.setValue(3);
        f.setEntries({{"Todas", 0}, {"Centro", 3}});
        QCOMPARE(f.currentText(), QStringLiteral("Centro"));
        // The new entries no longer contain 3, so the selection goes away but the value stays;
        // swapping the options must not silently change what would be saved.
        f.setEntries({{"Todas", 0}});
        QCOMPARE(f.currentIndex(), -1);
        QCOMPARE(f.value().get<int>(), 3);
    }
};

// Each class is registered by name for the shared test runner. The moc include has to follow the
// class definitions, because they live in this .cpp and the generated code refers to them.
VOK_TEST(RecordRepliesTest)
VOK_TEST(RecordValuesTest)
VOK_TEST(RecordServiceTest)
VOK_TEST(ChoiceFieldTest)

#include "record_core_tests.moc"
