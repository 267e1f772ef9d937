#include "host/plugins/printing_plugin.h"

#include <QPrinterInfo>

#include "engine/cups_calls.h"

namespace vok::host {

QList<engine::PrintingPlugin::PrinterInfo> NativePrintingPlugin::listPrinters() {
    QList<PrinterInfo> out;
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters()) {
        PrinterInfo info;
        info.name = p.printerName();
        info.description = p.description();
        info.isDefault = p.isDefault();
        info.isAvailable = p.state() != QPrinter::Error;
        out.append(info);
    }
    return out;
}

bool NativePrintingPlugin::directPrintPdf(const QString& printerName, const QByteArray& pdf, const QString& jobName) {
    if (printerName.trimmed().isEmpty() || pdf.isEmpty()) return false;
    const engine::CupsCalls* cups = engine::cupsCalls();
    if (!cups) return false;
    http_t* http = cups->connectToServer();
    if (!http) return false;
    const QByteArray queue = printerName.toUtf8();
    const QByteArray title = (jobName.isEmpty() ? QStringLiteral("PDF") : jobName).toUtf8();
    bool sent = false;
    const int job = cups->cupsCreateJob(http, queue.constData(), title.constData(), 0, nullptr);
    if (job > 0) {
        bool streaming = false;
        if (cups->cupsStartDocument(http, queue.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1) ==
            HTTP_STATUS_CONTINUE) {
            streaming = true;
            if (cups->cupsWriteRequestData(http, pdf.constData(), size_t(pdf.size())) == HTTP_STATUS_CONTINUE) {
                streaming = false;
                sent = cups->cupsFinishDocument(http, queue.constData()) == IPP_STATUS_OK;
            }
        }
        if (!sent) {
            // A request left half-sent holds the connection: cancel over a new one.
            if (streaming) {
                cups->httpClose(http);
                http = cups->connectToServer();
            }
            if (http) cups->cupsCancelJob2(http, queue.constData(), job, 0);
        }
    }
    if (http) cups->httpClose(http);
    return sent;
}

bool NativePrintingPlugin::layoutPdf(const QByteArray&, const QString&, QWidget*) { return false; }

}  // namespace vok::host
