/*
 * Checks what ClientesService puts on the wire and what it makes of the replies, with a fake
 * backend in place of the server. A test registers a route on the fixture's backend, runs one
 * service call to its end with wait, then looks at the recorded request or the returned value.
 * Forms take one extra step: ClienteFormDatos goes through clienteForm, whose flag picks update or
 * store rules, and the resulting multipart form is what agregarCliente or editarCliente posts.
 * Routes must be registered before the call, and lastRequest has meaning only after it.
 */
#include <QTest>

#include "core/http_client.h"
#include "services/clientes_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::ServiceFixture;
using vok::test::wait;

namespace {

using ClientesServiceFixture = ServiceFixture<ClientesService>;

const QString kGet = QStringLiteral("GET");
const QString kPost = QStringLiteral("POST");

// The name and the address text carry outer blanks on purpose, so a test that expects "Ana" and
// "X" also proves the trimming. Fields not set here keep their defaults.
ClienteFormDatos conDireccion() {
    ClienteFormDatos d;
    d.nombre = QStringLiteral("  Ana  ");
    d.direccion = ClienteDireccion{QStringLiteral(" X "), 1, 2, 3};
    return d;
}


// Takes the body as bytes instead of Json, so a test can also answer with HTML or fix the exact
// text of a reply.
FakeResponse raw(const QByteArray& body, int status = 200) {
    FakeResponse r;
    r.status = status;
    r.body = body;
    return r;
}

}  // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the one
// of the same name. Tests that need a backend build their own fixture, so recorded requests and
// routes don't carry over from one test or row to the next.
class ClientesServiceTest : public QObject {
    Q_OBJECT
private slots:
    // The store form with every optional empty, read back from the wire.
    void storeFormWithEmptyOptionals() {
        ClientesServiceFixture f;
        f.backend.onJson(kPost, QStringLiteral("/clientes/store"), {{"cliente", {{"id", 9}}}});
        ClienteFormDatos d = conDireccion();
        // Blanks only: trimmed to nothing, the field counts as empty and gets no part, which is
        // why "dni" is missing from the names below.
        d.dni = QStringLiteral("   ");
        // The length is given because these are raw bytes, not text: 0x89 plus the nine characters
        // of "PNG-bytes" make 10, without the closing null.
        d.fotoBytes = QByteArray("\x89PNG-bytes", 10);
        d.fotoNombre = QStringLiteral("cara.png");
        const Json reply = wait(f.service->agregarCliente(ClientesService::clienteForm(d, false)));
        QCOMPARE(reply["cliente"]["id"].get<int>(), 9);
        const RecordedRequest r = f.backend.lastRequest();
        QCOMPARE(r.path, QStringLiteral("/clientes/store"));
        // Comparing the whole list fixes three things at once: which parts go out, their order,
        // and that no empty optional slipped in.
        QCOMPARE(r.partNames(), QStringList({"nombre", "mayorista", "puntos", "direccion", "foto"}));
        QCOMPARE(r.partText("nombre"), QStringLiteral("Ana"));
        // An unset flag and unset points are still sent on a store, as "0", unlike the empty text
        // fields.
        QCOMPARE(r.partText("mayorista"), QStringLiteral("0"));
        QCOMPARE(r.partText("puntos"), QStringLiteral("0"));
        // The address travels as one JSON text inside a single part. The comparison is byte for
        // byte, so key order, the lack of spaces and the constant "predeterminada" flag all count.
        QCOMPARE(r.part("direccion")->data,
                 QByteArray(R"({"direccion":"X","pais":1,"departamento":2,"ciudad":3,"predeterminada":true})"));
        const auto* foto = r.part("foto");
        // The pointer is tested first because QVERIFY leaves the test on failure, so the lines
        // below never dereference a missing part.
        QVERIFY(foto && foto->isFile());
        QCOMPARE(foto->fileName, QStringLiteral("cara.png"));
        QVERIFY(foto->contentType.isEmpty());
        QCOMPARE(foto->data, d.fotoBytes);
        // The first part is "nombre"; a plain field must not be marked as a file just because the
        // form also carries one.
        QVERIFY(!r.parts.front().isFile());
    }

    // The names and values columns are parallel lists: entry i of one belongs to entry i of the
    // other. The input is nearly the same for all rows and is built in the test itself; a row
    // varies only the mode, the earlier e-mail and the changed figures.
    void formFieldOrderAndValues_data() {
        QTest::addColumn<bool>("actualizar");
        QTest::addColumn<bool>("emailPrevio");
        QTest::addColumn<QStringList>("cambiados");  // update: the figures the user changed
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("values");
        const QString dir = QStringLiteral(R"({"direccion":"Col. Palmira","pais":1,"departamento":8,"ciudad":80,"predeterminada":true})");
        const QStringList todas{"credito", "saldo", "puntos"};
        QTest::newRow("store, all set")
            << false << false << QStringList()
            << QStringList{"nombre", "dni", "tipo_dni", "telefono", "tipo_cliente", "mayorista", "rtn", "puntos", "direccion"}
            << QStringList{"Ana", "0801", "DNI", "9988", "Empresa", "1", "0801-9", "12.5", dir};
        // The three figures go between "rtn" and "direccion" in a fixed order. The credit is a
        // null string in the input and arrives as "0.00", while the balance " -5 " arrives trimmed
        // as "-5".
        QTest::newRow("update, credit and balance before points")
            << true << false << todas
            << QStringList{"nombre", "dni", "tipo_dni", "telefono", "tipo_cliente", "mayorista", "rtn", "credito", "saldo", "puntos", "direccion"}
            << QStringList{"Ana", "0801", "DNI", "9988", "Empresa", "1", "0801-9", "0.00", "-5", "12.5", dir};
        // An e-mail that had a value and is now blank is sent as an empty part, so the server can
        // tell "cleared" from "not mentioned". The row above has the same blank e-mail but no
        // earlier value, and sends no such part.
        QTest::newRow("update, cleared e-mail goes empty")
            << true << true << todas
            << QStringList{"nombre", "dni", "tipo_dni", "email", "telefono", "tipo_cliente", "mayorista", "rtn", "credito", "saldo", "puntos", "direccion"}
            << QStringList{"Ana", "0801", "DNI", "", "9988", "Empresa", "1", "0801-9", "0.00", "-5", "12.5", dir};
        // Same earlier values as the row above, but a new customer has nothing to clear, so the
        // blank e-mail is dropped.
        QTest::newRow("store ignores what the record had")
            << false << true << QStringList()
            << QStringList{"nombre", "dni", "tipo_dni", "telefono", "tipo_cliente", "mayorista", "rtn", "puntos", "direccion"}
            << QStringList{"Ana", "0801", "DNI", "9988", "Empresa", "1", "0801-9", "12.5", dir};
        // What the user left as it was read may have moved since (a sale on credit, points
        // earned): an update leaves it out rather than writing the stale value back.
        QTest::newRow("update, untouched figures stay out")
            << true << false << QStringList()
            << QStringList{"nombre", "dni", "tipo_dni", "telefono", "tipo_cliente", "mayorista", "rtn", "direccion"}
            << QStringList{"Ana", "0801", "DNI", "9988", "Empresa", "1", "0801-9", dir};
        // The figures are judged one by one: with only "saldo" marked as changed, credit and
        // points stay out even though the form holds 12.5 points.
        QTest::newRow("update, only the changed balance")
            << true << false << QStringList{"saldo"}
            << QStringList{"nombre", "dni", "tipo_dni", "telefono", "tipo_cliente", "mayorista", "rtn", "saldo", "direccion"}
            << QStringList{"Ana", "0801", "DNI", "9988", "Empresa", "1", "0801-9", "-5", dir};
    }
    void formFieldOrderAndValues() {
        QFETCH(bool, actualizar);
        QFETCH(bool, emailPrevio);
        QFETCH(QStringList, cambiados);
        QFETCH(QStringList, names);
        QFETCH(QStringList, values);
        ClienteFormDatos d;
        d.nombre = QStringLiteral("Ana");
        d.dni = QStringLiteral(" 0801 ");
        d.tipoDni = QStringLiteral("DNI");
        d.email = QStringLiteral("  ");
        d.telefono = QStringLiteral("9988");
        d.tipoCliente = QStringLiteral("Empresa");
        d.mayorista = true;
        d.rtn = QStringLiteral("0801-9");
        d.credito = QString();
        d.saldo = QStringLiteral(" -5 ");
        d.puntos = QStringLiteral("12.5");
        d.direccion = ClienteDireccion{QStringLiteral("Col. Palmira "), 1, 8, 80};
        // "telefono" is marked too, yet it has text, so it goes out as "9988" either way; an
        // earlier value matters only for a field that is now blank.
        if (emailPrevio) d.conValorPrevio = {QStringLiteral("email"), QStringLiteral("telefono")};
        d.cambiados = QSet<QString>(cambiados.begin(), cambiados.end());
        ClientesServiceFixture f;
        // The ":id" segment matches the 4 used below, while the recorded request keeps the real
        // path.
        f.backend.onJson(kPost, QStringLiteral("/clientes/update/:id"), {{"message", "ok"}});
        // Both routes answer in every row, so a call sent to the wrong one shows up in the path
        // comparison and not as a failed request.
        f.backend.onJson(kPost, QStringLiteral("/clientes/store"), {{"message", "ok"}});
        if (actualizar) wait(f.service->editarCliente(4, ClientesService::clienteForm(d, true)));
        else wait(f.service->agregarCliente(ClientesService::clienteForm(d, false)));
        const RecordedRequest r = f.backend.lastRequest();
        QCOMPARE(r.path, actualizar ? QStringLiteral("/clientes/update/4") : QStringLiteral("/clientes/store"));
        QCOMPARE(r.partNames(), names);
        QStringList got;
        // Read in wire order, so this list lines up with the names just checked.
        for (const auto& p : r.parts) got << p.text();
        QCOMPARE(got, values);
    }

    void direccionKeepsAccentsAndQuotes() {
        const QByteArray j = ClientesService::direccionJson({QStringLiteral("Barrio \"El Centro\", Tegucigalpa ñ"), 10, 20, 30});
        QCOMPARE(QString::fromUtf8(j),
                 QStringLiteral("{\"direccion\":\"Barrio \\\"El Centro\\\", Tegucigalpa ñ\",\"pais\":10,\"departamento\":20,"
                                "\"ciudad\":30,\"predeterminada\":true}"));
    }

    // The existing file parts keep their Content-Type.
    void addFileStillSendsItsType() {
        // Uses the fixture's HTTP client directly, since the form's file methods are under test
        // here and not the service.
        ClientesServiceFixture f;
        f.backend.onJson(kPost, QStringLiteral("/x"), Json::object());
        MultipartForm form;
        form.addFile(QStringLiteral("a"), "1", QStringLiteral("a.bin"));
        form.addFile(QStringLiteral("b"), "2", QStringLiteral("b.png"), QStringLiteral("image/png"));
        form.addFileWithoutContentType(QStringLiteral("c"), "3", QStringLiteral("c.jpg"));
        wait(f.http->postForm(QStringLiteral("/x"), form));
        const RecordedRequest r = f.backend.lastRequest();
        // With no type given, addFile falls back to the generic binary type; only
        // addFileWithoutContentType leaves the header out.
        QCOMPARE(r.part("a")->contentType, QStringLiteral("application/octet-stream"));
        QCOMPARE(r.part("b")->contentType, QStringLiteral("image/png"));
        QVERIFY(r.part("c")->contentType.isEmpty());
        QCOMPARE(r.part("c")->fileName, QStringLiteral("c.jpg"));
    }

    // The page is 3 in every row. The expected text also fixes the parameter order: page, orden,
    // tipo_cliente, busqueda.
    void listQuery_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("orden");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("query");
        QTest::newRow("all filters") << "ana" << "Nombre Asc" << "Empresa"
                                     << "page=3&orden=Nombre Asc&tipo_cliente=Empresa&busqueda=ana";
        QTest::newRow("empty ones left out") << "" << "Fecha creado Desc" << "" << "page=3&orden=Fecha creado Desc";
        // The order parameter is sent even when empty, whereas search and type are left out when
        // empty. A single blank is not empty, so it is sent untouched.
        QTest::newRow("empty order still sent, blanks not trimmed") << " " << "" << "" << "page=3&orden=&busqueda= ";
    }
    void listQuery() {
        QFETCH(QString, busqueda);
        QFETCH(QString, orden);
        QFETCH(QString, tipo);
        QFETCH(QString, query);
        ClientesServiceFixture f;
        f.backend.onJson(kGet, QStringLiteral("/clientes"), {{"data", Json::array()}});
        wait(f.service->listarClientes(busqueda, orden, 3, tipo));
        const RecordedRequest r = f.backend.lastRequest();
        QStringList pairs;
        // Full decoding turns percent escapes back into characters, so the rows can be written
        // with plain spaces, as in "Nombre Asc".
        for (const auto& item : r.query.queryItems(QUrl::FullyDecoded)) pairs << item.first + "=" + item.second;
        QCOMPARE(pairs.join('&'), query);
    }

    // The replies handed on as they came.
    void swallowingCalls_data() {
        // The "call" column names the read to run, and "path" serves twice: as the route to answer
        // and as the address the request must have used.
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("geo list") << "ciudades" << "/geo/6/ciudades" << 200 << QByteArray(R"([{"id":1,"name":"X"}])")
                                  << QByteArray(R"([{"id":1,"name":"X"}])");
        // A bare array instead of the usual object with "data" is handed on as it came, without
        // being wrapped or refused.
        QTest::newRow("list unchanged") << "clientes" << "/clientes" << 200 << QByteArray(R"([{"id":1}])")
                                        << QByteArray(R"([{"id":1}])");
        QTest::newRow("pos object") << "pos" << "/clientes/clientesPOS" << 200
                                    << QByteArray(R"({"clientes":[{"id":1}]})") << QByteArray(R"({"clientes":[{"id":1}]})");
    }
    void swallowingCalls() {
        QFETCH(QString, call);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        ClientesServiceFixture f;
        f.backend.on(kGet, path, [=](const RecordedRequest&) { return raw(body, status); });
        Json got;
        if (call == "paises") got = wait(f.service->paises());
        else if (call == "departamentos") got = wait(f.service->departamentos(5));
        else if (call == "ciudades") got = wait(f.service->ciudades(6));
        else if (call == "clientes") got = wait(f.service->listarClientes({}, {}, 1, {}));
        else got = wait(f.service->obtenerClientesPOS());
        // dump() without an indent writes compact JSON, so the expected bytes contain no spaces.
        QCOMPARE(QByteArray::fromStdString(got.dump()), expected);
        QCOMPARE(f.backend.lastRequest().path, path);
    }

    // The address and list reads hand every failure on: a form tells it at its field, the
    // list in place of its rows, never as "no places" or "no customers".
    void readsTellTheirFailure_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("geo 500") << "paises" << "/geo/paises" << 500 << QByteArray("{}");
        // Status 200 is not enough: the place reads want a bare list, and one wrapped in an object
        // is a failure, not an empty result.
        QTest::newRow("geo object") << "departamentos" << "/geo/5/departamentos" << 200
                                    << QByteArray(R"({"data":[{"id":1}]})");
        QTest::newRow("geo html") << "ciudades" << "/geo/6/ciudades" << 200 << QByteArray("<html></html>");
        QTest::newRow("list 500") << "clientes" << "/clientes" << 500 << QByteArray("{}");
        // The opposite shape rule to the place reads: this call takes an object holding
        // "clientes", so a bare list fails.
        QTest::newRow("pos bare list") << "pos" << "/clientes/clientesPOS" << 200 << QByteArray(R"([{"id":1}])");
        QTest::newRow("pos 500") << "pos" << "/clientes/clientesPOS" << 500 << QByteArray("{}");
    }
    void readsTellTheirFailure() {
        QFETCH(QString, call);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ClientesServiceFixture f;
        f.backend.on(kGet, path, [=](const RecordedRequest&) { return raw(body, status); });
        // The rows fail for different reasons, an HTTP status, a wrong shape or unparseable text,
        // so only the common base class is asked for.
        if (call == "paises") QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->paises()));
        else if (call == "departamentos") QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->departamentos(5)));
        else if (call == "ciudades") QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->ciudades(6)));
        else if (call == "pos") QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->obtenerClientesPOS()));
        else QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->listarClientes({}, {}, 1, {})));
        // Shows that the request did reach the intended route; a wrong address would also throw
        // and would otherwise pass for the expected failure.
        QCOMPARE(f.backend.lastRequest().path, path);
    }

    // Has no fake backend: the client points at a local port where no server is expected, so the
    // failure comes from the connection itself, before there is any HTTP status.
    void geoRefusedConnectionFails() {
        HttpClient http(QStringLiteral("http://127.0.0.1:1"));
        ClientesService s(http);
        QVERIFY_THROWS_EXCEPTION(std::exception, wait(s.paises()));
    }

    void historialReadsAListAndRefusesOtherShapes() {
        ClientesServiceFixture f;
        f.backend.onJson(kGet, QStringLiteral("/clientes/7/history"),
                         Json::array({{{"id", 1}, {"cambios_hechos", {{"saldo", {{"antes", "1"}, {"despues", "2"}}}}},
                                       {"modificado_por", "Ana"}, {"creado_en", "2024-03-05T10:00:00Z"}}}));
        const auto entries = wait(f.service->listarHistorial(QStringLiteral("7")));
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries[0].modificadoPor, QStringLiteral("Ana"));

        // The first body is an object where a list is due. The second is a list with one good
        // entry followed by a number: a single bad entry fails the whole read instead of being
        // skipped.
        for (const QByteArray& body : {QByteArray(R"({"data":[]})"), QByteArray(R"([{"id":1,"creado_en":"2024-03-05"},3])")}) {
            ClientesServiceFixture g;
            g.backend.on(kGet, QStringLiteral("/clientes/7/history"), [body](const RecordedRequest&) { return raw(body); });
            try {
                wait(g.service->listarHistorial(QStringLiteral("7")));
                // Reached only if the read returned normally, which makes a missing exception a
                // failure of the test.
                QFAIL("no failure");
            } catch (const std::runtime_error& e) {
                QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Respuesta inválida del servidor"));
            }
        }
    }

    void recordAndSavesLetHttpErrorsThrough() {
        ClientesServiceFixture f;
        f.backend.onJson(kGet, QStringLiteral("/clientes/3"), {{"id", 3}, {"nombre", "Ana"}});
        QCOMPARE(wait(f.service->obtenerCliente(3))["nombre"].get<std::string>(), "Ana");
        // The field messages travel in the reply body, so the exception has to carry both the
        // status and the parsed body for a form to place them.
        f.backend.onJson(kPost, QStringLiteral("/clientes/update/3"), {{"errors", {{"email", {"m"}}}}}, 422);
        try {
            wait(f.service->editarCliente(3, ClientesService::clienteForm(conDireccion(), true)));
            QFAIL("no failure");
        } catch (const HttpError& e) {
            QCOMPARE(e.status, 422);
            QCOMPARE(e.body["errors"]["email"][0].get<std::string>(), "m");
        }
        f.backend.onJson(kGet, QStringLiteral("/clientes/4"), Json::object(), 404);
        // Asks for HttpError itself, not a base class, so a caller can still read the 404 from it.
        QVERIFY_THROWS_EXCEPTION(HttpError, wait(f.service->obtenerCliente(4)));
    }
};

// The class with Q_OBJECT lives in a .cpp, so the moc output has to be included after it, or its
// meta-object code would not be linked.
VOK_TEST(ClientesServiceTest)
#include "clientes_service_tests.moc"
