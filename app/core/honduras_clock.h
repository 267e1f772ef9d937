#pragma once

// The one source of "now" and "today" for the whole program: screens, reports, PDF
// footers, services and the dev backend read the time here and nowhere else
// (scripts/check-clock keeps it so). Honduras keeps UTC-6 all year, so its wall clock
// is the instant shifted by a fixed offset (see date_format.h), whatever the PC's own
// zone: on a PC set to UTC, 19:00 of 31 March in Honduras is still 31 March here.
//
// Tests pin the instant (Pinned) to put the shop at any hour, with any PC zone.

#include <QDate>
#include <QDateTime>
#include <QTime>

class HondurasClock {
public:
    // The current instant, UTC-flagged.
    static QDateTime nowUtc();
    // Now on the Honduras wall clock: a UTC-flagged date-time whose fields read Honduras
    // time (as toHondurasTime gives it).
    static QDateTime now();
    // Honduras's date and clock time now.
    static QDate today();
    static QTime time();
    // Now as the PC's local time: for what is compared with local-flagged values or shown
    // by widgets that take the PC's zone (the same instant as nowUtc()).
    static QDateTime nowLocal();
    // Milliseconds and seconds since the epoch (UTC).
    static qint64 msecsSinceEpoch();
    static qint64 secsSinceEpoch();

    // Fixes the current instant (in any time zone; converted to UTC) until unpinned; an invalid
    // value unpins. Thread-safe.
    static void pin(const QDateTime& instant);
    static void unpin() { pin(QDateTime()); }
    static bool isPinned();

    // Pins for its lifetime; the previous pin, if any, comes back after.
    class Pinned {
    public:
        explicit Pinned(const QDateTime& instant);
        // The Honduras wall-clock date and time given (UTC-6), pinned.
        Pinned(QDate hondurasDate, QTime hondurasTime);
        ~Pinned();
        Pinned(const Pinned&) = delete;
        Pinned& operator=(const Pinned&) = delete;

    private:
        qint64 previousMsecs_;  // the earlier pin, or the unpinned mark
    };
};
