#pragma once

#include "engine/plugins.h"

namespace vok::host {

// This desktop has no Firebase client kit. Initialisation checks that the build
// carries the web options the sign-up's verification page needs, and remembers it.
class NativeFirebaseCorePlugin final : public engine::FirebaseCorePlugin {
public:
    QString initializeApp(const Options& options) override;
    bool isInitialized() const override { return initialized_; }

private:
    bool initialized_ = false;
};

}  // namespace vok::host
