#include "printing/pdf_print.h"

#include <cmath>

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include "engine/plugin_registry.h"

QCoro::Task<bool> buildAndPrintPdf(QWidget* screen, std::function<QCoro::Task<QByteArray>()> build,
                                   QString jobName) {
    QPointer<QWidget> self(screen);
    QByteArray bytes;
    try {
        auto task = build();
        bytes = co_await std::move(task);
    } catch (...) {
        bytes.clear();
    }
    if (!self || bytes.isEmpty()) co_return false;
    co_return printPdfWithDialog(bytes, screen, jobName);
}

bool printPdfWithDialog(const QByteArray& pdf, QWidget* parent, const QString& jobName) {
    if (auto* plugin = vok::engine::PluginRegistry::instance().get<vok::engine::PrintingPlugin>()) {
        if (plugin->layoutPdf(pdf, jobName, parent)) return true;
    }

    QByteArray copy = pdf;
    QBuffer source(&copy);
    source.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&source);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1) return false;

    QPrinter printer(QPrinter::HighResolution);
    if (!jobName.isEmpty()) printer.setDocName(jobName);
    const QSizeF firstPage = document.pagePointSize(0);
    printer.setPageSize(QPageSize(firstPage, QPageSize::Point, QString(), QPageSize::FuzzyMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setFullPage(true);

    // On the heap: the parent may go while the dialog is open (its page closed under it),
    // and a child living on this stack would then be deleted by the parent.
    QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, parent);
    dialog->setMinMax(1, document.pageCount());
    const int answer = dialog->exec();
    if (!dialog) return false;
    delete dialog;
    if (answer != QDialog::Accepted) return false;

    int from = 0, to = document.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage() - 1;
        to = std::min(printer.toPage() - 1, to);
    }
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double dpi = printer.resolution();
    for (int i = from; i <= to; ++i) {
        if (i > from) printer.newPage();
        const QSizeF pt = document.pagePointSize(i);
        const QSize px(int(std::ceil(pt.width() * dpi / 72.0)), int(std::ceil(pt.height() * dpi / 72.0)));
        const QImage page = document.render(i, px);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(px)), page);
    }
    painter.end();
    return true;
}
