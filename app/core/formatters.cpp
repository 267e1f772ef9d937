/*
 * Turns numbers, JSON values, text and variants into grouped decimal text. The _toDouble overloads
 * reduce the input to a finite double or none, and formatNumber lays it out by a pattern parsed
 * into digit counts. The money and quantity patterns both allow two decimals, so both take the
 * path through exact cents; other precisions scale and round the double. For unreadable input the
 * plain formatters print zero and the OrDash ones a dash. compactNumber uses no pattern and does
 * its own rounding.
 */
#include "core/formatters.h"

#include <cmath>
#include <cstdint>

#include "documents/cents.h"

namespace {

// Digit counts read from a pattern: a value is rounded to maxFrac decimals, then trailing zeros
// are dropped down to minFrac.
struct Pattern {
    int minInt = 1;
    int grouping = 0;  // 0: no grouping
    int minFrac = 0;
    int maxFrac = 0;
};

// "#,##0.##" gives minInt 1, grouping 3, minFrac 0 and maxFrac 2.
Pattern parsePattern(const QString& pattern) {
    Pattern p;
    const int dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    p.minInt = int(intPart.count(QLatin1Char('0')));
    const int comma = intPart.lastIndexOf(QLatin1Char(','));
    // The characters after the last comma are the group size: "#,##0" has 5 characters with the
    // comma at 1, so 5 - 1 - 1 = 3.
    if (comma >= 0) p.grouping = int(intPart.size()) - comma - 1;
    for (QChar c : fracPart) {
        if (c == QLatin1Char('0')) {
            ++p.minFrac;
            ++p.maxFrac;
        } else if (c == QLatin1Char('#')) {
            ++p.maxFrac;
        }
    }
    return p;
}

QString group(const QString& digits, int size) {
    if (size <= 0 || digits.size() <= size) return digits;
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in when the digits left are a multiple of size: "1234567" gets one at i = 1
        // (6 left) and one at i = 4 (3 left).
        if (i > 0 && (n - i) % size == 0) out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

}  // namespace

std::optional<double> Formatters::_toDouble(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Only plain decimal notation (with an optional exponent): no group separators,
    // no decimal comma, which reads as unparsable rather than as a different number.
    for (QChar c : t) {
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+') ||
              c == QLatin1Char('e') || c == QLatin1Char('E')))
            return std::nullopt;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Text such as "1e999" passes the character check but has no finite value.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> Formatters::_toDouble(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_number()) {
        const double v = value.get<double>();
        if (!std::isfinite(v)) return std::nullopt;
        return v;
    }
    if (value.is_string()) return _toDouble(QString::fromStdString(value.get<std::string>()));
    return std::nullopt;  // booleans, lists and maps do not read as numbers
}

bool Formatters::isNumber(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

std::optional<double> Formatters::_toDouble(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (isNumber(value)) {
        const double v = value.toDouble();
        if (!std::isfinite(v)) return std::nullopt;
        return v;
    }
    if (value.metaType().id() == QMetaType::Bool) return std::nullopt;
    return _toDouble(value.toString());
}

// Splits the value into whole digits and a fraction scaled to maxFrac digits, so 12.5 at two
// decimals is 12 and 50; the pattern then shapes each part.
QString Formatters::formatNumber(double value, const QString& pattern) {
    const Pattern p = parsePattern(pattern);
    if (!std::isfinite(value)) value = 0;
    bool negative = value < 0;
    double intPart = 0;
    double frac = 0;
    QString intDigits;
    if (p.maxFrac == 2) {
        // Cents follow the documents' one rule: the exact decimal value, halves away
        // from zero (1.005 -> 1.01), so a printed amount matches the computed one.
        const std::optional<std::int64_t> inCents = cents::toCents(value);
        if (!inCents) return QStringLiteral("-");  // 1e308 is no zero
        const std::int64_t c = *inCents;
        // The negation is done unsigned because -c would overflow for the lowest int64.
        const std::uint64_t mag = c < 0 ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
        negative = c < 0;
        intPart = static_cast<double>(mag / 100);
        frac = static_cast<double>(mag % 100);
        // The digits come from the integer, since a double no longer holds every whole number
        // above 2^53.
        intDigits = QString::number(mag / 100);
    } else {
        const double magnitude = std::fabs(value);
        intPart = std::trunc(magnitude);
        const double power = std::pow(10.0, p.maxFrac);
        // Halves go away from zero on the value as it is held.
        frac = std::round((magnitude - intPart) * power);
        // Rounding can carry into the whole part: 1.96 at one decimal gives a fraction of 10,
        // which becomes 2 and 0.
        if (frac >= power) {
            intPart += 1;
            frac -= power;
        }
        intDigits = QString::number(intPart, 'f', 0);
    }
    while (intDigits.size() < p.minInt) intDigits.prepend(QLatin1Char('0'));
    // A pattern with no "0" before the point, such as "#.0", prints 0.5 as ".5".
    if (p.minInt == 0 && intDigits == QLatin1String("0")) intDigits.clear();
    QString fracDigits;
    if (p.maxFrac > 0) {
        // For 1.05 the fraction is 5 and must be padded to "05", or it would print as 1.5. The
        // loop below then shortens "50" to "5" where the pattern allows it.
        fracDigits = QString::number(qint64(frac)).rightJustified(p.maxFrac, QLatin1Char('0'));
        while (fracDigits.size() > p.minFrac && fracDigits.endsWith(QLatin1Char('0'))) fracDigits.chop(1);
    }
    QString out = group(intDigits, p.grouping);
    if (!fracDigits.isEmpty()) out += QLatin1Char('.') + fracDigits;
    // A value that rounds to zero prints without a sign.
    if (negative && (intPart != 0 || frac != 0)) out.prepend(QLatin1Char('-'));
    return out;
}

QString Formatters::formatNumber(const Json& value, const QString& pattern) {
    return formatNumber(_toDouble(value).value_or(0.0), pattern);
}

QString Formatters::compactNumber(double value) {
    if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
    static const char* const units[] = {"", "K", "M", "B", "T"};
    const bool negative = value < 0;
    double magnitude = std::fabs(value);
    int unit = 0;
    // T is the last unit, so larger values stay in it: 5e15 prints as "5000T".
    while (unit < 4 && magnitude >= 1000) {
        magnitude /= 1000;
        ++unit;
    }
    // Three significant digits; a rounding up to 1000 moves to the next unit (999950 -> 1M).
    auto rounded = [](double m) {
        const int digits = m >= 100 ? 0 : m >= 10 ? 1 : 2;
        const double power = std::pow(10.0, digits);
        return std::round(m * power) / power;
    };
    double shown = rounded(magnitude);
    if (shown >= 1000 && unit < 4) {
        shown = rounded(shown / 1000);
        ++unit;
    }
    // The decimals are chosen again from the rounded value: 9.996 became 10, prints as "10.0" and
    // is trimmed to "10".
    QString text = QString::number(shown, 'f', shown >= 100 ? 0 : shown >= 10 ? 1 : 2);
    // Only text with a point is trimmed; otherwise 950 would lose its own zero and read "95".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    // A tiny value such as -0.001 rounds to "0" and leaves here without a sign.
    if (text == QLatin1String("0")) return text;
    return (negative ? QStringLiteral("-") : QString()) + text + QLatin1String(units[unit]);
}

#define kMoney QStringLiteral("#,##0.00")
#define kQty QStringLiteral("#,##0.##")

QString Formatters::formatMoney(const Json& value) { return formatNumber(value, kMoney); }
QString Formatters::formatMoney(double value) { return formatNumber(value, kMoney); }
QString Formatters::formatMoney(const QString& value) { return formatNumber(_toDouble(value).value_or(0.0), kMoney); }
QString Formatters::formatMoney(const char* value) { return formatMoney(QString::fromUtf8(value)); }
QString Formatters::formatMoney(const QVariant& value) { return formatNumber(_toDouble(value).value_or(0.0), kMoney); }

namespace {
QString moneyOrDashText(std::optional<double> value, const QString& prefix) {
    if (!value) return QStringLiteral("-");
    const QString text = Formatters::formatNumber(*value, kMoney);
    // An amount too large for cents comes back as "-" and is shown without the prefix, like an
    // absent one.
    return text == QLatin1String("-") ? text : prefix + text;
}
}  // namespace

QString Formatters::formatMoneyOrDash(const Json* value, const QString& prefix) {
    return moneyOrDashText(value ? _toDouble(*value) : std::nullopt, prefix);
}
QString Formatters::formatMoneyOrDash(const QString& value, const QString& prefix) {
    return moneyOrDashText(_toDouble(value), prefix);
}

QString Formatters::formatQty(const Json& value) { return formatNumber(value, kQty); }
QString Formatters::formatQty(double value) { return formatNumber(value, kQty); }
QString Formatters::formatQty(const QString& value) { return formatNumber(_toDouble(value).value_or(0.0), kQty); }
QString Formatters::formatQty(const char* value) { return formatQty(QString::fromUtf8(value)); }
QString Formatters::formatQty(const QVariant& value) { return formatNumber(_toDouble(value).value_or(0.0), kQty); }
