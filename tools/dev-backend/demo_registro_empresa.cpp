// The public sign-up of a new business: the e-mail code, the phone check, the SMS bridge
// page with its demo token, and the registration. The demo's codes and tokens:
//  - e-mail code "123456" for any address;
//  - "+50422223333" is already registered;
//  - the bridge page hands out "demo-firebase-token:<phone>", accepted for that phone only;
//  - a registration names the demo's own tenant, so that its administrator can sign in.
#include "demo_business.h"

#include <QFile>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

const QString kDemoEmailCode = QStringLiteral("123456");
const QString kDemoRegisteredPhone = QStringLiteral("+50422223333");

// A missing field and one that is not a JSON string both read as empty text, so the handlers need
// no separate check for wrong types.
QString registroText(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

FakeResponse registroRefusal(const QString& message, int status = 422) {
    return FakeResponse::json({{"message", message.toStdString()}}, status);
}

// The public endpoints answer only with the public tenant, as the backend does.
bool registroPublicTenant(const RecordedRequest& req) {
    return req.header("x-tenant").trimmed().toLower() == "public";
}

// The token is built from the address alone, so nothing is stored between requests: the
// registration builds it again and compares. The address therefore has to be the same text in both
// requests, letter case included.
QString demoEmailToken(const QString& email) { return QStringLiteral("demo-email-token:") + email; }
QString demoPhoneToken(const QString& phone) { return QStringLiteral("demo-phone-token:") + phone; }

}  // namespace

// Sits outside the unnamed namespace, so other source files can link to it. The phone-verify route
// builds the same text to check what the bridge page handed out.
QString demoFirebaseToken(const QString& phone) { return QStringLiteral("demo-firebase-token:") + phone; }

QByteArray smsBridgePage(const QString& fixturesDir, bool withConfirm) {
    QFile f(fixturesDir + QStringLiteral("/sms_bridge.html"));
    // An unreadable file gives an empty page, which `serveSmsBridgePage` turns into a 404 when the
    // page is asked for.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray page = f.readAll();
    // Matches the marker and its `false` byte for byte, so the fixture page must keep this
    // spelling with no space between them. A page without the marker is served unchanged and no
    // error is raised.
    if (withConfirm) page.replace("/*CONFIRM*/false", "true");
    return page;
}

void serveSmsBridgePage(FakeBackend& backend, const QString& path, bool withConfirm, const QString& fixturesDir) {
    // Read once at registration and captured by value. A change to the fixture file shows only
    // after the routes are registered again.
    const QByteArray page = smsBridgePage(fixturesDir, withConfirm);
    backend.on(QStringLiteral("GET"), path, [page](const RecordedRequest&) {
        if (page.isEmpty()) return FakeResponse::text("sms_bridge.html is missing from the fixtures", 404);
        return FakeResponse::text(page, 200, "text/html; charset=utf-8");
    });
}

void registerDemoRegistroEmpresa(FakeBackend& backend, const QString& fixturesDir) {
    // The build's bridge address for the dev backend, the page's own name, and the page
    // without nubraSmsBridgeConfirm (the verify button keeps the page's own handler).
    serveSmsBridgePage(backend, QStringLiteral("/sms-bridge"), true, fixturesDir);
    serveSmsBridgePage(backend, QStringLiteral("/firebase_sms_bridge.html"), true, fixturesDir);
    serveSmsBridgePage(backend, QStringLiteral("/sms-bridge/sin-confirmacion"), false, fixturesDir);

    backend.on(QStringLiteral("POST"), QStringLiteral("/api/public/email-verify/send"), [](const RecordedRequest& req) {
        if (!registroPublicTenant(req)) return registroRefusal(QStringLiteral("Tenant no válido."), 400);
        // A request without a JSON body counts as an empty object, so the address reads as empty
        // and the check for "@" refuses it.
        const QString email = registroText(req.json.value_or(Json::object()), "email");
        if (!email.contains(QLatin1Char('@')))
            return registroRefusal(QStringLiteral("El correo electrónico no es válido."));
        return FakeResponse::json({{"message", "Código enviado."}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/public/email-verify/confirm"), [](const RecordedRequest& req) {
        if (!registroPublicTenant(req)) return registroRefusal(QStringLiteral("Tenant no válido."), 400);
        const Json body = req.json.value_or(Json::object());
        // The code is compared as text: "123456" passes, while the JSON number 123456 reads as
        // empty and is refused.
        if (registroText(body, "code") != kDemoEmailCode)
            return registroRefusal(QStringLiteral("El código no es válido o ya venció."));
        return FakeResponse::json({{"verified_token", demoEmailToken(registroText(body, "email")).toStdString()}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/public/phone-verify/check"), [](const RecordedRequest& req) {
        if (!registroPublicTenant(req)) return registroRefusal(QStringLiteral("Tenant no válido."), 400);
        const QString phone = registroText(req.json.value_or(Json::object()), "phone");
        // A taken number goes out as an ordinary reply, not through `registroRefusal`, so the
        // caller has to read `available` and cannot go by an error.
        if (phone == kDemoRegisteredPhone)
            return FakeResponse::json({{"available", false},
                                       {"message", "Este número ya está registrado con otra empresa."}});
        return FakeResponse::json({{"available", true}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/public/phone-verify/firebase"), [](const RecordedRequest& req) {
        if (!registroPublicTenant(req)) return registroRefusal(QStringLiteral("Tenant no válido."), 400);
        const Json body = req.json.value_or(Json::object());
        const QString phone = registroText(body, "phone");
        // The empty phone is refused first, because the bare token prefix would otherwise match
        // the token built for an empty number.
        if (phone.isEmpty() || registroText(body, "firebase_id_token") != demoFirebaseToken(phone))
            return registroRefusal(QStringLiteral("No se pudo confirmar el teléfono con Firebase."));
        return FakeResponse::json({{"phone_verified_token", demoPhoneToken(phone).toStdString()}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/public/self-register"), [](const RecordedRequest& req) {
        if (!registroPublicTenant(req)) return registroRefusal(QStringLiteral("Tenant no válido."), 400);
        const Json body = req.json.value_or(Json::object());
        // The checks run in order and the first that fails gives the message. The company name is
        // measured without its outer spaces, so " ab " counts as 2 and is refused; the password is
        // measured as typed.
        if (registroText(body, "company_name").trimmed().size() < 3)
            return registroRefusal(QStringLiteral("El nombre de la empresa es obligatorio."));
        if (registroText(body, "admin_password").size() < 10)
            return registroRefusal(QStringLiteral("La contraseña debe tener al menos 10 caracteres."));
        // Both tokens are built again from the address and phone of this request, so changing
        // either after its confirmation brings the refusal.
        if (registroText(body, "email_verified_token") != demoEmailToken(registroText(body, "admin_email")))
            return registroRefusal(QStringLiteral("Verifica tu correo antes de registrar la empresa."));
        if (registroText(body, "phone_verified_token") != demoPhoneToken(registroText(body, "admin_phone")))
            return registroRefusal(QStringLiteral("Verifica tu teléfono antes de registrar la empresa."));
        // No company is stored. The reply names the tenant "demo" for any registration and gives
        // back just the trimmed company name.
        return FakeResponse::json(
            {{"message", "Empresa registrada en la demostración. Inicia sesión con admin / demo1234."},
             {"tenant", {{"domain", "demo"}, {"name", registroText(body, "company_name").trimmed().toStdString()}}}},
            201);
    });
}

}  // namespace vok::devbackend
