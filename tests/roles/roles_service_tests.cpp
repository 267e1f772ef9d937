/*
 * Exercises the roles and permissions service against canned HTTP replies, checking what it reads
 * from each reply shape and which bytes it posts. The fixture tests first register replies on the
 * fake backend, then wait for the service's coroutine to finish, so the assertions run in plain
 * sequence. Two kinds of failure are kept apart: a JsonReadError when a reply can't be understood
 * as the expected data, and an ApiException when the request itself fails. Slots ending in _data
 * supply the rows for the slot of the same name.
 */
#include <QTest>

#include "core/http_client.h"
#include "models/json_readers.h"
#include "services/roles_permisos_service.h"
#include "support/backend/fake_backend.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;

// QTest keeps data columns as QVariant, so the type has to be registered before
// failuresBecomeApiException_data can use it in addColumn.
Q_DECLARE_METATYPE(vok::test::FakeResponse)

namespace {
using RolesServiceFixture = vok::test::ServiceFixture<RolesPermisosService>;

// Waits for the task and hands back its ApiException by value for the caller to compare. A task
// that succeeds gives status -1, which no test here expects, so a missing failure shows up as a
// mismatch.
template <class T>
ApiException rolesApiFailure(QCoro::Task<T>&& task) {
    try {
        vok::test::wait(std::move(task));
    } catch (const ApiException& e) {
        return e;
    }
    return ApiException(-1, QStringLiteral("no failure"));
}

// Only a JsonReadError counts as a failed read. Other exceptions aren't caught here, so a request
// that fails for another reason can't pass for one.
template <class T>
bool rolesReadFails(QCoro::Task<T>&& task) {
    try {
        vok::test::wait(std::move(task));
    } catch (const JsonReadError&) {
        return true;
    }
    return false;
}

// Keeps the order of the roles, so comparing the result also checks that the service doesn't
// reorder them.
QList<qint64> rolesIds(const std::vector<roles_permisos::Role>& roles) {
    QList<qint64> out;
    for (const auto& r : roles) out << r.id;
    return out;
}
}  // namespace

class RolesServiceTest : public QObject {
    Q_OBJECT
private slots:
    void listShapesGiveTheSameRoles_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QList<qint64>>("ids");
        // The second row carries its id as text and a null name: "7" must read as the number 7,
        // and the null must not fail the read.
        const Json rows = Json::array({{{"id", 1}, {"nombre", "Admin"}}, {{"id", "7"}, {"nombre", nullptr}}});
        QTest::newRow("bare array") << rows << QList<qint64>{1, 7};
        QTest::newRow("data") << Json{{"data", rows}} << QList<qint64>{1, 7};
        // The list sits two levels down, and last_page is 3. The expected ids are still just 1 and
        // 7, so getRoles gives the rows of this reply and adds nothing from further pages.
        QTest::newRow("paged data.data")
            << Json{{"data", {{"current_page", 1}, {"data", rows}, {"last_page", 3}}}} << QList<qint64>{1, 7};
    }
    void listShapesGiveTheSameRoles() {
        QFETCH(Json, reply);
        QFETCH(QList<qint64>, ids);
        RolesServiceFixture f;
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/rol-permisos/roles"), reply);
        const auto roles = vok::test::wait(f.service->getRoles());
        QCOMPARE(rolesIds(roles), ids);
        if (!roles.empty()) {
            QCOMPARE(roles[0].nombre, QStringLiteral("Admin"));
            // A null name becomes an empty string, while a description missing from the reply
            // stays an unset optional.
            QCOMPARE(roles[1].nombre, QString());
            QVERIFY(!roles[1].descripcion);
        }
    }

    // A reply that holds no list is a failed read, never "no roles" nor "no permissions".
    void aReplyWithoutAListFailsTheRead_data() {
        QTest::addColumn<Json>("reply");
        QTest::newRow("data {}") << Json{{"data", Json::object()}};
        QTest::newRow("data null") << Json{{"data", nullptr}};
        // This row and the next are JSON string values: something was read, but it is neither a
        // list nor an object holding one.
        QTest::newRow("a text") << Json("nada");
        QTest::newRow("an HTML page") << Json("<html><body>Mantenimiento</body></html>");
    }
    void aReplyWithoutAListFailsTheRead() {
        QFETCH(Json, reply);
        RolesServiceFixture f;
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/rol-permisos/roles"), reply);
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/rol-permisos/permisos"), reply);
        QVERIFY(rolesReadFails(f.service->getRoles()));
        QVERIFY(rolesReadFails(f.service->getPermisos()));
    }

    // Each row is a single faulty entry. Text ids are accepted elsewhere when they hold a number,
    // so "x" fails for its content and not for being text.
    void oneBadEntryFailsTheList_data() {
        QTest::addColumn<Json>("entry");
        QTest::newRow("no id") << Json{{"nombre", "Caja"}};
        QTest::newRow("nombre 5") << Json{{"id", 2}, {"nombre", 5}};
        QTest::newRow("id text not a number") << Json{{"id", "x"}};
        QTest::newRow("descripcion a number") << Json{{"id", 2}, {"descripcion", 3}};
        QTest::newRow("created_at unreadable") << Json{{"id", 2}, {"created_at", "ayer"}};
        QTest::newRow("not an object") << Json(4);
    }
    void oneBadEntryFailsTheList() {
        QFETCH(Json, entry);
        RolesServiceFixture f;
        // A valid entry comes before the faulty one. A reader that skipped bad entries would
        // return one permission, and the test would fail.
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/rol-permisos/permisos"),
                         Json::array({{{"id", 1}, {"nombre", "roles.ver"}}, entry}));
        QVERIFY(rolesReadFails(f.service->getPermisos()));
    }

    void recordsReadDatesAndWriteThreeKeys() {
        const auto p = roles_permisos::Permiso::fromJson(
            {{"id", 3}, {"nombre", "roles.ver"}, {"descripcion", "Ver roles"}, {"created_at", "2024-03-05T14:30:00Z"}});
        QVERIFY(p.createdAt);
        // Converting to UTC first makes the expected hour 14 whatever time zone the test machine
        // uses.
        QCOMPARE(p.createdAt->toUTC().time().hour(), 14);
        // created_at is read but not written back, so the output holds three keys where the input
        // had four.
        QCOMPARE(p.toJson(), Json({{"id", 3}, {"nombre", "roles.ver"}, {"descripcion", "Ver roles"}}));
        // With only an id given, the other two keys are still written: the name as an empty
        // string, the description as null.
        QCOMPARE(roles_permisos::Role::fromJson({{"id", 4}}).toJson(),
                 Json({{"id", 4}, {"nombre", ""}, {"descripcion", nullptr}}));
    }

    void detailNeedsItsLists_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<bool>("reads");
        const Json rol = {{"id", 5}, {"nombre", "Caja"}};
        // The ids run 3, 1 on purpose: the later check that the first one is 3 fails if the list
        // gets sorted.
        const Json permisos = Json::array({{{"id", 3}, {"nombre", "a"}}, {{"id", 1}, {"nombre", "b"}}});
        const Json usuarios = Json::array({{{"id", "9"}, {"name", "Ana"}}});
        QTest::newRow("complete") << Json{{"rol", rol}, {"permisos", permisos}, {"usuarios", usuarios}} << true;
        QTest::newRow("under data")
            << Json{{"data", {{"rol", rol}, {"permisos", permisos}, {"usuarios", usuarios}}}} << true;
        // A missing list and a null list both fail the read, so neither can be mistaken for a role
        // without users.
        QTest::newRow("no usuarios") << Json{{"rol", rol}, {"permisos", permisos}} << false;
        QTest::newRow("usuarios null") << Json{{"rol", rol}, {"permisos", permisos}, {"usuarios", nullptr}} << false;
        QTest::newRow("rol a list") << Json{{"rol", Json::array()}, {"permisos", permisos}, {"usuarios", usuarios}}
                                    << false;
        QTest::newRow("a list") << Json::array() << false;
    }
    void detailNeedsItsLists() {
        QFETCH(Json, reply);
        QFETCH(bool, reads);
        RolesServiceFixture f;
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/rol-permisos/roles/5"), reply);
        if (!reads) {
            // Rows that must fail end here, since there is no detail to inspect afterwards.
            QVERIFY(rolesReadFails(f.service->getRole(5)));
            return;
        }
        const auto d = vok::test::wait(f.service->getRole(5));
        QCOMPARE(d.rol.nombre, QStringLiteral("Caja"));
        // A size mismatch leaves the slot at once, which protects the indexing on the next line.
        QCOMPARE(d.permisos.size(), size_t(2));
        QCOMPARE(d.permisos[0].id, 3);
        QCOMPARE(d.usuarios.at(0).id, 9);
        QCOMPARE(d.usuarios.at(0).email, QString());
    }

    void writesPostTheirBodies() {
        RolesServiceFixture f;
        const Json saved = {{"data", {{"id", 12}, {"nombre", "Caja"}}}};
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/rol-permisos/roles/store"), saved);
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/rol-permisos/roles/update/12"), saved);
        f.backend.on(QStringLiteral("POST"), QStringLiteral("/rol-permisos/roles/12/permisos/assign"),
                     [](const auto&) { return FakeResponse::empty(204); });

        // A description of blanks only is left out of the body.
        QCOMPARE(vok::test::wait(f.service->createRole(QStringLiteral("Caja"), QStringLiteral("   ")))->id, 12);
        // Bodies are compared byte by byte, so key order and the absence of spaces matter too.
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"nombre":"Caja"})"));

        vok::test::wait(f.service->updateRole(12, QStringLiteral("Caja"), QStringLiteral(" Cobros ")));
        // The blanks around the text are sent as given; this description isn't trimmed.
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"nombre":"Caja","descripcion":" Cobros "})"));
        // Without a value the key is left out. Passing true as the fourth argument, as in the next
        // call, sends an explicit null instead.
        vok::test::wait(f.service->updateRole(12, QStringLiteral("Caja"), std::nullopt));
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"nombre":"Caja"})"));
        vok::test::wait(f.service->updateRole(12, QStringLiteral("Caja"), std::nullopt, true));
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"nombre":"Caja","descripcion":null})"));

        // An empty selection must still send the key with an empty array.
        vok::test::wait(f.service->assignPermisosToRole(12, {}));
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"permisos":[]})"));
        // The ids go out in the order given, not sorted.
        vok::test::wait(f.service->assignPermisosToRole(12, {3, 1, 7}));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/rol-permisos/roles/12/permisos/assign"));
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"permisos":[3,1,7]})"));
    }

    // A 2xx without the role is a stored write all the same: no role to go on with.
    void aWriteReplyWithoutARoleIsStored() {
        RolesServiceFixture f;
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/rol-permisos/roles/update/3"), {{"message", "ok"}});
        QVERIFY(!vok::test::wait(f.service->updateRole(3, QStringLiteral("Caja"))).has_value());
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/rol-permisos/roles/store"), Json::array());
        QVERIFY(!vok::test::wait(f.service->createRole(QStringLiteral("Caja"))).has_value());
        f.backend.on(QStringLiteral("POST"), QStringLiteral("/rol-permisos/roles/store"),
                     [](const auto&) { return FakeResponse::empty(204); });
        QVERIFY(!vok::test::wait(f.service->createRole(QStringLiteral("Caja"))).has_value());
        // Two creates, two requests: a reply without a role doesn't make the service send the
        // write again. The update went to another path and isn't counted.
        QCOMPARE(f.backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/rol-permisos/roles/store")).size(), 2);
    }

    void failuresBecomeApiException_data() {
        QTest::addColumn<FakeResponse>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("message") << FakeResponse::json({{"message", "Duplicado"}}, 422) << 422
                                 << "ApiException(422): Duplicado";
        // A message that isn't text is turned into text, so the number 5 appears as "5".
        QTest::newRow("message a number") << FakeResponse::json({{"message", 5}}, 400) << 400 << "ApiException(400): 5";
        // A body that is plain text becomes the message as it stands.
        QTest::newRow("text body") << FakeResponse::text("Fallo interno", 500) << 500
                                   << "ApiException(500): Fallo interno";
    }
    void failuresBecomeApiException() {
        QFETCH(FakeResponse, reply);
        QFETCH(int, status);
        QFETCH(QString, text);
        RolesServiceFixture f;
        // The reply is captured by value, so the handler keeps its own copy.
        f.backend.on(QStringLiteral("GET"), QStringLiteral("/rol-permisos/roles"), [reply](const auto&) { return reply; });
        const ApiException e = rolesApiFailure(f.service->getRoles());
        QCOMPARE(e.statusCode, status);
        QCOMPARE(e.text(), text);
        QCOMPARE(QString::fromUtf8(e.what()), text);
    }

    void noReplyIsStatusZero() {
        // Uses the real client instead of the fake backend. The test relies on nothing listening
        // on that local port, so that no HTTP status ever arrives.
        HttpClient client(QStringLiteral("http://127.0.0.1:1"));
        RolesPermisosService service(client);
        const ApiException e = rolesApiFailure(service.getPermisos());
        QCOMPARE(e.statusCode, 0);
        // The wording of a connection error isn't fixed here; only its presence and the status
        // prefix are checked.
        QVERIFY(!e.message.isEmpty());
        QVERIFY(e.text().startsWith(QStringLiteral("ApiException(0): ")));
    }
};

VOK_TEST(RolesServiceTest)
#include "roles_service_tests.moc"
