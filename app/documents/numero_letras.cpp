/*
 * Spells an amount as Spanish words for the whole units and two digits for the cents. The amount
 * first becomes whole cents through `cents::toCents`, so the wording rests on integers and not on
 * a double's fraction. `_convertir` splits a number at its highest power and calls itself for the
 * parts, and `_apocoparUno` shortens a final "uno" wherever a power or the currency's name
 * follows. No state is kept between calls.
 */
#include "documents/numero_letras.h"

#include <cstdlib>

#include "documents/cents.h"

namespace {

const char* const kLetrasUnidades[] = {"cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"};
const char* const kLetrasDiez[] = {"diez", "once", "doce", "trece", "catorce", "quince",
                                   "dieciséis", "diecisiete", "dieciocho", "diecinueve"};
const char* const kLetrasVeinti[] = {"veinte", "veintiuno", "veintidós", "veintitrés", "veinticuatro",
                                     "veinticinco", "veintiséis", "veintisiete", "veintiocho", "veintinueve"};
// Indexed by the tens digit; the first three places are empty because `_convertir` has already
// answered everything below 30.
const char* const kLetrasDecenas[] = {"", "", "", "treinta", "cuarenta", "cincuenta",
                                      "sesenta", "setenta", "ochenta", "noventa"};
const char* const kLetrasCentenas[] = {"", "ciento", "doscientos", "trescientos", "cuatrocientos", "quinientos",
                                       "seiscientos", "setecientos", "ochocientos", "novecientos"};

constexpr std::uint64_t kMil = 1000;
constexpr std::uint64_t kMillon = 1000000;
constexpr std::uint64_t kBillon = 1000000000000ULL;

QString letrasU8(const char* s) { return QString::fromUtf8(s); }

// Words of n followed by the name of a power (mil, millón, billón): the multiplier's
// final "uno" is shortened ("veintiún mil", "ciento un millones").
QString letrasConPotencia(std::uint64_t multiplo, const QString& singular, const QString& plural) {
    if (multiplo == 1) return singular;
    return NumeroALetras::_apocoparUno(NumeroALetras::_convertir(multiplo)) + QLatin1Char(' ') + plural;
}

}  // namespace

// Recursive calls pass a smaller number on, so they end. 2,021,105 gives "dos millones", then
// 21,105 gives "veintiún mil" and 105 gives "ciento cinco". A remainder of 0 adds no words, so
// "cero" appears only for n = 0.
QString NumeroALetras::_convertir(std::uint64_t n) {
    if (n < 10) return letrasU8(kLetrasUnidades[n]);
    if (n < 20) return letrasU8(kLetrasDiez[n - 10]);
    if (n < 30) return letrasU8(kLetrasVeinti[n - 20]);
    if (n < 100) {
        QString t = letrasU8(kLetrasDecenas[n / 10]);
        if (n % 10 != 0) t += QStringLiteral(" y ") + letrasU8(kLetrasUnidades[n % 10]);
        return t;
    }
    if (n < kMil) {
        const std::uint64_t rest = n % 100;
        if (n / 100 == 1 && rest == 0) return QStringLiteral("cien");
        QString t = letrasU8(kLetrasCentenas[n / 100]);
        if (rest != 0) t += QLatin1Char(' ') + _convertir(rest);
        return t;
    }
    std::uint64_t unidad = kMil;
    QString t;
    if (n < kMillon) {
        t = n / kMil == 1 ? QStringLiteral("mil") : _apocoparUno(_convertir(n / kMil)) + QStringLiteral(" mil");
    } else if (n < kBillon) {
        unidad = kMillon;
        t = letrasConPotencia(n / kMillon, QString::fromUtf8("un millón"), QStringLiteral("millones"));
    } else {
        // The Spanish billón is 10^12, so 3,000,000,000 stays in the branch above and reads "tres
        // mil millones".
        unidad = kBillon;
        t = letrasConPotencia(n / kBillon, QString::fromUtf8("un billón"), QStringLiteral("billones"));
    }
    if (n % unidad != 0) t += QLatin1Char(' ') + _convertir(n % unidad);
    return t;
}

QString NumeroALetras::_apocoparUno(const QString& words) {
    QString t = words.trimmed();
    if (t == QLatin1String("uno")) return QStringLiteral("un");
    // "veintiuno" is one word and needs the accent: cutting "uno" leaves "veinti", which becomes
    // "veintiún". The separate word below takes a plain "un", as in "treinta y un".
    if (t.endsWith(QLatin1String("veintiuno"))) {
        t.chop(3);
        return t + QString::fromUtf8("ún");
    }
    if (t.endsWith(QLatin1String(" uno"))) {
        t.chop(3);
        return t + QStringLiteral("un");
    }
    return t;
}

QString NumeroALetras::numeroALetras(double amount, const QString& nombrePlural, const QString& nombreSingular) {
    const auto total = cents::toCents(amount);
    if (!total) return QString();
    const std::int64_t c = *total;
    // Negated as unsigned, so even the lowest 64-bit value has a magnitude; the sign returns later
    // as "menos ".
    const std::uint64_t magnitude = c < 0 ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
    const std::uint64_t whole = magnitude / 100;
    const std::uint64_t centavos = magnitude % 100;

    QString words = _apocoparUno(_convertir(whole));
    // "un millón de lempiras", "dos millones de lempiras"; not after "… mil" or units.
    if (whole >= kMillon && whole % kMillon == 0) words += QStringLiteral(" de");
    // The whole units alone choose the name: 1.50 takes the singular, 0.50 the plural ("cero
    // lempiras con 50 centavos").
    const QString moneda = whole == 1 ? nombreSingular : nombrePlural;
    QString out;
    if (c < 0) out = QStringLiteral("menos ");
    out += words + QLatin1Char(' ') + moneda + QStringLiteral(" con ") +
           QString::number(centavos).rightJustified(2, QLatin1Char('0')) + QLatin1Char(' ') +
           (centavos == 1 ? QStringLiteral("centavo") : QStringLiteral("centavos"));
    return out;
}
