/*
 * Checks the Spanish wording of money amounts, from rounding to cents up to billions and negative
 * values. One table of amounts and expected sentences drives `words`, using the default currency.
 * Two plain tests cover a currency passed by the caller and the amounts that give an empty string.
 */
#include <QTest>

#include <limits>

#include "documents/numero_letras.h"
#include "support/test_registry.h"

class NumeroALetrasTest : public QObject {
    Q_OBJECT
private slots:
    void words_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        // Taking `double` here lets rows write whole numbers, which the column's exact type check
        // would otherwise reject. The text is decoded as UTF-8 for its accents.
        auto row = [](const char* name, double amount, const char* text) {
            QTest::newRow(name) << amount << QString::fromUtf8(text);
        };
        // Zero takes the plural currency, and cents keep two digits.
        row("0", 0, "cero lempiras con 00 centavos");
        row("0.01", 0.01, "cero lempiras con 01 centavo");
        row("0.005 rounds to a cent", 0.005, "cero lempiras con 01 centavo");
        row("0.004 rounds to none", 0.004, "cero lempiras con 00 centavos");
        row("1", 1, "un lempira con 00 centavos");
        row("1.50", 1.50, "un lempira con 50 centavos");
        // Rounding comes before the split into units and cents: 1.999 is 200 cents, so the unit
        // carries to two and no "100 centavos" can appear.
        row("1.999", 1.999, "dos lempiras con 00 centavos");
        // The double is slightly under 1.005, yet the amount is rounded as the decimal it was
        // written as, giving 101 cents.
        row("1.005 is exact decimal", 1.005, "un lempira con 01 centavo");
        row("11", 11, "once lempiras con 00 centavos");
        row("15", 15, "quince lempiras con 00 centavos");
        row("16", 16, "dieciséis lempiras con 00 centavos");
        row("20", 20, "veinte lempiras con 00 centavos");
        // Before a noun "uno" is shortened, which puts an accent on "veintiún" but none on
        // "treinta y un".
        row("21", 21, "veintiún lempiras con 00 centavos");
        row("22", 22, "veintidós lempiras con 00 centavos");
        row("23", 23, "veintitrés lempiras con 00 centavos");
        row("26", 26, "veintiséis lempiras con 00 centavos");
        row("31", 31, "treinta y un lempiras con 00 centavos");
        row("99", 99, "noventa y nueve lempiras con 00 centavos");
        // Exactly 100 is "cien"; with anything after it the word becomes "ciento".
        row("100", 100, "cien lempiras con 00 centavos");
        row("101", 101, "ciento un lempiras con 00 centavos");
        row("115", 115, "ciento quince lempiras con 00 centavos");
        row("121", 121, "ciento veintiún lempiras con 00 centavos");
        row("500", 500, "quinientos lempiras con 00 centavos");
        // A single thousand is "mil" without "un", unlike a single million.
        row("1,000", 1000, "mil lempiras con 00 centavos");
        row("1,001", 1001, "mil un lempiras con 00 centavos");
        row("21,000", 21000, "veintiún mil lempiras con 00 centavos");
        row("31,031", 31031, "treinta y un mil treinta y un lempiras con 00 centavos");
        row("101,000", 101000, "ciento un mil lempiras con 00 centavos");
        // Whole millions need "de" before the currency. It goes away once a remainder follows, as
        // in the next row.
        row("1,000,000", 1000000, "un millón de lempiras con 00 centavos");
        row("1,000,001", 1000001, "un millón un lempiras con 00 centavos");
        row("2,000,000", 2000000, "dos millones de lempiras con 00 centavos");
        row("21,000,000", 21000000, "veintiún millones de lempiras con 00 centavos");
        row("2,500,000.25", 2500000.25, "dos millones quinientos mil lempiras con 25 centavos");
        // Spanish uses the long scale: 1e9 is a thousand millions, and "billón" starts at 1e12.
        row("1,000,000,000", 1e9, "mil millones de lempiras con 00 centavos");
        row("1,000,000,000,000", 1e12, "un billón de lempiras con 00 centavos");
        // The minus stays although the unit is zero, because 50 cents remain. The sign is judged
        // after rounding, so -0.004 loses it.
        row("-0.50", -0.50, "menos cero lempiras con 50 centavos");
        row("-1", -1, "menos un lempira con 00 centavos");
        row("-0.004 is zero", -0.004, "cero lempiras con 00 centavos");
    }
    void words() {
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(NumeroALetras::numeroALetras(amount), expected);
    }

    // The plural is passed before the singular; both are QString, so swapping them would still
    // compile.
    void otherCurrency() {
        const QString singular = QString::fromUtf8("dólar");
        const QString plural = QString::fromUtf8("dólares");
        QCOMPARE(NumeroALetras::numeroALetras(1, plural, singular), QString::fromUtf8("un dólar con 00 centavos"));
        QCOMPARE(NumeroALetras::numeroALetras(2.01, plural, singular), QString::fromUtf8("dos dólares con 01 centavo"));
    }

    // An empty string stands for "no wording", so callers must expect it. The upper limit lies
    // somewhere between 9e15 and 1e17.
    void whatHasNoWords() {
        QCOMPARE(NumeroALetras::numeroALetras(std::numeric_limits<double>::quiet_NaN()), QString());
        QCOMPARE(NumeroALetras::numeroALetras(std::numeric_limits<double>::infinity()), QString());
        QCOMPARE(NumeroALetras::numeroALetras(1e17), QString());
        QVERIFY(!NumeroALetras::numeroALetras(9e15).isEmpty());
    }
};

VOK_TEST(NumeroALetrasTest)
#include "numero_letras_tests.moc"
