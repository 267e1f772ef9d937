#include "printing/printer_choice.h"

#include <exception>
#include <utility>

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

// Office printers never get raw bytes, whatever else their texts hold: the office keywords
// first, then the words of office drivers ("IPP Everywhere", "Generic PostScript Printer",
// "Generic PCL 6", "driverless") and the Epson "XP-" inkjets, whose "xp-" would otherwise
// read as an Xprinter's.
const std::initializer_list<const char*> kOfficeKeywords = {
    "l380",  "l3110", "l3210",   "l3250", "l4260",  "ecotank", "laserjet", "deskjet", "officejet", "smart tank",
    "pixma", "inktank", "ink tank", "canon", "xerox", "brother", "mfc-",    "dcp-",    "epson l",
    "ipp everywhere", "driverless", "postscript", "pcl", "laser", "inkjet", "epson xp-"};
// Thermal keywords of a queue's name.
const std::initializer_list<const char*> kThermalKeywords = {
    "thermal", "termica", "receipt", "ticket", "recibo", "pos",   "epson tm", "tm-t", "tm-u", "3nstar", "xprinter",
    "bixolon", "sunmi",   "gainscha", "rongta", "zjiang", "star", "xp-",  "gp-"};
// In a description or a driver only words no office printer carries count: "pos" is in
// "PostScript", "star" in "Starter", "xp-" in an Epson inkjet's model.
const std::initializer_list<const char*> kThermalDriverWords = {
    "thermal", "termica", "receipt", "80mm", "80 mm", "58mm", "58 mm", "epson tm", "tm-t", "tm-u"};
// What CUPS calls a queue without a driver: it hands the bytes to the device unchanged.
const QLatin1String kRawQueueModel("local raw printer");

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
    for (const auto& p : plugin->listPrinters()) out.append({p.name, p.description, p.isDefault, p.makeAndModel});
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
    using Listing = std::pair<QList<InstalledPrinter>, std::exception_ptr>;
    QFuture<Listing> done = QtConcurrent::run(&choicePrintingPool(), [plugin] {
        Listing out;
        try {
            for (const auto& p : plugin->listPrinters())
                out.first.append({p.name, p.description, p.isDefault, p.makeAndModel});
        } catch (...) {
            out = {{}, std::current_exception()};
        }
        return out;
    });
    Listing listing = co_await done;
    if (listing.second) std::rethrow_exception(listing.second);
    co_return listing.first;
}

QCoro::Task<bool> directPrintPdfOffThread(QString printerName, QByteArray pdf, QString jobName) {
    auto* plugin = vok::engine::PluginRegistry::instance().get<vok::engine::PrintingPlugin>();
    if (!plugin) co_return false;
    using Outcome = std::pair<bool, std::exception_ptr>;
    QFuture<Outcome> done = QtConcurrent::run(&choicePrintingPool(), [plugin, printerName, pdf, jobName] {
        try {
            return Outcome{plugin->directPrintPdf(printerName, pdf, jobName), nullptr};
        } catch (...) {
            return Outcome{false, std::current_exception()};
        }
    });
    const Outcome outcome = co_await done;
    if (outcome.second) std::rethrow_exception(outcome.second);
    co_return outcome.first;
}

std::optional<InstalledPrinter> resolvePrinter(const PrinterSettings& settings, const QList<InstalledPrinter>& printers) {
    if (printers.isEmpty()) return std::nullopt;
    if (!settings.winUseDefault) return choiceByName(settings.winName, printers);
    for (const InstalledPrinter& p : printers)
        if (p.isDefault) return p;
    if (auto named = choiceByName(settings.winName, printers)) return named;
    return printers.front();
}

bool looksLikeThermalPrinter(const InstalledPrinter& printer, const PrinterSettings& settings) {
    const QString name = choiceReadable(printer.name);
    if (name.isEmpty()) return false;
    const QString description = choiceReadable(printer.description);
    const QString model = choiceReadable(printer.makeAndModel);
    for (const QString& text : {name, model, description})
        if (choiceContainsAny(text, kOfficeKeywords)) return false;
    if (choiceContainsAny(name, kThermalKeywords)) return true;
    if (choiceContainsAny(model, kThermalDriverWords) || choiceContainsAny(description, kThermalDriverWords)) return true;
    // A raw queue the settings name as the POS printer: a PDF would print as its source text.
    const auto named = choiceByName(settings.winName, {printer});
    return named && model == kRawQueueModel;
}

bool looksLikeThermalPrinter(const InstalledPrinter& printer) { return looksLikeThermalPrinter(printer, PrinterSettings{}); }
