/*
 * Fixes the reading rules of the product record and of the tax, brand, category, supplier and
 * branch records nested in it. Plain fields are forgiving: several key spellings are tried, and
 * unreadable numbers become zero. Nested records are mostly strict, so one bad inner record
 * refuses the whole product. Derived values such as the wholesale price and unlimited stock get
 * tables of their own, because they depend on more than one field. The last slot checks the full
 * written form, including number kinds.
 */
#include <QTest>

#include "models/productos_model.h"
#include "record_test_helpers.h"
#include "support/test_registry.h"

using namespace record_tests;
using productos_model::Producto;

class ProductoRecordTest : public QObject {
    Q_OBJECT
private slots:
    // No field is required: an empty object must give a usable product and not a refusal.
    void emptyObjectGivesDefaults() {
        const Producto p = Producto::fromJson(Json::object());
        QCOMPARE(p.id, qint64(0));
        QVERIFY(p.nombre.isEmpty() && p.codigoBarra.isEmpty() && p.tipo.isEmpty());
        QCOMPARE(p.precio, 0.0);
        QCOMPARE(p.precioMayorista, 0.0);
        QCOMPARE(p.existencias, 0.0);
        QVERIFY(!p.sinLimite && !p.acumulaPuntos);
        // Optional fields stay empty here, which is how an absent value is told from one that was
        // read as zero.
        QVERIFY(!p.descripcion && !p.imagen && !p.foto && !p.impuestoId && !p.comision && !p.proveedorId &&
                !p.proveedor && !p.impuestos && !p.marcas && !p.categorias && !p.sucursales);
    }

    void integersAndRealsKeepTheirKinds_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<double>("marcaId");
        // The two ids have different types: id is an integer, while marcaId is a double, which is
        // why 3.0 is expected.
        QTest::newRow("text 12") << QByteArray(R"({"id":"12","marca_id":"3"})") << qint64(12) << 3.0;
        // As an integer, 12.0 is unreadable and gives 0, but the double field keeps 3.5. This row
        // also uses the camel-case key.
        QTest::newRow("real 12.0") << QByteArray(R"({"id":12.0,"marcaId":3.5})") << qint64(0) << 3.5;
        // Text for a real may use exponent form: " 2e1 " is trimmed and read as 20.
        QTest::newRow("blanks") << QByteArray(R"({"id":" 12 ","marca_id":" 2e1 "})") << qint64(12) << 20.0;
        QTest::newRow("bool") << QByteArray(R"({"id":true,"marca_id":false})") << qint64(0) << 0.0;
    }
    void integersAndRealsKeepTheirKinds() {
        QFETCH(QByteArray, json);
        QFETCH(qint64, id);
        QFETCH(double, marcaId);
        const Producto p = Producto::fromJson(parse(json));
        QCOMPARE(p.id, id);
        QCOMPARE(p.marcaId, marcaId);
    }

    void readsSnakeThenCamelKeys() {
        // codigo_barra is present but null, so the search has to move on to codigoBarra and not
        // stop at the first key it finds.
        const Producto camel = Producto::fromJson(parse(
            R"({"codigo_barra":null,"codigoBarra":"750","precioCompra":"10","unidadId":2,"sucursalId":"3",
                "impuestoId":4,"categoriaId":5,"acumulaPuntos":"yes","stock":"8"})"));
        QCOMPARE(camel.codigoBarra, QStringLiteral("750"));
        QCOMPARE(camel.precioCompra, 10.0);
        QCOMPARE(camel.unidadId, qint64(2));
        QCOMPARE(camel.sucursalId, qint64(3));
        QCOMPARE(*camel.impuestoId, qint64(4));
        QCOMPARE(camel.categoriaId, qint64(5));
        QVERIFY(camel.acumulaPuntos);
        // stock is another name for existencias, and its text is read as a number.
        QCOMPARE(camel.existencias, 8.0);
        QCOMPARE(Producto::fromJson(parse(R"({"barcode":"123"})")).codigoBarra, QStringLiteral("123"));
        // When both spellings hold a value, the snake-case one wins.
        QCOMPARE(Producto::fromJson(parse(R"({"codigo_barra":"1","codigoBarra":"2"})")).codigoBarra,
                 QStringLiteral("1"));
    }

    void wholesalePriceFallsBackOnlyWhenAbsent_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("mayorista");
        QTest::newRow("only precio") << QByteArray(R"({"precio":50})") << 50.0;
        // The fallback depends on presence, not on readability: "n/a" is there, so the result is 0
        // and not the 50 of precio.
        QTest::newRow("unreadable wholesale") << QByteArray(R"({"precio":50,"precio_mayorista":"n/a"})") << 0.0;
        QTest::newRow("camel wholesale") << QByteArray(R"({"precio":50,"precioMayorista":"45.5"})") << 45.5;
        // null counts as absent, so the normal price of 50 is taken.
        QTest::newRow("null wholesale") << QByteArray(R"({"precio":50,"precio_mayorista":null})") << 50.0;
    }
    void wholesalePriceFallsBackOnlyWhenAbsent() {
        QFETCH(QByteArray, json);
        QFETCH(double, mayorista);
        QCOMPARE(Producto::fromJson(parse(json)).precioMayorista, mayorista);
    }

    void unlimitedStock_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("sinLimite");
        QTest::addColumn<double>("existencias");
        // A stock of exactly -1 marks the product as unlimited, and the -1 itself is still kept as
        // the quantity.
        QTest::newRow("stock text -1") << QByteArray(R"({"stock":"-1"})") << true << -1.0;
        QTest::newRow("existencias -1.0") << QByteArray(R"({"existencias":-1.0})") << true << -1.0;
        // The comparison is exact: -1.5 is an ordinary negative quantity, not the marker.
        QTest::newRow("existencias -1.5") << QByteArray(R"({"existencias":-1.5})") << false << -1.5;
        // The service type alone makes stock unlimited, with no flag and no quantity given.
        QTest::newRow("SERVICIO") << QByteArray(R"({"tipo":"SERVICIO"})") << true << 0.0;
        QTest::newRow("Si with blank") << QByteArray(R"({"sin_limite":"Si "})") << true << 0.0;
        QTest::newRow("number 1") << QByteArray(R"({"sin_limite":1})") << true << 0.0;
        QTest::newRow("camel true") << QByteArray(R"({"sinLimite":true})") << true << 0.0;
        // Only the integer 1 counts as a numeric yes; other non-zero numbers don't.
        QTest::newRow("number 2") << QByteArray(R"({"sin_limite":2})") << false << 0.0;
        // The flag looks at the JSON kind and rejects 1.0, while the stock marker looks at the
        // value and accepts -1.0.
        QTest::newRow("real 1.0") << QByteArray(R"({"sin_limite":1.0})") << false << 0.0;
        QTest::newRow("accented si") << QByteArray(R"({"sin_limite":"sí"})") << false << 0.0;
        QTest::newRow("text no") << QByteArray(R"({"sin_limite":"no","existencias":5})") << false << 5.0;
    }
    void unlimitedStock() {
        QFETCH(QByteArray, json);
        QFETCH(bool, sinLimite);
        QFETCH(double, existencias);
        const Producto p = Producto::fromJson(parse(json));
        QCOMPARE(p.sinLimite, sinLimite);
        QCOMPARE(p.existencias, existencias);
    }

    void optionalNumbersAreNoneOnlyWhenAbsent() {
        // The three keys are present but unreadable, so each optional holds a zero. Code that
        // tests has_value() will therefore see a tax id of 0 here, not a missing one.
        const Producto p = Producto::fromJson(parse(R"({"impuesto_id":"exento","comision":"x","proveedor_id":"y"})"));
        QCOMPARE(*p.impuestoId, qint64(0));
        QCOMPARE(*p.comision, 0.0);
        QCOMPARE(*p.proveedorId, qint64(0));
    }

    void innerRecords_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        // The supplier is the exception among the inner records: a list in its place is dropped
        // and the product still loads.
        QTest::newRow("proveedor list is dropped") << QByteArray(R"({"proveedor":[1]})") << true;
        QTest::newRow("impuestos list") << QByteArray(R"({"impuestos":[{"id":1}]})") << false;
        QTest::newRow("marcas text") << QByteArray(R"({"marcas":"Acme"})") << false;
        QTest::newRow("categorias number") << QByteArray(R"({"categorias":3})") << false;
        // Even an empty list is refused, since the branch must be an object.
        QTest::newRow("sucursales list") << QByteArray(R"({"sucursales":[]})") << false;
        QTest::newRow("category without name") << QByteArray(R"({"categorias":{"id":7}})") << false;
        QTest::newRow("category id abc") << QByteArray(R"({"categorias":{"id":"abc","nombre":"x"}})") << false;
        // A fractional id is refused, neither cut to 3 nor replaced by 0 as the product's own
        // unreadable id is.
        QTest::newRow("category id 3.5") << QByteArray(R"({"categorias":{"id":3.5,"nombre":"x"}})") << false;
        QTest::newRow("category descripcion number")
            << QByteArray(R"({"categorias":{"id":1,"nombre":"x","descripcion":5}})") << false;
        QTest::newRow("brand without id") << QByteArray(R"({"marcas":{"nombre":"x"}})") << false;
        QTest::newRow("branch phone number") << QByteArray(R"({"sucursales":{"telefono":99887766}})") << false;
        QTest::newRow("all inner records")
            << QByteArray(R"({"impuestos":{"id":1},"marcas":{"id":"2"},"categorias":{"id":"7","nombre":"Bebidas"},
                             "sucursales":{"id":"4","nombre":"Centro"}})")
            << true;
    }
    void innerRecords() {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QCOMPARE(!refuses([&] { Producto::fromJson(parse(json)); }), ok);
    }

    void catalogueRecords() {
        // tasa is read as the percentage, so the text "15" becomes 15.0.
        const Producto p = Producto::fromJson(parse(
            R"({"impuestos":{"id":"1","tasa":"15","activo":1},"marcas":{"id":2,"descripcion":9},
                "categorias":{"id":"7","nombre":"Bebidas"}})"));
        QCOMPARE(p.impuestos->id, qint64(1));
        QCOMPARE(p.impuestos->porcentaje, 15.0);
        // The documents' reading of `activo`: the number 1 is active.
        QCOMPARE(p.impuestos->activo, std::optional<bool>(true));
        // A brand may lack a name, which reads as empty text, whereas a category without one is
        // refused.
        QCOMPARE(p.marcas->nombre, QString());
        // A brand turns a numeric description into text; the same number in a category refuses the
        // product.
        QCOMPARE(*p.marcas->descripcion, QStringLiteral("9"));
        QCOMPARE(p.categorias->id, qint64(7));
        QCOMPARE(keysOf(p.categorias->toJson()), QStringList({"id", "nombre", "descripcion"}));

        // porcentaje is null, so the reader goes on to valor and takes 18.
        const auto tax = impuesto_model::Impuesto::fromJson(parse(R"({"porcentaje":null,"valor":18,"activo":true})"));
        QCOMPARE(tax.porcentaje, 18.0);
        QCOMPARE(*tax.activo, true);
        // nombre was not given and is left out of the output, while id is written even though the
        // input had none.
        QCOMPARE(keysOf(tax.toJson()), QStringList({"id", "porcentaje", "activo"}));
        const auto named = impuesto_model::Impuesto::fromJson(parse(R"({"id":3,"nombre":"ISV","porcentaje":15})"));
        // activo follows the same rule: absent on reading, so absent on writing.
        QCOMPARE(keysOf(named.toJson()), QStringList({"id", "nombre", "porcentaje"}));
        // A brand does the opposite for its description: the key is written as null when there is
        // none.
        QCOMPARE_JSON(marcas_model::Marca::fromJson(parse(R"({"id":"4"})")).toJson(),
                 parse(R"({"id":4,"nombre":"","descripcion":null})"));
    }

    void toJsonWritesTheTwentyFourKeysInOrder() {
        const Producto p = Producto::fromJson(parse(
            R"({"id":5,"nombre":"Café","foto":null,"imagen":"cafe.png","marca_id":2,"precio":"40","tipo":"Servicio",
                "proveedor":{"id":1,"nombre":"Don Juan"},"categorias":{"id":1,"nombre":"Bebidas"},
                "sucursales":{"id":1,"nombre":"Centro"}})"));
        // The category is read from "categorias" but written under "categoria", so the names used
        // for reading and writing differ.
        const Json out = p.toJson();
        QCOMPARE(keysOf(out),
                 QStringList({"id", "nombre", "descripcion", "codigo_barra", "foto", "marca_id", "precio_compra",
                              "precio", "precio_mayorista", "unidad_id", "sucursal_id", "impuesto_id", "tipo",
                              "existencias", "sin_limite", "categoria_id", "acumula_puntos", "comision", "proveedor_id",
                              "proveedor", "impuestos", "marcas", "categoria", "sucursales"}));
        // foto was null in the input, so the value of imagen fills it. There is no separate imagen
        // key in the output.
        QCOMPARE_JSON(out["foto"], Json("cafe.png"));
        // The input 2 was an integer, yet it is written as a real because the field is a double;
        // only id keeps the integer kind.
        QVERIFY(out["marca_id"].is_number_float());
        QVERIFY(out["precio"].is_number_float());
        QVERIFY(out["id"].is_number_integer());
        // No flag was given: true follows from the type "Servicio", so the derived value is
        // written out as if it had been read.
        QCOMPARE_JSON(out["sin_limite"], Json(true));
        QCOMPARE_JSON(out["proveedor"]["nombre"], Json("Don Juan"));
        QCOMPARE_JSON(out["categoria"]["nombre"], Json("Bebidas"));
        QVERIFY(out["impuestos"].is_null());
        QCOMPARE_JSON(out["sucursales"]["nombre"], Json("Centro"));
        // The branch writes keys it never received, with null for the missing cai.
        QVERIFY(out["sucursales"]["cai"].is_null());
    }
};
VOK_TEST(ProductoRecordTest)

#include "productos_tests.moc"
