/*
 * Checks the helpers that turn loosely typed JSON and date text into values and display text. One
 * class covers the JSON casts, one the number formatters and one the dates. Most number tests feed
 * JSON source text through Json::parse, so a row decides both the value and its type. One date
 * test needs the process to run with TZ set to Asia/Tokyo and checks that before it goes on.
 */
#include <QTest>

#include <stdexcept>

#include "support/test_registry.h"
#include "core/date_format.h"
#include "core/formatters.h"
#include "core/json_cast.h"

class JsonCastTest : public QObject {
    Q_OBJECT
private slots:
    void normalizeRebuildsNestedMapsAndKeepsScalars() {
        const Json input = Json::parse(R"({"1":{"b":2,"a":[{"x":1}]},"z":"t"})");
        const Json out = normalizeJson(input);
        QCOMPARE(out, input);
        QCOMPARE(out.begin().key(), std::string("1"));  // order kept
        QCOMPARE(normalizeJson(Json("texto")), Json("texto"));
        const Json list = Json::parse(R"([{"a":1},{"b":2}])");
        QCOMPARE(normalizeJson(list), list);
        QVERIFY(normalizeJson(Json(nullptr)).is_null());
    }

    // The strict cast: anything but an object throws std::invalid_argument with the type found in
    // its message, where null reads as Null.
    void asStringKeyedMapFailsOnAnythingButAMap() {
        QCOMPARE(asStringKeyedMap(Json::parse(R"({"a":1})"))["a"], Json(1));
        try {
            asStringKeyedMap(Json::array({1, 2}));
            QFAIL("a list must not pass");
        } catch (const std::invalid_argument& e) {
            QVERIFY(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Expected a Map, got ")));
        }
        try {
            asStringKeyedMap(Json());
            QFAIL("null must not pass");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Expected a Map, got Null"));
        }
    }

    // The lenient counterpart: a value that is not a list becomes an empty list instead of an
    // exception, so callers can loop over the result without a check.
    void asDynamicListGivesEmptyForNonLists() {
        QCOMPARE(asDynamicList(Json::parse(R"({"a":1})")), Json::array());
        QCOMPARE(asDynamicList(Json("x")), Json::array());
        QCOMPARE(asDynamicList(Json()), Json::array());
        QCOMPARE(asDynamicList(Json::array({1, "a"})), Json::array({1, "a"}));
    }
};

class FormattersTest : public QObject {
    Q_OBJECT
private slots:
    // The json column is source text: quotes inside it make a JSON string, so 87 in quotes tests
    // number text and -5 a real number. What cannot be read as a number gives 0.00 here, unlike in
    // the dash variant below.
    void money_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouped") << "1234.5" << "1,234.50";
        QTest::newRow("text int") << R"("87")" << "87.00";
        QTest::newRow("null") << "null" << "0.00";
        QTest::newRow("text abc") << R"("abc")" << "0.00";
        QTest::newRow("negative") << "-5" << "-5.00";
        QTest::newRow("padded text") << R"(" 12.5 ")" << "12.50";
        QTest::newRow("million") << "1000000" << "1,000,000.00";
        // 0.125 is exact in binary, so this is a true tie and shows the rule itself: away from
        // zero on both sides.
        QTest::newRow("half away from zero") << "0.125" << "0.13";
        QTest::newRow("negative half") << "-0.125" << "-0.13";
        QTest::newRow("rounds up into integer") << "9.999" << "10.00";
        // The double nearest to 1.005 lies slightly below it, so rounding the stored value would
        // give 1.00. The expected 1.01 needs rounding on the decimal form.
        QTest::newRow("tie on the decimal value, not the binary one") << "1.005" << "1.01";
        QTest::newRow("2.675") << "2.675" << "2.68";
        QTest::newRow("bool") << "true" << "0.00";
        QTest::newRow("decimal comma") << R"("2,5")" << "0.00";
        // This value reads as a number but is too large to be rounded to cents, so it gets the
        // dash and not 0.00.
        QTest::newRow("beyond cents") << "1e308" << "-";
    }
    void money() {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(Formatters::formatMoney(Json::parse(json.toStdString())), expected);
    }

    // The amounts of lists and cells: what was not sent, or does not read, is "-".
    void moneyOrDash_data() {
        QTest::addColumn<QString>("json");  // empty: the key is absent
        QTest::addColumn<QString>("expected");
        QTest::newRow("number") << "1234.5" << "L. 1,234.50";
        QTest::newRow("zero sent") << "0" << "L. 0.00";
        QTest::newRow("text number") << R"(" 12.5 ")" << "L. 12.50";
        QTest::newRow("absent") << "" << "-";
        QTest::newRow("null") << "null" << "-";
        QTest::newRow("text abc") << R"("abc")" << "-";
        QTest::newRow("decimal comma") << R"("2,5")" << "-";
        QTest::newRow("bool") << "true" << "-";
        QTest::newRow("object") << R"({"monto": 5})" << "-";
        QTest::newRow("1e308") << "1e308" << "-";
        QTest::newRow("text 1e308") << R"("1e308")" << "-";
    }
    void moneyOrDash() {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        // An absent key is passed as a null pointer, which is different from a JSON null even
        // though both print the dash; value is not passed on in that case.
        const Json value = json.isEmpty() ? Json() : Json::parse(json.toStdString());
        QCOMPARE(Formatters::formatMoneyOrDash(json.isEmpty() ? nullptr : &value, QStringLiteral("L. ")), expected);
        if (!json.isEmpty() && value.is_string())
            QCOMPARE(Formatters::formatMoneyOrDash(QString::fromStdString(value.get<std::string>()), QStringLiteral("L. ")),
                     expected);
    }

    // Quantities round to at most two decimals and then drop trailing zeros: 1234.567 becomes
    // 1,234.57, 1.10 becomes 1.1, and 0.004 rounds to 0.00 and prints as 0.
    void qty_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("int") << "3" << "3";
        QTest::newRow("half") << "2.5" << "2.5";
        QTest::newRow("grouped rounded") << "1234.567" << "1,234.57";
        QTest::newRow("tiny") << "0.004" << "0";
        QTest::newRow("real ten") << "10.0" << "10";
        QTest::newRow("decimal comma") << R"("2,5")" << "0";
        QTest::newRow("trailing zero dropped") << "1.10" << "1.1";
        QTest::newRow("negative") << "-1500.25" << "-1,500.25";
    }
    void qty() {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(Formatters::formatQty(Json::parse(json.toStdString())), expected);
    }

    void otherValueKinds() {
        QCOMPARE(Formatters::formatMoney(42), QStringLiteral("42.00"));
        QCOMPARE(Formatters::formatMoney("  3.5"), QStringLiteral("3.50"));
        QCOMPARE(Formatters::formatMoney(QVariant()), QStringLiteral("0.00"));
        QCOMPARE(Formatters::formatQty(QVariant(QStringLiteral("7.25"))), QStringLiteral("7.25"));
        QCOMPARE(Formatters::formatNumber(1234.5, QStringLiteral("#,##0.00")), QStringLiteral("1,234.50"));
        // Grouping commas are not read back, so formatted output such as 1,000 cannot be fed in
        // again as a number.
        QVERIFY(!Formatters::_toDouble(Json("1,000")).has_value());
        QCOMPARE(*Formatters::_toDouble(Json(" 12 ")), 12.0);
    }
};

class DateFormatTest : public QObject {
    Q_OBJECT
private slots:
    void dmy() {
        QCOMPARE(formatDateDMY(std::optional<QDateTime>()), QStringLiteral("-"));
        QCOMPARE(formatDateDMY(QDateTime()), QStringLiteral("-"));
        QCOMPARE(formatDateDMY(QDateTime(QDate(2025, 1, 1), QTime(23, 59), Qt::LocalTime)), QStringLiteral("01/01/2025"));
        // UTC fields are kept as they are, without moving them into local time.
        QCOMPARE(formatDateDMY(QDateTime(QDate(2024, 3, 5), QTime(23, 0), Qt::UTC)), QStringLiteral("05/03/2024"));
    }

    // Honduran time is UTC minus six hours: 18:07 becomes 12:07 PM, 06:30 becomes 00:30 and prints
    // as 12:30 AM, and 03:15 falls on the day before at 21:15. The offset row is 20:07 minus 2, so
    // 18:07 UTC again.
    void hondurasTime_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("afternoon utc") << "2024-03-05T18:07:00Z" << "05/03/2024 12:07 PM";
        QTest::newRow("early utc") << "2024-03-05T06:30:00Z" << "05/03/2024 12:30 AM";
        QTest::newRow("previous day") << "2024-03-05T03:15:00Z" << "04/03/2024 09:15 PM";
        QTest::newRow("micros") << "2024-03-05T18:07:00.000000Z" << "05/03/2024 12:07 PM";
        QTest::newRow("offset") << "2024-03-05T20:07:00+02:00" << "05/03/2024 12:07 PM";
    }
    void hondurasTime() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(formatDateTimeHondurasDMYHM(parseDateTime(text)), expected);
    }

    void localTimeIsConvertedFromThePcZone() {
        // Tests run under a zone far from UTC-6 (Asia/Tokyo, UTC+9): a local 09:00
        // is 00:00 UTC, that is 18:00 of the day before in Honduras.
        QVERIFY(qgetenv("TZ") == "Asia/Tokyo");
        const QDateTime local = parseDateTime(QStringLiteral("2024-03-05 09:00:00"));
        QCOMPARE(local.timeSpec(), Qt::LocalTime);
        const QDateTime hn = toHondurasTime(local);
        // The converted value holds Honduran clock fields under a UTC label. It serves for reading
        // the fields; it no longer marks the same instant, so converting it again would subtract
        // six hours twice.
        QCOMPARE(hn.timeSpec(), Qt::UTC);
        QCOMPARE(hn, QDateTime(QDate(2024, 3, 4), QTime(18, 0), Qt::UTC));
        QCOMPARE(formatDateTimeHondurasDMYHM(local), QStringLiteral("04/03/2024 06:00 PM"));
    }

    // Unreadable text, an impossible month and empty text give an invalid QDateTime, which
    // formatDateDMY prints as a dash; a date alone is accepted.
    void unreadableTextIsInvalid() {
        QVERIFY(!parseDateTime(QStringLiteral("ayer")).isValid());
        QVERIFY(!parseDateTime(QStringLiteral("2024-13-05")).isValid());
        QVERIFY(!parseDateTime(QString()).isValid());
        QCOMPARE(parseDateTime(QStringLiteral("2024-03-05")).date(), QDate(2024, 3, 5));
    }
};

VOK_TEST(JsonCastTest)
VOK_TEST(FormattersTest)
VOK_TEST(DateFormatTest)

#include "utils_tests.moc"
