/*
 * Checks how a product form's state becomes a save request, without a window or a server. The body
 * tests take the state from base(), change a few fields, then run validarGuardado, which answers
 * with a message or an empty text, and construirBodyCrear or construirBodyEditar, which give an
 * ordered list of keys and texts. For an edit the check comes before the build, because it may
 * rewrite ingredient ids in the state. The last slots cover the helpers that write and read
 * numbers as text and build picture addresses.
 */
#include <QTest>

#include "screens/productos/formulario/producto_form_state.h"
#include "support/test_registry.h"

using namespace productos_form;

namespace {
// Keeps the order of the body and any repeated key, so comparing the whole list catches a key that
// is missing, extra, doubled or moved.
QStringList keys(const FormBody& b) {
    QStringList out;
    for (const auto& f : b.fields) out.append(f.first);
    return out;
}

// Enough for validarGuardado to accept the state once a tipo is set. The spaces around the name
// are what the trimming check in createServicioForcesStockKeys relies on.
ProductoFormState base() {
    ProductoFormState s;
    s.nombre = QStringLiteral("  Café ");
    s.precio = QStringLiteral("25");
    s.sucursalId = QStringLiteral("3");
    s.categoriaId = QStringLiteral("2");
    s.unidadId = QStringLiteral("1");
    return s;
}
}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". A helper put among the slots would run as a test too, which is why keys() and
// base() stand outside the class.
class ProductoFormBodyTest : public QObject {
    Q_OBJECT
private slots:
    // A service has no stock of its own. The state is filled with values that contradict that (12
    // in stock, producible, limited), and the builder has to override them rather than copy them.
    void createServicioForcesStockKeys() {
        ProductoFormState s = base();
        s.tipo = QStringLiteral("Servicio");
        // The same gap is refused for a "Compuesto" with "Seleccione la unidad" (see saveChecks).
        // A service passes, and its body then carries unit "0".
        s.unidadId.reset();
        s.existencias = QStringLiteral("12");
        s.producible = true;
        s.sinLimite = false;
        QCOMPARE(validarGuardado(s, Modo::Crear), QString());  // no unit needed
        const FormBody b = construirBodyCrear(s);
        QCOMPARE(b.field("unidad_id"), QStringLiteral("0"));
        QCOMPARE(b.field("sin_limite"), QStringLiteral("1"));
        QCOMPARE(b.field("existencias"), QStringLiteral("0"));
        QCOMPARE(b.field("producible"), QStringLiteral("0"));
        // The full list also pins what stays out: optional fields that base() leaves unset, such
        // as marca_id or catalogo_slug, have no key at all on create. A new key in the body has to
        // be added here in its place.
        QCOMPARE(keys(b), QStringList({"nombre", "descripcion", "codigo_barra", "precio_compra", "precio", "precio_mayorista",
                                       "sucursal_id", "tipo", "categoria_id", "acumula_puntos", "publicado_catalogo",
                                       "mostrar_precio_catalogo", "mostrar_stock_catalogo", "catalogo_destacado", "unidad_id",
                                       "sin_limite", "existencias", "producible", "atributos_presentes"}));
        QCOMPARE(b.field("nombre"), QStringLiteral("Café"));
        QCOMPARE(b.field("precio_compra"), QStringLiteral("0"));
        // base() sets neither of these two prices. The purchase price then goes as "0", while the
        // wholesale price takes the sale price, 25.
        QCOMPARE(b.field("precio_mayorista"), QStringLiteral("25"));
        QCOMPARE(b.field("mostrar_precio_catalogo"), QStringLiteral("1"));
        QVERIFY(!b.foto);
    }

    void createAttributesKeepTheirIndexes() {
        ProductoFormState s = base();
        // A row holds an attribute id, a name and a value. Row 1 has a blank value and row 3 a
        // blank name without an id, so both are dropped. Row 2 still goes as atributos[2]: the
        // indexes are not closed up.
        s.atributosFilas = {{4, QString(), QStringLiteral(" Rojo ")},
                            {std::nullopt, QStringLiteral("Talla"), QStringLiteral("  ")},
                            {std::nullopt, QStringLiteral(" Material "), QStringLiteral("Lana")},
                            {std::nullopt, QStringLiteral("  "), QStringLiteral("huérfano")}};
        const FormBody b = construirBodyCrear(s);
        const QStringList k = keys(b);
        const int at = k.indexOf(QStringLiteral("atributos_presentes"));
        // indexOf gives -1 for a missing key, so this stops the test before mid() is asked for a
        // meaningless position.
        QVERIFY(at > 0);
        // mid(at) runs to the end of the body, so this also shows that nothing follows the last
        // attribute.
        QCOMPARE(k.mid(at), QStringList({"atributos_presentes", "atributos[0][atributo_id]", "atributos[0][valor]",
                                         "atributos[2][nombre]", "atributos[2][valor]"}));
        QCOMPARE(b.field("atributos_presentes"), QStringLiteral("1"));
        QCOMPARE(b.field("atributos[0][atributo_id]"), QStringLiteral("4"));
        QCOMPARE(b.field("atributos[0][valor]"), QStringLiteral("Rojo"));
        QCOMPARE(b.field("atributos[2][nombre]"), QStringLiteral("Material"));
    }

    void createRecipeSendsRealsWithAPoint() {
        ProductoFormState s = base();
        s.tipo = QStringLiteral("Compuesto");
        // A row holds the ingredient id, its id at the branch and the quantity. The whole number
        // 3.0 is there because it has to be sent as "3.0" and not as "3".
        s.receta = {{7, std::nullopt, 3.0}, {8, 55, 0.5}};
        s.existencias = QStringLiteral(" 4 ");
        s.producible = true;
        QCOMPARE(validarGuardado(s, Modo::Crear), QString());
        const FormBody b = construirBodyCrear(s);
        QCOMPARE(b.field("ingredientes[0][ingrediente_id]"), QStringLiteral("7"));
        // The branch comes from the form's sucursalId, not from the recipe row.
        QCOMPARE(b.field("ingredientes[0][sucursal_id]"), QStringLiteral("3"));
        QCOMPARE(b.field("ingredientes[0][cantidad]"), QStringLiteral("3.0"));
        QCOMPARE(b.field("ingredientes[1][cantidad]"), QStringLiteral("0.5"));
        QVERIFY(!b.has(QStringLiteral("ingredientes[1][ingrediente_sucursal_id]")));  // travels, never sent
        QCOMPARE(b.field("existencias"), QStringLiteral("4"));
        QCOMPARE(b.field("producible"), QStringLiteral("1"));
        // The recipe goes only while the type is "Compuesto".
        s.tipo = QStringLiteral("Estandar");
        // Both rows are still in the state; only the type has changed since the body above.
        QVERIFY(!construirBodyCrear(s).has(QStringLiteral("ingredientes[0][ingrediente_id]")));
    }

    // modo 0 means create and 1 means edit. caso names the one change saveChecks makes to a valid
    // state, and an empty mensaje means the save is accepted. A misspelt caso changes nothing, so
    // a row that expects an empty message would then pass without testing anything.
    void saveChecks_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("no branch") << 0 << "sucursal" << "Seleccione una sucursal";
        QTest::newRow("no unit") << 0 << "unidad" << "Seleccione la unidad";
        QTest::newRow("no category (create)") << 0 << "categoria" << "Seleccione la categoría";
        QTest::newRow("no category (edit passes)") << 1 << "categoria" << "";
        QTest::newRow("row without ingredient") << 0 << "sinIngrediente" << "Seleccione el ingrediente en la fila 2";
        // The quantity used is 0.005, which is above zero and still refused, so the check is not a
        // plain comparison with 0.
        QTest::newRow("tiny quantity") << 0 << "poco" << "La cantidad debe ser mayor a 0 en la fila 1";
        QTest::newRow("missing quantity") << 1 << "sinCantidad" << "La cantidad debe ser mayor a 0 en la fila 1";
        QTest::newRow("duplicates (create)") << 0 << "duplicado" << "Hay ingredientes duplicados. Verifique la selección.";
        QTest::newRow("duplicates (edit)") << 1 << "duplicado" << "Hay ingredientes duplicados. Verifique la selección.";
        QTest::newRow("not at the branch") << 1 << "noDisponible"
                                          << "El ingrediente en la fila 1 no está disponible para esta sucursal. Reemplácelo.";
        QTest::newRow("compuesto without rows") << 0 << "sinFilas" << "";
    }
    void saveChecks() {
        QFETCH(int, modo);
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        ProductoFormState s = base();
        s.tipo = QStringLiteral("Compuesto");
        // Each entry has two ids: "id" is the ingredient at the branch (70), "ingrediente_id" the
        // base ingredient (7). Recipe rows refer to the second.
        s.ingredientes = Json::parse(R"([{"id": 70, "ingrediente_id": 7, "nombre": "Leche"},
                                         {"id": 80, "ingrediente_id": 8, "nombre": "Café"}])");
        s.receta = {{7, std::nullopt, 1.0}};
        // A text of spaces counts as no branch, the same as an unset one.
        if (caso == "sucursal") s.sucursalId = QStringLiteral(" ");
        if (caso == "unidad") s.unidadId.reset();
        if (caso == "categoria") s.categoriaId.reset();
        // The bad row goes second, so the message must say "fila 2": rows are counted from 1 for
        // the user.
        if (caso == "sinIngrediente") s.receta.push_back({std::nullopt, std::nullopt, 1.0});
        if (caso == "poco") s.receta[0].cantidad = 0.005;
        if (caso == "sinCantidad") s.receta[0].cantidad.reset();
        // The quantities differ, 1.0 and 2.0, so it is the ingredient alone that makes a
        // duplicate.
        if (caso == "duplicado") s.receta.push_back({7, std::nullopt, 2.0});
        // 99 matches neither entry of the list above.
        if (caso == "noDisponible") s.receta[0].ingredienteId = 99;
        if (caso == "sinFilas") s.receta.clear();
        QCOMPARE(validarGuardado(s, modo == 0 ? Modo::Crear : Modo::Editar), mensaje);
    }

    // A recipe may name an ingredient by another of its ids. Here 500 is the producto_id of the
    // entry whose base id is 7.
    void editMapsAnAlternativeIdToItsBase() {
        ProductoFormState s = base();
        s.tipo = QStringLiteral("Compuesto");
        s.ingredientes = Json::parse(R"([{"id": 70, "ingrediente_id": 7, "producto_id": 500, "nombre": "Leche"}])");
        s.receta = {{500, std::nullopt, 2.0}};
        // The check changes the state it is given: the row's 500 becomes 7. The builder below
        // works on that rewritten row and turns 7 into the branch id 70.
        QCOMPARE(validarGuardado(s, Modo::Editar), QString());
        QCOMPARE(s.receta[0].ingredienteId, std::optional<int>(7));
        const FormBody b = construirBodyEditar(s);
        QCOMPARE(b.field("ingredientes[0][ingrediente_sucursal_id]"), QStringLiteral("70"));
        QCOMPARE(b.field("ingredientes[0][cantidad]"), QStringLiteral("2.0"));
    }

    void editBodyKeys() {
        ProductoFormState s = base();
        s.tipo = QStringLiteral("Compuesto");
        // Stock and the unlimited flag are set here, yet neither key is in the list below. An edit
        // sends no stock and no branch.
        s.existencias = QStringLiteral("9");
        s.sinLimite = true;
        s.ingredientes = Json::parse(R"([{"id": 70, "ingrediente_id": 7}])");
        // The first row has no branch id, so it is looked up: ingredient 7 gives 70. The second
        // brings its own 81, which is used although ingredient 8 is not in the list.
        s.receta = {{7, std::nullopt, 3.0}, {8, 81, 1.25}};
        const FormBody b = construirBodyEditar(s);
        QVERIFY(b.error.isEmpty());
        QCOMPARE(keys(b), QStringList({"nombre", "descripcion", "codigo_barra", "precio_compra", "precio", "precio_mayorista",
                                       "tipo", "categoria_id", "acumula_puntos", "producible", "publicado_catalogo",
                                       "mostrar_precio_catalogo", "mostrar_stock_catalogo", "catalogo_destacado",
                                       "descripcion_catalogo", "unidad_id", "atributos_presentes",
                                       "ingredientes[0][ingrediente_sucursal_id]", "ingredientes[0][cantidad]",
                                       "ingredientes[1][ingrediente_sucursal_id]", "ingredientes[1][cantidad]"}));
        QCOMPARE(b.field("ingredientes[0][ingrediente_sucursal_id]"), QStringLiteral("70"));
        QCOMPARE(b.field("ingredientes[1][ingrediente_sucursal_id]"), QStringLiteral("81"));
        QCOMPARE(b.field("ingredientes[1][cantidad]"), QStringLiteral("1.25"));
        QCOMPARE(b.field("descripcion_catalogo"), QString());

        // Ingredient 9 has neither a branch id nor an entry to look it up in. The builder reports
        // that through error, again counting the row from 1.
        s.receta.push_back({9, std::nullopt, 1.0});
        QCOMPARE(construirBodyEditar(s).error, QStringLiteral("No se encontró el ingrediente en la sucursal (fila 3)."));
        s.tipo = QStringLiteral("Servicio");
        QCOMPARE(construirBodyEditar(s).field("unidad_id"), QStringLiteral("0"));
    }

    void editSendsClearedFieldsCleared() {
        ProductoFormState s = base();
        s.catalogoSlug = QStringLiteral("cafe");
        s.precioCatalogo = QStringLiteral("30");
        s.comision = QStringLiteral("2");
        s.marcaId = QStringLiteral("5");
        s.impuestoId = QStringLiteral("1");
        s.proveedorId = QStringLiteral("8");
        // These flags record which optional fields had a value when the product was loaded. With a
        // flag set, an emptied field is sent as an empty text so the server clears it; leaving out
        // the key would not tell the server anything.
        s.original = {true, true, true, true, true, true};
        const FormBody before = construirBodyEditar(s);
        QCOMPARE(before.field("catalogo_slug"), QStringLiteral("cafe"));
        QCOMPARE(before.field("marca_id"), QStringLiteral("5"));
        s.catalogoSlug = QStringLiteral("  ");
        s.precioCatalogo.clear();
        s.comision.clear();
        s.marcaId.reset();
        s.impuestoId.reset();
        s.proveedorId.reset();
        const FormBody after = construirBodyEditar(s);
        for (const char* key : {"catalogo_slug", "precio_catalogo", "comision", "marca_id", "impuesto_id", "proveedor_id"}) {
            // Both checks are needed: has() shows the key is sent, field() that its text is empty.
            QVERIFY2(after.has(QString::fromLatin1(key)), key);
            QCOMPARE(after.field(QString::fromLatin1(key)), QString());
        }
        // Never set and still empty: left out, as before.
        ProductoFormState fresh = base();
        const FormBody none = construirBodyEditar(fresh);
        for (const char* key : {"catalogo_slug", "precio_catalogo", "comision", "marca_id", "impuesto_id", "proveedor_id"})
            QVERIFY2(!none.has(QString::fromLatin1(key)), key);
    }

    void photoPart() {
        ProductoFormState s = base();
        // A picture without a file name gets "producto.webp"; one that has a name keeps it.
        s.foto = ImageData{QString(), QByteArray("x")};
        QCOMPARE(construirBodyCrear(s).foto->name, QStringLiteral("producto.webp"));
        s.foto = ImageData{QStringLiteral("a.jpg"), QByteArray("x")};
        QCOMPARE(construirBodyEditar(s).foto->name, QStringLiteral("a.jpg"));
    }

    void numberTexts() {
        QCOMPARE(realText(3), QStringLiteral("3.0"));
        QCOMPARE(realText(0.5), QStringLiteral("0.5"));
        QCOMPARE(realText(12.25), QStringLiteral("12.25"));
        // The sum is not exactly 0.3 in binary. The text keeps every digit needed to read the same
        // double back, with no rounding for looks.
        QCOMPARE(realText(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
        QCOMPARE(stockText(5), QStringLiteral("5"));
        // Stock has its own form: no decimals for a whole number, two for a fraction.
        QCOMPARE(stockText(5.5), QStringLiteral("5.50"));
        // Reading is strict. A decimal comma is refused instead of being cut to 1, and below "4.0"
        // is no integer, though spaces around a number are allowed.
        QCOMPARE(parseDoubleText(QStringLiteral("1,5")), std::nullopt);
        QCOMPARE(parseIntText(QStringLiteral(" 12 ")), std::optional<int>(12));
        QCOMPARE(parseIntText(QStringLiteral("4.0")), std::nullopt);
        QCOMPARE(jsonText(Json(12.0)), QStringLiteral("12.0"));
    }

    void pictureAddresses_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("url");
        // "storage/" is replaced, not kept: the rest, "cat/1.jpg", goes under "/imagenes/" of the
        // base address.
        QTest::newRow("ruta storage/") << R"({"ruta": "storage/cat/1.jpg"})" << "http://b/imagenes/cat/1.jpg";
        QTest::newRow("url /storage/") << R"({"url": "/storage/cat/1.jpg"})" << "http://b/imagenes/cat/1.jpg";
        QTest::newRow("url /imagenes/") << R"({"url": "/imagenes/x.jpg"})" << "http://b/imagenes/x.jpg";
        QTest::newRow("https") << R"({"url": " https://cdn/x.jpg "})" << "https://cdn/x.jpg";
        QTest::newRow("bare") << R"({"url": "x.jpg"})" << "http://b/imagenes/x.jpg";
        QTest::newRow("blank") << R"({"url": "  ", "ruta": null})" << "";
        // A blank url does not count as an address, so ruta is read next. When both are blank or
        // null the result is empty.
        QTest::newRow("url blank ruta set") << R"({"url": "", "ruta": "y.jpg"})" << "http://b/imagenes/y.jpg";
    }
    void pictureAddresses() {
        QFETCH(QString, record);
        QFETCH(QString, url);
        QCOMPARE(catalogoImagenUrl(QStringLiteral("http://b"), Json::parse(record.toStdString())), url);
    }

    // The product's own photo follows another rule than catalogue pictures: "storage/" stays in
    // the path here, and only the bare file name is put under "/imagenes/".
    void photoAddresses() {
        QCOMPARE(fotoUrl("http://b", "storage/p/1.jpg"), QStringLiteral("http://b/storage/p/1.jpg"));
        QCOMPARE(fotoUrl("http://b", "uploads/imagenes/1.jpg"), QStringLiteral("http://b/uploads/imagenes/1.jpg"));
        QCOMPARE(fotoUrl("http://b", "1.jpg"), QStringLiteral("http://b/imagenes/1.jpg"));
        QCOMPARE(fotoUrl("http://b", "https://x/1.jpg"), QStringLiteral("https://x/1.jpg"));
    }
};

// The class has Q_OBJECT in a source file, so the moc output has to be included after it or the
// test does not link.
VOK_TEST(ProductoFormBodyTest)
#include "producto_form_body_tests.moc"
