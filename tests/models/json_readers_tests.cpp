/*
 * Checks readers that take a page number, a text or an id out of loosely shaped JSON. pageNumber
 * is the strict one: absence gives the caller's fallback, but a value of the wrong kind throws an
 * error naming the key. textAt and idOf don't fail on the rows here; they answer with a fallback
 * or an empty optional.
 */
#include <QTest>

#include "models/json_readers.h"
#include "support/json_metatype.h"
#include "support/test_registry.h"

// The shared readers the screens use instead of copies of their own.
class JsonReadersTest : public QObject {
    Q_OBJECT
private slots:
    // A page number is an integer or the read fails: cutting 2.5 to page 2 would show a
    // page the server did not mean.
    void pageNumbersAreWholeNumbers_data() {
        QTest::addColumn<Json>("meta");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << Json{{"last_page", 4}} << false << qint64(4);
        // 4.0 is whole in value but still fails, because the JSON kind is what counts.
        QTest::newRow("real") << Json{{"last_page", 4.0}} << true << qint64(0);
        // 7 is the fallback the test passes to pageNumber, so rows expecting 7 show that it was
        // used.
        QTest::newRow("absent") << Json::object() << false << qint64(7);
        QTest::newRow("null") << Json{{"last_page", nullptr}} << false << qint64(7);
        QTest::newRow("meta not an object") << Json::array() << false << qint64(7);
        QTest::newRow("fraction") << Json{{"last_page", 2.5}} << true << qint64(0);
        QTest::newRow("text") << Json{{"last_page", "2"}} << true << qint64(0);
        QTest::newRow("boolean") << Json{{"last_page", true}} << true << qint64(0);
        // The JSON library stores unsigned numbers as a kind of their own, so a check for signed
        // integers alone would miss this one.
        QTest::newRow("unsigned") << Json{{"last_page", 4u}} << false << qint64(4);
    }
    void pageNumbersAreWholeNumbers() {
        QFETCH(Json, meta);
        QFETCH(bool, fails);
        QFETCH(qint64, expected);
        try {
            const long long got = json_readers::pageNumber(meta, "last_page", 7);
            QVERIFY(!fails);
            QCOMPARE(qint64(got), expected);
        } catch (const JsonReadError& e) {
            // When a row that should succeed throws, the error text is printed as the reason.
            QVERIFY2(fails, e.what());
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("last_page")));
        }
    }

    void textAndIdOfARecord_data() {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("id");  // -1: none
        QTest::newRow("text and integer") << Json{{"nombre", "Pan"}, {"id", 12}} << "Pan" << qint64(12);
        // A number is turned into text for the name, and blanks around a textual id are ignored.
        QTest::newRow("number as text, id as text") << Json{{"nombre", 7.5}, {"id", " 12 "}} << "7.5" << qint64(12);
        QTest::newRow("null") << Json{{"nombre", nullptr}, {"id", nullptr}} << "-" << qint64(-1);
        QTest::newRow("absent") << Json::object() << "-" << qint64(-1);
        QTest::newRow("not an object") << Json::array({1}) << "-" << qint64(-1);
        QTest::newRow("fractional id") << Json{{"nombre", false}, {"id", 1.5}} << "false" << qint64(-1);
        // Keys past an int are kept whole, never cut or dropped.
        QTest::newRow("id beyond an int") << Json{{"nombre", ""}, {"id", 4294967296LL}} << "" << qint64(4294967296LL);
        // 8589934593 is 2^33 + 1, so cutting it to 32 bits would give 1, which looks like a real
        // key.
        QTest::newRow("id beyond an int, as text") << Json{{"nombre", ""}, {"id", "8589934593"}} << "" << qint64(8589934593LL);
        // This is 2^63, one more than a qint64 can hold. The id must come back empty, not wrapped
        // to a negative number.
        QTest::newRow("id beyond 64 bits") << Json{{"nombre", ""}, {"id", "9223372036854775808"}} << "" << qint64(-1);
    }
    void textAndIdOfARecord() {
        QFETCH(Json, record);
        QFETCH(QString, text);
        QFETCH(qint64, id);
        QCOMPARE(json_readers::textAt(record, "nombre", QStringLiteral("-")), text);
        // "-" marks the rows where the fallback was used; the same read without a fallback has to
        // give an empty string.
        if (text == QLatin1String("-")) QCOMPARE(json_readers::textAt(record, "nombre"), QString());
        const std::optional<qint64> got = json_readers::idOf(record);
        // -1 can stand for no id because none of the rows expects a negative one.
        QCOMPARE(got.has_value(), id >= 0);
        if (got) QCOMPARE(*got, id);
        QCOMPARE(json_readers::textOrEmpty(Json()), QString());
    }
};

VOK_TEST(JsonReadersTest)
#include "json_readers_tests.moc"
