#include "screens/contabilidad/balance_datos.h"

#include "core/json_cast.h"

namespace balance_datos {

QString texto(const Json& record) {
    const Json& datos = fieldOrNull(record, "datos");
    if (datos.is_null()) return QStringLiteral("{}");
    // A text that is no valid UTF-8 is shown with replacement characters, never refused.
    return QString::fromStdString(datos.dump(2, ' ', false, Json::error_handler_t::replace));
}

std::optional<Json> valor(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return Json::object();
    const std::string utf8 = trimmed.toStdString();
    // Deep nesting is refused before parsing: every copy or walk of the value recurses
    // once per level.
    if (vok::json::nestedDeeperThan(utf8)) return std::nullopt;
    Json parsed = Json::parse(utf8, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

}  // namespace balance_datos
