/*
 * Checks how the Compras and Gastos records read JSON and write it back. The two differ in
 * strictness: Compras::fromJson accepts amounts given as text but throws on ids, dates and nested
 * values of the wrong type, while Gastos::fromMap leaves unreadable plain fields unset and throws
 * in these tests for bad inner objects. The tests pass raw JSON through parse and use refuses to
 * catch a read that throws. Written records are compared by the order of their keys as well as by
 * value, so adding or moving a field means changing the lists here.
 */
#include <QTest>

#include "models/compras_model.h"
#include "models/gastos_model.h"
#include "record_test_helpers.h"
#include "support/test_registry.h"

using compras_model::Compras;
using gastos_model::Gastos;
using namespace record_tests;

namespace {
// An object left open on purpose, holding the two ids a purchase must have. Each use appends more
// fields, starting with a comma, and the closing brace.
const QByteArray kCompra = R"({"proveedor_id":3,"sucursal_id":1)";
}

class ComprasRecordTest : public QObject {
    Q_OBJECT
private slots:
    void readsWithDefaults() {
        // A purchase without fecha gets the current time. The bounds leave a second of slack on
        // either side of the read.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const Compras c = Compras::fromJson(parse(kCompra + R"(,"comprobante":null,"total":"150.5"})"));
        QVERIFY(c.fecha >= before && c.fecha <= QDateTime::currentDateTime().addSecs(1));
        QVERIFY(c.detalle.empty());
        QCOMPARE(c.comprobante, QString());
        QCOMPARE(c.total, 150.5);
        QVERIFY(!c.id && !c.proveedor && !c.sucursal);
        // A text that is no number gives a total of 0.0 and does not throw, unlike a bad id.
        QCOMPARE(Compras::fromJson(parse(kCompra + R"(,"total":"mucho"})")).total, 0.0);
    }

    void readsAFullPurchase() {
        const Compras c = Compras::fromJson(parse(kCompra + R"(,"id":10,"fecha":"2024-03-05T10:15:00.250Z",
            "total":300,"comprobante":"compras/10.pdf","proveedor":{"id":3,"nombre":"Don Juan"},"sucursal":{"nombre":"Centro"},
            "detalle":[{"id":1,"compra_id":10,"producto_id":4,"cantidad":"2","precio":150,"subtotal":300.0}]})"));
        QCOMPARE(*c.id, qint64(10));
        // The Z makes the time UTC, and the 250 milliseconds are kept.
        QCOMPARE(c.fecha, QDateTime(QDate(2024, 3, 5), QTime(10, 15, 0, 250), Qt::UTC));
        QCOMPARE(*c.proveedor->nombre, QStringLiteral("Don Juan"));
        // An inner sucursal may come without an id; the field stays unset.
        QVERIFY(!c.sucursal->id);
        QCOMPARE(c.detalle.size(), size_t(1));
        QCOMPARE(c.detalle[0].cantidad, 2.0);
        QCOMPARE(*c.detalle[0].productoId, qint64(4));
        // Whole amounts are shown with a decimal, so 300 reads "300.0", and the lines appear just
        // as their count.
        QCOMPARE(c.toString(), QStringLiteral("Compras(id: 10, proveedorId: 3, fecha: 2024-03-05 10:15:00.250Z, total: "
                                              "300.0, comprobante: compras/10.pdf, sucursalId: 1, detalleCount: 1)"));
    }

    // An ingredient line of a restaurant's purchase has no product id; the purchase still reads.
    void readsAnIngredientLine() {
        // One line lacks producto_id and the other has it as null; both must read as unset.
        const Compras c = Compras::fromJson(parse(kCompra + R"(,"detalle":[{"compra_id":1,"ingrediente_id":9,"cantidad":3},
            {"compra_id":1,"producto_id":null,"cantidad":1}]})"));
        QCOMPARE(c.detalle.size(), size_t(2));
        QVERIFY(!c.detalle[0].productoId && !c.detalle[1].productoId);
        QCOMPARE(c.detalle[0].cantidad, 3.0);
        // The unset producto_id is left out, and ingrediente_id is not written back. precio and
        // subtotal are written although the input had neither.
        QCOMPARE(keysOf(c.toJson()["detalle"][0]), QStringList({"compra_id", "cantidad", "precio", "subtotal"}));
    }

    void isStrictAboutIdsAndShapes_data() {
        QTest::addColumn<QByteArray>("json");
        // The first three rows spell out the whole object because they change the ids that kCompra
        // fixes.
        QTest::newRow("proveedor_id text") << QByteArray(R"({"proveedor_id":"3","sucursal_id":1})");
        QTest::newRow("sucursal_id missing") << QByteArray(R"({"proveedor_id":3})");
        // 1.0 equals a whole number but is a real in JSON, and ids must be integers.
        QTest::newRow("sucursal_id real") << QByteArray(R"({"proveedor_id":3,"sucursal_id":1.0})");
        QTest::newRow("id text") << kCompra + R"(,"id":"10"})";
        QTest::newRow("fecha not a date") << kCompra + R"(,"fecha":"ayer"})";
        // Day-first dates are refused rather than read with day and month swapped.
        QTest::newRow("fecha day-first") << kCompra + R"(,"fecha":"05/03/2024"})";
        QTest::newRow("comprobante number") << kCompra + R"(,"comprobante":5})";
        QTest::newRow("proveedor text") << kCompra + R"(,"proveedor":"Don Juan"})";
        // Ids inside nested objects follow the same rule as those at the top.
        QTest::newRow("proveedor id text") << kCompra + R"(,"proveedor":{"id":"3"}})";
        QTest::newRow("sucursal nombre number") << kCompra + R"(,"sucursal":{"nombre":1}})";
        QTest::newRow("detalle object") << kCompra + R"(,"detalle":{}})";
        QTest::newRow("detalle entry text") << kCompra + R"(,"detalle":["x"]})";
        QTest::newRow("line without compra_id") << kCompra + R"(,"detalle":[{"producto_id":2}]})";
        QTest::newRow("line producto_id text") << kCompra + R"(,"detalle":[{"compra_id":1,"producto_id":"2"}]})";
        QTest::newRow("line id text") << kCompra + R"(,"detalle":[{"id":"1","compra_id":1,"producto_id":2}]})";
    }
    void isStrictAboutIdsAndShapes() {
        QFETCH(QByteArray, json);
        QString message;
        // parse runs inside the lambda too, so a row must hold valid JSON, or a syntax error could
        // pass for a refused record.
        QVERIFY(refuses([&] { Compras::fromJson(parse(json)); }, &message));
        QVERIFY(!message.isEmpty());
    }

    void toJsonKeysAndOrder() {
        const Compras bare = Compras::fromJson(parse(kCompra + R"(,"fecha":"2024-03-05 08:00:00"})"));
        const Json out = bare.toJson();
        // The unset id, proveedor and sucursal are left out, while comprobante and the empty
        // detalle are written all the same.
        QCOMPARE(keysOf(out),
                 QStringList({"proveedor_id", "fecha", "total", "comprobante", "sucursal_id", "detalle"}));
        // A date read without a zone is written without one, with a T and milliseconds; the UTC
        // date further down keeps its Z.
        QCOMPARE_JSON(out["fecha"], Json("2024-03-05T08:00:00.000"));
        // The input had no total; the default is still written as a real number, not as an integer
        // 0.
        QVERIFY(out["total"].is_number_float());
        QCOMPARE_JSON(out["detalle"], Json::array());

        const Compras full = Compras::fromJson(parse(kCompra + R"(,"id":1,"fecha":"2024-03-05T08:00:00Z",
            "proveedor":{"id":3},"sucursal":{"id":1,"nombre":"Centro"},
            "detalle":[{"compra_id":1,"producto_id":2,"cantidad":1}]})"));
        const Json all = full.toJson();
        QCOMPARE(keysOf(all), QStringList({"id", "proveedor_id", "fecha", "total", "comprobante", "sucursal_id",
                                           "proveedor", "sucursal", "detalle"}));
        QCOMPARE_JSON(all["fecha"], Json("2024-03-05T08:00:00.000Z"));
        // The inner object writes back its set fields, so no null nombre appears.
        QCOMPARE_JSON(all["proveedor"], parse(R"({"id":3})"));
        QCOMPARE(keysOf(all["detalle"][0]), QStringList({"compra_id", "producto_id", "cantidad", "precio", "subtotal"}));
    }
};
VOK_TEST(ComprasRecordTest)

class GastosRecordTest : public QObject {
    Q_OBJECT
private slots:
    void readsTolerantly_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("shown");
        // An id given as text is accepted here, while Compras refuses it.
        QTest::newRow("proveedor_id text") << QByteArray(R"({"proveedor_id":"3"})")
                                           << QStringLiteral("Gastos(id: null, fecha: null, descripcion: , monto: 0.0, "
                                                             "usuarioId: null, proveedorId: 3, clienteId: null, "
                                                             "sucursalId: null)");
        // The real 2.0 is not taken as an id and "ayer" is no date, so both stay null, while the
        // integer 20 becomes the amount 20.0.
        QTest::newRow("sucursal_id real, monto int")
            << QByteArray(R"({"id":2,"sucursal_id":2.0,"monto":20,"descripcion":"Luz","fecha":"ayer"})")
            << QStringLiteral("Gastos(id: 2, fecha: null, descripcion: Luz, monto: 20.0, usuarioId: null, "
                              "proveedorId: null, clienteId: null, sucursalId: null)");
        // Blanks around a number are dropped: " 7 " gives the id 7.
        QTest::newRow("texts") << QByteArray(R"({"monto":"12.5","usuario_id":" 7 ","fecha":"2024-01-02T03:04:05Z"})")
                               << QStringLiteral("Gastos(id: null, fecha: 2024-01-02 03:04:05.000Z, descripcion: , "
                                                 "monto: 12.5, usuarioId: 7, proveedorId: null, clienteId: null, "
                                                 "sucursalId: null)");
    }
    void readsTolerantly() {
        QFETCH(QByteArray, json);
        QFETCH(QString, shown);
        QCOMPARE(Gastos::fromMap(parse(json)).toString(), shown);
    }

    void failsOnlyOnInnerObjects_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("proveedor text") << QByteArray(R"({"proveedor":"x"})");
        QTest::newRow("cliente list") << QByteArray(R"({"cliente":[]})");
        QTest::newRow("sucursal number") << QByteArray(R"({"sucursal":1})");
        // The shape is right, but a cliente must have a nombre, so this one throws as well.
        QTest::newRow("cliente without nombre") << QByteArray(R"({"cliente":{"id":1}})");
    }
    void failsOnlyOnInnerObjects() {
        QFETCH(QByteArray, json);
        QVERIFY(refuses([&] { Gastos::fromMap(parse(json)); }));
    }

    void toMapWritesSetFieldsOnly() {
        // An empty object is enough to read a record. Two fields have defaults that are written
        // anyway: an empty descripcion and a real monto.
        const Json empty = Gastos::fromMap(Json::object()).toMap();
        QCOMPARE(keysOf(empty), QStringList({"descripcion", "monto"}));
        QCOMPARE_JSON(empty["descripcion"], Json(""));
        QVERIFY(empty["monto"].is_number_float());

        const Gastos g = Gastos::fromMap(parse(R"({"id":1,"fecha":"2024-03-05","descripcion":"Agua","monto":30,
            "metodo_pago":"Efectivo","proveedor_id":2,"cliente_id":3,
            "proveedor":{"id":"2","nombre":"Aguas SA","categoria":5},"cliente":{"id":3,"nombre":"Ana"},
            "sucursal":{"nombre":"Centro"}})"));
        // The number 5 is turned into text, and it is written back as "5" below.
        QCOMPARE(*g.proveedor->categoria, QStringLiteral("5"));
        const Json out = g.toMap();
        QCOMPARE(keysOf(out), QStringList({"id", "fecha", "descripcion", "monto", "metodo_pago", "proveedor_id",
                                           "cliente_id", "proveedor", "cliente", "sucursal"}));
        // A date without a time becomes midnight, with no zone added.
        QCOMPARE_JSON(out["fecha"], Json("2024-03-05T00:00:00.000"));
        // The provider's id came as the text "2" and leaves as a number.
        QCOMPARE_JSON(out["proveedor"], parse(R"({"id":2,"nombre":"Aguas SA","categoria":"5"})"));
        QCOMPARE_JSON(out["sucursal"], parse(R"({"nombre":"Centro"})"));
        // The input gave two fields, yet thirteen are written: the inner cliente writes its unset
        // fields too, unlike proveedor and sucursal.
        QCOMPARE(out["cliente"].size(), size_t(13));
        // toJson gives the same content as toMap, as text.
        QCOMPARE_JSON(Json::parse(g.toJson()), out);
    }
};
VOK_TEST(GastosRecordTest)

#include "compras_gastos_tests.moc"
