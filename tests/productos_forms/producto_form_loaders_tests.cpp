/*
 * Checks how server replies fill the form state, with JSON literals in place of a server.
 * cargarDuplicado prepares a copy and cargarEdicion an edit. They read similar records by
 * different rules: the copy resets stock and identity and accepts looser flags, while the edit
 * keeps the stored values, takes stock from the branch's own entry and returns a problem text for
 * a record it cannot use. The literals mix numbers, texts, nulls and nested objects on purpose of
 * the rules they exercise. The remaining tests cover the ingredient list and the lookups in single
 * records.
 */
#include <QTest>

#include "screens/productos/formulario/producto_form_state.h"
#include "support/test_registry.h"

using namespace productos_form;

class ProductoFormLoadersTest : public QObject {
    Q_OBJECT
private slots:
    void duplicateFillsACopy() {
        ProductoFormState s;
        // A photo left from before the load, so the check further down shows that the loader drops
        // it.
        s.foto = ImageData{QStringLiteral("old.jpg"), QByteArray("x")};
        // Ids arrive in several shapes: nested under sucursal, categorias and proveedor, flat as
        // marca_id, as a number or as text. The state holds all of these selections as text.
        const Json reply = Json::parse(R"({
          "producto": {"nombre": "Café", "codigo_barra": "750100", "precio": 25, "tipo": "Compuesto",
                       "sucursal": {"id": 3}, "categorias": {"id": 2}, "marca_id": 5, "proveedor": {"id": 9},
                       "acumula_puntos": "true", "publicado_catalogo": true, "catalogo_slug": "cafe",
                       "mostrar_precio_catalogo": 0, "mostrar_stock_catalogo": "1", "existencias": 40,
                       "producible": "1", "comision": 1.5},
          "ingredientes": [{"ingrediente_id": "7", "ingrediente_sucursal_id": 70, "pivot": {"cantidad": "2.5"},
                            "ingrediente": {"nombre": "Leche"}},
                           {"ingrediente_id": 8, "cant": "x"}],
          "atributos": [{"atributo_id": "4", "nombre": null, "valor": "Rojo"}, {"atributo_id": null, "nombre": "Talla"}]
        })");
        cargarDuplicado(s, reply);
        QCOMPARE(s.nombre, QStringLiteral("Café + Copia"));
        // The barcode, the stock of 40, the slug and the published flag are all in the reply, but
        // they belong to the product being copied, so the copy starts without them.
        QCOMPARE(s.codigoBarra, QString());
        QCOMPARE(s.existencias, QStringLiteral("0"));
        // The reply has no purchase or wholesale price. The first becomes "0", the second takes
        // the sale price, 25.
        QCOMPARE(s.precioCompra, QStringLiteral("0"));
        QCOMPARE(s.precioMayorista, QStringLiteral("25"));
        QCOMPARE(s.tipo, QStringLiteral("Compuesto"));
        QCOMPARE(s.sucursalId, std::optional<QString>("3"));
        QCOMPARE(s.categoriaId, std::optional<QString>("2"));
        QCOMPARE(s.marcaId, std::optional<QString>("5"));
        QCOMPARE(s.proveedorId, std::optional<QString>("9"));
        QVERIFY(!s.impuestoId);
        QVERIFY(s.acumulaPuntos);  // lenient: "true"
        QVERIFY(!s.publicadoCatalogo);
        QVERIFY(s.mostrarPrecioCatalogo);  // only JSON false unticks
        QVERIFY(!s.mostrarStockCatalogo);  // only JSON true ticks
        QVERIFY(s.producible);
        QCOMPARE(s.catalogoSlug, QString());
        QCOMPARE(s.comision, QStringLiteral("1.5"));
        QVERIFY(!s.foto);
        QCOMPARE(s.receta.size(), size_t(2));
        QCOMPARE(s.receta[0].ingredienteId, std::optional<int>(7));
        QCOMPARE(s.receta[0].ingredienteSucursalId, std::optional<int>(70));
        // The quantity sits under pivot as the text "2.5". The second row has an unreadable "x"
        // under cant: it becomes 0 and the row stays in the recipe.
        QCOMPARE(s.receta[0].cantidad, std::optional<double>(2.5));
        QCOMPARE(s.receta[1].cantidad, std::optional<double>(0));
        QCOMPARE(s.ingredienteNombres.at(7), QStringLiteral("Leche"));
        QCOMPARE(s.atributosFilas.size(), size_t(2));
        QCOMPARE(s.atributosFilas[0].atributoId, std::optional<int>(4));
        // An attribute with a null id keeps its typed name and its row.
        QCOMPARE(s.atributosFilas[1].nombre, QStringLiteral("Talla"));
    }

    void duplicateOfAnUnlimitedProduct() {
        ProductoFormState s;
        // The record comes without the "producto" wrapper, which is accepted too. "yes" counts as
        // unlimited, and an unlimited product cannot be producible, so that flag is dropped and
        // the stock text is empty.
        cargarDuplicado(s, Json::parse(R"({"precio": 1, "sin_limite": "yes", "producible": true, "existencias": -1})"));
        QCOMPARE(s.nombre, QStringLiteral(" + Copia"));
        QVERIFY(s.sinLimite);
        QVERIFY(!s.producible);
        QCOMPARE(s.existencias, QString());
        ProductoFormState limited;
        cargarDuplicado(limited, Json::parse(R"({"sin_limite": false, "existencias": -1})"));
        QVERIFY(!limited.sinLimite);  // a copy does not read -1 as unlimited
        QCOMPARE(limited.existencias, QStringLiteral("0"));
    }

    void editLoadFillsTheForm() {
        ProductoFormState s;
        // Only ingredients 8 and 9 are listed, while the recipe below uses 7 and 77.
        const Json tablas = Json::parse(R"({"sucursales": [{"id": 3, "nombre": "Centro"}], "ingredientes": [
            {"id": 80, "ingrediente_id": 8, "nombre": "azúcar"}, {"id": 81, "ingrediente_id": 9, "nombre": "Agua"}],
            "atributos_sugeridos": ["Color", 5]})");
        // The record says 99 in stock, but the entry for branch 3 says "12.000", and that one is
        // shown as "12". The branch is a number in one place and a text in the other, so the match
        // has to see past the type.
        const Json reply = Json::parse(R"({
          "producto": {"nombre": "Latte", "precio": "30", "precio_compra": null, "tipo": "Compuesto", "sucursal_id": 3,
                       "acumula_puntos": "true", "publicado_catalogo": 1, "catalogo_destacado": true,
                       "existencias": 99, "catalogo_slug": "latte", "foto": null, "imagen": "latte.jpg",
                       "catalogoImagenes": [{"id": 1}], "impuesto": {"id": 2}},
          "stocks_por_sucursal": [{"sucursal_id": "3", "existencias": "12.000"}, {"sucursal_id": 4, "existencias": 1}],
          "ingredientes": [{"ingrediente_id": 7, "nombre": "Leche", "cantidad": 1}, {"ingrediente_id": 77}]
        })");
        const QString problem = cargarEdicion(s, reply, tablas, Json::parse(R"({"data": {"actividad_economica": " Restaurante "}})"));
        QCOMPARE(problem, QString());
        QCOMPARE(s.nombre, QStringLiteral("Latte"));
        QCOMPARE(s.precioCompra, QString());  // the edit form shows it empty
        QCOMPARE(s.precioMayorista, QStringLiteral("30"));
        QVERIFY(!s.acumulaPuntos);  // strict: the text "true" is not "1"
        QVERIFY(!s.publicadoCatalogo);  // only JSON true
        QVERIFY(s.catalogoDestacado);
        QVERIFY(s.restaurante);
        QCOMPARE(s.existencias, QStringLiteral("12"));  // the branch's stock, not the record's
        // foto is null, so the older-looking field imagen supplies the current photo.
        QCOMPARE(s.fotoActual, QStringLiteral("latte.jpg"));
        QCOMPARE(s.catalogoImagenes.size(), size_t(1));
        QCOMPARE(s.impuestoId, std::optional<QString>("2"));
        // The slug and the tax came with values and the commission did not. construirBodyEditar
        // uses these flags to decide whether an emptied field is still sent.
        QVERIFY(s.original.catalogoSlug);
        QVERIFY(s.original.impuestoId);
        QVERIFY(!s.original.comision);
        QCOMPARE(s.atributosSugeridos, QStringList({"Color", "5"}));
        // The recipe's ingredients have to be in the option list or their rows could not show a
        // selection. Ingredient 7 brings its name; 77 has none and gets "Ingrediente #77".
        ensureSelectedIngredientesPresent(s);
        // Two recipe ingredients were missing: added once each, then sorted by name (code-unit order).
        QStringList nombres;
        for (const auto& r : s.ingredientes) nombres.append(ingNombre(r));
        // In code-unit order capitals come before small letters, so "azúcar" ends up after
        // "Leche".
        QCOMPARE(nombres, QStringList({"Agua", "Ingrediente #77", "Leche", "azúcar"}));
        // A second call adds nothing, so it may be repeated after the list is loaded again.
        ensureSelectedIngredientesPresent(s);
        QCOMPARE(s.ingredientes.size(), size_t(4));
    }

    // The stock list in editStockRules is the same for every row: 7.25 at branch 3. What differs
    // is the record, which decides whether that figure is used, hidden as unlimited or not found.
    void editStockRules_data() {
        QTest::addColumn<QString>("producto");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<bool>("sinLimite");
        QTest::newRow("fractional") << R"({"nombre":"a","precio":1,"sucursal_id":3,"existencias":1})" << "7.25" << false;
        QTest::newRow("flag text") << R"({"nombre":"a","precio":1,"sucursal_id":3,"sin_limite":"1"})" << "" << true;
        QTest::newRow("minus one") << R"({"nombre":"a","precio":1,"sucursal_id":3,"existencias":-1})" << "" << true;
        // Only the integer -1 stands for unlimited. The real -1.0 does not, so the branch's 7.25
        // is shown.
        QTest::newRow("minus one real") << R"({"nombre":"a","precio":1,"sucursal_id":3,"existencias":-1.0})" << "7.25" << false;
        QTest::newRow("servicio") << R"({"nombre":"a","precio":1,"sucursal_id":3,"tipo":"Servicio","producible":1})" << "" << true;
        // Branch 5 has no entry in the list, which reads as a stock of 0.
        QTest::newRow("other branch") << R"({"nombre":"a","precio":1,"sucursal_id":5})" << "0" << false;
    }
    void editStockRules() {
        QFETCH(QString, producto);
        QFETCH(QString, stock);
        QFETCH(bool, sinLimite);
        ProductoFormState s;
        Json reply = Json::parse(producto.toStdString());
        reply["stocks_por_sucursal"] = Json::parse(R"([{"sucursal_id": 3, "existencias": 7.25}])");
        QCOMPARE(cargarEdicion(s, reply, Json::object(), Json::object()), QString());
        QCOMPARE(s.existencias, stock);
        QCOMPARE(s.sinLimite, sinLimite);
        // Whatever the record says, the two flags are never both set after a load.
        QVERIFY(!s.producible || !s.sinLimite);
    }

    // These replies are valid JSON but not a usable product. Loading them as blank fields would
    // let a later save write those blanks over the stored product.
    void partialRecordsAreRefused_data() {
        QTest::addColumn<QString>("reply");
        QTest::newRow("list") << "[]";
        QTest::newRow("text") << R"("error")";
        QTest::newRow("no name") << R"({"producto": {"precio": 3}})";
        QTest::newRow("null price") << R"({"nombre": "x", "precio": null})";
    }
    void partialRecordsAreRefused() {
        QFETCH(QString, reply);
        ProductoFormState s;
        QVERIFY(!cargarEdicion(s, Json::parse(reply.toStdString()), Json::object(), Json::object()).isEmpty());
    }

    void ingredientLookups() {
        const Json rec = Json::parse(R"({"producto_id": "12", "ingrediente": {"id": 4, "nombre": "Sal",
                                        "unidades": {"nombre": "Kilo"}}})");
        // The two lookups read different ids of one record: ingId takes producto_id, 12, and
        // disponibleIngredienteId the nested ingredient's id, 4.
        QCOMPARE(ingId(rec), std::optional<int>(12));
        QCOMPARE(disponibleIngredienteId(rec), std::optional<int>(4));
        QCOMPARE(ingNombre(rec), QStringLiteral("Sal"));
        QCOMPARE(ingUnidad(rec), QStringLiteral("Kilo"));
        QCOMPARE(labelForIngrediente(rec, Modo::Editar), QStringLiteral("Sal | Kilo"));
        // A blank name falls back to the id, and without a unit the " | " part is left out.
        QCOMPARE(labelForIngrediente(Json::parse(R"({"id": 5, "nombre": " "})"), Modo::Editar), QStringLiteral("Ingrediente #5"));
        const Json atributos = Json::parse(R"([{"atributo_id": 3, "nombre": " Color "}, {"id": "x", "nombre": "Talla"}])");
        QCOMPARE(findAtributoIdByName(atributos, QStringLiteral("COLOR ")), std::optional<int>(3));
        // The name matches whatever its case, but the id "x" is not a number, so there is nothing
        // to return.
        QCOMPARE(findAtributoIdByName(atributos, QStringLiteral("talla")), std::nullopt);
    }
};

VOK_TEST(ProductoFormLoadersTest)
#include "producto_form_loaders_tests.moc"
