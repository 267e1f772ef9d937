#pragma once

#include "engine/plugins.h"

namespace vok::host {

// Printer listing works now; PDF printing arrives with the documents it prints.
class NativePrintingPlugin final : public engine::PrintingPlugin {
public:
    QList<PrinterInfo> listPrinters() override;
    bool directPrintPdf(const QString& printerName, const QByteArray& pdf, const QString& jobName) override;
    bool layoutPdf(const QByteArray& pdf, const QString& jobName, QWidget* parent) override;
};

}  // namespace vok::host
