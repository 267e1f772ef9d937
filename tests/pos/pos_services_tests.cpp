/*
 * Runs the customer and combo reads against a scripted backend, checking which reply bodies are
 * accepted, which make the read throw and what request goes out. A slot ending in _data fills a
 * table, and the slot with the same stem runs once per row of it. In both tables an empty expected
 * value means that the read must fail. Error statuses and a refused connection have to surface as
 * exceptions too.
 */
#include <QTest>

#include "models/json_readers.h"
#include "services/clientes_service.h"
#include "services/combos_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::ServiceFixture;
using vok::test::wait;

class PosServicesTest : public QObject {
    Q_OBJECT
private slots:
    void clientesPos_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("object") << QByteArray(R"({"clientes":[{"id":5,"nombre":"Ana"}]})") << 200
                                << QByteArray(R"({"clientes":[{"id":5,"nombre":"Ana"}]})");
        // Empty: the read fails (the sale screens tell it), never "no customers".
        QTest::newRow("a list is no answer") << QByteArray("[1,2]") << 200 << QByteArray();
        QTest::newRow("server error") << QByteArray(R"({"message":"x"})") << 500 << QByteArray();
        QTest::newRow("malformed") << QByteArray("{\"clientes\":[") << 200 << QByteArray();
    }
    void clientesPos() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QByteArray, expected);
        ServiceFixture<ClientesService> f;
        // The JSON helper only supplies the status here. Its body is replaced by the raw bytes of
        // the row, so that text which is not valid JSON can be served as well.
        f.backend.on("GET", "/clientes/clientesPOS", [=](const auto&) {
            FakeResponse r = FakeResponse::json(Json(), status);
            r.body = body;
            return r;
        });
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->obtenerClientesPOS()));
        } else {
            const Json got = wait(f.service->obtenerClientesPOS());
            // The comparison is on serialized text, so the expected value must match dump() in
            // spacing and key order.
            QCOMPARE(QByteArray::fromStdString(got.dump()), expected);
        }
        // Checked for failing rows too: the read must have reached the backend before it threw.
        QCOMPARE(f.backend.lastRequest().method, QStringLiteral("GET"));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/clientes/clientesPOS"));
    }

    void clientesPosUnreachable() {
        // Nothing listens on port 1.
        HttpClient http(QStringLiteral("http://127.0.0.1:1"));
        ClientesService service(http);
        QVERIFY_THROWS_EXCEPTION(std::exception, wait(service.obtenerClientesPOS()));
    }

    void combosPos_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("bare list") << QByteArray(R"([{"name":"A"}])") << QByteArray(R"([{"name":"A"}])");
        // Both accepted shapes, a bare list and one wrapped in "data", come back as the bare list.
        QTest::newRow("data list") << QByteArray(R"({"data":[{"name":"B"}]})") << QByteArray(R"([{"name":"B"}])");
        // A reply that holds no list is a failed read, not an empty one.
        QTest::newRow("data not a list") << QByteArray(R"({"data":{"name":"B"}})") << QByteArray();
        QTest::newRow("text") << QByteArray(R"("ok")") << QByteArray();
    }
    void combosPos() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        ServiceFixture<CombosService> f;
        f.backend.on("GET", "/pos/combos", [=](const auto&) {
            FakeResponse r = FakeResponse::json(Json());
            r.body = body;
            return r;
        });
        if (expected.isEmpty()) {
            // The exact type matters here: a wrong shape must be told as a JSON read error, not as
            // just some exception.
            QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(f.service->listarCombosPos()));
            return;
        }
        QCOMPARE(QByteArray::fromStdString(wait(f.service->listarCombosPos()).dump()), expected);
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/pos/combos"));
    }

    void combosPosErrorsPropagate() {
        ServiceFixture<CombosService> f;
        f.backend.onJson("GET", "/pos/combos", {{"message", "No autorizado"}}, 403);
        try {
            // wait() has to rethrow the task's error here. QFAIL covers a read that returns
            // normally, and the catch then checks that the status survived as 403.
            wait(f.service->listarCombosPos());
            QFAIL("no error");
        } catch (const HttpError& e) {
            QCOMPARE(e.status, 403);
        }
    }
};

VOK_TEST(PosServicesTest)
#include "pos_services_tests.moc"
