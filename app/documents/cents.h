#pragma once

#include <cstdint>
#include <optional>

// The one rule for turning an amount into whole cents, shared by the point of sale and
// every sale document, so that a sale and its invoice never differ by a cent.
// The amount is first taken in billionths, which drops the binary noise of a double
// (1.005 is stored as 1.00499999999999989…), then rounded half away from zero:
// 1.005 → 101, 0.125 → 13, −0.125 → −13.
namespace cents {

// Whole cents, or nullopt for an amount that is not finite or whose cents do not fit 64 bits.
std::optional<std::int64_t> toCents(double amount);
// The amount in whole billionths, the exact units sums and comparisons are made in;
// nullopt for an amount that is not finite or not below 9e9 in size.
std::optional<std::int64_t> toBillionths(double amount);
// Billionths to whole cents, half away from zero.
std::int64_t centsOfBillionths(std::int64_t billionths);
// The amount rounded to cents by that rule; 0 where toCents gives none.
double round2(double amount);

}  // namespace cents
