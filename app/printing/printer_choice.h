#pragma once

// Which installed printer documents go to, and whether it is a thermal receipt printer.
// CUPS queue names have no blanks ("EPSON_L3250_Series"), so names are read with "_" as
// a blank; the thermal test also reads the queue's description ("EPSON TM-T20III Receipt"),
// and both without case or accents ("Impresora térmica 80 mm" is thermal).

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
};

// The installed printers as the printing plugin lists them (none without the plugin).
QList<InstalledPrinter> installedPrinters();

// The spooler calls a print makes, run off the UI thread: listing the queues and a PDF
// job can each wait on CUPS for many seconds, and the window must stay responsive.
QCoro::Task<QList<InstalledPrinter>> installedPrintersOffThread();
// The printing plugin's direct PDF job; false without the plugin or when it failed.
QCoro::Task<bool> directPrintPdfOffThread(QString printerName, QByteArray pdf, QString jobName);

// winUseDefault on: the default printer, else the one named, else the first; off: the
// one named or none. A name matches a printer whose name equals or contains it.
std::optional<InstalledPrinter> resolvePrinter(const PrinterSettings& settings, const QList<InstalledPrinter>& printers);

// Office keywords win over thermal keywords; a printer with neither is not thermal.
bool looksLikeThermalPrinter(const InstalledPrinter& printer);
