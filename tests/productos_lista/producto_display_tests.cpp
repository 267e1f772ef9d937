/*
 * Checks the rules that turn a product row in JSON into the stock text, colours and short labels
 * of the list. The stock cases go through cardStock first, and the same row then builds a real
 * ProductoCard, so the helper and the widget must agree on the text.
 */
#include <QTest>

#include "screens/productos/lista/producto_card.h"
#include "screens/productos/lista/producto_display.h"
#include "support/test_registry.h"

class ProductoDisplayTest : public QObject {
    Q_OBJECT
private slots:
    // state drives the background and tint is a separate colour, so the two can differ for one
    // row. Both travel as int and are cast back to StockState in the test.
    void cardStock_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("totalizar");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("tint");
        using S = productos_display::StockState;
        // The unlimited flag is tested before the service type, and the text "1" counts as true.
        QTest::newRow("flag before service") << R"({"sin_limite":"1","tipo":"Servicio"})" << true << "Sin Límite"
                                             << int(S::Unlimited) << int(S::Unlimited);
        QTest::newRow("flag true") << R"({"sin_limite":true,"existencias":3})" << true << "Sin Límite"
                                   << int(S::Unlimited) << int(S::Unlimited);
        // A service reads as out of stock whatever its quantity, while the tint still follows the
        // 50 units.
        QTest::newRow("service") << R"({"tipo":"Servicio","existencias":50})" << true << "Sin Stock" << int(S::None)
                                 << int(S::Ok);
        QTest::newRow("stock -1") << R"({"existencias":-1})" << true << "Sin Stock" << int(S::None) << int(S::Low);
        // Quantities may arrive as text. With the next row this brackets the limit: 9.5 is low and
        // 10 is not.
        QTest::newRow("9.5 is low") << R"({"existencias":"9.5"})" << false << "9.5" << int(S::Low) << int(S::Low);
        QTest::newRow("10 is ok") << R"({"existencias":10})" << false << "10" << int(S::Ok) << int(S::Ok);
        // The unit's symbol wins over its name, which is used when there is no symbol, as in the
        // next row.
        QTest::newRow("unit kg") << R"({"existencias":12.5,"unidades":{"simbolo":"kg","nombre":"Kilo"}})" << false
                                 << "12.5 kg" << int(S::Ok) << int(S::Ok);
        QTest::newRow("unit by name") << R"({"existencias":1,"unidades":{"nombre":"Caja"}})" << false << "1 Caja"
                                      << int(S::Low) << int(S::Low);
        // The text adds the branches, 4 + 8 = 12, and leaves out the row's own 1. The state stays
        // Low even though a plain stock of 12 would be Ok.
        QTest::newRow("all branches sum") << R"({"existencias":1,"stocks_por_sucursal":[{"existencias":4},{"existencias":"8"}]})"
                                          << true << "12" << int(S::Low) << int(S::Low);
        QTest::newRow("one branch own stock") << R"({"existencias":1,"stocks_por_sucursal":[{"existencias":4},{"existencias":"8"}]})"
                                              << false << "1" << int(S::Low) << int(S::Low);
    }
    void cardStock() {
        QFETCH(QString, row);
        QFETCH(bool, totalizar);
        QFETCH(QString, text);
        QFETCH(int, state);
        QFETCH(int, tint);
        const Json r = Json::parse(row.toStdString());
        const auto c = productos_display::cardStock(r, totalizar);
        QCOMPARE(c.text, text);
        QCOMPARE(int(c.state), state);
        QCOMPARE(c.tint, productos_display::stateColor(productos_display::StockState(tint)));
        // rgb() ignores alpha, so the background must share the state's colour but may differ in
        // transparency.
        QCOMPARE(c.background.rgb(), productos_display::stateColor(c.state).rgb());
        ProductoCard card(r, totalizar, false, {});
        // The chip's label depends on totalizar, giving for example "Stock total: 12" or "Stock:
        // 1" for the same row.
        QVERIFY(card.chipTexts().contains((totalizar ? QStringLiteral("Stock total: ") : QStringLiteral("Stock: ")) + text));
    }

    void textHelpers() {
        using namespace productos_display;
        const QString name61 = QString(61, QLatin1Char('a'));
        // Trimming comes before counting. The 61 letters left are over the limit of 60, so 60 are
        // kept and the ellipsis is added beyond them.
        QCOMPARE(limitChars(QStringLiteral("  ") + name61 + QStringLiteral(" "), 60), QString(60, QLatin1Char('a')) + QChar(0x2026));
        QCOMPARE(limitChars(QStringLiteral("  abc "), 60), QStringLiteral("abc"));
        // Branch names come from the stock list or from the product's own branch, with a dash when
        // neither is there.
        QCOMPARE(stockBranchSummary(Json::parse(R"({"stocks_por_sucursal":[{"sucursal":{"nombre":"Centro"}}]})")),
                 QStringLiteral("Centro"));
        QCOMPARE(stockBranchSummary(Json::parse(R"({"sucursales":{"nombre":"Sur"}})")), QStringLiteral("Sur"));
        QCOMPARE(stockBranchSummary(Json::object()), QStringLiteral("-"));
        // The nested brand object wins over marca_nombre, and a brand given as plain text is used
        // directly.
        QCOMPARE(marcaNombre(Json::parse(R"({"marca":{"nombre":"M"},"marca_nombre":"N"})")), QStringLiteral("M"));
        QCOMPARE(marcaNombre(Json::parse(R"({"marca":"Texto"})")), QStringLiteral("Texto"));
        // Unlimited stock rules out a transfer, but a quantity of zero does not.
        QVERIFY(!puedeTransferir(Json::parse(R"({"sin_limite":1})")));
        QVERIFY(puedeTransferir(Json::parse(R"({"existencias":0})")));
    }
};
VOK_TEST(ProductoDisplayTest)

#include "producto_display_tests.moc"
