/*
 * Sends one byte stream to a print queue as a raw job and reports each failure as an exception
 * with a short Spanish reason. printBytes checks its arguments, runs runJob on a one-thread pool,
 * brings a failure back as an exception_ptr and rethrows it in the awaiting coroutine. runJob
 * makes the I/O calls in a fixed order, then polls the job's state until the queue is printing it
 * or notPrintingReason finds an obstacle. failureReason and failureText turn the caught exception
 * into text.
 */
#include "printing/raw_printer_service.h"

#include <stdexcept>

#include <cups/ipp.h>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

RawPrinterException::RawPrinterException(QString message, std::optional<int> code, std::optional<qint64> bytesWritten,
                                         std::optional<qint64> bytesExpected)
    : message_(std::move(message)), code_(code), written_(bytesWritten), expected_(bytesExpected) {
    // what() returns a pointer into this string, so it is built once here, after the members
    // toString() reads are set.
    what_ = toString().toStdString();
}

RawPrinterException RawPrinterException::notPrinted(const QString& printerName, const QString& reason) {
    // No code and no counts are passed, so toString() is the bare message. The reason is also kept
    // apart, so that failureText can add its own prefix without doubling it.
    RawPrinterException e(QStringLiteral("No se pudo imprimir en ") + printerName + QStringLiteral(": ") + reason);
    e.reason_ = reason;
    return e;
}

QString RawPrinterException::reason() const {
    if (!reason_.isEmpty()) return reason_;
    if (code_ == int(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)) return QStringLiteral("la impresora no acepta trabajos");
    return toString();
}

QString RawPrinterException::toString() const {
    QStringList parts{message_};
    if (code_) parts << QString::asprintf("CUPS=0x%04X", uint(*code_));
    if (written_ && expected_) parts << QStringLiteral("bytes=%1/%2").arg(*written_).arg(*expected_);
    return parts.join(QLatin1Char(' '));
}

namespace {

QString rawStepMessage(const char* text, const QString& printerName) {
    return QString::fromUtf8(text) + QStringLiteral(" \"") + printerName + QStringLiteral("\".");
}

// One pool of one thread: jobs queue up and never interleave.
QThreadPool& rawJobPool() {
    // The pool is allocated once and never deleted: a QThreadPool destructor waits for its running
    // jobs, which would hold up the program's exit.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

}  // namespace

namespace {
void rawCheckArguments(const QByteArray& bytes, const QString& printerName) {
    if (printerName.trimmed().isEmpty()) throw std::invalid_argument("printerName no puede estar vacio.");
    if (bytes.isEmpty()) throw std::invalid_argument("No hay datos para imprimir.");
}
}  // namespace

void RawPrinterService::runJob(RawPrinterIo& io, const QByteArray& bytes, const QString& docName,
                               const QString& printerName) {
    rawCheckArguments(bytes, printerName);

    // These flags tell the handler how far the job got: nothing is closed unless open succeeded,
    // and nothing is cancelled unless a job was created.
    bool opened = false;
    bool jobOpen = false;
    try {
        if (!io.open(printerName))
            throw RawPrinterException(rawStepMessage("No se pudo abrir la impresora", printerName), io.lastError());
        opened = true;
        if (io.createJob(docName) <= 0)
            throw RawPrinterException(rawStepMessage("No se pudo iniciar el trabajo RAW en", printerName), io.lastError());
        jobOpen = true;
        if (!io.startDocument(docName))
            throw RawPrinterException(rawStepMessage("No se pudo iniciar la pagina en", printerName), io.lastError());
        qint64 written = 0;
        const bool ok = io.write(bytes, &written);
        // A short write counts as a failure even when the call answered true. Then there is no
        // error code to report, and the counts tell the story: 100 of 250 bytes gives
        // "bytes=100/250".
        if (!ok || written != bytes.size())
            throw RawPrinterException(rawStepMessage("No se pudo escribir el ticket RAW completo en", printerName),
                                      ok ? std::nullopt : std::optional<int>(io.lastError()), written, bytes.size());
        if (!io.finishDocument())
            throw RawPrinterException(rawStepMessage("No se pudo finalizar el trabajo RAW en", printerName), io.lastError());
        // Taken is not printed: a stopped queue keeps the job, a held one waits for a release.
        for (int waited = 0;; waited += kStatePollMs) {
            // waited adds up the pauses only, not the time spent in this call. With 50 ms steps
            // and a limit of 3000 ms, an idle queue is read at most 61 times with 60 pauses
            // between.
            const RawJobState state = io.jobState();
            const QString reason = notPrintingReason(state);
            if (!reason.isEmpty()) throw RawPrinterException::notPrinted(printerName, reason);
            // A state the spooler would not tell leaves the job as taken.
            if (state.job == RawJobState::Job::Processing || state.job == RawJobState::Job::Completed ||
                state.job == RawJobState::Job::Unknown)
                break;
            // Behind another job of a working queue it prints in its turn.
            if (state.queueBusy && waited >= kStateWaitMs) break;
            // A busy queue has left the loop by now, so this is a pending job that an idle queue
            // did not pick up in time. The throw leads to the cancel below.
            if (waited >= kStateWaitMs)
                throw RawPrinterException::notPrinted(printerName, QStringLiteral("el trabajo sigue en espera en la cola"));
            io.pause(kStatePollMs);
        }
        jobOpen = false;
    } catch (...) {
        // Cancel comes before close, while the queue is still open. It also covers a fully written
        // job the queue is keeping, which could otherwise print later.
        if (jobOpen) io.cancelJob();
        if (opened) io.close();
        throw;
    }
    // Kept outside the try, so an exception from this close cannot reach the handler and close a
    // second time.
    io.close();
}

QString RawPrinterService::notPrintingReason(const RawJobState& state) {
    using Job = RawJobState::Job;
    const QString why = state.reasons.isEmpty() ? QString() : QStringLiteral(" (") + state.reasons + QLatin1Char(')');
    // The job's own state decides first; the queue's flags matter only for Pending and Unknown. A
    // pending job in a stopped queue with reasons "x" gives "la impresora está detenida (x)",
    // while a job already processing gives an empty string whatever the flags say.
    switch (state.job) {
    case Job::Held: return QStringLiteral("el trabajo quedó retenido en la cola") + why;
    case Job::Stopped: return QString::fromUtf8("el trabajo quedó detenido en la cola") + why;
    case Job::Canceled: return QStringLiteral("el trabajo fue cancelado") + why;
    case Job::Aborted: return QStringLiteral("el sistema de impresión abortó el trabajo") + why;
    case Job::Processing:
    case Job::Completed: return QString();
    case Job::Pending:
    case Job::Unknown: break;
    }
    if (state.queueStopped) return QString::fromUtf8("la impresora está detenida") + why;
    if (!state.queueAccepting) return QStringLiteral("la impresora no acepta trabajos") + why;
    return QString();
}

QString RawPrinterService::failureReason(const std::exception_ptr& failure) {
    try {
        // Rethrowing is the way to get at the type behind the pointer, which must not be null. The
        // RawPrinterException handler has to precede the std::exception one, its base class, or
        // reason() would never be used.
        std::rethrow_exception(failure);
    } catch (const RawPrinterException& e) {
        return e.reason();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Error desconocido");
}

QString RawPrinterService::failureText(const std::exception_ptr& failure, const QString& printerName) {
    return QStringLiteral("No se pudo imprimir en ") + printerName + QStringLiteral(": ") + failureReason(failure);
}

QCoro::Task<void> RawPrinterService::printBytes(QByteArray bytes, QString docName, QString printerName, IoFactory makeIo) {
    // Bad arguments fail before any spooler is reached.
    rawCheckArguments(bytes, printerName);
    // An empty std::function tests as false, which is how the default argument selects libcups.
    if (!makeIo) makeIo = makeCupsRawPrinterIo;
    // The lambda owns copies of its data, and the I/O object is created, used and destroyed on the
    // worker. Exceptions travel as the result value, so the original type reaches the caller.
    QFuture<std::exception_ptr> done = QtConcurrent::run(&rawJobPool(), [bytes, docName, printerName, makeIo]() {
        try {
            const std::unique_ptr<RawPrinterIo> io = makeIo();
            runJob(*io, bytes, docName, printerName);
            return std::exception_ptr();
        } catch (...) {
            return std::current_exception();
        }
    });
    const std::exception_ptr failure = co_await done;
    if (failure) std::rethrow_exception(failure);
}
