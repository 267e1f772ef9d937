#pragma once

#include "engine/plugins.h"

namespace vok::host {

// The system's print queues (CUPS): the list with each queue's description and the
// default flag, a PDF sent straight to a named queue, and the system print dialog
// (left to the application's own Qt dialog).
class NativePrintingPlugin final : public engine::PrintingPlugin {
public:
    QList<PrinterInfo> listPrinters() override;
    // A libcups job of type application/pdf; true only when the job was created and the
    // whole document accepted. A job that fails half-way is cancelled.
    bool directPrintPdf(const QString& printerName, const QByteArray& pdf, const QString& jobName) override;
    bool layoutPdf(const QByteArray& pdf, const QString& jobName, QWidget* parent) override;
};

}  // namespace vok::host
