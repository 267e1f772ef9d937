/*
 * Checks a rolling limit on SMS sends: up to three within an hour, kept as a JSON array of local
 * timestamps under one preference key. The tests write that key directly, call getStatus or
 * recordSuccessfulSend, then read the key back, so both the answer and what stays stored are
 * compared. The store and the clock are shared state, so init clears the key and pins the clock
 * before each data row, which makes the waits exact to the millisecond.
 */
#include <QTest>

#include "core/json.h"
#include "core/preferences_store.h"
#include "services/sms_attempt_limiter_service.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using namespace std::chrono_literals;

namespace {

const QString kLimiterKey = QString::fromLatin1(SmsAttemptLimiterService::kPreferenceKey);
// The tests' present: a local time (the test zone is far from UTC-6).
QDateTime limiterNow() { return QDateTime(QDate(2024, 6, 1), QTime(10, 0, 0, 250)); }

// The fallback text is not valid JSON, so a missing key counts as -1 in limiterStoredCount, just
// like an unreadable value.
QString limiterStored() { return PreferencesStore::instance().getString(kLimiterKey).value_or(QStringLiteral("(none)")); }

void limiterStore(const QString& raw) {
    PreferencesStore::instance().setString(kLimiterKey, raw);
    PreferencesStore::instance().sync();
}

// The stored array of these moments, each a whole number of minutes before now.
QString limiterAgo(std::initializer_list<double> minutes) {
    Json list = Json::array();
    // Zero minutes gives now itself and a negative number a moment after it: -10 is stored as
    // 10:10:00.250.
    for (const double m : minutes)
        list.push_back(SmsAttemptLimiterService::attemptText(limiterNow().addMSecs(qint64(-m * 60000))).toStdString());
    return QString::fromStdString(list.dump());
}

int limiterStoredCount() {
    // The false argument makes the parser return a discarded value instead of throwing. That is
    // not an array, so the result is -1, while an emptied array gives 0.
    const Json list = Json::parse(limiterStored().toStdString(), nullptr, false);
    return list.is_array() ? int(list.size()) : -1;
}

}  // namespace

class SmsAttemptLimiterTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        PreferencesStore::instance().remove(kLimiterKey);
        SmsAttemptLimiterService::setClock([] { return limiterNow(); });
    }
    // An empty function replaces the pinned clock, so it does not carry over to test classes run
    // later in the same process.
    void cleanupTestCase() { SmsAttemptLimiterService::setClock({}); }

    void statusOfTheStoredSends_data() {
        QTest::addColumn<QString>("stored");  // "-": nothing stored
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<qint64>("waitMs");
        QTest::addColumn<int>("keptStored");  // entries stored after the status; -1: not JSON
        QTest::newRow("nothing") << "-" << false << 3 << qint64(0) << -1;
        QTest::newRow("one 30 min ago") << limiterAgo({30}) << false << 2 << qint64(0) << 1;
        // The wait lasts until the oldest send turns an hour old: 60 - 59 leaves one minute, or
        // 60000 ms.
        QTest::newRow("two 59 min ago and one now") << limiterAgo({59, 59, 0}) << true << 0 << qint64(60000) << 3;
        // The edge of the hour is already outside: the entry is removed and an empty array stays,
        // hence 0 and not -1.
        QTest::newRow("exactly an hour old") << limiterAgo({60}) << false << 3 << qint64(0) << 0;
        QTest::newRow("three of 20 min") << limiterAgo({20, 20, 20}) << true << 0 << qint64(40 * 60000) << 3;
        QTest::newRow("old ones pruned") << limiterAgo({61, 90, 5}) << false << 2 << qint64(0) << 1;
        // The clock was set back: a send "in the future" counts and lengthens the wait.
        QTest::newRow("future entry") << limiterAgo({-10, 30, 40}) << true << 0 << qint64(20 * 60000) << 3;
        // The oldest of the three lies one minute ahead of now, so it expires after 1 + 60 = 61
        // minutes.
        QTest::newRow("earliest is in the future") << limiterAgo({-10, -5, -1}) << true << 0 << qint64(61 * 60000) << 3;
        QTest::newRow("not JSON") << "[\"2024-06-01T09:59" << false << 3 << qint64(0) << -1;
        QTest::newRow("not an array") << R"({"a":"2024-06-01T09:59:00.000"})" << false << 3 << qint64(0) << -1;
        QTest::newRow("blank") << "   " << false << 3 << qint64(0) << -1;
        // Just the 09:50 entry counts, which leaves two sends, yet the stored array still has its
        // four entries afterwards.
        QTest::newRow("non-dates dropped") << R"(["ayer",7,null,"2024-06-01T09:50:00.000"])" << false << 2 << qint64(0) << 4;
        // 09:01:00.250123 plus an hour is one minute past the pinned 10:00:00.250; the extra 123
        // microseconds do not change the wait.
        QTest::newRow("microseconds read") << R"(["2024-06-01T09:01:00.250123","2024-06-01T09:30:00.000","2024-06-01T09:40:00.000"])"
                                           << true << 0 << qint64(60000) << 3;
    }
    void statusOfTheStoredSends() {
        QFETCH(QString, stored);
        QFETCH(bool, blocked);
        QFETCH(int, remaining);
        QFETCH(qint64, waitMs);
        QFETCH(int, keptStored);
        if (stored != QLatin1String("-")) limiterStore(stored);
        const SmsAttemptStatus s = vok::test::wait(SmsAttemptLimiterService::getStatus());
        QCOMPARE(s.blocked, blocked);
        QCOMPARE(s.remaining, remaining);
        QCOMPARE(qint64(s.wait.count()), waitMs);
        QCOMPARE(limiterStoredCount(), keptStored);
        // Unreadable values are left as they were.
        if (keptStored == -1 && stored != QLatin1String("-")) QCOMPARE(limiterStored(), stored);
    }

    void recordingAppendsNow_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<int>("remaining");
        QTest::newRow("first") << "-" << 1 << false << 2;
        QTest::newRow("over non-JSON") << "no es json" << 1 << false << 2;
        QTest::newRow("old ones go") << limiterAgo({75, 10}) << 2 << false << 1;
        // Recording does not refuse a send over the limit: the fourth is stored too, and the
        // remaining count stops at 0 instead of going negative.
        QTest::newRow("three recent make four") << limiterAgo({30, 20, 10}) << 4 << true << 0;
    }
    void recordingAppendsNow() {
        QFETCH(QString, stored);
        QFETCH(int, entries);
        QFETCH(bool, blocked);
        QFETCH(int, remaining);
        if (stored != QLatin1String("-")) limiterStore(stored);
        const SmsAttemptStatus s = vok::test::wait(SmsAttemptLimiterService::recordSuccessfulSend());
        QCOMPARE(s.blocked, blocked);
        QCOMPARE(s.remaining, remaining);
        QCOMPARE(limiterStoredCount(), entries);
        const Json list = Json::parse(limiterStored().toStdString());
        QCOMPARE(QString::fromStdString(list.back().get<std::string>()), QStringLiteral("2024-06-01T10:00:00.250"));
    }

    void overlappingRecordsBothStay() {
        limiterStore(limiterAgo({30}));
        // All three calls are made before any is waited for, and the last is waited for first. One
        // stored send plus two records must give 3; if the second record worked from the array as
        // it was before the first, one would be lost and the count would be 2.
        auto first = SmsAttemptLimiterService::recordSuccessfulSend();
        auto status = SmsAttemptLimiterService::getStatus();
        auto second = SmsAttemptLimiterService::recordSuccessfulSend();
        const SmsAttemptStatus after = vok::test::wait(std::move(second));
        vok::test::wait(std::move(first));
        vok::test::wait(std::move(status));
        QCOMPARE(limiterStoredCount(), 3);
        QVERIFY(after.blocked);
    }

    void storedAsLocalTime() {
        // The test zone is far from UTC-6: the entry is the PC's local clock, no zone.
        QCOMPARE(SmsAttemptLimiterService::attemptText(limiterNow().toUTC()), QStringLiteral("2024-06-01T10:00:00.250"));
    }
};
VOK_TEST(SmsAttemptLimiterTest)

#include "sms_attempt_limiter_tests.moc"
