#pragma once

#include <QList>
#include <QUrl>

#include "engine/plugins.h"

namespace vok::test {

// A URL launcher that records every address it is asked to open and answers `opens`
// (registered in the plugin registry in place of the desktop's).
class RecordingUrlLauncher : public vok::engine::UrlLauncherPlugin {
public:
    // Records into `into` when given (a list the test keeps), else into `asked`.
    explicit RecordingUrlLauncher(QList<QUrl>* into = nullptr, bool opens = true)
        : opens(opens), into_(into ? into : &asked) {}

    QList<QUrl> asked;
    bool opens;

    bool canLaunch(const QUrl&) override { return true; }
    bool launch(const QUrl& url) override {
        into_->append(url);
        return opens;
    }

private:
    QList<QUrl>* into_;
};

}  // namespace vok::test
