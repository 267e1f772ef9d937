/*
 * Compares the ESC/POS bytes built for receipt printers with expected streams written out in hex.
 * The tests go from small to large: a single formatted line, the closing commands, the text
 * encoding, then whole sale and kitchen tickets made from a small JSON sale. A full stream is the
 * fixed header, the lines, and the ending with its optional drawer pulse, feed and cut. The
 * table-driven slots take their rows from the `_data` slot of the same name.
 */
#include <QTest>

#include "documents/escpos_lines.h"
#include "documents/factura_documento.h"
#include "printing/escpos_bytes.h"
#include "support/test_registry.h"

namespace {

// Spaces are dropped, so the bytes can be grouped by command: "1B64 02" gives three bytes.
QByteArray escHex(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

EscPosPreviewLine escLine(const QString& text, int align, bool bold, int size, bool compact) {
    EscPosPreviewLine l;
    l.text = text;
    l.align = align;
    l.bold = bold;
    l.size = size;
    l.compact = compact;
    return l;
}

const QByteArray kEscHeader = escHex("1B40 1B32 1B7410");

// `pagos` is pasted in as raw JSON text, so it must be a complete array, "[]" when there are no
// payments.
FacturaDocumento escDoc(const QString& pagos) {
    return FacturaDocumento(Json::parse(
        QString(R"({"venta":{"id":1,"detalles":[{"cantidad":1,"precio":10,"producto":{"nombre":"Pan"}}],"pagos":%1}})")
            .arg(pagos)
            .toStdString()));
}

}  // namespace

// Lets the struct travel through a test column and QFETCH. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(EscPosPreviewLine)

class EscPosBytesTest : public QObject {
    Q_OBJECT
private slots:
    void lines_data() {
        QTest::addColumn<EscPosPreviewLine>("line");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain left line") << escLine("Hola", 0, false, 0, false)
                                         << escHex("1B4D00 1B6100 1B4500 1D2100 486F6C61 0A");
        // What differs from the defaults is put back after the line feed, in reverse order: size,
        // bold, then alignment. Without that the next line would inherit the title's look.
        QTest::newRow("sale title") << escLine("FACTURA", 1, true, 1, false)
                                    << escHex("1B4D00 1B6101 1B4501 1D2101 46414354555241 0A 1D2100 1B4500 1B6100");
        QTest::newRow("compact left") << escLine("x", 0, false, 0, true) << escHex("1B4D01 1B6100 1B4500 1D2100 78 0A 1B4D00");
        QTest::newRow("empty line") << escLine("", 0, false, 0, false) << escHex("1B4D00 1B6100 1B4500 1D2100 0A");
        // Alignment 2 becomes 1B6102 and size 0x10 becomes 1D2110. Bold was off, so no bold reset
        // follows.
        QTest::newRow("right, double width") << escLine("a", 2, false, 0x10, false)
                                             << escHex("1B4D00 1B6102 1B4500 1D2110 61 0A 1D2100 1B6100");
    }
    void lines() {
        QFETCH(EscPosPreviewLine, line);
        QFETCH(QByteArray, bytes);
        const QByteArray stream = escpos::buildEscPosBytesForLines({line}, false, 2, false);
        QCOMPARE(stream, kEscHeader + bytes + escHex("1B6402"));
    }

    // The feed is held between 2 and 255, since it travels in one byte: -5 gives 02, 6 gives 06
    // and 300 gives FF.
    void finish_data() {
        QTest::addColumn<bool>("cut");
        QTest::addColumn<int>("feed");
        QTest::addColumn<bool>("drawer");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("feed 0 raised to 2") << true << 0 << false << escHex("1B6402 1D5600");
        QTest::newRow("feed 1") << true << 1 << false << escHex("1B6402 1D5600");
        QTest::newRow("feed 6") << true << 6 << false << escHex("1B6406 1D5600");
        QTest::newRow("feed 300 lowered to 255") << true << 300 << false << escHex("1B64FF 1D5600");
        QTest::newRow("feed -5") << false << -5 << false << escHex("1B6402");
        QTest::newRow("feed 10000") << false << 10000 << false << escHex("1B64FF");
        QTest::newRow("drawer before the feed") << true << 6 << true << escHex("1B700019FA 1B6406 1D5600");
    }
    void finish() {
        QFETCH(bool, cut);
        QFETCH(int, feed);
        QFETCH(bool, drawer);
        QFETCH(QByteArray, bytes);
        QCOMPARE(escpos::buildEscPosFinishCommands(cut, feed, drawer), bytes);
    }

    void encoding_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ñ") << QString::fromUtf8("ñ") << escHex("F1");
        QTest::newRow("Spanish letters") << QString::fromUtf8("áéíóúüÑ¿¡") << escHex("E1E9EDF3FAFCD1BFA1");
        QTest::newRow("euro sign") << QString::fromUtf8("€") << escHex("3F");
        // The emoji takes two UTF-16 units in a QString but must give one 3F, not two.
        QTest::newRow("emoji is one code point") << QString::fromUtf8("a😀b") << escHex("61 3F 62");
        QTest::newRow("ellipsis") << QString::fromUtf8("…") << escHex("2E2E2E");
        QTest::newRow("no-break space and dashes") << QString::fromUtf8("a\u00a0b–c—d") << escHex("61 20 62 2D 63 2D 64");
        QTest::newRow("curly quotes") << QString::fromUtf8("“x” ‘y’") << escHex("22 78 22 20 27 79 27");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << escHex("3F");
    }
    void encoding() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(escpos::encodeEscPosText(text), bytes);
    }

    void drawer_data() {
        QTest::addColumn<QString>("pagos");
        QTest::addColumn<int>("pulses");
        QTest::newRow("card only") << R"([{"metodo":"Tarjeta","monto":10}])" << 0;
        QTest::newRow("cash") << R"([{"metodo":"Efectivo","monto":10}])" << 1;
        // The method matches in any letter case and inside longer text. Two cash payments still
        // open the drawer once.
        QTest::newRow("any case, several cash payments")
            << R"([{"metodo":"pago en EFECTIVO","monto":5},{"metodo":"Efectivo","monto":5,"recibo":"2"}])" << 1;
        QTest::newRow("no payments") << "[]" << 0;
    }
    void drawer() {
        QFETCH(QString, pagos);
        QFETCH(int, pulses);
        const FacturaDocumento doc = escDoc(pagos);
        const QByteArray pulse = escHex("1B700019FA");
        const QByteArray sale = escpos::buildEscPosTicketBytes(doc, true, 6);
        QCOMPARE(int(sale.count(pulse)), pulses);
        // The order at the end is pulse, feed, cut.
        if (pulses) QVERIFY(sale.endsWith(pulse + escHex("1B6406 1D5600")));
        QVERIFY(sale.startsWith(kEscHeader));
        // The kitchen ticket leaves the drawer shut even when the sale was paid in cash.
        QCOMPARE(int(escpos::buildKitchenEscPosTicketBytes(doc, true, 6).count(pulse)), 0);
        QVERIFY(escpos::buildEscPosTicketBytes(doc, false, 3).endsWith(escHex("1B6403")));
    }

    // The title must carry the same settings as the "sale title" row above. This sale gives no
    // document type and prints as COMPROBANTE DE VENTA.
    void wholeTicketIsItsLines() {
        const FacturaDocumento doc = escDoc("[]");
        const QByteArray sale = escpos::buildEscPosTicketBytes(doc, true, 6);
        QVERIFY(sale.contains(escHex("1B4D00 1B6101 1B4501 1D2101") + "COMPROBANTE DE VENTA\n"));
        QVERIFY(sale.contains("Gracias por su compra\n"));
    }
};


VOK_TEST(EscPosBytesTest)
#include "escpos_bytes_tests.moc"
