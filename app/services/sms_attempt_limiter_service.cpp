/*
 * Limits SMS sends within a sliding time window, using send times kept as a JSON array in the
 * preferences. A status query reads the list, drops expired times, derives what remains and how
 * long to wait, and writes the list back if it shrank. Recording a send appends the present moment
 * and then asks for the status, so the result includes that send. Nothing is counted until the
 * caller records it. The clock is shared by all instances and can be replaced.
 */
#include "services/sms_attempt_limiter_service.h"
#include "core/honduras_clock.h"

#include <algorithm>

#include <QRegularExpression>

#include "core/json.h"
#include "core/preferences_store.h"
#include "models/json_readers.h"

namespace {

// The static starts out empty, and now() then falls back to the Honduras clock.
SmsAttemptLimiterService::Clock& smsLimiterClock() {
    static SmsAttemptLimiterService::Clock clock;
    return clock;
}

// Local "yyyy-MM-ddTHH:mm:ss" with up to six fraction digits (microseconds are read and
// dropped below the millisecond); a text with a zone is read in that zone.
std::optional<QDateTime> parseAttemptMoment(const QString& raw) {
    const QString text = raw.trimmed();
    static const QRegularExpression local(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}(?::\\d{2})?)(?:[.,](\\d{1,6}))?$"));
    if (const auto m = local.match(text); m.hasMatch()) {
        QString base = m.captured(1);
        // The pattern fixes the base at 16 or 19 characters with the separator at index 10. A
        // space there becomes "T", and the 16-character form, which has no seconds, gets ":00", so
        // one format reads all variants.
        base[10] = QLatin1Char('T');
        if (base.size() == 16) base += QStringLiteral(":00");
        QDateTime moment = QDateTime::fromString(base, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        // The pattern checks digits, not the calendar: month 13 matches it and is rejected here.
        if (!moment.isValid()) return std::nullopt;
        const QString fraction = m.captured(2);
        // Padding comes before cutting so that the digits keep their place value: "5" gives 500
        // ms, "05" gives 50 ms and "123456" gives 123 ms.
        if (!fraction.isEmpty()) moment = moment.addMSecs(fraction.leftJustified(3, QLatin1Char('0')).left(3).toInt());
        return moment;
    }
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) return std::nullopt;
    return moment;
}

// Negative when the attempt lies after `now`, as when the clock was set back; such an attempt
// counts as inside the window.
qint64 smsAttemptAgeMs(const QDateTime& attempt, const QDateTime& now) { return attempt.msecsTo(now); }

}  // namespace

void SmsAttemptLimiterService::setClock(Clock clock) { smsLimiterClock() = std::move(clock); }

QDateTime SmsAttemptLimiterService::now() {
    if (const auto& clock = smsLimiterClock()) return clock();
    return HondurasClock::nowLocal();
}

QString SmsAttemptLimiterService::attemptText(const QDateTime& moment) {
    // Written without a zone, so parseAttemptMoment reads it back as local time.
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QList<QDateTime> SmsAttemptLimiterService::_readAttempts() {
    QList<QDateTime> out;
    const auto stored = PreferencesStore::instance().getString(QString::fromLatin1(kPreferenceKey));
    if (!stored || stored->trimmed().isEmpty()) return out;
    const std::string text = stored->toStdString();
    if (vok::json::nestedDeeperThan(text)) return out;
    // Exceptions are turned off, so damaged text yields a discarded value and reads as no attempts
    // instead of failing the status query.
    const Json list = Json::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_array()) return out;
    for (const Json& entry : list) {
        if (const auto moment = parseAttemptMoment(json_readers::textForm(entry))) out << *moment;
    }
    return out;
}

void SmsAttemptLimiterService::_writeAttempts(const QList<QDateTime>& attempts) {
    Json list = Json::array();
    for (const QDateTime& moment : attempts) list.push_back(attemptText(moment).toStdString());
    PreferencesStore::instance().setString(QString::fromLatin1(kPreferenceKey), QString::fromStdString(list.dump()));
    PreferencesStore::instance().sync();
}

QCoro::Task<SmsAttemptStatus> SmsAttemptLimiterService::getStatus() {
    const QList<QDateTime> attempts = _readAttempts();
    const QDateTime present = now();
    QList<QDateTime> kept;
    for (const QDateTime& attempt : attempts)
        if (smsAttemptAgeMs(attempt, present) < kWindow.count()) kept << attempt;
    // The wait below relies on the oldest attempt being first, and the stored order isn't
    // guaranteed.
    std::sort(kept.begin(), kept.end());

    SmsAttemptStatus status;
    const int n = int(kept.size());
    // More attempts than the limit can be stored: with a limit of 3 and 4 kept, -1 is raised to 0.
    status.remaining = std::clamp(kLimit - n, 0, kLimit);
    status.blocked = n >= kLimit;
    if (status.blocked) {
        // The wait lasts until the oldest attempt expires: in a 60-minute window, one made 45
        // minutes ago leaves 15.
        const qint64 wait = kWindow.count() - smsAttemptAgeMs(kept.first(), present);
        status.wait = std::chrono::milliseconds(std::max<qint64>(wait, 0));
    }
    // With nothing expired, a status query doesn't write to the store.
    if (n != attempts.size()) _writeAttempts(kept);
    co_return status;
}

QCoro::Task<SmsAttemptStatus> SmsAttemptLimiterService::recordSuccessfulSend() {
    const QDateTime present = now();
    QList<QDateTime> kept;
    for (const QDateTime& attempt : _readAttempts())
        if (smsAttemptAgeMs(attempt, present) < kWindow.count()) kept << attempt;
    // Added even when the limit is already reached, because the send has happened; callers check
    // getStatus before sending. The write must precede the getStatus call below, which reads the
    // list afresh.
    kept << present;
    _writeAttempts(kept);
    auto status = getStatus();
    co_return co_await std::move(status);
}
