#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

// Release archives made by the tests: .tar.gz files with any names, links and modes,
// the unsafe ones included, written through libarchive.
namespace vok::test {

struct ArchiveEntry {
    QString name;
    QByteArray data;  // a file's content
    int mode = 0644;
    QString link;     // set: a symbolic link to this target
    bool folder = false;

    static ArchiveEntry file(const QString& name, const QByteArray& data, int mode = 0644) {
        return {name, data, mode, {}, false};
    }
    static ArchiveEntry dir(const QString& name) { return {name, {}, 0755, {}, true}; }
    static ArchiveEntry symlink(const QString& name, const QString& target) { return {name, {}, 0777, target, false}; }
};

// False when the archive could not be written.
bool writeTarGz(const QString& path, const QList<ArchiveEntry>& entries);

// The entries of a release folder `top` whose nubra_vok answers `--version` with `answer`
// (a shell script; `delaySeconds` makes it wait first).
QList<ArchiveEntry> stubRelease(const QString& top, const QString& answer, int delaySeconds = 0);

}  // namespace vok::test

Q_DECLARE_METATYPE(vok::test::ArchiveEntry)
