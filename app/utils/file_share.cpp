/*
 * Writes a file held in memory to a private folder and passes its path to the share plugin. Each
 * share gets a new subfolder, which stays on disk after share() returns, and removeOldFolders()
 * clears those that have aged. Both sides rely on privateFolder() and on the "share-" name
 * pattern.
 */
#include "utils/file_share.h"

#include <stdexcept>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "engine/plugin_registry.h"

FileShare::~FileShare() = default;

namespace {

// A name without folders, so that a stored path cannot lead the file elsewhere.
QString fileShareSafeName(const QString& name) {
    // "../../x.pdf" becomes "x.pdf". A backslash is an ordinary character in Linux file names, so
    // fileName() leaves it in and it is replaced here. "a/" and "a/.." leave nothing usable and
    // become "archivo".
    QString n = QFileInfo(name).fileName();
    n.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..")) n = QStringLiteral("archivo");
    return n;
}

class PluginFileShare final : public FileShare {
public:
    Result share(QWidget* parent, const QByteArray& bytes, const QString& fileName, const QString&) override {
        auto* plugin = vok::engine::PluginRegistry::instance().get<vok::engine::SharePlugin>();
        // Checked before writing, so that no file is left behind when there is nobody to take it.
        if (!plugin) throw std::runtime_error("No hay un servicio para compartir archivos");
        const QString path = writePrivateFile(bytes, fileName);
        const auto r = plugin->shareFiles({path}, fileShareSafeName(fileName), parent);
        if (r == vok::engine::SharePlugin::Result::Unavailable)
            throw std::runtime_error("No se pudo compartir el archivo");
        // Any result other than Success and Unavailable counts as the user having closed the
        // chooser.
        return r == vok::engine::SharePlugin::Result::Success ? Result::Shared : Result::Dismissed;
    }
};

FileShare* fileShareOverride = nullptr;

}  // namespace

FileShare& FileShare::instance() {
    if (fileShareOverride) return *fileShareOverride;
    static PluginFileShare plugin;
    return plugin;
}

void FileShare::setInstance(FileShare* share) { fileShareOverride = share; }

QString FileShare::writePrivateFile(const QByteArray& bytes, const QString& fileName) {
    const QString base = privateFolder();
    if (!QDir().mkpath(base)) throw std::runtime_error("No se pudo crear la carpeta de archivos compartidos");
    // mkpath creates folders with the default permissions, so access is narrowed here; this also
    // covers a folder that already existed.
    QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The six X are replaced with random characters, so two shares of "recibo.pdf" do not
    // overwrite each other.
    QTemporaryDir dir(base + QStringLiteral("/share-XXXXXX"));  // created with mode 0700
    if (!dir.isValid()) throw std::runtime_error("No se pudo crear la carpeta de archivos compartidos");
    // Kept afterwards: the application chosen to open it may read it later.
    dir.setAutoRemove(false);
    QFile file(dir.filePath(fileShareSafeName(fileName)));
    // flush() forces buffered data out, so that a full disk shows up here as an error instead of
    // passing unnoticed at close().
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error(QStringLiteral("No se pudo escribir el archivo: %1").arg(file.errorString()).toStdString());
    file.close();
    return file.fileName();
}

int FileShare::removeOldFolders(const QDateTime& now, qint64 maxAgeSeconds) {
    // Must stay in step with the template in writePrivateFile(), or old folders are no longer
    // recognised.
    static const QRegularExpression ownName(QStringLiteral("^share-[A-Za-z0-9]{6}$"));
    const QDateTime limit = now.addSecs(-maxAgeSeconds);
    int removed = 0;
    // Only real folders of the share pattern: a link or another file is left alone.
    const QDir base(privateFolder());
    for (const QFileInfo& info : base.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden)) {
        if (info.isSymLink() || !ownName.match(info.fileName()).hasMatch()) continue;
        // With the default age a folder changed 25 hours ago goes, while one changed exactly 24
        // hours ago stays.
        if (info.lastModified() >= limit) continue;
        if (QDir(info.absoluteFilePath()).removeRecursively()) ++removed;
    }
    return removed;
}

QString FileShare::privateFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share/vok");
    return base + QStringLiteral("/compartidos");
}
