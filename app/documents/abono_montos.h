#pragma once

#include <vector>

// Money arithmetic of the payments on account. Amounts are cut to whole cents toward
// zero on their decimal value (8.20 stays 8.20, 10.009 becomes 10.00), which plain
// double arithmetic gets wrong: 8.2 * 100 is 819.999…, and 8.20 + 1.15 + 0.29 adds up
// to 9.6399…. So amounts are taken in billionths, as whole numbers, before cutting.
namespace abono {

// The amount cut to cents toward zero; 0 for a value that is not finite.
double round2(double value);
// The sum of the amounts, cut to cents.
double sumaRound2(const std::vector<double>& values);
// `minuendo` minus `sustraendo`, cut to cents.
double restaRound2(double minuendo, double sustraendo);
// True when `monto` is more than 0.001 above `limite` (binary noise below a
// billionth ignored, so 100.001 against 100 is still within the tolerance).
bool excede(double monto, double limite);

}  // namespace abono
