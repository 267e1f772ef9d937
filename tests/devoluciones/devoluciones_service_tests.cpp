/*
 * Runs DevolucionesService against a scripted backend and checks both ends of each call: the
 * request that left and the reply or exception that came back. Each _data slot fills a table, and
 * the slot of the same name without the suffix runs once per row with a fresh fixture. A row's
 * route must be registered before the service call, wait then runs the returned task to its end,
 * and only after that is the recorded request read. Writes turn a refusal's body into a message
 * for the user, while reads pass on the client's own HTTP error.
 */
#include <QTest>

#include "core/http_client.h"
#include "models/json_readers.h"
#include "services/devoluciones_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::ServiceFixture;
using vok::test::wait;

namespace {

using DevolucionesServiceFixture = ServiceFixture<DevolucionesService>;

// Location is added only when it has content, so rows that leave it empty get a reply without that
// header rather than one with a blank value.
FakeResponse devolucionReply(int status, const QByteArray& body, const QByteArray& location = {}) {
    FakeResponse r;
    r.status = status;
    r.body = body;
    if (!location.isEmpty()) r.headers.append({"Location", location});
    return r;
}

// The last argument is a note of two spaces. lineaObjeto drops such a note, so this line has three
// keys and no observacion, as bodyKeyOrderAndKinds spells out.
Json unaLinea() { return DevolucionesService::lineaObjeto(4, 2.5, 375.0, QStringLiteral("  ")); }

}  // namespace

// Qt Test finds the private slots, and pairs each with its _data slot, through the meta-object.
// Since Q_OBJECT stands in a source file, the .moc include at the end is needed for that.
class DevolucionesServiceTest : public QObject {
    Q_OBJECT
private slots:
    // op picks the service call and its route. When ok is true the message column stays empty,
    // because the test returns before it compares messages.
    void writesAndTheirRefusals_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        // The null error shows that the key alone does not make a refusal. The 1 beside 2.0 shows
        // that integers and reals keep their kinds, since the dumps are compared as text.
        QTest::newRow("201 with an object") << "crear" << 201 << QByteArray(R"({"id":7,"error":null,"x":[1,2.0]})") << QByteArray()
                                            << true << QString();
        // A usable message wins over the errors map, and its outer spaces are trimmed.
        QTest::newRow("422 message and errors") << "crear" << 422
                                                << QByteArray(R"({"message":" Datos inválidos ","errors":{"fecha":["Requerida"]}})")
                                                << QByteArray() << false << "Datos inválidos";
        // Without error or message, the first text of the first field is taken and trimmed. Here
        // detalles comes before fecha both as written and alphabetically, so the row does not tell
        // which of the two orders decides.
        QTest::newRow("422 errors list only") << "editar" << 422
                                              << QByteArray(R"({"errors":{"detalles":[" Agregue líneas ","otra"],"fecha":["x"]}})")
                                              << QByteArray() << false << "Agregue líneas";
        // A field may hold plain text instead of a list of texts.
        QTest::newRow("422 errors single text") << "editar" << 422 << QByteArray(R"({"errors":{"fecha":"Fecha inválida"}})")
                                                << QByteArray() << false << "Fecha inválida";
        // error is looked at before message, so the more specific "Ya anulada" reaches the user.
        QTest::newRow("400 error before message") << "anular" << 400
                                                  << QByteArray(R"({"message":"Solicitud inválida","error":"Ya anulada"})")
                                                  << QByteArray() << false << "Ya anulada";
        // With no text to show, the fallback names the operation. The three operations have three
        // different fallbacks, each covered by a row.
        QTest::newRow("404 empty body") << "crear" << 404 << QByteArray() << QByteArray() << false
                                        << "No se pudo crear la devolución";
        // Spaces alone count as no text and an empty errors map offers none, so the search runs
        // through to the fallback.
        QTest::newRow("blank texts give the fallback") << "anular" << 409 << QByteArray(R"({"error":"  ","errors":{}})")
                                                       << QByteArray() << false << "No se pudo anular la devolución";
        // Valid JSON that is not an object has no keys to search. The fallback is used, yet the
        // list is still kept in the error's body.
        QTest::newRow("a list body") << "editar" << 400 << QByteArray(R"(["nope"])") << QByteArray() << false
                                     << "No se pudo editar la devolución";
        // A redirect counts as a refusal. Following it would find a working /otra and turn a
        // failed write into an apparent success.
        QTest::newRow("302 is not followed") << "crear" << 302 << QByteArray() << QByteArray("/otra") << false
                                             << "No se pudo crear la devolución";
        // For a 500 the body's "boom" is not used as the message, though it stays available in the
        // error's body.
        QTest::newRow("500 is the client's own") << "crear" << 500 << QByteArray(R"({"error":"boom"})") << QByteArray()
                                                 << false << "El servidor respondió con el estado HTTP 500.";
    }
    void writesAndTheirRefusals() {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, location);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        DevolucionesServiceFixture f;
        // The last branch stands for anular, so a new op needs its own case here and in the calls
        // below.
        const QString path = op == QLatin1String("crear")    ? QStringLiteral("/devoluciones/store")
                             : op == QLatin1String("editar") ? QStringLiteral("/devoluciones/update/9")
                                                             : QStringLiteral("/devoluciones/anular/9");
        // The handler captures the row's values by reference. That holds because wait finishes the
        // call before this function returns.
        f.backend.on(QStringLiteral("POST"), path, [&](const RecordedRequest&) { return devolucionReply(status, body, location); });
        // /otra answers both methods, as a client may repeat a redirected POST as GET or as POST.
        // Either would show up as a second request below.
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/otra"), {{"id", 1}});
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/otra"), {{"id", 1}});
        DevolucionDatos d;
        d.sucursalId = 1;
        d.clienteId = 2;
        d.fecha = QStringLiteral("2026-12-15");
        d.motivo = QStringLiteral("Producto dañado");
        d.detalles = Json::array({unaLinea()});
        // Kept so that the bytes received can be compared with exactly what was handed to the
        // service.
        const Json sent = DevolucionesService::cuerpo(d);
        // Either the reply or the error gets filled, depending on whether the call throws. An
        // exception of another type is not caught here and fails the test.
        std::optional<Json> reply;
        std::optional<HttpError> error;
        try {
            if (op == QLatin1String("crear")) reply = wait(f.service->crearDevolucion(sent));
            else if (op == QLatin1String("editar")) reply = wait(f.service->editarDevolucion(9, sent));
            else reply = wait(f.service->anularDevolucion(9));
        } catch (const HttpError& e) {
            error = e;
        }
        QCOMPARE(f.backend.requests().size(), 1);  // nothing followed
        const RecordedRequest r = f.backend.lastRequest();
        QCOMPARE(r.method, QStringLiteral("POST"));
        QCOMPARE(r.path, path);
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        // Annulling sends no body at all, not even an empty object; the id in the path says
        // everything.
        if (op == QLatin1String("anular")) QVERIFY(r.body.isEmpty());
        else QCOMPARE(r.body, QByteArray(sent.dump().c_str()));
        if (ok) {
            QVERIFY(reply.has_value());
            // Parsing and dumping the expected body evens out whitespace, while a changed value or
            // number kind still shows.
            QCOMPARE(reply->dump(), Json::parse(body.toStdString()).dump());
            return;
        }
        QVERIFY(error.has_value());
        // The redirect, the 4xx replies and the 500 share this kind, so callers tell them apart by
        // status.
        QCOMPARE(error->kind, HttpError::Kind::BadResponse);
        QCOMPARE(error->message, message);
        QCOMPARE(error->status, status);
        // An empty body becomes JSON null rather than a parse failure, which would hide the HTTP
        // status.
        if (body.isEmpty()) QVERIFY(error->body.is_null());
        else QCOMPARE(error->body.dump(), Json::parse(body.toStdString()).dump());
    }

    // The keys in the backend's order, reals written as reals, blank texts left out.
    void bodyKeyOrderAndKinds() {
        DevolucionDatos d;
        d.sucursalId = 3;
        d.clienteId = 12;
        d.fecha = QStringLiteral("15/12/2026");
        d.motivo = QStringLiteral("Vencido");
        d.notas = QStringLiteral("Caja abierta");
        // The integer 300 must leave as 300.0 and 2.0 must not shrink to 2. The note " roto " is
        // trimmed, and the second line shows a note being left out.
        d.detalles = Json::array({DevolucionesService::lineaObjeto(4, 2.0, 300, QStringLiteral(" roto ")), unaLinea()});
        QCOMPARE(QString::fromStdString(DevolucionesService::cuerpo(d).dump()),
                 QStringLiteral(R"({"sucursal_id":3,"cliente_id":12,"fecha":"15/12/2026","motivo":"Vencido","notas":"Caja abierta",)"
                                R"("detalles":[{"producto_id":4,"cantidad":2.0,"monto_saldo":300.0,"observacion":"roto"},)"
                                R"({"producto_id":4,"cantidad":2.5,"monto_saldo":375.0}]})"));
        // Notes of spaces alone remove the key instead of sending an empty text.
        d.notas = QStringLiteral("   ");
        QVERIFY(!DevolucionesService::cuerpo(d).contains("notas"));
    }

    void listQuery_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("orden");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("sucursal");
        QTest::addColumn<QString>("query");
        QTest::newRow("page 3, no filters") << "" << "" << "" << 3 << "" << "page=3&per_page=20";
        // "all" is sent as a value like any other, not treated as a missing filter. The query
        // order is busqueda, sucursal, orden, estado, which differs from the argument order, and
        // spaces become %20.
        QTest::newRow("all filters, 'all' kept")
            << "tornillo" << "all" << "Fecha creado Asc" << 1 << "all"
            << "page=1&per_page=20&busqueda=tornillo&sucursal=all&orden=Fecha%20creado%20Asc&estado=all";
        QTest::newRow("branch and state") << "" << "Anulada" << "" << 2 << "5" << "page=2&per_page=20&sucursal=5&estado=Anulada";
    }
    void listQuery() {
        QFETCH(QString, busqueda);
        QFETCH(QString, estado);
        QFETCH(QString, orden);
        QFETCH(int, page);
        QFETCH(QString, sucursal);
        QFETCH(QString, query);
        DevolucionesServiceFixture f;
        // total is text on purpose: the page must come back as received, without being converted
        // to a number.
        const Json page1 = {{"data", Json::array({{{"id", 1}}})}, {"meta", {{"total", "1"}}}};
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/devoluciones"), page1);
        QCOMPARE(wait(f.service->obtenerDevoluciones(busqueda, estado, orden, page, sucursal)).dump(), page1.dump());
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
    }

    void customerSales_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("result");
        QTest::newRow("blanks send no q") << "   " << QByteArray(R"([{"id":1}])") << "sucursal_id=2&cliente_id=7" << R"([{"id":1}])";
        QTest::newRow("the word alone") << "  FAC-1 " << QByteArray(R"([])") << "sucursal_id=2&cliente_id=7&q=FAC-1" << "[]";
        // An empty result: a failed read, never "no sales".
        QTest::newRow("a paged envelope is no list") << "" << QByteArray(R"({"data":[{"id":1}]})")
                                                     << "sucursal_id=2&cliente_id=7" << "";
    }
    // The customer comes first in the call (7) and the branch last (2), while the query starts
    // with the branch. Different numbers make a swap visible.
    void customerSales() {
        QFETCH(QString, busqueda);
        QFETCH(QByteArray, reply);
        QFETCH(QString, query);
        QFETCH(QString, result);
        DevolucionesServiceFixture f;
        f.backend.on(QStringLiteral("GET"), QStringLiteral("/devoluciones/ventas"),
                     [&](const RecordedRequest&) { return devolucionReply(200, reply); });
        // An empty result column means that JsonReadError is expected. A customer without sales is
        // "[]", which is a normal success.
        if (result.isEmpty()) QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(f.service->obtenerVentasCliente(7, busqueda, 2)));
        else QCOMPARE(QString::fromStdString(wait(f.service->obtenerVentasCliente(7, busqueda, 2)).dump()), result);
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
    }

    void branchesOfTheLookup_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("result");
        // Only the sucursales list is returned. Its entries are not checked, so the bare text
        // "Norte" passes through beside an object.
        QTest::newRow("a list") << QByteArray(R"({"marcas":[],"sucursales":[{"id":1,"nombre":"Centro"},"Norte"]})")
                                << R"([{"id":1,"nombre":"Centro"},"Norte"])";
        // Empty: a reply without the list is a failed read, never "no branches".
        QTest::newRow("missing") << QByteArray(R"({"marcas":[]})") << "";
        QTest::newRow("not a list") << QByteArray(R"({"sucursales":{"id":1}})") << "";
        QTest::newRow("not an object") << QByteArray(R"([{"id":1}])") << "";
        QTest::newRow("html") << QByteArray("<html></html>") << "";
    }
    void branchesOfTheLookup() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, result);
        DevolucionesServiceFixture f;
        f.backend.on(QStringLiteral("GET"), QStringLiteral("/productos/foraneas"),
                     [&](const RecordedRequest&) { return devolucionReply(200, reply); });
        if (result.isEmpty()) {
            // The rows fail at different stages, from text that is not JSON to a key of the wrong
            // kind, so the check accepts whatever std::exception results.
            QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->obtenerSucursales()));
            return;
        }
        QCOMPARE(QString::fromStdString(wait(f.service->obtenerSucursales()).dump()), result);
    }

    // Reads let every failure through as the client's own error.
    void readsLetFailuresThrough_data() {
        // read is the index of the call in the if chain below. pattern serves both as the route to
        // fail and as the path expected at the end.
        QTest::addColumn<int>("read");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("status");
        QTest::newRow("one return, 404") << 0 << "/devoluciones/5" << 404;
        QTest::newRow("customer sales, 422") << 1 << "/devoluciones/ventas" << 422;
        QTest::newRow("branches, 500") << 2 << "/productos/foraneas" << 500;
        QTest::newRow("list, 403") << 3 << "/devoluciones" << 403;
    }
    void readsLetFailuresThrough() {
        QFETCH(int, read);
        QFETCH(QString, pattern);
        QFETCH(int, status);
        DevolucionesServiceFixture f;
        // The body carries texts that a write would show to the user. Reads must ignore them and
        // report the status, so a 404 gives "El servidor respondió con el estado HTTP 404."
        f.backend.setStatus(QStringLiteral("GET"), pattern, status, {{"error", "No existe"}, {"message", "x"}});
        try {
            if (read == 0) wait(f.service->obtenerDevolucion(5));
            else if (read == 1) wait(f.service->obtenerVentasCliente(1, QString(), 1));
            else if (read == 2) wait(f.service->obtenerSucursales());
            else wait(f.service->obtenerDevoluciones(QString(), QString(), QString(), 1, QString()));
            // Without this, a call that does not throw would skip the checks in the catch block
            // and pass.
            QFAIL("no failure");
        } catch (const HttpError& e) {
            QCOMPARE(e.status, status);
            QCOMPARE(e.message, QStringLiteral("El servidor respondió con el estado HTTP %1.").arg(status));
        }
        QCOMPARE(f.backend.lastRequest().path, pattern);
    }
};

VOK_TEST(DevolucionesServiceTest)
#include "devoluciones_service_tests.moc"
