#include "host/plugins/printing_plugin.h"

#include <QPrinterInfo>

#include "engine/cups_pdf_job.h"

namespace vok::host {

QList<engine::PrintingPlugin::PrinterInfo> NativePrintingPlugin::listPrinters() {
    QList<PrinterInfo> out;
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters()) {
        PrinterInfo info;
        info.name = p.printerName();
        info.description = p.description();
        info.makeAndModel = p.makeAndModel();
        info.isDefault = p.isDefault();
        info.isAvailable = p.state() != QPrinter::Error;
        out.append(info);
    }
    return out;
}

bool NativePrintingPlugin::directPrintPdf(const QString& printerName, const QByteArray& pdf, const QString& jobName) {
    return engine::sendPdfJob(printerName, pdf, jobName);
}

bool NativePrintingPlugin::layoutPdf(const QByteArray&, const QString&, QWidget*) { return false; }

}  // namespace vok::host
