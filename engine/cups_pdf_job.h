#pragma once

// One PDF document as a print job on a named CUPS queue, shared by the direct print and
// the system print dialog, so that both hand the spooler the document itself.

#include <QByteArray>
#include <QString>

namespace vok::engine {

struct PdfJobOptions {
    int copies = 1;
    QString pageRanges;  // "2-3"; empty: every page
    QString sides;       // "one-sided", "two-sided-long-edge", "two-sided-short-edge"; empty: the queue's own
};

// True only when the job was created and the whole document accepted; a job that fails
// half-way is cancelled. False without libcups, a queue name or a document.
bool sendPdfJob(const QString& queue, const QByteArray& pdf, const QString& title, const PdfJobOptions& options = {});

}  // namespace vok::engine
