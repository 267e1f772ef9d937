/*
 * Checks the functions in ver_producto that turn a product's JSON and the list's query into
 * locations, formatted numbers, fact rows, stock and recipe lines and picture addresses. No window
 * or backend takes part: a test hands over values and compares what comes back. Most tests are
 * tables, where a slot ending in _data adds rows and the slot of the same name runs once for each
 * of them. JSON sits in the tables as text and is parsed inside the running slot. Locations pass
 * through RouteLocation both on the way in and before they are compared.
 */
#include <QTest>

#include "core/route_location.h"
#include "screens/productos/detalle/ver_producto_datos.h"
#include "support/test_registry.h"

namespace {

// Has no trailing slash, so an expected address has exactly one slash between the host and the
// path.
const QString kBase = QStringLiteral("http://api.example");

// The text must be whole JSON, so a string needs its own quotes: 7 is a number, while "\"12.5\""
// is text holding 12.5.
Json parse(const QString& text) { return Json::parse(text.toStdString()); }

// The query as the router hands it to the page.
ver_producto::Query queryOf(const QString& raw) { return RouteLocation::parse(QStringLiteral("/x?") + raw).query; }

// A location written as path and decoded "k=v" pairs, so the comparison does not hang
// on the choice of percent-encoding.
QString decoded(const QString& location) {
    // The pairs are listed in the order the parsed query yields them, so comparing the result
    // checks the order of the parameters as well as their values.
    const RouteLocation loc = RouteLocation::parse(location);
    QStringList pairs;
    for (const auto& [k, v] : loc.query) pairs << k + QLatin1Char('=') + v;
    // The question mark is added only when there are pairs, so a location without a query compares
    // equal to its bare path.
    return loc.path + (pairs.isEmpty() ? QString() : QLatin1Char('?') + pairs.join(QLatin1Char('&')));
}

}  // namespace

// QFETCH finds a cell by column name and type, so the names in addColumn and in the slot that
// reads them must change together.
class VerProductoDatosTest : public QObject {
    Q_OBJECT
private slots:
    void wayBack_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no parameters") << "" << "/productos";
        // The origin picks the path and is not carried on itself. With consulta-global the branch
        // goes too, so of page=2, sucursal=3 and categoria=7 only page and categoria remain.
        QTest::newRow("global drops the branch")
            << "page=2&sucursal=3&categoria=7&origen=consulta-global" << "/productos/consulta-global?page=2&categoria=7";
        QTest::newRow("global with only the branch") << "sucursal=3&origen=consulta-global" << "/productos/consulta-global";
        QTest::newRow("list keeps the branch") << "sucursal=3&origen=productos" << "/productos?sucursal=3";
        // The input order is orden, foo, marca, page and the output order is page, marca, orden,
        // so the order comes from the function and not from the query.
        QTest::newRow("fixed order, unknown keys dropped")
            << "orden=Precio+Asc&foo=1&marca=2&page=3" << "/productos?page=3&marca=2&orden=Precio Asc";
        // "+++" decodes to three blanks, which counts as no search. The next row shows that blanks
        // around real text are not trimmed away.
        QTest::newRow("blank search dropped") << "busqueda=+++&page=1" << "/productos?page=1";
        QTest::newRow("search kept with its blanks") << "busqueda=+caf%C3%A9+" << "/productos?busqueda= café ";
        QTest::newRow("empty values dropped") << "page=&categoria=" << "/productos";
    }
    void wayBack() {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        const QString back = ver_producto::caminoDeVuelta(queryOf(query));
        QCOMPARE(decoded(back), expected);
        // decoded() hides how the location was encoded, so a raw blank would pass the comparison
        // above. This checks the undecoded text.
        QVERIFY2(!back.contains(QLatin1Char(' ')), qPrintable(back));  // a location, encoded
    }

    void numberFormat_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // A point groups the thousands, a comma starts the decimals, and there are two decimals
        // even for a whole number: 7 becomes 7,00.
        QTest::newRow("real") << "1234.5" << "1.234,50";
        QTest::newRow("integer") << "7" << "7,00";
        QTest::newRow("millions, negative") << "-1234567.891" << "-1.234.567,89";
        // Text is read with a point as the decimal mark. "12,5" therefore does not count as a
        // number and ends as 0,00, like null and true.
        QTest::newRow("numeric text") << "\"12.5\"" << "12,50";
        QTest::newRow("comma text") << "\"12,5\"" << "0,00";
        QTest::newRow("other text") << "\"abc\"" << "0,00";
        QTest::newRow("null") << "null" << "0,00";
        QTest::newRow("boolean") << "true" << "0,00";
    }
    void numberFormat() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(ver_producto::numero(parse(value)), expected);
    }

    void allFactRowsInOrder() {
        // Amounts may come as null or text: precio_compra null gives 0,00 and precio "1500" gives
        // 1.500,00.
        const Json p = parse(QStringLiteral(
            R"({"id": 9, "nombre": "Cafe", "codigo_barra": "750", "precio_compra": null, "precio": "1500",
                "tipo": "Estándar", "existencias": 12.5, "acumula_puntos": true,
                "unidades": {"simbolo": "kg", "nombre": "Kilogramo"}, "sucursales": {"nombre": "Centro"},
                "categorias": {"nombre": "Bebidas"}, "marcas": {"nombre": "Propia"},
                "proveedores": {"nombre": "Finca"}, "impuestos": {"nombre": "ISV 15%"}})"));
        // The total is 10 + 2.5 + 0, as "x" adds nothing, which gives 12,50. The branch count is
        // the number of entries, so the unreadable one still counts and the row says 3.
        const Json stocks = parse(QStringLiteral(R"([{"existencias": 10}, {"existencias": "2.5"}, {"existencias": "x"}])"));
        const QList<QPair<QString, QString>> expected = {
            {"ID", "9"}, {"Código", "750"}, {"Precio compra", "0,00"}, {"Precio", "1.500,00"},
            {"Tipo", "Estándar"}, {"Existencias actuales", "12,50 kg"}, {"Stock total", "12,50"},
            {"Sucursales con stock", "3"}, {"Sucursal actual", "Centro"}, {"Categoría", "Bebidas"},
            {"Marca", "Propia"}, {"Proveedor", "Finca"}, {"Unidad", "Kilogramo"}, {"Impuesto", "ISV 15%"},
            {"Acumula Puntos", "Sí"}};
        QCOMPARE(ver_producto::filasDatos(p, stocks), expected);

        // An empty product still gives all the rows in the same order. Amounts fall to 0,00, names
        // to "-" and the type to an empty text, and the stock has no trailing blank where the unit
        // would be.
        const QList<QPair<QString, QString>> empty = {
            {"ID", "-"}, {"Código", "-"}, {"Precio compra", "0,00"}, {"Precio", "0,00"}, {"Tipo", ""},
            {"Existencias actuales", "0,00"}, {"Stock total", "0,00"}, {"Sucursales con stock", "0"},
            {"Sucursal actual", "-"}, {"Categoría", "-"}, {"Marca", "-"}, {"Proveedor", "-"}, {"Unidad", "-"},
            {"Impuesto", "-"}, {"Acumula Puntos", "No"}};
        QCOMPARE(ver_producto::filasDatos(Json::object(), Json::array()), empty);
    }

    void factRow_data() {
        QTest::addColumn<QString>("producto");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");
        // The number 1 and the text "1" both give "No", whereas the JSON value true in the test
        // above gives "Sí".
        QTest::newRow("points as 1") << R"({"acumula_puntos": 1})" << "Acumula Puntos" << "No";
        QTest::newRow("points as text") << R"({"acumula_puntos": "1"})" << "Acumula Puntos" << "No";
        // The type wins over the figure: a service with 4 in stock still says "Sin Stock". A stock
        // of -1 does the same for a product without a type, as an integer or as a real.
        QTest::newRow("service") << R"({"tipo": "Servicio", "existencias": 4})" << "Existencias actuales" << "Sin Stock";
        QTest::newRow("unlimited") << R"({"existencias": -1})" << "Existencias actuales" << "Sin Stock";
        QTest::newRow("unlimited real") << R"({"existencias": -1.0})" << "Existencias actuales" << "Sin Stock";
        QTest::newRow("unit name without symbol")
            << R"({"existencias": 3, "unidades": {"nombre": "Caja"}})" << "Existencias actuales" << "3,00 Caja";
        // The unit's name stands in only when the symbol is absent. An empty symbol is taken as it
        // is, so the row is "3,00" and not "3,00 Caja".
        QTest::newRow("empty symbol shows no unit")
            << R"({"existencias": 3, "unidades": {"simbolo": "", "nombre": "Caja"}})" << "Existencias actuales" << "3,00";
        QTest::newRow("id as text") << R"({"id": "A-1"})" << "ID" << "A-1";
        // A code is shown as JSON writes it, so 12.0 keeps its point and zero instead of taking
        // the amount format.
        QTest::newRow("real price code") << R"({"codigo_barra": 12.0})" << "Código" << "12.0";
        // These rows fix the order of the sources for the brand. The name in marcas beats the one
        // in marca, a marca record without a name gives way to marca_nombre, plain text or a
        // number in marca is used directly, and marca_id is the last resort.
        QTest::newRow("brand record") << R"({"marca": {"nombre": "Sol"}, "marca_nombre": "X"})" << "Marca" << "Sol";
        QTest::newRow("brand name key") << R"({"marca": {"id": 3}, "marca_nombre": "Luna"})" << "Marca" << "Luna";
        QTest::newRow("brand plain text") << R"({"marca": "Estrella", "marca_id": 5})" << "Marca" << "Estrella";
        QTest::newRow("brand plain number") << R"({"marca": 8})" << "Marca" << "8";
        QTest::newRow("brand id") << R"({"marca_id": 5})" << "Marca" << "5";
        QTest::newRow("brands first") << R"({"marcas": {"nombre": "A"}, "marca": {"nombre": "B"}})" << "Marca" << "A";
        // The supplier goes the other way round from the brand: the singular key beats the plural
        // one.
        QTest::newRow("supplier first") << R"({"proveedor": {"nombre": "P"}, "proveedores": {"nombre": "Q"}})"
                                        << "Proveedor" << "P";
        QTest::newRow("tipo missing") << R"({})" << "Tipo" << "";
    }
    void factRow() {
        QFETCH(QString, producto);
        QFETCH(QString, label);
        QFETCH(QString, expected);
        for (const auto& [l, v] : ver_producto::filasDatos(parse(producto), Json::array())) {
            if (l == label) {
                QCOMPARE(v, expected);
                return;
            }
        }
        // Without this a label that no row carries would end the loop without a comparison, and
        // the test would pass.
        QFAIL("row not found");
    }

    void stockLines_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("sucursal");
        QTest::addColumn<QString>("minimo");
        QTest::addColumn<QString>("existencias");
        // The two figures are formatted differently: the minimum keeps a point and at least one
        // decimal, so 5 becomes 5.0, while the stock uses the comma format.
        QTest::newRow("whole minimum") << R"({"sucursal": {"nombre": "Norte"}, "existencias": 1234.5, "stock_minimo": 5})"
                                       << "Norte" << "Stock mínimo: 5.0" << "1.234,50";
        QTest::newRow("text minimum") << R"({"sucursal": {"nombre": "Sur"}, "existencias": "3", "stock_minimo": "2.5"})"
                                      << "Sur" << "Stock mínimo: 2.5" << "3,00";
        // A minimum of zero, below zero or unreadable gives an empty text, not "Stock mínimo:
        // 0.0".
        QTest::newRow("zero minimum") << R"({"sucursal": {"nombre": "A"}, "stock_minimo": 0})" << "A" << "" << "0,00";
        QTest::newRow("negative minimum") << R"({"sucursal": {"nombre": "A"}, "stock_minimo": -2})" << "A" << "" << "0,00";
        QTest::newRow("text minimum unreadable") << R"({"stock_minimo": "mucho"})" << "Sucursal" << "" << "0,00";
        // The branch name is read only from a record with a nombre. Plain text, a record without a
        // name and a missing key all give the generic "Sucursal".
        QTest::newRow("branch not a record") << R"({"sucursal": "Centro", "existencias": 2})" << "Sucursal" << "" << "2,00";
        QTest::newRow("branch without name") << R"({"sucursal": {"id": 4}})" << "Sucursal" << "" << "0,00";
    }
    void stockLines() {
        QFETCH(QString, entry);
        QFETCH(QString, sucursal);
        QFETCH(QString, minimo);
        QFETCH(QString, existencias);
        const auto lines = ver_producto::lineasStock(Json::array({parse(entry)}));
        // QCOMPARE leaves the slot when it fails, so this check has to stand before lines[0] is
        // read.
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].sucursal, sucursal);
        QCOMPARE(lines[0].minimo, minimo);
        QCOMPARE(lines[0].existencias, existencias);
    }

    void recipeLines() {
        // The entries use different keys for the same facts: the name directly or inside
        // ingrediente or producto, the amount in cantidad, pivot or cant, and the unit as text or
        // as a record. The empty entry still yields a line.
        const Json receta = parse(QStringLiteral(
            R"([{"nombre": "Leche", "cantidad": 2, "unidad": "lt"},
                {"ingrediente": {"nombre": "Cafe"}, "pivot": {"cantidad": "0.5"}, "unidades": {"nombre": "kg"}},
                {"producto": {"nombre": "Vaso"}, "cant": 1.0},
                {"unidad": {"nombre": "g"}},
                {}])"));
        const auto lines = ver_producto::lineasReceta(receta);
        QCOMPARE(lines.size(), 5);
        QStringList got;
        // The separators keep empty fields apart. "-|-|" shows that a missing name and amount
        // become "-" while a missing unit stays empty.
        for (const auto& l : lines) got << l.nombre + QLatin1Char('|') + l.cantidad + QLatin1Char('|') + l.unidad;
        QCOMPARE(got, QStringList({"Leche|2|lt", "Cafe|0.5|kg", "Vaso|1.0|", "-|-|g", "-|-|"}));
    }

    void pictureAddress_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Empty and null both lead to the bundled placeholder, which is a relative path without
        // the host.
        QTest::newRow("empty") << R"("")" << "assets/images/imagen-01.png";
        QTest::newRow("null") << "null" << "assets/images/imagen-01.png";
        QTest::newRow("absolute") << "\"https://cdn.example/a.png\"" << "https://cdn.example/a.png";
        // A path that already holds storage or imagenes is only joined to the host. A bare file
        // name also gets the imagenes folder put in front of it.
        QTest::newRow("storage") << R"("storage/p/a.png")" << "http://api.example/storage/p/a.png";
        QTest::newRow("imagenes inside") << R"("x/imagenes/a.png")" << "http://api.example/x/imagenes/a.png";
        QTest::newRow("file name") << R"("a.png")" << "http://api.example/imagenes/a.png";
    }
    void pictureAddress() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(ver_producto::buildFotoUrl(kBase, parse(value)), expected);
    }

    void pictureOfTheProduct() {
        QCOMPARE(ver_producto::fotoProducto(kBase, parse(R"({"foto": "a.png", "imagen": "b.png"})")),
                 std::optional<QString>(kBase + "/imagenes/a.png"));
        QCOMPARE(ver_producto::fotoProducto(kBase, parse(R"({"foto": null, "imagen": "b.png"})")),
                 std::optional<QString>(kBase + "/imagenes/b.png"));
        // An empty foto counts as given and yields the placeholder, whereas a null one lets imagen
        // take its turn. With neither of them there is no address at all.
        QCOMPARE(ver_producto::fotoProducto(kBase, parse(R"({"foto": ""})")),
                 std::optional<QString>("assets/images/imagen-01.png"));
        QCOMPARE(ver_producto::fotoProducto(kBase, parse(R"({"foto": null})")), std::nullopt);
    }

    void companyLogo_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("expected");
        // The logo inside empresa wins over one at the top level, so l.png is used and x.png is
        // ignored.
        QTest::newRow("under empresa") << R"({"empresa": {"logo_ticket": "l.png"}, "logo_ticket": "x.png"})"
                                       << "http://api.example/imagenes/l.png";
        QTest::newRow("under data") << R"({"data": {"logo_ticket": "d.png"}})" << "http://api.example/imagenes/d.png";
        QTest::newRow("top level") << R"({"logo_ticket": "t.png"})" << "http://api.example/imagenes/t.png";
        QTest::newRow("empresa not a record") << R"({"empresa": "x", "logo_ticket": "t.png"})"
                                              << "http://api.example/imagenes/t.png";
        QTest::newRow("empty logo") << R"({"empresa": {"logo_ticket": ""}})" << "";
        QTest::newRow("no logo") << R"({"empresa": {"nombre": "Tienda"}})" << "";
        QTest::newRow("not a record") << R"(["logo_ticket"])" << "";
    }
    void companyLogo() {
        QFETCH(QString, reply);
        QFETCH(QString, expected);
        const auto empresa = ver_producto::extractEmpresaMap(parse(reply));
        // A reply without a company record becomes an empty address here, so an empty expected
        // cell covers both that case and a record without a logo.
        QCOMPARE(empresa ? ver_producto::logoUrl(kBase, *empresa) : QString(), expected);
    }

    void productReply() {
        const auto wrapped = ver_producto::leerDetalle(parse(
            R"({"producto": {"id": 1}, "ingredientes": [{"nombre": "A"}], "stocks_por_sucursal": [{}, {}]})"));
        QVERIFY(wrapped);
        QCOMPARE(wrapped->producto.dump(), std::string(R"({"id":1})"));
        QCOMPARE(wrapped->ingredientes.size(), size_t(1));
        QCOMPARE(wrapped->stocks.size(), size_t(2));

        // Without a producto key the reply itself is the product. Ingredients of the wrong type
        // and missing stocks both become empty arrays, so a caller can loop over them without
        // checking first.
        const auto bare = ver_producto::leerDetalle(parse(R"({"id": 2, "ingredientes": "x"})"));
        QVERIFY(bare);
        QCOMPARE(bare->producto["id"].get<int>(), 2);
        QVERIFY(bare->ingredientes.is_array() && bare->ingredientes.empty());
        QVERIFY(bare->stocks.is_array() && bare->stocks.empty());

        QVERIFY(!ver_producto::leerDetalle(parse(R"([{"id": 1}])")));
        QVERIFY(!ver_producto::leerDetalle(parse(R"("no")")));
        // A producto that is not a record makes the whole reply unreadable. It does not fall back
        // to taking the outer record as the product.
        QVERIFY(!ver_producto::leerDetalle(parse(R"({"producto": "no"})")));
    }
};
VOK_TEST(VerProductoDatosTest)

#include "ver_producto_datos_tests.moc"
