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

    // What a print tells; by default the receipts' words.
    struct Messages {
        QString sentPrefix = QStringLiteral("Enviado a impresora: ");  // followed by the printer's name
        QString notSent = QStringLiteral("No se pudo imprimir");
        bool tellFailure = true;  // "Impresión directa falló: …" when listing or sending raised
        bool silent = false;      // neither the sent nor the not-sent toast
    };

    // Straight to the printer of the settings; the queue's "not sent" ends there. With no
    // printer, or when listing or sending raised (told as "Impresión directa falló: …"),
    // the system print dialog opens with the same PDF. Toasts and the dialog only while
    // `context` is open.
    static QCoro::Task<void> print(QWidget* context, std::function<QByteArray()> buildPdf,
                                   QString jobName = QString());
    static QCoro::Task<void> print(QWidget* context, std::function<QByteArray()> buildPdf, QString jobName,
                                   Messages messages);
    static std::optional<InstalledPrinter> resolveWindowsPrinter();
    // The same choice with the queues listed off the UI thread; throws what listing raised.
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
