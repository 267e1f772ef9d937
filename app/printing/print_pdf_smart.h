#pragma once

// A PDF straight to the printer chosen in the printer settings, else through the
// system print dialog; and the PDF accent colours from the theme's colour preferences.

#include <functional>
#include <optional>

#include <QByteArray>
#include <QColor>
#include <QString>
#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "printing/printer_choice.h"

class PrintPdfSmart {
public:
    PrintPdfSmart() = delete;

    // Toasts go to `context` while it is still shown.
    static QCoro::Task<void> print(QWidget* context, std::function<QByteArray()> buildPdf,
                                   QString jobName = QString());
    static std::optional<InstalledPrinter> resolveWindowsPrinter();
    // The same choice with the queues listed off the UI thread.
    static QCoro::Task<std::optional<InstalledPrinter>> resolvePrinterOffThread();
};

// Each reads the preferences afresh: the stored ARGB value, else the PDF default.
QColor loadPrimaryPdfColor();    // primaryColor, 0xFF4B0082
QColor loadSecondaryPdfColor();  // secondaryColor, 0xFF800080
QColor loadTertiaryPdfColor();   // tertiaryColor, 0xFF4CAF50
// Red, green, blue and alpha as fractions of 255 (the PDF builders' colour form).
struct PdfColor {
    double red = 0, green = 0, blue = 0, alpha = 1;
};
PdfColor pdfColorFromArgb(quint32 argb);
