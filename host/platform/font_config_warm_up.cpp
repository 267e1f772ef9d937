#include "host/platform/font_config_warm_up.h"

#include <atomic>

#include "engine/lazy_library.h"

namespace vok::host::platform {

namespace {
// Qt's font database already links it, so this finds the loaded library; its soname has
// not changed in fontconfig's history. Missing, there is nothing to warm.
constexpr char kFontconfigLibrary[] = "libfontconfig.so.1";

std::atomic<bool>& fontConfigLoading() {
    static std::atomic<bool> loading{false};
    return loading;
}

void fontConfigLoaded() {
    fontConfigLoading().store(false, std::memory_order_release);
    fontConfigLoading().notify_all();
}
}  // namespace

FontConfigWarmUp::FontConfigWarmUp() {
    // Marked before the thread starts, so that a wait begun at once does not miss it.
    fontConfigLoading().store(true, std::memory_order_release);
    try {
        thread_ = std::thread([] {
            engine::LazyLibrary fontconfig(kFontconfigLibrary);
            if (auto init = fontconfig.function<int()>("FcInit")) init();
            fontConfigLoaded();
        });
    } catch (...) {
        fontConfigLoaded();
        throw;
    }
}

FontConfigWarmUp::~FontConfigWarmUp() {
    if (thread_.joinable()) thread_.join();
}

void FontConfigWarmUp::waitUntilLoaded() { fontConfigLoading().wait(true, std::memory_order_acquire); }

}  // namespace vok::host::platform
