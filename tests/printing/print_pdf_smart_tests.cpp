/*
 * Runs the smart PDF print against a scripted printing plugin and checks which of three outcomes
 * follows: a direct job, a toast or the system dialog. A print lists the queues, sends to the
 * chosen one, and falls back to the dialog when there is no queue or when listing or sending
 * raises. The plugin is registered once and shared, so its script and counters are reset before
 * every row, together with the saved settings and a new window. A semaphore in the listing lets a
 * test close the window while a print is halfway.
 */
#include <QTest>

#include <atomic>
#include <memory>
#include <stdexcept>

#include <QSemaphore>
#include <QWidget>

#include "documents/factura_documento.h"
#include "engine/plugin_registry.h"
#include "printing/factura_impresion.h"
#include "printing/print_pdf_smart.h"
#include "printing/print_press_guard.h"
#include "printing/printer_settings.h"
#include "print_window.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

namespace {

using Kind = ToastHost::Kind;

// A printing plugin whose queues, direct job and failures the test sets; the system
// print dialog is recorded instead of shown.
class ScriptedPrinting final : public vok::engine::PrintingPlugin {
public:
    QStringList queues;
    bool listRaises = false;
    bool sendRaises = false;
    bool sendAnswer = true;
    // Counted in directPrintPdf before it can raise, so a failed attempt counts as a send too.
    std::atomic<int> sends{0};
    QList<QByteArray> dialogs;
    QSemaphore listingGate{1};  // a test takes its one permit to hold the listing

    QList<PrinterInfo> listPrinters() override {
        // Taking and returning the permit at once lets a listing pass freely, unless a test holds
        // the permit; then it blocks here until the release. The listing therefore has to run off
        // the test's thread, or the test could never reach its release.
        listingGate.acquire();
        listingGate.release();
        // Checked after the gate, so a held listing raises only once it is let through.
        if (listRaises) throw std::runtime_error("el servicio de impresión no responde");
        QList<PrinterInfo> out;
        for (const QString& q : queues) {
            PrinterInfo p;
            p.name = q;
            out << p;
        }
        return out;
    }
    bool directPrintPdf(const QString&, const QByteArray&, const QString&) override {
        ++sends;
        if (sendRaises) throw std::runtime_error("la cola no responde");
        return sendAnswer;
    }
    // Records the bytes and answers true, as if the user had printed, so the tests can count
    // dialogs without one appearing.
    bool layoutPdf(const QByteArray& pdf, const QString&, QWidget*) override {
        dialogs << pdf;
        return true;
    }
};

// The toasts as "error: …", "success: …" or "neutral: …", in order.
QStringList smartToasts(const print_test::PrintWindow& w) {
    QStringList out;
    for (const auto& [kind, text] : w.seen())
        out << QString::fromLatin1(kind == Kind::Error ? "error: " : kind == Kind::Success ? "success: " : "neutral: ") + text;
    return out;
}

FacturaDocumento smartDoc() {
    DocumentPrintOptions o;
    return FacturaDocumento(Json::parse(R"({"venta":{"id":31,"tipo_documento":"Factura",
        "detalles":[{"cantidad":1,"precio":40,"producto":{"nombre":"Sopa"}}],"pagos":[{"metodo":"Efectivo","monto":40}]},
        "empresa":{"razon_social":"Comercial Nubra"}})"),
                            o);
}

// Only a marker: the plugin stores these bytes and the test compares them, so they need not form a
// complete PDF.
const QByteArray kSmartPdf = QByteArrayLiteral("%PDF-1.4 recibo");

}  // namespace

// Holds the plugin through a plain pointer, since the registry takes ownership of it, and the
// window through a unique_ptr, so that a test can destroy it in the middle of a print.
class PrintPdfSmartTest : public QObject {
    Q_OBJECT
    ScriptedPrinting* printing = nullptr;
    std::unique_ptr<print_test::PrintWindow> w;

    // The PDF is handed over as a callback that captures nothing, so it stays usable after the
    // window has gone.
    QCoro::Task<void> printReceipt() {
        return PrintPdfSmart::print(w->window.get(), [] { return kSmartPdf; }, QStringLiteral("Recibo"));
    }

private slots:
    void initTestCase() {
        auto plugin = std::make_unique<ScriptedPrinting>();
        // The pointer is taken before the move, after which plugin is empty. It must not be used
        // once cleanupTestCase has cleared the registry.
        printing = plugin.get();
        vok::engine::PluginRegistry::instance().add(std::move(plugin));
    }
    void cleanupTestCase() { vok::engine::PluginRegistry::instance().clear(); }
    // Qt Test calls this before each test function and each data row, so a test changes only the
    // settings its case needs.
    void init() {
        w = std::make_unique<print_test::PrintWindow>();
        printing->queues = {QStringLiteral("oficina")};
        printing->listRaises = printing->sendRaises = false;
        printing->sendAnswer = true;
        printing->sends = 0;
        printing->dialogs.clear();
        PrinterSettings s;
        s.winUseDefault = true;
        PrinterSettingsService::save(s);
        // The guard is reached through a static call and outlives the window, so what it remembers
        // would otherwise carry over from one row to the next.
        PrintPressGuard::forgetAll();
    }
    // Also runs after a test that has already closed the window; resetting an empty pointer does
    // nothing.
    void cleanup() { w.reset(); }

    // Every receipt prints through this one piece: a direct print that raises is told,
    // then the dialog offers another printer; a queue that answers "not sent" ends there.
    void directPrintAndItsFailures_data() {
        QTest::addColumn<bool>("noPrinter");
        QTest::addColumn<bool>("listRaises");
        QTest::addColumn<bool>("sendRaises");
        QTest::addColumn<bool>("sendAnswer");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("sent") << false << false << false << true << QStringList{"success: Enviado a impresora: oficina"}
                              << 0;
        // An answer of false gives an error toast and no dialog, whereas an exception gives a
        // toast that quotes its text and then one dialog.
        QTest::newRow("not sent") << false << false << false << false << QStringList{"error: No se pudo imprimir"} << 0;
        QTest::newRow("sending raises") << false << false << true << true
                                        << QStringList{QString::fromUtf8(
                                               "error: Impresión directa falló: la cola no responde")}
                                        << 1;
        QTest::newRow("listing raises") << false << true << false << true
                                        << QStringList{QString::fromUtf8(
                                               "error: Impresión directa falló: el servicio de impresión no responde")}
                                        << 1;
        // Having no queue is not treated as a failure: the dialog opens without a toast.
        QTest::newRow("no printer") << true << false << false << true << QStringList{} << 1;
    }
    void directPrintAndItsFailures() {
        QFETCH(bool, noPrinter);
        QFETCH(bool, listRaises);
        QFETCH(bool, sendRaises);
        QFETCH(bool, sendAnswer);
        QFETCH(QStringList, toasts);
        QFETCH(int, dialogs);
        if (noPrinter) printing->queues.clear();
        printing->listRaises = listRaises;
        printing->sendRaises = sendRaises;
        printing->sendAnswer = sendAnswer;
        vok::test::wait(printReceipt());
        QCOMPARE(smartToasts(*w), toasts);
        QCOMPARE(printing->dialogs.size(), dialogs);
        // The first dialog is read only where one is expected, as the list is empty in the other
        // rows.
        if (dialogs) QCOMPARE(printing->dialogs[0], kSmartPdf);
    }

    // The sale ticket's PDF road tells the same failure; the kitchen ticket's only opens
    // the dialog.
    void invoiceTicketsWhenSendingRaises() {
        printing->sendRaises = true;
        PrinterSettings s;
        // Here the queue is chosen by name instead of by the default, so "oficina" must match for
        // the send to be tried and raise.
        s.winUseDefault = false;
        s.winName = QStringLiteral("oficina");
        PrinterSettingsService::save(s);
        vok::test::wait(FacturaImpresion(smartDoc(), w->window.get()).printPdfSmart());
        QCOMPARE(smartToasts(*w), QStringList{QString::fromUtf8("error: Impresión directa falló: la cola no responde")});
        QCOMPARE(printing->dialogs.size(), 1);
        // Only the toasts are cleared. The dialogs keep adding up, so the kitchen ticket takes
        // their count from 1 to 2.
        w->toasts.clear();
        // sendRaises is still on, so a direct attempt that reported its failure would show up as a
        // toast.
        vok::test::wait(FacturaImpresion(smartDoc(), w->window.get()).printKitchenPdfSmart());
        QVERIFY(w->seen().isEmpty());
        QCOMPARE(printing->dialogs.size(), 2);
    }

    // A print whose screen closed while the queues were listed opens no dialog over
    // another screen and shows no message; a direct job already chosen still goes out.
    void nothingShownAfterTheScreenClosed_data() {
        QTest::addColumn<QString>("print");
        QTest::addColumn<bool>("noPrinter");
        QTest::addColumn<bool>("sendRaises");
        QTest::newRow("receipt, no printer") << "receipt" << true << false;
        QTest::newRow("receipt, sending raises") << "receipt" << false << true;
        QTest::newRow("receipt, sent") << "receipt" << false << false;
        QTest::newRow("Imprimir POS, no printer") << "pos" << true << false;
        QTest::newRow("kitchen reprint, no printer") << "kitchen" << true << false;
    }
    void nothingShownAfterTheScreenClosed() {
        QFETCH(QString, print);
        QFETCH(bool, noPrinter);
        QFETCH(bool, sendRaises);
        if (noPrinter) printing->queues.clear();
        printing->sendRaises = sendRaises;
        // The queues are still being listed when the screen closes.
        printing->listingGate.acquire();
        // A QCoro task starts at once and runs to its first suspension, so the print is already
        // waiting on the listing when this returns. The FacturaImpresion objects are temporaries
        // that end with this statement, and the print has to finish without them.
        QCoro::Task<void> task = print == "receipt" ? printReceipt()
                                 : print == "pos"   ? FacturaImpresion(smartDoc(), w->window.get()).printPos()
                                                    : FacturaImpresion(smartDoc(), w->window.get()).printKitchenTicket();
        // The window goes before the permit is returned. In the other order the print could get
        // past the listing while its screen was still open.
        w.reset();
        printing->listingGate.release();
        vok::test::wait(std::move(task));
        QVERIFY(printing->dialogs.isEmpty());
        // Holds for the row that raises as well, because the plugin counts the attempt before
        // throwing.
        if (!noPrinter) QCOMPARE(printing->sends.load(), 1);
    }
};

VOK_TEST(PrintPdfSmartTest)
#include "print_pdf_smart_tests.moc"
