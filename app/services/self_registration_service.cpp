/*
 * Builds the JSON bodies of the sign-up steps and posts them through postPublic, which adds the
 * tenant header. The e-mail code is sent and then confirmed, the phone is checked and then proven,
 * and the tokens from the two confirmations can go into the final registration request. E-mail
 * addresses pass through one normalizer in all these bodies, so the address confirmed and the
 * address registered are the same text. No state is kept between steps; the caller carries the
 * tokens.
 */
#include "services/self_registration_service.h"

#include "core/http_client.h"
#include "models/json_readers.h"

namespace {

// " ANA " becomes "ana". Changing this in one call alone would make its address differ from the
// one the other steps send.
QString signUpEmail(const QString& email) { return email.trimmed().toLower(); }

// A token the wizard holds goes as text; none, or an empty one, as JSON null.
Json signUpToken(const std::optional<QString>& token) {
    // Blanks alone count as no token, but a token that is sent goes untrimmed.
    if (!token || token->trimmed().isEmpty()) return nullptr;
    return token->toStdString();
}

}  // namespace

QCoro::Task<Json> SelfRegistrationService::postPublic(const QString& path, Json body) {
    RequestOptions options;
    options.method = QStringLiteral("POST");
    // The path is copied before the co_await because it refers to a temporary of the caller, which
    // may be gone once this coroutine suspends. It must not be read after that point.
    options.path = path;
    options.json = std::move(body);
    options.setHeader("X-Tenant", "public");
    HttpResponse r = co_await client_->request(std::move(options));
    co_return std::move(r.data);
}

QCoro::Task<void> SelfRegistrationService::sendEmailOtp(const QString& email) {
    Json body = Json::object();
    body["email"] = signUpEmail(email).toStdString();
    auto task = postPublic(QStringLiteral("/api/public/email-verify/send"), std::move(body));
    co_await std::move(task);
}

QCoro::Task<QString> SelfRegistrationService::confirmEmailOtp(const QString& code, const QString& email) {
    Json body = Json::object();
    body["email"] = signUpEmail(email).toStdString();
    body["code"] = code.trimmed().toStdString();
    auto task = postPublic(QStringLiteral("/api/public/email-verify/confirm"), std::move(body));
    const Json reply = co_await std::move(task);
    co_return json_readers::textAt(reply, "verified_token");
}

QCoro::Task<Json> SelfRegistrationService::checkPhoneAvailability(const QString& phone) {
    Json body = Json::object();
    body["phone"] = phone.trimmed().toStdString();
    auto task = postPublic(QStringLiteral("/api/public/phone-verify/check"), std::move(body));
    Json reply = co_await std::move(task);
    // A reply of the wrong shape counts as a refusal, not as a free number.
    if (!reply.is_object()) reply = Json{{"available", false}, {"message", "No se pudo validar el teléfono."}};
    co_return reply;
}

QCoro::Task<QString> SelfRegistrationService::confirmFirebasePhone(const QString& firebaseIdToken,
                                                                   const QString& phone) {
    Json body = Json::object();
    body["phone"] = phone.trimmed().toStdString();
    // The Firebase token goes exactly as received, while the phone is trimmed.
    body["firebase_id_token"] = firebaseIdToken.toStdString();
    auto task = postPublic(QStringLiteral("/api/public/phone-verify/firebase"), std::move(body));
    const Json reply = co_await std::move(task);
    co_return json_readers::textAt(reply, "phone_verified_token");
}

Json SelfRegistrationService::registrationBody(const SelfRegistrationRequest& request) {
    Json body = Json::object();
    body["company_name"] = request.companyName.trimmed().toStdString();
    body["admin_name"] = request.adminName.trimmed().toStdString();
    body["admin_email"] = signUpEmail(request.adminEmail).toStdString();
    // Phone and password aren't trimmed, unlike the names: blanks in a password are part of it.
    body["admin_phone"] = request.adminPhone.toStdString();
    body["admin_password"] = request.adminPassword.toStdString();
    // `honeypot`, `captcha_token` and `terms_accepted` are constants here; the request has no
    // fields for them.
    body["honeypot"] = "";
    // Whole seconds: a start 90.9 s after the epoch is sent as 90.
    body["form_started_at"] = request.formStartedAt.toSecsSinceEpoch();
    body["captcha_token"] = nullptr;
    body["email_verified_token"] = signUpToken(request.emailVerifiedToken);
    body["phone_verified_token"] = signUpToken(request.phoneVerifiedToken);
    body["terms_accepted"] = true;
    return body;
}

QCoro::Task<Json> SelfRegistrationService::registerCompany(SelfRegistrationRequest request) {
    auto task = postPublic(QStringLiteral("/api/public/self-register"), registrationBody(request));
    Json reply = co_await std::move(task);
    // The reply "OK" becomes {"data": "OK"}, so callers get an object in either case.
    if (!reply.is_object()) reply = Json{{"data", std::move(reply)}};
    co_return reply;
}
