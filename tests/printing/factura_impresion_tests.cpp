/*
 * Prints sale and kitchen tickets through FacturaImpresion and checks what reaches the printer and
 * what the user is told. The first class goes through queues of a CUPS test server whose devices
 * are capture listeners, the second straight to a listener by network address. A typical case
 * saves the printer settings, starts a print, waits for its task, then compares the captured bytes
 * or PDF, the jobs, the dialogs and the toasts. Queues are created once for the first class, while
 * windows, captures and remembered presses start afresh for each case. That reset matters because
 * the printed documents share the id 12.
 */
#include <QTest>

#include <memory>

#include <QBuffer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QTcpServer>
#include <QWidget>

#include "documents/factura_documento.h"
#include "engine/plugin_registry.h"
#include "host/plugins/printing_plugin.h"
#include "printing/escpos_bytes.h"
#include "printing/factura_impresion.h"
#include "printing/impresora_termica_dialog.h"
#include "printing/network_escpos.h"
#include "printing/printer_choice.h"
#include "printing/print_press_guard.h"
#include "printing/printer_settings.h"
#include "print_window.h"
#include "support/capture_listener.h"
#include "support/cups_test_server.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "support/wait_task.h"
#include "shell/toast_host.h"

namespace {

using Kind = ToastHost::Kind;

// With kitchenLines the sale holds two Pollo, 2 × 10 = 20; without it, one shipping line of 50
// that has no product and gives the kitchen nothing to print. The id 12 shows up again in the job
// titles. autoKitchen asks for a kitchen ticket along with the sale ticket.
FacturaDocumento impresionDoc(bool autoKitchen, bool kitchenLines) {
    DocumentPrintOptions o;
    o.autoPrintKitchenTicket = autoKitchen;
    const char* detalles = kitchenLines ? R"([{"cantidad":2,"precio":10,"producto":{"nombre":"Pollo"}}])"
                                        : R"([{"cantidad":1,"precio":50,"es_envio":"1"}])";
    return FacturaDocumento(Json::parse(QString(R"({"venta":{"id":12,"tipo_documento":"Factura","detalles":%1,
                                                     "pagos":[{"metodo":"Efectivo","monto":70}]},
                                          "empresa":{"razon_social":"Comercial Nubra"}})")
                                            .arg(QString::fromLatin1(detalles))
                                            .toStdString()),
                            o);
}

// Saves a whole new PrinterSettings, so a case that gives no address also clears the one an
// earlier case left behind. Call it before starting the print.
void impresionSettings(bool useDefault, const QString& winName, const QString& ip = QString(), int port = 9100) {
    PrinterSettings s;
    s.winUseDefault = useDefault;
    s.winName = winName;
    s.posIp = ip;
    s.posPort = port;
    PrinterSettingsService::save(s);
}

// The host's printing plugin, with the system print dialog recorded instead of shown.
class DialogRecordingPrinting final : public vok::engine::PrintingPlugin {
public:
    // Listing and direct printing go to the real plugin, so queues and jobs are those of CUPS.
    // Only the dialog is replaced.
    vok::host::NativePrintingPlugin real;
    QList<QByteArray> dialogs;
    QList<PrinterInfo> listPrinters() override { return real.listPrinters(); }
    bool directPrintPdf(const QString& printer, const QByteArray& pdf, const QString& job) override {
        return real.directPrintPdf(printer, pdf, job);
    }
    // Keeps the PDF and reports success at once; a real dialog would wait for a user.
    bool layoutPdf(const QByteArray& pdf, const QString&, QWidget*) override {
        dialogs << pdf;
        return true;
    }
};

// The order of the members matters: the buffer reads from `bytes` and the document reads from the
// buffer. Members are destroyed in reverse order, so the document goes before the data it reads.
struct ImpresionPdf {
    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument doc;
    explicit ImpresionPdf(const QByteArray& pdf) : bytes(pdf), buffer(&bytes) {
        buffer.open(QIODevice::ReadOnly);
        doc.load(&buffer);
    }
};

using ImpresionWindow = print_test::PrintWindow;

// Names the queue as CUPS lists it, not the shorter name saved in the settings of the case that
// expects this text.
const QString kOfficeToast = QString::fromUtf8(
    "La impresora EPSON_L3250_Series parece ser de oficina y no térmica ESC/POS. Se usará la impresión PDF del "
    "ticket para que salga igual a la vista previa.");

}  // namespace

// Covers printing through system queues: which queues get raw ESC/POS and which get the PDF, what
// happens when a queue does not print, and how repeated presses are handled.
class FacturaImpresionTest : public QObject {
    Q_OBJECT
    vok::test::CupsTestServer cups;
    // One listener can stand behind several queues. `caja` serves caja1 and the three queues that
    // refuse, stop or hold jobs; `termica` serves caja2 and XP-80C; `inkjet` serves the three
    // office queues with misleading names. A connection count therefore speaks for the whole
    // group.
    vok::test::CaptureListener pos, office, caja, termica, inkjet;
    // Not owned: the plugin registry holds the object, and this pointer is for use between
    // initTestCase and cleanupTestCase.
    DialogRecordingPrinting* printing = nullptr;
    // Held by pointer so that a case can destroy the window in the middle of a print.
    std::unique_ptr<ImpresionWindow> w;

    void waitFor(QCoro::Task<void>&& task) { vok::test::wait(std::move(task)); }

private slots:
    // The server must run before queues can be added, and a queue must exist before it can be made
    // to refuse, stop or hold jobs. A failure here makes Qt Test skip the cases of this class.
    void initTestCase() {
        QString why;
        QVERIFY2(cups.start(&why), qPrintable(why));
        QVERIFY2(cups.addQueue(QStringLiteral("EPSON_L3250_Series"), office.port(), QString(), &why), qPrintable(why));
        QVERIFY2(cups.addQueue(QStringLiteral("POS-80"), pos.port(), QString(), &why), qPrintable(why));
        QVERIFY2(cups.addQueue(QStringLiteral("caja1"), caja.port(), QStringLiteral("EPSON TM-T20III Receipt"), &why),
                 qPrintable(why));
        // This queue and the two put out of service below share the `caja` listener, so one count
        // of zero connections shows that none of them printed.
        QVERIFY2(cups.addQueue(QStringLiteral("POS-58"), caja.port(), QString(), &why), qPrintable(why));
        QVERIFY2(cups.rejectJobs(QStringLiteral("POS-58"), &why), qPrintable(why));
        QVERIFY2(cups.addQueue(QStringLiteral("caja2"), termica.port(), QString::fromUtf8("Impresora térmica 80 mm"), &why),
                 qPrintable(why));
        QVERIFY2(cups.addQueue(QStringLiteral("POS-parada"), caja.port(), QString(), &why), qPrintable(why));
        QVERIFY2(cups.stopQueue(QStringLiteral("POS-parada"), &why), qPrintable(why));
        QVERIFY2(cups.addQueue(QStringLiteral("POS-retenida"), caja.port(), QString(), &why), qPrintable(why));
        QVERIFY2(cups.holdJobs(QStringLiteral("POS-retenida"), &why), qPrintable(why));
        // Office queues whose names hold a thermal keyword ("xp-", "pos" in "PostScript"),
        // and a raw Xprinter.
        QVERIFY2(cups.addDriverQueue(QStringLiteral("EPSON_XP-2100_Series"), inkjet.port(),
                                     QStringLiteral("EPSON XP-2100 Series"), &why),
                 qPrintable(why));
        QVERIFY2(cups.addDriverQueue(QStringLiteral("caja_XP-2100"), inkjet.port(), QStringLiteral("EPSON XP-2100 Series"), &why),
                 qPrintable(why));
        // The name says nothing here; only the description holds the misleading "pos", inside
        // PostScript.
        QVERIFY2(cups.addQueue(QStringLiteral("oficina"), inkjet.port(), QStringLiteral("PostScript"), &why),
                 qPrintable(why));
        QVERIFY2(cups.addQueue(QStringLiteral("XP-80C"), termica.port(), QString(), &why), qPrintable(why));
        // Used by the cases that save winUseDefault as true and no queue name.
        QVERIFY2(cups.setDefault(QStringLiteral("POS-80"), &why), qPrintable(why));
        auto plugin = std::make_unique<DialogRecordingPrinting>();
        // Taken before the move, which leaves `plugin` empty.
        printing = plugin.get();
        vok::engine::PluginRegistry::instance().add(std::move(plugin));
    }
    void cleanupTestCase() {
        vok::engine::PluginRegistry::instance().clear();
        cups.stop();
    }
    // Forgetting the presses is essential: the cases print the same sale within moments of each
    // other, and a press could otherwise be taken for the second half of a double click and print
    // nothing.
    void init() {
        w = std::make_unique<ImpresionWindow>();
        pos.reset();
        office.reset();
        caja.reset();
        termica.reset();
        inkjet.reset();
        printing->dialogs.clear();
        PrintPressGuard::forgetAll();
    }
    void cleanup() { w.reset(); }

    void queuesAsListed() {
        const QList<InstalledPrinter> printers = installedPrinters();
        QStringList names;
        for (const auto& p : printers) names << p.name;
        QVERIFY2(names.contains("caja1") && names.contains("POS-80") && names.contains("EPSON_L3250_Series"),
                 qPrintable(names.join(',')));
        for (const auto& p : printers) {
            // Holds for the whole list: POS-80 is marked as default and no other queue is.
            QCOMPARE(p.isDefault, p.name == "POS-80");
            if (p.name == "caja1") {
                QCOMPARE(p.description, QStringLiteral("EPSON TM-T20III Receipt"));
                // The name caja1 gives no hint, so it is the description that makes this queue
                // count as thermal.
                QVERIFY(looksLikeThermalPrinter(p));
            }
            if (p.name == "EPSON_L3250_Series") QVERIFY(!looksLikeThermalPrinter(p));
            // The driver's make and model as CUPS reports it.
            if (p.name == "caja_XP-2100") QCOMPARE(p.makeAndModel, QStringLiteral("EPSON XP-2100 Series"));
            if (p.name == "XP-80C") QCOMPARE(p.makeAndModel, QStringLiteral("Local Raw Printer"));
        }
    }

    // Raw ESC/POS only to a thermal queue: an office queue whose name or description
    // holds a thermal keyword gets the preview PDF, never the ticket bytes.
    void posOnQueuesKnownByTheirDriver_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<bool>("thermal");
        QTest::newRow("Epson XP inkjet") << "EPSON_XP-2100_Series" << false;
        QTest::newRow("XP inkjet known by its driver") << "caja_XP-2100" << false;
        QTest::newRow("described PostScript") << "oficina" << false;
        QTest::newRow("raw XP-80C") << "XP-80C" << true;
    }
    void posOnQueuesKnownByTheirDriver() {
        QFETCH(QString, queue);
        QFETCH(bool, thermal);
        impresionSettings(false, queue);
        // The automatic kitchen ticket is off, so one job is expected on either path.
        const FacturaDocumento doc = impresionDoc(false, true);
        waitFor(FacturaImpresion(doc, w->window.get()).printPos());
        if (thermal) {
            QVERIFY(termica.waitForCaptures(1));
            // The ticket must arrive byte for byte as the builder makes it, with the cut on and a
            // feed of 6.
            QCOMPARE(termica.captures()[0], escpos::buildEscPosTicketBytes(doc, true, 6));
            QCOMPARE(w->seen(), (QList<QPair<Kind, QString>>{{Kind::Success, "Ticket POS enviado: " + queue}}));
            return;
        }
        // Inside this slot the name hides the `office` listener.
        const QString office = QStringLiteral("La impresora ") + queue +
                               QString::fromUtf8(" parece ser de oficina y no térmica ESC/POS. Se usará la impresión PDF "
                                                 "del ticket para que salga igual a la vista previa.");
        QCOMPARE(w->seen(), (QList<QPair<Kind, QString>>{{Kind::Neutral, office},
                                                         {Kind::Success, "Enviado a impresora: " + queue}}));
        // The format comes from the queue's own job list, so the check does not depend on what the
        // inkjet listener has received by now.
        const auto jobs = cups.jobs(queue);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs[0].format, QStringLiteral("application/pdf"));
        QCOMPARE(termica.connections(), 0);
    }

    void posOnTheDefaultThermalQueue_data() {
        QTest::addColumn<bool>("autoKitchen");
        QTest::newRow("sale ticket") << false;
        QTest::newRow("with the automatic kitchen ticket") << true;
    }
    void posOnTheDefaultThermalQueue() {
        QFETCH(bool, autoKitchen);
        impresionSettings(true, QString());
        const FacturaDocumento doc = impresionDoc(autoKitchen, true);
        waitFor(FacturaImpresion(doc, w->window.get()).printPos());
        // The kitchen ticket is a job of its own, sent after the sale ticket, so the captures are
        // compared by position.
        QVERIFY(pos.waitForCaptures(autoKitchen ? 2 : 1));
        QCOMPARE(pos.captures()[0], escpos::buildEscPosTicketBytes(doc, true, 6));
        if (autoKitchen) QCOMPARE(pos.captures()[1], escpos::buildKitchenEscPosTicketBytes(doc, true, 6));
        QList<vok::test::CupsTestServer::Job> jobs;
        // CUPS may mark a job completed some time after the listener has its bytes, so this polls
        // for up to ten seconds. Each try assigns `jobs` again, and the loop below reads the last
        // list.
        QTRY_VERIFY_WITH_TIMEOUT((jobs = cups.completedJobs("POS-80")).size() >= (autoKitchen ? 2 : 1), 10000);
        QStringList titles;
        for (const auto& j : jobs) {
            titles << j.title;
            QCOMPARE(j.format, QStringLiteral("application/vnd.cups-raw"));
        }
        // Looks the titles up without relying on the order in which CUPS lists the jobs.
        QVERIFY(titles.contains("Factura POS #12"));
        if (autoKitchen) QVERIFY(titles.contains("Ticket Cocina #12"));
        // One toast covers both tickets when the kitchen ticket prints as well.
        QCOMPARE(w->seen(), (QList<QPair<Kind, QString>>{{Kind::Success, "Ticket POS enviado: POS-80"}}));
        QVERIFY(printing->dialogs.isEmpty());
    }

    void screenClosedWhilePrinting() {
        impresionSettings(true, QString());
        const FacturaDocumento doc = impresionDoc(true, true);
        // The task is kept and not yet awaited, so the window can go while it is under way. The
        // temporary FacturaImpresion is gone at the end of this statement too, so once printPos
        // has suspended it must not depend on that object or on the window still being there.
        auto task = FacturaImpresion(doc, w->window.get()).printPos();
        w.reset();
        waitFor(std::move(task));
        // The job still goes out, kitchen ticket included; nothing is shown anywhere.
        QVERIFY(pos.waitForCaptures(2));
        QCOMPARE(pos.captures()[1], escpos::buildKitchenEscPosTicketBytes(doc, true, 6));
    }

    void posOnAnOfficeQueuePrintsThePreview_data() {
        QTest::addColumn<bool>("autoKitchen");
        QTest::newRow("sale ticket") << false;
        QTest::newRow("kitchen page inside, no second kitchen ticket") << true;
    }
    void posOnAnOfficeQueuePrintsThePreview() {
        QFETCH(bool, autoKitchen);
        // Not the exact queue name: the print has to find EPSON_L3250_Series from it, as the
        // toasts below show.
        impresionSettings(false, QStringLiteral("EPSON L3250"));
        waitFor(FacturaImpresion(impresionDoc(autoKitchen, true), w->window.get()).printPos());
        QVERIFY(office.waitForCaptures(1));
        ImpresionPdf pdf(office.captures()[0]);
        QCOMPARE(pdf.doc.status(), QPdfDocument::Status::Ready);
        // On an office queue the kitchen ticket is the second page of the same PDF and not a
        // second job.
        QCOMPARE(pdf.doc.pageCount(), autoKitchen ? 2 : 1);
        // Page sizes are in points of 1/72 inch: 226.77 / 72 × 25.4 is about 80 mm. The margin of
        // 0.01 allows for rounding.
        QVERIFY(qAbs(pdf.doc.pagePointSize(0).width() - 226.77) < 0.01);
        QVERIFY(pdf.doc.getAllText(0).text().contains("FACTURA"));
        QCOMPARE(w->seen(), (QList<QPair<Kind, QString>>{{Kind::Neutral, kOfficeToast},
                                                         {Kind::Success, "Enviado a impresora: EPSON_L3250_Series"}}));
        // Leaves time for an unwanted second job to arrive before the connections are counted.
        QTest::qWait(300);
        QCOMPARE(office.connections(), 1);
        QVERIFY(pos.connections() == 0 && caja.connections() == 0);
    }

    // A raw job the thermal queue did not print is told with its reason, never as sent,
    // then the print dialog opens with the preview: a PDF sent to the same raw queue
    // would print its source on the roll.
    void thermalQueueThatDoesNotPrint_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refusing jobs") << "POS-58" << "No se pudo imprimir en POS-58: la impresora no acepta trabajos";
        QTest::newRow("stopped") << "POS-parada"
                                 << QString::fromUtf8("No se pudo imprimir en POS-parada: la impresora está detenida");
        QTest::newRow("holding jobs") << "POS-retenida"
                                      << QString::fromUtf8(
                                             "No se pudo imprimir en POS-retenida: el trabajo quedó retenido en la cola");
    }
    // Runs the three failing queues through the same expectations. The automatic kitchen ticket is
    // on, yet there must be one error toast and one dialog: the failed sale ticket does not lead
    // to a second failure message for the kitchen.
    void thermalQueueThatDoesNotPrint() {
        QFETCH(QString, queue);
        QFETCH(QString, toast);
        impresionSettings(false, queue);
        waitFor(FacturaImpresion(impresionDoc(true, true), w->window.get()).printPos());
        const auto seen = w->seen();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].first, Kind::Error);
        // Compares the beginning only, so the message may go on after the reason.
        QVERIFY2(seen[0].second.startsWith(toast), qPrintable(seen[0].second));
        QCOMPARE(printing->dialogs.size(), 1);
        ImpresionPdf pdf(printing->dialogs[0]);
        QVERIFY(pdf.doc.getAllText(0).text().contains("FACTURA"));
        QVERIFY(qAbs(pdf.doc.pagePointSize(0).width() - 226.77) < 0.01);
        for (const auto& job : cups.jobs(queue)) QVERIFY(job.state != 9);  // none printed
        // The job is taken back: enabling the queue later prints no second ticket.
        QTRY_VERIFY_WITH_TIMEOUT(cups.activeJobs(queue).isEmpty(), 10000);
        QCOMPARE(caja.connections(), 0);
    }

    // The name caja2 carries no keyword, so the choice of raw bytes rests on the description
    // "Impresora térmica 80 mm". Its accented letter must come through CUPS and the keyword test
    // intact.
    void accentedThermalDescriptionGetsEscPos() {
        impresionSettings(false, QStringLiteral("caja2"));
        const FacturaDocumento doc = impresionDoc(false, true);
        waitFor(FacturaImpresion(doc, w->window.get()).printPos());
        QVERIFY(termica.waitForCaptures(1));
        QCOMPARE(termica.captures()[0], escpos::buildEscPosTicketBytes(doc, true, 6));
        QCOMPARE(w->seen(), (QList<QPair<Kind, QString>>{{Kind::Success, "Ticket POS enviado: caja2"}}));
        QVERIFY(printing->dialogs.isEmpty());
    }

    // One ticket per press: a double click prints once, a press seconds later a copy.
    void oneTicketPerPress_data() {
        QTest::addColumn<bool>("kitchen");
        QTest::newRow("POS ticket") << false;
        QTest::newRow("kitchen reprint") << true;
    }
    // Three presses on the same document, for the sale ticket and for the kitchen ticket. The
    // first two, 50 ms apart, must give one job; the third, about two seconds later, must give a
    // second job with the same bytes.
    void oneTicketPerPress() {
        QFETCH(bool, kitchen);
        impresionSettings(true, QString());
        const FacturaDocumento doc = impresionDoc(false, true);
        // Each press makes its own FacturaImpresion, so a repeat has to be recognised outside the
        // object. The local `printing` hides the member, and it is destroyed on return while the
        // task may still be running.
        const auto press = [&] {
            FacturaImpresion printing(doc, w->window.get());
            return kitchen ? printing.printKitchenTicket() : printing.printPos();
        };
        auto first = press();
        QTest::qWait(50);
        auto second = press();
        // Both tasks are awaited, the repeated press as well: it must finish normally although it
        // prints nothing.
        waitFor(std::move(first));
        waitFor(std::move(second));
        // The spooler hands the job on in its own time: wait for it, then for a second one.
        QVERIFY(pos.waitForCaptures(1));
        // A capture count of one means little right after the first arrives, so a possible
        // duplicate gets a second to show up.
        QTest::qWait(1000);
        QCOMPARE(pos.captures().size(), 1);
        // Adds to the gap, so that the next press is well clear of a double click and counts as a
        // wish for a copy.
        QTest::qWait(1000);
        waitFor(press());
        QVERIFY(pos.waitForCaptures(2));
        QTest::qWait(500);
        QCOMPARE(pos.captures().size(), 2);
        const QByteArray ticket =
            kitchen ? escpos::buildKitchenEscPosTicketBytes(doc, true, 6) : escpos::buildEscPosTicketBytes(doc, true, 6);
        QCOMPARE(pos.captures()[0], ticket);
        QCOMPARE(pos.captures()[1], ticket);
    }

    // A press while the same document is still being sent prints nothing, however late.
    void pressWhileSending() {
        // The token marks this document as being sent for as long as it is held. Dropping it early
        // would let a press during a slow print send a second ticket.
        PrintPressGuard::Token sending = PrintPressGuard::press(QStringLiteral("Factura POS #7"));
        QVERIFY(sending);
        QVERIFY(!PrintPressGuard::press(QStringLiteral("Factura POS #7")));
        // Presses are told apart by title, so sending the invoice does not block the kitchen
        // ticket of the same sale.
        QVERIFY(PrintPressGuard::press(QStringLiteral("Ticket Cocina #7")));
        // Past the double-click time, the refusal on the next line can only come from the token
        // still being held.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QVERIFY(!PrintPressGuard::press(QStringLiteral("Factura POS #7")));
        sending.reset();
        // Accepted straight after a refused press, which shows that a refusal does not start the
        // waiting time again.
        QVERIFY(PrintPressGuard::press(QStringLiteral("Factura POS #7")));
    }

    // The saved name matches no queue. The print must not fall back on the default POS-80 without
    // asking: it opens the dialog with the ticket-sized PDF and shows no toast.
    void noQueueOpensTheDialog() {
        impresionSettings(false, QStringLiteral("nada"));
        waitFor(FacturaImpresion(impresionDoc(false, true), w->window.get()).printPos());
        QCOMPARE(printing->dialogs.size(), 1);
        ImpresionPdf pdf(printing->dialogs[0]);
        QVERIFY(qAbs(pdf.doc.pagePointSize(0).width() - 226.77) < 0.01);
        QVERIFY(w->seen().isEmpty());
    }

    void kitchenReprint_data() {
        QTest::addColumn<QString>("winName");
        QTest::addColumn<bool>("kitchenLines");
        // The toast kind travels as an int and is cast back to Kind for the comparison.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("toast");
        QTest::newRow("thermal queue") << "POS-80" << true << int(Kind::Success) << "Ticket de cocina enviado: POS-80";
        QTest::newRow("rejecting queue says why")
            << "POS-58" << true << int(Kind::Error) << "No se pudo imprimir en POS-58: la impresora no acepta trabajos";
        QTest::newRow("office queue") << "EPSON_L3250" << true << int(Kind::Success)
                                      << "Ticket de cocina enviado: EPSON_L3250_Series";
        // The sale has only a shipping line, so the reprint stops with an error toast and no
        // dialog, although the queue itself works.
        QTest::newRow("nothing for the kitchen") << "POS-80" << false << int(Kind::Error)
                                                 << "Esta venta no tiene productos para cocina.";
    }
    void kitchenReprint() {
        QFETCH(QString, winName);
        QFETCH(bool, kitchenLines);
        QFETCH(int, kind);
        QFETCH(QString, toast);
        impresionSettings(false, winName);
        // The automatic kitchen ticket is off here: a reprint asked for by hand does not depend on
        // that option.
        const FacturaDocumento doc = impresionDoc(false, kitchenLines);
        waitFor(FacturaImpresion(doc, w->window.get()).printKitchenTicket());
        // Compares the whole list, so the office queue gives one success toast here, without the
        // notice that printPos shows before it prints a PDF.
        QCOMPARE(w->seen(), (QList<QPair<Kind, QString>>{{Kind(kind), toast}}));
        if (winName == "POS-80" && kitchenLines) {
            QVERIFY(pos.waitForCaptures(1));
            QCOMPARE(pos.captures()[0], escpos::buildKitchenEscPosTicketBytes(doc, true, 6));
        }
        // A failed raw ticket offers another printer with the kitchen form.
        QCOMPARE(printing->dialogs.size(), winName == "POS-58" ? 1 : 0);
        if (winName == "POS-58")
            QVERIFY(ImpresionPdf(printing->dialogs[0]).doc.getAllText(0).text().contains("TICKET COCINA"));
        if (winName == "EPSON_L3250") {
            // The office queue receives the kitchen form as a PDF, not as ESC/POS bytes.
            QVERIFY(office.waitForCaptures(1));
            ImpresionPdf pdf(office.captures()[0]);
            QVERIFY(pdf.doc.getAllText(0).text().contains("TICKET COCINA"));
        }
    }
};
VOK_TEST(FacturaImpresionTest)

class FacturaEscPosTest : public QObject {
    Q_OBJECT
    vok::test::CaptureListener printer;
    std::unique_ptr<ImpresionWindow> w;

private slots:
    // These cases print sale 12 again and again as well, so the remembered presses have to go here
    // too.
    void init() {
        w = std::make_unique<ImpresionWindow>();
        printer.reset();
        PrintPressGuard::forgetAll();
    }
    void cleanup() { w.reset(); }

    // A usable port lies between 1 and 65535 once the blanks are trimmed; anything else becomes
    // 9100. So " 9101 " gives 9101 and 65535 stays, while 0, 70000, -5 and "abc" give 9100.
    void ports_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        QTest::newRow("letters") << "abc" << 9100;
        QTest::newRow("blanks around") << " 9101 " << 9101;
        QTest::newRow("zero") << "0" << 9100;
        QTest::newRow("too high") << "70000" << 9100;
        QTest::newRow("negative") << "-5" << 9100;
        QTest::newRow("top") << "65535" << 65535;
    }
    void ports() {
        QFETCH(QString, text);
        QFETCH(int, port);
        QCOMPARE(escpos::printerPortOr9100(text), port);
    }

    // Each ticket takes a connection of its own, so the expected count is also the number of
    // tickets. A kitchen ticket needs both the option and something to cook.
    void ticketToTheNetworkPrinter_data() {
        QTest::addColumn<bool>("autoKitchen");
        QTest::addColumn<bool>("kitchenLines");
        QTest::addColumn<int>("connections");
        QTest::newRow("sale ticket") << false << true << 1;
        QTest::newRow("and the kitchen ticket") << true << true << 2;
        QTest::newRow("no kitchen lines, no kitchen ticket") << true << false << 1;
    }
    void ticketToTheNetworkPrinter() {
        QFETCH(bool, autoKitchen);
        QFETCH(bool, kitchenLines);
        QFETCH(int, connections);
        // The address is saved with blanks around it on purpose; the ticket must still reach the
        // listener.
        impresionSettings(true, QString(), QStringLiteral(" 127.0.0.1 "), printer.port());
        const FacturaDocumento doc = impresionDoc(autoKitchen, kitchenLines);
        vok::test::wait(FacturaImpresion(doc, w->window.get()).printEscPos());
        QVERIFY(printer.waitForCaptures(connections));
        QCOMPARE(printer.captures()[0], escpos::buildEscPosTicketBytes(doc, true, 6));
        if (connections == 2) QCOMPARE(printer.captures()[1], escpos::buildKitchenEscPosTicketBytes(doc, true, 6));
        // A short wait, so that a connection too many would be seen by the exact count below.
        QTest::qWait(100);
        QCOMPARE(printer.connections(), connections);
        QCOMPARE(w->seen(), (QList<QPair<Kind, QString>>{{Kind::Success, "Ticket enviado"}}));
    }

    void closedPort() {
        // Listening on port 0 lets the system pick a free port. Closing the server again leaves a
        // port number on which nothing answers, so the connection is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 closed = probe.serverPort();
        probe.close();
        impresionSettings(true, QString(), QStringLiteral("127.0.0.1"), closed);
        vok::test::wait(FacturaImpresion(impresionDoc(true, true), w->window.get()).printEscPos());
        // One message, although the automatic kitchen ticket is on: once the sale ticket has
        // failed, no separate kitchen error is shown.
        QCOMPARE(w->seen().size(), 1);
        QCOMPARE(w->seen()[0].first, Kind::Error);
        // The expected text stops at the colon because the port after it changes from run to run.
        QVERIFY2(w->seen()[0].second.startsWith("Error ESC/POS: No se pudo conectar con 127.0.0.1:"),
                 qPrintable(w->seen()[0].second));
    }

    void kitchenTicketRefused() {
        vok::test::CaptureListener once;
        // Lets the sale ticket's connection in and no further one, so the failure falls on the
        // kitchen ticket.
        once.acceptOnly(1);
        impresionSettings(true, QString(), QStringLiteral("127.0.0.1"), once.port());
        const FacturaDocumento doc = impresionDoc(true, true);
        vok::test::wait(FacturaImpresion(doc, w->window.get()).printEscPos());
        QVERIFY(once.waitForCaptures(1));
        QCOMPARE(once.captures()[0], escpos::buildEscPosTicketBytes(doc, true, 6));
        // The order counts: success for the sale ticket first, then an error that says the invoice
        // did come out, so the user does not print it twice.
        QCOMPARE(w->seen().size(), 2);
        QCOMPARE(w->seen()[0], (QPair<Kind, QString>{Kind::Success, "Ticket enviado"}));
        QCOMPARE(w->seen()[1].first, Kind::Error);
        QVERIFY2(w->seen()[1].second.startsWith("La factura salió, pero el ticket de cocina falló: No se pudo conectar"),
                 qPrintable(w->seen()[1].second));
    }

    void addressAskedForOnePrint_data() {
        QTest::addColumn<bool>("print");
        QTest::newRow("Cancelar sends nothing") << false;
        QTest::newRow("Imprimir sends to the typed address") << true;
    }
    void addressAskedForOnePrint() {
        QFETCH(bool, print);
        // The empty address is what makes printEscPos ask for one.
        impresionSettings(true, QString(), QString(), 9100);
        // Not awaited yet: the task cannot finish until a button of the dialog is pressed further
        // down.
        auto task = FacturaImpresion(impresionDoc(false, true), w->window.get()).printEscPos();
        ImpresoraTermicaDialog* dialog = nullptr;
        // QTRY_VERIFY keeps the event loop running until the dialog appears as a child of the
        // window, and stores the pointer on the way.
        QTRY_VERIFY((dialog = w->window->findChild<ImpresoraTermicaDialog*>()) != nullptr);
        QCOMPARE(dialog->windowTitle(), QString::fromUtf8("Impresora térmica (IP:Puerto)"));
        QCOMPARE(dialog->ipField()->text(), QString());
        // The port field starts with the saved port, while the address field starts empty.
        QCOMPARE(dialog->puertoField()->text(), QStringLiteral("9100"));
        if (print) {
            // Typed with blanks around it, like the saved address in ticketToTheNetworkPrinter,
            // and it must reach the listener all the same.
            dialog->ipField()->setText(QStringLiteral(" 127.0.0.1 "));
            dialog->puertoField()->setText(QString::number(printer.port()));
            QTest::mouseClick(dialog->imprimirButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(dialog->cancelarButton(), Qt::LeftButton);
        }
        vok::test::wait(std::move(task));
        if (print) {
            QVERIFY(printer.waitForCaptures(1));
            QCOMPARE(w->seen(), (QList<QPair<Kind, QString>>{{Kind::Success, "Ticket enviado"}}));
            // The address served this print only.
            QCOMPARE(PrinterSettingsService::load().posIp, QString());
        } else {
            // Gives a connection time to arrive, so the zero below means that cancelling sent
            // nothing. Cancelling is not an error either, so no toast is shown.
            QTest::qWait(100);
            QCOMPARE(printer.connections(), 0);
            QVERIFY(w->seen().isEmpty());
        }
    }
};
VOK_TEST(FacturaEscPosTest)

#include "factura_impresion_tests.moc"
