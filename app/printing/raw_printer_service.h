#pragma once

// One finished ESC/POS stream to a system print queue as a raw job, so that the queue
// hands the bytes to the device unchanged. The queue calls go through a small I/O
// interface (libcups, or a scripted one in tests) and run on a worker thread, one job
// at a time, so that a slow spooler never freezes the window.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

// A failed raw job: the message names the step and the queue; the code is the
// spooler's last error; the counts say how much of the stream went out. A job the
// spooler took but will not print (held, stopped queue) carries the reason instead.
class RawPrinterException : public std::exception {
public:
    RawPrinterException(QString message, std::optional<int> code = std::nullopt,
                        std::optional<qint64> bytesWritten = std::nullopt,
                        std::optional<qint64> bytesExpected = std::nullopt);
    // "No se pudo imprimir en <printer>: <reason>".
    static RawPrinterException notPrinted(const QString& printerName, const QString& reason);

    const QString& message() const { return message_; }
    // Why, in a few words: the reason of a job not printed, "la impresora no acepta
    // trabajos" for a queue that turned the job away, else the whole toString().
    QString reason() const;
    std::optional<int> code() const { return code_; }
    std::optional<qint64> bytesWritten() const { return written_; }
    std::optional<qint64> bytesExpected() const { return expected_; }

    // The message, then "CUPS=0x…" with the code, then "bytes=written/expected".
    QString toString() const;
    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString message_;
    std::optional<int> code_;
    std::optional<qint64> written_;
    std::optional<qint64> expected_;
    QString reason_;
    std::string what_;
};

// What the spooler made of a job it took, and the state of its queue.
struct RawJobState {
    enum class Job { Unknown, Pending, Held, Processing, Stopped, Canceled, Aborted, Completed };
    Job job = Job::Unknown;
    bool queueStopped = false;
    bool queueAccepting = true;
    bool queueBusy = false;  // printing another job
    QString reasons{};       // what the queue says of its state, for the message
};

// The spooler calls of one job, in the order a job makes them. Each call that can fail
// answers false (or job id 0); lastError() is the error read right after that call.
class RawPrinterIo {
public:
    virtual ~RawPrinterIo() = default;
    virtual bool open(const QString& printerName) = 0;
    virtual int createJob(const QString& docName) = 0;  // the job id, 0 on failure
    virtual bool startDocument(const QString& docName) = 0;
    virtual bool write(const QByteArray& bytes, qint64* written) = 0;
    virtual bool finishDocument() = 0;
    // A job that failed after it was created is cancelled, so half a ticket never prints.
    virtual void cancelJob() = 0;
    // Read after the document was finished, as often as the job needs.
    virtual RawJobState jobState() = 0;
    // Between two readings of the state.
    virtual void pause(int milliseconds) = 0;
    virtual void close() = 0;
    virtual int lastError() const = 0;
};

// The I/O on libcups: the queue looked up by name, a job created on it, one raw
// document streamed into it.
std::unique_ptr<RawPrinterIo> makeCupsRawPrinterIo();

class RawPrinterService {
public:
    RawPrinterService() = delete;

    using IoFactory = std::function<std::unique_ptr<RawPrinterIo>()>;

    // Completes when the whole stream was spooled and the queue is printing it (or has
    // printed it); fails with std::invalid_argument on a blank printer name or no bytes,
    // with RawPrinterException when a step fails or the spooler keeps the job without
    // printing it (held, queue stopped or refusing): such a job is cancelled, so that it
    // does not come out later beside the copy printed elsewhere. The factory is called
    // on the worker thread; by default it gives the libcups I/O.
    static QCoro::Task<void> printBytes(QByteArray bytes, QString docName, QString printerName,
                                        IoFactory makeIo = {});

    // The job itself, on the calling thread.
    static void runJob(RawPrinterIo& io, const QByteArray& bytes, const QString& docName, const QString& printerName);

    // How long a job may wait in an idle queue before it counts as not printed.
    static constexpr int kStateWaitMs = 3000;
    static constexpr int kStatePollMs = 50;
    // Why a job in that state will not print; empty while it may still print.
    static QString notPrintingReason(const RawJobState& state);

    // Why printBytes failed, in a few words (RawPrinterException::reason, else the text).
    static QString failureReason(const std::exception_ptr& failure);
    // "No se pudo imprimir en <printer>: <why>".
    static QString failureText(const std::exception_ptr& failure, const QString& printerName);
};
