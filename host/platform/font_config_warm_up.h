#pragma once

#include <thread>

namespace vok::host::platform {

// Loads the desktop's font configuration and font caches (fontconfig's own start, a few
// milliseconds of XML and cache files) on a thread of its own while the application
// object is being made: the font database, read before the first frame, then finds them
// ready. Made before QApplication; joined when it goes.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Returns once a warm-up under way has loaded the configuration (at once when none
    // is). Whoever reaches fontconfig meanwhile would not wait for it but parse the whole
    // configuration a second time beside it.
    static void waitUntilLoaded();

private:
    std::thread thread_;
};

}  // namespace vok::host::platform
