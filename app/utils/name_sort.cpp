/*
 * Sorts a copy of a JSON list by pairing each entry's key with its index, sorting the pairs, then
 * copying entries out in that order.
 */
#include "utils/name_sort.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "models/json_readers.h"

namespace name_sort {

QString key(const Json& entry) {
    if (!entry.is_object()) return QString();
    const auto it = entry.find("nombre");
    // A null `nombre` counts as absent.
    if (it == entry.end() || it->is_null()) return QString();
    return json_readers::textForm(*it).trimmed().toLower();
}

Json sorted(const Json& list) {
    Json out = Json::array();
    if (!list.is_array()) return out;
    // Keys are worked out once per entry, not once per comparison.
    std::vector<std::pair<QString, std::size_t>> keyed;
    keyed.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) keyed.emplace_back(key(list[i]), i);
    // Entries "Zeta" and " Ana" become ("zeta", 0) and ("ana", 1), so entry 1 is copied out first.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
    });
    for (const auto& [k, i] : keyed) out.push_back(list[i]);
    return out;
}

}  // namespace name_sort
