/*
 * Turns a double into text by taking its shortest scientific digits and then placing the decimal
 * point by the exponent.
 */
#include "utils/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

QString numberText(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0.0");
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // The shortest round-trip digits, in scientific form: "d.ddde±x".
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const bool negative = sci[0] == '-';
    const std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    const int exponent = std::atoi(sci.c_str() + e + 1);
    const int k = static_cast<int>(digits.size());
    // 1500 is "1.5e+03": digits "15", k 2, exponent 3, so n is 4 and two zeros are added, giving
    // "1500.0".
    const int n = exponent + 1;  // where the decimal point falls after the first n digits

    std::string out = negative ? "-" : "";
    if (k <= n && n <= 21) {
        out += digits + std::string(static_cast<std::size_t>(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        // 12.5 has digits "125" and n 2, so the point goes between "12" and "5".
        out += digits.substr(0, static_cast<std::size_t>(n)) + '.' + digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        // 0.00012 has digits "12" and n -3, so three zeros follow the point.
        out += "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    } else {
        // A single digit takes no point: "1e-7", but "1.5e-7".
        out += digits.substr(0, 1);
        if (k > 1) out += '.' + digits.substr(1);
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        out += std::to_string(std::abs(exponent));
    }
    return QString::fromLatin1(out.data(), static_cast<int>(out.size()));
}
