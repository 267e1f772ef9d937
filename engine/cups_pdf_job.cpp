/*
 * Sends one PDF to a CUPS queue over a single connection: create the job, start the document,
 * write its bytes, finish it. Success is reported only after the finish step is accepted. A
 * failure after the job exists leads to its cancellation, and the connection is closed on the way
 * out.
 */
#include "engine/cups_pdf_job.h"

#include <utility>
#include <vector>

#include "engine/cups_calls.h"

namespace vok::engine {

bool sendPdfJob(const QString& queue, const QByteArray& pdf, const QString& title, const PdfJobOptions& options) {
    if (queue.trimmed().isEmpty() || pdf.isEmpty()) return false;
    const CupsCalls* cups = cupsCalls();
    if (!cups) return false;

    // The option texts live as long as the job request that reads them.
    std::vector<std::pair<QByteArray, QByteArray>> texts;
    // Values left at their defaults are not sent, so the queue's own settings apply; one copy adds
    // no option.
    if (options.copies > 1) texts.emplace_back("copies", QByteArray::number(options.copies));
    if (!options.pageRanges.isEmpty()) texts.emplace_back("page-ranges", options.pageRanges.toUtf8());
    if (!options.sides.isEmpty()) texts.emplace_back("sides", options.sides.toUtf8());
    std::vector<cups_option_t> jobOptions;
    // cups_option_t holds bare pointers into texts, so they are taken only once that list is
    // complete.
    for (auto& [name, value] : texts) jobOptions.push_back({name.data(), value.data()});

    // The worker thread may be reused: read the client settings (CUPS_SERVER) afresh.
    cups->cupsSetServer(nullptr);
    http_t* http = cups->connectToServer();
    if (!http) return false;
    const QByteArray name = queue.toUtf8();
    const QByteArray jobTitle = (title.isEmpty() ? QStringLiteral("PDF") : title).toUtf8();
    bool sent = false;
    // cupsCreateJob returns 0 on failure, in which case there is nothing to cancel.
    const int job = cups->cupsCreateJob(http, name.constData(), jobTitle.constData(), int(jobOptions.size()),
                                        jobOptions.empty() ? nullptr : jobOptions.data());
    if (job > 0) {
        bool streaming = false;
        if (cups->cupsStartDocument(http, name.constData(), job, jobTitle.constData(), CUPS_FORMAT_PDF, 1) ==
            HTTP_STATUS_CONTINUE) {
            // True from the accepted start until all bytes are written; a failed write leaves it
            // set, a failed finish does not.
            streaming = true;
            if (cups->cupsWriteRequestData(http, pdf.constData(), size_t(pdf.size())) == HTTP_STATUS_CONTINUE) {
                streaming = false;
                sent = cups->cupsFinishDocument(http, name.constData()) == IPP_STATUS_OK;
            }
        }
        if (!sent) {
            // A request left half-sent holds the connection: cancel over a new one.
            if (streaming) {
                cups->httpClose(http);
                http = cups->connectToServer();
            }
            if (http) cups->cupsCancelJob2(http, name.constData(), job, 0);
        }
    }
    // Null only after a failed reconnect, when the old connection is already closed.
    if (http) cups->httpClose(http);
    return sent;
}

}  // namespace vok::engine
