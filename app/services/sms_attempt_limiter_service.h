#pragma once

// At most 3 sign-up SMS sends on this PC in any rolling hour. The moments of the recent
// sends are kept in the preferences ("self_registration_sms_attempts_v1") as a JSON
// array of local times, oldest first.

#include <chrono>
#include <functional>

#include <QDateTime>
#include <QList>

#include <qcoro/qcorotask.h>

struct SmsAttemptStatus {
    bool blocked = false;
    int remaining = 3;
    std::chrono::milliseconds wait{0};  // until the oldest counted send leaves the hour
};

class SmsAttemptLimiterService {
public:
    SmsAttemptLimiterService() = delete;

    static constexpr int kLimit = 3;
    static constexpr std::chrono::milliseconds kWindow = std::chrono::hours(1);
    static constexpr const char kPreferenceKey[] = "self_registration_sms_attempts_v1";

    // The status now; writes the pruned list back when sends left the hour.
    static QCoro::Task<SmsAttemptStatus> getStatus();
    // Records a send now and returns the status after it. The read, prune and write run
    // without a pause, so overlapping calls never lose each other's send.
    static QCoro::Task<SmsAttemptStatus> recordSuccessfulSend();

    static QList<QDateTime> _readAttempts();
    static void _writeAttempts(const QList<QDateTime>& attempts);

    // The stored form of a moment: local "yyyy-MM-ddTHH:mm:ss.zzz".
    static QString attemptText(const QDateTime& moment);

    // The present local time; tests set their own (an empty function restores the clock).
    using Clock = std::function<QDateTime()>;
    static void setClock(Clock clock);
    static QDateTime now();
};
