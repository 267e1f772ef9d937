/*
 * Runs the demo backend's sign-up over real HTTP on a local server. initTestCase loads the demo
 * business, starts the server and builds one public client, and the tests share both. The page
 * test compares raw bytes fetched through that client. The sign-up test drives
 * SelfRegistrationService on it, carrying the proofs returned by the phone and e-mail
 * confirmations into the final registration request.
 */
#include <QTest>

#include "core/api_client.h"
#include "core/http_client.h"
#include "demo_business.h"
#include "services/self_registration_service.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

// The dev backend's sign-up: `./scripts/run` can register a business and verify a phone
// through the bridge page it serves.
class DemoRegistroTest : public QObject {
    Q_OBJECT
    vok::test::FakeBackend backend_;
    // Declared after backend_, so it is destroyed before the server it talks to.
    std::unique_ptr<HttpClient> client_;

    QByteArray fetch(const QString& path) {
        HttpResponse r = vok::test::wait(client_->get(path));
        return r.raw;
    }

private slots:
    void initTestCase() {
        // An empty text means the fixtures loaded; otherwise the comparison prints what the loader
        // returned.
        QCOMPARE(vok::devbackend::loadDemoBusiness(backend_, QStringLiteral(VOK_DEV_FIXTURES_DIR)), QString());
        QVERIFY(backend_.start());
        client_.reset(ApiClient::createPublicWithBaseUrl(backend_.baseUrl()));
    }

    void servesTheBridgePage() {
        const QByteArray confirm = fetch(QStringLiteral("/sms-bridge"));
        const QByteArray plain = fetch(QStringLiteral("/sms-bridge/sin-confirmacion"));
        for (const QByteArray& page : {confirm, plain}) {
            for (const char* id : {"id=\"sendBtn\"", "id=\"code\"", "id=\"verifyBtn\"", "id=\"copyBtn\"", "id=\"finishBtn\"",
                                   "id=\"status\"", "id=\"tokenSection\"", "id=\"token\"", "class=\"lead\"", "class=\"steps\"",
                                   "<h1>", "Estado: listo", "firebase_sms_token"})
                QVERIFY2(page.contains(id), id);
        }
        // The two addresses serve one page in two variants: the first has the flag set to true,
        // the other still carries the marked default. The file name address must give the first
        // variant byte for byte.
        QVERIFY(confirm.contains("var WITH_CONFIRM = true;"));
        QVERIFY(plain.contains("var WITH_CONFIRM = /*CONFIRM*/false;"));
        QCOMPARE(fetch(QStringLiteral("/firebase_sms_bridge.html")), confirm);
    }

    void acceptsTheDemoPhoneToken() {
        SelfRegistrationService s(*client_);
        const QString phone = QStringLiteral("+50499998888");
        QCOMPARE(vok::test::wait(s.checkPhoneAvailability(phone))["available"], Json(true));
        const Json taken = vok::test::wait(s.checkPhoneAvailability(QStringLiteral("+50422223333")));
        QCOMPARE(taken["available"], Json(false));

        const QString phoneProof = vok::test::wait(s.confirmFirebasePhone(vok::devbackend::demoFirebaseToken(phone), phone));
        QVERIFY(!phoneProof.isEmpty());
        // A token belongs to one number. Presented with another it must end in status 422; without
        // the QFAIL a call that returned normally would pass unnoticed.
        try {
            vok::test::wait(s.confirmFirebasePhone(vok::devbackend::demoFirebaseToken(QStringLiteral("+50411112222")), phone));
            QFAIL("another phone's token was accepted");
        } catch (const HttpError& e) {
            QCOMPARE(e.status, 422);
        }

        // Blanks and capitals here, the plain form in the confirmation: both must come to the same
        // address for the code to match.
        vok::test::wait(s.sendEmailOtp(QStringLiteral(" Ana@X.HN ")));
        const QString emailProof = vok::test::wait(s.confirmEmailOtp(QStringLiteral("123456"), QStringLiteral("ana@x.hn")));
        QVERIFY(!emailProof.isEmpty());

        SelfRegistrationRequest r;
        r.companyName = QStringLiteral("Ferretería Ana");
        r.adminName = QStringLiteral("Ana");
        r.adminEmail = QStringLiteral("ana@x.hn");
        r.adminPhone = phone;
        r.adminPassword = QStringLiteral("contraseña1");
        r.emailVerifiedToken = emailProof;
        r.phoneVerifiedToken = phoneProof;
        r.formStartedAt = QDateTime::currentDateTime();
        const Json reply = vok::test::wait(s.registerCompany(r));
        // The domain is the demo business's, whatever company name was sent.
        QCOMPARE(reply["tenant"]["domain"], Json("demo"));
        QVERIFY(reply["message"].is_string());
    }
};
VOK_TEST(DemoRegistroTest)

#include "demo_registro_tests.moc"
