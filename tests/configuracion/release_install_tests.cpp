/*
 * Tries out the updater on a throwaway installation in a temporary folder. The install tests write
 * a small tar.gz, run it through installError(), which turns the asynchronous result into a text
 * that is empty on success, and then look at the disk: where `current` points, which releases
 * remain and whether a `.partial` folder was left. A release is unpacked under that temporary name
 * and has to answer for itself before `current` moves to it. A refusal at any of the tested stages
 * must therefore leave the old release in place.
 */
#include <csignal>

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "core/release_install.h"
#include "support/release_archive.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::ArchiveEntry;

namespace {

// An installation as install.sh leaves it: releases 1.6.4 and 1.6.5.58, `current` on the
// second, which is also the running one.
struct InstalacionPrueba {
    // Deletes the whole tree when the fixture goes, so no test sees the releases of another.
    QTemporaryDir dir;
    release_install::Installation installation;

    InstalacionPrueba() {
        installation.root = dir.filePath(QStringLiteral("nubra-vok"));
        for (const QString& v : {QStringLiteral("1.6.4"), QStringLiteral("1.6.5.58")})
            QDir().mkpath(installation.releases() + QLatin1Char('/') + v);
        // The target is relative, so it is resolved from the folder that holds the link, which is
        // the root.
        QFile::link(QStringLiteral("releases/1.6.5.58"), installation.current());
        // Taken after the folders are made: canonicalFilePath() returns an empty text for a path
        // that does not exist.
        installation.running = QFileInfo(installation.releases() + QStringLiteral("/1.6.5.58")).canonicalFilePath();
    }
    // symLinkTarget() gives an absolute path even though the link is relative, so it can be
    // compared with release().
    QString currentTarget() const { return QFileInfo(installation.current()).symLinkTarget(); }
    QString release(const QString& v) const { return installation.releases() + QLatin1Char('/') + v; }
    QString archive(const QList<ArchiveEntry>& entries) const {
        const QString path = dir.filePath(QStringLiteral("paquete.tar.gz"));
        // Each call reuses one file name, so the earlier archive is removed first. An empty path
        // is returned when writing fails.
        QFile::remove(path);
        return vok::test::writeTarGz(path, entries) ? path : QString();
    }
};

// Returns the message of the failure, or an empty text when the install succeeds. The time limit
// bounds how long the new release may take to answer; one test shortens it to 300 ms.
QString installError(const InstalacionPrueba& t, const QString& archive, const QString& version, int timeoutMs = 15000) {
    try {
        vok::test::wait(release_install::install(t.installation, archive, version, timeoutMs));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

}  // namespace

class ReleaseInstallTest : public QObject {
    Q_OBJECT
private slots:
    // A good archive becomes the current release; the one before stays, older ones go.
    void aVerifiedReleaseBecomesCurrent() {
        InstalacionPrueba t;
        const QString archive = t.archive(vok::test::stubRelease(QStringLiteral("nubra-vok-1.7.0"), QStringLiteral("1.7.0")));
        QVERIFY(!archive.isEmpty());
        QCOMPARE(installError(t, archive, QStringLiteral("1.7.0")), QString());
        QCOMPARE(t.currentTarget(), t.release(QStringLiteral("1.7.0")));
        QVERIFY(QFileInfo(t.release(QStringLiteral("1.7.0")) + QStringLiteral("/nubra_vok")).isExecutable());
        // A link that stays inside the release is unpacked as a link; only links leading out are
        // refused, as the table below shows.
        QVERIFY(QFileInfo(t.release(QStringLiteral("1.7.0")) + QStringLiteral("/data/programa")).isSymLink());
        QVERIFY(QFileInfo::exists(t.release(QStringLiteral("1.6.5.58"))));
        QVERIFY(!QFileInfo::exists(t.release(QStringLiteral("1.6.4"))));
        QVERIFY(!QFileInfo::exists(t.release(QStringLiteral("1.7.0.partial"))));
        // The temporary name of the new link must not be left behind once `current` has been
        // switched.
        QVERIFY(!QFileInfo::exists(t.installation.root + QStringLiteral("/current.nuevo")));

        // The next update keeps 1.7.0 (now the one before) and the running 1.6.5.58.
        const QString next = t.archive(vok::test::stubRelease(QStringLiteral("nubra-vok-1.8"), QStringLiteral("1.8")));
        QCOMPARE(installError(t, next, QStringLiteral("1.8")), QString());
        QCOMPARE(t.currentTarget(), t.release(QStringLiteral("1.8")));
        QVERIFY(QFileInfo::exists(t.release(QStringLiteral("1.7.0"))));
        QVERIFY(QFileInfo::exists(t.release(QStringLiteral("1.6.5.58"))));
    }

    // Nothing of a refused archive is kept, `current` stays and nothing lands outside.
    void refusedArchivesChangeNothing_data() {
        QTest::addColumn<QList<ArchiveEntry>>("entries");
        QTest::addColumn<QString>("version");
        // A piece of the expected message, so that a row cannot pass by being refused for some
        // other reason.
        QTest::addColumn<QString>("why");
        const QString top = QStringLiteral("nubra-vok-1.7");
        const QList<ArchiveEntry> good = vok::test::stubRelease(top, QStringLiteral("1.7"));
        // Adds one bad entry to an archive that is otherwise good, so the refusal can only come
        // from that entry.
        auto with = [&](const ArchiveEntry& extra) {
            QList<ArchiveEntry> e = good;
            e << extra;
            return e;
        };
        QTest::newRow("dot-dot") << with(ArchiveEntry::file(top + QStringLiteral("/../fuera.txt"), "x")) << "1.7" << "\"..\"";
        QTest::newRow("absolute") << with(ArchiveEntry::file(QStringLiteral("/tmp/vok-fuera.txt"), "x")) << "1.7" << "ruta absoluta";
        // From the data folder, one step up is the release's top folder, the second is the folder
        // around it, and the third is outside.
        QTest::newRow("link out") << with(ArchiveEntry::symlink(top + QStringLiteral("/data/fuera"), QStringLiteral("../../..")))
                                  << "1.7" << "enlace";
        QTest::newRow("absolute link") << with(ArchiveEntry::symlink(top + QStringLiteral("/clave"), QStringLiteral("/etc/passwd")))
                                       << "1.7" << "enlace";
        QTest::newRow("two folders") << with(ArchiveEntry::file(QStringLiteral("otra/archivo"), "x")) << "1.7" << "una sola carpeta";
        QTest::newRow("no program") << QList<ArchiveEntry>{ArchiveEntry::file(top + QStringLiteral("/data/app.so"), "x")} << "1.7"
                                    << "nubra_vok";
        // The archive itself is good here; its version just is not the one asked for.
        QTest::newRow("another version") << good << "1.8" << "la versión 1.7 en lugar de 1.8";
        // Joined to the releases folder this would name a place next to it, so the version text
        // has to be checked before it becomes part of a path.
        QTest::newRow("version naming a folder") << good << "../1.7" << "no es válida";
        // Each link stays inside on its own; "t" followed through "s" leads two folders up.
        QTest::newRow("a chain of links out")
            << with(ArchiveEntry::symlink(top + QStringLiteral("/s"), QStringLiteral(".")))
                   + QList<ArchiveEntry>{ArchiveEntry::symlink(top + QStringLiteral("/t"), QStringLiteral("s/s/../.."))}
            << "1.7" << "enlace";
        // The program answers its version but its libraries do not load.
        QList<ArchiveEntry> broken = good;
        // Relies on stubRelease() listing the program as its second entry. The script prints 1.7
        // when asked plainly but fails with --self-check, so a check of the version alone would
        // let it through. Its text on stderr has to turn up in the reported error.
        broken[1] = ArchiveEntry::file(top + QStringLiteral("/nubra_vok"),
                                       "#!/bin/sh\n[ \"$1\" = --self-check ] && { echo 'La biblioteca de la aplicación "
                                       "no carga: app.so: invalid ELF header' >&2; exit 1; }\necho 1.7\n",
                                       0755);
        QTest::newRow("fails its self-check") << broken << "1.7" << "no carga";
    }
    void refusedArchivesChangeNothing() {
        QFETCH(QList<ArchiveEntry>, entries);
        QFETCH(QString, version);
        QFETCH(QString, why);
        InstalacionPrueba t;
        // This path is outside the temporary folder, so a file left by an earlier run would make
        // the last check fail.
        QFile::remove(QStringLiteral("/tmp/vok-fuera.txt"));
        const QString archive = t.archive(entries);
        QVERIFY(!archive.isEmpty());
        const QString error = installError(t, archive, version);
        QVERIFY2(error.contains(why), qPrintable(error));
        QCOMPARE(t.currentTarget(), t.release(QStringLiteral("1.6.5.58")));
        // Hidden entries are listed too, so a leftover whose name starts with a dot would also be
        // noticed.
        QCOMPARE(QDir(t.installation.releases()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{QStringLiteral("1.6.4"), QStringLiteral("1.6.5.58")}));
        QVERIFY(!QFileInfo::exists(t.installation.root + QStringLiteral("/fuera.txt")));
        QVERIFY(!QFileInfo::exists(t.installation.releases() + QStringLiteral("/fuera.txt")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/vok-fuera.txt")));
    }

    // The disk filling up while the release is unpacked is said as such, and the
    // installed release stays as it was. (A file size limit on the process makes the
    // writes fail as a full disk would: with no space.)
    void aFullDiskWhileUnpackingChangesNothing() {
        InstalacionPrueba t;
        QList<ArchiveEntry> entries = vok::test::stubRelease(QStringLiteral("nubra-vok-1.7"), QStringLiteral("1.7"));
        // 4 MiB of zeros pack into very little. The archive stays small, as checked below, and
        // only the unpacked file runs into the 1 MiB limit.
        entries << ArchiveEntry::file(QStringLiteral("nubra-vok-1.7/data/grande.bin"), QByteArray(4 * 1024 * 1024, '\0'));
        const QString archive = t.archive(entries);
        QVERIFY(!archive.isEmpty());
        QVERIFY(QFileInfo(archive).size() < 256 * 1024);
        rlimit before{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the installer can report.
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        // Only the soft limit is lowered. The hard one stays, so the process may raise the soft
        // limit back afterwards.
        small.rlim_cur = 1024 * 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const QString error = installError(t, archive, QStringLiteral("1.7"));
        ::setrlimit(RLIMIT_FSIZE, &before);
        // Limit and signal are put back before anything is checked: a failed check returns from
        // the test at once, and later tests would then run under the limit.
        std::signal(SIGXFSZ, oldSignal);
        QVERIFY2(error.contains(QStringLiteral("no hay espacio suficiente en el disco")), qPrintable(error));
        QCOMPARE(t.currentTarget(), t.release(QStringLiteral("1.6.5.58")));
        QCOMPARE(QDir(t.installation.releases()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{QStringLiteral("1.6.4"), QStringLiteral("1.6.5.58")}));
    }

    // The first start of the new release is marked, naming the release kept for it.
    void theNewReleasesFirstStartIsMarked() {
        InstalacionPrueba t;
        const QString archive = t.archive(vok::test::stubRelease(QStringLiteral("nubra-vok-1.7"), QStringLiteral("1.7")));
        QCOMPARE(installError(t, archive, QStringLiteral("1.7")), QString());
        QFile mark(t.installation.root + QStringLiteral("/primer-inicio"));
        QVERIFY(mark.open(QIODevice::ReadOnly));
        // The lines are the new version, the release it replaced and the state. The second is
        // relative to the root, in the same form as the target of the `current` link.
        QCOMPARE(QString::fromUtf8(mark.readAll()), QStringLiteral("1.7\nreleases/1.6.5.58\npendiente\n"));
    }

    // One install at a time: a second, started while the first checks its release, is
    // refused and leaves the first to finish.
    void aSecondInstallWhileOneRunsIsRefused() {
        InstalacionPrueba t;
        // The extra argument makes the release slow to answer, which keeps the first install busy
        // while the second is tried.
        const QString slow =
            t.archive(vok::test::stubRelease(QStringLiteral("nubra-vok-1.7"), QStringLiteral("1.7"), 1));
        // Starts as a text that is not empty, so the final comparison can pass only if the
        // coroutine really reached its success branch.
        QString firstError = QStringLiteral("sin terminar");
        bool firstDone = false;
        // The coroutine uses the captures stored in this lambda object, so the lambda needs a name
        // and has to live until the coroutine ends. Calling a temporary lambda would leave the
        // captures dangling after the first suspension.
        auto first = [&]() -> QCoro::Task<void> {
            try {
                auto installing = release_install::install(t.installation, slow, QStringLiteral("1.7"));
                co_await std::move(installing);
                firstError.clear();
            } catch (const std::exception& e) {
                firstError = QString::fromUtf8(e.what());
            }
            firstDone = true;
        };
        auto running = first();
        // The partial folder shows that the first install is under way. Polling also runs the
        // event loop, which the first install needs to get ahead.
        QTRY_VERIFY(QFileInfo::exists(t.release(QStringLiteral("1.7.partial"))));
        QVERIFY(installError(t, slow, QStringLiteral("1.7")).contains(QStringLiteral("ya hay una actualización")));
        // The first install is waited for before the test ends, because it still uses the local
        // variables above.
        QTRY_VERIFY_WITH_TIMEOUT(firstDone, 15000);
        QCOMPARE(firstError, QString());
        QCOMPARE(t.currentTarget(), t.release(QStringLiteral("1.7")));
    }

    // A release that does not answer in time is not switched to.
    void aSilentReleaseIsNotSwitchedTo() {
        InstalacionPrueba t;
        const QString archive =
            t.archive(vok::test::stubRelease(QStringLiteral("nubra-vok-1.7"), QStringLiteral("1.7"), 5));
        // The release is built to answer far later than the 300 ms allowed here.
        QVERIFY(installError(t, archive, QStringLiteral("1.7"), 300).contains(QStringLiteral("no respondió")));
        QCOMPARE(t.currentTarget(), t.release(QStringLiteral("1.6.5.58")));
        QVERIFY(!QFileInfo::exists(t.release(QStringLiteral("1.7.partial"))));
    }

    // Only a release folder of a writable installation is one the updater installs into.
    void installationOfTheRunningProgram() {
        InstalacionPrueba t;
        const std::optional<release_install::Installation> found =
            release_install::installationOf(t.release(QStringLiteral("1.6.5.58")));
        QVERIFY(found.has_value());
        // Compared in canonical form, since the temporary folder may itself be reached through a
        // link.
        QCOMPARE(found->root, QFileInfo(t.installation.root).canonicalFilePath());
        // The root holds releases but is not one, and the working folder belongs to no
        // installation; neither may be updated.
        QVERIFY(!release_install::installationOf(t.installation.root).has_value());
        QVERIFY(!release_install::installationOf(QDir::currentPath()).has_value());
        // Without write permission no new release folder can be created here, so the same path
        // that was accepted above must now be turned down.
        QFile::setPermissions(t.installation.releases(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (!QFileInfo(t.installation.releases()).isWritable())  // root writes anyway
            QVERIFY(!release_install::installationOf(t.release(QStringLiteral("1.6.5.58"))).has_value());
        // Write permission is given back so that the temporary folder can be deleted with its
        // contents.
        QFile::setPermissions(t.installation.releases(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

VOK_TEST(ReleaseInstallTest)
#include "release_install_tests.moc"
