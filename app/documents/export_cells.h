#pragma once

#include <stdexcept>
#include <string>

#include <QString>

#include "core/json.h"
#include "core/json_cast.h"

// How the export writers read a record's values into cell texts. Shared by the writers
// and by the product table, which works its cells out once as the reply is read.
namespace export_cells {

// A value in its plain text form: text unchanged, numbers as the backend wrote them
// (12.0 stays 12.0), `fallback` for a missing or null value.
inline QString plain(const Json& v, const QString& fallback) {
    if (v.is_null()) return fallback;
    if (v.is_string()) return QString::fromStdString(v.get_ref<const std::string&>());
    return QString::fromStdString(v.dump());
}

// The same in UTF-8, as the workbook takes it: no detour through QString per cell.
inline std::string plainUtf8(const Json& v, const char* fallback) {
    if (v.is_null()) return fallback;
    if (v.is_string()) return v.get_ref<const std::string&>();
    return v.dump();
}

// A nested map of a row: missing or null counts as none; another kind fails the export.
inline const Json* nestedMap(const Json& row, const char* key) {
    const Json& v = fieldOrNull(row, key);
    if (v.is_null()) return nullptr;
    if (!v.is_object()) throw std::invalid_argument(std::string("'") + key + "' no es un objeto");
    return &v;
}

inline QString nestedText(const Json& row, const char* map, const char* key, const QString& fallback) {
    const Json* m = nestedMap(row, map);
    return m ? plain(fieldOrNull(*m, key), fallback) : fallback;
}

inline std::string nestedTextUtf8(const Json& row, const char* map, const char* key, const char* fallback) {
    const Json* m = nestedMap(row, map);
    return m ? plainUtf8(fieldOrNull(*m, key), fallback) : fallback;
}

// A stock text as the sort key: unreadable or missing counts as 0.
inline double stockKey(const Json& row) {
    const QString text = plain(fieldOrNull(row, "existencias"), QStringLiteral("0"));
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

}  // namespace export_cells
