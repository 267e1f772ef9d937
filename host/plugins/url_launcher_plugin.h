/*
 * Declares the link opener: canLaunch tests a URL and launch opens it.
 */
#pragma once

#include "engine/plugins.h"

namespace vok::host {

class NativeUrlLauncherPlugin final : public engine::UrlLauncherPlugin {
public:
    bool canLaunch(const QUrl& url) override;
    bool launch(const QUrl& url) override;
};

}  // namespace vok::host
