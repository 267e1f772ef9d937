#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"

// Opens the system print dialog for a PDF document. The printing plugin gets it first;
// when there is none or it declines, Qt's own dialog prints the pages rendered at the
// printer's resolution, each page at the document's own page size. False when nothing
// was printed (cancelled, no printer, unreadable document).
bool printPdfWithDialog(const QByteArray& pdf, QWidget* parent, const QString& jobName = QString());

// Builds the document with `build` and prints it through the dialog above over `screen`.
// A document that cannot be built prints nothing, silently; `screen` closed meanwhile
// prints nothing. True when it was printed.
QCoro::Task<bool> buildAndPrintPdf(QWidget* screen, std::function<QCoro::Task<QByteArray>()> build,
                                   QString jobName);
