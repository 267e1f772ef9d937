/*
 * Sends a freshly built PDF to the printer the settings resolve to, or opens the print dialog with
 * it, and turns stored ARGB preferences into colours for PDFs. Printer choice and sending are
 * awaited one after the other, so the calling widget can disappear in between. An exception from
 * either step takes the same way out as having no printer: the dialog gets the bytes already
 * built.
 */
#include "printing/print_pdf_smart.h"

#include <exception>

#include <QPointer>
#include <QWidget>

#include "core/preferences_store.h"
#include "core/toast_service.h"
#include "printing/pdf_print.h"
#include "printing/printer_settings.h"
#include "printing/raw_printer_service.h"

std::optional<InstalledPrinter> PrintPdfSmart::resolveWindowsPrinter() {
    return resolvePrinter(PrinterSettingsService::load(), installedPrinters());
}

QCoro::Task<void> PrintPdfSmart::print(QWidget* context, std::function<QByteArray()> buildPdf, QString jobName) {
    return print(context, std::move(buildPdf), std::move(jobName), Messages{});
}

QCoro::Task<void> PrintPdfSmart::print(QWidget* context, std::function<QByteArray()> buildPdf, QString jobName,
                                       Messages messages) {
    // Turns null if the widget is destroyed while a co_await is pending; toasts check it first.
    QPointer<QWidget> alive(context);
    // Outside the try: an exception from buildPdf reaches the awaiting caller and opens no dialog.
    const QByteArray pdf = buildPdf();
    std::exception_ptr failure;
    try {
        auto choosing = resolvePrinterOffThread();
        const auto printer = co_await std::move(choosing);
        if (printer) {
            auto sending = directPrintPdfOffThread(printer->name, pdf, jobName);
            const bool sent = co_await std::move(sending);
            if (alive && !messages.silent) {
                if (sent) ToastService::show(alive, messages.sentPrefix + printer->name, false, true);
                else ToastService::show(alive, messages.notSent, true);
            }
            // Ends here even when sent is false, so a refused job is not offered again in the
            // dialog.
            co_return;
        }
    } catch (...) {
        // Kept for after the block, where a failure and a missing printer both continue to the
        // dialog.
        failure = std::current_exception();
    }
    if (failure && messages.tellFailure && alive)
        ToastService::show(alive, QString::fromUtf8("Impresión directa falló: ") + RawPrinterService::failureReason(failure),
                           true);
    printPdfWithDialog(pdf, alive, jobName);
}

QCoro::Task<std::optional<InstalledPrinter>> PrintPdfSmart::resolvePrinterOffThread() {
    auto listing = installedPrintersOffThread();
    const QList<InstalledPrinter> printers = co_await std::move(listing);
    co_return resolvePrinter(PrinterSettingsService::load(), printers);
}

PdfColor pdfColorFromArgb(quint32 argb) {
    // For example 0xFF4B0082 gives red 75 / 255 = 0.294, green 0, blue 130 / 255 = 0.51 and alpha
    // 1.
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
            ((argb >> 24) & 0xFF) / 255.0};
}

namespace {
QColor pdfColorLoad(const char* key, quint32 fallback) {
    const quint32 argb = PreferencesStore::instance().getArgb(QString::fromLatin1(key)).value_or(fallback);
    const PdfColor c = pdfColorFromArgb(argb);
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}
}  // namespace

QColor loadPrimaryPdfColor() { return pdfColorLoad("primaryColor", 0xFF4B0082u); }
QColor loadSecondaryPdfColor() { return pdfColorLoad("secondaryColor", 0xFF800080u); }
QColor loadTertiaryPdfColor() { return pdfColorLoad("tertiaryColor", 0xFF4CAF50u); }
