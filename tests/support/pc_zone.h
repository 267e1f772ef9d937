#pragma once

// The PC's time zone for one test: TZ set and the C library told, restored after. With
// the Honduras clock pinned (HondurasClock::Pinned) a test puts the shop at any hour
// while the PC reads another day.

#include <ctime>

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>

namespace vok::test {

class PcZone {
public:
    explicit PcZone(const char* tz) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        qputenv("TZ", tz);
        tzset();
    }
    ~PcZone() {
        if (had_) qputenv("TZ", old_);
        else qunsetenv("TZ");
        tzset();
    }
    PcZone(const PcZone&) = delete;
    PcZone& operator=(const PcZone&) = delete;

    // The PC's offset from UTC at `instant`, in seconds, as Qt's local time reads it now.
    static int offsetAt(const QDateTime& instant) {
        return int(instant.toLocalTime().offsetFromUtc());
    }

private:
    bool had_;
    QByteArray old_;
};

}  // namespace vok::test
