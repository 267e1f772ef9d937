/*
 * Formats dates day-first and moves moments between UTC, fixed offsets and the Honduras wall
 * clock. Text enters through parseDateTime, which yields a UTC moment or one held at the Honduras
 * offset; toHondurasTime then shifts it for display. The shifted result is only for reading its
 * fields: converting it again would take off six more hours. Invalid input stays invalid on the
 * way and ends as "-".
 */
#include "core/date_format.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

QString formatDateDMY(const QDate& value) {
    if (!value.isValid()) return QStringLiteral("-");
    return QLocale::c().toString(value, QStringLiteral("dd/MM/yyyy"));
}

QString formatDateDMY(const QDateTime& value) {
    if (!value.isValid()) return QStringLiteral("-");
    return formatDateDMY(value.date());
}

QString formatDateDMY(const std::optional<QDateTime>& value) {
    return value ? formatDateDMY(*value) : QStringLiteral("-");
}

QDateTime toHondurasTime(const QDateTime& value) {
    if (!value.isValid()) return {};
    const QDateTime utc = value.timeSpec() == Qt::UTC ? value : value.toUTC();
    // 02:00 UTC on 5 March becomes 20:00 on 4 March, so the date can change as well.
    return utc.addSecs(kHondurasOffsetSeconds);
}

QDateTime hondurasWallClock(const QDate& date, const QTime& time) {
    return QDateTime(date, time, Qt::OffsetFromUTC, kHondurasOffsetSeconds);
}

QDateTime backendTimeInHonduras(const QDateTime& value) {
    if (!value.isValid()) return {};
    if (value.timeSpec() == Qt::LocalTime) return value;
    return toHondurasTime(value);
}

QString formatDateTimeHondurasDMYHM(const QDateTime& value) {
    const QDateTime hn = toHondurasTime(value);
    if (!hn.isValid()) return QStringLiteral("-");
    // The C locale gives the English AM/PM markers whatever the PC's language.
    return QLocale::c().toString(hn, QStringLiteral("dd/MM/yyyy hh:mm AP"));
}

QDateTime parseDateTime(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return {};
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction and 8 the zone. Only digit
    // counts are checked here; QDate and QTime refuse values such as month 13 or hour 25.
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return {};
    int msec = 0;
    // The fraction is cut to milliseconds, not rounded: "5" pads to 500 and "123456" gives 123.
    if (!m.captured(7).isEmpty()) msec = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time = m.captured(4).isEmpty()
                           ? QTime(0, 0)
                           : QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                                   m.captured(6).isEmpty() ? 0 : m.captured(6).toInt(), msec);
    if (!time.isValid()) return {};
    const QString zone = m.captured(8);
    if (zone.isEmpty()) return hondurasWallClock(date, time);
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0) return QDateTime(date, time, Qt::UTC);
    // "-05:30" gives sign -1, digits "0530" and so -19800 seconds.
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    QString digits = zone.mid(1);
    digits.remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
    const QDateTime withOffset(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60));
    return withOffset.toUTC();
}
