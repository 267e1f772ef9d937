/*
 * Builds the address of the bridge page from build settings and a phone number; no request is sent
 * from here.
 */
#include "services/sms_verification_service.h"

#include <QUrl>

#include "vok/build_settings.h"

namespace {

// A "%20" typed in the value is already "%2520" by the time of the replace, so only real blanks
// turn into "+".
QByteArray smsFormEncoded(const QString& value) {
    // Letters, digits and "-._~" as they are; a blank as "+"; everything else as %XX.
    return QUrl::toPercentEncoding(value).replace("%20", "+");
}

}  // namespace

QString SmsVerificationService::bridgeAddress(const QString& pageUrl, const QString& phoneE164) {
    const std::pair<const char*, QString> items[] = {
        {"phone", phoneE164},
        {"apiKey", QString::fromUtf8(vok::build::kFirebaseApiKey)},
        {"authDomain", QString::fromUtf8(vok::build::kFirebaseAuthDomain)},
        {"projectId", QString::fromUtf8(vok::build::kFirebaseProjectId)},
        {"appId", QString::fromUtf8(vok::build::kFirebaseAppId)},
    };
    QByteArray query;
    for (const auto& [key, value] : items) {
        if (!query.isEmpty()) query += '&';
        query += key;
        query += '=';
        query += smsFormEncoded(value);
    }
    QUrl url(pageUrl);
    // The pairs are encoded by now, so StrictMode takes them as they stand. Decoding here would
    // turn "%2B" in a phone like "+503" into "+", which a form reader takes for a blank.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

QCoro::Task<SmsVerificationStartResult> SmsVerificationService::startVerification(const QString& phoneE164) {
    SmsVerificationStartResult result;
    result.mode = SmsVerificationMode::desktopBridge;
    result.url = bridgeAddress(QString::fromUtf8(vok::build::kSmsBridgeUrl), phoneE164);
    co_return result;
}
