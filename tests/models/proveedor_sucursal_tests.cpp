/*
 * Feeds small JSON texts through fromMap into supplier and branch records, then checks the fields
 * that result and what toString, toMap and toJson give back. The records bend on numbers, so text
 * digits are accepted and an unreadable amount is merely absent, but they throw when a text field,
 * a list or a list entry has the wrong kind. Qt Test runs a slot ending in _data first and then
 * calls its namesake once per row. The moc include at the end is needed because the Q_OBJECT
 * classes are defined in a .cpp.
 */
#include <QTest>

#include <unordered_set>

#include "models/proveedores_model.h"
#include "models/sucursales_model.h"
#include "record_test_helpers.h"
#include "support/test_registry.h"

using namespace record_tests;
using proveedores_model::Proveedor;
using sucursales_model::Sucursal;

class ProveedorRecordTest : public QObject {
    Q_OBJECT
private slots:
    // Conversion goes both ways here: the text "15" becomes the integer id 15, while the number 3
    // in categoria becomes the text "3". The missing nombre gives an empty string, unlike the
    // optional fields, which print as null.
    void readsWithoutLists() {
        const Proveedor p = Proveedor::fromMap(parse(R"({"id":"15","categoria":3})"));
        QCOMPARE(*p.id, qint64(15));
        QCOMPARE(p.nombre, QString());
        QCOMPARE(*p.categoria, QStringLiteral("3"));
        QVERIFY(!p.compras && !p.gastos);
        QCOMPARE(p.toString(), QStringLiteral("Proveedor(id: 15, nombre: , categoria: 3, rtn: null, telefono: null, "
                                              "email: null, direccion: null, compras: null, gastos: null)"));
        // A real number is no id even when it is whole: 15.0 leaves the id empty and does not
        // throw.
        QVERIFY(!Proveedor::fromMap(parse(R"({"id":15.0})")).id);
    }

    // The monto column holds raw JSON, so its quotes matter: "100.50" with quotes arrives as text
    // and 100 as a number. Where present is false, expected is only a filler that is not compared.
    void readsPurchaseAmounts_data() {
        QTest::addColumn<QByteArray>("monto");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("expected");
        QTest::newRow("text") << QByteArray(R"("100.50")") << true << 100.5;
        QTest::newRow("integer") << QByteArray("100") << true << 100.0;
        QTest::newRow("not a number") << QByteArray(R"("cien")") << false << 0.0;
        QTest::newRow("null") << QByteArray("null") << false << 0.0;
    }
    void readsPurchaseAmounts() {
        QFETCH(QByteArray, monto);
        QFETCH(bool, present);
        QFETCH(double, expected);
        const Proveedor p = Proveedor::fromMap(parse(R"({"compras":[{"id":1,"monto":)" + monto + "}]}"));
        // A failed QCOMPARE leaves the slot at once, so front() below is not reached with an empty
        // list.
        QCOMPARE(p.compras->size(), size_t(1));
        QCOMPARE(p.compras->front().monto.has_value(), present);
        // The value is read only when one is expected, because dereferencing an empty optional is
        // undefined behaviour.
        if (present) QCOMPARE(*p.compras->front().monto, expected);
    }

    void refusesWrongKinds_data() {
        QTest::addColumn<QByteArray>("json");
        // Numbers are not turned into text everywhere: categoria takes 3, but telefono and nombre
        // refuse a number.
        QTest::newRow("telefono number") << QByteArray(R"({"telefono":99887766})");
        QTest::newRow("nombre number") << QByteArray(R"({"nombre":1})");
        QTest::newRow("compras object") << QByteArray(R"({"compras":{}})");
        // The check reaches inside the lists, so one bad entry, or one bad field of an entry,
        // refuses the whole supplier.
        QTest::newRow("gastos entry text") << QByteArray(R"({"gastos":["x"]})");
        QTest::newRow("compra fecha number") << QByteArray(R"({"compras":[{"fecha":20240305}]})");
        QTest::newRow("gasto descripcion bool") << QByteArray(R"({"gastos":[{"descripcion":true}]})");
    }
    void refusesWrongKinds() {
        QFETCH(QByteArray, json);
        QVERIFY(refuses([&] { Proveedor::fromMap(parse(json)); }));
    }

    // Here a has compras and b has an empty gastos, and their ids come as 1 and "1", yet they
    // count as equal. Only the different rtn sets c apart.
    void equalityAndHashIgnoreTheLists() {
        const Proveedor a = Proveedor::fromMap(parse(R"({"id":1,"nombre":"Don Juan","rtn":"0801","compras":[{"id":1}]})"));
        const Proveedor b = Proveedor::fromMap(parse(R"({"id":"1","nombre":"Don Juan","rtn":"0801","gastos":[]})"));
        const Proveedor c = Proveedor::fromMap(parse(R"({"id":1,"nombre":"Don Juan","rtn":"0802"})"));
        QVERIFY(a == b);
        // Equal suppliers must hash alike, or the unordered_set below could keep both a and b. It
        // ends with two members, a and c.
        QCOMPARE(std::hash<Proveedor>{}(a), std::hash<Proveedor>{}(b));
        QVERIFY(!(a == c));
        std::unordered_set<Proveedor> set{a, b, c};
        QCOMPARE(set.size(), size_t(2));
    }

    void toMapWritesAllKeys() {
        const Json out = Proveedor::fromMap(parse(R"({"nombre":"Don Juan"})")).toMap();
        // The list is compared in order, so toMap must write its keys in this sequence as well as
        // write them all.
        QCOMPARE(keysOf(out), QStringList({"id", "nombre", "categoria", "rtn", "telefono", "email", "direccion",
                                           "compras", "gastos"}));
        // Nine keys are written and only nombre has a value, which leaves 8 nulls, both lists
        // among them.
        int nulls = 0;
        for (const auto& v : out) nulls += v.is_null();
        QCOMPARE(nulls, 8);
        const Proveedor withLists = Proveedor::fromMap(
            parse(R"({"nombre":"x","compras":[{"id":1,"monto":5}],"gastos":[{"descripcion":"Luz"}]})"));
        const Json lists = withLists.toMap();
        // Entries also write their full key set: this purchase was given only id and monto, yet
        // proveedor_id and fecha appear.
        QCOMPARE(keysOf(lists["compras"][0]), QStringList({"id", "proveedor_id", "monto", "fecha"}));
        QCOMPARE_JSON(lists["compras"][0]["monto"], Json(5.0));
        QCOMPARE(keysOf(lists["gastos"][0]), QStringList({"id", "proveedor_id", "monto", "descripcion", "fecha"}));
        QCOMPARE_JSON(Json::parse(withLists.toJson()), lists);
    }
};
VOK_TEST(ProveedorRecordTest)

class SucursalRecordTest : public QObject {
    Q_OBJECT
private slots:
    // The smallest accepted input. The name falls back to an empty string while the other fields
    // stay empty optionals, and toMap still writes all eight keys.
    void emptyObject() {
        const Sucursal s = Sucursal::fromMap(Json::object());
        QVERIFY(!s.id && s.nombre.isEmpty() && !s.direccion && !s.telefono && !s.email);
        QVERIFY(!s.cai && !s.gastos && !s.productos);
        const Json out = s.toMap();
        QCOMPARE(keysOf(out),
                 QStringList({"id", "nombre", "direccion", "telefono", "email", "cai", "gastos", "productos"}));
        QVERIFY(out["cai"].is_null() && out["gastos"].is_null() && out["productos"].is_null());
    }

    // An empty list that was sent differs from a list that was not: toString shows the count 0 for
    // cai but null for gastos, and toMap writes cai back as [] rather than null.
    void emptyListIsNotNone() {
        const Sucursal s = Sucursal::fromMap(parse(R"({"id":"4","nombre":"Centro","cai":[]})"));
        QCOMPARE(*s.id, qint64(4));
        QVERIFY(s.cai && s.cai->empty());
        QCOMPARE(s.toString(), QStringLiteral("Sucursal(id: 4, nombre: Centro, direccion: null, telefono: null, "
                                              "email: null, cai: 0, gastos: null, productos: null)"));
        QCOMPARE_JSON(s.toMap()["cai"], Json::array());
    }

    void idsAndAmounts_data() {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("monto");
        QTest::addColumn<bool>("hasId");
        QTest::addColumn<bool>("hasMonto");
        QTest::addColumn<double>("expected");
        QTest::newRow("text 4, text 12.5") << QByteArray(R"("4")") << QByteArray(R"("12.5")") << true << true << 12.5;
        // The same number is judged by its field: 4.0 is refused as an id and leaves it empty,
        // while the integer 12 is fine as an amount and is read as 12.0.
        QTest::newRow("real 4.0, integer 12") << QByteArray("4.0") << QByteArray("12") << false << true << 12.0;
        QTest::newRow("abc, not a number") << QByteArray(R"("abc")") << QByteArray(R"("doce")") << false << false << 0.0;
    }
    void idsAndAmounts() {
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, monto);
        QFETCH(bool, hasId);
        QFETCH(bool, hasMonto);
        QFETCH(double, expected);
        // Both columns are spliced in as raw JSON tokens, so a row decides by its quotes whether a
        // field arrives as text or as a number.
        const Sucursal s = Sucursal::fromMap(parse("{\"id\":" + id + ",\"gastos\":[{\"monto\":" + monto + "}]}"));
        QCOMPARE(s.id.has_value(), hasId);
        const auto& g = s.gastos->front();
        QCOMPARE(g.monto.has_value(), hasMonto);
        if (hasMonto) QCOMPARE(*g.monto, expected);
    }

    void refusesWrongKinds_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("telefono number") << QByteArray(R"({"telefono":99887766})");
        // A false is not treated as a missing email; it refuses the record.
        QTest::newRow("email bool") << QByteArray(R"({"email":false})");
        QTest::newRow("productos object") << QByteArray(R"({"productos":{}})");
        QTest::newRow("cai entry number") << QByteArray(R"({"cai":[1]})");
        QTest::newRow("cai codigo number") << QByteArray(R"({"cai":[{"codigo":123}]})");
        QTest::newRow("producto nombre number") << QByteArray(R"({"productos":[{"nombre":1}]})");
    }
    void refusesWrongKinds() {
        QFETCH(QByteArray, json);
        QVERIFY(refuses([&] { Sucursal::fromMap(parse(json)); }));
    }

    // Writes the inner lists back out and looks for normalised values: the texts "2" and "10" must
    // leave as numbers.
    void innerRecordsWrite() {
        const Sucursal s = Sucursal::fromMap(parse(R"({"cai":[{"id":1,"codigo":"ABC","sucursal_id":"2"}],
            "gastos":[{"descripcion":"Luz","monto":"10","sucursal_id":2}],"productos":[{"id":3,"nombre":"Café","precio":40}]})"));
        const Json out = s.toMap();
        QCOMPARE_JSON(out["cai"][0], parse(R"({"id":1,"codigo":"ABC","sucursal_id":2})"));
        // A branch expense has its own shape: it carries sucursal_id and no fecha, unlike the
        // expense of a supplier.
        QCOMPARE(keysOf(out["gastos"][0]), QStringList({"id", "descripcion", "monto", "sucursal_id"}));
        QCOMPARE_JSON(out["gastos"][0]["monto"], Json(10.0));
        QCOMPARE(keysOf(out["productos"][0]), QStringList({"id", "nombre", "sucursal_id", "precio"}));
        // The price came in as the integer 40, so this checks that it was stored and written as a
        // real number.
        QVERIFY(out["productos"][0]["precio"].is_number_float());
        QCOMPARE_JSON(Json::parse(s.toJson()), out);
    }
};
VOK_TEST(SucursalRecordTest)

#include "proveedor_sucursal_tests.moc"
