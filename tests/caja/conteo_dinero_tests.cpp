/*
 * Checks the plain functions under the cash count, without widgets: reading an amount, reading a
 * whole count, the denomination order and the money format. Both readers answer 0 for text they
 * cannot read, so a caller cannot tell bad input from a real zero.
 */
#include <QTest>

#include "support/test_registry.h"
#include "utils/conteo_dinero.h"

class ConteoDineroTest : public QObject {
    Q_OBJECT
private slots:
    // A single comma before one or two digits is a decimal mark, before three a thousands mark:
    // "12,5" is 12.5 and "1,234" is 1234. With a point present the commas are dropped, so
    // "1.234,56" becomes 1.23456.
    void leerDinero_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("currency and thousands") << "L. 1,500.00" << 1500.0;
        QTest::newRow("comma thousands") << "1,500" << 1500.0;
        QTest::newRow("decimal comma one digit") << "12,5" << 12.5;
        QTest::newRow("decimal comma two digits") << "12,50" << 12.5;
        QTest::newRow("group of three is thousands") << "1,234" << 1234.0;
        QTest::newRow("both separators") << "1,234.5" << 1234.5;
        QTest::newRow("European form reads as point") << "1.234,56" << 1.23456;
        QTest::newRow("two commas, short last group") << "1,234,5" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks and L") << "  L 20  " << 20.0;
        QTest::newRow("negative") << "-20.5" << -20.5;
        QTest::newRow("misplaced minus") << "20-" << 0.0;
        QTest::newRow("two points") << "1.2.3" << 0.0;
        QTest::newRow("only a point") << "." << 0.0;
        QTest::newRow("leading point") << ".5" << 0.5;
    }
    void leerDinero() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(leerDineroTexto(text), expected);
    }

    // Blanks around the number and a sign are accepted. A value beyond the qint64 range, such as
    // the 20-digit one, becomes 0 and is not clamped.
    void leerCantidad_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("whole") << " 3 " << qint64(3);
        QTest::newRow("negative kept") << "-3" << qint64(-3);
        QTest::newRow("plus sign") << "+4" << qint64(4);
        QTest::newRow("fraction") << "2.5" << qint64(0);
        QTest::newRow("word") << "dos" << qint64(0);
        QTest::newRow("trailing signs") << "3x" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("hex is not decimal") << "0x10" << qint64(0);
        QTest::newRow("too large") << "99999999999999999999" << qint64(0);
    }
    void leerCantidad() {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QCOMPARE(leerCantidadConteo(text), expected);
    }

    void denominationKeysInOrder() {
        QStringList keys;
        for (const auto& d : denominaciones()) keys << d.clave;
        QCOMPARE(keys, QStringList({"1", "2", "5", "10", "20", "50", "100", "200", "500", "0.01", "0.02", "0.05",
                                    "0.10", "0.20", "0.50"}));
        // The format has no thousands mark, puts the minus after "L. " and rounds to two decimals,
        // which hides the excess in 0.1 + 0.1 + 0.1.
        QCOMPARE(dineroSimple(1500), QStringLiteral("L. 1500.00"));
        QCOMPARE(dineroSimple(-20), QStringLiteral("L. -20.00"));
        QCOMPARE(dineroSimple(0.1 + 0.1 + 0.1), QStringLiteral("L. 0.30"));
    }
};

VOK_TEST(ConteoDineroTest)
#include "conteo_dinero_tests.moc"
