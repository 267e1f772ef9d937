#pragma once

#include "core/json.h"

namespace vok::bench {

// A product list as the backend sends it: realistic field mix (texts, reals such as
// 12.0, nested category/brand/tax records, stock per branch).
Json productos(int count);

}  // namespace vok::bench
