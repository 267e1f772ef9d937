#pragma once

// A real cupsd of the test's own: its configuration, state, spool and logs in a
// temporary folder, listening on a local socket there. While it runs, CUPS_SERVER
// points at that socket, so libcups and QPrinterInfo see only its queues.

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vok::test {

class CupsTestServer {
public:
    CupsTestServer() = default;
    ~CupsTestServer();
    CupsTestServer(const CupsTestServer&) = delete;
    CupsTestServer& operator=(const CupsTestServer&) = delete;

    // Starts cupsd and waits for its socket; false (with the reason) when it cannot.
    bool start(QString* error);
    void stop();

    QString socketPath() const;

    // A raw queue sending to a socket printer on 127.0.0.1, enabled and accepting.
    bool addQueue(const QString& name, quint16 port, const QString& description = QString(), QString* error = nullptr);
    // The same with a driver (a small PPD) whose make and model CUPS then reports.
    bool addDriverQueue(const QString& name, quint16 port, const QString& makeAndModel, QString* error = nullptr);
    bool setDefault(const QString& name, QString* error = nullptr);
    // The queue stays enabled but turns new jobs away.
    bool rejectJobs(const QString& name, QString* error = nullptr);
    // The queue takes jobs but prints none (disabled).
    bool stopQueue(const QString& name, QString* error = nullptr);
    // The queue takes jobs and holds each until it is released.
    bool holdJobs(const QString& name, QString* error = nullptr);

    struct Job {
        int id = 0;
        QString title;
        QString format;
        int state = 0;  // ipp_jstate_t
    };
    QList<Job> completedJobs(const QString& queue) const { return jobs(queue, true); }
    QList<Job> jobs(const QString& queue, bool completedOnly = false) const;
    // The jobs still waiting or printing.
    QList<Job> activeJobs(const QString& queue) const;
    // One job attribute as text ("copies", "page-ranges", "sides"); empty when unset.
    QString jobAttribute(int jobId, const char* attribute) const;

private:
    bool runTool(const QString& program, const QStringList& args, QString* error) const;

    QTemporaryDir dir_;
    QProcess cupsd_;
    QByteArray previousServer_;
    bool hadPreviousServer_ = false;
    bool running_ = false;
};

}  // namespace vok::test
