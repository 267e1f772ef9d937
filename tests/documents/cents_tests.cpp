/*
 * Checks the conversion of amounts to whole cents: ties round away from zero, and amounts that
 * cannot be held give an empty result.
 */
#include <QTest>

#include <limits>

#include "documents/cents.h"
#include "support/test_registry.h"

class CentsTest : public QObject {
    Q_OBJECT
private slots:
    void toCents_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("tie up") << 0.125 << qint64(13);
        QTest::newRow("tie down, away from zero") << -0.125 << qint64(-13);
        // The double nearest 1.005 lies slightly below it, so plain scaling and rounding would
        // give 100 cents. The conversion must still see a tie and give 101.
        QTest::newRow("binary noise below the tie") << 1.005 << qint64(101);
        QTest::newRow("2.675") << 2.675 << qint64(268);
        QTest::newRow("below the tie") << 0.124 << qint64(12);
        QTest::newRow("exact") << 8.2 << qint64(820);
        QTest::newRow("zero") << 0.0 << qint64(0);
        QTest::newRow("past the billionths") << 123456789012.345 << qint64(12345678901235);
    }
    void toCents() {
        QFETCH(double, amount);
        QFETCH(qint64, expected);
        const auto c = cents::toCents(amount);
        QVERIFY(c.has_value());
        QCOMPARE(qint64(*c), expected);
    }

    void refusesWhatDoesNotFit() {
        QVERIFY(!cents::toCents(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(!cents::toCents(std::numeric_limits<double>::infinity()));
        QVERIFY(!cents::toCents(1e300));
        // round2 has no empty result to return, so an amount that does not fit becomes 0.0.
        QCOMPARE(cents::round2(1e300), 0.0);
        QCOMPARE(cents::round2(1.005), 1.01);
    }
};

VOK_TEST(CentsTest)
#include "cents_tests.moc"
