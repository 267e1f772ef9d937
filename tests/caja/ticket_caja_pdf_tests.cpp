/*
 * Renders ticket lines to PDF and reads the result back, checking page size, extracted text and
 * embedded fonts rather than drawing calls. One class exercises the PDF writer with hand-made
 * lines; the other first builds a cash-count receipt from a count result, then sends it through
 * its own PDF function. Both rely on the page height following from the number of lines, with
 * dividers and spacers counted as lines too.
 */
#include <QBuffer>
#include <QPdfDocument>
#include <QTest>

#include "screens/flujo_caja/recibo_conteo.h"
#include "screens/flujo_caja/ticket_caja_pdf.h"
#include "caja/ticket_line_texts.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"

namespace {

using ticket_caja::Linea;

using TicketLeido = vok::test::PdfReader;

// Seven entries, counting the divider and the spacer. By the height formula that is 360 + 7x18 =
// 486 points, below the minimum, so the page comes out at 520.
std::vector<Linea> aperturaSiete() {
    return {Linea::text(QStringLiteral("APERTURA DE CAJA"), true), Linea::kv(QStringLiteral("Flujo #"), QStringLiteral("12")),
            Linea::kv(QStringLiteral("Hora:"), QStringLiteral("07:05 AM")),
            Linea::kv(QStringLiteral("Caja:"), QStringLiteral("Caja 1")), Linea::divider(),
            Linea::kv(QStringLiteral("Saldo inicial:"), QStringLiteral("L. 1,500.00")), Linea::spacer()};
}

}  // namespace

// Covers the PDF writer: the estimated height, the treatment of text that is too wide, and the
// font options.
class TicketCajaPdfTest : public QObject {
    Q_OBJECT
private slots:
    // The rows fit 360 + 18 per line, held between 520 and 1400: 9 lines give 522, 12 give 576,
    // and 60 would give 1440 but are cut to 1400. The 9-line row sits just above the minimum, so a
    // small change to either constant shows up.
    void heightFollowsTheLineCount_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("height");
        QTest::newRow("none raised to 520") << 0 << 520.0;
        QTest::newRow("7 lines raised to 520") << 7 << 520.0;
        QTest::newRow("9 lines exactly 522") << 9 << 522.0;
        QTest::newRow("12 lines") << 12 << 576.0;
        QTest::newRow("60 lines cut to 1400") << 60 << 1400.0;
    }
    void heightFollowsTheLineCount() {
        QFETCH(int, lines);
        QFETCH(double, height);
        QCOMPARE(ticket_caja::alturaEstimadaPt(lines), height);
        std::vector<Linea> ls(static_cast<size_t>(lines), Linea::text(QStringLiteral("x")));
        TicketLeido pdf(ticket_caja::escribirPdf(ls));
        QCOMPARE(pdf.doc.status(), QPdfDocument::Status::Ready);
        // Even when the height is cut to the maximum, the ticket must stay on a single page.
        QCOMPARE(pdf.doc.pageCount(), 1);
        // PDF page sizes come back as rounded decimals, so the comparison allows a hundredth of a
        // point.
        QVERIFY(qAbs(pdf.pageSize().width() - 212.598) < 0.01);
        QVERIFY(qAbs(pdf.pageSize().height() - height) < 0.01);
    }

    void openingTicketReadsBack() {
        TicketLeido pdf(ticket_caja::escribirPdf(aperturaSiete()));
        QVERIFY(qAbs(pdf.pageSize().height() - 520.0) < 0.01);
        const QString text = pdf.text();
        for (const char* s : {"APERTURA DE CAJA", "Flujo #", "12", "07:05 AM", "Caja 1",
                              "Saldo inicial:", "L. 1,500.00"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
    }

    void receiptValuesAndCutLabels() {
        const std::vector<Linea> ls = {
            Linea::text(QStringLiteral("RECIBO DE CONTEO"), true), Linea::divider(),
            Linea::kv(QStringLiteral("L. 500 x 2:"), QStringLiteral("L. 1,000.00")),
            Linea::kv(QStringLiteral("L. 0.50 x 4:"), QStringLiteral("L. 2.00")),
            Linea::kv(QStringLiteral("TOTAL:"), QStringLiteral("L. 1,002.00")),
            // Far too long for its column: kept to one line, cut at its end.
            Linea::kv(QStringLiteral("ETIQUETA-MUY-LARGA-QUE-NO-CABE-EN-LA-COLUMNA"), QStringLiteral("L. 9.00")),
            Linea::spacer()};
        ticket_caja::Opciones o;
        o.valoresNegrita = true;
        TicketLeido pdf(ticket_caja::escribirPdf(ls, o));
        const QString text = pdf.text();
        for (const char* s : {"L. 500 x 2:", "L. 1,000.00", "L. 0.50 x 4:", "L. 2.00", "TOTAL:", "L. 1,002.00", "L. 9.00"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        // The start of the label must survive and its last word must not, while the value beside
        // it, L. 9.00, stays whole: the label gives way, never the amount.
        QVERIFY(text.contains(QStringLiteral("ETIQUETA-MUY")));
        QVERIFY(!text.contains(QStringLiteral("COLUMNA")));
    }

    // Free text follows a different rule from key and value labels: it continues on further lines
    // and loses nothing.
    void longTextWrapsInsteadOfBeingCut() {
        const QString largo = QStringLiteral("Nota: este texto es bastante largo y debe continuar en la linea siguiente final");
        TicketLeido pdf(ticket_caja::escribirPdf({Linea::text(largo)}));
        QString text = pdf.text();
        // Extracted text has line breaks where the ticket wrapped. Turning them into spaces and
        // collapsing repeats lets the sentence be compared as it was written.
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        QVERIFY(text.contains(QStringLiteral("final")));
        QVERIFY(text.simplified().contains(largo));
    }

    void sansVariantBoldsTheFirstLinesText() {
        ticket_caja::Opciones o;
        o.textoSans = true;
        // None of these entries passes the bold flag that titles elsewhere pass, so the bold face
        // found below comes from the sans variant itself.
        const std::vector<Linea> ls = {Linea::text(QStringLiteral("APERTURA")), Linea::text(QStringLiteral("Caja: A")),
                                       Linea::text(QStringLiteral("APERTURA"))};
        const QByteArray bytes = ticket_caja::escribirPdf(ls, o);
        TicketLeido pdf(bytes);
        QVERIFY(pdf.text().contains(QStringLiteral("Caja: A")));
        // Font names do not appear in the extracted text, so the raw file bytes are searched. The
        // missing monospaced font shows that the option replaces the face for the whole ticket.
        QVERIFY(bytes.contains("LiberationSans-Bold"));
        QVERIFY(bytes.contains("LiberationSans"));
        QVERIFY(!bytes.contains("LiberationMono"));
    }
};

// The total is stored as given and not summed from the quantities, which lets a test pair a typed
// total with a count that does not add up to it.
ContarDineroResult conteoDe(double total, std::vector<std::pair<QString, qint64>> cantidades) {
    ContarDineroResult r;
    r.total = total;
    r.cantidades = std::move(cantidades);
    return r;
}

// Covers the receipt's content: grouping into notes and coins, the optional user line, and the
// total. The time is passed in, so the 13:05 here prints as 01:05 PM on any run.
class ReciboConteoTest : public QObject {
    Q_OBJECT
    const QDateTime ahora{QDate(2025, 3, 14), QTime(13, 5)};
private slots:
    void signedInReceiptReadsBack() {
        // 2x500 + 4x0.50 = 1002. The 500 is listed under notes and the 0.50 under coins, and the
        // name loses its outer spaces.
        const auto r = conteoDe(1002, {{QStringLiteral("500"), 2}, {QStringLiteral("0.50"), 4}});
        const std::vector<Linea> ls = lineasReciboConteo(r, QStringLiteral("  Ana  "), ahora);
        QCOMPARE(lineTexts(ls),
                 QStringList({"*CONTEO DE EFECTIVO", "Usuario: Ana", "14/03/2025 01:05 PM", "---", "*BILLETES",
                              "L. 500 x 2: | L. 1,000.00", "---", "*MONEDAS", "L. 0.50 x 4: | L. 2.00", "---",
                              "TOTAL: | L. 1,002.00", ""}));
        TicketLeido pdf(pdfReciboConteo(ls));
        // The receipt has 12 lines with its dividers and spacer, hence 360 + 12x18 = 576 points.
        QVERIFY(qAbs(pdf.pageSize().height() - 576.0) < 0.01);
        const QString text = pdf.text();
        for (const char* s : {"L. 500 x 2:", "L. 1,000.00", "L. 0.50 x 4:", "L. 2.00", "TOTAL:", "L. 1,002.00"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
    }

    void emptyAndNegativeCountsAreNotListed() {
        // A typed total stands even when nothing was counted; a negative count is left out.
        const auto r = conteoDe(2000, {{QStringLiteral("100"), -3}});
        const QStringList lines = lineTexts(lineasReciboConteo(r, QStringLiteral(" "), ahora));
        QVERIFY(lines.contains(QStringLiteral("Billetes: (sin conteo)")));
        QVERIFY(lines.contains(QStringLiteral("Monedas: (sin conteo)")));
        QVERIFY(lines.contains(QStringLiteral("TOTAL: | L. 2,000.00")));
        QVERIFY(!lines.join(QLatin1Char(' ')).contains(QStringLiteral("Usuario")));
        // One line fewer than the 12 of the signed-in receipt: the blank name drops the user line,
        // while each empty section still takes one line for its placeholder.
        QCOMPARE(lines.size(), 11);
    }
};

VOK_TEST(TicketCajaPdfTest)
VOK_TEST(ReciboConteoTest)
#include "ticket_caja_pdf_tests.moc"
