#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"

class QPrinter;

// Opens the system print dialog for a PDF document over `parent`. The printing plugin
// gets it first; when there is none or it declines, Qt's print dialog asks where to
// print, and the document itself goes there (printPdfAsChosen). False when nothing was
// printed (cancelled, no printer, unreadable document), and at once, without a dialog,
// when `parent` is gone: a screen that closed meanwhile opens nothing over another.
bool printPdfWithDialog(const QByteArray& pdf, QWidget* parent, const QString& jobName = QString());

// The PDF where a print dialog left `printer`: to a file, the file is the document
// itself; to a queue, the document as one job with the dialog's copies, page range and
// two-sided printing. Never pages drawn as pictures. True when written or spooled.
bool printPdfAsChosen(const QPrinter& printer, const QByteArray& pdf, const QString& jobName);

// Builds the document with `build` and prints it through the dialog above over `screen`.
// A document that cannot be built prints nothing, silently; `screen` closed meanwhile
// prints nothing. True when it was printed.
QCoro::Task<bool> buildAndPrintPdf(QWidget* screen, std::function<QCoro::Task<QByteArray>()> build,
                                   QString jobName);
