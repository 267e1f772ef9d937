/*
 * Checks the text and printing of cash-flow tickets and cash-count receipts, from JSON record to
 * PDF. The first group of tests feeds records to the line builder with a fixed clock and compares
 * plain strings, with no screen involved. The second drives the ticket screen against a fake
 * backend: record handed in, read that fails and is retried, screen deleted while its read is
 * pending. The third goes from typed bill counts to the pushed receipt, and checks that amounts
 * out of range block printing. Asynchronous tests depend on the event loop being pumped between an
 * action and its check.
 */
#include <cmath>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "caja/ticket_line_texts.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "screens/flujo_caja/contar_dinero_screen.h"
#include "screens/flujo_caja/conteo_denominaciones.h"
#include "screens/flujo_caja/conteo_efectivo_ticket_screen.h"
#include "screens/flujo_caja/flujo_caja_ticket_screen.h"
#include "services/flujo_caja_service.h"
#include "support/pdf_reader.h"
#include "support/recording_navigator.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"

namespace {

using flujo_caja_ticket::EntradaTicket;
namespace fct = flujo_caja_ticket;

// Local time with no conversion: the count ticket, which stamps the current moment, is expected to
// print exactly 04:30 PM from this value.
const QDateTime kAhora{QDate(2025, 3, 14), QTime(16, 30)};
fct::Reloj relojFijo() {
    return [] { return kAhora; };
}

// Runs the real item builder and flattens its items to strings, so tests compare text and not item
// types. In the expected strings "*" starts a heading, " | " parts label from amount, "---" is a
// divider and "" a blank line. An absent monto or cantidades stays nullopt, which the builder
// treats differently from zero counts.
QStringList lineasDe(FlujoCajaTicketTipo tipo, bool admin, const char* flujo,
                     std::optional<QString> monto = std::nullopt,
                     std::optional<fct::Cantidades> cantidades = std::nullopt) {
    EntradaTicket e;
    e.tipo = tipo;
    e.flujoId = 12;
    e.isAdmin = admin;
    e.montoTexto = std::move(monto);
    e.cantidades = std::move(cantidades);
    e.flujo = Json::parse(flujo);
    return lineTexts(fct::_buildItems(e, relojFijo()));
}

// Zero for each denomination, in the order of denominaciones(). Tests that change an entry by
// index rely on that order.
fct::Cantidades ceros() {
    fct::Cantidades out;
    for (const Denominacion& d : denominaciones()) out.emplace_back(d.clave, 0);
    return out;
}

// Waits by running the event loop, since replies could not be delivered while the test thread is
// blocked. On timeout the condition is evaluated once more, so a change made during the last wait
// still counts.
bool pumpUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QTest::qWait(10);
    return done();
}

}  // namespace

// Qt Test runs each *_data slot first, then the slot of the same name once per row, so a new case
// normally needs only a new row.
class FlujoCajaTicketLinesTest : public QObject {
    Q_OBJECT
private slots:
    void openingTimes_data() {
        QTest::addColumn<QByteArray>("flujo");
        QTest::addColumn<QString>("time");
        // fecha wins over created_at here: 20:00Z would have printed 02:00 PM. fecha and
        // hora_apertura are already local, so no offset is applied.
        QTest::newRow("fecha and hora unshifted")
            << QByteArray(R"({"fecha":"2025-03-14","hora_apertura":"07:05:00","created_at":"2025-03-14T20:00:00Z"})")
            << "14/03/2025 07:05 AM";
        QTest::newRow("fecha alone is midnight") << QByteArray(R"({"fecha":"2025-03-14"})") << "14/03/2025 12:00 AM";
        QTest::newRow("fecha with a time keeps the date only")
            << QByteArray(R"({"fecha":"2025-03-14 18:40:00"})") << "14/03/2025 12:00 AM";
        // Timestamps are shown six hours behind UTC: 13:05 becomes 07:05 AM. Text without a zone
        // must give the same result as the Z form in the next row.
        QTest::newRow("zone-less created_at read as UTC")
            << QByteArray(R"({"created_at":"2025-03-14 13:05:00"})") << "14/03/2025 07:05 AM";
        QTest::newRow("Z created_at") << QByteArray(R"({"created_at":"2025-03-14T13:05:00Z"})") << "14/03/2025 07:05 AM";
        // The explicit offset is honoured: 13:05 at -06:00 is already the displayed zone, so the
        // hour stays 1 PM.
        QTest::newRow("offset created_at")
            << QByteArray(R"({"created_at":"2025-03-14T13:05:00-06:00"})") << "14/03/2025 01:05 PM";
        // 03:00 UTC less six hours is 21:00 of the day before, and 2025 is not a leap year, so
        // both day and month change.
        QTest::newRow("a day back across midnight")
            << QByteArray(R"({"created_at":"2025-03-01T03:00:00.000000Z"})") << "28/02/2025 09:00 PM";
        QTest::newRow("unreadable prints as it came") << QByteArray(R"({"created_at":" ayer "})") << "ayer";
        // The date and hour are joined with "T" before parsing. When that fails the joined text is
        // printed, so the reader still sees what was stored.
        QTest::newRow("unreadable hora prints the joined text")
            << QByteArray(R"({"fecha":"2025-03-14","hora_apertura":"8:5"})") << "2025-03-14T8:5";
    }
    void openingTimes() {
        QFETCH(QByteArray, flujo);
        QFETCH(QString, time);
        const QStringList ls = lineasDe(FlujoCajaTicketTipo::apertura, false, flujo.constData());
        // value() gives an empty string past the end of the list, so a ticket that is too short
        // fails the comparison instead of stopping on an index assert.
        QCOMPARE(ls.value(0), QStringLiteral("*APERTURA DE CAJA"));
        QCOMPARE(ls.value(1), QStringLiteral("Flujo #12"));
        QCOMPARE(ls.value(2), time);
    }

    void moneyText_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("number") << QByteArray("1500") << "L. 1,500.00";
        QTest::newRow("real") << QByteArray("-20.5") << "L. -20.50";
        QTest::newRow("text with currency and blanks") << QByteArray(R"("  L. 1,500.00 ")") << "L. 1,500.00";
        // A comma followed by one digit is read as the decimal mark, while in "1,500.00" above it
        // groups thousands.
        QTest::newRow("decimal comma") << QByteArray(R"("12,5")") << "L. 12.50";
        QTest::newRow("unreadable") << QByteArray(R"("abc")") << "L. 0.00";
        QTest::newRow("null") << QByteArray("null") << "L. 0.00";
        // Beyond 64-bit cents: told, never shown as zero.
        QTest::newRow("too large") << QByteArray("1e300") << "Monto fuera de rango";
        // 10^20 is 10^22 in cents, while a signed 64-bit integer ends near 9.22 x 10^18. The text
        // form must be caught just like the numeric one.
        QTest::newRow("too large text") << QByteArray(R"("100000000000000000000")") << "Monto fuera de rango";
    }
    void moneyText() {
        QFETCH(QByteArray, value);
        QFETCH(QString, text);
        QCOMPARE(fct::_fmtMoney(Json::parse(value.constData())), text);
    }

    void adminClosingWithoutResumen() {
        // resumen is a string here, so it counts as no summary. The headings are still printed,
        // the COBROS amounts come from the record's own efectivo_total and total_ingresos, and the
        // note about missing totals appears. With no closed_at, the closing time comes from
        // updated_at: 23:00Z prints as 05:00 PM.
        const QStringList ls = lineasDe(FlujoCajaTicketTipo::cierre, true,
                                        R"({"caja":{"nombre":" Caja 1 "},"saldo_inicial":"1500",
                                            "saldo_final":2000,"efectivo_total":"300","total_ingresos":450.5,
                                            "created_at":"2025-03-14T13:05:00Z","updated_at":"2025-03-14T23:00:00Z",
                                            "resumen":"no es objeto"})");
        QCOMPARE(ls, QStringList({"*CIERRE DE CAJA", "Flujo #12", "Apertura: 14/03/2025 07:05 AM",
                                  "Cierre: 14/03/2025 05:00 PM", "Caja: Caja 1", "---",
                                  "Saldo inicial: | L. 1,500.00", "Saldo final: | L. 2,000.00", "---",
                                  "*CUADRE EFECTIVO", "---", "*COBROS", "Efectivo: | L. 300.00",
                                  "Total cobrado: | L. 450.50", "---", "*VENTAS (REFERENCIA)", "---",
                                  "*EGRESOS (SI APLICA)", "", "Totales: (no disponibles)", ""}));
    }

    void closingForOthersAndTypedFinal() {
        const char* flujo = R"({"caja":"Caja 1","saldo_final":"2000","closed_at":"2025-03-14","hora_cierre":"18:00:00",
                                "resumen":{"efectivo_esperado":"1,450.00","diferencia_efectivo":-10,"total_ventas":99,
                                           "efectivo_total":"  "}})";
        // The typed balance replaces the stored 2000. The difference is the stored -10 and is not
        // worked out again: 1,990.50 less 1,450.00 would give 540.50. The sales total is in the
        // record but must not reach a user who is not admin.
        const QStringList ls = lineasDe(FlujoCajaTicketTipo::cierre, false, flujo, QStringLiteral("  1,990.5 "));
        QCOMPARE(ls, QStringList({"*CIERRE DE CAJA", "Flujo #12", "Cierre: 14/03/2025 06:00 PM", "---",
                                  "Saldo final: | L. 1,990.50", "---", "*CUADRE FINAL",
                                  "Debe tener en caja: | L. 1,450.00", "Diferencia: | L. -10.00", ""}));
        // Blank typed balance: the stored one; the admin sees the summary with its values.
        const QStringList admin = lineasDe(FlujoCajaTicketTipo::cierre, true, flujo, QStringLiteral("  "));
        QVERIFY(admin.contains(QStringLiteral("Saldo final: | L. 2,000.00")));
        QVERIFY(admin.contains(QStringLiteral("Efectivo esperado: | L. 1,450.00")));
        QVERIFY(admin.contains(QStringLiteral("Total ventas: | L. 99.00")));
        // Joining the lines turns this into a substring search, because contains() on the list
        // itself matches whole lines only.
        QVERIFY(!admin.join(QLatin1Char(' ')).contains(QStringLiteral("Efectivo: ")));  // blank value left out
        QVERIFY(!admin.contains(QStringLiteral("Totales: (no disponibles)")));
    }

    void countTicket_data() {
        QTest::addColumn<QByteArray>("resumen");
        QTest::addColumn<QString>("monto");
        QTest::addColumn<QString>("diferencia");
        // With both amounts present the difference is computed: 1500.00 counted less 1450.00
        // expected gives 50.00.
        QTest::newRow("expected as text") << QByteArray(R"({"efectivo_esperado":"1,450.00"})") << "1500.00"
                                          << "Diferencia: | L. 50.00";
        // A missing expected amount acts as zero, so the whole count becomes the difference.
        QTest::newRow("no expected: the counted cash") << QByteArray("{}") << "1500.00" << "Diferencia: | L. 1,500.00";
        QTest::newRow("no count: the stored difference")
            << QByteArray(R"({"diferencia_efectivo":"-3.5"})") << "" << "Diferencia: | L. -3.50";
    }
    void countTicket() {
        QFETCH(QByteArray, resumen);
        QFETCH(QString, monto);
        QFETCH(QString, diferencia);
        // Kept in a named string because c_str() is passed on and must stay valid until the record
        // has been parsed.
        const std::string flujo = R"({"saldo_inicial":100,"resumen":)" + resumen.toStdString() + "}";
        const QStringList ls = lineasDe(FlujoCajaTicketTipo::conteo, false, flujo.c_str(), monto);
        QCOMPARE(ls.value(0), QStringLiteral("*CONTEO / CUADRE DE CAJA"));
        QCOMPARE(ls.value(2), QStringLiteral("Conteo: 14/03/2025 04:30 PM"));
        QVERIFY(ls.contains(diferencia));
        // Compares two booleans, so it checks both directions: the counted line is there when an
        // amount was typed and absent when it was blank.
        QCOMPARE(ls.contains(QStringLiteral("Efectivo contado: | L. 1,500.00")), !monto.isEmpty());
        QCOMPARE(ls.mid(ls.size() - 3),
                 QStringList({"", "Nota: Conteo de dinero (no cierra caja).", ""}));
    }

    void adminCountDetail() {
        const char* flujo = R"({"resumen":{"efectivo_esperado":1000,"compras_efectivo":"25"}})";
        // All counts at zero is still a count: the detail section is printed with "(sin conteo)"
        // under bills and coins. The slice from index 4 skips the lines ahead of the counted
        // amount and runs up to the COBROS heading.
        const QStringList zeros = lineasDe(FlujoCajaTicketTipo::conteo, true, flujo, QStringLiteral("1000.00"), ceros());
        QCOMPARE(zeros.mid(4, 12),
                 QStringList({"Efectivo contado: | L. 1,000.00", "---", "*CUADRE EFECTIVO",
                              "Efectivo esperado: | L. 1,000.00", "Diferencia: | L. 0.00", "---", "*DETALLE CONTEO",
                              "Billetes: (sin conteo)", "---", "Monedas: (sin conteo)", "---", "*COBROS"}));
        QVERIFY(zeros.contains(QStringLiteral("Compras efectivo: | L. 25.00")));
        QVERIFY(!zeros.contains(QStringLiteral("Totales: (no disponibles)")));

        fct::Cantidades counts = ceros();
        // Indexes follow denominaciones(), so reordering or extending that list moves them. 3 x
        // 500 is 1,500 and 4 x 0.50 is 2, which agrees with the 1502 passed as the counted amount.
        counts[8].second = 3;   // 500
        counts[14].second = 4;  // 0.50
        const QStringList some = lineasDe(FlujoCajaTicketTipo::conteo, true, flujo, QStringLiteral("1502"), counts);
        QVERIFY(some.contains(QStringLiteral("L. 500 x 3: | L. 1,500.00")));
        QVERIFY(some.contains(QStringLiteral("L. 0.50 x 4: | L. 2.00")));

        // Without any counts the detail section disappears altogether, unlike the all-zero case
        // above.
        const QStringList none = lineasDe(FlujoCajaTicketTipo::conteo, true, flujo, QStringLiteral("1000"));
        QVERIFY(!none.contains(QStringLiteral("*DETALLE CONTEO")));
        QVERIFY(none.contains(QStringLiteral("*COBROS")));
    }
};

class FlujoCajaTicketScreenTest : public QObject {
    Q_OBJECT
private slots:
    // A record passed to the constructor must be enough to build the preview at once, with no
    // request to the backend.
    void givenRecordShowsWithoutARead() {
        vok::test::ServiceFixture<FlujoCajaService> f;
        const Json flujo = Json::parse(R"({"fecha":"2025-03-14","hora_apertura":"07:05:00","caja":{"nombre":"Caja 1"},
                                           "saldo_inicial":"1500"})");
        FlujoCajaTicketScreen screen(*f.service, 12, FlujoCajaTicketTipo::apertura, false, {std::nullopt, std::nullopt, flujo});
        QVERIFY(screen.isPreviewShown());
        QVERIFY(screen.imprimirButton()->isVisibleTo(&screen));
        QCOMPARE(screen.title(), QStringLiteral("Ticket apertura"));
        QCOMPARE(screen.lineas().size(), size_t(7));
        vok::test::PdfReader pdf(screen.writePdf());
        // Page sizes are floating-point values, so they are compared within 0.01 and not for
        // equality.
        QVERIFY(qAbs(pdf.pageSize().width() - 212.598) < 0.01);
        QVERIFY(qAbs(pdf.pageSize().height() - 520.0) < 0.01);
        QVERIFY(pdf.text().contains(QStringLiteral("L. 1,500.00")));
        // Gives a request queued for later time to reach the backend; checked at once, the empty
        // list would prove little.
        QTest::qWait(50);
        QVERIFY(f.backend.requests().isEmpty());
    }

    // One amount that cannot be represented blocks the whole ticket. The formatter alone would
    // only put a message in place of the figure; the screen must also hide the print button.
    void amountOutOfRangeRefusesTheTicket() {
        vok::test::ServiceFixture<FlujoCajaService> f;
        const Json flujo = Json::parse(R"({"fecha":"2025-03-14","saldo_inicial":1e300})");
        FlujoCajaTicketScreen screen(*f.service, 12, FlujoCajaTicketTipo::apertura, false, {std::nullopt, std::nullopt, flujo});
        QVERIFY(screen.isFailedShown());
        QVERIFY(screen.failedLabel()->text().contains(QStringLiteral("fuera de rango")));
        QVERIFY(!screen.imprimirButton()->isVisibleTo(&screen));
    }

    void readFailsThenRetries_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"boom"})");
        // A 200 reply holding an array is no usable record, so it has to end in the same failed
        // state as a server error.
        QTest::newRow("not an object") << 200 << QByteArray(R"([1,2])");
    }
    void readFailsThenRetries() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        vok::test::ServiceFixture<FlujoCajaService> f;
        // The reply is registered before the screen exists because the constructor starts the
        // read. No event loop runs between construction and the loading check, so the reply cannot
        // have been handled yet.
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/flujo-caja/12"), Json::parse(body.constData()), status);
        FlujoCajaTicketScreen screen(*f.service, 12, FlujoCajaTicketTipo::cierre, true);
        QVERIFY(screen.isLoadingShown());
        // Waits for loading to end and not for the failure itself, so an unexpected success shows
        // up at the next check instead of as a timeout.
        QVERIFY(pumpUntil([&] { return !screen.loading(); }));
        QVERIFY(screen.isFailedShown());
        QCOMPARE(screen.failedLabel()->text(), QStringLiteral("No se pudo cargar el ticket"));
        QVERIFY(!screen.imprimirButton()->isVisibleTo(&screen));

        // The same route now answers with a good record, which the retry picks up.
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/flujo-caja/12"),
                         Json::parse(R"({"id":12,"saldo_final":"900"})"));
        QTest::mouseClick(screen.reintentarButton(), Qt::LeftButton);
        QVERIFY(pumpUntil([&] { return screen.isPreviewShown(); }));
        // Exactly two reads: the first one and the one from the click. A third would mean the
        // screen also retries by itself.
        QCOMPARE(f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/flujo-caja/12")).size(), 2);
        QVERIFY(lineTexts(screen.lineas()).contains(QStringLiteral("Saldo final: | L. 900.00")));
    }

    // The reply is held for 150 ms and the screen deleted once the request has arrived. The 300 ms
    // wait then lets the late reply come in with no screen to receive it; what is tested is that
    // nothing touches the deleted object.
    void closedMidReadChangesNothing() {
        vok::test::ServiceFixture<FlujoCajaService> f;
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/flujo-caja/3"), Json::parse(R"({"id":3})"));
        f.backend.setDelay(QStringLiteral("GET"), QStringLiteral("/flujo-caja/3"), 150);
        auto* screen = new FlujoCajaTicketScreen(*f.service, 3, FlujoCajaTicketTipo::apertura, false);
        QVERIFY(f.backend.waitForRequests(1));
        delete screen;
        QTest::qWait(300);
    }
};

class ReciboConteoScreenTest : public QObject {
    Q_OBJECT
private slots:
    void countScreenPushesTheReceipt() {
        vok::test::RecordingNavigator nav;
        // Pages pushed by a screen go through this global instance, so the recorder must be in
        // place before the print button is clicked.
        Navigator::setInstance(&nav);
        AuthService auth(new HttpClient(QStringLiteral("http://127.0.0.1:9")));
        {
            // The inner scope destroys the count screen before the receipt is examined, so the
            // receipt must not depend on it. auth is declared outside because it has to outlive
            // both.
            ContarDineroScreen screen(auth);
            QLineEdit* quinientos = screen.conteo()->campo(QStringLiteral("500"));
            // Selects what the field already holds so that the typed digit replaces it instead of
            // being added to it.
            quinientos->selectAll();
            QTest::keyClicks(quinientos, QStringLiteral("2"));
            QTest::keyClicks(screen.totalManual(), QStringLiteral("1,200"));
            QTest::mouseClick(screen.imprimirButton(), Qt::LeftButton);
        }
        auto* recibo = nav.lastPage<ConteoEfectivoTicketScreen>();
        QVERIFY(recibo);
        QCOMPARE(recibo->title(), QStringLiteral("Recibo conteo"));
        // The typed total wins over the counted one: two bills of 500 make 1,000, yet the receipt
        // carries 1,200. The PDF shows both figures, the first on the denomination's line and the
        // second as TOTAL.
        QCOMPARE(recibo->result().total, 1200.0);
        QCOMPARE(recibo->result().cantidad(QStringLiteral("500")), qint64(2));
        QVERIFY(recibo->isPreviewShown());
        const QString text = vok::test::PdfReader(recibo->writePdf()).text();
        for (const char* s : {"CONTEO DE EFECTIVO", "L. 500 x 2:", "L. 1,000.00", "TOTAL:", "L. 1,200.00"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        QVERIFY(!text.contains(QStringLiteral("Usuario")));  // no one signed in
        // nav is a local variable, so the global pointer must not outlast it.
        Navigator::setInstance(nullptr);
    }

    // An amount that has no cents form is refused, never printed as "L. 0.00".
    void aReceiptOutOfRangeIsRefused_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<qint64>("quinientos");
        // 1e20 is 1e22 in cents, far beyond 64 bits, even though the count of two bills is fine.
        QTest::newRow("typed total") << 1e20 << qint64(2);
        // The count itself fits in qint64, whose limit is about 9.22e18, but multiplied by 500 it
        // does not. The total is valid here, so the refusal must come from the line's amount.
        QTest::newRow("a denomination's amount") << 1000.0 << qint64(9000000000000000000LL);
        // Comparisons with NaN are false, so a plain "greater than the maximum" test would let it
        // through.
        QTest::newRow("not a number") << std::nan("") << qint64(0);
    }
    void aReceiptOutOfRangeIsRefused() {
        QFETCH(double, total);
        QFETCH(qint64, quinientos);
        AuthService auth(new HttpClient(QStringLiteral("http://127.0.0.1:9")));
        ContarDineroResult r{total, {{QStringLiteral("500"), quinientos}}};
        ConteoEfectivoTicketScreen screen(QStringLiteral("Recibo conteo"), r, auth, [] { return QDateTime(); });
        QVERIFY(screen.isFailedShown());
        QCOMPARE(screen.failedLabel()->text(),
                 QStringLiteral("El conteo tiene un monto fuera de rango; no se puede imprimir el recibo"));
        QVERIFY(!screen.imprimirButton()->isVisibleTo(&screen));
        // Retry stays hidden, unlike after a failed read: the count was handed in, and trying
        // again would meet the same amounts.
        QVERIFY(!screen.reintentarButton()->isVisibleTo(&screen));
        // The refusal also holds when the PDF is requested directly, not just through the hidden
        // button.
        QVERIFY(screen.writePdf().isEmpty());
    }

    // This screen takes finished lines and prints them as given: "1500.50" must come out without a
    // thousands comma.
    void openingPreviewFromLines() {
        const QStringList lines = {"APERTURA DE CAJA", "Usuario: Ana", "14/03/2025 07:05 AM", "Caja: Caja 1",
                                   "--------------------", "Saldo inicial: L. 1500.50", "", ""};
        TicketPreviewScreen screen(QStringLiteral("Ticket apertura"), lines);
        QVERIFY(screen.isPreviewShown());
        vok::test::PdfReader pdf(screen.writePdf());
        QVERIFY(qAbs(pdf.pageSize().height() - 520.0) < 0.01);
        const QString text = pdf.text();
        for (const QString& l : lines) QVERIFY2(text.contains(l), qPrintable(l));
    }
};

// Q_OBJECT classes defined in a .cpp need its .moc included in that same file, after the class
// definitions, hence the include at the end.
VOK_TEST(FlujoCajaTicketLinesTest)
VOK_TEST(FlujoCajaTicketScreenTest)
VOK_TEST(ReciboConteoScreenTest)
#include "flujo_caja_ticket_tests.moc"
