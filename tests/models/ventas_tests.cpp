/*
 * Checks how sales, pages of sales, payments and cart lines are read, written and copied. A single
 * sale is tolerant, with bad numbers turning into zero and bad dates into no date, whereas page
 * counters and payments must have exactly the right kind. Refusals are seen through the refuses
 * helper, which runs the read in a lambda and reports whether it threw a JsonReadError. The cart
 * test calls copyWith directly and needs JSON only for its product.
 */
#include <QTest>

#include "core/date_format.h"
#include "models/cart_item.h"
#include "models/pagos_model.h"
#include "models/ventas_model.h"
#include "record_test_helpers.h"
#include "support/test_registry.h"

using namespace record_tests;
using pagos_model::Pago;
using ventas_model::Venta;
using ventas_model::VentasResponse;

class VentaRecordTest : public QObject {
    Q_OBJECT
private slots:
    // The sale's id, total and saldo are plain numbers, so zero stands for null, missing and
    // unreadable alike, and a reader cannot tell these apart afterwards.
    void readsNumbersTolerantly_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("saldo");
        QTest::newRow("texts and null") << QByteArray(R"({"id":"57","total":"120.50","saldo_pendiente":null})")
                                        << qint64(57) << 120.5 << 0.0;
        QTest::newRow("numbers") << QByteArray(R"({"id":9,"total":80,"saldo_pendiente":12.5})") << qint64(9) << 80.0
                                 << 12.5;
        // Three kinds of bad input in one row: a real id, letters in total and a bool in
        // saldo_pendiente. None of them throws; all become zero.
        QTest::newRow("real id, bad texts") << QByteArray(R"({"id":12.0,"total":"abc","saldo_pendiente":true})")
                                            << qint64(0) << 0.0 << 0.0;
        QTest::newRow("empty") << QByteArray("{}") << qint64(0) << 0.0 << 0.0;
    }
    void readsNumbersTolerantly() {
        QFETCH(QByteArray, json);
        QFETCH(qint64, id);
        QFETCH(double, total);
        QFETCH(double, saldo);
        const Venta v = Venta::fromJson(parse(json));
        QCOMPARE(v.id, id);
        QCOMPARE(v.total, total);
        QCOMPARE(v.saldoPendiente, saldo);
        QCOMPARE(v.numeroFactura, QString());
        QCOMPARE(v.estado, QString());
    }

    void readsDates() {
        const Venta local = Venta::fromJson(parse(R"({"fecha":"2024-03-05 14:30:00"})"));
        // The optional is checked first because the lines below dereference it.
        QVERIFY(local.fecha);
        // Without a zone: the shop's own clock, whatever the PC's zone.
        QCOMPARE(*local.fecha, hondurasWallClock(QDate(2024, 3, 5), QTime(14, 30)));
        // Comparing two QDateTime values compares moments in time, which could match across zones.
        // This line also pins the clock reading itself at 14:30.
        QCOMPARE(local.fecha->time(), QTime(14, 30));
        const Venta utc = Venta::fromJson(parse(R"({"fecha":"2024-03-05T20:30:00Z","updated_at":"2024-03-05T20:30:00-06:00"})"));
        // A trailing Z keeps the date in UTC; it is not moved to the shop's clock while reading.
        QCOMPARE(utc.fecha->timeSpec(), Qt::UTC);
        QCOMPARE(*utc.fecha, QDateTime(QDate(2024, 3, 5), QTime(20, 30), Qt::UTC));
        // An explicit offset is honoured: 20:30 at -06:00 is six hours later in UTC, so 02:30 on
        // the following day.
        QCOMPARE(*utc.updatedAt, QDateTime(QDate(2024, 3, 6), QTime(2, 30), Qt::UTC));
        // A date with slashes, or a number, gives no date but does not refuse the sale.
        QVERIFY(!Venta::fromJson(parse(R"({"fecha":"05/03/2024"})")).fecha);
        QVERIFY(!Venta::fromJson(parse(R"({"fecha":20240305})")).fecha);
    }

    // The customer is null and the branch has no name, and both simply give no name. The seller's
    // name is found under the key name, and condicion_pago 1 is turned into the text "1".
    void readsNamesOfInnerObjects() {
        const Venta v = Venta::fromJson(parse(
            R"({"cliente":null,"sucursal":{"id":1},"vendedor":{"name":"Luis"},"condicion_pago":1,"estado_cobro":"pagado"})"));
        QVERIFY(!v.clienteNombre);
        QVERIFY(!v.sucursalNombre);
        QCOMPARE(*v.vendedorNombre, QStringLiteral("Luis"));
        QCOMPARE(*v.condicionPago, QStringLiteral("1"));
        QCOMPARE(*v.estadoCobro, QStringLiteral("pagado"));
    }

    void refusesWrongKinds_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("numero_factura number") << QByteArray(R"({"numero_factura":1001})");
        QTest::newRow("estado bool") << QByteArray(R"({"estado":true})");
        QTest::newRow("notas number") << QByteArray(R"({"notas":5})");
        // A null cliente is accepted above, but one that is a text instead of an object is
        // refused, and so is a customer whose nombre is a number.
        QTest::newRow("cliente text") << QByteArray(R"({"cliente":"Ana"})");
        QTest::newRow("cliente nombre number") << QByteArray(R"({"cliente":{"nombre":5}})");
        QTest::newRow("not an object") << QByteArray(R"([1])");
    }
    void refusesWrongKinds() {
        QFETCH(QByteArray, json);
        QVERIFY(refuses([&] { Venta::fromJson(parse(json)); }));
    }

    // Rows are read by the same tolerant rules as a single sale, so the id "2" becomes 2, while
    // the page numbers are taken from meta.
    void readsAPage() {
        const VentasResponse r = VentasResponse::fromJson(parse(
            R"({"data":[{"id":1,"numero_factura":"F-1"},{"id":"2"}],"meta":{"current_page":2,"last_page":5,"total":61}})"));
        QCOMPARE(r.data.size(), size_t(2));
        QCOMPARE(r.data[0].numeroFactura, QStringLiteral("F-1"));
        QCOMPARE(r.data[1].id, qint64(2));
        QCOMPARE(r.currentPage, qint64(2));
        QCOMPARE(r.lastPage, qint64(5));
        QCOMPARE(r.total, qint64(61));
    }

    // The sales endpoints always page: a reply without `data` and `meta` is refused, a
    // bare list included, rather than shown as a page of guessed numbers.
    void refusesPagesOfAnotherShape_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("bare list") << QByteArray(R"([{"id":1}])");
        QTest::newRow("no meta") << QByteArray(R"({"data":[]})");
        // The page total refuses the text "20", although the total of a sale accepts digits sent
        // as text.
        QTest::newRow("total as text") << QByteArray(R"({"data":[],"meta":{"current_page":1,"last_page":1,"total":"20"}})");
        // Page numbers must be integers; 1.0 is refused even though it is whole.
        QTest::newRow("page as real") << QByteArray(R"({"data":[],"meta":{"current_page":1.0,"last_page":1,"total":0}})");
        QTest::newRow("missing last_page") << QByteArray(R"({"data":[],"meta":{"current_page":1,"total":0}})");
        QTest::newRow("row not an object") << QByteArray(R"({"data":[1],"meta":{"current_page":1,"last_page":1,"total":1}})");
        // One bad row refuses the whole page; it is not skipped, so no page comes out shorter than
        // the server sent.
        QTest::newRow("bad row") << QByteArray(
            R"({"data":[{"numero_factura":1}],"meta":{"current_page":1,"last_page":1,"total":1}})");
    }
    void refusesPagesOfAnotherShape() {
        QFETCH(QByteArray, json);
        QVERIFY(refuses([&] { VentasResponse::fromJson(parse(json)); }));
    }
};
VOK_TEST(VentaRecordTest)

class PagoRecordTest : public QObject {
    Q_OBJECT
private slots:
    void readsAndWrites() {
        const Pago p = Pago::fromJson(parse(R"({"metodo":"Efectivo","monto":100})"));
        QCOMPARE(p.metodo, QStringLiteral("Efectivo"));
        QCOMPARE(p.monto, 100.0);
        // Two ways of being absent: a missing monto_entregado becomes 0.0, while missing puntos
        // stays an empty optional.
        QCOMPARE(p.montoEntregado, 0.0);
        QVERIFY(!p.puntos);
        const Json out = p.toJson();
        // puntos is left out altogether when unset, whereas referencia and recibo are always
        // written, as null if they have no value.
        QCOMPARE(keysOf(out), QStringList({"metodo", "monto", "monto_entregado", "referencia", "recibo"}));
        QVERIFY(out["monto"].is_number_float());
        QVERIFY(out["referencia"].is_null());

        Pago withPoints = Pago::fromJson(parse(
            R"({"metodo":"Puntos","monto":5.5,"monto_entregado":6,"puntos":55,"referencia":"R1","recibo":"r/1.png"})"));
        // The local path is set by hand after reading. The checks below show that it adds no key
        // to the JSON and does not replace recibo, which stays r/1.png.
        withPoints.comprobantePath = QStringLiteral("/tmp/recibo.png");
        const Json full = withPoints.toJson();
        QCOMPARE(keysOf(full), QStringList({"metodo", "monto", "monto_entregado", "puntos", "referencia", "recibo"}));
        QCOMPARE_JSON(full["puntos"], Json(55.0));
        QCOMPARE_JSON(full["recibo"], Json("r/1.png"));
    }

    // Payments get none of the tolerance of a sale: metodo and monto must be there, and an amount
    // sent as the text "10" is refused rather than converted.
    void isStrict_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no metodo") << QByteArray(R"({"monto":1})");
        QTest::newRow("no monto") << QByteArray(R"({"metodo":"Efectivo"})");
        QTest::newRow("monto text") << QByteArray(R"({"metodo":"Efectivo","monto":"10"})");
        QTest::newRow("metodo number") << QByteArray(R"({"metodo":1,"monto":10})");
        QTest::newRow("entregado text") << QByteArray(R"({"metodo":"E","monto":10,"monto_entregado":"10"})");
        QTest::newRow("puntos text") << QByteArray(R"({"metodo":"E","monto":10,"puntos":"3"})");
        QTest::newRow("referencia number") << QByteArray(R"({"metodo":"E","monto":10,"referencia":123})");
        QTest::newRow("recibo bool") << QByteArray(R"({"metodo":"E","monto":10,"recibo":false})");
    }
    void isStrict() {
        QFETCH(QByteArray, json);
        QVERIFY(refuses([&] { Pago::fromJson(parse(json)); }));
    }
};
VOK_TEST(PagoRecordTest)

class CartItemTest : public QObject {
    Q_OBJECT
private slots:
    void copyWithChangesOnlyWhatIsGiven() {
        // The values follow the order of the members: product, quantity 2, price 35.5, and the
        // flag for a price set by hand.
        const cart_item::CartItem line{productos_model::Producto::fromJson(parse(R"({"id":4,"nombre":"Café"})")), 2,
                                       35.5, true};
        const auto more = line.copyWith(5);
        QCOMPARE(more.cantidad, qint64(5));
        QCOMPARE(more.precio, 35.5);
        QVERIFY(more.precioManual);
        QCOMPARE(more.producto.id, qint64(4));
        // nullopt keeps the quantity at 2 and lets the later arguments be given. The explicit
        // false counts as a change, so an absent flag and a false one must stay distinct.
        const auto priced = line.copyWith(std::nullopt, 30.0, false);
        QCOMPARE(priced.cantidad, qint64(2));
        QCOMPARE(priced.precio, 30.0);
        QVERIFY(!priced.precioManual);
        QCOMPARE(line.cantidad, qint64(2));  // the original stays as it was
    }
};
VOK_TEST(CartItemTest)

#include "ventas_tests.moc"
