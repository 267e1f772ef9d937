#include "documents/cents.h"

#include <cmath>

namespace cents {

namespace {
constexpr double kBillionthsLimit = 9e9;               // |amount| below this fits in billionths
constexpr std::int64_t kBillionthsPerCent = 10000000;
constexpr double kCentsLimit = 9.2e18;                  // below INT64_MAX with margin
}  // namespace

std::optional<std::int64_t> toBillionths(double amount) {
    if (!std::isfinite(amount) || std::fabs(amount) >= kBillionthsLimit) return std::nullopt;
    return std::llround(amount * 1e9);
}

std::int64_t centsOfBillionths(std::int64_t billionths) {
    std::int64_t whole = billionths / kBillionthsPerCent;
    const std::int64_t rest = billionths % kBillionthsPerCent;
    if (rest >= kBillionthsPerCent / 2) ++whole;
    else if (rest <= -kBillionthsPerCent / 2) --whole;
    return whole;
}

std::optional<std::int64_t> toCents(double amount) {
    if (!std::isfinite(amount)) return std::nullopt;
    if (const std::optional<std::int64_t> billionths = toBillionths(amount)) return centsOfBillionths(*billionths);
    // Amounts this large have no fraction a double can hold below a cent's noise.
    const double scaled = std::round(amount * 100.0);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= kCentsLimit) return std::nullopt;
    return static_cast<std::int64_t>(scaled);
}

double round2(double amount) {
    const auto c = toCents(amount);
    return c ? static_cast<double>(*c) / 100.0 : 0.0;
}

}  // namespace cents
