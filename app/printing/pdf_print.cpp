/*
 * Takes finished PDF bytes to a queue or a file. buildAndPrintPdf() awaits the document and passes
 * it to printPdfWithDialog(), which offers it to the plugin and otherwise counts its pages, runs
 * Qt's dialog and calls printPdfAsChosen(). The QPrinter only carries the user's choices: nothing
 * is painted on it, and the same bytes are saved or queued.
 */
#include "printing/pdf_print.h"

#include <algorithm>

#include <QBuffer>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

#include "engine/cups_pdf_job.h"
#include "engine/plugin_registry.h"

QCoro::Task<bool> buildAndPrintPdf(QWidget* screen, std::function<QCoro::Task<QByteArray>()> build,
                                   QString jobName) {
    // Watches the screen across the await; the raw pointer is used afterwards only if this one is
    // still set.
    QPointer<QWidget> self(screen);
    QByteArray bytes;
    try {
        auto task = build();
        bytes = co_await std::move(task);
    } catch (...) {
        // An exception ends up like an empty document, so the one check below covers both.
        bytes.clear();
    }
    if (!self || bytes.isEmpty()) co_return false;
    co_return printPdfWithDialog(bytes, screen, jobName);
}

namespace {

int pdfPrintPageCount(const QByteArray& pdf) {
    QByteArray copy = pdf;
    // Declared before the document, so it is destroyed after it: QPdfDocument reads from this
    // device.
    QBuffer source(&copy);
    source.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&source);
    return document.status() == QPdfDocument::Status::Ready ? document.pageCount() : 0;
}

// Gives the standard IPP "sides" keywords. Automatic duplex counts as long edge, and a value
// outside the cases gives an empty text.
QString pdfPrintSides(QPrinter::DuplexMode duplex) {
    switch (duplex) {
    case QPrinter::DuplexNone: return QStringLiteral("one-sided");
    case QPrinter::DuplexAuto:
    case QPrinter::DuplexLongSide: return QStringLiteral("two-sided-long-edge");
    case QPrinter::DuplexShortSide: return QStringLiteral("two-sided-short-edge");
    }
    return QString();
}

}  // namespace

bool printPdfWithDialog(const QByteArray& pdf, QWidget* parent, const QString& jobName) {
    if (!parent) return false;
    if (auto* plugin = vok::engine::PluginRegistry::instance().get<vok::engine::PrintingPlugin>()) {
        // A false from the plugin isn't final: the Qt dialog follows.
        if (plugin->layoutPdf(pdf, jobName, parent)) return true;
    }
    const int pages = pdfPrintPageCount(pdf);
    if (pages < 1) return false;

    QPrinter printer;
    if (!jobName.isEmpty()) printer.setDocName(jobName);
    // On the heap: the parent may go while the dialog is open (its page closed under it),
    // and a child living on this stack would then be deleted by the parent.
    QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, parent);
    dialog->setMinMax(1, pages);
    const int answer = dialog->exec();
    // Comes before the delete and the answer, because a parent closed during exec() has already
    // deleted the dialog.
    if (!dialog) return false;
    delete dialog;
    if (answer != QDialog::Accepted) return false;
    return printPdfAsChosen(printer, pdf, jobName);
}

bool printPdfAsChosen(const QPrinter& printer, const QByteArray& pdf, const QString& jobName) {
    if (pdf.isEmpty()) return false;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty()) return false;
        // QSaveFile replaces the target only on commit(), so a short write leaves an existing file
        // as it was.
        QSaveFile file(printer.outputFileName());
        if (!file.open(QIODevice::WriteOnly)) return false;
        if (file.write(pdf) != pdf.size()) {
            file.cancelWriting();
            return false;
        }
        return file.commit();
    }
    vok::engine::PdfJobOptions options;
    options.copies = printer.copyCount();
    // From 3 to 5 gives "3-5"; from 3 with an end of 0 gives "3-3", so the range never runs
    // backwards. Other choices leave pageRanges at its default.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        options.pageRanges = QStringLiteral("%1-%2").arg(printer.fromPage()).arg(std::max(printer.fromPage(), printer.toPage()));
    options.sides = pdfPrintSides(printer.duplex());
    return vok::engine::sendPdfJob(printer.printerName(), pdf, jobName.isEmpty() ? printer.docName() : jobName, options);
}
