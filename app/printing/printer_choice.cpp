#include "printing/printer_choice.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include "engine/plugin_registry.h"
#include "printing/printer_settings.h"

namespace {

// Lower case, "_" as a blank and accents dropped: "Impresora_Térmica" reads "impresora termica".
QString choiceReadable(const QString& text) {
    const QString decomposed = text.trimmed().toLower().normalized(QString::NormalizationForm_D);
    QString t;
    t.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing) t.append(c == QLatin1Char('_') ? QLatin1Char(' ') : c);
    return t;
}

bool choiceContainsAny(const QString& text, std::initializer_list<const char*> words) {
    if (text.isEmpty()) return false;
    for (const char* w : words)
        if (text.contains(QLatin1String(w))) return true;
    return false;
}

const std::initializer_list<const char*> kOfficeKeywords = {
    "l380",  "l3110", "l3210",   "l3250", "l4260",  "ecotank", "laserjet", "deskjet", "officejet", "smart tank",
    "pixma", "inktank", "ink tank", "canon", "xerox", "brother", "mfc-",    "dcp-",    "epson l"};
const std::initializer_list<const char*> kThermalKeywords = {
    "thermal", "termica", "receipt", "ticket", "recibo", "pos",   "epson tm", "tm-t", "tm-u", "3nstar", "xprinter",
    "bixolon", "sunmi",   "gainscha", "rongta", "zjiang", "star", "xp-",  "gp-"};

std::optional<InstalledPrinter> choiceByName(const QString& winName, const QList<InstalledPrinter>& printers) {
    const QString wanted = choiceReadable(winName);
    if (wanted.isEmpty()) return std::nullopt;
    for (const InstalledPrinter& p : printers) {
        const QString name = choiceReadable(p.name);
        if (name == wanted || name.contains(wanted)) return p;
    }
    return std::nullopt;
}

}  // namespace

QList<InstalledPrinter> installedPrinters() {
    QList<InstalledPrinter> out;
    auto* plugin = vok::engine::PluginRegistry::instance().get<vok::engine::PrintingPlugin>();
    if (!plugin) return out;
    for (const auto& p : plugin->listPrinters()) out.append({p.name, p.description, p.isDefault});
    return out;
}

namespace {

// Two threads: a long PDF job does not hold up the next print's queue listing.
QThreadPool& choicePrintingPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

}  // namespace

QCoro::Task<QList<InstalledPrinter>> installedPrintersOffThread() {
    auto* plugin = vok::engine::PluginRegistry::instance().get<vok::engine::PrintingPlugin>();
    if (!plugin) co_return QList<InstalledPrinter>();
    QFuture<QList<InstalledPrinter>> done = QtConcurrent::run(&choicePrintingPool(), [plugin] {
        QList<InstalledPrinter> out;
        try {
            for (const auto& p : plugin->listPrinters()) out.append({p.name, p.description, p.isDefault});
        } catch (...) {
            out.clear();  // no list is no printer: the print dialog is the way left
        }
        return out;
    });
    QList<InstalledPrinter> printers = co_await done;
    co_return printers;
}

QCoro::Task<bool> directPrintPdfOffThread(QString printerName, QByteArray pdf, QString jobName) {
    auto* plugin = vok::engine::PluginRegistry::instance().get<vok::engine::PrintingPlugin>();
    if (!plugin) co_return false;
    QFuture<bool> done = QtConcurrent::run(&choicePrintingPool(), [plugin, printerName, pdf, jobName] {
        try {
            return plugin->directPrintPdf(printerName, pdf, jobName);
        } catch (...) {
            return false;
        }
    });
    const bool sent = co_await done;
    co_return sent;
}

std::optional<InstalledPrinter> resolvePrinter(const PrinterSettings& settings, const QList<InstalledPrinter>& printers) {
    if (printers.isEmpty()) return std::nullopt;
    if (!settings.winUseDefault) return choiceByName(settings.winName, printers);
    for (const InstalledPrinter& p : printers)
        if (p.isDefault) return p;
    if (auto named = choiceByName(settings.winName, printers)) return named;
    return printers.front();
}

bool looksLikeThermalPrinter(const InstalledPrinter& printer) {
    const QString name = choiceReadable(printer.name);
    if (name.isEmpty()) return false;
    const QString description = choiceReadable(printer.description);
    if (choiceContainsAny(name, kOfficeKeywords) || choiceContainsAny(description, kOfficeKeywords)) return false;
    return choiceContainsAny(name, kThermalKeywords) || choiceContainsAny(description, kThermalKeywords);
}
