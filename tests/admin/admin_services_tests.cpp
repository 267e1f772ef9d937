// The branch and user clients against the fake backend: paths, queries, bodies byte for
// byte, and the reply shapes they normalise.
#include <QTest>

#include "core/http_client.h"
#include "models/json_readers.h"
#include "services/sucursales_service.h"
#include "services/users_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::ServiceFixture;
using vok::test::wait;

namespace {

const QString kAdmGet = QStringLiteral("GET");
const QString kAdmPost = QStringLiteral("POST");

// Takes the reply as raw bytes, so a row can serve an empty body or one exact spelling of the
// JSON, which a Json value written out again could not promise.
FakeResponse admBytes(const QByteArray& body, int status = 200) {
    return FakeResponse::text(body, status, "application/json");
}

}  // namespace

// Each case builds its own fixture, so routes, forced statuses and recorded requests do not carry
// over from one case or row to the next.
class SucursalesServiceTest : public QObject {
    Q_OBJECT
private slots:
    // The search text goes out as it was typed: two blanks become %20%20 and are not trimmed. Only
    // an empty text drops the busqueda key.
    void listQuery_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QString>("query");
        QTest::newRow("blanks are sent") << "  " << 2 << 20 << "page=2&per_page=20&busqueda=%20%20";
        QTest::newRow("empty left out") << "" << 1 << 10 << "page=1&per_page=10";
        QTest::newRow("text") << "Centro" << 3 << 50 << "page=3&per_page=50&busqueda=Centro";
    }
    // The raw query is compared as text, so the order of the parameters and their percent-encoding
    // are pinned too. The reply is an empty list because just the request matters here.
    void listQuery() {
        QFETCH(QString, busqueda);
        QFETCH(int, page);
        QFETCH(int, perPage);
        QFETCH(QString, query);
        ServiceFixture<SucursalesService> f;
        f.backend.onJson(kAdmGet, QStringLiteral("/sucursales"), {{"data", Json::array()}});
        wait(f.service->leerSucursales(busqueda, page, perPage));
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
    }

    // Neither the list's read nor the forms' lookup turns a failure into no branches.
    void listAndLookupPassFailuresOn() {
        // The lookup wraps a bare list under "data", so its callers meet one shape whether or not
        // the backend sends an envelope.
        ServiceFixture<SucursalesService> f;
        f.backend.on(kAdmGet, QStringLiteral("/sucursales"),
                     [](const RecordedRequest&) { return admBytes(R"([{"id":1},{"id":2}])"); });
        QCOMPARE(wait(f.service->todasLasSucursales()), Json::parse(R"({"data":[{"id":1},{"id":2}]})"));
        // The forced 500 stays in place for both calls below. It is cleared before the last part,
        // whose read has to meet a 200.
        f.backend.setStatus(kAdmGet, QStringLiteral("/sucursales"), 500, {{"message", "boom"}});
        QVERIFY_THROWS_EXCEPTION(HttpError, wait(f.service->todasLasSucursales()));
        QVERIFY_THROWS_EXCEPTION(HttpError, wait(f.service->leerSucursales(QString(), 1, 10)));
        f.backend.clearOverrides();
        // This body is valid JSON, a text, so parsing succeeds and the status is good. The shape
        // check has to refuse it, hence JsonReadError and not HttpError.
        f.backend.replace(kAdmGet, QStringLiteral("/sucursales"),
                          [](const RecordedRequest&) { return admBytes(R"("<html>mantenimiento</html>")"); });
        QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(f.service->leerSucursales(QString(), 1, 10)));
    }

    // The optional arguments travel as QVariant: an invalid one stands for "not given", which
    // differs from a blank text. The first two rows expect the same body from both.
    void createBodies_data() {
        QTest::addColumn<QVariant>("nombre");
        QTest::addColumn<QVariant>("email");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("without name and e-mail")
            << QVariant() << QVariant() << QByteArray(R"({"direccion":"Centro","telefono":"2222"})");
        QTest::newRow("blank name and e-mail")
            << QVariant(QStringLiteral("  ")) << QVariant(QStringLiteral(" "))
            << QByteArray(R"({"direccion":"Centro","telefono":"2222"})");
        QTest::newRow("all four in order")
            << QVariant(QStringLiteral("Norte")) << QVariant(QStringLiteral("n@x"))
            << QByteArray(R"({"nombre":"Norte","direccion":"Centro","telefono":"2222","email":"n@x"})");
    }
    void createBodies() {
        QFETCH(QVariant, nombre);
        QFETCH(QVariant, email);
        QFETCH(QByteArray, body);
        ServiceFixture<SucursalesService> f;
        f.backend.onJson(kAdmPost, QStringLiteral("/sucursales/store"), {{"id", 9}});
        // Only an invalid QVariant becomes nullopt. A blank such as "  " is still passed as a
        // value, so it is the service that has to leave it out.
        auto opt = [](const QVariant& v) { return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt; };
        const Json reply = wait(f.service->crearSucursal(opt(nombre), QStringLiteral("Centro"), QStringLiteral("2222"),
                                                         opt(email)));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/sucursales/store"));
        // Comparing bytes pins the key order as well: nombre, direccion, telefono, email, with the
        // optional ones missing where they were not given.
        QCOMPARE(f.backend.lastRequest().body, body);
        QCOMPARE(reply["id"].get<int>(), 9);
    }

    // A blank e-mail alone just leaves the key out. To erase the stored value the caller names the
    // field in the last argument, and then "email":null is sent although the value itself is
    // nullopt.
    void editLeavesBlanksOutAndSendsClearedAsNull() {
        ServiceFixture<SucursalesService> f;
        f.backend.onJson(kAdmPost, QStringLiteral("/sucursales/update/:id"), {{"ok", true}});
        wait(f.service->editarSucursal(4, std::nullopt, QStringLiteral("Av. 1"), QStringLiteral("99"),
                                       QStringLiteral("  ")));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/sucursales/update/4"));
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"direccion":"Av. 1","telefono":"99"})"));
        wait(f.service->editarSucursal(4, QStringLiteral("N"), QStringLiteral("Av. 1"), QStringLiteral("99"),
                                       std::nullopt, {QStringLiteral("email")}));
        QCOMPARE(f.backend.lastRequest().body,
                 QByteArray(R"({"nombre":"N","direccion":"Av. 1","telefono":"99","email":null})"));
    }

    // The same reply is served to a read and to a write, which judge it differently. A read needs
    // an object, so a 204 without a body fails it; the write accepts that 204 and fails only on
    // the 404.
    void singleReadsMustBeObjects_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("writeFails");  // a write's 2xx stored it whatever its body
        QTest::newRow("object") << 200 << QByteArray(R"({"id":3,"nombre":"Centro"})") << false << false;
        QTest::newRow("list") << 200 << QByteArray(R"([{"id":3}])") << true << false;
        QTest::newRow("text") << 200 << QByteArray(R"("ok")") << true << false;
        QTest::newRow("no body") << 204 << QByteArray() << true << false;
        QTest::newRow("404") << 404 << QByteArray(R"({"message":"No"})") << true << true;
    }
    void singleReadsMustBeObjects() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, fails);
        QFETCH(bool, writeFails);
        ServiceFixture<SucursalesService> f;
        auto reply = [=](const RecordedRequest&) { return admBytes(body, status); };
        f.backend.on(kAdmGet, QStringLiteral("/sucursales/:id"), reply);
        f.backend.on(kAdmPost, QStringLiteral("/sucursales/update/:id"), reply);
        // A flag is used because whether the call throws depends on the row. The catch takes
        // std::exception since rows fail for different reasons, a bad status or a bad shape.
        bool threw = false;
        try {
            const Json r = wait(f.service->obtenerSucursal(3));
            QCOMPARE(r["nombre"].get<std::string>(), std::string("Centro"));
        } catch (const std::exception&) {
            threw = true;
        }
        QCOMPARE(threw, fails);
        // Checked before the write is sent, as lastRequest() would then be the write's. It holds
        // for the failing rows too: the request went out and the reply was what failed.
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/sucursales/3"));
        threw = false;
        try {
            wait(f.service->editarSucursal(3, std::nullopt, QStringLiteral("a"), QStringLiteral("b"), std::nullopt));
        } catch (const std::exception&) {
            threw = true;
        }
        QCOMPARE(threw, writeFails);
    }
};

// The user client reshapes more of what it reads than the branch client: lists get a page
// envelope, employees are cut to fixed keys and roles are filtered. What it writes goes out as
// given.
class UsersServiceTest : public QObject {
    Q_OBJECT
private slots:
    // A bare list gets an envelope built around it: current_page repeats the page asked for (2),
    // total is the length of the list (3), last_page is 1. An object is passed on untouched, so a
    // total sent as the text "9" stays a text.
    void listShapes_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("bare list of 3 for page 2")
            << QByteArray(R"([{"id":1},{"id":2},{"id":3}])")
            << QByteArray(R"({"data":[{"id":1},{"id":2},{"id":3}],"meta":{"current_page":2,"last_page":1,"per_page":15,)"
                          R"("total":3},"links":{"first":null,"last":null,"prev":null,"next":null}})");
        QTest::newRow("object unchanged") << QByteArray(R"({"data":[],"meta":{"total":"9"}})")
                                          << QByteArray(R"({"data":[],"meta":{"total":"9"}})");
    }
    void listShapes() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        ServiceFixture<UsersService> f;
        f.backend.on(kAdmGet, QStringLiteral("/users"), [=](const RecordedRequest&) { return admBytes(body); });
        // Only the page is given; the 15 per page in the query, and in the built envelope, comes
        // from the service.
        const Json got = wait(f.service->obtenerUsuarios(2));
        QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("page=2&per_page=15"));
        QCOMPARE(QByteArray::fromStdString(got.dump()), expected);
    }

    // A reply that holds no list is a failed read of users and of employees, never "none".
    void aReplyWithoutAListFailsTheRead_data() {
        // The rows are all valid JSON sent with a 200, so neither the parser nor the status check
        // stops them. What fails is the missing list.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("a text") << QByteArray(R"("<html>Mantenimiento</html>")");
        QTest::newRow("a number") << QByteArray("5");
    }
    void aReplyWithoutAListFailsTheRead() {
        QFETCH(QByteArray, body);
        ServiceFixture<UsersService> f;
        f.backend.on(kAdmGet, QStringLiteral("/users"), [=](const RecordedRequest&) { return admBytes(body); });
        f.backend.on(kAdmGet, QStringLiteral("/users/empleados"), [=](const RecordedRequest&) { return admBytes(body); });
        QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(f.service->obtenerUsuarios(1)));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(f.service->obtenerEmpleados()));
    }

    // Each employee comes back with id, nombre, apellido, identidad and usuario_id, in that order.
    // Other keys such as sueldo are dropped, missing ones are filled with null, and the entry "x",
    // which is no object, is skipped.
    void employeesAreCutToFiveKeys() {
        ServiceFixture<UsersService> f;
        f.backend.on(kAdmGet, QStringLiteral("/users/empleados"), [](const RecordedRequest&) {
            return admBytes(R"([{"id":7,"nombre":"Ana","extra":1,"apellido":"Paz","identidad":"0801","usuario_id":null,)"
                            R"("sueldo":900},"x",{"nombre":"Sin id"}])");
        });
        const Json got = wait(f.service->obtenerEmpleados(7));
        QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("usuario_id=7"));
        QCOMPARE(QByteArray::fromStdString(got.dump()),
                 QByteArray(R"([{"id":7,"nombre":"Ana","apellido":"Paz","identidad":"0801","usuario_id":null},)"
                            R"({"id":null,"nombre":"Sin id","apellido":null,"identidad":null,"usuario_id":null}])"));
        // Without an argument no query is sent at all, not an empty usuario_id.
        wait(f.service->obtenerEmpleados());
        QCOMPARE(f.backend.lastRequest().rawQuery, QString());
        // The list may also come under "data". It is unwrapped, and an empty one is a good answer,
        // unlike a reply with no list.
        f.backend.replaceJson(kAdmGet, QStringLiteral("/users/empleados"), {{"data", Json::array()}});
        QCOMPARE(wait(f.service->obtenerEmpleados()), Json::array());
    }

    // A reply that holds no list of roles (an object, a list of numbers) is a failed read.
    void rolesKeepObjectsOfAList() {
        ServiceFixture<UsersService> f;
        f.backend.onJson(kAdmGet, QStringLiteral("/users/roles"), {{"id", 1}, {"nombre", "Admin"}});
        QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(f.service->obtenerRoles()));
        // A list with entries but no object among them is refused, so it cannot pass for "there
        // are no roles".
        f.backend.replaceJson(kAdmGet, QStringLiteral("/users/roles"), Json::array({1, 2, 3}));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(f.service->obtenerRoles()));
        // With at least one object in the list the read succeeds: the 2 is dropped, the order is
        // kept and the id "3" stays a text.
        f.backend.on(kAdmGet, QStringLiteral("/users/roles"),
                     [](const RecordedRequest&) { return admBytes(R"([{"id":1,"nombre":"Admin"},2,{"id":"3"}])"); });
        QCOMPARE(wait(f.service->obtenerRoles()), Json::parse(R"([{"id":1,"nombre":"Admin"},{"id":"3"}])"));
    }

    // A list is refused even though it holds an entry. The path is checked after that failed call,
    // which shows the request was sent and its reply rejected.
    void oneUserMustBeAnObject() {
        ServiceFixture<UsersService> f;
        f.backend.onJson(kAdmGet, QStringLiteral("/users/:id"), Json::array({1}));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(f.service->obtenerUsuario(12)));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/users/12"));
        f.backend.onJson(kAdmGet, QStringLiteral("/users/:id"), {{"id", 12}});
        QCOMPARE(wait(f.service->obtenerUsuario(12))["id"].get<int>(), 12);
    }

    // The reply [1,2] comes back as {"data":[1,2]}, so callers always hold an object; one that is
    // an object already is left alone. In the body the empty username is kept: this client does
    // not strip blanks as the branch client does.
    void writesWrapAnythingButAnObject() {
        ServiceFixture<UsersService> f;
        f.backend.onJson(kAdmPost, QStringLiteral("/users/store"), Json::array({1, 2}));
        f.backend.onJson(kAdmPost, QStringLiteral("/users/update/:id"), {{"message", "ok"}});
        const Json body = {{"name", "Ana"}, {"username", ""}};
        QCOMPARE(wait(f.service->crearUsuario(body)), Json::parse(R"({"data":[1,2]})"));
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"name":"Ana","username":""})"));
        QCOMPARE(wait(f.service->actualizarUsuario(5, body)), Json::parse(R"({"message":"ok"})"));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/users/update/5"));
        // Wrapping applies to good replies only; a 422 still throws, so a refused user is not
        // taken for a created one.
        f.backend.setStatus(kAdmPost, QStringLiteral("/users/store"), 422, {{"message", "Email ya existe"}});
        QVERIFY_THROWS_EXCEPTION(HttpError, wait(f.service->crearUsuario(body)));
    }
};

// These classes use Q_OBJECT inside a .cpp, so the moc output has to be included at the end, after
// their definitions.
VOK_TEST(SucursalesServiceTest)
VOK_TEST(UsersServiceTest)
#include "admin_services_tests.moc"
