/*
 * Prints the tickets of one sale and picks the road for each: raw ESC/POS bytes to a thermal
 * queue, a PDF to other printers, or bytes to a network address. The public methods are thin; the
 * coroutines above them do the work, each holding a shared pointer to the constant State, so a
 * print goes on after its FacturaImpresion is gone. The widget may disappear during any wait, so
 * it is tested before a toast or a dialog. Failures are caught into an exception_ptr and dealt
 * with after the handler. Prints started by the user also pass a guard against repeated presses.
 */
#include "printing/factura_impresion.h"

#include <exception>
#include <functional>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>

#include "core/toast_service.h"
#include "documents/document_values.h"
#include "documents/factura_documento.h"
#include "documents/sale_ticket_lines.h"
#include "printing/escpos_bytes.h"
#include "printing/impresora_termica_dialog.h"
#include "printing/network_escpos.h"
#include "printing/pdf_print.h"
#include "printing/print_pdf_smart.h"
#include "printing/print_preview_pdf.h"
#include "printing/print_press_guard.h"
#include "printing/printer_settings.h"
#include "printing/raw_printer_service.h"

// What a running print needs. The QPointer turns null when the widget is destroyed, which is how a
// coroutine that resumes later notices that there is no window left.
struct FacturaImpresion::State {
    FacturaDocumento doc;
    QPointer<QWidget> context;
};

namespace {

using State = FacturaImpresion::State;
using StatePtr = std::shared_ptr<const State>;

QString impresionVentaId(const State& s) { return docval::textOf(docval::at(s.doc.venta(), "id")); }

// Without a widget the message is dropped and the print carries on.
void impresionToast(const State& s, const QString& text, bool error = false, bool success = false) {
    if (s.context) ToastService::show(s.context, text, error, success);
}

// A raw job's failure names its printer and why; any other failure is its own text.
QString impresionFailureText(const std::exception_ptr& failure) {
    // Rethrowing is the way to learn the type behind an exception_ptr. The empty handler lets
    // other types fall through to the return below.
    try {
        std::rethrow_exception(failure);
    } catch (const RawPrinterException& e) {
        return e.toString();
    } catch (...) {
    }
    return RawPrinterService::failureReason(failure);
}

QCoro::Task<void> impresionPdfSmart(StatePtr s) {
    const FacturaDocumento doc = s->doc;
    // The function carries its own document, so it does not depend on the State staying alive.
    const std::function<QByteArray()> build = [doc] { return print_preview::buildPrintPreviewPdf(doc); };
    auto printing = PrintPdfSmart::print(s->context, build, QStringLiteral("Factura POS #") + impresionVentaId(*s));
    co_await std::move(printing);
}

QCoro::Task<void> impresionKitchenPdfSmart(StatePtr s, bool silentSuccess) {
    // With nothing for the kitchen this road ends without a message, even when silentSuccess is
    // false.
    if (!kitchen::hasKitchenItems(s->doc)) co_return;
    const FacturaDocumento doc = s->doc;
    const std::function<QByteArray()> build = [doc] { return print_preview::buildKitchenTicketPdf(doc); };
    PrintPdfSmart::Messages messages;
    messages.sentPrefix = QStringLiteral("Ticket de cocina enviado: ");
    messages.notSent = QStringLiteral("No se pudo imprimir el ticket de cocina");
    messages.tellFailure = false;  // the dialog alone offers another printer
    messages.silent = silentSuccess;
    auto printing =
        PrintPdfSmart::print(s->context, build, QStringLiteral("Ticket Cocina #") + impresionVentaId(*s), messages);
    co_await std::move(printing);
}

// The printer of the settings. A listing that raised counts as none: the PDF road lists
// again and tells its own failure.
QCoro::Task<std::optional<InstalledPrinter>> impresionPrinter(PrinterSettings settings) {
    QList<InstalledPrinter> printers;
    try {
        auto listing = installedPrintersOffThread();
        printers = co_await std::move(listing);
    } catch (...) {
        printers.clear();
    }
    co_return resolvePrinter(settings, printers);
}

// The kitchen ticket on the chosen printer; a failed raw job is the caller's to report.
QCoro::Task<void> impresionKitchenTicketJob(StatePtr s, bool silentSuccess) {
    // silentSuccess is set for automatic printing, where a sale without kitchen items is normal;
    // someone who asked for the ticket is told instead.
    if (!kitchen::hasKitchenItems(s->doc)) {
        if (!silentSuccess) impresionToast(*s, QStringLiteral("Esta venta no tiene productos para cocina."), true);
        co_return;
    }
    const PrinterSettings settings = PrinterSettingsService::load();
    auto choosing = impresionPrinter(settings);
    const auto printer = co_await std::move(choosing);
    // No printer and an office printer are treated alike: raw bytes go only to a queue that looks
    // thermal.
    if (!printer || !looksLikeThermalPrinter(*printer, settings)) {
        auto pdf = impresionKitchenPdfSmart(s, silentSuccess);
        co_await std::move(pdf);
        co_return;
    }
    std::exception_ptr failure;
    // Building the bytes is inside the try as well, so a failure there is also reported under the
    // printer's name.
    try {
        const QByteArray bytes =
            escpos::buildKitchenEscPosTicketBytes(s->doc, settings.posAutoCut, settings.posFeedLines);
        auto job =
            RawPrinterService::printBytes(bytes, QStringLiteral("Ticket Cocina #") + impresionVentaId(*s), printer->name);
        co_await std::move(job);
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure names the printer and why: "No se pudo imprimir en POS-58: …".
    if (failure) throw RawPrinterException::notPrinted(printer->name, RawPrinterService::failureReason(failure));
    if (!silentSuccess) impresionToast(*s, QStringLiteral("Ticket de cocina enviado: ") + printer->name, false, true);
}

// Decides who hears of a failure. In silent mode it is thrown on, and impresionAutoKitchen words
// it for the user; otherwise it is shown here and the print dialog follows, so the task itself
// ends normally.
QCoro::Task<void> impresionKitchenTicket(StatePtr s, bool silentSuccess) {
    std::exception_ptr failure;
    try {
        auto job = impresionKitchenTicketJob(s, silentSuccess);
        co_await std::move(job);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    if (silentSuccess) std::rethrow_exception(failure);
    // A manual reprint that failed says why, then offers another printer.
    impresionToast(*s, impresionFailureText(failure), true);
    if (s->context)
        printPdfWithDialog(print_preview::buildKitchenTicketPdf(s->doc), s->context,
                           QStringLiteral("Ticket Cocina #") + impresionVentaId(*s));
}

// Follows an invoice that has already printed, so a failure of the kitchen ticket ends as a toast
// here and does not make the invoice's own print look failed.
QCoro::Task<void> impresionAutoKitchen(StatePtr s) {
    if (!kitchen::includeKitchenTicketInPrintPreview(s->doc)) co_return;
    std::exception_ptr failure;
    try {
        auto ticket = impresionKitchenTicket(s, true);
        co_await std::move(ticket);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        impresionToast(*s,
                       QStringLiteral("La factura se imprimió, pero el ticket de cocina falló: ") +
                           impresionFailureText(failure),
                       true);
}

// Three cases: a thermal printer gets raw bytes, and on success the automatic kitchen ticket
// follows; another printer brings a notice and then the PDF; no printer at all goes to the PDF
// without the notice.
QCoro::Task<void> impresionPos(StatePtr s) {
    const PrinterSettings settings = PrinterSettingsService::load();
    auto choosing = impresionPrinter(settings);
    const auto printer = co_await std::move(choosing);
    if (printer && looksLikeThermalPrinter(*printer, settings)) {
        std::exception_ptr failure;
        try {
            const QByteArray bytes = escpos::buildEscPosTicketBytes(s->doc, settings.posAutoCut, settings.posFeedLines);
            auto job = RawPrinterService::printBytes(bytes, QStringLiteral("Factura POS #") + impresionVentaId(*s),
                                                     printer->name);
            co_await std::move(job);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            // Sent only once the queue prints it (RawPrinterService reads the job's state).
            impresionToast(*s, QStringLiteral("Ticket POS enviado: ") + printer->name, false, true);
            // Runs outside the try above, so trouble with the kitchen ticket is not taken for a
            // failed invoice, which would offer the invoice for printing again.
            auto kitchenTicket = impresionAutoKitchen(s);
            co_await std::move(kitchenTicket);
            co_return;
        }
        // A failed raw job says why, then ends in the print dialog, never in a PDF sent to
        // the same queue: a raw queue would print the PDF's source on the roll.
        impresionToast(*s, RawPrinterService::failureText(failure, printer->name), true);
        if (s->context)
            printPdfWithDialog(print_preview::buildPrintPreviewPdf(s->doc), s->context,
                               QStringLiteral("Factura POS #") + impresionVentaId(*s));
        co_return;
    } else if (printer) {
        impresionToast(*s, QStringLiteral("La impresora ") + printer->name +
                               QString::fromUtf8(" parece ser de oficina y no térmica ESC/POS. Se usará la impresión "
                                                 "PDF del ticket para que salga igual a la vista previa."));
    }
    // No automatic kitchen ticket after this PDF: the preview PDF carries the kitchen page
    // whenever that ticket would print, and a second one would reach the kitchen twice.
    auto pdf = impresionPdfSmart(s);
    co_await std::move(pdf);
}

// Sends straight to a network printer, without using the installed queues. The address comes from
// the settings or, if blank there, from a dialog; the answer is used for this print and not stored
// here.
QCoro::Task<void> impresionEscPos(StatePtr s) {
    const PrinterSettings settings = PrinterSettingsService::load();
    // Applies even with an address in the settings: without a widget nothing is sent.
    if (!s->context) co_return;
    QString ip = settings.posIp.trimmed();
    int port = escpos::printerPortOr9100(settings.posPort);
    if (ip.isEmpty()) {
        auto asking = ImpresoraTermicaDialog::ask(s->context, port);
        const auto answer = co_await std::move(asking);
        // No answer, or one with a blank address, ends the print without an error message.
        if (!answer) co_return;
        ip = answer->ip.trimmed();
        port = escpos::printerPortOr9100(answer->puerto);
        if (ip.isEmpty()) co_return;
    }

    std::exception_ptr failure;
    try {
        const QByteArray bytes = escpos::buildEscPosTicketBytes(s->doc, settings.posAutoCut, settings.posFeedLines);
        auto sending = escpos::sendEscPosBytesToNetworkPrinter(bytes, ip, port);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        impresionToast(*s, QStringLiteral("Error ESC/POS: ") + impresionFailureText(failure), true);
        co_return;
    }
    impresionToast(*s, QStringLiteral("Ticket enviado"), false, true);

    // A kitchen ticket only for a sale that has something for the kitchen.
    if (!s->doc.options().autoPrintKitchenTicket || !kitchen::hasKitchenItems(s->doc)) co_return;
    // A second job to the same ip and port, so a dialog answer serves both tickets. failure is
    // still null here because the invoice's failure returned above; if it is set below, it belongs
    // to the kitchen ticket.
    try {
        const QByteArray bytes =
            escpos::buildKitchenEscPosTicketBytes(s->doc, settings.posAutoCut, settings.posFeedLines);
        auto sending = escpos::sendEscPosBytesToNetworkPrinter(bytes, ip, port);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        impresionToast(*s,
                       QStringLiteral("La factura salió, pero el ticket de cocina falló: ") + impresionFailureText(failure),
                       true);
}

// What is remembered for one key: when a press was last accepted, and how many prints it started
// are still running.
struct PrintPressEntry {
    QElapsedTimer lastPress;
    int running = 0;
};

// Presses come from the UI thread only.
QHash<QString, PrintPressEntry>& printPressEntries() {
    // One table for the whole program, so two FacturaImpresion objects for the same sale hold each
    // other back.
    static QHash<QString, PrintPressEntry> all;
    return all;
}

// The press guard around a print the user started: one print per press.
QCoro::Task<void> impresionPressed(QString key, std::function<QCoro::Task<void>()> print) {
    // The token lives in the coroutine's frame until the print ends, also when it ends by an
    // exception, and its release allows the next press. key and print are taken by value because
    // the frame can outlive the caller's copies.
    const PrintPressGuard::Token token = PrintPressGuard::press(key);
    if (!token) co_return;
    auto task = print();
    co_await std::move(task);
}

}  // namespace

// Returns an empty token when the press must be ignored: a print under this key is still running,
// or the last accepted press is less than a double click ago. With 400 ms, a print accepted at 0
// that ends at 100 still blocks a press at 300, but not one at 450, because a refused press does
// not restart the clock.
PrintPressGuard::Token PrintPressGuard::press(const QString& key) {
    PrintPressEntry& entry = printPressEntries()[key];
    if (entry.running > 0) return nullptr;
    const int doubleClick = qGuiApp ? QGuiApplication::styleHints()->mouseDoubleClickInterval() : 400;
    if (entry.lastPress.isValid() && entry.lastPress.elapsed() < doubleClick) return nullptr;
    entry.lastPress.start();
    ++entry.running;
    // The deleter looks the entry up again by key rather than keeping a reference, since the table
    // may have moved its entries or been emptied by then. The test for running > 0 keeps the count
    // from going negative.
    return Token(new char(0), [key](void* held) {
        delete static_cast<char*>(held);
        auto& all = printPressEntries();
        const auto found = all.find(key);
        if (found != all.end() && found->running > 0) --found->running;
    });
}

// Drops the running counts too, so a key is accepted again even while its earlier print goes on.
void PrintPressGuard::forgetAll() { printPressEntries().clear(); }

FacturaImpresion::FacturaImpresion(const FacturaDocumento& doc, QWidget* context)
    : s_(std::make_shared<const State>(State{doc, context})) {}

FacturaImpresion::~FacturaImpresion() = default;

QCoro::Task<void> FacturaImpresion::printPos() const {
    StatePtr s = s_;
    // The key joins the kind of job and the sale's id, so the invoice and the kitchen ticket of
    // one sale do not block each other.
    return impresionPressed(QStringLiteral("Factura POS #") + impresionVentaId(*s), [s] { return impresionPos(s); });
}
// This road, the automatic kitchen ticket and the kitchen PDF skip the press guard, so calling
// them twice starts two prints.
QCoro::Task<void> FacturaImpresion::printPdfSmart() const { return impresionPdfSmart(s_); }
QCoro::Task<void> FacturaImpresion::maybePrintKitchenTicketAutomatically() const { return impresionAutoKitchen(s_); }
QCoro::Task<void> FacturaImpresion::printKitchenTicket(bool silentSuccess) const {
    StatePtr s = s_;
    return impresionPressed(QStringLiteral("Ticket Cocina #") + impresionVentaId(*s),
                            [s, silentSuccess] { return impresionKitchenTicket(s, silentSuccess); });
}
QCoro::Task<void> FacturaImpresion::printKitchenPdfSmart(bool silentSuccess) const {
    return impresionKitchenPdfSmart(s_, silentSuccess);
}
QCoro::Task<void> FacturaImpresion::printEscPos() const {
    StatePtr s = s_;
    return impresionPressed(QStringLiteral("ESC/POS #") + impresionVentaId(*s), [s] { return impresionEscPos(s); });
}

std::optional<InstalledPrinter> FacturaImpresion::resolveWindowsPrinter() { return PrintPdfSmart::resolveWindowsPrinter(); }

bool FacturaImpresion::looksLikeWindowsThermalPrinter(const InstalledPrinter& printer) {
    // Settings are loaded on each call, so a change to them counts from the next one.
    return looksLikeThermalPrinter(printer, PrinterSettingsService::load());
}
