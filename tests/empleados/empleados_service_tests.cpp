/*
 * Checks the employee service at the level of HTTP: the queries and multipart forms it sends, and
 * how it reads or refuses replies. Each test of a request registers a reply on the fake backend,
 * runs the service's coroutine to its end with wait(), and then looks at the returned JSON, the
 * exception or the last recorded request. Saves take two steps: empleadoForm() turns the typed
 * data into a form, and agregarEmpleado() or editarEmpleado() sends it. Replies have to be
 * registered before the call, since wait() returns only once the exchange is over.
 */
#include <QTest>

#include "core/http_client.h"
#include "models/json_readers.h"
#include "services/empleados_service.h"
#include "support/backend/fake_backend.h"
#include "support/screen_fixture.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::RecordedRequest;

namespace {
using EmpleadosServiceFixture = vok::test::ServiceFixture<EmpleadosService>;

// A filled-in form as a user might type it. Several texts carry blanks at their ends, so the
// expected parts also prove that they are trimmed. The state is "Suspendido" rather than "Activo"
// so that a create, which sends "Activo" regardless, can be told from an edit.
EmpleadoFormDatos empleadoCompleto() {
    EmpleadoFormDatos d;
    d.nombre = QStringLiteral(" Ana ");
    d.apellido = QStringLiteral("Reyes ");
    d.identidad = QStringLiteral(" 0801-1990-12345 ");
    d.tipoIdentidad = QStringLiteral("DNI");
    d.email = QStringLiteral("ana@ejemplo.hn ");
    d.telefono = QStringLiteral("9999-0000");
    d.fechaIngreso = QStringLiteral("2024-01-15");
    d.fechaNacimiento = QStringLiteral("1990-05-02");
    d.direccion = QStringLiteral("Col. Palmira");
    // The two amounts use the comma in its two meanings: "1500,50" is a decimal and is sent as
    // 1500.50, while "15,000" groups thousands and is sent as 15000.
    d.salarioBase = QStringLiteral("1500,50");
    d.comision = QStringLiteral("15,000");
    d.observaciones = QStringLiteral(" nota ");
    d.sucursalId = QStringLiteral("3");
    d.estado = QStringLiteral("Suspendido");
    d.usuarioId = QStringLiteral("9");
    return d;
}

// True only if the task throws HttpError with exactly this status. A task that ends normally or
// fails with another status gives false, and any other kind of exception passes through to the
// caller.
bool raisesStatus(QCoro::Task<Json>&& task, int status) {
    try {
        vok::test::wait(std::move(task));
    } catch (const HttpError& e) {
        return e.status == status;
    }
    return false;
}
}  // namespace

class EmpleadosServiceTest : public QObject {
    Q_OBJECT
private slots:
    void listQuery_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("sucursal");
        QTest::addColumn<QString>("departamento");
        QTest::addColumn<QString>("query");
        const QString base = QStringLiteral("page=1&orden=Fecha%20creado%20Desc&per_page=20");
        QTest::newRow("defaults") << QString() << "all" << "all" << base;
        // Search text is not trimmed: a single blank is sent as %20, and "ana " keeps its blank at
        // the end. Only an empty search is left out.
        QTest::newRow("one blank is a search") << " " << "all" << "all" << base + "&busqueda=%20";
        // For branch and department the word "all" means no filter. An empty text is a value of
        // its own and gives `sucursal_id=`, so the two must not be treated alike.
        QTest::newRow("empty branch is sent") << QString() << "" << "all" << base + "&sucursal_id=";
        QTest::newRow("all filters") << "ana " << "3" << "5" << base + "&busqueda=ana%20&sucursal_id=3&departamento_id=5";
    }
    void listQuery() {
        QFETCH(QString, busqueda);
        QFETCH(QString, sucursal);
        QFETCH(QString, departamento);
        QFETCH(QString, query);
        EmpleadosServiceFixture f;
        f.backend.onJson("GET", "/empleados", {{"data", Json::array()}});
        // Page, order and page size are left at their defaults, which have to produce the base
        // query expected in each row.
        EmpleadosService::Filtros filtros;
        filtros.busqueda = busqueda;
        filtros.sucursal_id = sucursal;
        filtros.departamento_id = departamento;
        vok::test::wait(f.service->obtenerEmpleados(filtros));
        const RecordedRequest r = f.backend.lastRequest();
        QCOMPARE(r.path, QStringLiteral("/empleados"));
        QCOMPARE(r.rawQuery, query);
    }

    void listReplyShapes_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<Json>("expected");
        Json siete = Json::array();
        for (int i = 1; i <= 7; ++i) siete.push_back({{"id", i}});
        const Json links = {{"first", nullptr}, {"last", nullptr}, {"prev", nullptr}, {"next", nullptr}};
        // Its `meta` is incomplete and says page 2 although page 3 is requested. It must still
        // come back unchanged: the service neither fills in nor corrects an object reply.
        const Json paged = {{"data", Json::array({{{"id", 1}}})}, {"meta", {{"current_page", 2}}}};
        QTest::newRow("object as it came") << paged << paged;
        // A bare list is wrapped to look like a page. current_page repeats the page asked for, 3,
        // the total is the number of items, 7, and last_page is 1, so the current page can be
        // greater than the last.
        QTest::newRow("bare list of 7 for page 3")
            << siete
            << Json({{"data", siete},
                     {"meta", {{"current_page", 3}, {"last_page", 1}, {"per_page", 20}, {"total", 7}}},
                     {"links", links}});
        // Null: a text (an HTML page handed back as text) is no page at all: the read fails.
        QTest::newRow("text fails") << Json("x") << Json();
        QTest::newRow("HTML page fails") << Json("<html><body>Mantenimiento</body></html>") << Json();
    }
    void listReplyShapes() {
        QFETCH(Json, reply);
        QFETCH(Json, expected);
        EmpleadosServiceFixture f;
        f.backend.onJson("GET", "/empleados", reply);
        EmpleadosService::Filtros filtros;
        filtros.page = 3;
        // A null expectation stands for a reply that must be refused with JsonReadError, so there
        // is no value left to compare.
        if (expected.is_null()) {
            QVERIFY_THROWS_EXCEPTION(JsonReadError, vok::test::wait(f.service->obtenerEmpleados(filtros)));
            return;
        }
        QCOMPARE(vok::test::wait(f.service->obtenerEmpleados(filtros)), expected);
    }

    // An object under `data` is unwrapped. A body without `data`, or with a `data` that is no
    // object, is returned whole, so {"data": "x"} comes back as it is. A 404 surfaces as HttpError
    // and not as an empty employee.
    void oneEmployee() {
        EmpleadosServiceFixture f;
        f.backend.onJson("GET", "/empleados/4", {{"data", {{"id", 4}, {"nombre", "Ana"}}}});
        QCOMPARE(vok::test::wait(f.service->obtenerEmpleado(4)), Json({{"id", 4}, {"nombre", "Ana"}}));
        f.backend.onJson("GET", "/empleados/5", {{"id", 5}});
        QCOMPARE(vok::test::wait(f.service->obtenerEmpleado(5)), Json({{"id", 5}}));
        f.backend.onJson("GET", "/empleados/6", {{"data", "x"}});
        QCOMPARE(vok::test::wait(f.service->obtenerEmpleado(6)), Json({{"data", "x"}}));
        f.backend.setStatus("GET", "/empleados/7", 404, {{"message", "No existe"}});
        QVERIFY(raisesStatus(f.service->obtenerEmpleado(7), 404));
    }

    void lookupTables() {
        EmpleadosServiceFixture f;
        const Json tablas = {{"sucursales", Json::array({{{"id", 3}, {"nombre", "Centro"}}})},
                             {"usuarios", Json::array()},
                             {"departamentos", Json::array()}};
        f.backend.onJson("GET", "/empleados/foraneas", tablas);
        QCOMPARE(vok::test::wait(f.service->obtenerTablasForaneas()), tablas);
        // Without an employee id no parameter is sent at all, not even an empty one. With id 12
        // the query becomes empleado_id=12.
        QCOMPARE(f.backend.lastRequest().rawQuery, QString());
        QCOMPARE(vok::test::wait(f.service->obtenerTablasForaneas(12)), tablas);
        QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("empleado_id=12"));

        // A reply that is no object fails the lookup, never "no tables".
        f.backend.onJson("GET", "/empleados/foraneas", Json::array({1, 2}));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, vok::test::wait(f.service->obtenerTablasForaneas()));
        // A failed status and a malformed body reach the caller as different exceptions: HttpError
        // here, JsonReadError above.
        f.backend.setStatus("GET", "/empleados/foraneas", 500, {{"message", "Fallo"}});
        QVERIFY(raisesStatus(f.service->obtenerTablasForaneas(), 500));
    }

    void decimalText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");  // "!" for "Número inválido"
        QTest::newRow("decimal comma") << "1500,50" << "1500.50";
        QTest::newRow("one digit after comma") << "1,5" << "1.5";
        // Three digits after a comma make a thousands group, so "15,000" becomes 15000 and not 15.
        // One or two digits after a single comma are read as decimals, as in "1,5" and "1500,50".
        QTest::newRow("thousands") << "15,000" << "15000";
        QTest::newRow("thousands and point") << "1,234,567.89" << "1234567.89";
        QTest::newRow("point") << " 1500.5 " << "1500.5";
        // Blank input is valid and gives an empty text, which is different from the missing result
        // that marks an invalid number.
        QTest::newRow("empty") << "  " << "";
        // A comma must fit one reading completely. "1,5,0" and "1,23,456" have groups that are not
        // three digits long, and once a point marks the decimals, as in "1500,50.5", a comma can
        // only group thousands.
        QTest::newRow("stray commas") << "1,5,0" << "!";
        QTest::newRow("comma and point") << "1500,50.5" << "!";
        QTest::newRow("bad groups") << "1,23,456" << "!";
        QTest::newRow("three after comma with point") << "15,00.5" << "!";
        QTest::newRow("no number") << "abc" << "!";
    }
    void decimalText() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        const std::optional<QString> got = EmpleadosService::textoDecimal(typed);
        if (sent == QLatin1String("!")) QVERIFY(!got);
        else QCOMPARE(got.value_or(QStringLiteral("!")), sent);
    }

    // The parts a save sends, in order: create leaves empty optionals out; edit sends
    // them empty (a cleared e-mail or an unlinked user is cleared on the backend).
    void formParts_data() {
        QTest::addColumn<bool>("edicion");
        QTest::addColumn<bool>("vacios");  // optionals, user and branch emptied
        QTest::addColumn<QStringList>("parts");
        // The state is sent as "Activo" although the form holds "Suspendido": a new employee
        // always starts active. The type of identity document is sent on create only; the edit
        // below has no tipo_identidad.
        QTest::newRow("create, all") << false << false
                                     << QStringList{"nombre=Ana", "apellido=Reyes", "identidad=0801-1990-12345",
                                                    "tipo_identidad=DNI", "email=ana@ejemplo.hn",
                                                    "telefono=9999-0000", "fecha_ingreso=2024-01-15",
                                                    "fecha_nacimiento=1990-05-02", "direccion=Col. Palmira",
                                                    "salario_base=1500.50", "comision=15000",
                                                    "observaciones=nota", "sucursal_id=3", "estado=Activo",
                                                    "usuario_id=9"};
        // Not every empty field is dropped on create: identidad and sucursal_id are still sent
        // without a value, while e-mail, commission, notes, document type and user are left out.
        QTest::newRow("create, without user or optionals")
            << false << true
            << QStringList{"nombre=Ana", "apellido=Reyes", "identidad=", "telefono=9999-0000",
                           "fecha_ingreso=2024-01-15", "fecha_nacimiento=1990-05-02", "direccion=Col. Palmira",
                           "salario_base=1500.50", "sucursal_id=", "estado=Activo"};
        QTest::newRow("edit, all") << true << false
                                   << QStringList{"nombre=Ana", "apellido=Reyes", "identidad=0801-1990-12345",
                                                  "email=ana@ejemplo.hn", "telefono=9999-0000",
                                                  "fecha_ingreso=2024-01-15", "fecha_nacimiento=1990-05-02",
                                                  "direccion=Col. Palmira", "salario_base=1500.50",
                                                  "comision=15000", "observaciones=nota", "sucursal_id=3",
                                                  "estado=Suspendido", "usuario_id=9"};
        // The branch is the exception among the emptied fields: with no branch chosen, an edit
        // leaves sucursal_id out, whereas a create sends it empty.
        QTest::newRow("edit, emptied go empty and Ninguno unlinks")
            << true << true
            << QStringList{"nombre=Ana", "apellido=Reyes", "identidad=", "email=", "telefono=9999-0000",
                           "fecha_ingreso=2024-01-15", "fecha_nacimiento=1990-05-02", "direccion=Col. Palmira",
                           "salario_base=1500.50", "comision=", "observaciones=", "estado=", "usuario_id="};
    }
    void formParts() {
        QFETCH(bool, edicion);
        QFETCH(bool, vacios);
        QFETCH(QStringList, parts);
        EmpleadoFormDatos d = empleadoCompleto();
        if (vacios) {
            // A single blank instead of an empty text, to prove that a field counts as empty after
            // trimming: an e-mail of " " disappears on create and becomes `email=` on edit.
            d.identidad = d.tipoIdentidad = d.email = d.comision = d.observaciones = QStringLiteral(" ");
            d.tipoIdentidad.clear();
            d.sucursalId.clear();
            d.usuarioId.clear();
            d.estado.clear();
        }
        const QString path = edicion ? QStringLiteral("/empleados/update/12") : QStringLiteral("/empleados/store");
        EmpleadosServiceFixture f;
        f.backend.onJson("POST", path, {{"message", "ok"}});
        // The flag given to empleadoForm() has to agree with the method that sends the form: true
        // for an edit, false for a create. The id of an edit travels in the path and is not a form
        // part.
        const Json reply = edicion ? vok::test::wait(f.service->editarEmpleado(12, EmpleadosService::empleadoForm(d, true)))
                                   : vok::test::wait(f.service->agregarEmpleado(EmpleadosService::empleadoForm(d, false)));
        QCOMPARE(reply, Json({{"message", "ok"}}));
        const RecordedRequest r = f.backend.lastRequest();
        QCOMPARE(r.method, QStringLiteral("POST"));
        QCOMPARE(r.path, path);
        QVERIFY(r.header("content-type").startsWith("multipart/form-data"));
        // Compares names, values and order together, so adding, dropping or moving a part in
        // empleadoForm() means updating the lists above.
        QCOMPARE(vok::test::formParts(r), parts);
    }

    void photoPart_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("png") << "foto.png" << "image/png";
        // The type follows the file name's extension, whatever its case. The bytes are the same in
        // all three rows and begin like a PNG, yet "a.JPG" is sent as image/jpeg.
        QTest::newRow("jpeg") << "a.JPG" << "image/jpeg";
        QTest::newRow("unknown") << "foto.bin" << "application/octet-stream";
    }
    void photoPart() {
        QFETCH(QString, nombre);
        QFETCH(QString, tipo);
        EmpleadoFormDatos d = empleadoCompleto();
        // The length is 8 bytes of PNG signature plus the 5 letters of "bytes", 13 in all. It has
        // to change with the literal.
        d.fotoBytes = QByteArray("\x89PNG\r\n\x1a\nbytes", 13);
        d.fotoNombre = nombre;
        EmpleadosServiceFixture f;
        f.backend.onJson("POST", "/empleados/store", {{"message", "ok"}});
        vok::test::wait(f.service->agregarEmpleado(EmpleadosService::empleadoForm(d, false)));
        const RecordedRequest r = f.backend.lastRequest();
        const auto* foto = r.part(QStringLiteral("foto"));
        // Stops the test if the part is missing, before the pointer is used below.
        QVERIFY(foto);
        QCOMPARE(foto->fileName, nombre);
        QCOMPARE(foto->contentType, tipo);
        QCOMPARE(foto->data, d.fotoBytes);
        // The photo comes after all the text parts.
        QCOMPARE(r.partNames().last(), QStringLiteral("foto"));
    }

    // A refused save must reach the caller with its status and its full body, since the messages
    // for each field are found under `errors`. The create checks both, the edit only the status.
    void writeFailuresReachTheCaller() {
        EmpleadosServiceFixture f;
        const Json errores = {{"message", "Datos"}, {"errors", {{"identidad", Json::array({"validation.unique"})}}}};
        f.backend.setStatus("POST", "/empleados/store", 422, errores);
        f.backend.setStatus("POST", "/empleados/update/3", 422, errores);
        const EmpleadoFormDatos d = empleadoCompleto();
        try {
            vok::test::wait(f.service->agregarEmpleado(EmpleadosService::empleadoForm(d, false)));
            // Reached only when the call ends normally, so a save that swallowed the 422 cannot
            // pass unnoticed.
            QFAIL("no error");
        } catch (const HttpError& e) {
            QCOMPARE(e.status, 422);
            QCOMPARE(e.body, errores);
        }
        QVERIFY(raisesStatus(f.service->editarEmpleado(3, EmpleadosService::empleadoForm(d, true)), 422));
    }
};

VOK_TEST(EmpleadosServiceTest)
#include "empleados_service_tests.moc"
