#pragma once

#include "core/json.h"

namespace vok::bench {

// A product list as the backend sends it: realistic field mix (texts, reals such as
// 12.0, nested category/brand/tax records, stock per branch).
Json productos(int count);

// Ingredient stock rows as the ingredient export sends them: the ingredient with its
// unit, the branch, the stock as text (reals, whole numbers, -1), names with commas.
Json ingredientes(int count);

}  // namespace vok::bench
