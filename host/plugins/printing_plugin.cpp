#include "host/plugins/printing_plugin.h"

namespace vok::host {

QList<engine::PrintingPlugin::PrinterInfo> NativePrintingPlugin::listPrinters() { return {}; }

bool NativePrintingPlugin::directPrintPdf(const QString&, const QByteArray&, const QString&) { return false; }

bool NativePrintingPlugin::layoutPdf(const QByteArray&, const QString&, QWidget*) { return false; }

}  // namespace vok::host
