/*
 * Tests the in-process HTTP server itself, by sending it requests and looking at the replies and
 * at what it recorded. Routes come from a handler, a fixed JSON reply or a seeded resource, and
 * overrides can replace the status or hold the answer back. send() runs one request to its end, so
 * the requests of a test follow strictly one after another. Every test has its own backend,
 * started before the first request; routes may be added before or after the start.
 */
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QHttpMultiPart>
#include <QTest>

#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "core/json.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {
struct Reply {
    int status = 0;
    QByteArray body;
    // Parsing runs with exceptions off: an empty or broken body gives a discarded value instead of
    // ending the test with a throw.
    Json json() const { return Json::parse(body.toStdString(), nullptr, false); }
};

// Sends one request and waits in a nested event loop. The status comes out as 0 when no HTTP
// response arrived, because the missing attribute converts to zero.
Reply send(QNetworkAccessManager& nam, const QString& method, const QUrl& url, const QByteArray& body = {},
           const QByteArray& type = "application/json") {
    QNetworkRequest req(url);
    // Requests without a body, such as the GETs here, carry no content type of their own.
    if (!body.isEmpty()) req.setHeader(QNetworkRequest::ContentTypeHeader, type);
    QNetworkReply* r = nam.sendCustomRequest(req, method.toLatin1(), body);
    QEventLoop loop;
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Reply out{r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r->readAll()};
    r->deleteLater();
    return out;
}
}  // namespace

class FakeBackendTest : public QObject {
    Q_OBJECT
private slots:
    void realsAndIntegersSurviveTheRoundTrip() {
        FakeBackend backend;
        QVERIFY(backend.start());
        // The handler dereferences the parsed body, so this route must only be sent valid JSON.
        backend.on(QStringLiteral("POST"), QStringLiteral("/api/echo"),
                   [](const RecordedRequest& req) { return FakeResponse::json(*req.json); });
        QNetworkAccessManager nam;
        // 7.0 and 7 are equal as numbers but differ in type, and "z" stands before "a" so that a
        // store sorting its keys would be caught.
        const Json sent = {{"real", 7.0}, {"int", 7}, {"z", 1}, {"a", 2}};
        const Reply r = send(nam, QStringLiteral("POST"), QUrl(backend.baseUrl() + QStringLiteral("/api/echo")),
                             QByteArray::fromStdString(sent.dump()));
        QCOMPARE(r.status, 200);
        // Comparing bytes catches what comparing values would not: 7.0 shortened to 7, or keys in
        // another order.
        QCOMPARE(r.body, QByteArray(R"({"real":7.0,"int":7,"z":1,"a":2})"));
        const Json back = r.json();
        QVERIFY(back["real"].is_number_float());
        QVERIFY(back["int"].is_number_integer());
        QCOMPARE(back.begin().key(), std::string("real"));  // key order kept
    }

    void recordsQueryHeadersAndMultipart() {
        FakeBackend backend;
        QVERIFY(backend.start());
        // The ":id" segment matches any value in that place and is handed on as text under the
        // name "id".
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/productos/update/:id"), {{"ok", true}});
        QNetworkAccessManager nam;
        auto* mp = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart text;
        text.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"items[0][nombre]\""));
        text.setBody("Café");
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"imagen\"; filename=\"foto.png\""));
        file.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
        // The length is given outright, and the recorded part must have the same 8 bytes at the
        // end of the test.
        file.setBody(QByteArray("\x89PNG\r\n\x1a\n", 8));
        mp->append(text);
        mp->append(file);
        QNetworkRequest req(QUrl(backend.baseUrl() + QStringLiteral("/api/productos/update/5?orden=Fecha%20creado%20Desc&q=a+b")));
        req.setRawHeader("X-Tenant", "acme");
        QNetworkReply* r = nam.post(req, mp);
        // The multipart must outlive the sending, so the reply becomes its parent and
        // deleteLater() frees both.
        mp->setParent(r);
        QEventLoop loop;
        connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        r->deleteLater();

        QCOMPARE(backend.requests().size(), 1);
        const RecordedRequest& got = backend.lastRequest();
        QCOMPARE(got.path, QStringLiteral("/api/productos/update/5"));
        QCOMPARE(got.params.value(QStringLiteral("id")), QStringLiteral("5"));
        // The raw query stays exactly as sent, while queryValue() decodes it: both %20 and "+"
        // become a blank, so "a+b" reads "a b".
        QCOMPARE(got.rawQuery, QStringLiteral("orden=Fecha%20creado%20Desc&q=a+b"));
        QCOMPARE(got.queryValue(QStringLiteral("orden")), QStringLiteral("Fecha creado Desc"));
        QCOMPARE(got.queryValue(QStringLiteral("q")), QStringLiteral("a b"));
        // Sent as "X-Tenant" and asked for in lower case: header names are matched without regard
        // to case.
        QCOMPARE(got.header("x-tenant"), QByteArray("acme"));
        QCOMPARE(got.partNames(), QStringList({QStringLiteral("items[0][nombre]"), QStringLiteral("imagen")}));
        QCOMPARE(got.partText(QStringLiteral("items[0][nombre]")), QStringLiteral("Café"));
        QCOMPARE(got.part(QStringLiteral("imagen"))->fileName, QStringLiteral("foto.png"));
        QCOMPARE(got.part(QStringLiteral("imagen"))->contentType, QStringLiteral("image/png"));
        QCOMPARE(got.part(QStringLiteral("imagen"))->data.size(), 8);
    }

    void emulatesResourceConventions() {
        FakeBackend backend;
        QVERIFY(backend.start());
        auto& res = backend.resource(QStringLiteral("clientes"));
        Json rows = Json::array();
        for (int i = 1; i <= 20; ++i) rows.push_back({{"id", i}, {"nombre", "Cliente " + std::to_string(i)}});
        res.seed(rows);
        res.foraneas = {{"tipos", Json::array({"Natural", "Jurídico"})}};
        QNetworkAccessManager nam;
        const QString base = backend.baseUrl() + QStringLiteral("/api/clientes");

        // Twenty rows with five on the second page mean a page size of 15, and so a last page of
        // 2.
        Json page2 = send(nam, QStringLiteral("GET"), QUrl(base + QStringLiteral("?page=2"))).json();
        QCOMPARE(page2["data"].size(), size_t(5));
        QCOMPARE(page2["meta"]["current_page"].get<int>(), 2);
        QCOMPARE(page2["meta"]["last_page"].get<int>(), 2);
        QCOMPARE(page2["meta"]["total"].get<int>(), 20);

        // The search ignores case and matches the whole phrase: "cliente 17" finds "Cliente 17"
        // and none of the other nineteen.
        Json found = send(nam, QStringLiteral("GET"), QUrl(base + QStringLiteral("?busqueda=cliente%2017"))).json();
        QCOMPARE(found["data"].size(), size_t(1));

        Reply created = send(nam, QStringLiteral("POST"), QUrl(base + QStringLiteral("/store")), R"({"nombre":"Nuevo"})");
        QCOMPARE(created.status, 201);
        // The new row takes the id after the highest seeded one, 20 + 1. The update, read and
        // delete below all depend on this 21.
        QCOMPARE(created.json()["data"]["id"].get<int>(), 21);

        Reply updated = send(nam, QStringLiteral("POST"), QUrl(base + QStringLiteral("/update/21")), R"({"nombre":"Otro"})");
        QCOMPARE(updated.json()["data"]["nombre"].get<std::string>(), std::string("Otro"));
        QCOMPARE(send(nam, QStringLiteral("GET"), QUrl(base + QStringLiteral("/21"))).json()["data"]["nombre"].get<std::string>(),
                 std::string("Otro"));
        QCOMPARE(send(nam, QStringLiteral("DELETE"), QUrl(base + QStringLiteral("/21"))).status, 200);
        QCOMPARE(send(nam, QStringLiteral("GET"), QUrl(base + QStringLiteral("/21"))).status, 404);
        // The word "foraneas" must not be taken for a row id, though it stands in the same place
        // in the path.
        QCOMPARE(send(nam, QStringLiteral("GET"), QUrl(base + QStringLiteral("/foraneas"))).json()["tipos"].size(),
                 size_t(2));
    }

    void overridesStatusAndDelay() {
        FakeBackend backend;
        QVERIFY(backend.start());
        backend.resource(QStringLiteral("marcas")).seed(Json::array({{{"id", 1}}}));
        // The override wins over the seeded resource: the row is there, yet the reply is a 500
        // with an empty body.
        backend.setStatus(QStringLiteral("GET"), QStringLiteral("/api/marcas"), 500);
        QNetworkAccessManager nam;
        const Reply r = send(nam, QStringLiteral("GET"), QUrl(backend.baseUrl() + QStringLiteral("/api/marcas")));
        QCOMPARE(r.status, 500);
        QVERIFY(r.body.isEmpty());

        // Without this the 500 would still apply and hide the result of the delay check.
        backend.clearOverrides();
        backend.setDelay(QStringLiteral("GET"), QStringLiteral("/api/marcas"), 150);
        QElapsedTimer t;
        t.start();
        QCOMPARE(send(nam, QStringLiteral("GET"), QUrl(backend.baseUrl() + QStringLiteral("/api/marcas"))).status, 200);
        // The bound is 10 ms under the set delay because timers may fire a little early.
        QVERIFY(t.elapsed() >= 140);
    }

    // With an id offset the store keeps its ids and the wire carries them raised: a reply's
    // ids go up, a request's come down before its handler sees them, and an id the
    // replies never gave (one cut to 32 bits) is named on the request.
    void anIdOffsetRaisesRepliesAndNamesCutIds() {
        FakeBackend backend;
        // The offset is 4294967296, so stored id 7 travels as 4294967303. Cut to 32 bits, that
        // number is 7 again, which is how a client that loses the upper half gives itself away.
        backend.setIdOffset(qint64(1) << 32);
        RecordedRequest seen;
        backend.on(QStringLiteral("POST"), QStringLiteral("/api/ventas/:id"), [&seen](const RecordedRequest& r) {
            seen = r;
            // The handler answers with small stored ids. "sucursal" is raised like the "_id"
            // fields although it lacks the suffix, while "total" and "cantidad" are plain amounts
            // and stay as they are.
            return FakeResponse::json({{"id", 7}, {"cliente_id", 3}, {"sucursal", 2}, {"total", 250},
                                       {"detalles", Json::array({{{"producto_id", 9}, {"cantidad", 2}}})}});
        });
        QVERIFY(backend.start());
        QNetworkAccessManager nam;
        const QString base = backend.baseUrl() + QStringLiteral("/api/ventas/");
        // Taking the offset away gives 7 for the path, 2 for the branch and 3 for the client. The
        // page number is no id and is left alone.
        const Reply r = send(nam, QStringLiteral("POST"), QUrl(base + QStringLiteral("4294967303?sucursal=4294967298&page=2")),
                             R"({"cliente_id": 4294967299, "notas": "4294967299", "detalles": [{"producto_id": "4294967305"}]})");
        QCOMPARE(r.status, 200);
        QCOMPARE(seen.params.value(QStringLiteral("id")), QStringLiteral("7"));
        QCOMPARE(seen.queryValue(QStringLiteral("sucursal")), QStringLiteral("2"));
        QCOMPARE(seen.queryValue(QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE((*seen.json)["cliente_id"], Json(3));
        // An id sent as text is lowered too and stays text: "4294967305" becomes "9", not the
        // number 9.
        QCOMPARE((*seen.json)["detalles"][0]["producto_id"], Json("9"));
        QCOMPARE(seen.idFaults, QStringList());
        const Json reply = r.json();
        QCOMPARE(reply["id"], Json(4294967303LL));
        QCOMPARE(reply["cliente_id"], Json(4294967299LL));
        QCOMPARE(reply["sucursal"], Json(4294967298LL));
        QCOMPARE(reply["total"], Json(250));
        QCOMPARE(reply["detalles"][0]["producto_id"], Json(4294967305LL));
        QCOMPARE(reply["detalles"][0]["cantidad"], Json(2));

        // The same sale with its ids cut to 32 bits.
        send(nam, QStringLiteral("POST"), QUrl(base + QStringLiteral("7?sucursal=2")), R"({"cliente_id": 3, "cantidad": 5})");
        const QStringList faults = backend.lastRequest().idFaults;
        // One fault each for the path, the query and the body. The "cantidad" of 5 is just as
        // small but is not an id, so it adds none.
        QCOMPARE(faults.size(), 3);
        QVERIFY2(faults.join(QLatin1Char('|')).contains(QLatin1String("path segment 7")), qPrintable(faults.join(QLatin1Char('|'))));
        QVERIFY(faults.join(QLatin1Char('|')).contains(QLatin1String("sucursal 2")));
        QVERIFY(faults.join(QLatin1Char('|')).contains(QLatin1String("cliente_id 3")));
    }

    void unknownRouteIs404() {
        FakeBackend backend;
        QVERIFY(backend.start());
        QNetworkAccessManager nam;
        QCOMPARE(send(nam, QStringLiteral("GET"), QUrl(backend.baseUrl() + QStringLiteral("/api/nada"))).status, 404);
    }
};
VOK_TEST(FakeBackendTest)

#include "fake_backend_tests.moc"
