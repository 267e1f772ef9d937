/*
 * Checks the money arithmetic of a sale: subtotal, tax, discount, surcharge, tip, shipping and
 * bounds, for invoices and receipts with tax added or included. Carts written as short strings
 * become CartItem vectors, go through pos_totales::calcular by way of an Entrada, and come back as
 * one line of text to compare. Another table sends the same cart through the sale body and the
 * invoice calculation, and both must give the same figures. The rest covers rounding to cents and
 * the reading of typed numbers. An Entrada only points at its items, so the vector must outlive
 * it.
 */
#include <QTest>

#include <cmath>
#include <limits>

#include "documents/factura_documento.h"
#include "documents/factura_totals.h"
#include "documents/pos_totales.h"
#include "screens/ventas/pos/pos_logic.h"
#include "support/test_registry.h"
#include "utils/numero_texto.h"

using cart_item::CartItem;
using pos_totales::Pantalla;

namespace {

// One cart line: unit price, list price, units and the tax rate (0 for none).
CartItem totalesLinea(double precio, double lista, qint64 cantidad, double tasa, qint64 impuestoId = 1,
                      bool activo = true) {
    // The product carries the list price while the cart line carries the unit price. The gap
    // between the two is what shows up as discount or surcharge.
    Json p = {{"id", 7}, {"nombre", "Café"}, {"precio", lista}};
    // A rate of 0 leaves the tax out of the product altogether, so such a line gives no detail
    // entry, not one of zero.
    if (tasa != 0)
        p["impuestos"] = {{"id", impuestoId}, {"nombre", "ISV " + std::to_string(int(tasa)) + "%"},
                          {"porcentaje", tasa}, {"activo", activo}};
    return CartItem{productos_model::Producto::fromJson(p), cantidad, precio, false};
}

// "[precio, lista, cantidad, tasa]; ..." as cart lines.
std::vector<CartItem> totalesCarrito(const QString& lineas) {
    std::vector<CartItem> items;
    // Skipping empty parts makes an empty string an empty cart. Each line is trimmed because the
    // blank after a semicolon would otherwise become an empty first field and shift the others.
    // All four fields must be there, as they are read without a check.
    for (const QString& line : lineas.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList v = line.trimmed().split(QLatin1Char(' '));
        items.push_back(totalesLinea(v[0].toDouble(), v[1].toDouble(), v[2].toLongLong(), v[3].toDouble()));
    }
    return items;
}

// The lines of a sale body for this cart.
Json pos_tests_itemsEnviados(const std::vector<CartItem>& items, double descuento) {
    return pos_logic::itemsJson(items, descuento);
}

// Puts the totals into one string so that a row compares them all at once. The fields of t are in
// cents and go through moneyCents, while d.total() is an amount in lempiras and goes through
// money.
QString resumen(const pos_totales::Totales& t) {
    QStringList detalle;
    for (const auto& d : t.detalle) detalle << pos_totales::money(d.total());
    return QStringLiteral("S=%1 T=%2 D=%3 R=%4 Total=%5 det=[%6]")
        .arg(pos_totales::moneyCents(t.subtotal), pos_totales::moneyCents(t.impuesto),
             pos_totales::moneyCents(t.descuentoTotal), pos_totales::moneyCents(t.recargo),
             pos_totales::moneyCents(t.total), detalle.join(QLatin1Char(',')));
}

}  // namespace

class PosTotalesTest : public QObject {
    Q_OBJECT
private slots:
    void totales_data() {
        QTest::addColumn<int>("pantalla");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("carrito");
        QTest::addColumn<double>("descuento");
        QTest::addColumn<QString>("expected");
        const int pos = int(Pantalla::Pos), ed = int(Pantalla::Editor);
        // 3 x 100 is 300.00, and 15 % of it, 45.00, is added on top.
        QTest::newRow("exclusive invoice") << pos << "exclusivo" << "Factura" << "100 100 3 15" << 0.0
                                           << "S=L. 300.00 T=L. 45.00 D=L. 0.00 R=L. 0.00 Total=L. 345.00 det=[L. 45.00]";
        // The price already holds the tax: 115 / 1.15 is 100.00, the other 15.00 is tax, and the
        // total stays 115.00.
        QTest::newRow("inclusive invoice") << pos << "inclusivo" << "Factura" << "115 115 1 15" << 0.0
                                           << "S=L. 100.00 T=L. 15.00 D=L. 0.00 R=L. 0.00 Total=L. 115.00 det=[L. 15.00]";
        // A receipt charges no tax, so T is 0 and the total stays 300.00. On the sale screen the
        // detail still tells the 45.00 that an invoice would add.
        QTest::newRow("exclusive receipt, sale screen")
            << pos << "exclusivo" << "Recibo" << "100 100 3 15" << 0.0
            << "S=L. 300.00 T=L. 0.00 D=L. 0.00 R=L. 0.00 Total=L. 300.00 det=[L. 45.00]";
        // The detail of a receipt takes the whole price as the base, even with tax included: 115 x
        // 0.15 is 17.25, not the 15.00 of the invoice above.
        QTest::newRow("inclusive receipt, sale screen")
            << pos << "inclusivo" << "Recibo" << "115 115 1 15" << 0.0
            << "S=L. 115.00 T=L. 0.00 D=L. 0.00 R=L. 0.00 Total=L. 115.00 det=[L. 17.25]";
        // In the editor the receipt keeps its detail entry, but with an amount of zero.
        QTest::newRow("exclusive receipt, editor")
            << ed << "exclusivo" << "Recibo" << "100 100 3 15" << 0.0
            << "S=L. 300.00 T=L. 0.00 D=L. 0.00 R=L. 0.00 Total=L. 300.00 det=[L. 0.00]";
        QTest::newRow("inclusive receipt, editor")
            << ed << "inclusivo" << "Recibo" << "115 115 1 15" << 0.0
            << "S=L. 115.00 T=L. 0.00 D=L. 0.00 R=L. 0.00 Total=L. 115.00 det=[L. 0.00]";
        // Each line owes 0.015. The sum, 0.045, is rounded once to 0.05; rounding line by line
        // would give 3 x 0.02 = 0.06.
        QTest::newRow("each tax rounded once, as the invoice")
            << pos << "exclusivo" << "Factura" << "0.10 0.10 1 15; 0.10 0.10 1 15; 0.10 0.10 1 15" << 0.0
            << "S=L. 0.30 T=L. 0.05 D=L. 0.00 R=L. 0.00 Total=L. 0.35 det=[L. 0.05]";
        // The subtotal stays at the price before the discount. Tax is taken on 100 - 10 = 90,
        // which gives 13.50, and 100 - 10 + 13.50 is 103.50.
        QTest::newRow("discount lowers the taxed base") << pos << "exclusivo" << "Factura" << "100 100 1 15" << 0.1
                                                        << "S=L. 100.00 T=L. 13.50 D=L. 10.00 R=L. 0.00 Total=L. 103.50 det=[L. 13.50]";
        // 115 less 10 % is 103.50, of which 103.50 x 15 / 115 = 13.50 is tax. The subtotal is what
        // makes the rows add up: 101.50 - 11.50 + 13.50 = 103.50.
        QTest::newRow("discount on an inclusive invoice")
            << ed << "inclusivo" << "Factura" << "115 115 1 15" << 0.1
            << "S=L. 101.50 T=L. 13.50 D=L. 11.50 R=L. 0.00 Total=L. 103.50 det=[L. 13.50]";
        // The discounted unit price, 0.045, rounds back to 0.05, so nothing is really taken off.
        // The row must then show 0.00 and not 10 % of 0.20.
        QTest::newRow("discount shown is the lines' difference")
            << pos << "exclusivo" << "Recibo" << "0.05 0.05 3 0; 0.05 0.05 1 0" << 0.1
            << "S=L. 0.20 T=L. 0.00 D=L. 0.00 R=L. 0.00 Total=L. 0.20 det=[]";
        // 333.33 x 0.9 is 299.997, rounded to 300.00. The discount is the difference from there,
        // 33.33.
        QTest::newRow("discount to the nearest cent") << pos << "exclusivo" << "Recibo" << "333.33 333.33 1 0" << 0.1
                                                      << "S=L. 333.33 T=L. 0.00 D=L. 33.33 R=L. 0.00 Total=L. 300.00 det=[]";
        // The 20.00 under the list price is for information: the subtotal already uses the 80.00
        // charged, so it is not taken off again.
        QTest::newRow("below the list price") << pos << "exclusivo" << "Recibo" << "80 100 1 0" << 0.0
                                              << "S=L. 80.00 T=L. 0.00 D=L. 20.00 R=L. 0.00 Total=L. 80.00 det=[]";
        // Likewise the surcharge of 20.00 is already inside the 120.00 and is not added to the
        // total.
        QTest::newRow("above the list price") << pos << "exclusivo" << "Recibo" << "120 100 1 0" << 0.0
                                              << "S=L. 120.00 T=L. 0.00 D=L. 0.00 R=L. 20.00 Total=L. 120.00 det=[]";
        // Differences from the list price are netted over the cart: +20 and -20 leave neither a
        // surcharge nor a discount.
        QTest::newRow("above and below offset") << pos << "exclusivo" << "Recibo" << "120 100 1 0; 80 100 1 0" << 0.0
                                                << "S=L. 200.00 T=L. 0.00 D=L. 0.00 R=L. 0.00 Total=L. 200.00 det=[]";
        // Even with a discount of 50 % set, no lines must give plain zeros and no detail.
        QTest::newRow("empty cart") << ed << "inclusivo" << "Factura" << "" << 0.5
                                    << "S=L. 0.00 T=L. 0.00 D=L. 0.00 R=L. 0.00 Total=L. 0.00 det=[]";
    }
    void totales() {
        QFETCH(int, pantalla);
        QFETCH(QString, modo);
        QFETCH(QString, tipo);
        QFETCH(QString, carrito);
        QFETCH(double, descuento);
        QFETCH(QString, expected);
        const auto items = totalesCarrito(carrito);
        pos_totales::Entrada e;
        // Entrada keeps a pointer, so the cart has to be a named variable that lives until the
        // calculation is done.
        e.items = &items;
        e.modoIsv = modo;
        e.tipoDocumento = tipo;
        e.descuentoGlobal = descuento;
        e.pantalla = Pantalla(pantalla);
        const auto t = pos_totales::calcular(e);
        QCOMPARE(resumen(t), expected);
        // All rows are within the bounds, so the flag for excessive amounts must stay clear.
        QVERIFY(!t.excede);
    }

    // The tax inside 115 is 15.00, held as 1500 cents. The tax of the single line must equal that
    // of the whole cart, and turn to 0 for a receipt although the product still has its tax.
    void inclusiveTaxInCents() {
        const auto items = totalesCarrito(QStringLiteral("115 115 1 15"));
        pos_totales::Entrada e;
        e.items = &items;
        e.modoIsv = QStringLiteral("inclusivo");
        e.tipoDocumento = QStringLiteral("Factura");
        QCOMPARE(qint64(pos_totales::calcular(e).impuesto), qint64(1500));
        QCOMPARE(qint64(pos_totales::lineTaxCents(items[0], e.tipoDocumento, e.modoIsv)), qint64(1500));
        QCOMPARE(qint64(pos_totales::lineTaxCents(items[0], QStringLiteral("Recibo"), e.modoIsv)), qint64(0));
    }

    void tipShippingPaymentsAndCounts() {
        // Two lines of 1 and 4 units; shipping and payments only count in the editor.
        std::vector<CartItem> items = {totalesLinea(20, 20, 1, 0), totalesLinea(20, 20, 4, 0)};
        pos_totales::Entrada e;
        e.items = &items;
        e.propina = 10;
        e.costoEnvio = 5;
        e.pagos = {400.0};
        auto t = pos_totales::calcular(e);
        QCOMPARE(qint64(t.unidades), qint64(5));
        // The average is per cart line, not per unit, and leaves out the tip: 100 / 2 lines = 50,
        // where 5 units would give 20.
        QCOMPARE(t.avgTicket(), 50.0);
        QCOMPARE(qint64(t.envio), qint64(0));
        // The tip joins only the amount to collect: 5 x 20 + 10 = 110.
        QCOMPARE(pos_totales::moneyCents(t.totalCobro), QStringLiteral("L. 110.00"));
        e.pantalla = Pantalla::Editor;
        t = pos_totales::calcular(e);
        // In the editor the shipping of 5 goes into the subtotal, 100 + 5, and the tip comes on
        // top of that for 115.
        QCOMPARE(pos_totales::moneyCents(t.subtotal), QStringLiteral("L. 105.00"));
        QCOMPARE(pos_totales::moneyCents(t.totalCobro), QStringLiteral("L. 115.00"));
        // A negative remainder means more was paid than is due: 115 - 400 = -285.
        QCOMPARE(pos_totales::money(t.faltante()), QStringLiteral("L. -285.00"));
    }

    void detailGroupsByTaxInOrderOfAppearance() {
        // The first and third lines share a tax, so they form one entry: 15 % of 100 + 200 is
        // 45.00. The second gives 18.00. The fourth has an inactive tax, which adds neither an
        // amount nor an entry.
        std::vector<CartItem> items = {totalesLinea(100, 100, 1, 15, 2), totalesLinea(100, 100, 1, 18, 5),
                                       totalesLinea(100, 100, 2, 15, 2), totalesLinea(100, 100, 1, 15, 9, false)};
        // The helper names each tax after its rate, so the name must be cleared here to reach the
        // fallback text "Impuesto".
        items[1].producto.impuestos->nombre.reset();
        pos_totales::Entrada e;
        e.items = &items;
        e.tipoDocumento = QStringLiteral("Factura");
        const auto t = pos_totales::calcular(e);
        QCOMPARE(int(t.detalle.size()), 2);
        QCOMPARE(t.detalle[0].nombre, QStringLiteral("ISV 15%"));
        QCOMPARE(qint64(t.detalle[0].cents), qint64(4500));
        QCOMPARE(t.detalle[1].nombre, QStringLiteral("Impuesto"));
        QCOMPARE(qint64(t.detalle[1].cents), qint64(1800));
        // The total tax is the sum of the entries: 4500 + 1800.
        QCOMPARE(qint64(t.impuesto), qint64(6300));
    }

    // The cart and the invoice of the same sale agree: the cart's lines at their discounted
    // prices are what the sale stores, and the invoice reads them back.
    void cartAndInvoiceAgree_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("lineas");  // "precio cantidad tasa activo; ..." (activo as JSON, "-" for none)
        QTest::addColumn<double>("descuento");
        QTest::addColumn<QString>("expected");  // "T=… Total=…"
        QTest::newRow("three dimes at 15 %") << "exclusivo" << "Factura" << "0.10 1 15 true; 0.10 1 15 true; 0.10 1 15 true"
                                              << 0.0 << "T=L. 0.05 Total=L. 0.35";
        QTest::newRow("10 % off a taxed line") << "exclusivo" << "Factura" << "100 1 15 true" << 0.1
                                                << "T=L. 13.50 Total=L. 103.50";
        QTest::newRow("10 % off, tax included") << "inclusivo" << "Factura" << "115 1 15 true" << 0.1
                                                 << "T=L. 13.50 Total=L. 103.50";
        // Unit prices round first: 31.00, 12.08 and 4.64. The 15 % lines sum to 93.00 + 4.64 =
        // 97.64, with tax 14.65, and the 18 % line to 24.16, with tax 4.35. Together the tax is
        // 19.00 on 121.80.
        QTest::newRow("two taxes, odd prices, 7 % off")
            << "exclusivo" << "Factura" << "33.33 3 15 true; 12.99 2 18 true; 4.99 1 15 true" << 0.07
            << "T=L. 19.00 Total=L. 140.80";
        // The same discounted lines, 121.80, are now the total itself. The tax inside is 97.64 x
        // 15 / 115 = 12.74 plus 24.16 x 18 / 118 = 3.69.
        QTest::newRow("two taxes, tax included, 7 % off")
            << "inclusivo" << "Factura" << "33.33 3 15 true; 12.99 2 18 true; 4.99 1 15 true" << 0.07
            << "T=L. 16.43 Total=L. 121.80";
        // Two of the four lines are taxed: 2 x 1.50 on 40.00. Quoted values must hold no blank,
        // since the fields are split at blanks.
        QTest::newRow("activo as text no, 0, or missing")
            << "exclusivo" << "Factura" << "10 1 15 \"no\"; 10 1 15 0; 10 1 15 -; 10 1 15 \"1\"" << 0.0
            << "T=L. 3.00 Total=L. 43.00";
        QTest::newRow("a receipt adds no tax") << "exclusivo" << "Recibo" << "333.33 1 15 true" << 0.1
                                                << "T=L. 0.00 Total=L. 300.00";
    }
    void cartAndInvoiceAgree() {
        QFETCH(QString, modo);
        QFETCH(QString, tipo);
        QFETCH(QString, lineas);
        QFETCH(double, descuento);
        QFETCH(QString, expected);
        std::vector<CartItem> items;
        std::vector<Json> impuestos;  // as the backend sends them with each product
        for (const QString& line : lineas.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList v = line.trimmed().split(QLatin1Char(' '));
            const double tasa = v[2].toDouble();
            // Lines with the same rate get the same tax id, so they fall under one tax in the cart
            // and in the invoice.
            Json impuesto = {{"id", tasa == 15 ? 1 : 2}, {"nombre", "ISV " + v[2].toStdString() + "%"}, {"porcentaje", tasa}};
            // Parsing keeps the JSON type of the field: true stays a boolean, 0 a number and "no"
            // a string. A dash leaves the key out.
            if (v[3] != QLatin1String("-")) impuesto["activo"] = Json::parse(v[3].toStdString());
            // The raw tax is kept next to the parsed product, so that the invoice reads the field
            // as it was sent and not as the model understood it.
            impuestos.push_back(impuesto);
            const Json producto = {{"id", qint64(items.size() + 1)}, {"nombre", "P"}, {"precio", v[0].toDouble()},
                                   {"impuestos", impuesto}};
            items.push_back(CartItem{productos_model::Producto::fromJson(producto), v[1].toLongLong(), v[0].toDouble(), false});
        }
        // The stored sale: the lines as the sale bodies send them.
        Json venta = {{"tipo_documento", tipo.toStdString()}, {"detalles", Json::array()}};
        // The discount reaches the invoice only through these lines; the stored sale built here
        // has no discount field of its own.
        const auto enviadas = pos_tests_itemsEnviados(items, descuento);
        for (size_t i = 0; i < enviadas.size(); ++i) {
            Json d = enviadas[i];
            // Sent lines are matched to products and taxes by index, so itemsJson must keep the
            // order and number of the cart lines.
            d["producto"] = {{"id", items[i].producto.id}, {"impuestos", impuestos[i]}};
            venta["detalles"].push_back(std::move(d));
        }
        pos_totales::Entrada e;
        e.items = &items;
        e.modoIsv = modo;
        e.tipoDocumento = tipo;
        e.descuentoGlobal = descuento;
        e.pantalla = Pantalla::Editor;
        const auto carrito = pos_totales::calcular(e);
        // The invoice is told which taxes count through a function and whether prices include tax
        // through a flag, while the cart works from the model and the mode text.
        const FacturaTotals factura =
            calculateFacturaTotals(venta, &FacturaDocumento::_isImpuestoActivo, modo == QLatin1String("inclusivo"));
        // Both sides are held against the same written amounts and not just against each other, so
        // an error they share fails as well. The cart gives cents, the invoice lempiras, hence the
        // two formatters.
        QCOMPARE(QStringLiteral("T=%1 Total=%2").arg(pos_totales::moneyCents(carrito.impuesto),
                                                     pos_totales::moneyCents(carrito.total)),
                 expected);
        QCOMPARE(QStringLiteral("T=%1 Total=%2").arg(pos_totales::money(factura.isv), pos_totales::money(factura.total)),
                 expected);
    }

    void centsAndMoney_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        // As a double, 1.005 lies slightly under the tie, and 1.005 x 100 comes out below 100.5. A
        // plain multiply and round would lose the cent.
        QTest::newRow("decimal tie") << 1.005 << qint64(101) << "L. 1.01";
        // 0.125 is exact in binary, so this is a true tie. It goes away from zero, to 13 and not
        // to the even 12, and the negative row mirrors it.
        QTest::newRow("tie up") << 0.125 << qint64(13) << "L. 0.13";
        QTest::newRow("tie away from zero") << -0.125 << qint64(-13) << "L. -0.13";
        QTest::newRow("no thousands separator") << 1234.5 << qint64(123450) << "L. 1234.50";
        QTest::newRow("negative") << -12.5 << qint64(-1250) << "L. -12.50";
        // NaN, infinities and amounts whose cents do not fit in 64 bits become 0, as converting
        // such a double to an integer is undefined.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0) << "L. 0.00";
        QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << qint64(0) << "L. 0.00";
        QTest::newRow("cents past 64 bits") << 1e300 << qint64(0) << "L. 0.00";
    }
    void centsAndMoney() {
        QFETCH(double, amount);
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(qint64(pos_totales::toCents(amount)), cents);
        QCOMPARE(pos_totales::money(amount), text);
    }

    void amountsPastTheBoundsAreFlagged() {
        // 10^11 lempiras is 10^13 cents: the limit itself is accepted, a cent more is not.
        std::vector<CartItem> items = {totalesLinea(1e11, 1e11, 1, 0)};
        pos_totales::Entrada e;
        e.items = &items;
        QVERIFY(!pos_totales::calcular(e).excede);
        // Doubles near 10^11 are about 0.000015 apart, so the extra cent is not lost in the
        // addition.
        items[0].precio = 1e11 + 0.01;
        QVERIFY(pos_totales::calcular(e).excede);
        // A quantity that overflows the product in 64 bits: flagged, no wrap-around.
        items = {totalesLinea(1e6, 1e6, std::numeric_limits<qint64>::max(), 15)};
        // The Entrada still points at the same vector, so assigning new lines to it is enough for
        // the next calculation to see them.
        e.tipoDocumento = QStringLiteral("Factura");
        const auto t = pos_totales::calcular(e);
        QVERIFY(t.excede);
        // The line amount has an empty state for a product that does not fit, which callers must
        // test before using the value.
        QVERIFY(!pos_totales::lineaCents(items[0]));
        // Two lines each within bounds whose sum is not.
        items = {totalesLinea(9e10, 9e10, 1, 0), totalesLinea(9e10, 9e10, 1, 0)};
        // 2 x 9 x 10^10 is 1.8 x 10^11, so the running sum is held to the limit as well as each
        // line.
        QVERIFY(pos_totales::calcular(e).excede);
        // A huge tip.
        items = {totalesLinea(1, 1, 1, 0)};
        // The sale itself is only 1.00; the tip alone passes the limit. It stays set in e, so
        // further cases added below would be flagged too.
        e.propina = 2e11;
        QVERIFY(pos_totales::calcular(e).excede);
    }

    void precioBase() {
        auto p = productos_model::Producto::fromJson({{"id", 1}, {"precio", 100}, {"precio_mayorista", 80}});
        QCOMPARE(pos_totales::precioBaseProducto(p, false), 100.0);
        QCOMPARE(pos_totales::precioBaseProducto(p, true), 80.0);
        // A wholesale price of 0 counts as none, and the normal price of 100 is used even for a
        // wholesale sale.
        p.precioMayorista = 0;
        QCOMPARE(pos_totales::precioBaseProducto(p, true), 100.0);
        // Blanks around the name are ignored, but the whole word must match, not just its
        // beginning.
        QVERIFY(pos_totales::esRestaurante(QStringLiteral(" Restaurante ")));
        QVERIFY(!pos_totales::esRestaurante(QStringLiteral("Restaurantes")));
    }

    // For refused texts the value column is only a filler that the test does not compare.
    void numberReading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "10,5" << true << 10.5;
        QTest::newRow("blanks") << "  7.456 " << true << 7.456;
        QTest::newRow("minus") << "-5" << true << -5.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("integer") << "100" << true << 100.0;
        QTest::newRow("exponent") << "1e3" << false << 0.0;
        QTest::newRow("plus") << "+5" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        // With the comma read as a decimal point this text would have two of them, so it is
        // refused and not taken for a thousands format.
        QTest::newRow("point and comma") << "1.234,5" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("minus alone") << "-" << false << 0.0;
        QTest::newRow("inner minus") << "5-1" << false << 0.0;
        QTest::newRow("letters") << "12abc" << false << 0.0;
        // 400 nines are past the largest double, about 1.8 x 10^308. The text is refused so that
        // no infinity gets into the amounts.
        QTest::newRow("too long for a double") << QString(400, QLatin1Char('9')) << false << 0.0;
    }
    void numberReading() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const auto v = numero_texto::leer(text);
        QCOMPARE(v.has_value(), valid);
        // The value is read only for valid rows, since dereferencing an empty optional is
        // undefined.
        if (valid) QCOMPARE(*v, value);
    }

    // Everything but digits is dropped, without regard to the meaning: "2.5" becomes 25, not 2,
    // and the sign and exponent of the second text vanish as well.
    void digitsOnly() {
        QCOMPARE(numero_texto::soloDigitos(QStringLiteral("2.5")), QStringLiteral("25"));
        QCOMPARE(numero_texto::soloDigitos(QStringLiteral(" -1e3x")), QStringLiteral("13"));
    }
};

VOK_TEST(PosTotalesTest)
#include "pos_totales_tests.moc"
