/*
 * Carries the outcome of an update's first start from one run of the program to the next through a
 * small mark file. markPending writes it, atStart changes it to "iniciando", and shown deletes it
 * once the window is up. If atStart finds "iniciando" already there, the earlier start never
 * reached shown, so it switches the `current` link back and names the kept program to run. A
 * notice file then takes the explanation to that program's own start.
 */
#include "engine/first_start.h"

#include <cstdio>
#include <optional>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace vok::engine::first_start {

namespace {

const QString kMark = QStringLiteral("/primer-inicio");
const QString kNotice = QStringLiteral("/aviso-actualizacion.txt");
const QString kPending = QStringLiteral("pendiente");
const QString kStarting = QStringLiteral("iniciando");

struct Mark {
    QString version;
    QString kept;
    QString state;
};

// The installation root of a program folder <root>/releases/<name> whose <root>/current
// is a link; empty elsewhere.
QString installationRoot(const QString& programDir) {
    // Resolves links first, so a program started through <root>/current is still seen in
    // <root>/releases/<name>. A folder that does not exist gives an empty path.
    const QString release = QFileInfo(programDir).canonicalFilePath();
    if (release.isEmpty()) return {};
    const QFileInfo releases(QFileInfo(release).absolutePath());
    if (releases.fileName() != QLatin1String("releases")) return {};
    const QString root = releases.absolutePath();
    if (!QFileInfo(root + QStringLiteral("/current")).isSymLink()) return {};
    return root;
}

// QSaveFile replaces the target only on commit, so a reader never finds half a file. commit also
// fails if the write did, which is why write is not checked.
bool writeText(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(text.toUtf8());
    return file.commit();
}

std::optional<Mark> readMark(const QString& root) {
    QFile file(root + kMark);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'));
    // A mark with fewer than three lines counts as no mark.
    if (lines.size() < 3) return std::nullopt;
    return Mark{lines[0].trimmed(), lines[1].trimmed(), lines[2].trimmed()};
}

bool writeMark(const QString& root, const Mark& m) {
    return writeText(root + kMark, m.version + QLatin1Char('\n') + m.kept + QLatin1Char('\n') + m.state + QLatin1Char('\n'));
}

// `current` names `release` (relative to the root) in one step: a new link renamed over it.
bool pointCurrentAt(const QString& root, const QString& release) {
    // The temporary link sits beside `current`, so the rename stays within one folder. A leftover
    // from an interrupted switch is removed first, because symlink fails on an existing name.
    const QByteArray link = QFile::encodeName(root + QStringLiteral("/current.anterior"));
    ::unlink(link.constData());
    if (::symlink(QFile::encodeName(release).constData(), link.constData()) != 0) return false;
    if (std::rename(link.constData(), QFile::encodeName(root + QStringLiteral("/current")).constData()) != 0) {
        ::unlink(link.constData());
        return false;
    }
    return true;
}

// A kept release is one folder right under releases/.
bool keptReleaseName(const QString& kept) {
    // The name comes from a file and becomes a path to run: "releases/1.4" passes, while
    // "releases/", "releases/.." and "releases/../x" do not.
    const QStringList parts = kept.split(QLatin1Char('/'));
    return parts.size() == 2 && parts[0] == QLatin1String("releases") && !parts[1].isEmpty() &&
           !parts[1].startsWith(QLatin1Char('.'));
}

}  // namespace

bool markPending(const QString& root, const QString& version, const QString& keptRelease) {
    return writeMark(root, {version, keptRelease, kPending});
}

AtStart atStart(const QString& programDir, const QString& version) {
    AtStart out;
    const QString root = installationRoot(programDir);
    if (root.isEmpty()) return out;
    // Read before the mark is looked at and deleted at once, so a notice is handed out a single
    // time.
    if (QFile notice(root + kNotice); notice.open(QIODevice::ReadOnly)) {
        out.notice = QString::fromUtf8(notice.read(4096)).trimmed();
        notice.close();
        notice.remove();
    }
    std::optional<Mark> mark = readMark(root);
    // A mark for another version says nothing about this one and is left as it is.
    if (!mark || mark->version != version) return out;
    if (mark->state != kStarting) {
        // The first start: marked as under way until the window shows.
        mark->state = kStarting;
        writeMark(root, *mark);
        return out;
    }
    // The first start ended before its window showed: back to the release kept for it.
    QFile::remove(root + kMark);
    const QString keptProgram = root + QLatin1Char('/') + mark->kept + QStringLiteral("/nubra_vok");
    // The mark is already gone here, so when the kept release cannot be used this start simply
    // goes on and later ones do not try again.
    if (!keptReleaseName(mark->kept) || !QFileInfo(keptProgram).isExecutable()) return out;
    if (!pointCurrentAt(root, mark->kept)) return out;
    // Written only after the link has switched; section drops the folder, so "releases/1.4" reads
    // as "1.4".
    writeText(root + kNotice, QStringLiteral("La versión %1 no pudo iniciar; VOK volvió a la versión %2.")
                                  .arg(version, mark->kept.section(QLatin1Char('/'), 1)));
    out.rollBackTo = keptProgram;
    return out;
}

void shown(const QString& programDir, const QString& version) {
    const QString root = installationRoot(programDir);
    if (root.isEmpty()) return;
    const std::optional<Mark> mark = readMark(root);
    if (mark && mark->version == version) QFile::remove(root + kMark);
}

}  // namespace vok::engine::first_start
