#pragma once

namespace vok::host::platform {

// Qt ends the process with abort() when no display can be opened. While armed, a
// fatal message ends the program with exit code 1 instead, which is what the host
// reports when its window cannot open.
class StartupGuard {
public:
    StartupGuard();
    ~StartupGuard();
    void disarm();
};

}  // namespace vok::host::platform
