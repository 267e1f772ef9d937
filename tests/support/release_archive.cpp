/*
 * Turns lists of archive entries into gzip-compressed tar files through libarchive, and builds the
 * list for a small release whose program is a shell script. The list from stubRelease can go to
 * writeTarGz as it is. Entries are written in list order, so each folder there comes before what
 * it holds.
 */
#include "support/release_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFile>

namespace vok::test {

bool writeTarGz(const QString& path, const QList<ArchiveEntry>& entries) {
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    bool ok = archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const ArchiveEntry& e : entries) {
        if (!ok) break;
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, e.name.toUtf8().constData());
        // A link wins over `folder` when both are set, and its mode is fixed at 0777.
        if (!e.link.isEmpty()) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink_utf8(entry, e.link.toUtf8().constData());
            archive_entry_set_perm(entry, 0777);
        } else if (e.folder) {
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, e.mode);
            archive_entry_set_size(entry, e.data.size());
        }
        ok = archive_write_header(a, entry) == ARCHIVE_OK;
        // Only files with content write data; a short write counts as a failure.
        if (ok && e.link.isEmpty() && !e.folder && !e.data.isEmpty())
            ok = archive_write_data(a, e.data.constData(), size_t(e.data.size())) == e.data.size();
        archive_entry_free(entry);
    }
    // The close stands first in the && so that it runs even after a failed entry.
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

QList<ArchiveEntry> stubRelease(const QString& top, const QString& answer, int delaySeconds) {
    QByteArray script = "#!/bin/sh\n";
    if (delaySeconds > 0) script += "sleep " + QByteArray::number(delaySeconds) + "\n";
    script += "echo '" + answer.toUtf8() + "'\n";
    // The link target is relative to data/, so it leads to the script in `top`.
    return {ArchiveEntry::dir(top), ArchiveEntry::file(top + QStringLiteral("/nubra_vok"), script, 0755),
            ArchiveEntry::dir(top + QStringLiteral("/data")),
            ArchiveEntry::file(top + QStringLiteral("/data/app.so"), QByteArray("biblioteca")),
            ArchiveEntry::symlink(top + QStringLiteral("/data/programa"), QStringLiteral("../nubra_vok"))};
}

}  // namespace vok::test
