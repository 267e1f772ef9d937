#pragma once

// The type of every decoded reply and every loosely typed record. The ordered
// variant keeps the backend's key order and the integer/real kind of numbers, so
// that 7.0 is written back as 7.0 and 7 as 7.
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;
