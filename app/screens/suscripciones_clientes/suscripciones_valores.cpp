/*
 * Turns loosely typed JSON fields into the texts, colours and amounts the subscription screens
 * show, and reads a typed amount back. Dates pass through asDate(), which displayDate() builds on;
 * nested texts go through textoAnidado() to texto(). Missing data yields a fallback, an empty text
 * or a null Json rather than an error.
 */
#include "screens/suscripciones_clientes/suscripciones_valores.h"

#include <cmath>

#include "core/date_format.h"
#include "core/formatters.h"
#include "core/json_cast.h"
#include "models/json_readers.h"

namespace suscripciones_valores {

namespace {

QString valorTexto(const Json& value) {
    if (value.is_null()) return QString();
    return json_readers::textForm(value);
}

}  // namespace

// Trimming comes before the cut, so leading blanks do not use up the ten characters: "
// 2024-03-05T10:00:00" gives "2024-03-05".
QString asDate(const Json& value) {
    const QString t = valorTexto(value).trimmed();
    return t.size() < 10 ? t : t.left(10);
}

QString displayDate(const Json& value) {
    const QString t = asDate(value);
    if (t.isEmpty()) return QStringLiteral("-");
    // The format is strict, so "2024-02-30" is no date and is shown as it came.
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? formatDateDMY(d) : t;
}

QString fmtDate(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString fmtMoney(const Json& value) { return Formatters::formatMoney(asDouble(value)); }

QColor estadoColor(const QString& estado) {
    const QString e = estado.trimmed().toLower();
    if (e == QLatin1String("activo")) return QColor(0xC8, 0xE6, 0xC9);
    if (e == QLatin1String("suspendido")) return QColor(0xFF, 0xE0, 0xB2);
    if (e == QLatin1String("cancelado")) return QColor(0xFF, 0xCD, 0xD2);
    // Unknown and empty states share this neutral grey.
    return QColor(0xE0, 0xE0, 0xE0);
}

QString texto(const Json& object, const char* key, const QString& fallback) {
    const Json* v = object.is_object() ? json_readers::field(object, key) : nullptr;
    return v ? json_readers::textForm(*v) : fallback;
}

QString textoAnidado(const Json& object, const char* outer, const char* inner, const QString& fallback) {
    const Json* o = object.is_object() ? json_readers::field(object, outer) : nullptr;
    return o && o->is_object() ? texto(*o, inner, fallback) : fallback;
}

// Presence decides, not the size of the amount. With neither a custom amount nor a plan price the
// result is a null Json, which callers must expect.
Json montoDe(const Json& s) {
    if (const Json* m = s.is_object() ? json_readers::field(s, "monto_personalizado") : nullptr) return *m;
    const Json* plan = s.is_object() ? json_readers::field(s, "plan") : nullptr;
    if (plan && plan->is_object())
        if (const Json* p = json_readers::field(*plan, "precio_mensual")) return *p;
    return Json();
}

// A comma is a decimal mark, not a thousands separator: "1,5" reads as 1.5 and "1,234" as 1.234.
// Infinities and NaN count as unreadable.
std::optional<double> leerMonto(const QString& text) {
    const std::optional<double> d = json_readers::parseDecimal(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

}  // namespace suscripciones_valores
