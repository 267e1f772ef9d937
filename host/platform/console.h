#pragma once

namespace vok::host::platform {

// A Linux process inherits the console (standard streams) of its parent, so there is
// nothing to attach; this only keeps C++ streams in step with C stdio.
void attachParentConsole();

}  // namespace vok::host::platform
