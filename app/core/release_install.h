#pragma once

// The per-user installation that install.sh makes and the updater keeps:
//   <root>/releases/<version>/   one folder per release (nubra_vok, data/, …)
//   <root>/current               a link to the release that starts
// An update is unpacked beside the running release and checked before `current` is
// switched over to it, so a failed update leaves the installation as it was.

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

namespace release_install {

struct Installation {
    QString root;
    QString running;  // the release folder of the running program, kept by every update

    QString releases() const;
    QString current() const;
};

// The installation whose release folder `programDir` is, when its releases/ folder can
// be written; none for a build folder or a read-only place.
std::optional<Installation> installationOf(const QString& programDir);

// Unpacks a release archive (one top folder, whose name is dropped) into `target`, which
// must not exist. Refuses absolute names, "..", links leading out of `target` (each on its
// own, and followed through the others once all are unpacked) and entries that are
// neither files, folders nor links. Returns an empty text, else why it failed
// (whatever it unpacked is left for the caller to remove). Blocking.
QString unpack(const QString& archive, const QString& target);

// Installs the archive of `version` into `installation`: unpacked into
// releases/<version>.partial, its nubra_vok must answer `--version` with that version and
// pass `--self-check` (its libraries load), each within `versionTimeoutMs`; then it
// becomes releases/<version>, `current` is switched to it in one step, its first start is
// marked (engine/first_start), the release `current` named before is kept and older ones
// are deleted. One install at a time in the process: a second call while one runs fails.
// Returns the new release folder; throws std::runtime_error with the reason, leaving
// `current` untouched and no partial folder.
QCoro::Task<QString> install(Installation installation, QString archive, QString version,
                             int versionTimeoutMs = 15000);

}  // namespace release_install
