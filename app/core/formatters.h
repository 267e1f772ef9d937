#pragma once

// Number formatting with the en_US separators ("," thousands, "." decimals). Values of
// any kind are accepted: numbers as they are, text parsed as a decimal number;
// anything unreadable prints as zero. An amount too large to hold in cents prints as "-".

#include <optional>

#include <QString>
#include <QVariant>

#include "core/json.h"

class Formatters {
public:
    Formatters() = delete;

    // "#,##0.00": 1234.5 -> "1,234.50".
    static QString formatMoney(const Json& value);
    static QString formatMoney(double value);
    static QString formatMoney(const QString& value);
    static QString formatMoney(const char* value);
    static QString formatMoney(const QVariant& value);
    // As formatMoney after `prefix` ("L. "), for an amount from the backend shown in a list
    // or a cell: "-" alone when it is absent, null or unreadable, never a zero not sent.
    static QString formatMoneyOrDash(const Json* value, const QString& prefix = {});
    static QString formatMoneyOrDash(const Json& value, const QString& prefix = {}) {
        return formatMoneyOrDash(&value, prefix);
    }
    static QString formatMoneyOrDash(const QString& value, const QString& prefix = {});

    // "#,##0.##": 2.5 -> "2.5", 10.0 -> "10".
    static QString formatQty(const Json& value);
    static QString formatQty(double value);
    static QString formatQty(const QString& value);
    static QString formatQty(const char* value);
    static QString formatQty(const QVariant& value);

    // Decimal-pattern formatting; the patterns used are "#,##0.00" and "#,##0.##".
    static QString formatNumber(const Json& value, const QString& pattern);
    static QString formatNumber(double value, const QString& pattern);

    // The en_US short compact form: at most three significant digits, trailing zeros
    // dropped, with K, M, B or T: 1500 -> "1.5K", 12000 -> "12K", 1234567 -> "1.23M",
    // 950 -> "950". Zero and values that are no number read "0".
    static QString compactNumber(double value);

    // The value holds a number kind (a boolean is none).
    static bool isNumber(const QVariant& value);

    // A value read as a real number, or none (null, unparsable text, other kinds).
    static std::optional<double> _toDouble(const Json& value);
    static std::optional<double> _toDouble(const QString& text);
    static std::optional<double> _toDouble(const QVariant& value);
};
