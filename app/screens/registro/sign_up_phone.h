#pragma once

// The phone of the sign-up: the eight countries offered, the number as the backend wants
// it (E.164) and the texts the phone step shows about it.

#include <chrono>
#include <optional>

#include <QList>
#include <QString>

struct SmsAttemptStatus;

struct _PhoneCountryOption {
    QString dialCode;     // "+504"
    QString isoCode;      // "HN"
    QString countryName;  // "Honduras"
    QString example;      // "9999 8888"
    int minDigits = 0;
    int maxDigits = 0;
};

namespace sign_up_phone {

// Honduras first: the wizard opens on it.
const QList<_PhoneCountryOption>& countries();

// The ASCII decimal digits of the text, in order.
QString _sanitizeDigits(const QString& text);
// The dial code followed by the digits; none when their count is outside the country's bounds.
std::optional<QString> _buildPhoneE164(const _PhoneCountryOption& country, const QString& phoneText);
// "Honduras (+504)"
QString _phoneLabel(const _PhoneCountryOption& country);
// "+504 9999 8888"
QString _phoneExample(const _PhoneCountryOption& country);
// "Ingresa 8 dígitos para Honduras." or "Ingresa entre <min> y <max> dígitos para <país>."
QString _phoneFormatError(const _PhoneCountryOption& country);
// The blocked user's text: how long to wait (at least a minute) and whom to ask.
QString _supportWaitMessage(std::chrono::milliseconds wait);
// The limit line of the phone step: the wait when blocked, else the sends left.
QString limitLineText(const SmsAttemptStatus& status);

// What the number field keeps of typed or pasted text: digits, white space and "-".
bool isPhoneFieldChar(QChar c);
inline constexpr int kPhoneFieldMaxLength = 14;

}  // namespace sign_up_phone
