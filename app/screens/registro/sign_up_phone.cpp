/*
 * Turns what is typed in the phone step into an E.164 number and builds the Spanish texts shown
 * around it. The chosen country's row drives both: its digit bounds decide whether a number is
 * accepted and how the format error is worded. Nothing here keeps state beyond that constant
 * table, so the calls need no order; the SMS quota arrives ready-made in a SmsAttemptStatus.
 */
#include "screens/registro/sign_up_phone.h"

#include "services/sms_attempt_limiter_service.h"

namespace sign_up_phone {

// Built on the first call and kept until exit, so a reference to a row stays valid. The wizard's
// state stores the country as a row number of this list, so reordering rows changes what such a
// number means.
const QList<_PhoneCountryOption>& countries() {
    static const QList<_PhoneCountryOption> all = {
        {QStringLiteral("+504"), QStringLiteral("HN"), QStringLiteral("Honduras"), QStringLiteral("9999 8888"), 8, 8},
        {QStringLiteral("+1"), QStringLiteral("US"), QStringLiteral("Estados Unidos"), QStringLiteral("201 555 0123"), 10, 10},
        {QStringLiteral("+501"), QStringLiteral("BZ"), QStringLiteral("Belice"), QStringLiteral("622 1234"), 7, 7},
        {QStringLiteral("+502"), QStringLiteral("GT"), QStringLiteral("Guatemala"), QStringLiteral("5123 4567"), 8, 8},
        {QStringLiteral("+503"), QStringLiteral("SV"), QStringLiteral("El Salvador"), QStringLiteral("7123 4567"), 8, 8},
        {QStringLiteral("+505"), QStringLiteral("NI"), QStringLiteral("Nicaragua"), QStringLiteral("8123 4567"), 8, 8},
        {QStringLiteral("+506"), QStringLiteral("CR"), QStringLiteral("Costa Rica"), QStringLiteral("8312 3456"), 8, 8},
        {QStringLiteral("+507"), QStringLiteral("PA"), QStringLiteral("Panamá"), QStringLiteral("6123 4567"), 8, 8},
    };
    return all;
}

QString _sanitizeDigits(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    return out;
}

std::optional<QString> _buildPhoneE164(const _PhoneCountryOption& country, const QString& phoneText) {
    const QString digits = _sanitizeDigits(phoneText);
    // The bounds apply to the digits left after cleaning: "9999-8888" counts 8 and passes for
    // Honduras, while "504 9999 8888" counts 11 and gives none, so the dial code must not be
    // typed.
    if (digits.size() < country.minDigits || digits.size() > country.maxDigits) return std::nullopt;
    return country.dialCode + digits;
}

QString _phoneLabel(const _PhoneCountryOption& country) {
    return country.countryName + QStringLiteral(" (") + country.dialCode + QLatin1Char(')');
}

QString _phoneExample(const _PhoneCountryOption& country) { return country.dialCode + QLatin1Char(' ') + country.example; }

QString _phoneFormatError(const _PhoneCountryOption& country) {
    if (country.minDigits == country.maxDigits)
        return QStringLiteral("Ingresa %1 dígitos para %2.").arg(country.minDigits).arg(country.countryName);
    return QStringLiteral("Ingresa entre %1 y %2 dígitos para %3.")
        .arg(country.minDigits)
        .arg(country.maxDigits)
        .arg(country.countryName);
}

QString _supportWaitMessage(std::chrono::milliseconds wait) {
    // The cast drops leftover seconds: 3,700,000 ms gives 61 minutes, shown as 1 h 1 min. A wait
    // under a minute gives 0, which the text below raises to 1.
    const auto minutesTotal = std::chrono::duration_cast<std::chrono::minutes>(wait).count();
    const auto hours = minutesTotal / 60;
    const auto minutes = minutesTotal - 60 * hours;
    QString text = QStringLiteral("Por seguridad solo permitimos 3 SMS por hora durante el registro. ");
    if (hours == 0) {
        text += QStringLiteral("Intenta de nuevo en %1 min").arg(std::max<qint64>(minutes, 1));
    } else {
        text += QStringLiteral("Intenta de nuevo en %1 h").arg(hours);
        if (minutes > 0) text += QStringLiteral(" %1 min").arg(minutes);
    }
    return text + QStringLiteral(" o contacta al equipo de soporte de Nubra VOK.");
}

QString limitLineText(const SmsAttemptStatus& status) {
    if (status.blocked) return _supportWaitMessage(status.wait);
    return QStringLiteral("Te quedan %1 intentos de SMS durante la próxima hora para evitar cargos innecesarios.")
        .arg(status.remaining);
}

bool isPhoneFieldChar(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c.isSpace() || c == QLatin1Char('-');
}

}  // namespace sign_up_phone
