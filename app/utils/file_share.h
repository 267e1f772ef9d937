#pragma once

// Hands a file made in memory (a PDF, a receipt picture) to the desktop's share
// facility. The bytes are written in a private folder of the program (mode 0700),
// each share in a folder of its own, so no other user can read or replace them and
// the file keeps its name.

#include <QByteArray>
#include <QString>

#include "core/qt_fwd.h"

class QDateTime;

class FileShare {
public:
    enum class Result { Shared, Dismissed };

    virtual ~FileShare();
    // Throws std::runtime_error with a Spanish text when the file cannot be written or
    // no share facility is available.
    virtual Result share(QWidget* parent, const QByteArray& bytes, const QString& fileName, const QString& mimeType) = 0;

    // The one the application uses (the share plugin); tests install a fake (not owned).
    static FileShare& instance();
    static void setInstance(FileShare* share);

    // The private folder the shared files are written in.
    static QString privateFolder();
    // Writes the bytes as `fileName` in a new folder of its own (mode 0700) under the
    // private folder and returns the file's path; throws std::runtime_error with a
    // Spanish text when it cannot.
    static QString writePrivateFile(const QByteArray& bytes, const QString& fileName);
    // Removes this program's own share folders ("share-XXXXXX" under the private folder)
    // last changed before `now` less `maxAgeSeconds`; run at start, so that the files
    // handed to other programs stay a day and do not pile up. Returns how many went.
    static int removeOldFolders(const QDateTime& now, qint64 maxAgeSeconds = 24 * 3600);
};
