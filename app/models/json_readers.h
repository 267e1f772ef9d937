#pragma once

// Field readers shared by the typed records. Each record picks, field by field, a strict
// reader (a value of the wrong JSON type throws JsonReadError) or a tolerant one (what
// does not read becomes 0, none or an empty text). "No value" means a key that is
// missing or holds JSON null.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QDateTime>
#include <QString>

#include "core/json.h"

// A record could not be read from the JSON it was given. The message is Spanish and
// names the record and the key, so a screen can show it after its own prefix.
class JsonReadError : public std::invalid_argument {
public:
    explicit JsonReadError(const QString& message);
    QString text() const { return QString::fromUtf8(what()); }
};

namespace json_readers {

// The value under `key`, or nullptr when the key is missing or holds null.
const Json* field(const Json& object, std::string_view key);
// The first of the keys that holds a value.
const Json* firstField(const Json& object, std::initializer_list<std::string_view> keys);

// Throws unless `value` is a JSON object.
void requireObject(const Json& value, const char* record);

// Spanish name of a JSON value's kind, for error messages.
QString kindName(const Json& value);

// A page number of a list reply's "meta": `fallback` when absent or null; a JSON
// integer; anything else (2.0, 2.5, "2", a list) fails the read with a JsonReadError.
long long pageNumber(const Json& meta, const char* key, long long fallback);
// The lenient reading of the same: the whole number written in the value's text form
// (2 or "2"), else `fallback` (absent, null, 2.5, "dos").
long long pageNumberOr(const Json& meta, const char* key, long long fallback);

// An object reply unchanged, any other (a list, a text, null) as {"data": reply}.
Json objectOrUnderData(Json reply);

// ---- replies of reads ----
// A read's reply that is not the object or list its reader needs (an HTML page or an
// empty body handed back as text, a list where an object belongs) is a failed read, like
// an error status: never "no records".
inline const QString kInvalidReply = QStringLiteral("Respuesta inválida del servidor");
[[noreturn]] void failInvalidReply();
// The reply itself when it is an object; else the read fails with kInvalidReply.
const Json& objectReply(const Json& reply);
// The reply when it is a list, else its `data` when that is a list; else the read fails.
const Json& listReply(const Json& reply);
// `rows` when every entry is an object; else the read fails (a list of numbers or texts
// would show as rows of "-").
const Json& recordRows(const Json& rows);

// The value as text whatever its kind: a text itself, an integer its digits, a real its
// shortest decimal form with at least one digit after the point ("7.0", "12.5"), a
// boolean "true"/"false", null "null", lists and objects their compact JSON.
QString textForm(const Json& value);
// textForm, but empty for null.
QString textOrEmpty(const Json& value);
// `key`'s value of an object in text form; `missing` when it is absent or null, or
// `object` is not an object.
QString textAt(const Json& object, const char* key, const QString& missing = {});
// The record's "id" as a 64-bit whole number, also when written as text ("12"); none
// when absent, null, not a whole number or beyond 64 bits. Ids are never cut to int:
// the backend's keys may outgrow it.
std::optional<qint64> idOf(const Json& record);

// The value when it is a JSON integer that fits in 64 signed bits.
std::optional<qint64> jsonInteger(const Json& value);

// Decimal digits with an optional sign; surrounding white space ignored; none on
// anything else or on overflow. "7.0" does not parse.
std::optional<qint64> parseInteger(const QString& text);
// A decimal number (optional sign, fraction and exponent); surrounding white space
// ignored. A decimal comma ("2,5") does not parse.
std::optional<double> parseDecimal(const QString& text);

// ISO 8601 date or date-time: "2024-03-05", "2024-03-05T14:30", "2024-03-05 14:30:00.123",
// with an optional "Z" or a signed offset. With a zone the result is UTC; without one it
// is the PC's local time. None when the text does not read.
std::optional<QDateTime> parseIsoDateTime(const QString& text);
// "2024-03-05T14:30:00.000", with "Z" when the value is UTC.
QString isoText(const QDateTime& value);

// ---- strict readers: a present value of another kind throws ----
QString requireText(const Json& object, const char* key, const char* record);            // no value throws
std::optional<QString> optionalText(const Json& object, const char* key, const char* record);
qint64 requireInteger(const Json& object, const char* key, const char* record);          // no value throws
std::optional<qint64> optionalInteger(const Json& object, const char* key, const char* record);
double requireNumber(const Json& object, const char* key, const char* record);           // no value throws
std::optional<double> optionalNumber(const Json& object, const char* key, const char* record);
// The text form parsed strictly as an integer; no value or a text that is not an integer throws.
qint64 requireIntegerText(const Json& object, const char* key, const char* record);
[[noreturn]] void fail(const char* record, const char* key, const QString& expected, const Json& got);

// ---- tolerant readers (a null pointer is "no value") ----
// A JSON integer itself; anything else through its text form; none when it does not parse.
std::optional<qint64> tolerantInteger(const Json* value);
// A count: a number with no fraction, written as an integer or not (3, 3.0, "3", "3.0");
// none for a fraction, a value beyond 64 bits or anything that does not read.
std::optional<qint64> tolerantCount(const Json* value);
// A JSON number as a real; anything else through its text form; none when it does not parse.
std::optional<double> tolerantReal(const Json* value);
// tolerantReal of a number or a text only: none for a value of another kind (a boolean, an
// object, a list).
std::optional<double> numberOrTextReal(const Json* value);
// The text form, or none for no value.
std::optional<QString> tolerantText(const Json* value);
// A field as a record's detail shows it: its text form, "-" when missing, null or empty.
QString textOrDash(const Json& object, const char* key);

// ---- writers ----
Json toJsonValue(const std::optional<QString>& value);
Json toJsonValue(const std::optional<qint64>& value);
Json toJsonValue(const std::optional<double>& value);
Json toJsonValue(const std::optional<bool>& value);
inline Json toJsonValue(const QString& value) { return value.toStdString(); }

// Diagnostic text of optional values, "null" for none.
QString showOptional(const std::optional<QString>& value);
QString showOptional(const std::optional<qint64>& value);
QString showOptional(const std::optional<double>& value);
QString showReal(double value);  // "12.5", "0.0"

inline QString qstr(const std::string& s) { return QString::fromStdString(s); }

// ---- lists of nested records (each with fromMap/toMap) ----
// None when the key has no value; a value that is not a list of objects throws.
template <class T>
std::optional<std::vector<T>> readRecordList(const Json& json, const char* key, const char* record) {
    const Json* v = field(json, key);
    if (!v) return std::nullopt;
    if (!v->is_array()) fail(record, key, QStringLiteral("lista"), *v);
    std::vector<T> out;
    out.reserve(v->size());
    for (const Json& entry : *v) {
        if (!entry.is_object()) fail(record, key, QStringLiteral("lista de objetos"), entry);
        out.push_back(T::fromMap(entry));
    }
    return out;
}

// JSON null for none, else the list of maps.
template <class T>
Json writeRecordList(const std::optional<std::vector<T>>& list) {
    if (!list) return Json();
    Json out = Json::array();
    for (const T& e : *list) out.push_back(e.toMap());
    return out;
}

// The list's length for diagnostics, "null" for none.
template <class T>
QString countOf(const std::optional<std::vector<T>>& list) {
    return list ? QString::number(list->size()) : QStringLiteral("null");
}

}  // namespace json_readers
