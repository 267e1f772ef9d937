/*
 * Checks the combo price arithmetic without a screen: rounding, reading of typed and stored
 * values, the live preview of the form and the summary for the list. Most cases are data rows that
 * hold the expected totals, run against a small fixed product table. Preview and summary follow
 * different rules for manual prices and quantities, so equal-looking input may give different
 * totals. For 100 at a manual 80 plus 2 × 50 under 10 %, the preview gives 170 and the summary
 * 180.
 */
#include <QTest>

#include "screens/catalogo/combos/combo_pricing.h"
#include "support/test_registry.h"

namespace cpr = combo_pricing;

// Lets a vector of lines travel through the QVariant behind addColumn and QFETCH. The macro has to
// stand outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(std::vector<cpr::ComboItemInput>)

namespace {

// Products 1 at 100.00 and 2 at 50.00, and three at 10.00 (3, 4, 5).
cpr::ComboProductos pricingProducts() {
    // The prices come as numbers, as text with a point and as text with a comma, so the tests also
    // cover how a stored price is read.
    return cpr::ComboProductos(Json::parse(R"([{"id":1,"nombre":"A","precio":100},{"id":2,"nombre":"B","precio":"50.00"},
        {"id":3,"precio":10},{"id":4,"precio":10},{"id":5,"precio":"10,00"},{"id":6,"precio":"12,50"}])"));
}

// Quantity and price are text, as typed in the form. An empty manual price means that the line is
// priced automatically.
cpr::ComboItemInput line(qint64 id, QString qty, QString manual = QString()) {
    cpr::ComboItemInput l;
    l.productId = id;
    l.quantity = std::move(qty);
    l.comboUnitPrice = std::move(manual);
    return l;
}

}  // namespace

class ComboPricingTest : public QObject {
    Q_OBJECT
private slots:
    // Rounding works on the value the double really holds. 0.125 is exact and goes up, but 2.675
    // is stored slightly below the half and gives 2.67. Multiplying by 100 first would yield
    // exactly 267.5 and so 2.68, which the third row guards against.
    void roundMoney_data() {
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::newRow("exact half up") << 0.125 << 0.13;
        QTest::newRow("1.005 stored below the half") << 1.005 << 1.00;
        QTest::newRow("2.675 stored below the half") << 2.675 << 2.67;
        QTest::newRow("negative half away from zero") << -0.125 << -0.13;
        QTest::newRow("plain") << 170.0 << 170.0;
        QTest::newRow("two thirds") << 20.0 / 3.0 << 6.67;
    }
    void roundMoney() {
        QFETCH(double, in);
        QFETCH(double, out);
        QCOMPARE(cpr::_roundMoney(in), out);
    }

    // Typed decimals may use a comma and have spaces around them; what is not a finite number
    // yields no value instead of 0. Whole numbers are stricter with text than with JSON numbers:
    // −7.9 is cut to −7, while the text "1.0" is refused.
    void formReaders() {
        QCOMPARE(cpr::_toDouble(" 12,5 "), std::optional<double>(12.5));
        QCOMPARE(cpr::_toDouble("1e2"), std::optional<double>(100.0));
        for (const char* bad : {"", "x", "nan", "inf", "1e999", "1,2,3"})
            QVERIFY2(!cpr::_toDouble(bad).has_value(), bad);
        QCOMPARE(cpr::_toInt(Json(7)), std::optional<qint64>(7));
        QCOMPARE(cpr::_toInt(Json(-7.9)), std::optional<qint64>(-7));
        QCOMPARE(cpr::_toInt(Json("12")), std::optional<qint64>(12));
        QVERIFY(!cpr::_toInt(Json("1.0")).has_value());
        QVERIFY(!cpr::_toInt(Json(nullptr)).has_value());
        const auto products = pricingProducts();
        QCOMPARE(products._productPrice(6), 12.5);  // a decimal comma in the stored text
        // An unknown product and no product both cost 0, so an unfinished line adds nothing to the
        // totals.
        QCOMPARE(products._productPrice(99), 0.0);
        QCOMPARE(products._productPrice(std::nullopt), 0.0);
        // A negative manual price counts as none, which leaves the line automatic. A valid one is
        // rounded to cents at once, 40.456 to 40.46.
        QCOMPARE(cpr::_manualComboUnitPrice(line(1, "1", "-1")), std::nullopt);
        QCOMPARE(cpr::_manualComboUnitPrice(line(1, "1", " 40,456 ")), std::optional<double>(40.46));
        QCOMPARE(cpr::_effectiveDiscountValue("-5"), 0.0);
    }

    // The factor is what automatic lines are multiplied by; manual lines keep their own price. It
    // stays between 0 and 1 in these rows, and savings stop at 0 when the combo costs more than
    // its parts.
    void preview_data() {
        QTest::addColumn<std::vector<cpr::ComboItemInput>>("lines");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QList<double>>("comboLines");
        QTest::addColumn<double>("normal");
        QTest::addColumn<double>("combo");
        QTest::addColumn<double>("savings");
        const std::vector<cpr::ComboItemInput> two = {line(1, "1"), line(2, "2")};
        QTest::newRow("10 %") << two << "percentage" << "10" << 0.9 << QList<double>{90, 90} << 200.0 << 180.0 << 20.0;
        // A fixed amount is spread over the automatic lines in proportion: (200 − 30) / 200 =
        // 0.85.
        QTest::newRow("fixed 30") << two << "fixed" << "30" << 0.85 << QList<double>{85, 85} << 200.0 << 170.0 << 30.0;
        // The manual price already saves 20 of the fixed 30, so just 10 remain for the automatic
        // 100, a factor of 0.9. In the next row the manual price lies above normal and uses up
        // nothing, so the full 50 comes off the automatic 100.
        QTest::newRow("manual 80 with fixed 30")
            << std::vector{line(1, "1", "80.00"), line(2, "2")} << "fixed" << "30" << 0.9 << QList<double>{80, 90}
            << 200.0 << 170.0 << 30.0;
        QTest::newRow("manual above normal counts no saving")
            << std::vector{line(1, "1", "120.00"), line(2, "2")} << "fixed" << "50" << 0.5 << QList<double>{120, 50}
            << 200.0 << 170.0 << 30.0;
        QTest::newRow("manual line keeps its price under a percentage")
            << std::vector{line(1, "1", "80"), line(2, "2")} << "percentage" << "10" << 0.9 << QList<double>{80, 90}
            << 200.0 << 170.0 << 30.0;
        // After the 20 saved by the manual line, 480 remain against 100 of automatic lines, so the
        // factor stops at 0 and the combo costs the manual 80.
        QTest::newRow("fixed beyond the automatic lines")
            << std::vector{line(1, "1", "80"), line(2, "2")} << "fixed" << "500" << 0.0 << QList<double>{80, 0}
            << 200.0 << 80.0 << 120.0;
        QTest::newRow("negative quantity") << std::vector{line(1, "-2"), line(2, "2")} << "fixed" << "30" << 0.7
                                           << QList<double>{0, 70} << 100.0 << 70.0 << 30.0;
        QTest::newRow("quantity not a number") << std::vector{line(1, "x"), line(2, "2")} << "percentage" << "10" << 0.9
                                               << QList<double>{0, 90} << 100.0 << 90.0 << 10.0;
        // The unit price is rounded before the lines are added: 10 × 2/3 gives 6.67, three of them
        // 20.01, so the saving is 9.99 and not the full 10.
        QTest::newRow("three tens with fixed 10") << std::vector{line(3, "1"), line(4, "1"), line(5, "1")} << "fixed"
                                                  << "10" << 2.0 / 3.0 << QList<double>{6.67, 6.67, 6.67} << 30.0
                                                  << 20.01 << 9.99;
        QTest::newRow("percentage above 100") << two << "percentage" << "150" << 0.0 << QList<double>{0, 0} << 200.0
                                              << 0.0 << 200.0;
        QTest::newRow("all manual: the discount does nothing")
            << std::vector{line(1, "1", "99"), line(2, "2", "49")} << "fixed" << "30" << 1.0 << QList<double>{99, 98}
            << 200.0 << 197.0 << 3.0;
        QTest::newRow("no product chosen") << std::vector{cpr::ComboItemInput{}, line(2, "1")} << "percentage" << "0"
                                           << 1.0 << QList<double>{0, 50} << 50.0 << 50.0 << 0.0;
        QTest::newRow("combo above normal: no negative savings")
            << std::vector{line(1, "1", "150"), line(2, "1")} << "percentage" << "0" << 1.0 << QList<double>{150, 50}
            << 150.0 << 200.0 << 0.0;
    }
    void preview() {
        QFETCH(std::vector<cpr::ComboItemInput>, lines);
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(double, factor);
        QFETCH(QList<double>, comboLines);
        QFETCH(double, normal);
        QFETCH(double, combo);
        QFETCH(double, savings);
        const auto products = pricingProducts();
        const cpr::ComboDiscount discount{type, value};
        // qFuzzyCompare compares relative to the size of its arguments and is unsuited to values
        // near 0. Adding 1 to both sides makes it usable for the rows whose factor is 0.
        QVERIFY(qFuzzyCompare(1.0 + cpr::_autoComboFactor(lines, products, discount), 1.0 + factor));
        const cpr::ComboPricingPreview p = cpr::_buildPricingPreview(lines, products, discount);
        // The count is checked first because the loop indexes the preview's lines by the input's
        // positions.
        QCOMPARE(int(p.lines.size()), int(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i) QCOMPARE(p.lines[i].comboLineTotal, comboLines[qsizetype(i)]);
        QCOMPARE(p.normalTotal, normal);
        QCOMPARE(p.comboTotal, combo);
        QCOMPARE(p.savings, savings);
    }

    void previewLineFigures() {
        const auto p = cpr::_buildPricingPreview({line(2, "2", "40"), line(6, "3")}, pricingProducts(),
                                                 {QStringLiteral("percentage"), QStringLiteral("12,5")});
        QCOMPARE(p.lines[0].normalUnitPrice, 50.0);
        QCOMPARE(p.lines[0].normalLineTotal, 100.0);
        QCOMPARE(p.lines[0].comboLineTotal, 80.0);
        QVERIFY(p.lines[0].manual);
        QCOMPARE(p.lines[1].normalUnitPrice, 12.5);
        // Rounding after the multiplication would give 32.8125 and so 32.81; the expected 32.82
        // pins rounding per unit.
        QCOMPARE(p.lines[1].comboLineTotal, 32.82);  // 12.5 × 0.875 = 10.9375 → 10.94, × 3
        QVERIFY(!p.lines[1].manual);
    }

    // Manual prices count here only if all items have one; then the discount is ignored and the
    // total may exceed the normal price, as in 120.50 + 60 = 180.50. Otherwise the discount
    // applies to the whole normal total.
    void summary_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<double>("normal");
        QTest::addColumn<double>("combo");
        QTest::addColumn<double>("savings");
        QTest::addColumn<bool>("allManual");
        QTest::newRow("mixed manual with 10 %: manual prices ignored")
            << QByteArray(R"({"discount_type":"percentage","discount_value":10,"items":[
                {"quantity":1,"combo_unit_price":80,"product":{"precio":100}},
                {"quantity":2,"combo_unit_price":null,"product":{"precio":"50.00"}}]})")
            << 200.0 << 180.0 << 20.0 << false;
        QTest::newRow("no discount_type: fixed")
            << QByteArray(R"({"discount_value":"15","items":[{"quantity":"1","product":{"precio":100}}]})") << 100.0
            << 85.0 << 15.0 << false;
        QTest::newRow("all manual above normal, unbounded")
            << QByteArray(R"({"discount_type":"percentage","discount_value":50,"items":[
                {"quantity":1,"combo_unit_price":"120,50","product":{"precio":100}},
                {"quantity":1,"combo_unit_price":60,"product":{"precio":50}}]})")
            << 150.0 << 180.5 << 0.0 << true;
        // Four items at 10 give 40, so each counts as one unit, even the one with 2.0. The form,
        // in contrast, loads 2.0 as two.
        QTest::newRow("quantity absent, 0 or 2.0 counts once")
            << QByteArray(R"({"discount_value":0,"items":[{"product":{"precio":10}},{"quantity":0,"product":{"precio":10}},
                {"quantity":2.0,"product":{"precio":10}},{"quantity":-3,"product":{"precio":10}}]})")
            << 40.0 << 40.0 << 0.0 << false;
        QTest::newRow("fixed above the total clamps to 0")
            << QByteArray(R"({"discount_type":"fixed","discount_value":500,"items":[{"quantity":2,"product":{"precio":50}}]})")
            << 100.0 << 0.0 << 100.0 << false;
        // The numbers, the text and the product that is no object add nothing, which leaves 3 ×
        // 1.10 = 3.30. The unreadable discount counts as 0.
        QTest::newRow("non-object items and products skipped")
            << QByteArray(R"({"discount_type":"percentage","discount_value":"x","items":[3,"a",{"quantity":1,"product":7},
                {"quantity":3,"product":{"precio":"1,10"}}]})")
            << 3.3 << 3.3 << 0.0 << false;
        QTest::newRow("items not a list") << QByteArray(R"({"items":{"a":1},"discount_value":5})") << 0.0 << 0.0 << 0.0
                                          << false;
    }
    // The whole record goes in as parsed JSON, without a product table: the prices come from the
    // product stored inside each item.
    void summary() {
        QFETCH(QByteArray, record);
        QFETCH(double, normal);
        QFETCH(double, combo);
        QFETCH(double, savings);
        QFETCH(bool, allManual);
        const auto s = cpr::lista::_pricingSummary(Json::parse(record.toStdString()));
        QCOMPARE(s.normalTotal, normal);
        QCOMPARE(s.comboTotal, combo);
        QCOMPARE(s.savings, savings);
        QCOMPARE(s.allManual, allManual);
    }
};

VOK_TEST(ComboPricingTest)
#include "combo_pricing_tests.moc"
