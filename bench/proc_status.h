#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vok::bench {

// One memory figure of this process from /proc/self/status, in kB: "VmRSS" (resident
// now), "VmHWM" (resident at its peak); 0 when it cannot be read.
inline long procStatusKb(const char* field) {
    const std::size_t length = std::strlen(field);
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, field, length) == 0 && line[length] == ':') kb = std::atol(line + length + 1);
        std::fclose(f);
    }
    return kb;
}

}  // namespace vok::bench
