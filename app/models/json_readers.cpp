/*
 * Shared helpers that the record types use to pull typed values out of JSON. Lookups start at
 * field, which treats null like a missing key; the value then goes through a strict reader
 * (require…, optional…), which throws JsonReadError on a wrong type, or a tolerant one, which
 * gives none. The tolerant readers fall back on textForm followed by parseInteger or parseDecimal,
 * so numbers sent as text still read. Other helpers check the outer shape of a reply and turn
 * values back into JSON or display text.
 */
#include "models/json_readers.h"

#include <cmath>
#include <limits>

#include <QRegularExpression>
#include <QTimeZone>

JsonReadError::JsonReadError(const QString& message) : std::invalid_argument(message.toStdString()) {}

namespace json_readers {

// The pointer refers into `object`, so it is valid only while that JSON lives unchanged. A
// non-object gives nullptr instead of throwing, which lets callers skip their own type check.
const Json* field(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// The order of `keys` is the order of preference. A null value is skipped, but a value of the
// wrong type still wins, and the caller's conversion then fails on it.
const Json* firstField(const Json& object, std::initializer_list<std::string_view> keys) {
    for (auto key : keys)
        if (const Json* v = field(object, key)) return v;
    return nullptr;
}

// Only a missing or null key gives the fallback; other types throw, even the text "2", which
// pageNumberOr accepts.
long long pageNumber(const Json& meta, const char* key, long long fallback) {
    const Json* v = meta.is_object() ? field(meta, key) : nullptr;
    if (!v || v->is_null()) return fallback;
    // A real is refused, not cut: 2.5 cut to page 2 would show a page the server did not mean.
    if (v->is_number_integer()) return v->get<long long>();
    throw JsonReadError(QStringLiteral("%1 no es un número entero (%2)").arg(QString::fromLatin1(key), kindName(*v)));
}

// The lenient counterpart of pageNumber: "2" gives 2, while 2.5 or "abc" gives the fallback
// instead of throwing.
long long pageNumberOr(const Json& meta, const char* key, long long fallback) {
    const Json* v = meta.is_object() ? field(meta, key) : nullptr;
    if (!v) return fallback;
    return parseInteger(textForm(*v)).value_or(fallback);
}

QString kindName(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return QStringLiteral("nulo");
    case Json::value_t::string: return QStringLiteral("texto");
    case Json::value_t::boolean: return QStringLiteral("booleano");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return QStringLiteral("entero");
    case Json::value_t::number_float: return QStringLiteral("número real");
    case Json::value_t::array: return QStringLiteral("lista");
    case Json::value_t::object: return QStringLiteral("objeto");
    default: return QStringLiteral("valor desconocido");
    }
}

void requireObject(const Json& value, const char* record) {
    if (!value.is_object())
        throw JsonReadError(QStringLiteral("%1: se esperaba un objeto, llegó %2")
                                .arg(QString::fromUtf8(record), kindName(value)));
}

// A null `got` selects the "missing field" message, so callers pass an empty Json() when the key
// is absent. It always throws, and the readers below rely on that: they dereference their value
// right after the check.
void fail(const char* record, const char* key, const QString& expected, const Json& got) {
    const QString what = got.is_null() ? QStringLiteral("falta el campo \"%1\" (%2)")
                                             .arg(QString::fromUtf8(key), expected)
                                       : QStringLiteral("el campo \"%1\" debe ser %2, llegó %3")
                                             .arg(QString::fromUtf8(key), expected, kindName(got));
    throw JsonReadError(QString::fromUtf8(record) + QStringLiteral(": ") + what);
}

// Gives callers an object in every case: a list [1, 2] becomes {"data": [1, 2]}, and an object
// passes through as it is.
Json objectOrUnderData(Json reply) {
    if (reply.is_object()) return reply;
    return Json{{"data", std::move(reply)}};
}

void failInvalidReply() { throw JsonReadError(kInvalidReply); }

const Json& objectReply(const Json& reply) {
    if (!reply.is_object()) failInvalidReply();
    return reply;
}

// Accepts a bare list or one under `data`. The result refers into `reply`, so the reply must
// outlive it.
const Json& listReply(const Json& reply) {
    if (reply.is_array()) return reply;
    if (const Json* data = field(reply, "data"); data && data->is_array()) return *data;
    failInvalidReply();
}

// One row that is not an object refuses the whole list; an empty list passes.
const Json& recordRows(const Json& rows) {
    if (!rows.is_array()) failInvalidReply();
    for (const Json& row : rows)
        if (!row.is_object()) failInvalidReply();
    return rows;
}

// Texts come back without quotes, while lists and objects come back as their JSON text. Because
// the real 3.0 becomes "3.0", parseInteger refuses it, which is how the integer readers built on
// this keep reals out.
QString textForm(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string: return QString::fromStdString(value.get_ref<const std::string&>());
    case Json::value_t::null: return QStringLiteral("null");
    case Json::value_t::boolean: return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    default: return QString::fromStdString(value.dump());  // numbers: reals keep their ".0"
    }
}

QString textOrEmpty(const Json& value) { return value.is_null() ? QString() : textForm(value); }

QString textAt(const Json& object, const char* key, const QString& missing) {
    const Json* v = object.is_object() ? field(object, key) : nullptr;
    return v && !v->is_null() ? textForm(*v) : missing;
}

// Takes the id as an integer or a numeric text; a non-object, a missing id and an unreadable one
// all give none.
std::optional<qint64> idOf(const Json& record) {
    const Json* v = record.is_object() ? field(record, "id") : nullptr;
    if (!v || v->is_null()) return std::nullopt;
    return parseInteger(textForm(*v));
}

std::optional<qint64> jsonInteger(const Json& value) {
    // The unsigned case must come first: is_number_integer is true for unsigned values as well,
    // and reading one above the qint64 maximum as signed would wrap to a negative number.
    // 9223372036854775808 therefore gives none.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return std::nullopt;
        return static_cast<qint64>(u);
    }
    if (value.is_number_integer()) return value.get<qint64>();
    return std::nullopt;
}

std::optional<qint64> parseInteger(const QString& text) {
    // Only an optional sign and ASCII digits pass, so " 42 " gives 42 and "42.0" gives none. A
    // number too long for qint64 passes the pattern and is refused by `ok`.
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<double> parseDecimal(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The zone decides the kind of result: with `Z` or an offset the time is returned in UTC, without
// one it is the machine's local time. Dashes and colons may be left out, and a date alone means
// midnight. Dates that do not exist, such as 2024-02-30, give none.
std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})-?(\\d\\d)-?(\\d\\d)"
        "(?:[ T](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
        "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    int h = 0, mi = 0, s = 0, ms = 0;
    if (m.hasCaptured(4)) h = m.captured(4).toInt();
    if (m.hasCaptured(5)) mi = m.captured(5).toInt();
    if (m.hasCaptured(6)) s = m.captured(6).toInt();
    // Keeps three digits of the fraction: ".5" is 500 ms and ".123456" is 123 ms, without
    // rounding.
    if (m.hasCaptured(7)) ms = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(h, mi, s, ms);
    if (!time.isValid()) return std::nullopt;
    if (!m.hasCaptured(8)) {
        QDateTime local(date, time, Qt::LocalTime);
        if (!local.isValid()) return std::nullopt;
        return local;
    }
    // The written fields are first taken as if they were UTC and then shifted by the offset. A
    // bare `Z` leaves group 9 uncaptured, so no shift is made.
    QDateTime utc(date, time, Qt::UTC);
    if (m.hasCaptured(9)) {
        const int sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
        const int offH = m.captured(10).toInt();
        const int offM = m.hasCaptured(11) ? m.captured(11).toInt() : 0;
        if (offH > 23 || offM > 59) return std::nullopt;
        // The sign is reversed because local time is UTC plus the offset: 10:00 at -06:00 adds
        // 21600 seconds and gives 16:00 UTC, and 10:00 at +05:30 subtracts 19800 and gives 04:30.
        utc = utc.addSecs(-sign * (offH * 3600 + offM * 60));
    }
    return utc;
}

// Only UTC values get a suffix. A local time is written without one, and parseIsoDateTime reads
// such a text as local again.
QString isoText(const QDateTime& value) {
    QString out = value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (value.timeSpec() == Qt::UTC) out += QLatin1Char('Z');
    return out;
}

// The strict readers do not convert between types: a number where text is expected throws. The
// require… ones also throw on a missing or null key, where the optional… ones give none.
QString requireText(const Json& object, const char* key, const char* record) {
    const Json* v = field(object, key);
    if (!v || !v->is_string()) fail(record, key, QStringLiteral("texto"), v ? *v : Json());
    return QString::fromStdString(v->get_ref<const std::string&>());
}

std::optional<QString> optionalText(const Json& object, const char* key, const char* record) {
    const Json* v = field(object, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) fail(record, key, QStringLiteral("texto"), *v);
    return QString::fromStdString(v->get_ref<const std::string&>());
}

// A real is refused even when it is whole, so 3.0 throws here.
qint64 requireInteger(const Json& object, const char* key, const char* record) {
    const Json* v = field(object, key);
    const auto i = v ? jsonInteger(*v) : std::nullopt;
    if (!i) fail(record, key, QStringLiteral("entero"), v ? *v : Json());
    return *i;
}

std::optional<qint64> optionalInteger(const Json& object, const char* key, const char* record) {
    const Json* v = field(object, key);
    if (!v) return std::nullopt;
    const auto i = jsonInteger(*v);
    if (!i) fail(record, key, QStringLiteral("entero"), *v);
    return i;
}

// Integers are accepted and widened to double, but a numeric text such as "3" throws.
double requireNumber(const Json& object, const char* key, const char* record) {
    const Json* v = field(object, key);
    if (!v || !v->is_number()) fail(record, key, QStringLiteral("número"), v ? *v : Json());
    return v->get<double>();
}

std::optional<double> optionalNumber(const Json& object, const char* key, const char* record) {
    const Json* v = field(object, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) fail(record, key, QStringLiteral("número"), *v);
    return v->get<double>();
}

// Like requireInteger but also takes a numeric text: "12" gives 12, while 12.0 and "12.0" throw.
qint64 requireIntegerText(const Json& object, const char* key, const char* record) {
    const Json* v = field(object, key);
    if (!v) fail(record, key, QStringLiteral("entero"), Json());
    const auto i = parseInteger(textForm(*v));
    if (!i) fail(record, key, QStringLiteral("entero"), *v);
    return *i;
}

std::optional<qint64> tolerantInteger(const Json* value) {
    if (!value) return std::nullopt;
    if (auto i = jsonInteger(*value)) return i;
    return parseInteger(textForm(*value));
}

// Extends tolerantInteger to whole reals: 3.0 and "3.0" give 3, 2.5 gives none. The size limit
// also keeps the cast below within the range of qint64.
std::optional<qint64> tolerantCount(const Json* value) {
    if (auto i = tolerantInteger(value)) return i;
    const std::optional<double> d = numberOrTextReal(value);
    // Past 2^53 a real has no fraction left to tell; such a count is not one.
    if (!d || !std::isfinite(*d) || std::trunc(*d) != *d || std::fabs(*d) > 9.0e15) return std::nullopt;
    return static_cast<qint64>(*d);
}

// Booleans, lists and objects give none, because their text form does not match parseDecimal's
// pattern.
std::optional<double> tolerantReal(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_number()) return value->get<double>();
    return parseDecimal(textForm(*value));
}

std::optional<double> numberOrTextReal(const Json* value) {
    if (!value || !(value->is_number() || value->is_string())) return std::nullopt;
    return tolerantReal(value);
}

// A present value always gives a text, even a list or an object, so none means only that the key
// was missing or null.
std::optional<QString> tolerantText(const Json* value) {
    if (!value) return std::nullopt;
    return textForm(*value);
}

// An empty text shows the dash too; a text of blanks is kept.
QString textOrDash(const Json& object, const char* key) {
    const QString t = tolerantText(field(object, key)).value_or(QString());
    return t.isEmpty() ? QStringLiteral("-") : t;
}

// An unset value becomes JSON null, so the key stays in the output, unlike with writers that leave
// unset fields out.
Json toJsonValue(const std::optional<QString>& value) {
    return value ? Json(value->toStdString()) : Json();
}
Json toJsonValue(const std::optional<qint64>& value) { return value ? Json(*value) : Json(); }
Json toJsonValue(const std::optional<double>& value) { return value ? Json(*value) : Json(); }
Json toJsonValue(const std::optional<bool>& value) { return value ? Json(*value) : Json(); }

QString showOptional(const std::optional<QString>& value) { return value ? *value : QStringLiteral("null"); }
QString showOptional(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QStringLiteral("null");
}
QString showOptional(const std::optional<double>& value) {
    return value ? showReal(*value) : QStringLiteral("null");
}
// Going through JSON keeps the decimal part visible: 1500 is shown as "1500.0".
QString showReal(double value) { return textForm(Json(value)); }

}  // namespace json_readers
