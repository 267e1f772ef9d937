#include "host/platform/font_config_warm_up.h"

#include "engine/lazy_library.h"

namespace vok::host::platform {

namespace {
// Qt's font database already links it, so this finds the loaded library; its soname has
// not changed in fontconfig's history. Missing, there is nothing to warm.
constexpr char kFontconfigLibrary[] = "libfontconfig.so.1";
}

FontConfigWarmUp::FontConfigWarmUp() {
    thread_ = std::thread([] {
        engine::LazyLibrary fontconfig(kFontconfigLibrary);
        if (auto init = fontconfig.function<int()>("FcInit")) init();
    });
}

FontConfigWarmUp::~FontConfigWarmUp() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace vok::host::platform
