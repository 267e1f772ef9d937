#pragma once

// The first start of an installed update. The updater marks it when it switches
// `current` to the new release; the host reads the mark before the application library
// loads. A new release whose first start ends before its window shows (a crash at
// start-up, a library that will not load) is not started a second time: the next start
// switches `current` back to the release that was current before and runs that one, which
// then says why.
//
// The mark is <root>/primer-inicio, three lines: the new version, the kept release
// ("releases/<version>") and the state ("pendiente", then "iniciando"). The notice for the
// kept release is <root>/aviso-actualizacion.txt.

#include <QString>

namespace vok::engine::first_start {

// Written by the updater right after `current` names releases/<version>.
bool markPending(const QString& root, const QString& version, const QString& keptRelease);

struct AtStart {
    // Set: this start must not go on; the kept release's program is to run instead.
    QString rollBackTo;
    // A notice left by a roll-back, to show once the window is up (empty: none).
    QString notice;
};

// Called by the host as it starts, with its own folder and version. Outside an
// installation (a build folder) it does nothing.
AtStart atStart(const QString& programDir, const QString& version);

// Called once the window has shown: the release started.
void shown(const QString& programDir, const QString& version);

}  // namespace vok::engine::first_start
