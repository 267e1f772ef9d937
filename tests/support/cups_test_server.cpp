/*
 * Runs a private CUPS scheduler for tests and talks to it in two ways: queues are set up through
 * the command-line tools, jobs are read through libcups. start() prepares a folder, writes both
 * configuration files, points CUPS_SERVER at the socket inside, launches cupsd and waits until a
 * connection succeeds. The tools find the server through that variable, so the queue methods need
 * start() first; the job queries open the socket by its path, with a fresh connection for each
 * call. CUPS_SERVER belongs to the whole process, so two servers running at once would get in each
 * other's way.
 */
#include "support/cups_test_server.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cups/cups.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace vok::test {

namespace {

// Looks along PATH first, then in the sbin folders, which the PATH of an ordinary user often
// leaves out. The result is empty when the tool is in neither.
QString cupsTool(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty()) found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found;
}

bool writeCupsFile(const QString& path, const QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // write() counts bytes, so the comparison is with the UTF-8 length, not the number of
    // characters.
    return f.write(text.toUtf8()) == text.toUtf8().size();
}

// A host that begins with "/" makes libcups open a local socket, and the port plays no part. The
// attempt gives up after 2000 ms with null; otherwise the caller owns the connection and must
// httpClose it.
http_t* cupsTestConnect(const QString& socket) {
    return httpConnect2(socket.toUtf8().constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 2000, nullptr);
}

}  // namespace

CupsTestServer::~CupsTestServer() { stop(); }

QString CupsTestServer::socketPath() const { return dir_.filePath(QStringLiteral("cups.sock")); }

bool CupsTestServer::start(QString* error) {
    // Each failure leaves through here, so a cupsd that was already launched is ended before
    // start() returns false.
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        stop();
        return false;
    };
    const QString cupsd = cupsTool(QStringLiteral("cupsd"));
    if (cupsd.isEmpty()) return fail(QStringLiteral("cupsd not found (the Debian package cups)"));
    if (cupsTool(QStringLiteral("lpadmin")).isEmpty()) return fail(QStringLiteral("lpadmin not found"));
    if (!dir_.isValid()) return fail(QStringLiteral("no temporary folder"));

    // The backend runs as another user (lp) and must reach the spool files inside.
    const QString root = dir_.path();
    // QTemporaryDir creates its folder for the owner alone; this lets the others read and enter
    // it, but not write.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QDir d(root);
    for (const char* sub : {"bin", "bin/backend", "spool", "spool/tmp", "cache", "state", "log"})
        if (!d.mkpath(QString::fromLatin1(sub))) return fail(QStringLiteral("cannot create ") + QString::fromLatin1(sub));

    // The system's filters and helpers, but of the backends only the socket one.
    const QDir system(QStringLiteral("/usr/lib/cups"));
    // "backend" is skipped so that bin/backend stays the real folder made above, holding only what
    // is linked into it below.
    for (const QString& entry : system.entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
        if (entry == QLatin1String("backend")) continue;
        QFile::link(system.filePath(entry), d.filePath(QStringLiteral("bin/") + entry));
    }
    // Some systems keep the installed backends in backend-available; where that file is missing,
    // the usual backend folder is tried.
    QString socketBackend = QStringLiteral("/usr/lib/cups/backend-available/socket");
    if (!QFileInfo::exists(socketBackend)) socketBackend = QStringLiteral("/usr/lib/cups/backend/socket");
    if (!QFileInfo::exists(socketBackend)) return fail(QStringLiteral("the socket backend of CUPS is missing"));
    QFile::link(socketBackend, d.filePath(QStringLiteral("bin/backend/socket")));

    // The policy lets any user do any operation without a password, which lpadmin and the other
    // tools need to run unattended. "JobPrivateValues none" keeps titles and other job details
    // readable whoever asks, and jobs() relies on that.
    const QString conf = QStringLiteral(
                             "Listen %1\n"
                             "Browsing No\n"
                             "WebInterface No\n"
                             "DefaultAuthType None\n"
                             "LogLevel warn\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n"
                             "  JobPrivateAccess all\n  JobPrivateValues none\n"
                             "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                             "  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                             "</Policy>\n")
                             .arg(socketPath());
    // One arg() call fills in every %1, so all these folders lie under the temporary root.
    QString files = QStringLiteral(
                        "ServerRoot %1\n"
                        "ServerBin %1/bin\n"
                        "RequestRoot %1/spool\n"
                        "TempDir %1/spool/tmp\n"
                        "CacheDir %1/cache\n"
                        "StateDir %1/state\n"
                        "ErrorLog %1/log/error_log\n"
                        "AccessLog %1/log/access_log\n"
                        "PageLog %1/log/page_log\n"
                        "FileDevice No\n")
                        .arg(root);
    if (::getuid() != 0) {
        // Without root, cupsd and its backends run as the one user there is.
        if (const passwd* pw = ::getpwuid(::getuid())) files += QStringLiteral("User %1\n").arg(QString::fromLocal8Bit(pw->pw_name));
        if (const group* gr = ::getgrgid(::getgid())) files += QStringLiteral("Group %1\n").arg(QString::fromLocal8Bit(gr->gr_name));
    }
    if (!writeCupsFile(d.filePath(QStringLiteral("cupsd.conf")), conf) ||
        !writeCupsFile(d.filePath(QStringLiteral("cups-files.conf")), files))
        return fail(QStringLiteral("cannot write the configuration"));

    // qgetenv gives an empty array both for an unset variable and for an empty one; the flag keeps
    // the two apart.
    hadPreviousServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
    previousServer_ = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socketPath().toUtf8());
    // Null drops the server libcups had settled on, so that it takes the name from CUPS_SERVER
    // again.
    cupsSetServer(nullptr);

    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // "-f" keeps cupsd in the foreground. Without it cupsd would detach, and cupsd_ would no
    // longer stand for the process that stop() has to end.
    cupsd_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d.filePath(QStringLiteral("cupsd.conf")),
                         QStringLiteral("-s"), d.filePath(QStringLiteral("cups-files.conf"))});
    if (!cupsd_.waitForStarted(5000)) return fail(QStringLiteral("cupsd did not start: ") + cupsd_.errorString());
    // Set before the wait below, so that a failure there makes stop() end the process.
    running_ = true;

    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (cupsd_.state() != QProcess::Running) break;
        // The socket file can exist before cupsd answers on it, so only a connection that succeeds
        // counts as started.
        if (QFileInfo::exists(socketPath())) {
            if (http_t* http = cupsTestConnect(socketPath())) {
                httpClose(http);
                return true;
            }
        }
        QThread::msleep(50);
    }
    QString log = QString::fromLocal8Bit(cupsd_.readAll());
    QFile errors(d.filePath(QStringLiteral("log/error_log")));
    // The last 2000 bytes of the error log go into the reason, read here because the folder goes
    // away with this object.
    if (errors.open(QIODevice::ReadOnly)) log += QString::fromLocal8Bit(errors.readAll().right(2000));
    return fail(QStringLiteral("cupsd is not answering on its socket: ") + log);
}

void CupsTestServer::stop() {
    if (running_) {
        cupsd_.terminate();
        // cupsd gets 5 seconds to end by itself, then it is killed and given 2 more. The
        // destructor comes through here before the members go, so the process is dealt with before
        // its folder is removed.
        if (!cupsd_.waitForFinished(5000)) {
            cupsd_.kill();
            cupsd_.waitForFinished(2000);
        }
        running_ = false;
    }
    if (hadPreviousServer_) qputenv("CUPS_SERVER", previousServer_);
    else qunsetenv("CUPS_SERVER");
    hadPreviousServer_ = false;
    previousServer_.clear();
    cupsSetServer(nullptr);
}

// No server is named in the arguments: the child inherits CUPS_SERVER from this process. Success
// takes an end within 15 seconds, no crash and exit code 0; otherwise the tool's own output goes
// into the error.
bool CupsTestServer::runTool(const QString& program, const QStringList& args, QString* error) const {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(cupsTool(program), args);
    const bool ok = p.waitForFinished(15000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && error) *error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()) + p.errorString();
    return ok;
}

bool CupsTestServer::addQueue(const QString& name, quint16 port, const QString& description, QString* error) {
    QStringList args{QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                     QStringLiteral("socket://127.0.0.1:%1").arg(port)};
    if (!description.isEmpty()) args << QStringLiteral("-D") << description;
    return runTool(QStringLiteral("lpadmin"), args, error);
}

bool CupsTestServer::addDriverQueue(const QString& name, quint16 port, const QString& makeAndModel, QString* error) {
    // The queue's name is part of the file name, so queues with different names do not overwrite
    // each other's PPD.
    const QString ppd = dir_.filePath(QStringLiteral("driver-") + name + QStringLiteral(".ppd"));
    // The make and model fills the product, model and both nickname entries. The Duplex group
    // gives the queue two-sided choices, which a raw queue does not offer.
    const QString text = QStringLiteral(
                             "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                             "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"DRIVER.PPD\"\n"
                             "*Manufacturer: \"Test\"\n*Product: \"(%1)\"\n*ModelName: \"%1\"\n"
                             "*ShortNickName: \"%1\"\n*NickName: \"%1\"\n*PSVersion: \"(3010.000) 0\"\n"
                             "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
                             "*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n"
                             "*TTRasterizer: Type42\n*OpenUI *PageSize: PickOne\n*DefaultPageSize: Letter\n"
                             "*PageSize Letter: \"<</PageSize[612 792]>>setpagedevice\"\n*CloseUI: *PageSize\n"
                             "*DefaultImageableArea: Letter\n*ImageableArea Letter: \"0 0 612 792\"\n"
                             "*DefaultPaperDimension: Letter\n*PaperDimension Letter: \"612 792\"\n"
                             "*OpenUI *Duplex/2-Sided Printing: PickOne\n*DefaultDuplex: None\n"
                             "*Duplex None/Off: \"<</Duplex false>>setpagedevice\"\n"
                             "*Duplex DuplexNoTumble/Long Edge: \"<</Duplex true/Tumble false>>setpagedevice\"\n"
                             "*Duplex DuplexTumble/Short Edge: \"<</Duplex true/Tumble true>>setpagedevice\"\n"
                             "*CloseUI: *Duplex\n")
                             .arg(makeAndModel);
    if (!writeCupsFile(ppd, text)) {
        if (error) *error = QStringLiteral("cannot write ") + ppd;
        return false;
    }
    return runTool(QStringLiteral("lpadmin"),
                   {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                    QStringLiteral("socket://127.0.0.1:%1").arg(port), QStringLiteral("-P"), ppd},
                   error);
}

bool CupsTestServer::setDefault(const QString& name, QString* error) {
    return runTool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name}, error);
}

bool CupsTestServer::rejectJobs(const QString& name, QString* error) {
    return runTool(QStringLiteral("cupsreject"), {name}, error);
}

bool CupsTestServer::stopQueue(const QString& name, QString* error) {
    return runTool(QStringLiteral("cupsdisable"), {name}, error);
}

// The option is a default of the queue, so it applies to jobs that arrive without a hold setting
// of their own.
bool CupsTestServer::holdJobs(const QString& name, QString* error) {
    return runTool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-o"),
                                               QStringLiteral("job-hold-until-default=indefinite")},
                   error);
}

QList<CupsTestServer::Job> CupsTestServer::activeJobs(const QString& queue) const {
    QList<Job> out;
    // IPP numbers the job states from 3, pending, to 9, completed; 7 and 8 are canceled and
    // aborted, so everything from 7 up is over.
    for (const Job& j : jobs(queue))
        if (j.state < 7) out << j;  // pending, held, processing or stopped
    return out;
}

QString CupsTestServer::jobAttribute(int jobId, const char* attribute) const {
    http_t* http = cupsTestConnect(socketPath());
    if (!http) return QString();
    const QByteArray uri = QByteArrayLiteral("ipp://localhost/jobs/") + QByteArray::number(jobId);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    QString out;
    // cupsDoRequest frees the request itself, even when it fails, so only the reply is deleted
    // here.
    if (ipp_t* reply = cupsDoRequest(http, request, "/")) {
        // IPP_TAG_ZERO accepts a value of any type, so numbers, ranges and keywords all come back
        // as text.
        if (ipp_attribute_t* a = ippFindAttribute(reply, attribute, IPP_TAG_ZERO)) {
            // A value longer than 255 bytes is cut to fit.
            char text[256];
            ippAttributeString(a, text, sizeof text);
            out = QString::fromUtf8(text);
        }
        ippDelete(reply);
    }
    httpClose(http);
    return out;
}

QList<CupsTestServer::Job> CupsTestServer::jobs(const QString& queue, bool completedOnly) const {
    QList<Job> out;
    http_t* http = cupsTestConnect(socketPath());
    if (!http) return out;
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users, not just the caller's. The completed choice covers
    // every job that is over, canceled and aborted ones included. An error gives -1, so the loop
    // does not run and the list stays empty.
    const int n = cupsGetJobs2(http, &jobs, queue.toUtf8().constData(), 0,
                               completedOnly ? CUPS_WHICHJOBS_COMPLETED : CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < n; ++i)
        out.append({jobs[i].id, QString::fromUtf8(jobs[i].title), QString::fromUtf8(jobs[i].format), int(jobs[i].state)});
    // The titles and formats were copied into QStrings above, because this call frees the
    // originals.
    cupsFreeJobs(n, jobs);
    httpClose(http);
    return out;
}

}  // namespace vok::test
