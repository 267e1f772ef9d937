/*
 * Checks the logic behind the stock movement list and the stock dialogs without opening a dialog.
 * Movement rows pass through preparedMovimientos, whose output is compared directly or loaded into
 * the table model to check cells and cards. The remaining tests call the formatting, parsing and
 * view-choice helpers one at a time. Functions ending in _data supply rows to the test of the same
 * name, which QTest runs once per row.
 */
#include <QTest>

#include "screens/stock/movimientos_producto_model.h"
#include "screens/productos/stock/product_stock_adjust_dialog.h"
#include "screens/stock/stock_dialog_support.h"
#include "support/test_registry.h"
#include "stock_test_support.h"

namespace mp = movimientos_producto;
namespace sds = stock_dialog_support;

namespace {
// Every entry carries the same id 1, so tests with several branches pass only if the name takes
// precedence over the id as the key.
Json stockEntry(const char* nombre, double existencias) {
    return {{"sucursal_id", 1}, {"sucursal", {{"nombre", nombre}}}, {"existencias", existencias}};
}
}  // namespace

class MovimientosLogicTest : public QObject {
    Q_OBJECT
private slots:
    // Rows run from newest to oldest. The newest row of a branch shows its current stock, and each
    // older row shows that figure less the net movement of the newer ones. Branch A starts at 10
    // with a net of +3, so its older row shows 10 - 3 = 7. The B row in between must not disturb
    // this.
    void runningStockPerBranchFromNewestRow() {
        const Json stocks = Json::array({stockEntry("A", 10), stockEntry("B", 5)});
        const Json rows = Json::array({{{"sucursal", "A"}, {"entrada", 3}, {"salida", 0}},
                                       {{"sucursal", "B"}, {"entrada", 0}, {"salida", "2"}},
                                       {{"sucursal", "A"}, {"entrada", 0}, {"salida", 1}}});
        const Json out = mp::preparedMovimientos(rows, stocks);
        QCOMPARE(out.size(), size_t(3));
        QCOMPARE(out[0]["stock_resultante"].get<double>(), 10.0);
        QCOMPARE(out[1]["stock_resultante"].get<double>(), 5.0);
        QCOMPARE(out[2]["stock_resultante"].get<double>(), 7.0);
        QCOMPARE(out[0]["movimiento_neto"].get<double>(), 3.0);
        QCOMPARE(out[1]["movimiento_neto"].get<double>(), -2.0);
        QCOMPARE(out[2]["movimiento_neto"].get<double>(), -1.0);
        QCOMPARE(rows[0].contains("stock_resultante"), false);  // the stored rows stay as received
    }

    // Branch Z has no stock entry, so its newest row shows 0 and the next one 0 - 4 = -4. Id 9
    // links a movement to its stock entry even though neither has a name, and the stock given as
    // the text "4" counts as 4.
    void unknownBranchStartsAtZeroAndKeysFallBack() {
        // Stock entries without a branch object are keyed by their id; a movement
        // without name and id is keyed "sin-sucursal".
        const Json stocks = Json::array({{{"sucursal_id", 9}, {"existencias", "4"}}, "basura"});
        const Json rows = Json::array({{{"sucursal", "Z"}, {"entrada", 4}},
                                       {{"sucursal", "Z"}, {"entrada", 1}},
                                       {{"sucursal_id", 9}, {"salida", 1}},
                                       {{"entrada", 2}},
                                       "no es un objeto"});
        const Json out = mp::preparedMovimientos(rows, stocks);
        // Five rows go in and four come out: the element that is not an object is dropped, as is
        // its counterpart in the stocks, without failing the call.
        QCOMPARE(out.size(), size_t(4));
        QCOMPARE(out[0]["stock_resultante"].get<double>(), 0.0);
        QCOMPARE(out[1]["stock_resultante"].get<double>(), -4.0);
        QCOMPARE(out[2]["stock_resultante"].get<double>(), 4.0);
        QCOMPARE(out[3]["stock_resultante"].get<double>(), 0.0);
        QCOMPARE(mp::stockKeyDeMovimiento(rows[3]), QStringLiteral("sin-sucursal"));
        QCOMPARE(mp::stockKeyDeSucursal(stocks[0]), QStringLiteral("9"));
        // A name made only of spaces counts as no name, and with no id either the fallback key
        // applies.
        QCOMPARE(mp::stockKeyDeSucursal({{"sucursal", {{"nombre", "  "}}}}), QStringLiteral("sin-sucursal"));
    }

    // A stock of -1 goes through the same arithmetic as other values, so the newest row shows -1
    // unchanged.
    void unlimitedStockIsNoSpecialCase() {
        const Json out = mp::preparedMovimientos(Json::array({{{"sucursal", "A"}, {"salida", 1}}}),
                                                 Json::array({stockEntry("A", -1)}));
        QCOMPARE(out[0]["stock_resultante"].get<double>(), -1.0);
    }

    // Each row gives a movement type, a third party and a branch, followed by the expected origin
    // and destination. Incoming movements have the branch as destination and outgoing ones have it
    // as origin.
    void origenDestino_data() {
        QTest::addColumn<Json>("row");
        QTest::addColumn<QString>("origen");
        QTest::addColumn<QString>("destino");
        auto row = [](const char* tipo, const char* tercero, const char* sucursal = "Centro") {
            return Json{{"tipo", tipo}, {"tercero", tercero}, {"sucursal", sucursal}};
        };
        QTest::newRow("transferencia salida") << row("Transferencia salida", "Norte") << "Centro" << "Norte";
        // The upper-case type shows that matching ignores case. An incoming transfer swaps the two
        // ends compared with the outgoing one above.
        QTest::newRow("transferencia entrada") << row("TRANSFERENCIA ENTRADA", "Norte") << "Norte" << "Centro";
        QTest::newRow("compra sin proveedor") << row("Compra", "") << "Proveedor" << "Centro";
        QTest::newRow("venta sin cliente") << row("Venta", "  ") << "Centro" << "Consumidor final";
        // This type contains both words, and the sale rule must win: the goods leave Centro for
        // the final consumer. Testing for returns first would give Cliente as origin.
        QTest::newRow("venta antes que devolucion") << row("Devolución de venta", "") << "Centro"
                                                    << "Consumidor final";
        QTest::newRow("devolucion") << row("Devolucion", "") << "Cliente" << "Centro";
        // The third party "x" must not appear in the result, since damaged stock and its recovery
        // use a fixed name for the other end.
        QTest::newRow("danado") << row("Inventario dañado", "x") << "Centro" << "Inventario dañado";
        QTest::newRow("recuperacion") << row("Recuperacion inventario", "x") << "Inventario dañado" << "Centro";
        QTest::newRow("stock inicial") << row("Stock inicial", "") << "Creación" << "Centro";
        QTest::newRow("ajuste") << row("Ajuste entrada", "") << "Ajuste manual" << "Centro";
        // With an unknown type and no names at all, both ends fall back to a dash.
        QTest::newRow("otro sin sucursal") << row("Otro", "", "") << "-" << "-";
    }
    void origenDestino() {
        QFETCH(Json, row);
        QFETCH(QString, origen);
        QFETCH(QString, destino);
        // The empty stock list is enough here, because origin and destination come from the
        // movement row alone.
        const Json out = mp::preparedMovimientos(Json::array({row}), Json::array());
        QCOMPARE(QString::fromStdString(out[0]["origen"].get<std::string>()), origen);
        QCOMPARE(QString::fromStdString(out[0]["destino"].get<std::string>()), destino);
    }

    // A filled origin in the row wins over the one derived from the type, while a destination of
    // blanks is replaced by the derived one. The user name comes out trimmed.
    void ownOrigenIsKeptBlankOneReplaced() {
        const Json rows = Json::array({{{"tipo", "Venta"}, {"origen", "Bodega"}, {"destino", " "}, {"usuario", " Ana "}}});
        const Json out = mp::preparedMovimientos(rows, Json::array());
        QCOMPARE(out[0]["origen"].get<std::string>(), std::string("Bodega"));
        QCOMPARE(out[0]["destino"].get<std::string>(), std::string("Consumidor final"));
        QCOMPARE(out[0]["usuario"].get<std::string>(), std::string("Ana"));
    }

    // Whole numbers are shown without decimals and fractions with exactly two, so 12.5 becomes
    // "12.50". Numeric text is converted first; a null value or other text counts as 0.
    void qty_data() {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << Json(12) << "12";
        QTest::newRow("two decimals") << Json(12.25) << "12.25";
        QTest::newRow("one decimal") << Json(12.5) << "12.50";
        QTest::newRow("numeric text") << Json("5.5") << "5.50";
        QTest::newRow("no thousands separator") << Json(12345) << "12345";
        QTest::newRow("not a number") << Json("abc") << "0";
        QTest::newRow("missing") << Json() << "0";
        QTest::newRow("negative") << Json(-4) << "-4";
    }
    void qty() {
        QFETCH(Json, value);
        QFETCH(QString, text);
        QCOMPARE(stock_dialog_support::qty(value), text);
    }

    // Null and blank values give a dash, and text that is not a date passes through unchanged. The
    // expected time is six hours behind UTC, so 18:30Z reads 12:30 PM.
    void fmtDate_data() {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << Json() << "-";
        QTest::newRow("blank") << Json("  ") << "-";
        QTest::newRow("not a date") << Json("ayer") << "ayer";
        QTest::newRow("utc afternoon") << Json("2024-05-01T18:30:00Z") << "01/05/2024 12:30 PM";
    }
    void fmtDate() {
        QFETCH(Json, value);
        QFETCH(QString, text);
        QCOMPARE(mp::fmtDate(value), text);
    }

    // The combined date and time field takes precedence, and the plain date is used only when it
    // is absent. At six hours behind, 06:00Z is exactly midnight, which must read 12:00 AM.
    void fechaHoraBeforeFecha() {
        QCOMPARE(mp::fechaDe({{"fecha", "ayer"}}), QStringLiteral("ayer"));
        QCOMPARE(mp::fechaDe({{"fecha_hora", "2024-05-01T06:00:00Z"}, {"fecha", "ayer"}}),
                 QStringLiteral("01/05/2024 12:00 AM"));
    }

    // Only "auto" depends on the width, with the table starting at 1180 inclusive. The two
    // explicit choices hold at widths that would make "auto" decide the other way.
    void vista_data() {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("tabla");
        QTest::newRow("auto narrow") << "auto" << 1179 << false;
        QTest::newRow("auto wide") << "auto" << 1180 << true;
        QTest::newRow("tabla narrow") << "tabla" << 400 << true;
        QTest::newRow("movil wide") << "movil" << 2000 << false;
    }
    void vista() {
        QFETCH(QString, vista);
        QFETCH(int, width);
        QFETCH(bool, tabla);
        QCOMPARE(mp::usarVistaTabla(vista, width), tabla);
    }

    // One sale covers the ways a cell can lack a value: a missing document, a null state and blank
    // notes all show a dash. The numeric reference 44 becomes text, and the resulting stock is 10
    // because this is the newest row of branch A.
    void tableCellsAndCards() {
        MovimientosTableModel model;
        model.setRows(mp::preparedMovimientos(
            Json::array({{{"referencia_id", 44}, {"tipo", "Venta"}, {"sucursal", "A"}, {"salida", 1.5},
                          {"notas", "  "}, {"estado", nullptr}}}),
            Json::array({stockEntry("A", 10)})));
        QCOMPARE(model.columnCount(), 12);
        QCOMPARE(model.headerData(MovimientosTableModel::StockResultante, Qt::Horizontal).toString(),
                 QStringLiteral("Stock Resultante"));
        QCOMPARE(model.cellText(0, MovimientosTableModel::Referencia), QStringLiteral("44"));
        QCOMPARE(model.cellText(0, MovimientosTableModel::Documento), QStringLiteral("-"));
        QCOMPARE(model.cellText(0, MovimientosTableModel::Estado), QStringLiteral("-"));
        QCOMPARE(model.cellText(0, MovimientosTableModel::Usuario), QStringLiteral("-"));
        QCOMPARE(model.cellText(0, MovimientosTableModel::Salida), QStringLiteral("1.50"));
        QCOMPARE(model.cellText(0, MovimientosTableModel::StockResultante), QStringLiteral("10"));
        QCOMPARE(model.cellText(0, MovimientosTableModel::Notas), QStringLiteral("-"));
        // The font is fetched through the model's FontRole, so the check covers what a view would
        // be given for this column.
        QVERIFY(model.data(model.index(0, MovimientosTableModel::StockResultante), Qt::FontRole).value<QFont>().bold());
        const QStringList card = model.cardLines(0);
        QCOMPARE(card.first(), QStringLiteral("Venta"));
        QVERIFY(card.contains(QStringLiteral("Stock resultante: 10")));
        // The row has no third party, so this text comes from the fallback that
        // preparedMovimientos applies to sales.
        QVERIFY(card.contains(QStringLiteral("Sucursal de destino: Consumidor final")));
        QVERIFY(!card.last().startsWith(QStringLiteral("Notas")));  // blank notes are left out
    }
};

// Covers the number texts of the stock dialogs in both directions: numbers written into fields and
// text read back as optional values.
class StockDialogTextsTest : public QObject {
    Q_OBJECT
private slots:
    // Whole numbers keep one decimal, unlike in qty(), and fractions use the shortest form, so 0.1
    // does not gain extra digits.
    void plainDecimal_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 10.0 << "10.0";
        QTest::newRow("fraction") << 2.5 << "2.5";
        QTest::newRow("shortest") << 0.1 << "0.1";
        QTest::newRow("negative") << -3.0 << "-3.0";
    }
    void plainDecimal() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(sds::plainDecimal(value), text);
    }

    // Comma and point both work as decimal separator, and surrounding spaces are ignored. Empty or
    // non-numeric text gives no value, which the test maps to -99, a number no row uses as a real
    // quantity.
    void quantities_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("transfer");  // -99: none
        QTest::newRow("comma") << "2,5" << 2.5;
        QTest::newRow("point") << " 2.5 " << 2.5;
        QTest::newRow("empty") << "" << -99.0;
        QTest::newRow("text") << "dos" << -99.0;
    }
    void quantities() {
        QFETCH(QString, text);
        QFETCH(double, transfer);
        const std::optional<double> q = sds::parseQuantity(text);
        QCOMPARE(q.value_or(-99.0), transfer);
    }

    // An absent price gives an empty text rather than "0". In that row the value column is
    // ignored, because the test passes nullopt when given is false.
    void initialPrices_data() {
        QTest::addColumn<bool>("given");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << true << 12.0 << "12";
        QTest::newRow("fraction") << true << 12.5 << "12.50";
        QTest::newRow("absent") << false << 0.0 << "";
    }
    void initialPrices() {
        QFETCH(bool, given);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(ProductStockAdjustDialog::formatInitialNumber(given ? std::optional<double>(value) : std::nullopt), text);
    }

    // Unlike parseQuantity, this parser refuses a decimal comma: "7,5" gives no value, just as
    // blank text does.
    void optionalPrices() {
        QCOMPARE(ProductStockAdjustDialog::optionalPrice(QStringLiteral(" 7.5 ")), std::optional<double>(7.5));
        QCOMPARE(ProductStockAdjustDialog::optionalPrice(QStringLiteral("  ")), std::nullopt);
        QCOMPARE(ProductStockAdjustDialog::optionalPrice(QStringLiteral("7,5")), std::nullopt);
    }
};

// Both classes need their own registration line. The moc include that follows provides the
// meta-object code for Q_OBJECT classes defined in a .cpp file, through which QTest finds the
// private slots.
VOK_TEST(MovimientosLogicTest)
VOK_TEST(StockDialogTextsTest)
#include "movimientos_logic_tests.moc"
