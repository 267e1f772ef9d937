#pragma once

// Day-first dates and Honduras date-times. Honduras keeps UTC-6 all year (no
// daylight saving), so its wall clock is a fixed offset from UTC.

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QString>

inline constexpr int kHondurasOffsetSeconds = -6 * 3600;

// "dd/MM/yyyy" of the value's own fields (no zone conversion); "-" for none or an
// invalid value. A stored moment's date is formatDateDMY(backendTimeInHonduras(moment)).
QString formatDateDMY(const std::optional<QDateTime>& value);
QString formatDateDMY(const QDateTime& value);
QString formatDateDMY(const QDate& value);

// The same instant as a UTC-flagged date-time whose fields read the Honduras wall
// clock. A time that is not UTC is first converted with the PC's own zone.
QDateTime toHondurasTime(const QDateTime& value);

// The Honduras date and clock time given, as that moment (UTC-6). How a time the
// backend writes without a zone, and a date alone, are held once read: the shop's own
// clock, whatever the PC's zone, so every conversion to Honduras time keeps its fields.
QDateTime hondurasWallClock(const QDate& date, const QTime& time = QTime(0, 0));

// The one conversion of a stored moment for display: the moment on the Honduras wall
// clock (UTC-flagged fields, as toHondurasTime gives). One that carries a zone (UTC or
// an offset, a zone-less text read through hondurasWallClock) is converted; a
// local-flagged one (a picker's value) is taken as the shop's own clock and kept as
// written. Never the PC's zone. Invalid stays invalid.
QDateTime backendTimeInHonduras(const QDateTime& value);

// "dd/MM/yyyy hh:mm AM|PM" in Honduras time (12-hour clock, English markers).
QString formatDateTimeHondurasDMYHM(const QDateTime& value);

// Reads an ISO-8601 date or date-time as the backend writes it ("2024-03-05",
// "2024-03-05T18:07:00Z", "2024-03-05 18:07:00", "…T18:07:00.000000Z", "+02:00"
// offsets). Without a zone the text is Honduras wall-clock time (hondurasWallClock);
// a date alone is that date's Honduras midnight. Invalid when unreadable.
QDateTime parseDateTime(const QString& text);
