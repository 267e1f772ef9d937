#pragma once

// The backend's public sign-up endpoints ("/api/public/…"), called before any session
// exists: the e-mail code, the phone's availability and its Firebase proof, and the
// registration of a new company with its administrator. Holds only its client, made by
// ApiClient::createPublic (complete paths, no session headers); every call adds
// "X-Tenant: public". The client's failures reach the caller unchanged.

#include <optional>

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// What the wizard registers. Texts are sent as the service says, not as typed.
struct SelfRegistrationRequest {
    QString companyName;
    QString adminName;
    QString adminEmail;
    QString adminPhone;     // E.164: "+", the dial code and the national digits
    QString adminPassword;  // sent exactly as typed
    std::optional<QString> emailVerifiedToken;
    std::optional<QString> phoneVerifiedToken;
    QDateTime formStartedAt;  // when the wizard opened
};

class SelfRegistrationService {
public:
    explicit SelfRegistrationService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    // POST "/api/public/email-verify/send" {email}; the reply is not read.
    QCoro::Task<void> sendEmailOtp(const QString& email);
    // POST "/api/public/email-verify/confirm" {email, code}: the reply's `verified_token`
    // as text, empty when the reply is no object or has none.
    QCoro::Task<QString> confirmEmailOtp(const QString& code, const QString& email);
    // POST "/api/public/phone-verify/check" {phone}: the reply object, or {available: false,
    // message: "No se pudo validar el teléfono."} for a reply of another shape.
    QCoro::Task<Json> checkPhoneAvailability(const QString& phone);
    // POST "/api/public/phone-verify/firebase" {phone, firebase_id_token}: the reply's
    // `phone_verified_token` as text, empty when missing.
    QCoro::Task<QString> confirmFirebasePhone(const QString& firebaseIdToken, const QString& phone);
    // POST "/api/public/self-register" with the eleven keys of the registration: the reply
    // object, or {data: reply} for a reply of another shape.
    QCoro::Task<Json> registerCompany(SelfRegistrationRequest request);

    // The registration body, in the backend's key order (tests compare it byte for byte).
    static Json registrationBody(const SelfRegistrationRequest& request);

private:
    QCoro::Task<Json> postPublic(const QString& path, Json body);

    HttpClient* client_;
};
