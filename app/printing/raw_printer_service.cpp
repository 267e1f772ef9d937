#include "printing/raw_printer_service.h"

#include <stdexcept>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

RawPrinterException::RawPrinterException(QString message, std::optional<int> code, std::optional<qint64> bytesWritten,
                                         std::optional<qint64> bytesExpected)
    : message_(std::move(message)), code_(code), written_(bytesWritten), expected_(bytesExpected) {
    what_ = toString().toStdString();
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
        if (!ok || written != bytes.size())
            throw RawPrinterException(rawStepMessage("No se pudo escribir el ticket RAW completo en", printerName),
                                      ok ? std::nullopt : std::optional<int>(io.lastError()), written, bytes.size());
        if (!io.finishDocument())
            throw RawPrinterException(rawStepMessage("No se pudo finalizar el trabajo RAW en", printerName), io.lastError());
        jobOpen = false;
    } catch (...) {
        if (jobOpen) io.cancelJob();
        if (opened) io.close();
        throw;
    }
    io.close();
}

QCoro::Task<void> RawPrinterService::printBytes(QByteArray bytes, QString docName, QString printerName, IoFactory makeIo) {
    // Bad arguments fail before any spooler is reached.
    rawCheckArguments(bytes, printerName);
    if (!makeIo) makeIo = makeCupsRawPrinterIo;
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
