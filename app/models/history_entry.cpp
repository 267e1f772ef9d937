/*
 * Reads and writes audit-trail entries and parses their dates. fromJson throws when the entry
 * itself, `cambios_hechos` or `creado_en` has the wrong shape, while the id and the author fields
 * are taken as text whatever their type. parseIsoDateTime keeps the offset a date was written
 * with, unlike the function of the same name in json_readers, which converts to UTC.
 */
#include "models/history_entry.h"

#include "core/date_format.h"
#include "models/json_readers.h"

#include <stdexcept>

#include <QRegularExpression>

using json_readers::textForm;

std::optional<QDateTime> HistoryEntry::parseIsoDateTime(const QString& raw) {
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const auto m = re.match(raw.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    int ms = 0;
    // Padding and then cutting gives exactly three digits: "5" becomes "500" and "123456" becomes
    // "123", cut rather than rounded.
    if (!m.captured(7).isEmpty()) ms = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(),
                     m.captured(5).isEmpty() ? 0 : m.captured(5).toInt(),
                     m.captured(6).isEmpty() ? 0 : m.captured(6).toInt(), ms);
    if (!time.isValid()) return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty()) return hondurasWallClock(date, time);  // the shop's own clock
    if (zone.compare(QStringLiteral("Z"), Qt::CaseInsensitive) == 0) return QDateTime(date, time, Qt::UTC);
    QString digits = zone.mid(1);
    digits.remove(QLatin1Char(':'));
    // The colon is gone by now, so "-06:00" has become "0600": 6 hours, 0 minutes, an offset of
    // -21600 seconds. "+05" leaves two digits and so no minutes.
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
    const int offset = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

HistoryEntry HistoryEntry::fromJson(const Json& json) {
    if (!json.is_object()) throw std::invalid_argument("La entrada del historial no es un objeto");
    HistoryEntry e;
    // Keys are tested with contains first, because operator[] on a const JSON object must not be
    // given a missing key. A missing id and a null one both become the text "null".
    e.id = json.contains("id") ? textForm(json["id"]) : QStringLiteral("null");

    if (json.contains("cambios_hechos") && !json["cambios_hechos"].is_null()) {
        if (!json["cambios_hechos"].is_object())
            throw std::invalid_argument("cambios_hechos no es un objeto");
        e.cambiosHechos = json["cambios_hechos"];
    }
    if (json.contains("modificado_por") && !json["modificado_por"].is_null())
        e.modificadoPor = textForm(json["modificado_por"]);
    if (json.contains("modificado_por_email") && !json["modificado_por_email"].is_null())
        e.modificadoPorEmail = textForm(json["modificado_por_email"]);

    if (!json.contains("creado_en") || !json["creado_en"].is_string())
        throw std::invalid_argument("creado_en no es una fecha");
    const auto when = parseIsoDateTime(QString::fromStdString(json["creado_en"].get<std::string>()));
    if (!when) throw std::invalid_argument("creado_en no es una fecha válida");
    e.creadoEn = *when;
    return e;
}

Json HistoryEntry::toJson() const {
    Json out = Json::object();
    out["id"] = id.toStdString();
    out["cambios_hechos"] = cambiosHechos;
    out["modificado_por"] = modificadoPor.toStdString();
    // An unset email is written as null, which fromJson reads back as unset.
    out["modificado_por_email"] = modificadoPorEmail ? Json(modificadoPorEmail->toStdString()) : Json();
    out["creado_en"] = creadoEn.toString(Qt::ISODateWithMs).toStdString();
    return out;
}
