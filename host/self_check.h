#pragma once

#include <QString>

namespace vok::host {

struct EngineProject;

// `nubra_vok --self-check`: whether this release can run, without opening a window or
// needing a display. The application library, the libraries beside it that it opens on
// first use, and the embedded browser's module are loaded with every symbol resolved (so
// a library missing from the machine, or a damaged file, fails here) and their entry
// points looked up; nothing of them is started. The updater runs it on an unpacked
// release before making it current. Returns the process's exit code (0: it can run) and
// writes why not to standard error.
int runSelfCheck(const EngineProject& project, const QString& browserModulePath);

}  // namespace vok::host
