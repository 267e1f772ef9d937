#pragma once

// The address of the SMS verification bridge page for a phone: the page of the build
// setting with the phone and the Firebase web settings as its query.

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

enum class SmsVerificationMode { desktopBridge };

struct SmsVerificationStartResult {
    SmsVerificationMode mode = SmsVerificationMode::desktopBridge;
    std::optional<QString> url;    // the bridge page to open
    std::optional<QString> token;  // a Firebase ID token obtained at once, if any

    bool isInstantlyVerified() const { return token && !token->trimmed().isEmpty(); }
};

class SmsVerificationService {
public:
    SmsVerificationService() = delete;

    // Never fails: mode desktopBridge, the page's address, no token.
    static QCoro::Task<SmsVerificationStartResult> startVerification(const QString& phoneE164);

    // `pageUrl` with its query replaced by `phone`, `apiKey`, `authDomain`, `projectId` and
    // `appId`, in this order, form-encoded (a blank as "+", a "+" as "%2B").
    static QString bridgeAddress(const QString& pageUrl, const QString& phoneE164);
};
