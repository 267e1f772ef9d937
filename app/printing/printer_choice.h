#pragma once

// Which installed printer documents go to, and whether it is a thermal receipt printer.
// CUPS queue names have no blanks ("EPSON_L3250_Series"), so names are read with "_" as
// a blank; every text is read without case or accents ("Impresora térmica" reads
// "impresora termica").

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

struct PrinterSettings;

struct InstalledPrinter {
    QString name;         // the queue name
    QString description;  // what the system shows for it; may be empty
    bool isDefault = false;
    QString makeAndModel;  // the queue's driver ("EPSON XP-2100 Series", "Local Raw Printer"); may be empty
};

// The installed printers as the printing plugin lists them (none without the plugin).
QList<InstalledPrinter> installedPrinters();

// The spooler calls a print makes, run off the UI thread: listing the queues and a PDF
// job can each wait on CUPS for many seconds, and the window must stay responsive.
// Both throw, back on the UI thread, whatever the printing plugin raised.
QCoro::Task<QList<InstalledPrinter>> installedPrintersOffThread();
// The printing plugin's direct PDF job; false without the plugin or when the queue did
// not take it.
QCoro::Task<bool> directPrintPdfOffThread(QString printerName, QByteArray pdf, QString jobName);

// winUseDefault on: the default printer, else the one named, else the first; off: the
// one named or none. A name matches a printer whose name equals or contains it.
std::optional<InstalledPrinter> resolvePrinter(const PrinterSettings& settings, const QList<InstalledPrinter>& printers);

// Whether raw ESC/POS bytes may go to the queue. Never to an office printer: a name,
// driver (make and model) or description with an office word ("epson l", "laserjet",
// "IPP Everywhere", "PostScript", "PCL", "laser", "inkjet", the Epson "XP-" inkjets…).
// Otherwise a thermal keyword in the name ("pos", "tm-t", "xp-", "star"…), an
// unambiguous word in the driver or description ("thermal", "térmica", "receipt",
// "80mm"…), or a raw queue (no driver) that the printer settings name make it thermal.
bool looksLikeThermalPrinter(const InstalledPrinter& printer, const PrinterSettings& settings);
// The same for a queue the settings do not name.
bool looksLikeThermalPrinter(const InstalledPrinter& printer);
