/*
 * Sends a two-page preview PDF through printPdfAsChosen and checks what comes out, once as a file
 * and once as a job on a local CUPS test server. The PDF and the server's two queues are set up
 * once and shared by the tests and rows. The raw queue "oficina" delivers to a listener whose
 * bytes can be compared with the PDF, while "duplex" goes through a driver and is judged by its
 * job attributes alone. Because jobs pile up on the shared server, each row counts them before and
 * after printing.
 */
#include <QTest>

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include "documents/factura_documento.h"
#include "printing/pdf_print.h"
#include "printing/print_preview_pdf.h"
#include "support/capture_listener.h"
#include "support/cups_test_server.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"

namespace {

// A sale whose preview PDF has two pages of text: the ticket and the kitchen ticket.
QByteArray pdfPrintDocument() {
    DocumentPrintOptions o;
    // The second page depends on this option. Rows below ask for pages 2-2 and 1-2, so the
    // document needs both.
    o.autoPrintKitchenTicket = true;
    return print_preview::buildPrintPreviewPdf(FacturaDocumento(
        Json::parse(R"({"venta":{"id":12,"tipo_documento":"Factura",
            "detalles":[{"cantidad":2,"precio":10,"producto":{"nombre":"Pollo"}}],"pagos":[{"metodo":"Efectivo","monto":20}]},
            "empresa":{"razon_social":"Comercial Nubra"}})"),
        o));
}

}  // namespace

// What the system print dialog's choice prints: the document itself, never pages drawn
// as pictures.
class PdfPrintTest : public QObject {
    Q_OBJECT
    vok::test::CupsTestServer cups;
    vok::test::CaptureListener raw, driver;
    QByteArray pdf;

private slots:
    void initTestCase() {
        pdf = pdfPrintDocument();
        QCOMPARE(vok::test::PdfReader(pdf).pageCount(), 2);
        QString why;
        QVERIFY2(cups.start(&why), qPrintable(why));
        QVERIFY2(cups.addQueue(QStringLiteral("oficina"), raw.port(), QString(), &why), qPrintable(why));
        QVERIFY2(cups.addDriverQueue(QStringLiteral("duplex"), driver.port(), QStringLiteral("Office Duplex"), &why),
                 qPrintable(why));
    }
    // The server stops here, while the listeners its queues deliver to still exist; they are
    // members and go only with the test object.
    void cleanupTestCase() { cups.stop(); }

    // "Print to file" writes the PDF as it is: its text stays text, whatever copies or
    // pages the dialog held.
    void printedToFileKeepsTheDocument() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("factura.pdf"));
        QPrinter printer;
        printer.setOutputFileName(path);
        // Qt switches to PDF output when the file name ends in .pdf. This confirms the printer is
        // in file mode before the print.
        QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
        // Three copies and the range 2-2 are set so that honouring either would change the file;
        // the bytes must still equal the whole two-page PDF.
        printer.setCopyCount(3);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 2);
        QVERIFY(printPdfAsChosen(printer, pdf, QStringLiteral("Factura POS #12")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QCOMPARE(written, pdf);
        vok::test::PdfReader back(written);
        QCOMPARE(back.pageCount(), 2);
        QVERIFY2(back.text(0).contains(QStringLiteral("FACTURA")), qPrintable(back.text(0)));
        QVERIFY(back.text(1).contains(QStringLiteral("COCINA")));
        // An empty document is refused with false, even though the printer has a usable output
        // file.
        QVERIFY(!printPdfAsChosen(printer, QByteArray(), QString()));
    }

    // To a queue: the PDF as one job with the dialog's copies, page range and sides.
    void toTheChosenQueueWithTheDialogsOptions_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("from");  // 0: every page
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("duplex");
        QTest::addColumn<QString>("pageRanges");
        QTest::addColumn<QString>("sides");
        QTest::newRow("one copy, every page") << "oficina" << 1 << 0 << 0 << int(QPrinter::DuplexNone) << "" << "one-sided";
        QTest::newRow("two copies of page 2") << "oficina" << 2 << 2 << 2 << int(QPrinter::DuplexNone) << "2-2"
                                              << "one-sided";
        // The range 1-2 covers the whole document, yet it is expected as an explicit "1-2"; only a
        // dialog left on every page gives an empty value.
        QTest::newRow("two-sided, long edge") << "duplex" << 1 << 1 << 2 << int(QPrinter::DuplexLongSide) << "1-2"
                                              << "two-sided-long-edge";
        QTest::newRow("two-sided, short edge") << "duplex" << 1 << 0 << 0 << int(QPrinter::DuplexShortSide) << ""
                                               << "two-sided-short-edge";
    }
    void toTheChosenQueueWithTheDialogsOptions() {
        QFETCH(QString, queue);
        QFETCH(int, copies);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, duplex);
        QFETCH(QString, pageRanges);
        QFETCH(QString, sides);
        // Rows share this listener, and captures()[0] below has to be the job of the current row.
        raw.reset();
        QPrinter printer;
        printer.setPrinterName(queue);
        QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
        printer.setCopyCount(copies);
        // With from at 0 the printer keeps its default range, so the job should carry no
        // page-ranges attribute.
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        printer.setDuplex(QPrinter::DuplexMode(duplex));
        // Two rows print to "oficina" and two to "duplex", so a queue may already hold a job;
        // exactly one more must appear.
        const int before = cups.jobs(queue).size();
        QVERIFY(printPdfAsChosen(printer, pdf, QStringLiteral("Factura POS #12")));
        const auto jobs = cups.jobs(queue);
        QCOMPARE(jobs.size(), before + 1);
        const auto job = jobs.last();
        QCOMPARE(job.title, QStringLiteral("Factura POS #12"));
        QCOMPARE(job.format, QStringLiteral("application/pdf"));
        // One copy is expected to leave the attribute out, which reads as an empty string; two
        // copies give "2".
        QCOMPARE(cups.jobAttribute(job.id, "copies"), copies > 1 ? QString::number(copies) : QString());
        QCOMPARE(cups.jobAttribute(job.id, "page-ranges"), pageRanges);
        QCOMPARE(cups.jobAttribute(job.id, "sides"), sides);
        if (queue == QLatin1String("oficina")) {
            // A raw queue hands the document on unchanged: the PDF, not pictures of it.
            QVERIFY(raw.waitForCaptures(1));
            // Compares the start only, so bytes that follow the document in the capture do not
            // matter.
            QVERIFY(raw.captures()[0].startsWith(pdf));
        }
    }
};

VOK_TEST(PdfPrintTest)
#include "pdf_print_tests.moc"
