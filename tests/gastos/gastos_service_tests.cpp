// The expenses client against the fake backend (queries, multipart bodies, the update's
// strict status rule, lookups that never raise) and the shared name order.
#include <QTest>

#include "services/gastos_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "utils/name_sort.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::ServiceFixture;
using vok::test::wait;

namespace {

const QString kGastosGet = QStringLiteral("GET");
const QString kGastosPost = QStringLiteral("POST");

// Dumps names as JSON text, so strings keep their quotes: " beta" and "beta" stay distinct and a
// number would show as one. Entries without `nombre` are dumped whole.
QStringList gastoNombres(const Json& list) {
    QStringList out;
    for (const Json& e : list) out << (e.is_object() && e.contains("nombre") ? QString::fromStdString(e["nombre"].dump()) : QString::fromStdString(e.dump()));
    return out;
}

// A body with only the needed fields set. The texts are padded with blanks on purpose, so the
// tests can see that the form trims them; supplier, customer, user and file stay unset.
GastosService::Cuerpo gastoCuerpo() {
    GastosService::Cuerpo c;
    c.fecha = QDate(2025, 3, 9);
    c.descripcion = QStringLiteral("  Luz de marzo ");
    c.monto = QStringLiteral(" 1500.5 ");
    c.sucursalId = 3;
    c.metodoPago = QStringLiteral(" Efectivo ");
    return c;
}

}  // namespace

class GastosServiceTest : public QObject {
    Q_OBJECT
private slots:
    // Empty values are left out of the query instead of being sent blank, whereas "all" is sent as
    // it stands. The raw query is compared, so the order page, busqueda, sucursal is fixed too.
    void listQuery_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("sucursal");
        QTest::addColumn<QString>("query");
        QTest::newRow("all sent") << "" << 1 << "all" << "page=1&sucursal=all";
        QTest::newRow("empty branch left out") << "" << 2 << "" << "page=2";
        QTest::newRow("search and branch") << "luz" << 4 << "3" << "page=4&busqueda=luz&sucursal=3";
    }
    void listQuery() {
        QFETCH(QString, busqueda);
        QFETCH(int, page);
        QFETCH(QString, sucursal);
        QFETCH(QString, query);
        ServiceFixture<GastosService> f;
        const Json page1 = {{"data", Json::array({{{"id", 1}}})}, {"meta", {{"current_page", 1}}}};
        f.backend.onJson(kGastosGet, QStringLiteral("/gastos"), page1);
        // The whole body comes back unchanged, `meta` included, since the screen needs it for its
        // pager.
        QCOMPARE(wait(f.service->leerGastos(busqueda, page, sucursal)), page1);
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
    }

    void listFailuresReachTheCaller_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("500") << 500 << QByteArray(R"({"message":"boom"})");
        QTest::newRow("404") << 404 << QByteArray(R"({"message":"no"})");
        // The status is 200 here, so the failure has to come from parsing the body.
        QTest::newRow("malformed JSON") << 200 << QByteArray(R"({"data":[)");
    }
    void listFailuresReachTheCaller() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ServiceFixture<GastosService> f;
        // Answers with raw bytes, because onJson() takes a Json value and could not send a cut-off
        // body. The lambda copies `status` and `body`, so it does not depend on these locals.
        f.backend.on(kGastosGet, QStringLiteral("/gastos"), [=](const RecordedRequest&) {
            FakeResponse r;
            r.status = status;
            r.body = body;
            r.headers = {{"Content-Type", "application/json"}};
            return r;
        });
        // The list passes failures on, so it can tell them from no expenses.
        std::exception_ptr error;
        // Stores the exception in `error` instead of letting it escape, so the check below covers
        // each kind of failure without naming a type.
        QCoro::waitFor(vok::test::catching(f.service->leerGastos(QString(), 1, QStringLiteral("all")), error));
        QVERIFY(error);
    }

    // An unreachable backend fails the list and the lookups alike: the form tells it.
    void unreachableListAndLookupsFail() {
        // Port 1 on the local machine, where no server is expected to listen, so the connection
        // itself fails before there is a status to look at.
        HttpClient dead(QStringLiteral("http://127.0.0.1:1"));
        GastosService service(dead);
        QVERIFY_THROWS_EXCEPTION(std::exception, wait(service.leerGastos(QString(), 1, QString())));
        QVERIFY_THROWS_EXCEPTION(std::exception, wait(service.obtenerSucursales()));
        QVERIFY_THROWS_EXCEPTION(std::exception, wait(service.obtenerProveedores(QStringLiteral("all"))));
    }

    void oneExpenseRaises() {
        ServiceFixture<GastosService> f;
        f.backend.onJson(kGastosGet, QStringLiteral("/gastos/12"), {{"message", "No existe"}}, 404);
        std::exception_ptr error;
        QCoro::waitFor(vok::test::catching(f.service->obtenerGasto(12), error));
        QVERIFY(error);
        // Replaces the 404 for the same path. The amount arrives as text and must stay text: the
        // service does not convert it.
        f.backend.onJson(kGastosGet, QStringLiteral("/gastos/12"), {{"id", 12}, {"monto", "1500.50"}});
        QCOMPARE(wait(f.service->obtenerGasto(12))["monto"], Json("1500.50"));
        // Ids past 32 bits reach the path whole.
        f.backend.onJson(kGastosGet, QStringLiteral("/gastos/5000000001"), {{"id", 5000000001LL}});
        // 5000000001 is above 4294967295, the largest unsigned 32-bit value, so a narrower id
        // anywhere on the way would change the path and miss the scripted reply.
        QCOMPARE(wait(f.service->obtenerGasto(5000000001LL))["id"], Json(5000000001LL));
    }

    // Unlike the branch in the expense list, "all" is not sent here: it and the empty category
    // both give a query without parameters. Other categories are percent-encoded as UTF-8, so "í"
    // becomes %C3%AD.
    void supplierQuery_data() {
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("query");
        QTest::newRow("all") << "all" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("Operativo") << "Operativo" << "categoria=Operativo";
        QTest::newRow("Logística") << QStringLiteral("Logística") << "categoria=Log%C3%ADstica";
    }
    void supplierQuery() {
        QFETCH(QString, categoria);
        QFETCH(QString, query);
        ServiceFixture<GastosService> f;
        f.backend.onJson(kGastosGet, QStringLiteral("/gastos/proveedores"), Json::array());
        wait(f.service->obtenerProveedores(categoria));
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
    }

    void lookups_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("names");
        // Unsorted on purpose, with a leading blank, a capital and an accent, and one id sent as
        // text.
        const Json three = Json::parse(R"([{"id":1,"nombre":" beta"},{"id":2,"nombre":"Alfa"},{"id":"3","nombre":"álamo"}])");
        // Suppliers are ordered by trimmed, lower-cased name: "alfa", "beta", then "álamo",
        // because "á" has a higher code than any plain letter. The names themselves keep their
        // blank and their capital.
        QTest::newRow("suppliers sorted") << "proveedores" << three << 200
                                          << QStringList{"\"Alfa\"", "\" beta\"", "\"álamo\""};
        // {"failed"}: the lookup fails, never an empty list to choose from.
        QTest::newRow("suppliers as object") << "proveedores" << Json{{"data", three}} << 200 << QStringList{"failed"};
        QTest::newRow("suppliers failing") << "proveedores" << three << 500 << QStringList{"failed"};
        // Branches get no sorting: the same three entries come back in the backend's order.
        QTest::newRow("branches kept in order") << "sucursales" << three << 200
                                                << QStringList{"\" beta\"", "\"Alfa\"", "\"álamo\""};
        QTest::newRow("branches as object") << "sucursales" << Json{{"data", three}} << 200 << QStringList{"failed"};
        QTest::newRow("branches failing") << "sucursales" << three << 401 << QStringList{"failed"};
    }
    void lookups() {
        QFETCH(QString, which);
        QFETCH(Json, reply);
        QFETCH(int, status);
        QFETCH(QStringList, names);
        ServiceFixture<GastosService> f;
        f.backend.onJson(kGastosGet, QStringLiteral("/gastos/") + which, reply, status);
        QStringList got;
        // A lookup that throws is turned into the marker "failed", so successes and failures share
        // one comparison. A list wrapped in an object counts as a failure even with status 200.
        try {
            const Json list = which == QLatin1String("proveedores") ? wait(f.service->obtenerProveedores(QString()))
                                                                     : wait(f.service->obtenerSucursales());
            QVERIFY(list.is_array());
            got = gastoNombres(list);
        } catch (const std::exception&) {
            got = QStringList{"failed"};
        }
        QCOMPARE(got, names);
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/gastos/") + which);
    }

    // The key that sorting compares. Entries without a usable name give an empty key instead of an
    // error, and the number 42 is read as "42".
    void nameKeys_data() {
        QTest::addColumn<Json>("entry");
        QTest::addColumn<QString>("key");
        QTest::newRow("trimmed, lower-cased") << Json{{"nombre", "  ÁNGEL Pérez "}} << QStringLiteral("ángel pérez");
        QTest::newRow("no nombre") << Json{{"id", 1}} << QString();
        QTest::newRow("null nombre") << Json{{"nombre", nullptr}} << QString();
        QTest::newRow("number as text") << Json{{"nombre", 42}} << QStringLiteral("42");
        QTest::newRow("not an object") << Json("Alfa") << QString();
    }
    void nameKeys() {
        QFETCH(Json, entry);
        QFETCH(QString, key);
        QCOMPARE(name_sort::key(entry), key);
    }

    // "x" and the entry without a name have empty keys, so they come first in their original
    // order. "Ana" and "ana" share the key "ana" and also keep their order. "Ángel" lands after
    // "zeta" because "á" (U+00E1) is above "z" (U+007A); no language rules apply.
    void nameOrderIsByCodeUnits() {
        const Json list = Json::parse(R"([{"nombre":"Ángel"},{"nombre":"zeta"},"x",{"id":9},{"nombre":"Ana"},{"nombre":"ana"}])");
        const Json s = name_sort::sorted(list);
        QCOMPARE(gastoNombres(s), (QStringList{"\"x\"", "{\"id\":9}", "\"Ana\"", "\"ana\"", "\"zeta\"", "\"Ángel\""}));
        // Anything but a list sorts to an empty list.
        QCOMPARE(name_sort::sorted(Json{{"a", 1}}), Json::array());
    }

    void createSendsTheClientDefaults() {
        ServiceFixture<GastosService> f;
        f.backend.onJson(kGastosPost, QStringLiteral("/gastos/store"), {{"id", 31}}, 201);
        const Json reply = wait(f.service->agregarGasto(GastosService::gastoForm(gastoCuerpo())));
        QCOMPARE(reply["id"], Json(31));
        const RecordedRequest req = f.backend.lastRequest();
        QCOMPARE(req.path, QStringLiteral("/gastos/store"));
        // The supplier and customer parts are sent even when unset, with empty text, while the
        // user and the file are left out. The names must be checked here, as an empty text alone
        // would not show that a part is present.
        QCOMPARE(req.partNames(), (QStringList{"fecha", "descripcion", "monto", "proveedor_id", "cliente_id",
                                               "sucursal_id", "metodo_pago"}));
        // The date goes out as year-month-day with leading zeros; the text fields below have lost
        // the blanks gastoCuerpo() put around them.
        QCOMPARE(req.partText(QStringLiteral("fecha")), QStringLiteral("2025-03-09"));
        QCOMPARE(req.partText(QStringLiteral("descripcion")), QStringLiteral("Luz de marzo"));
        QCOMPARE(req.partText(QStringLiteral("monto")), QStringLiteral("1500.5"));
        QCOMPARE(req.partText(QStringLiteral("proveedor_id")), QString());
        QCOMPARE(req.partText(QStringLiteral("cliente_id")), QString());
        QCOMPARE(req.partText(QStringLiteral("sucursal_id")), QStringLiteral("3"));
        QCOMPARE(req.partText(QStringLiteral("metodo_pago")), QStringLiteral("Efectivo"));

        // From here the same path refuses, and a refused create must reach the caller as an
        // exception.
        f.backend.onJson(kGastosPost, QStringLiteral("/gastos/store"), {{"message", "monto inválido"}}, 422);
        std::exception_ptr error;
        QCoro::waitFor(vok::test::catching(f.service->agregarGasto(GastosService::gastoForm(gastoCuerpo())), error));
        QVERIFY(error);
    }

    // A redirect counts as a failure, just like a refusal: following it could end on a page that
    // answers 200 and make an update that was not saved look successful.
    void updateIsStrict_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ok");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("422") << 422 << false;
        QTest::newRow("302 not followed") << 302 << false;
    }
    void updateIsStrict() {
        QFETCH(int, status);
        QFETCH(bool, ok);
        ServiceFixture<GastosService> f;
        // Even the failing replies carry an id, so the outcome has to come from the status and not
        // from the body.
        f.backend.on(kGastosPost, QStringLiteral("/gastos/update/12"), [status](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json({{"id", 12}, {"errors", {{"monto", {"Inválido"}}}}}, status);
            // Gives the redirect a real target. The /login reply scripted below succeeds, so a
            // client that followed it would report success.
            if (status == 302) r.headers.append(qMakePair(QByteArray("Location"), QByteArray("/login")));
            return r;
        });
        f.backend.onJson(kGastosGet, QStringLiteral("/login"), {{"ok", true}});
        GastosService::Cuerpo c = gastoCuerpo();
        c.proveedorId = 7;
        c.clienteId = 5;
        c.usuarioId = 4;
        // The escape ends at "P", which is no hex digit, so the content is four bytes, the first
        // of them outside ASCII. They must arrive unchanged.
        c.comprobante = ComprobanteElegido{QByteArray("\x89PNG"), QStringLiteral("recibo.png")};
        std::exception_ptr error;
        const std::optional<Json> reply =
            QCoro::waitFor(vok::test::catching(f.service->editarGasto(12, GastosService::gastoForm(c)), error));
        QCOMPARE(!error, ok);
        // Dereferencing is fine only on this branch: the comparison above has already returned if
        // an update expected to succeed had failed.
        if (ok) QCOMPARE((*reply)["id"], Json(12));
        if (error) {
            try {
                // Rethrown to reach the typed error. Another exception type would not be caught
                // here and would leave the test function.
                std::rethrow_exception(error);
            } catch (const HttpError& e) {
                QCOMPARE(e.status, status);
                // The error keeps the reply's parsed body, so a caller can show the message for a
                // single field.
                if (status == 422) QCOMPARE(e.body["errors"]["monto"][0], Json("Inválido"));
            }
        }
        QVERIFY(f.backend.requestsTo(kGastosGet, QStringLiteral("/login")).isEmpty());
        // Looks up the POST by path instead of taking the last request, so the checks stay on the
        // update whatever else was sent.
        const RecordedRequest req = f.backend.requestsTo(kGastosPost, QStringLiteral("/gastos/update/12")).first();
        QCOMPARE(req.header("accept"), QByteArray("application/json"));
        // With everything set, the user part sits between the branch and the payment method, and
        // the file comes last.
        QCOMPARE(req.partNames(), (QStringList{"fecha", "descripcion", "monto", "proveedor_id", "cliente_id",
                                               "sucursal_id", "usuario_id", "metodo_pago", "comprobante"}));
        QCOMPARE(req.partText(QStringLiteral("proveedor_id")), QStringLiteral("7"));
        QCOMPARE(req.partText(QStringLiteral("cliente_id")), QStringLiteral("5"));
        QCOMPARE(req.partText(QStringLiteral("usuario_id")), QStringLiteral("4"));
        const auto* file = req.part(QStringLiteral("comprobante"));
        // Stops the test when the file part is missing, before the pointer is used below.
        QVERIFY(file);
        QCOMPARE(file->fileName, QStringLiteral("recibo.png"));
        QCOMPARE(file->contentType, QStringLiteral("image/png"));
        QCOMPARE(file->data, QByteArray("\x89PNG"));
    }
};

// The generated moc file is included at the end because the Q_OBJECT class is defined in this
// source file, and the moc code needs its full definition.
VOK_TEST(GastosServiceTest)
#include "gastos_service_tests.moc"
