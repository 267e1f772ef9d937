/*
 * Gives the time from one atomic millisecond count: the pinned instant if there is one, else the
 * PC's clock. The readings all go through msecsSinceEpoch(), so a pin moves them together. Pinned
 * objects save the earlier value and put it back, so nested ones must end in reverse order.
 */
#include "core/honduras_clock.h"

#include <atomic>
#include <limits>

#include "core/date_format.h"

namespace {

// The lowest qint64 means no pin, which leaves 0 and negative counts free for real instants.
constexpr qint64 kUnpinned = std::numeric_limits<qint64>::min();

std::atomic<qint64>& pinnedMsecs() {
    static std::atomic<qint64> pinned{kUnpinned};
    return pinned;
}

}  // namespace

QDateTime HondurasClock::nowUtc() { return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch(), Qt::UTC); }

QDateTime HondurasClock::now() { return toHondurasTime(nowUtc()); }

QDate HondurasClock::today() { return now().date(); }

QTime HondurasClock::time() { return now().time(); }

QDateTime HondurasClock::nowLocal() { return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch(), Qt::LocalTime); }

qint64 HondurasClock::msecsSinceEpoch() {
    const qint64 pinned = pinnedMsecs().load(std::memory_order_relaxed);
    // The one read of the PC's clock.
    return pinned != kUnpinned ? pinned : QDateTime::currentMSecsSinceEpoch();
}

qint64 HondurasClock::secsSinceEpoch() {
    const qint64 ms = msecsSinceEpoch();
    // Rounds down before 1970 too: -1 ms gives -((1 + 999) / 1000) = -1, where plain division
    // gives 0.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

void HondurasClock::pin(const QDateTime& instant) {
    pinnedMsecs().store(instant.isValid() ? instant.toMSecsSinceEpoch() : kUnpinned, std::memory_order_relaxed);
}

bool HondurasClock::isPinned() { return pinnedMsecs().load(std::memory_order_relaxed) != kUnpinned; }

HondurasClock::Pinned::Pinned(const QDateTime& instant) : previousMsecs_(pinnedMsecs().load(std::memory_order_relaxed)) {
    pin(instant);
}

HondurasClock::Pinned::Pinned(QDate hondurasDate, QTime hondurasTime)
    : Pinned(QDateTime(hondurasDate, hondurasTime, Qt::OffsetFromUTC, kHondurasOffsetSeconds)) {}

HondurasClock::Pinned::~Pinned() { pinnedMsecs().store(previousMsecs_, std::memory_order_relaxed); }
