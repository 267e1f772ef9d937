/*
 * Drives the self-registration service through a public HTTP client against a fake backend, then
 * checks both the bytes it sent and what it makes of the replies. A test builds a RegistroRun,
 * sets the route's answer, runs the call to its end with wait, and inspects the recorded request
 * or the returned value. The answer has to be set before the call. Nothing is shared between
 * tests, since each run owns its backend, client and service. One test needs no backend, because
 * it builds the registration body directly.
 */
#include <QTest>

#include "core/api_client.h"
#include "core/http_client.h"
#include "services/self_registration_service.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// The public client against the fake backend, whose routes answer as each test says.
struct RegistroRun {
    // Declaration order matters: members are destroyed in reverse, so the service goes before the
    // client it was built on, and the client before the backend it talks to.
    FakeBackend backend;
    std::unique_ptr<HttpClient> client;
    std::unique_ptr<SelfRegistrationService> service;
    RegistroRun() {
        backend.start();
        backend.setApiPrefix(QString());
        client.reset(ApiClient::createPublicWithBaseUrl(backend.baseUrl()));
        service = std::make_unique<SelfRegistrationService>(*client);
    }
    // Sets the reply for POSTs to one path, 200 unless told otherwise. The handler runs later,
    // when the request arrives, so it captures body and status by value; references would dangle
    // by then.
    void answer(const QString& path, const QByteArray& body, int status = 200) {
        backend.on(QStringLiteral("POST"), path,
                   [body, status](const RecordedRequest&) { return FakeResponse::text(body, status, "application/json"); });
    }
    // Hands back the last request. A count other than one is just a warning in the log, so it is
    // the caller's comparisons that decide the result. Reading doesn't use the request up: a test
    // may call this twice.
    RecordedRequest only() {
        if (backend.requests().size() != 1) qWarning("expected one request, got %d", int(backend.requests().size()));
        return backend.lastRequest();
    }
};

// The stray spaces and capitals are deliberate, to show which fields get normalised. The start
// time is fixed so that the body can be compared byte for byte, and the two verification tokens
// are left unset.
SelfRegistrationRequest registroSample() {
    SelfRegistrationRequest r;
    r.companyName = QStringLiteral("  Ferretería Ana ");
    r.adminName = QStringLiteral(" Ana López ");
    r.adminEmail = QStringLiteral(" Ana@X.HN ");
    r.adminPhone = QStringLiteral("+50499998888");
    r.adminPassword = QStringLiteral("  secreto 123 ");
    r.formStartedAt = QDateTime::fromSecsSinceEpoch(1717200000);
    return r;
}

}  // namespace

// Qt Test runs the private slots as tests. A slot named like a test plus _data fills its table
// first, and the test then runs once per row, so the two names must stay in step.
class SelfRegistrationServiceTest : public QObject {
    Q_OBJECT
private slots:
    // Every call: a POST with the public tenant, the client's Accept, no session.
    void callsGoPublic_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("send code") << "sendEmailOtp" << "/api/public/email-verify/send"
                                   << QByteArray(R"({"email":"ana@x.hn"})");
        QTest::newRow("confirm code") << "confirmEmailOtp" << "/api/public/email-verify/confirm"
                                      << QByteArray(R"({"email":"ana@x.hn","code":"123456"})");
        QTest::newRow("phone check") << "checkPhoneAvailability" << "/api/public/phone-verify/check"
                                     << QByteArray(R"({"phone":"+50499998888"})");
        // The phone loses its leading space but the token keeps both of its own: the proof must go
        // out exactly as given.
        QTest::newRow("firebase proof") << "confirmFirebasePhone" << "/api/public/phone-verify/firebase"
                                        << QByteArray(R"({"phone":"+50499998888","firebase_id_token":" id.tok "})");
    }
    void callsGoPublic() {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        RegistroRun run;
        // An empty object is enough here, as the calls' results are ignored and only the request
        // is checked.
        run.answer(path, "{}");
        auto& s = *run.service;
        const QString email = QStringLiteral(" Ana@X.HN ");
        if (operation == QLatin1String("sendEmailOtp")) vok::test::wait(s.sendEmailOtp(email));
        // The code comes before the email in the call, though the body has the email first. Both
        // are strings, so a swap would still compile.
        if (operation == QLatin1String("confirmEmailOtp")) vok::test::wait(s.confirmEmailOtp(QStringLiteral(" 123456 "), email));
        if (operation == QLatin1String("checkPhoneAvailability"))
            vok::test::wait(s.checkPhoneAvailability(QStringLiteral(" +50499998888 ")));
        if (operation == QLatin1String("confirmFirebasePhone"))
            vok::test::wait(s.confirmFirebasePhone(QStringLiteral(" id.tok "), QStringLiteral(" +50499998888")));
        const RecordedRequest req = run.only();
        QCOMPARE(req.method, QStringLiteral("POST"));
        QCOMPARE(req.path, path);
        // A comparison of bytes, so key order counts too: "email" goes before "code", which sorted
        // keys would reverse.
        QCOMPARE(req.body, body);
        QCOMPARE(req.header("content-type"), QByteArray("application/json"));
        QCOMPARE(req.header("accept"), QByteArray("application/json"));
        QCOMPARE(req.header("x-tenant"), QByteArray("public"));
        QVERIFY(!req.hasHeader("authorization"));
    }

    // Pins the whole body: names trimmed, email trimmed and lowered, password with its spaces
    // intact, time in whole seconds, unset tokens as null. A new, renamed or moved field breaks
    // this test. The 201 also shows that success isn't limited to 200.
    void registrationBodyIsByteExact() {
        RegistroRun run;
        run.answer(QStringLiteral("/api/public/self-register"), R"({"message":"Listo","tenant":{"domain":"ana"}})", 201);
        const Json reply = vok::test::wait(run.service->registerCompany(registroSample()));
        QCOMPARE(run.only().body,
                 QByteArray(R"({"company_name":"Ferretería Ana","admin_name":"Ana López","admin_email":"ana@x.hn",)"
                            R"("admin_phone":"+50499998888","admin_password":"  secreto 123 ","honeypot":"",)"
                            R"("form_started_at":1717200000,"captcha_token":null,"email_verified_token":null,)"
                            R"("phone_verified_token":null,"terms_accepted":true})"));
        QCOMPARE(reply["tenant"]["domain"].get<std::string>(), std::string("ana"));
        QCOMPARE(run.only().header("x-tenant"), QByteArray("public"));
    }

    void registrationTokens_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("both") << "e.tok" << "p.tok"
                              << QByteArray(R"("email_verified_token":"e.tok","phone_verified_token":"p.tok")");
        // The phone token is a single space, so blank text has to count as empty, not just text of
        // zero length.
        QTest::newRow("empty ones go as null") << "" << " "
                                               << QByteArray(R"("email_verified_token":null,"phone_verified_token":null)");
    }
    void registrationTokens() {
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QFETCH(QByteArray, sent);
        SelfRegistrationRequest r = registroSample();
        r.emailVerifiedToken = email;
        r.phoneVerifiedToken = phone;
        // Looks for a fragment only, since the rest of the body is pinned by the byte-exact test.
        // The fragment spans both keys, so they must stay adjacent and in this order.
        QVERIFY(QByteArray::fromStdString(SelfRegistrationService::registrationBody(r).dump()).contains(sent));
    }

    // The tokens as text whatever their kind; missing ones empty.
    void tokensReadAsText_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("token");
        // Each reply carries both key names so that the same row can serve the email and the phone
        // route.
        QTest::newRow("text") << QByteArray(R"({"verified_token":"abc","phone_verified_token":"abc"})") << "abc";
        QTest::newRow("number") << QByteArray(R"({"verified_token":123,"phone_verified_token":123})") << "123";
        QTest::newRow("null") << QByteArray(R"({"verified_token":null,"phone_verified_token":null})") << "";
        QTest::newRow("missing") << QByteArray(R"({"message":"ok"})") << "";
        QTest::newRow("not an object") << QByteArray(R"(["abc"])") << "";
        // Valid JSON, but a string at the top level is not taken for the token; it has to sit
        // under its key in an object.
        QTest::newRow("bare text") << QByteArray(R"("abc")") << "";
    }
    void tokensReadAsText() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, token);
        RegistroRun run;
        run.answer(QStringLiteral("/api/public/email-verify/confirm"), reply);
        run.answer(QStringLiteral("/api/public/phone-verify/firebase"), reply);
        QCOMPARE(vok::test::wait(run.service->confirmEmailOtp(QStringLiteral("1"), QStringLiteral("a@b.hn"))), token);
        QCOMPARE(vok::test::wait(run.service->confirmFirebasePhone(QStringLiteral("t"), QStringLiteral("+1"))), token);
    }

    void phoneCheckOfAnotherShapeIsNotFree_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("result");
        // An object passes through untouched, even with "available" as the text "true", so callers
        // can't count on a boolean there.
        QTest::newRow("object as it came") << QByteArray(R"({"available":"true","message":"Ocupado"})")
                                           << QByteArray(R"({"available":"true","message":"Ocupado"})");
        // The true inside the array is not dug out. Any reply that isn't an object becomes a fixed
        // "not available" answer, so an odd reply never reads as a free number.
        QTest::newRow("array") << QByteArray(R"([{"available":true}])")
                               << QByteArray(R"({"available":false,"message":"No se pudo validar el teléfono."})");
        QTest::newRow("bare text") << QByteArray(R"("libre")")
                                   << QByteArray(R"({"available":false,"message":"No se pudo validar el teléfono."})");
    }
    void phoneCheckOfAnotherShapeIsNotFree() {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, result);
        RegistroRun run;
        run.answer(QStringLiteral("/api/public/phone-verify/check"), reply);
        const Json got = vok::test::wait(run.service->checkPhoneAvailability(QStringLiteral("+50499998888")));
        QCOMPARE(QByteArray::fromStdString(got.dump()), result);
    }

    // The array [1,2] comes back under "data", so the caller still gets an object it can look keys
    // up in.
    void registrationOfAnotherShapeIsWrapped() {
        RegistroRun run;
        run.answer(QStringLiteral("/api/public/self-register"), R"([1,2])");
        const Json got = vok::test::wait(run.service->registerCompany(registroSample()));
        QCOMPARE(QByteArray::fromStdString(got.dump()), QByteArray(R"({"data":[1,2]})"));
    }

    // Refusals reach the caller as the client's failure, with the reply's body.
    void failuresPassThrough() {
        RegistroRun run;
        run.answer(QStringLiteral("/api/public/phone-verify/firebase"), R"({"message":"Token vencido"})", 422);
        try {
            vok::test::wait(run.service->confirmFirebasePhone(QStringLiteral("t"), QStringLiteral("+50499998888")));
            // Reached only if the call didn't throw. QFAIL ends the test there, so the timeout
            // half below wouldn't run.
            QFAIL("no failure");
        } catch (const HttpError& e) {
            QCOMPARE(e.status, 422);
            QCOMPARE(e.body["message"].get<std::string>(), std::string("Token vencido"));
        }
        // Second kind of failure: no reply at all. The timeouts are set only now, so the 422 case
        // above runs with the client's own.
        run.backend.setNeverAnswer(QStringLiteral("POST"), QStringLiteral("/api/public/email-verify/send"));
        run.client->setTimeouts({1000, 1000, 300});
        try {
            vok::test::wait(run.service->sendEmailOtp(QStringLiteral("a@b.hn")));
            QFAIL("no failure");
        } catch (const HttpError& e) {
            // The kind is what tells a reply that never came from a refusal, which is recognised
            // by its status and body.
            QVERIFY(e.kind == HttpError::Kind::ReceiveTimeout);
        }
    }
};
VOK_TEST(SelfRegistrationServiceTest)

#include "self_registration_service_tests.moc"
