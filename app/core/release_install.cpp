/*
 * Installs an update from a tar archive and makes it the release that starts. install() drives the
 * work: it takes a process-wide turn, has unpack() write the archive on a worker thread, runs the
 * unpacked program twice through releaseRun(), renames the folder into place and replaces the
 * `current` link. Archive names are checked as text before anything is written under them, and
 * links are followed once more on disk afterwards. unpack() reports failure as a text, while
 * releaseRun() and install() throw. The order matters: `current` changes only after both runs
 * succeed, and old releases are deleted only after that.
 */
#include "core/release_install.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoroprocess.h>

#include "core/version_text.h"
#include "engine/first_start.h"
#include "core/lazy_calls.h"
#include "vok/system_libraries.h"

namespace release_install {

namespace {

const QString kReleaseProgram = QStringLiteral("nubra_vok");

// The libarchive calls an update makes, taken at the first update: the library is not
// loaded at start-up.
struct ArchiveCalls {
    // Each pointer takes its type from libarchive's own header, so a call through it is
    // type-checked like a direct one.
    decltype(&::archive_read_new) archive_read_new;
    decltype(&::archive_read_free) archive_read_free;
    decltype(&::archive_write_disk_new) archive_write_disk_new;
    decltype(&::archive_write_free) archive_write_free;
    decltype(&::archive_error_string) archive_error_string;
    decltype(&::archive_errno) archive_errno;
    decltype(&::archive_read_support_filter_all) archive_read_support_filter_all;
    decltype(&::archive_read_support_format_tar) archive_read_support_format_tar;
    decltype(&::archive_write_disk_set_options) archive_write_disk_set_options;
    decltype(&::archive_read_open_filename) archive_read_open_filename;
    decltype(&::archive_read_next_header) archive_read_next_header;
    decltype(&::archive_entry_pathname_utf8) archive_entry_pathname_utf8;
    decltype(&::archive_entry_pathname) archive_entry_pathname;
    decltype(&::archive_entry_filetype) archive_entry_filetype;
    decltype(&::archive_entry_symlink_utf8) archive_entry_symlink_utf8;
    decltype(&::archive_entry_symlink) archive_entry_symlink;
    decltype(&::archive_entry_hardlink) archive_entry_hardlink;
    decltype(&::archive_entry_set_hardlink) archive_entry_set_hardlink;
    decltype(&::archive_entry_set_pathname) archive_entry_set_pathname;
    decltype(&::archive_entry_perm) archive_entry_perm;
    decltype(&::archive_entry_set_perm) archive_entry_set_perm;
    decltype(&::archive_write_header) archive_write_header;
    decltype(&::archive_entry_size) archive_entry_size;
    decltype(&::archive_read_data_block) archive_read_data_block;
    decltype(&::archive_write_data_block) archive_write_data_block;
    decltype(&::archive_write_finish_entry) archive_write_finish_entry;
};

const ArchiveCalls* archiveCalls() {
    // Filled once, by whichever thread comes first; the language makes that safe for unpack(),
    // which runs on a pool thread. A null result is kept too, so a failed load is not tried again
    // in this process.
    static const ArchiveCalls* const calls =
        openLazyCalls<ArchiveCalls>(vok::build::kArchiveLibrary, "libarchive", [](vok::engine::LazyLibrary& lib) {
            // The entries follow the order of the fields above. A new call needs a field there and
            // a line here at the same place; a field left without one would be a null pointer.
            return ArchiveCalls{
                VOK_LAZY_FUNCTION(lib, archive_read_new),
                VOK_LAZY_FUNCTION(lib, archive_read_free),
                VOK_LAZY_FUNCTION(lib, archive_write_disk_new),
                VOK_LAZY_FUNCTION(lib, archive_write_free),
                VOK_LAZY_FUNCTION(lib, archive_error_string),
                VOK_LAZY_FUNCTION(lib, archive_errno),
                VOK_LAZY_FUNCTION(lib, archive_read_support_filter_all),
                VOK_LAZY_FUNCTION(lib, archive_read_support_format_tar),
                VOK_LAZY_FUNCTION(lib, archive_write_disk_set_options),
                VOK_LAZY_FUNCTION(lib, archive_read_open_filename),
                VOK_LAZY_FUNCTION(lib, archive_read_next_header),
                VOK_LAZY_FUNCTION(lib, archive_entry_pathname_utf8),
                VOK_LAZY_FUNCTION(lib, archive_entry_pathname),
                VOK_LAZY_FUNCTION(lib, archive_entry_filetype),
                VOK_LAZY_FUNCTION(lib, archive_entry_symlink_utf8),
                VOK_LAZY_FUNCTION(lib, archive_entry_symlink),
                VOK_LAZY_FUNCTION(lib, archive_entry_hardlink),
                VOK_LAZY_FUNCTION(lib, archive_entry_set_hardlink),
                VOK_LAZY_FUNCTION(lib, archive_entry_set_pathname),
                VOK_LAZY_FUNCTION(lib, archive_entry_perm),
                VOK_LAZY_FUNCTION(lib, archive_entry_set_perm),
                VOK_LAZY_FUNCTION(lib, archive_write_header),
                VOK_LAZY_FUNCTION(lib, archive_entry_size),
                VOK_LAZY_FUNCTION(lib, archive_read_data_block),
                VOK_LAZY_FUNCTION(lib, archive_write_data_block),
                VOK_LAZY_FUNCTION(lib, archive_write_finish_entry),
            };
        });
    return calls;
}

struct ArchiveReader {
    const ArchiveCalls& x;
    // Needs `x` to be declared first, since members are initialized in order of declaration. The
    // destructor releases the handle on every early return of unpack().
    archive* a = x.archive_read_new();
    ~ArchiveReader() { x.archive_read_free(a); }
};
struct ArchiveDiskWriter {
    const ArchiveCalls& x;
    archive* a = x.archive_write_disk_new();
    // Freeing also closes the writer, and that is when libarchive applies the folder times and
    // modes it had put off.
    ~ArchiveDiskWriter() { x.archive_write_free(a); }
};

QString archiveErrorText(const ArchiveCalls& x, archive* a) {
    // libarchive gives null when the handle has no message recorded.
    const char* text = x.archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("error desconocido");
}

// Why writing `name` failed; a full disk (or a file larger than the disk takes) is
// said in so many words, not as the system's error text alone.
QString releaseWriteFailure(const ArchiveCalls& x, archive* a, const QString& name) {
    // The code belongs to one handle, so `a` must be the one whose call has just failed: the
    // writer here, not the reader.
    const int code = x.archive_errno(a);
    if (code == ENOSPC || code == EDQUOT || code == EFBIG)
        return QStringLiteral("no hay espacio suficiente en el disco para la versión nueva (al escribir ") + name +
               QStringLiteral("): ") + archiveErrorText(x, a);
    return QStringLiteral("no se pudo escribir ") + name + QStringLiteral(": ") + archiveErrorText(x, a);
}

// The parts of an archive name below its top folder; fails on an absolute name or "..".
std::optional<QStringList> releaseEntryParts(const QString& name, QString& top, QString& why) {
    if (name.startsWith(QLatin1Char('/'))) {
        why = QStringLiteral("el paquete trae una ruta absoluta: ") + name;
        return std::nullopt;
    }
    QStringList parts;
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            why = QStringLiteral("el paquete trae una ruta con \"..\": ") + name;
            return std::nullopt;
        }
        if (part != QLatin1String(".")) parts << part;
    }
    // An empty name, "." or "./" ends here, before `top` is fixed, so such an entry does not
    // decide the name of the top folder.
    if (parts.isEmpty()) return parts;
    // The first real name sets `top` for the whole archive, and the caller passes the same string
    // each time. With "./app-1/data/x", `top` becomes "app-1" and the result is data, x; a later
    // "other/y" is refused.
    if (top.isEmpty()) top = parts.first();
    if (parts.first() != top) {
        why = QStringLiteral("el paquete no trae una sola carpeta: ") + name;
        return std::nullopt;
    }
    parts.removeFirst();
    return parts;
}

// Whether a link at `entry` (parts below the top folder) pointing to `target` stays inside.
bool releaseLinkStaysInside(QStringList entry, const QString& target) {
    if (target.startsWith(QLatin1Char('/'))) return false;
    // `entry` must have at least one part; unpack() skips the top folder before asking.
    entry.removeLast();  // the link's own folder
    for (const QString& part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            // A ".." with nothing left to drop would climb above the top folder. For a link at
            // lib/a, "../data/x" goes from lib to nothing, then to data/x, and stays inside;
            // "../../x" meets its second ".." on an empty list and fails. This is text only and
            // knows nothing of other links.
            if (entry.isEmpty()) return false;
            entry.removeLast();
        } else {
            entry << part;
        }
    }
    return true;
}

QString releaseEntryName(const ArchiveCalls& x, archive_entry* entry) {
    // The UTF-8 form is null when the stored name cannot be converted; the raw bytes are then read
    // in the local encoding. With neither, the empty name makes unpack() skip the entry.
    if (const char* utf8 = x.archive_entry_pathname_utf8(entry)) return QString::fromUtf8(utf8);
    const char* raw = x.archive_entry_pathname(entry);
    return raw ? QString::fromLocal8Bit(raw) : QString();
}

void releaseRemoveTree(const QString& path) {
    const QFileInfo info(path);
    // The link test comes first because isDir() follows links: a link to a folder must lose only
    // itself, not the contents it leads to. A path that does not exist matches neither branch and
    // nothing happens.
    if (info.isSymLink() || info.isFile()) QFile::remove(path);
    else if (info.isDir()) QDir(path).removeRecursively();
}

QString releaseFirstLine(const QByteArray& bytes) {
    // Trimming before the cut skips leading blank lines, and trimming after it drops a trailing
    // "\r" or spaces: "\n1.4.0 \nmore" gives "1.4.0".
    const QString text = QString::fromLocal8Bit(bytes).trimmed();
    return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

// Runs `program` with `argument`, without a display, and gives the first line it wrote;
// throws when it does not start, fails or does not answer within `timeoutMs`.
QCoro::Task<QString> releaseRun(QString program, QString argument, int timeoutMs) {
    QProcess process;
    process.setProgram(program);
    process.setArguments({argument});
    // Kept apart so that warnings on standard error cannot end up in the version line read from
    // standard output.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // A program that reads its input gets end of file at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    // It must need no display, as at a terminal.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    process.start();
    // Starting is a fork and an exec: waited for here, in a moment.
    if (!process.waitForStarted(5000)) {
        process.kill();
        throw std::runtime_error(("la versión nueva no arranca: " + process.errorString()).toStdString());
    }
    // The coroutine gives control back to the event loop during this wait, so the interface keeps
    // running while the new program answers.
    auto finishing = qCoro(process).waitForFinished(std::chrono::milliseconds(timeoutMs));
    const bool finished = co_await std::move(finishing);
    // A false result alone does not mean a timeout: a process that is no longer running goes on to
    // the exit checks below.
    if (!finished && process.state() != QProcess::NotRunning) {
        process.kill();
        // Blocks for up to 2 s so that the program is gone before install() deletes the folder it
        // was started from.
        process.waitForFinished(2000);
        throw std::runtime_error(QStringLiteral("la versión nueva no respondió en %1 s").arg(timeoutMs / 1000).toStdString());
    }
    if (process.error() == QProcess::FailedToStart)
        throw std::runtime_error(("la versión nueva no arranca: " + process.errorString()).toStdString());
    // A crash counts as a failure whatever the exit code. The message prefers the program's own
    // first error line and falls back to the code when it wrote none.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QString why = releaseFirstLine(process.readAllStandardError());
        if (why.isEmpty()) why = QStringLiteral("terminó con el código %1").arg(process.exitCode());
        throw std::runtime_error(("la versión nueva no arranca: " + why).toStdString());
    }
    co_return releaseFirstLine(process.readAllStandardOutput());
}

// A link's target as written in it.
QByteArray releaseReadLink(const QString& path) {
    QByteArray buffer(4096, '\0');
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer.data(), size_t(buffer.size()));
    // readlink adds no terminating zero; only its count tells where the target ends. A failure
    // gives an empty array, which the caller below treats as a link that leads out.
    return n < 0 ? QByteArray() : buffer.left(n);
}

// Follows a link unpacked at `link` (below `base`, which ends in "/") through the links
// already on disk; false when it leads out of `base`, absolutely or by "..", or loops.
bool releaseLinkResolvesInside(const QString& base, const QString& link) {
    QStringList done;                                             // resolved parts below base
    QStringList todo = link.mid(base.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int hops = 0;
    while (!todo.isEmpty()) {
        const QString part = todo.takeFirst();
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            if (done.isEmpty()) return false;
            done.removeLast();
            continue;
        }
        done << part;
        const QFileInfo here(base + done.join(QLatin1Char('/')));
        if (!here.isSymLink()) continue;
        // Links that point at each other would be followed forever; more than 40 replacements
        // count as a loop.
        if (++hops > 40) return false;
        const QString target = QString::fromLocal8Bit(releaseReadLink(here.absoluteFilePath()));
        if (target.isEmpty() || target.startsWith(QLatin1Char('/'))) return false;
        // The link's own name gives way to its target, which is relative to the folder holding the
        // link. The target goes ahead of the parts still waiting, so any ".." after it applies to
        // where the link led.
        done.removeLast();
        todo = target.split(QLatin1Char('/'), Qt::SkipEmptyParts) + todo;
    }
    return true;
}

// Only one install runs in the process: a second would unpack into the folder the first
// is checking, and could switch `current` to a release the other removed.
bool gReleaseInstalling = false;

struct ReleaseInstallTurn {
    ReleaseInstallTurn() {
        // Throwing from the constructor means the destructor does not run for the refused call, so
        // the flag stays set for the install that holds it. The flag has no lock: installs must be
        // started from one thread, and unpack() on its worker does not touch it.
        if (gReleaseInstalling) throw std::runtime_error("ya hay una actualización instalándose");
        gReleaseInstalling = true;
    }
    ~ReleaseInstallTurn() { gReleaseInstalling = false; }
    ReleaseInstallTurn(const ReleaseInstallTurn&) = delete;
    ReleaseInstallTurn& operator=(const ReleaseInstallTurn&) = delete;
};

}  // namespace

QString Installation::releases() const { return root + QStringLiteral("/releases"); }
QString Installation::current() const { return root + QStringLiteral("/current"); }

std::optional<Installation> installationOf(const QString& programDir) {
    const QFileInfo program(programDir);
    // Resolves links, so a program started through `current` is seen in its real folder; empty
    // when the path does not exist.
    const QString release = program.canonicalFilePath();
    if (release.isEmpty()) return std::nullopt;
    const QFileInfo releases(QFileInfo(release).absolutePath());
    if (releases.fileName() != QLatin1String("releases") || !releases.isDir() || !releases.isWritable())
        return std::nullopt;
    // absolutePath() is the folder that holds releases/. For /opt/x/releases/1.4.0 the root is
    // /opt/x and the running release is the full path, in the canonical form that install()
    // compares later.
    Installation installation{releases.absolutePath(), release};
    if (!QFileInfo(installation.current()).isSymLink()) return std::nullopt;
    return installation;
}

QString unpack(const QString& archivePath, const QString& target) {
    // mkpath succeeds on a folder that is already there, so without this test the archive would be
    // mixed into old files.
    if (QFileInfo::exists(target)) return QStringLiteral("la carpeta de destino ya existe");
    if (!QDir().mkpath(target)) return QStringLiteral("no se pudo crear ") + target;
    const ArchiveCalls* calls = archiveCalls();
    if (!calls) return QStringLiteral("no se pudo abrir la biblioteca de paquetes (libarchive)");
    const ArchiveCalls& x = *calls;
    ArchiveReader in{x};
    ArchiveDiskWriter out{x};
    // Any compression libarchive can read is accepted, but only tar inside it.
    x.archive_read_support_filter_all(in.a);
    x.archive_read_support_format_tar(in.a);
    // libarchive's own guards as well: nothing written through a link, no "..". (The
    // names written are absolute, made below from names checked to be relative.) Owners
    // are not restored, permissions only as the umask allows.
    x.archive_write_disk_set_options(out.a, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                              ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    if (x.archive_read_open_filename(in.a, QFile::encodeName(archivePath).constData(), 64 * 1024) != ARCHIVE_OK)
        return QStringLiteral("no se pudo abrir el paquete: ") + archiveErrorText(x, in.a);

    // Absolute and ending in "/", because names are appended to it directly and the link check
    // cuts it off again by its length.
    const QString base = QDir(target).absolutePath() + QLatin1Char('/');
    QString top;
    QStringList links;
    int entries = 0;
    for (;;) {
        archive_entry* entry = nullptr;
        const int r = x.archive_read_next_header(in.a, &entry);
        if (r == ARCHIVE_EOF) break;
        // libarchive's codes are negative and fall with severity: a warning passes, anything worse
        // ends the unpacking.
        if (r < ARCHIVE_WARN) return QStringLiteral("el paquete está dañado: ") + archiveErrorText(x, in.a);
        const QString name = releaseEntryName(x, entry);
        QString why;
        const std::optional<QStringList> parts = releaseEntryParts(name, top, why);
        if (!parts) return why;
        // The target folder takes its place, so "app-1/data/x" is written as data/x below the
        // target.
        if (parts->isEmpty()) continue;  // the top folder itself
        const auto type = x.archive_entry_filetype(entry);
        if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK)
            return QStringLiteral("el paquete trae algo que no es archivo, carpeta ni enlace: ") + name;
        if (type == AE_IFLNK) {
            // Collected for the second check after the loop, since a link may pass through others
            // that come later in the archive.
            links << base + parts->join(QLatin1Char('/'));
            const char* linkUtf8 = x.archive_entry_symlink_utf8(entry);
            const QString link = linkUtf8 ? QString::fromUtf8(linkUtf8) : QString::fromLocal8Bit(x.archive_entry_symlink(entry));
            if (!releaseLinkStaysInside(*parts, link))
                return QStringLiteral("el paquete trae un enlace que sale de su carpeta: ") + name;
        }
        if (const char* hard = x.archive_entry_hardlink(entry)) {
            // A hard link names its target from the archive's root, not from its own folder. `top`
            // is already set by this entry's name, so the target must lie under the same top
            // folder.
            QString hardTop = top;
            const std::optional<QStringList> hardParts = releaseEntryParts(QString::fromLocal8Bit(hard), hardTop, why);
            if (!hardParts || hardParts->isEmpty()) return why.isEmpty() ? QStringLiteral("enlace inválido: ") + name : why;
            x.archive_entry_set_hardlink(entry, QFile::encodeName(base + hardParts->join(QLatin1Char('/'))).constData());
        }
        x.archive_entry_set_pathname(entry, QFile::encodeName(base + parts->join(QLatin1Char('/'))).constData());
        // Keeps the nine read, write and execute bits and drops setuid, setgid and sticky: 04755
        // becomes 0755.
        x.archive_entry_set_perm(entry, x.archive_entry_perm(entry) & 0777);
        if (x.archive_write_header(out.a, entry) < ARCHIVE_WARN)
            return releaseWriteFailure(x, out.a, name);
        if (type == AE_IFREG && x.archive_entry_size(entry) > 0) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            for (;;) {
                // Each block brings its own offset, so gaps in a sparse file are kept. The memory
                // belongs to the reader and lasts until the next read; end of file here means the
                // end of this entry, not of the archive.
                const int rd = x.archive_read_data_block(in.a, &block, &size, &offset);
                if (rd == ARCHIVE_EOF) break;
                if (rd < ARCHIVE_WARN) return QStringLiteral("el paquete está dañado: ") + archiveErrorText(x, in.a);
                if (x.archive_write_data_block(out.a, block, size, offset) < ARCHIVE_WARN)
                    return releaseWriteFailure(x, out.a, name);
            }
        }
        // Closing the entry can still fail after its data went through, so it is checked like the
        // writes.
        if (x.archive_write_finish_entry(out.a) < ARCHIVE_WARN)
            return releaseWriteFailure(x, out.a, name);
        ++entries;
    }
    // The top folder was not counted, so an archive with nothing else is empty too.
    if (entries == 0) return QStringLiteral("el paquete está vacío");
    // Each link on its own stays inside; followed through the others it may not
    // ("s" -> ".", then "t" -> "s/s/../.."): every one is followed on disk once all are in.
    for (const QString& link : links)
        if (!releaseLinkResolvesInside(base, link))
            return QStringLiteral("el paquete trae un enlace que sale de su carpeta: ") + link.mid(base.size());
    return QString();
}

QCoro::Task<QString> install(Installation installation, QString archive, QString version, int versionTimeoutMs) {
    // Lives in the coroutine's frame, so the turn is held across every co_await and given back on
    // return or on a throw.
    const ReleaseInstallTurn turn;
    // The version names a folder: one that could name another place is refused.
    if (version.isEmpty() || version.startsWith(QLatin1Char('.')) || version.contains(QLatin1Char('/')) ||
        version.contains(QLatin1Char('\\')))
        throw std::runtime_error(("la versión publicada no es válida: " + version).toStdString());
    const QString releases = installation.releases();
    const QString partial = releases + QLatin1Char('/') + version + QStringLiteral(".partial");
    const QString release = releases + QLatin1Char('/') + version;
    const QString aside = release + QStringLiteral(".anterior");
    // Read before the switch, as afterwards `current` names the new release. It is empty when the
    // link leads nowhere.
    const QString previous = QFileInfo(installation.current()).canonicalFilePath();
    // An interrupted install may have left this folder, and unpack() refuses a target that exists.
    releaseRemoveTree(partial);

    // Tells the handler below who cleans up: until the rename the partial folder is its to remove;
    // after it that folder no longer exists and the failed switch undoes its own work.
    bool placed = false;
    try {
        // Unpacking can take a few seconds: off the UI thread.
        auto unpacking = QtConcurrent::run([archive, partial] { return unpack(archive, partial); });
        const QString why = co_await unpacking;
        if (!why.isEmpty()) throw std::runtime_error(("no se pudo desempaquetar la actualización: " + why).toStdString());
        const QFileInfo program(partial + QLatin1Char('/') + kReleaseProgram);
        if (!program.isFile() || !program.isExecutable())
            throw std::runtime_error("el paquete no trae el programa nubra_vok");
        auto asking = releaseRun(program.absoluteFilePath(), QStringLiteral("--version"), versionTimeoutMs);
        const QString answered = co_await std::move(asking);
        if (answered.isEmpty() || compareVersionTexts(answered, version) != 0)
            throw std::runtime_error(("el paquete trae la versión " + (answered.isEmpty() ? QStringLiteral("(ninguna)") : answered) +
                                      " en lugar de " + version)
                                         .toStdString());
        // Answering its version needs nothing but the program; running needs the
        // application library and everything it links, which the release loads here.
        auto checking = releaseRun(program.absoluteFilePath(), QStringLiteral("--self-check"), versionTimeoutMs);
        // The output is not used; a failed check arrives as an exception from releaseRun().
        co_await std::move(checking);

        // Into place. The same version already there (installed before, not started yet)
        // steps aside until the new copy is in.
        releaseRemoveTree(aside);
        // Remembered because both ways back below must restore the old copy only if there was one.
        const bool replacing = QFileInfo::exists(release);
        if (replacing && !QDir().rename(release, aside))
            throw std::runtime_error(("no se pudo reemplazar " + release).toStdString());
        if (!QDir().rename(partial, release)) {
            if (replacing) QDir().rename(aside, release);
            throw std::runtime_error(("no se pudo guardar " + release).toStdString());
        }
        placed = true;

        // `current` switches in one step: a new link renamed over it.
        const QString link = installation.root + QStringLiteral("/current.nuevo");
        // A link left by an interrupted switch would make symlink() fail.
        QFile::remove(link);
        // Relative, so it is resolved from the root and survives moving the whole installation.
        const QByteArray target = QFile::encodeName(QStringLiteral("releases/") + version);
        // The system's rename replaces the existing link itself without following it, so `current`
        // names either the old release or the new one at every moment. Qt's rename refuses a name
        // already taken.
        if (::symlink(target.constData(), QFile::encodeName(link).constData()) != 0 ||
            std::rename(QFile::encodeName(link).constData(), QFile::encodeName(installation.current()).constData()) != 0) {
            // `current` still names what it did before, so the new folder goes and the copy set
            // aside returns to its name.
            QFile::remove(link);
            releaseRemoveTree(release);
            if (replacing) QDir().rename(aside, release);
            throw std::runtime_error("no se pudo cambiar a la versión nueva");
        }
        // Its first start is watched: one that ends before the window shows brings the
        // release that was current back (engine/first_start).
        if (!previous.isEmpty() && previous != QFileInfo(release).canonicalFilePath())
            vok::engine::first_start::markPending(installation.root, version,
                                                 QStringLiteral("releases/") + QFileInfo(previous).fileName());
    } catch (...) {
        if (!placed) releaseRemoveTree(partial);
        throw;
    }

    // The release that was current stays for going back, and the running one while it
    // runs; older ones go.
    const QString keptNew = QFileInfo(release).canonicalFilePath();
    // Hidden folders are listed too, so leftovers under any name are swept.
    const QFileInfoList folders =
        QDir(releases).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& folder : folders) {
        const QString path = folder.canonicalFilePath();
        // Canonical paths are compared on both sides. With 1.0, 1.1 and 1.2 present, 1.1 running,
        // `current` on 1.2 and 1.3 installed, only 1.0 is deleted.
        if (path == keptNew || (!previous.isEmpty() && path == previous) || path == installation.running) continue;
        // Removed by its own path, not the resolved one, so a link in this folder loses only
        // itself.
        releaseRemoveTree(folder.absoluteFilePath());
    }
    co_return release;
}

}  // namespace release_install
