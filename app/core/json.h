#pragma once

// The type of every decoded reply and every loosely typed record. The ordered
// variant keeps the backend's key order and the integer/real kind of numbers, so
// that 7.0 is written back as 7.0 and 7 as 7.
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

#include <string_view>

namespace vok::json {

// Replies nested deeper than this are refused as invalid: no backend record comes near it,
// and every copy or walk of a JSON value recurses once per level.
inline constexpr int kMaxNestingDepth = 256;

// True when the JSON text opens more than `maxDepth` objects or lists inside one another.
// A plain scan (strings and their escapes skipped), cheap next to parsing.
inline bool nestedDeeperThan(std::string_view text, int maxDepth = kMaxNestingDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return true;
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return false;
}

}  // namespace vok::json
