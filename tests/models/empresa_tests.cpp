/*
 * Pins down how a company record is read from JSON, written back and unwrapped from its envelope.
 * Slots ending in _data fill a table, and Qt Test runs the slot of the same name once for each
 * row. Reading is uneven by design: ids and flags that can't be understood become empty optionals,
 * while a text field of the wrong kind refuses the whole record. Writing has a fixed key order,
 * which is compared as a list.
 */
#include <QTest>

#include "models/empresas_model.h"
#include "record_test_helpers.h"
#include "support/test_registry.h"

using empresas_model::Empresa;
using namespace record_tests;

class EmpresaRecordTest : public QObject {
    Q_OBJECT
private slots:
    void readsId_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("id");
        QTest::newRow("integer") << QByteArray(R"({"id":7})") << true << qint64(7);
        QTest::newRow("text 7") << QByteArray(R"({"id":"7"})") << true << qint64(7);
        // Rows with present set to false carry 0 only to fill the column; the id is not compared
        // for them.
        QTest::newRow("text abc") << QByteArray(R"({"id":"abc"})") << false << qint64(0);
        // The JSON kind decides, not the value: 7.0 is stored as a real and gives no id, although
        // the text "7" does.
        QTest::newRow("real 7.0") << QByteArray(R"({"id":7.0})") << false << qint64(0);
        QTest::newRow("null") << QByteArray(R"({"id":null})") << false << qint64(0);
        QTest::newRow("missing") << QByteArray(R"({})") << false << qint64(0);
    }
    void readsId() {
        QFETCH(QByteArray, json);
        QFETCH(bool, present);
        QFETCH(qint64, id);
        const Empresa e = Empresa::fromJson(parse(json));
        QCOMPARE(e.id.has_value(), present);
        if (present) QCOMPARE(*e.id, id);
    }

    void readsFlagsWithItsOwnTrueWords_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");  // -1 none, 0 false, 1 true
        QTest::newRow("number 1") << QByteArray("1") << 1;
        QTest::newRow("text 1") << QByteArray(R"("1")") << 1;
        QTest::newRow("text TRUE") << QByteArray(R"("TRUE")") << 1;
        QTest::newRow("bool true") << QByteArray("true") << 1;
        QTest::newRow("number 0") << QByteArray("0") << 0;
        QTest::newRow("text False") << QByteArray(R"("False")") << 0;
        QTest::newRow("bool false") << QByteArray("false") << 0;
        // Words outside the accepted set give no value instead of false, so an unknown answer
        // stays distinct from a clear no.
        QTest::newRow("text no") << QByteArray(R"("no")") << -1;
        // The customer record's mayorista accepts this word, so the two sets of true words can't
        // be merged without changing one of them.
        QTest::newRow("text si") << QByteArray(R"("si")") << -1;
        QTest::newRow("real 1.0") << QByteArray("1.0") << -1;
        QTest::newRow("null") << QByteArray("null") << -1;
    }
    void readsFlagsWithItsOwnTrueWords() {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        // Each row is tried on all three flags, so they must share one reading.
        for (const char* key : {"venta_rapida", "propinas_habilitadas", "nubrapay_enabled"}) {
            // The value is pasted in as raw JSON, so text rows bring their own quotes: "1" gives
            // {"venta_rapida":"1"} and 1 gives {"venta_rapida":1}.
            const Json json = parse("{\"" + QByteArray(key) + "\":" + value + "}");
            const Empresa e = Empresa::fromJson(json);
            // The std::string on one side makes these comparisons look at the characters; two
            // const char* would compare addresses.
            const std::optional<bool> got = key == std::string("venta_rapida")         ? e.ventaRapida
                                            : key == std::string("propinas_habilitadas") ? e.propinasHabilitadas
                                                                                         : e.nubrapayEnabled;
            // Folds the three states into one number: empty becomes -1, false 0 and true 1.
            QCOMPARE(got.has_value() ? int(*got) : -1, expected);
        }
    }

    void textFieldsAreStrictButModesAreNot() {
        QVERIFY(refuses([] { Empresa::fromJson(parse(R"({"telefono":99887766})")); }));
        QVERIFY(refuses([] { Empresa::fromJson(parse(R"({"nubrapay_api_key":true})")); }));
        QVERIFY(refuses([] { Empresa::fromJson(parse(R"({"razon_social":["x"]})")); }));
        // The root must be an object; an empty list is refused, not read as an empty company.
        QVERIFY(refuses([] { Empresa::fromJson(parse(R"([])")); }));
        // null is accepted for a text field and means none, unlike the number refused above.
        // modo_isv takes the number 1 and keeps it as the text "1".
        const Empresa e = Empresa::fromJson(parse(R"({"telefono":null,"modo_isv":1,"propinas_modo_pago":"planilla"})"));
        QVERIFY(!e.telefono);
        QCOMPARE(*e.modoIsv, QStringLiteral("1"));
        QCOMPARE(*e.propinasModoPago, QStringLiteral("planilla"));
    }

    void toJsonWritesIdOnlyWhenPresentAndNullsTheRest() {
        const Empresa none = Empresa::fromJson(parse(R"({"razon_social":"ACME"})"));
        const Json out = none.toJson();
        // No id was read, so the key is left out altogether. The other fields are listed even
        // though only razon_social was given.
        QCOMPARE(keysOf(out), QStringList({"razon_social", "nombre_comercial", "direccion", "telefono", "email", "rtn",
                                           "sitio_web", "logo", "logo_light", "logo_ticket", "representante_legal",
                                           "actividad_economica", "nubrapay_enabled", "nubrapay_api_key",
                                           "propinas_habilitadas", "propinas_modo_pago", "venta_rapida", "modo_isv"}));
        QCOMPARE_JSON(out["razon_social"], Json("ACME"));
        QVERIFY(out["venta_rapida"].is_null());
        const Json with = Empresa::fromJson(parse(R"({"id":"3","venta_rapida":"1"})")).toJson();
        // id has to come first when present, so the order of writing is part of the contract.
        QCOMPARE(with.begin().key(), std::string("id"));
        QCOMPARE_JSON(with["id"], Json(3));
        // Text goes in and a boolean comes out: "1" was read as true, and the original spelling is
        // not kept.
        QCOMPARE_JSON(with["venta_rapida"], Json(true));
    }

    void toStringNamesIdAndNames() {
        QCOMPARE(Empresa::fromJson(parse(R"({"id":1,"razon_social":"ACME S.A."})")).toString(),
                 QStringLiteral("Empresa(id: 1, razon_social: ACME S.A., nombre_comercial: null)"));
    }

    void unwrapsTheCompanyAndTellsARestaurant() {
        // The blanks around the word check that esRestaurante ignores them, while unwrapEmpresa
        // must return them untouched.
        const Json inner = parse(R"({"actividad_economica":"  Restaurante "})");
        QCOMPARE_JSON(empresas_model::unwrapEmpresa(Json{{"empresa", inner}}), inner);
        QCOMPARE_JSON(empresas_model::unwrapEmpresa(Json{{"data", inner}}), inner);
        // With neither envelope key present, the object itself is taken as the company.
        QCOMPARE_JSON(empresas_model::unwrapEmpresa(inner), inner);
        // An "empresa" that is not an object is passed over and "data" is tried next.
        QCOMPARE_JSON(empresas_model::unwrapEmpresa(Json{{"empresa", "x"}, {"data", inner}}), inner);
        QVERIFY(empresas_model::esRestaurante(inner));
        QVERIFY(!empresas_model::esRestaurante(parse(R"({"actividad_economica":"Comercio General"})")));
        QVERIFY(!empresas_model::esRestaurante(parse(R"({"actividad_economica":null})")));
        // A value that is not an object answers false and does not throw.
        QVERIFY(!empresas_model::esRestaurante(Json::array()));
    }
};
VOK_TEST(EmpresaRecordTest)

#include "empresa_tests.moc"
