/*
 * Rounds through toCents() first, so the formatting only prints cents that are already settled.
 */
#include "documents/cents_text.h"

#include "documents/cents.h"

namespace cents {

QString twoDecimals(double amount) {
    const std::optional<std::int64_t> c = toCents(amount);
    if (!c) return QString::number(amount, 'f', 2);
    return QString::number(static_cast<double>(*c) / 100.0, 'f', 2);
}

}  // namespace cents
