#include "host/platform/console.h"

#include <iostream>

namespace vok::host::platform {

void attachParentConsole() { std::ios::sync_with_stdio(true); }

}  // namespace vok::host::platform
