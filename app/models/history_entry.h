#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "core/json.h"

// One entry of a record's audit trail (sales, products, customer balances), as the
// backend's "/history" endpoints send it.
struct HistoryEntry {
    QString id;
    Json cambiosHechos = Json::object();  // field name -> value or {antes, despues}
    QString modificadoPor;
    std::optional<QString> modificadoPorEmail;
    QDateTime creadoEn;

    // Throws std::invalid_argument when `creado_en` is missing or unreadable, or when
    // `cambios_hechos` is present but not an object.
    static HistoryEntry fromJson(const Json& json);
    Json toJson() const;

    // ISO 8601 date-time, a blank allowed for the "T"; without a zone it is Honduras time.
    static std::optional<QDateTime> parseIsoDateTime(const QString& text);
};
