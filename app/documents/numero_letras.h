#pragma once

// An amount of money in Spanish words, as Honduran invoices state it:
// 1.50 -> "un lempira con 50 centavos", 21 -> "veintiún lempiras con 00 centavos".

#include <cstdint>

#include <QString>

class NumeroALetras {
public:
    NumeroALetras() = delete;

    // The empty text for an amount that is not finite or whose cents do not fit 64 bits.
    static QString numeroALetras(double amount, const QString& nombrePlural = QStringLiteral("lempiras"),
                                 const QString& nombreSingular = QStringLiteral("lempira"));

    // The words of a whole number from 0 upward ("veintiuno", "ciento uno", "un millón").
    static QString _convertir(std::uint64_t n);
    // Shortens a final "uno" to "un" ("veintiuno" -> "veintiún"), as before a noun.
    static QString _apocoparUno(const QString& words);
};
