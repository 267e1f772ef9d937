#include "printing/print_pdf_smart.h"

#include <exception>

#include <QPointer>
#include <QWidget>

#include "core/preferences_store.h"
#include "core/toast_service.h"
#include "engine/plugin_registry.h"
#include "printing/pdf_print.h"
#include "printing/printer_settings.h"

std::optional<InstalledPrinter> PrintPdfSmart::resolveWindowsPrinter() {
    return resolvePrinter(PrinterSettingsService::load(), installedPrinters());
}

QCoro::Task<void> PrintPdfSmart::print(QWidget* context, std::function<QByteArray()> buildPdf, QString jobName) {
    QPointer<QWidget> alive(context);
    const QByteArray pdf = buildPdf();
    bool toDialog = true;
    try {
        if (const auto printer = resolveWindowsPrinter()) {
            auto* plugin = vok::engine::PluginRegistry::instance().get<vok::engine::PrintingPlugin>();
            const bool sent = plugin && plugin->directPrintPdf(printer->name, pdf, jobName);
            if (alive) {
                if (sent) ToastService::show(alive, QStringLiteral("Enviado a impresora: ") + printer->name, false, true);
                else ToastService::show(alive, QStringLiteral("No se pudo imprimir"), true);
            }
            toDialog = false;
        }
    } catch (const std::exception& e) {
        if (alive)
            ToastService::show(alive, QString::fromUtf8("Impresión directa falló: ") + QString::fromUtf8(e.what()), true);
    }
    if (toDialog) printPdfWithDialog(pdf, alive, jobName);
    co_return;
}

PdfColor pdfColorFromArgb(quint32 argb) {
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
            ((argb >> 24) & 0xFF) / 255.0};
}

namespace {
QColor pdfColorLoad(const char* key, quint32 fallback) {
    const auto stored = PreferencesStore::instance().getInt(QString::fromLatin1(key));
    const quint32 argb = stored ? quint32(quint64(*stored) & 0xFFFFFFFFu) : fallback;
    const PdfColor c = pdfColorFromArgb(argb);
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}
}  // namespace

QColor loadPrimaryPdfColor() { return pdfColorLoad("primaryColor", 0xFF4B0082u); }
QColor loadSecondaryPdfColor() { return pdfColorLoad("secondaryColor", 0xFF800080u); }
QColor loadTertiaryPdfColor() { return pdfColorLoad("tertiaryColor", 0xFF4CAF50u); }
