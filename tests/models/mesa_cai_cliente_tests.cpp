/*
 * Covers the readers and writers of table, fiscal-number and customer records. Tables have two
 * separate types with opposite habits: the one in mesas_model turns unreadable fields into empty
 * values, while the one in mesa_model refuses the record. The other two mix both habits field by
 * field, so the tables of rows spell out which kinds each field accepts. Written output is checked
 * by its key order, and some slots also check which keys are left out.
 */
#include <QTest>

#include "models/cai_model.h"
#include "models/clientes_model.h"
#include "models/mesa_model.h"
#include "models/mesas_model.h"
#include "record_test_helpers.h"
#include "support/test_registry.h"

using namespace record_tests;

class MesaRecordsTest : public QObject {
    Q_OBJECT
private slots:
    // One JSON goes through both table types, so the difference lies in the types and not in the
    // data.
    void tablesScreenReadsTolerantlyAndPointOfSaleRefuses() {
        const Json json = parse(R"({"id":"7","capacidad":"4","estado":null,"venta_abierta":"V-1"})");
        const mesas_model::Mesa m = mesas_model::Mesa::fromMap(json);
        QCOMPARE(*m.id, qint64(7));
        QCOMPARE(*m.capacidad, qint64(4));
        QVERIFY(!m.estado);
        // The name is a plain string, not an optional, so a missing one reads as empty text.
        QCOMPARE(m.nombre, QString());
        // An open sale counts only when it is an object; the bare text "V-1" is dropped without an
        // error.
        QVERIFY(!m.ventaAbierta);
        QVERIFY(refuses([&] { mesa_model::Mesa::fromJson(json); }));
    }

    void tolerantIntegersKeepTheirKind_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QByteArray("4") << true << qint64(4);
        QTest::newRow("text with blanks") << QByteArray(R"(" 4 ")") << true << qint64(4);
        // A real is not taken as an integer even when it is whole, so 4.0 gives none while " 4 "
        // gives 4.
        QTest::newRow("real 4.0") << QByteArray("4.0") << false << qint64(0);
        QTest::newRow("text abc") << QByteArray(R"("abc")") << false << qint64(0);
        QTest::newRow("null") << QByteArray("null") << false << qint64(0);
    }
    void tolerantIntegersKeepTheirKind() {
        QFETCH(QByteArray, value);
        QFETCH(bool, present);
        QFETCH(qint64, expected);
        const auto m = mesas_model::Mesa::fromMap(parse("{\"capacidad\":" + value + "}"));
        QCOMPARE(m.capacidad.has_value(), present);
        if (present) QCOMPARE(*m.capacidad, expected);
    }

    void tolerantTableWrites() {
        const auto m = mesas_model::Mesa::fromMap(
            parse(R"({"id":3,"nombre":"Terraza 1","capacidad":4,"venta_abierta":{"id":9,"total":50.0}})"));
        // A missing estado is printed as the word null and not left out.
        QCOMPARE(m.toString(), QStringLiteral("Mesa(id: 3, nombre: Terraza 1, capacidad: 4, estado: null)"));
        const Json map = m.toMap();
        QCOMPARE(keysOf(map),
                 QStringList({"id", "nombre", "capacidad", "estado", "comentarios", "sucursal_id", "venta_abierta"}));
        // The open sale is nested data that must survive the round trip, including the real kind
        // of its total.
        QCOMPARE_JSON(map["venta_abierta"]["total"], Json(50.0));
        // toJson() here returns text, not a Json value, so it is parsed again before being
        // compared with toMap().
        QCOMPARE_JSON(Json::parse(m.toJson()), map);
    }

    void pointOfSaleTableIsStrict_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        // The closing brace is left off on purpose: each row adds either "}" or one more field
        // that ends with it.
        const QByteArray good = R"({"id":1,"nombre":"M1","capacidad":4,"estado":"libre","sucursal_id":2)";
        QTest::newRow("complete") << good + "}" << true;
        QTest::newRow("comentarios text") << good + R"(,"comentarios":"ventana"})" << true;
        // comentarios may be absent, as the first row shows, but when present a number is refused.
        QTest::newRow("comentarios number") << good + R"(,"comentarios":5})" << false;
        QTest::newRow("id real") << QByteArray(R"({"id":1.0,"nombre":"M1","capacidad":4,"estado":"libre","sucursal_id":2})")
                                 << false;
        // Here a missing estado refuses the record; the tolerant type above reads the same gap as
        // none.
        QTest::newRow("no estado") << QByteArray(R"({"id":1,"nombre":"M1","capacidad":4,"sucursal_id":2})") << false;
        QTest::newRow("sucursal text") << QByteArray(R"({"id":1,"nombre":"M1","capacidad":4,"estado":"x","sucursal_id":"2"})")
                                       << false;
    }
    void pointOfSaleTableIsStrict() {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        // refuses() is negated so that it lines up with the ok column.
        QCOMPARE(!refuses([&] { mesa_model::Mesa::fromJson(parse(json)); }), ok);
        if (ok) {
            const Json out = mesa_model::Mesa::fromJson(parse(json)).toJson();
            // comentarios is written even when the input had none, and there is no venta_abierta
            // key in this type.
            QCOMPARE(keysOf(out), QStringList({"id", "nombre", "capacidad", "estado", "comentarios", "sucursal_id"}));
        }
    }
};
VOK_TEST(MesaRecordsTest)

class CaiRecordTest : public QObject {
    Q_OBJECT
private slots:
    void countsAreTolerant_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QByteArray("150") << qint64(150);
        QTest::newRow("real truncated") << QByteArray("150.9") << qint64(150);
        // Truncation goes towards zero: -2.7 gives -2, where rounding down would give -3.
        QTest::newRow("negative real") << QByteArray("-2.7") << qint64(-2);
        QTest::newRow("text") << QByteArray(R"("151")") << qint64(151);
        QTest::newRow("text abc") << QByteArray(R"("abc")") << qint64(0);
        // Text must be a whole integer to count, so "150.9" gives 0 although the number 150.9
        // gives 150.
        QTest::newRow("text real") << QByteArray(R"("150.9")") << qint64(0);
        // true is not counted as 1. Unreadable counts become 0, so the field can't tell a bad
        // value from a real zero.
        QTest::newRow("bool") << QByteArray("true") << qint64(0);
        QTest::newRow("null") << QByteArray("null") << qint64(0);
    }
    void countsAreTolerant() {
        QFETCH(QByteArray, value);
        QFETCH(qint64, expected);
        QCOMPARE(cai_model::Cai::fromJson(parse("{\"numero_actual\":" + value + "}")).numeroActual, expected);
    }

    void branchNameIsWrittenBackOnlyWhenKnown() {
        // The nested id 99 deliberately disagrees with sucursal_id 3, to show which of the two is
        // written back.
        const auto withBranch = cai_model::Cai::fromJson(
            parse(R"({"id":1,"sucursal_id":3,"cai":"ABC-123","prefijo":"000-001-01-","sucursal":{"id":99,"nombre":"Centro"}})"));
        QCOMPARE(*withBranch.nombre, QStringLiteral("Centro"));
        const Json out = withBranch.toJson();
        QCOMPARE(keysOf(out), QStringList({"id", "sucursal_id", "cai", "fecha_limite", "prefijo", "numero_inicial",
                                           "numero_final", "numero_actual", "estado", "sucursal"}));
        // The branch object is rebuilt from sucursal_id and the name, so it carries 3 and not 99.
        // The extra parentheses are needed because the commas inside the braces would otherwise
        // split the macro's arguments.
        QCOMPARE_JSON(out["sucursal"], (Json{{"id", 3}, {"nombre", "Centro"}}));
        // A missing date is written as empty text, not as null.
        QCOMPARE_JSON(out["fecha_limite"], Json(""));

        // A branch given as bare text yields no name, and without a name the key is not written at
        // all.
        const auto bare = cai_model::Cai::fromJson(parse(R"({"sucursal":"Centro"})"));
        QVERIFY(!bare.nombre);
        QVERIFY(!bare.toJson().contains("sucursal"));
        // An object without nombre counts as an unknown branch too.
        QVERIFY(!cai_model::Cai::fromJson(parse(R"({"sucursal":{"id":1}})")).nombre);
    }
};
VOK_TEST(CaiRecordTest)

class ClienteRecordTest : public QObject {
    Q_OBJECT
private slots:
    void readsWholesaleWithItsOwnTrueWords_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");
        // Blanks and letter case are ignored for this word.
        QTest::newRow("SI with blanks") << QByteArray(R"(" SI ")") << true;
        QTest::newRow("number 1") << QByteArray("1") << true;
        QTest::newRow("text true") << QByteArray(R"("True")") << true;
        QTest::newRow("bool true") << QByteArray("true") << true;
        // The accented spelling is not a true word, so it reads as false just like any unknown
        // text.
        QTest::newRow("accented si") << QByteArray(R"("sí")") << false;
        QTest::newRow("yes") << QByteArray(R"("yes")") << false;
        QTest::newRow("number 0") << QByteArray("0") << false;
        QTest::newRow("real 1.0") << QByteArray("1.0") << false;
        // The field is a plain bool: null and unknown words end up as false, with no third state
        // as in the company flags.
        QTest::newRow("null") << QByteArray("null") << false;
    }
    void readsWholesaleWithItsOwnTrueWords() {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        // The raw string stops right after the colon, and the row's value and the closing brace
        // complete the object.
        const auto c = clientes_model::Cliente::fromJson(parse(R"({"id":1,"nombre":"Ana","mayorista":)" + value + "}"));
        QCOMPARE(c.mayorista, expected);
    }

    void readsIdStrictly_data() {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<bool>("ok");
        QTest::newRow("integer") << QByteArray("15") << true;
        QTest::newRow("text 15") << QByteArray(R"("15")") << true;
        QTest::newRow("real 15.0") << QByteArray("15.0") << false;
        // An unreadable id refuses the customer, whereas the company record merely goes without
        // one.
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("text abc") << QByteArray(R"("abc")") << false;
    }
    void readsIdStrictly() {
        QFETCH(QByteArray, id);
        QFETCH(bool, ok);
        const Json json = parse(R"({"nombre":"Ana","id":)" + id + "}");
        QCOMPARE(!refuses([&] { clientes_model::Cliente::fromJson(json); }), ok);
        // Both accepted rows spell the same number, so one expected value serves them.
        if (ok) QCOMPARE(clientes_model::Cliente::fromJson(json).id, qint64(15));
    }

    void amountsAreTolerantTextsAreStrict() {
        // Amounts take numbers or text with a decimal point. "12,5" uses a comma and becomes none,
        // not 12 or 125, while "1500.75" is read in full.
        const auto c = clientes_model::Cliente::fromJson(
            parse(R"({"id":2,"nombre":"Ana","saldo":"12,5","credito":"1500.75","puntos":30,"rtn":null})"));
        QVERIFY(!c.saldo);
        QCOMPARE(*c.credito, 1500.75);
        QCOMPARE(*c.puntos, 30.0);
        QVERIFY(!c.rtn);
        // A customer without a name is refused; the id alone is not enough.
        QVERIFY(refuses([] { clientes_model::Cliente::fromJson(parse(R"({"id":2})")); }));
        QVERIFY(refuses([] { clientes_model::Cliente::fromJson(parse(R"({"id":2,"nombre":"A","telefono":9988})")); }));
        QVERIFY(refuses([] { clientes_model::Cliente::fromJson(parse(R"({"id":2,"nombre":"A","dni":801199})")); }));
        const Json out = c.toJson();
        QCOMPARE(keysOf(out), QStringList({"id", "nombre", "dni", "tipo_dni", "email", "telefono", "rtn", "puntos",
                                           "credito", "saldo", "foto", "tipo_cliente", "mayorista"}));
        // The unreadable balance is written as null, so the original text "12,5" is not carried
        // along.
        QVERIFY(out["saldo"].is_null());
    }
};
VOK_TEST(ClienteRecordTest)

#include "mesa_cai_cliente_tests.moc"
