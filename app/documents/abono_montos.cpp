/*
 * Does the arithmetic on whole billionths and cuts to cents only at the end. When an amount or a
 * result does not fit, each function falls back to plain doubles.
 */
#include "documents/abono_montos.h"

#include <cmath>
#include <optional>

namespace abono {

namespace {

constexpr double kEscala = 1e9;               // billionths of a lempira
constexpr long long kPorCentavo = 10000000;   // billionths in a cent
constexpr long long kTolerancia = 1000000;    // 0.001 in billionths
constexpr double kLimite = 9e9;               // beyond this the billionths overflow

std::optional<long long> enMilmillonesimas(double v) {
    if (!std::isfinite(v) || std::fabs(v) >= kLimite) return std::nullopt;
    // Rounding here removes the binary noise before any cut: 8.2 becomes exactly 8200000000.
    return std::llround(v * kEscala);
}

// For 10.009, 10009000000 / 10000000 gives 1000 cents, hence 10.0.
double centavosADouble(long long milmillonesimas) {
    // Integer division cuts toward zero, for negative balances too.
    return static_cast<double>(milmillonesimas / kPorCentavo) / 100.0;
}

}  // namespace

double round2(double value) {
    if (!std::isfinite(value)) return 0;
    if (auto n = enMilmillonesimas(value)) return centavosADouble(*n);
    return std::trunc(value * 100.0) / 100.0;
}

double sumaRound2(const std::vector<double>& values) {
    long long suma = 0;
    // Added up alongside the exact sum, because any later value may force the fallback.
    double respaldo = 0;
    bool exacto = true;
    for (double v : values) {
        respaldo += v;
        long long siguiente = 0;
        const auto n = enMilmillonesimas(v);
        // An overflow leaves suma untouched, and exacto never turns true again.
        if (exacto && n && !__builtin_add_overflow(suma, *n, &siguiente)) suma = siguiente;
        else exacto = false;
    }
    // Cut once, after adding: 0.005 + 0.005 gives 0.01, where cutting each first would give 0.
    return exacto ? centavosADouble(suma) : round2(respaldo);
}

double restaRound2(double minuendo, double sustraendo) {
    const auto a = enMilmillonesimas(minuendo);
    const auto b = enMilmillonesimas(sustraendo);
    long long d = 0;
    if (a && b && !__builtin_sub_overflow(*a, *b, &d)) return centavosADouble(d);
    return round2(minuendo - sustraendo);
}

bool excede(double monto, double limite) {
    const auto a = enMilmillonesimas(monto);
    const auto b = enMilmillonesimas(limite);
    long long d = 0;
    // 100.002 against 100 leaves 2000000, above the tolerance of 1000000.
    if (a && b && !__builtin_sub_overflow(*a, *b, &d)) return d > kTolerancia;
    return monto > limite + 0.001;
}

}  // namespace abono
