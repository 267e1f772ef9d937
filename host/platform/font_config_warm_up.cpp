#include "host/platform/font_config_warm_up.h"

#include <condition_variable>
#include <mutex>

#include "engine/lazy_library.h"

namespace vok::host::platform {

namespace {
// Qt's font database already links it, so this finds the loaded library; its soname has
// not changed in fontconfig's history. Missing, there is nothing to warm.
constexpr char kFontconfigLibrary[] = "libfontconfig.so.1";

// Whether a warm-up is under way; its end wakes whoever waits for it.
struct FontConfigLoading {
    std::mutex mutex;
    std::condition_variable done;
    bool loading = false;
};
FontConfigLoading& fontConfigLoading() {
    static FontConfigLoading state;
    return state;
}

void setFontConfigLoading(bool loading) {
    FontConfigLoading& state = fontConfigLoading();
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.loading = loading;
    }
    if (!loading) state.done.notify_all();
}
}  // namespace

FontConfigWarmUp::FontConfigWarmUp() {
    // Marked before the thread starts, so that a wait begun at once does not miss it.
    setFontConfigLoading(true);
    try {
        thread_ = std::thread([] {
            engine::LazyLibrary fontconfig(kFontconfigLibrary);
            if (auto init = fontconfig.function<int()>("FcInit")) init();
            setFontConfigLoading(false);
        });
    } catch (...) {
        setFontConfigLoading(false);
        throw;
    }
}

FontConfigWarmUp::~FontConfigWarmUp() {
    if (thread_.joinable()) thread_.join();
}

void FontConfigWarmUp::waitUntilLoaded() {
    FontConfigLoading& state = fontConfigLoading();
    std::unique_lock<std::mutex> lock(state.mutex);
    state.done.wait(lock, [&state] { return !state.loading; });
}

}  // namespace vok::host::platform
