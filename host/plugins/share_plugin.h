#pragma once

#include "engine/plugins.h"

namespace vok::host {

// There is no share sheet on this desktop: the user saves a copy of the file or
// opens it with the default application; text goes to the clipboard.
class NativeSharePlugin final : public engine::SharePlugin {
public:
    Result shareFiles(const QStringList& paths, const QString& subject, QWidget* parent) override;
    Result shareText(const QString& text, const QString& subject) override;
};

}  // namespace vok::host
