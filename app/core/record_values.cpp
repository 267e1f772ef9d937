/*
 * Reads single values of loosely typed rows as text, ids, flags, dates and clock times, giving a
 * fallback (a dash, none, false or the text itself) for what it cannot read. Ids, dates and times
 * can go through the value's text form, so a number and its text are often read alike. The three
 * flag rules are not interchangeable: the number 2 is on only for banderaPredeterminada, and the
 * text "1" is off only for verdaderoOUno.
 */
#include "core/record_values.h"

#include <climits>

#include <QRegularExpression>

#include "core/json_cast.h"
#include "models/json_readers.h"

namespace record_values {

QString textAtPath(const Json& row, std::string_view path) {
    const Json* at = &row;
    while (true) {
        const size_t dot = path.find('.');
        // Without a dot, substr takes all that is left, so the last step needs no case of its own:
        // "cliente.nombre" reads "cliente", then "nombre".
        const std::string_view step = path.substr(0, dot);
        at = &fieldOrNull(*at, step);
        if (at->is_null()) return QStringLiteral("-");
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    return json_readers::textForm(*at);
}

std::optional<qint64> rowId(const Json& row) {
    const Json& v = fieldOrNull(row, "id");
    if (v.is_null()) return std::nullopt;
    if (auto n = json_readers::jsonInteger(v)) return n;
    // Nothing is truncated here, unlike in record_replies::parseId: 7.0 is no whole number as text
    // and gives none.
    return json_readers::parseInteger(json_readers::textForm(v));
}

bool activo(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() == 1.0;
    return value.is_string() && value.get_ref<const std::string&>() == "1";
}

bool activoEn(const Json& row, std::string_view key) { return activo(fieldOrNull(row, key)); }

bool banderaPredeterminada(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    return !value.is_null() && json_readers::textForm(value) == QLatin1String("1");
}

bool verdaderoOUno(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    return value.is_number() && value.get<double>() == 1.0;
}

QString fechaTexto(const Json& value, FormatoFecha modo) {
    if (value.is_null()) return {};
    const QString raw = json_readers::textForm(value);
    const QString text = raw.trimmed();
    if (text.isEmpty()) return text;
    const std::optional<QDateTime> at = json_readers::parseIsoDateTime(text);
    if (!at && modo == FormatoFecha::DiaONumerica) {
        static const QRegularExpression numerica(QStringLiteral("^(\\d{1,2})[/-](\\d{1,2})[/-](\\d{4})$"));
        // Matched against the untrimmed text, so " 5-1-1990" with its leading space does not match
        // and is returned unchanged.
        const QRegularExpressionMatch m = numerica.match(raw);
        if (!m.hasMatch()) return raw;
        // The numbers are only padded, not checked as a date: "45-13-2020" shows as "45/13/2020".
        return m.captured(1).rightJustified(2, QLatin1Char('0')) + QLatin1Char('/') +
               m.captured(2).rightJustified(2, QLatin1Char('0')) + QLatin1Char('/') + m.captured(3);
    }
    if (!at) return text;
    switch (modo) {
    case FormatoFecha::DiaONumerica:
    case FormatoFecha::Dia: return at->toString(QStringLiteral("dd/MM/yyyy"));
    case FormatoFecha::DiaHora: return at->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    case FormatoFecha::Iso: return at->toString(QStringLiteral("yyyy-MM-dd"));
    }
    return text;
}

std::optional<HoraMinuto> parseTime(const Json& value) {
    if (value.is_null()) return std::nullopt;
    const QString text = json_readers::textForm(value).trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QStringList parts = text.split(QLatin1Char(':'));
    // "08:05:30" has three parts and passes; "0830" has one and gives none.
    if (parts.size() < 2) return std::nullopt;
    const std::optional<qint64> hora = json_readers::parseInteger(parts[0]);
    const std::optional<qint64> minuto = json_readers::parseInteger(parts[1]);
    // The parts are read as 64-bit numbers, so their range is tested before the casts; an hour too
    // large for an int gives none instead of wrapping.
    if (!hora || !minuto || *hora < INT_MIN || *hora > INT_MAX || *minuto < INT_MIN || *minuto > INT_MAX)
        return std::nullopt;
    return HoraMinuto{static_cast<int>(*hora), static_cast<int>(*minuto)};
}

QString horaTexto(HoraMinuto h) {
    // Two is a minimum width: 8 and 5 give "08:05", while an hour of 125 keeps its three digits.
    return QStringLiteral("%1:%2").arg(h.hora, 2, 10, QLatin1Char('0')).arg(h.minuto, 2, 10, QLatin1Char('0'));
}

}  // namespace record_values
