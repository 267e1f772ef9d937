// The raw job's spooler calls on libcups. Every call goes over a connection of the job's
// own, so that a job that fails half-way can be dropped and cancelled without touching
// the connections other code on this thread keeps.
#include "printing/raw_printer_service.h"

#include <QThread>

#include "engine/cups_calls.h"

namespace {

// Translates the IPP job state number; a value outside the seven listed becomes Unknown.
RawJobState::Job cupsJobKind(int state) {
    using Job = RawJobState::Job;
    switch (state) {
    case IPP_JSTATE_PENDING: return Job::Pending;
    case IPP_JSTATE_HELD: return Job::Held;
    case IPP_JSTATE_PROCESSING: return Job::Processing;
    case IPP_JSTATE_STOPPED: return Job::Stopped;
    case IPP_JSTATE_CANCELED: return Job::Canceled;
    case IPP_JSTATE_ABORTED: return Job::Aborted;
    case IPP_JSTATE_COMPLETED: return Job::Completed;
    default: return Job::Unknown;
    }
}

// One raw job at a time: open(), createJob(), startDocument(), write() and finishDocument(), in
// that order. The steps after open() use http_ and dest_ unchecked, so open() must have succeeded.
// cancelJob() and jobState() need the handles too and do nothing useful after close(), which
// clears them.
class CupsRawPrinterIo final : public RawPrinterIo {
public:
    ~CupsRawPrinterIo() override { close(); }

    bool open(const QString& printerName) override {
        if (!cups_) cups_ = vok::engine::cupsCalls();
        if (!cups_) {
            error_ = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
            return false;
        }
        // The worker thread is reused: read the client settings (CUPS_SERVER, client.conf) afresh.
        cups_->cupsSetServer(nullptr);
        http_ = cups_->connectToServer();
        if (!http_) {
            error_ = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
            return false;
        }
        // If the queue is not found, http_ stays open until close() or the destructor. Call
        // close() before opening again, since both handles are overwritten.
        dest_ = cups_->cupsGetNamedDest(http_, printerName.toUtf8().constData(), nullptr);
        if (!dest_) {
            error_ = cups_->cupsLastError();
            return false;
        }
        return true;
    }

    int createJob(const QString& docName) override {
        // CUPS returns a positive id on success and 0 on failure; cancelJob() and jobState() test
        // for the same.
        jobId_ = cups_->cupsCreateJob(http_, dest_->name, docName.toUtf8().constData(), 0, nullptr);
        if (jobId_ <= 0) error_ = cups_->cupsLastError();
        return jobId_;
    }

    bool startDocument(const QString& docName) override {
        // Set before the call, because a start that fails may already have sent part of its
        // request; cancelJob() then knows to drop the connection.
        streaming_ = true;
        // The raw format asks CUPS to pass the bytes on unfiltered, and the final 1 marks this as
        // the job's last document.
        if (cups_->cupsStartDocument(http_, dest_->name, jobId_, docName.toUtf8().constData(), CUPS_FORMAT_RAW, 1) ==
            HTTP_STATUS_CONTINUE)
            return true;
        error_ = cups_->cupsLastError();
        return false;
    }

    bool write(const QByteArray& bytes, qint64* written) override {
        // All or nothing: written is either the full size or 0, never a partial count.
        if (cups_->cupsWriteRequestData(http_, bytes.constData(), size_t(bytes.size())) == HTTP_STATUS_CONTINUE) {
            *written = bytes.size();
            return true;
        }
        *written = 0;
        error_ = cups_->cupsLastError();
        return false;
    }

    bool finishDocument() override {
        const ipp_status_t status = cups_->cupsFinishDocument(http_, dest_->name);
        // Cleared whatever the status, as the request is over and the connection can carry a
        // cancel.
        streaming_ = false;
        // IPP success codes run up to this one. The error comes from the returned status rather
        // than from cupsLastError().
        if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) return true;
        error_ = status;
        return false;
    }

    void cancelJob() override {
        if (jobId_ <= 0 || !cups_) return;
        // A request left half-sent holds the connection: drop it and cancel on a new one.
        if (streaming_ && http_) {
            cups_->httpClose(http_);
            // The new connection may fail and leave http_ null, hence the test before cancelling.
            http_ = cups_->connectToServer();
            streaming_ = false;
        }
        // The last argument 0 cancels the job without purging it.
        if (http_ && dest_) cups_->cupsCancelJob2(http_, dest_->name, jobId_, 0);
    }

    // Handles are nulled once released, so the destructor can call this again after an explicit
    // close().
    void close() override {
        if (!cups_) return;
        if (dest_) cups_->cupsFreeDests(1, dest_);
        dest_ = nullptr;
        if (http_) cups_->httpClose(http_);
        http_ = nullptr;
    }

    // Asks twice: for the job's state by its id, then for the queue's. Whatever gets no answer
    // keeps the default of RawJobState, as does everything when no job is open.
    RawJobState jobState() override {
        RawJobState state;
        if (!cups_ || !http_ || !dest_ || jobId_ <= 0) return state;
        const QByteArray uri = QByteArrayLiteral("ipp://localhost/jobs/") + QByteArray::number(jobId_);
        ipp_t* request = cups_->ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
        cups_->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups_->cupsUser());
        if (ipp_t* reply = cups_->cupsDoRequest(http_, request, "/")) {  // takes the request
            if (ipp_attribute_t* a = cups_->ippFindAttribute(reply, "job-state", IPP_TAG_ENUM))
                state.job = cupsJobKind(cups_->ippGetInteger(a, 0));
            cups_->ippDelete(reply);
        }
        // The queue as it is now, not as it was when the job started.
        cups_dest_t* now = cups_->cupsGetNamedDest(http_, dest_->name, nullptr);
        if (now) {
            const char* pstate = cups_->cupsGetOption("printer-state", now->num_options, now->options);
            const char* accepting = cups_->cupsGetOption("printer-is-accepting-jobs", now->num_options, now->options);
            const char* message = cups_->cupsGetOption("printer-state-message", now->num_options, now->options);
            // A missing state reads as 0, which is neither stopped nor processing, so both flags
            // end up false.
            const int p = pstate ? QByteArray(pstate).toInt() : 0;
            state.queueStopped = p == IPP_PSTATE_STOPPED;
            state.queueBusy = p == IPP_PSTATE_PROCESSING;
            // Only an explicit "false" counts as refusing; a queue that does not report the option
            // is taken as accepting.
            state.queueAccepting = !accepting || QByteArray(accepting) != "false";
            if (message) state.reasons = QString::fromUtf8(message).trimmed();
            // The option strings belong to this destination, so it is freed after the message has
            // been copied into reasons.
            cups_->cupsFreeDests(1, now);
        }
        return state;
    }

    void pause(int milliseconds) override { QThread::msleep(ulong(milliseconds)); }

    // Successful calls do not reset it, so it is meaningful right after a step has failed.
    int lastError() const override { return error_; }

private:
    const vok::engine::CupsCalls* cups_ = nullptr;  // taken at the first open
    http_t* http_ = nullptr;
    cups_dest_t* dest_ = nullptr;
    int jobId_ = 0;
    bool streaming_ = false;
    int error_ = 0;
};

}  // namespace

std::unique_ptr<RawPrinterIo> makeCupsRawPrinterIo() { return std::make_unique<CupsRawPrinterIo>(); }
