#pragma once

// Day-first dates and Honduras date-times. Honduras keeps UTC-6 all year (no
// daylight saving), so its wall clock is a fixed offset from UTC.

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QString>

inline constexpr int kHondurasOffsetSeconds = -6 * 3600;

// "dd/MM/yyyy" of the value's own fields (no zone conversion); "-" for none or an
// invalid value.
QString formatDateDMY(const std::optional<QDateTime>& value);
QString formatDateDMY(const QDateTime& value);
QString formatDateDMY(const QDate& value);

// The same instant as a UTC-flagged date-time whose fields read the Honduras wall
// clock. A time that is not UTC is first converted with the PC's own zone.
QDateTime toHondurasTime(const QDateTime& value);

// A time the backend sent, on the Honduras wall clock: one that carries a zone (UTC
// or an offset) is converted; one without a zone is taken as the shop's own clock and
// kept as written. Invalid stays invalid.
QDateTime backendTimeInHonduras(const QDateTime& value);

// "dd/MM/yyyy hh:mm AM|PM" in Honduras time (12-hour clock, English markers).
QString formatDateTimeHondurasDMYHM(const QDateTime& value);

// Reads an ISO-8601 date or date-time as the backend writes it ("2024-03-05",
// "2024-03-05T18:07:00Z", "2024-03-05 18:07:00", "…T18:07:00.000000Z", "+02:00"
// offsets). Without a zone the time is the PC's local time. Invalid when unreadable.
QDateTime parseDateTime(const QString& text);
