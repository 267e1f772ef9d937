/*
 * Checks raw ticket printing twice: against a scripted spooler that logs its calls, and against a
 * CUPS test server whose queues feed a capturing listener. In the scripted half a test fills a
 * shared script, hands printBytes a factory whose I/O objects report into it, waits for the task,
 * then compares the error text and the joined call log. The script outlives those I/O objects, so
 * the log can still be read once the job has ended. The server half sets up its queues once, and
 * its tests run in declaration order against one listener, so they share what it has recorded.
 */
#include <QTest>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <QThread>

#include "printing/raw_printer_service.h"
#include "support/capture_listener.h"
#include "support/cups_test_server.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

// Lets addColumn and QFETCH carry a list of job readings as one test column. The macro specialises
// a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(std::vector<RawJobState>)

namespace {

// Spooler calls as a script: the step named in `failAt` fails with its own code.
struct RawScript {
    QString failAt;  // open, create, start, write, short, finish; empty: none fails
    // Appended under the mutex while jobs run. The tests read it without the lock, which works
    // because they wait for their tasks first.
    QStringList calls;
    std::mutex mutex;
    std::atomic<int> running{0};
    // Highest value `running` has reached; 2 would mean that two writes overlapped.
    std::atomic<int> mostRunning{0};
    // Stretches a write so that a second job, if it were let in, would overlap the first visibly.
    int writeDelayMs = 0;
    // What the spooler tells of the job after it was finished, one reading after the
    // other; the last one holds from then on.
    std::vector<RawJobState> states{RawJobState{RawJobState::Job::Completed}};
    // Counts the calls of jobState() and serves as the index into `states`, which must therefore
    // hold at least one reading.
    std::atomic<int> readings{0};
};

// Plays the spooler for one job. The script is shared with the test, while the last error belongs
// to this object, so a failure in one job does not show up in another job's lastError().
class ScriptedRawIo final : public RawPrinterIo {
public:
    explicit ScriptedRawIo(std::shared_ptr<RawScript> s) : s_(std::move(s)) {}
    bool open(const QString& name) override { return step(QStringLiteral("open ") + name, "open", 0x0406); }
    // Any non-zero number does as the job id; zero is how a failed creation is told.
    int createJob(const QString& doc) override { return step(QStringLiteral("create ") + doc, "create", 0x0506) ? 7 : 0; }
    bool startDocument(const QString& doc) override { return step(QStringLiteral("start ") + doc, "start", 0x0500); }
    // Measures overlap first and logs afterwards, so the delay falls between the two counter
    // changes and the mutex in record() does not serialise the stretch being measured.
    bool write(const QByteArray& bytes, qint64* written) override {
        const int now = ++s_->running;
        int seen = s_->mostRunning;
        // Raises the maximum without losing a larger value stored by another thread: a failed
        // exchange reloads `seen`, and the loop ends once `seen` is at least `now`.
        while (now > seen && !s_->mostRunning.compare_exchange_weak(seen, now)) {}
        if (s_->writeDelayMs) QThread::msleep(s_->writeDelayMs);
        --s_->running;
        // "short" is not a step name, so step() succeeds for it and the shortage shows in
        // `written` alone: 5 bytes give true with 3 written. A caller that looks just at the
        // return value would miss it.
        const bool ok = step(QStringLiteral("write %1").arg(bytes.size()), "write", 0x0501);
        *written = !ok ? 0 : s_->failAt == QLatin1String("short") ? bytes.size() - 2 : bytes.size();
        return ok;
    }
    bool finishDocument() override { return step(QStringLiteral("finish"), "finish", 0x0502); }
    void cancelJob() override { record(QStringLiteral("cancel")); }
    void close() override { record(QStringLiteral("close")); }
    RawJobState jobState() override {
        // The index stops at the last reading: with three states the calls yield 0, 1, 2, 2, 2 and
        // so on, however often the service asks.
        const int i = s_->readings++;
        return s_->states[size_t(std::min<int>(i, int(s_->states.size()) - 1))];
    }
    // Returns at once, so rows in which the job stays pending run through the service's waiting
    // without real delay.
    void pause(int) override {}
    int lastError() const override { return error_; }

private:
    void record(const QString& call) {
        std::lock_guard<std::mutex> lock(s_->mutex);
        s_->calls << call;
    }
    // Logs the call before deciding whether it fails, so a failing step still appears in the
    // expected call list. The error code is kept for lastError(), as the return value carries just
    // success or failure.
    bool step(const QString& call, const char* name, int code) {
        record(call);
        if (s_->failAt != QLatin1String(name)) return true;
        error_ = code;
        return false;
    }
    std::shared_ptr<RawScript> s_;
    int error_ = 0;
};

// The lambda holds its own reference to the script and builds a new I/O object per call, so
// several jobs can report into one log.
RawPrinterService::IoFactory scripted(const std::shared_ptr<RawScript>& s) {
    return [s] { return std::make_unique<ScriptedRawIo>(s); };
}

}  // namespace

class RawPrinterServiceTest : public QObject {
    Q_OBJECT
private slots:
    // Each row names the failing step, the full message and the exact calls. The printer name
    // keeps its surrounding blanks in both, which shows that it is passed on untrimmed.
    void failingSteps_data() {
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("calls");
        // The common start of the rows that get past startDocument; the blank before the bar
        // belongs to the printer name.
        const QString head = QStringLiteral("open  POS-80 |create Factura POS #12|start Factura POS #12");
        // A failed open is followed by no other call, not even close.
        QTest::newRow("open") << "open" << "No se pudo abrir la impresora \" POS-80 \". CUPS=0x0406"
                              << "open  POS-80 ";
        // With the printer open but no job created there is nothing to cancel, so close alone
        // follows.
        QTest::newRow("create job") << "create" << "No se pudo iniciar el trabajo RAW en \" POS-80 \". CUPS=0x0506"
                                    << "open  POS-80 |create Factura POS #12|close";
        // From here on a job exists: a failure has to cancel it before the connection is closed.
        QTest::newRow("start document") << "start" << "No se pudo iniciar la pagina en \" POS-80 \". CUPS=0x0500"
                                        << head + "|cancel|close";
        QTest::newRow("write fails")
            << "write" << "No se pudo escribir el ticket RAW completo en \" POS-80 \". CUPS=0x0501 bytes=0/5"
            << head + "|write 5|cancel|close";
        // The spooler reported no error, so the message has no CUPS code, just the byte counts: 5
        // - 2 = 3 of 5.
        QTest::newRow("short write") << "short"
                                     << "No se pudo escribir el ticket RAW completo en \" POS-80 \". bytes=3/5"
                                     << head + "|write 5|cancel|close";
        // All bytes were written, yet the job is still cancelled, because the document was not
        // completed.
        QTest::newRow("finish document")
            << "finish" << "No se pudo finalizar el trabajo RAW en \" POS-80 \". CUPS=0x0502"
            << head + "|write 5|finish|cancel|close";
        QTest::newRow("whole job") << "" << "" << head + "|write 5|finish|close";
    }
    void failingSteps() {
        QFETCH(QString, failAt);
        QFETCH(QString, text);
        QFETCH(QString, calls);
        auto script = std::make_shared<RawScript>();
        script->failAt = failAt;
        // Stays empty when nothing is thrown, which is what the row for the whole job expects.
        QString shown;
        try {
            // Through the worker thread, as the invoice prints.
            vok::test::wait(RawPrinterService::printBytes(QByteArray("\x1B@abc", 5), QStringLiteral("Factura POS #12"),
                                                          QStringLiteral(" POS-80 "), scripted(script)));
        } catch (const RawPrinterException& e) {
            shown = e.toString();
            // what() must give the same text as toString(), accents included, for callers that
            // catch it as a plain std::exception.
            QCOMPARE(QString::fromUtf8(e.what()), shown);
        }
        QCOMPARE(shown, text);
        QCOMPARE(script->calls.join(QLatin1Char('|')), calls);
    }

    // Taken by the spooler is not printed: only a job it prints (or printed) is sent.
    void jobStateAfterSpooling_data() {
        using Job = RawJobState::Job;
        QTest::addColumn<std::vector<RawJobState>>("states");
        QTest::addColumn<QString>("failure");
        QTest::newRow("printed at once") << std::vector<RawJobState>{{Job::Completed}} << "";
        // Reading goes on past the pending states: the third reading, Processing, already counts
        // as success without waiting for Completed.
        QTest::newRow("pending, then printing")
            << std::vector<RawJobState>{{Job::Pending}, {Job::Pending}, {Job::Processing}} << "";
        QTest::newRow("held") << std::vector<RawJobState>{{Job::Pending}, {Job::Held}}
                              << QString::fromUtf8("No se pudo imprimir en POS-80: el trabajo quedó retenido en la cola");
        // The second value set to true gives the text for a stopped printer, and the queue's own
        // message follows in brackets.
        QTest::newRow("queue stopped, with its message")
            << std::vector<RawJobState>{{Job::Pending, true, true, false, "Sin papel"}}
            << QString::fromUtf8("No se pudo imprimir en POS-80: la impresora está detenida (Sin papel)");
        // Here the third value, false, is what turns a pending job into a failure.
        QTest::newRow("queue turns jobs away after taking this one")
            << std::vector<RawJobState>{{Job::Pending, false, false}}
            << "No se pudo imprimir en POS-80: la impresora no acepta trabajos";
        QTest::newRow("aborted") << std::vector<RawJobState>{{Job::Aborted}}
                                 << QString::fromUtf8("No se pudo imprimir en POS-80: el sistema de impresión abortó el trabajo");
        // The single reading repeats, so the job stays pending until the service gives up on it.
        QTest::newRow("waits in an idle queue")
            << std::vector<RawJobState>{{Job::Pending}} << "No se pudo imprimir en POS-80: el trabajo sigue en espera en la cola";
        // Also pending for good, but the fourth value is true: waiting behind other work is no
        // failure, and the job is left in the queue.
        QTest::newRow("behind another job of a working queue")
            << std::vector<RawJobState>{{Job::Pending, false, true, true}} << "";
        // An unknown state is taken as success; reporting a failure here could lead to the ticket
        // being printed twice.
        QTest::newRow("state not told") << std::vector<RawJobState>{{Job::Unknown}} << "";
    }
    void jobStateAfterSpooling() {
        QFETCH(std::vector<RawJobState>, states);
        QFETCH(QString, failure);
        auto script = std::make_shared<RawScript>();
        script->states = states;
        QString shown;
        try {
            vok::test::wait(RawPrinterService::printBytes(QByteArray("\x1B@abc", 5), QStringLiteral("Factura POS #12"),
                                                          QStringLiteral("POS-80"), scripted(script)));
        } catch (const RawPrinterException& e) {
            shown = e.toString();
            // current_exception() has a value just while the exception is being handled, so this
            // comparison must stay inside the catch block. It pins failureText() to the
            // exception's own text.
            QCOMPARE(RawPrinterService::failureText(std::current_exception(), QStringLiteral("POS-80")), shown);
        }
        QCOMPARE(shown, failure);
        // A job that will not print is taken back, so it never comes out beside a copy printed elsewhere.
        QCOMPARE(script->calls.contains(QStringLiteral("cancel")), !failure.isEmpty());
    }

    void badArguments_data() {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("blank name") << "   " << QByteArray("x") << "printerName no puede estar vacio.";
        QTest::newRow("no bytes") << "POS-80" << QByteArray() << "No hay datos para imprimir.";
    }
    // Bad arguments come as std::invalid_argument rather than RawPrinterException, and the empty
    // call log proves that they are refused before the printer is opened.
    void badArguments() {
        QFETCH(QString, printer);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        auto script = std::make_shared<RawScript>();
        QString shown;
        try {
            vok::test::wait(RawPrinterService::printBytes(bytes, QStringLiteral("doc"), printer, scripted(script)));
        } catch (const std::invalid_argument& e) {
            shown = QString::fromUtf8(e.what());
        }
        QCOMPARE(shown, text);
        QVERIFY(script->calls.isEmpty());
    }

    // Both jobs are created before either is waited for, so they compete for the printer. With 80
    // ms inside each write, overlapping jobs would push the maximum to 2.
    void jobsNeverInterleave() {
        auto script = std::make_shared<RawScript>();
        script->writeDelayMs = 80;
        auto one = RawPrinterService::printBytes("a", QStringLiteral("uno"), QStringLiteral("p"), scripted(script));
        auto two = RawPrinterService::printBytes("b", QStringLiteral("dos"), QStringLiteral("p"), scripted(script));
        vok::test::wait(std::move(one));
        vok::test::wait(std::move(two));
        QCOMPARE(script->mostRunning.load(), 1);
        // Stricter than the counter: the first job must be closed before the second one opens, and
        // they must run in the order they were asked for.
        QCOMPARE(script->calls.join(QLatin1Char('|')),
                 QStringLiteral("open p|create uno|start uno|write 1|finish|close|open p|create dos|start dos|write 1|finish|close"));
    }
};
VOK_TEST(RawPrinterServiceTest)

class RawPrinterCupsTest : public QObject {
    Q_OBJECT
    vok::test::CupsTestServer cups;
    // Plays the printer device: the four queues all send to its port, so whatever it receives can
    // have come from any of them.
    vok::test::CaptureListener printer;

    // Turns a print task into its error text, empty on success. Other exception types pass through
    // and fail the calling test.
    static QString failureOf(QCoro::Task<void>&& task) {
        try {
            vok::test::wait(std::move(task));
        } catch (const RawPrinterException& e) {
            return e.toString();
        }
        return QString();
    }

private slots:
    // Each queue is added first and then put into its state. A failed step stops the setup with
    // the server's reason, and Qt Test then skips the tests of this class.
    void initTestCase() {
        QString why;
        QVERIFY2(cups.start(&why), qPrintable(why));
        QVERIFY2(cups.addQueue(QStringLiteral("POS-80"), printer.port(), QString(), &why), qPrintable(why));
        QVERIFY2(cups.addQueue(QStringLiteral("cerrada"), printer.port(), QString(), &why), qPrintable(why));
        QVERIFY2(cups.rejectJobs(QStringLiteral("cerrada"), &why), qPrintable(why));
        QVERIFY2(cups.addQueue(QStringLiteral("parada"), printer.port(), QString(), &why), qPrintable(why));
        QVERIFY2(cups.stopQueue(QStringLiteral("parada"), &why), qPrintable(why));
        QVERIFY2(cups.addQueue(QStringLiteral("retenida"), printer.port(), QString(), &why), qPrintable(why));
        QVERIFY2(cups.holdJobs(QStringLiteral("retenida"), &why), qPrintable(why));
    }
    void cleanupTestCase() { cups.stop(); }

    void rawJobReachesThePrinterUnchanged() {
        // The explicit length keeps the final zero byte, which a plain C string would drop. The
        // literal is split after \x10 because the letters of "Caf" are hex digits and would be
        // read as part of the escape. \xE9 followed by a blank is not valid UTF-8, so a detour
        // through text would alter the bytes.
        QByteArray ticket("\x1B@\x1Bt\x10" "Caf\xE9 ...\n\x1D\x56\x00", 17);
        vok::test::wait(RawPrinterService::printBytes(ticket, QStringLiteral("Factura POS #12"), QStringLiteral("POS-80")));
        QVERIFY(printer.waitForCaptures(1));
        QCOMPARE(printer.captures().front(), ticket);
        QList<vok::test::CupsTestServer::Job> jobs;
        // The listener can have the bytes before CUPS lists the job as completed, hence the
        // polling. Assigning inside the condition leaves the last fetched list in `jobs` for the
        // checks below.
        QTRY_VERIFY_WITH_TIMEOUT(!(jobs = cups.completedJobs(QStringLiteral("POS-80"))).isEmpty(), 10000);
        QCOMPARE(jobs.back().title, QStringLiteral("Factura POS #12"));
        // CUPS passes this format to the printer without filtering, which the unchanged bytes
        // depend on.
        QCOMPARE(jobs.back().format, QStringLiteral("application/vnd.cups-raw"));
    }

    // The two queues fail at different steps: the unknown one cannot be opened, while the
    // rejecting one opens and then refuses the job.
    void missingAndRejectingQueues() {
        QCOMPARE(failureOf(RawPrinterService::printBytes("x", QStringLiteral("d"), QStringLiteral("nada"))),
                 QStringLiteral("No se pudo abrir la impresora \"nada\". CUPS=0x0406"));
        QCOMPARE(failureOf(RawPrinterService::printBytes("x", QStringLiteral("d"), QStringLiteral("cerrada"))),
                 QStringLiteral("No se pudo iniciar el trabajo RAW en \"cerrada\". CUPS=0x0506"));
    }

    // A queue that takes the job but does not print it is a failure, and the job is
    // taken back: re-enabling the queue later must not print a second ticket.
    void queuesThatKeepTheJob_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("failure");
        QTest::newRow("disabled") << "parada" << QString::fromUtf8("No se pudo imprimir en parada: la impresora está detenida");
        QTest::newRow("holding") << "retenida"
                                 << QString::fromUtf8("No se pudo imprimir en retenida: el trabajo quedó retenido en la cola");
    }
    void queuesThatKeepTheJob() {
        QFETCH(QString, queue);
        QFETCH(QString, failure);
        // An earlier test has printed through this listener, so its record has to be emptied
        // before zero connections can mean anything.
        printer.reset();
        const QString shown = failureOf(RawPrinterService::printBytes("\x1B@x", QStringLiteral("Factura POS #3"), queue));
        // Compares the beginning only, because the queue may add its own message in brackets after
        // this text.
        QVERIFY2(shown.startsWith(failure), qPrintable(shown));
        QTRY_VERIFY_WITH_TIMEOUT(cups.activeJobs(queue).isEmpty(), 10000);
        // The job is gone from the queue by now; the extra wait gives a late connection time to
        // show up before they are counted.
        QTest::qWait(200);
        QCOMPARE(printer.connections(), 0);
    }
};
VOK_TEST(RawPrinterCupsTest)

#include "raw_printer_tests.moc"
