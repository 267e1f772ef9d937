// How a product read from the backend fills the create (copy) and edit forms.
#include "screens/productos/formulario/producto_form_state.h"
#include "models/empresas_model.h"

namespace productos_form {

namespace {

// Copies the array under the key. An absent, null or non-array value gives an empty array, so
// callers can loop over the result or store it without a check.
Json listOf(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    return v && v->is_array() ? *v : Json::array();
}

QStringList textList(const Json& obj, const char* key) {
    QStringList out;
    const Json* v = member(obj, key);
    if (!v || !v->is_array()) return out;
    for (const auto& e : *v) out.append(jsonText(e));
    return out;
}

// The id's text from the flat key, else from the related record, else from the plural key.
std::optional<QString> idDeRegistro(const Json& p, const char* flat, const char* singular, const char* plural) {
    // member treats null as absent, so {"marca_id": null, "marca": {"id": 4}} skips the flat key
    // and gives "4". A flat key holding an empty string does end the search.
    if (const Json* v = member(p, flat)) return jsonText(*v);
    if (const Json* o = member(p, singular)) {
        if (const Json* v = member(*o, "id")) return jsonText(*v);
    }
    if (plural) {
        if (const Json* o = member(p, plural)) {
            if (const Json* v = member(*o, "id")) return jsonText(*v);
        }
    }
    return std::nullopt;
}

void cargarIds(ProductoFormState& s, const Json& p) {
    s.sucursalId = idDeRegistro(p, "sucursal_id", "sucursal", "sucursales");
    s.categoriaId = idDeRegistro(p, "categoria_id", "categoria", "categorias");
    s.marcaId = idDeRegistro(p, "marca_id", "marca", "marcas");
    s.impuestoId = idDeRegistro(p, "impuesto_id", "impuesto", "impuestos");
    s.unidadId = idDeRegistro(p, "unidad_id", "unidad", "unidades");
    s.proveedorId = idDeRegistro(p, "proveedor_id", "proveedor", nullptr);
}

// Only a JSON true counts: 1, "1" and "true" give false. esJsonFalse is just as strict, so it is
// not the negation of this one; for a missing key both return false.
bool esJsonTrue(const Json& p, const char* key) {
    const Json* v = member(p, key);
    return v && v->is_boolean() && v->get<bool>();
}
bool esJsonFalse(const Json& p, const char* key) {
    const Json* v = member(p, key);
    return v && v->is_boolean() && !v->get<bool>();
}

QString tipoDeRegistro(const Json& p) {
    const QString t = textOf(p, "tipo");
    return t.isEmpty() ? QStringLiteral("Estandar") : t;
}

// What a copy and an edit take alike from the stored product.
void cargarCamposComunes(ProductoFormState& s, const Json& p) {
    s.descripcion = textOf(p, "descripcion");
    s.descripcionCatalogo = textOf(p, "descripcion_catalogo");
    s.precioCatalogo = textOf(p, "precio_catalogo");
    s.precio = textOf(p, "precio");
    // Reads s.precio as the fallback, so the line above has to run first.
    s.precioMayorista = member(p, "precio_mayorista") ? textOf(p, "precio_mayorista") : s.precio;
    s.comision = textOf(p, "comision");
    s.tipo = tipoDeRegistro(p);
    cargarIds(s, p);
    // Stays on unless the backend sends an exact false, so a missing key leaves the price shown.
    // The two flags below work the other way and need an exact true.
    s.mostrarPrecioCatalogo = !esJsonFalse(p, "mostrar_precio_catalogo");
    s.mostrarStockCatalogo = esJsonTrue(p, "mostrar_stock_catalogo");
    s.catalogoDestacado = esJsonTrue(p, "catalogo_destacado");
}

}  // namespace

// Accepts both a wrapped reply and a bare product. {"producto": null} counts as not wrapped, so
// the whole reply comes back and the caller has to check what it got.
Json productoDeRespuesta(const Json& reply) {
    if (const Json* p = member(reply, "producto")) return *p;
    return reply;
}

// Replaces the lookup lists outright: a key missing from the tables empties its list. With
// incluirIngredientes false the ingredients already in the state are left alone.
void aplicarTablas(ProductoFormState& s, const Json& tablas, bool incluirIngredientes) {
    s.sucursales = listOf(tablas, "sucursales");
    s.categorias = listOf(tablas, "categorias");
    s.marcas = listOf(tablas, "marcas");
    s.impuestos = listOf(tablas, "impuestos");
    s.unidades = listOf(tablas, "unidades");
    s.atributos = listOf(tablas, "atributos");
    s.proveedores = listOf(tablas, "proveedores");
    s.atributosSugeridos = textList(tablas, "atributos_sugeridos");
    if (incluirIngredientes) s.ingredientes = listOf(tablas, "ingredientes");
}

// Reads "ingredientes" and "atributos" from the top level of the reply, not from inside
// "producto", so it needs the whole reply. The old rows are cleared first, so loading twice does
// not double them.
void cargarRecetaYAtributos(ProductoFormState& s, const Json& reply) {
    s.receta.clear();
    s.ingredienteNombres.clear();
    s.atributosFilas.clear();
    for (const auto& e : listOf(reply, "ingredientes")) {
        RecetaFila row;
        row.ingredienteId = parseIntText(textOf(e, "ingrediente_id"));
        row.ingredienteSucursalId = parseIntText(textOf(e, "ingrediente_sucursal_id"));
        // The quantity is looked for in "cantidad", then "pivot.cantidad", then "cant". Text that
        // does not read as a number, such as "2,5", ends up as 0.
        const Json* cantidad = member(e, "cantidad");
        if (!cantidad) {
            if (const Json* pivot = member(e, "pivot")) cantidad = member(*pivot, "cantidad");
        }
        if (!cantidad) cantidad = member(e, "cant");
        row.cantidad = cantidad ? parseDoubleText(jsonText(*cantidad)).value_or(0) : 0;
        QString nombre = textOf(e, "nombre");
        if (nombre.isEmpty()) {
            if (const Json* ing = member(e, "ingrediente")) nombre = textOf(*ing, "nombre");
        }
        // Remembers the name by ingredient id, so that ensureSelectedIngredientesPresent can label
        // this ingredient when the branch's list lacks it. The row itself is kept even without an
        // id.
        if (row.ingredienteId && !nombre.isEmpty()) s.ingredienteNombres[*row.ingredienteId] = nombre;
        s.receta.push_back(row);
    }
    for (const auto& e : listOf(reply, "atributos")) {
        AtributoFila row;
        row.atributoId = parseIntText(textOf(e, "atributo_id"));
        row.nombre = textOf(e, "nombre");
        row.valor = textOf(e, "valor");
        s.atributosFilas.push_back(row);
    }
}

// Fills the form for a new product based on a stored one: "Pan" becomes "Pan + Copia", while the
// barcode, slug and photo start empty and the copy starts unpublished. It leaves the lookup lists
// and the original flags untouched.
void cargarDuplicado(ProductoFormState& s, const Json& reply) {
    const Json p = productoDeRespuesta(reply);
    cargarCamposComunes(s, p);
    s.nombre = textOf(p, "nombre") + QStringLiteral(" + Copia");
    s.codigoBarra.clear();
    s.precioCompra = member(p, "precio_compra") ? textOf(p, "precio_compra") : QStringLiteral("0");
    s.acumulaPuntos = boolValue(member(p, "acumula_puntos"));
    s.publicadoCatalogo = false;
    // Needs s.tipo from cargarCamposComunes. The order goes on from here: producible depends on
    // sinLimite, and so does the stock, which is blank for an unlimited product and "0" otherwise.
    s.sinLimite = boolValue(member(p, "sin_limite")) || s.tipo == QLatin1String("Servicio");
    s.producible = boolValue(member(p, "producible")) && !s.sinLimite;
    s.existencias = s.sinLimite ? QString() : QStringLiteral("0");
    s.catalogoSlug.clear();
    s.foto.reset();
    cargarRecetaYAtributos(s, reply);
}

// Returns an empty string on success, else the message to show. Both checks come before the first
// write, so a refused reply leaves the state as it was.
QString cargarEdicion(ProductoFormState& s, const Json& reply, const Json& tablas, const Json& empresaReply) {
    const Json p = productoDeRespuesta(reply);
    // Without the product's own data the save would blank the stored product.
    if (!p.is_object()) return QStringLiteral("La respuesta del servidor no contiene el producto.");
    if (!member(p, "nombre") || !member(p, "precio"))
        return QStringLiteral("La respuesta del servidor no trae el producto completo (nombre o precio).");
    const Json& empresa = empresas_model::unwrapEmpresa(empresaReply);

    s.stocksPorSucursal = listOf(reply, "stocks_por_sucursal");
    s.catalogoImagenes = member(p, "catalogo_imagenes") ? listOf(p, "catalogo_imagenes") : listOf(p, "catalogoImagenes");
    aplicarTablas(s, tablas, true);

    cargarCamposComunes(s, p);
    s.nombre = textOf(p, "nombre");
    s.catalogoSlug = textOf(p, "catalogo_slug");
    s.codigoBarra = textOf(p, "codigo_barra");
    s.precioCompra = textOf(p, "precio_compra");
    s.acumulaPuntos = strictBool(member(p, "acumula_puntos"));
    s.publicadoCatalogo = esJsonTrue(p, "publicado_catalogo");

    // A stock of -1 also marks a product as unlimited, whether it arrives as a number or as text,
    // since textOf gives "-1" for both.
    s.sinLimite = strictBool(member(p, "sin_limite")) || textOf(p, "existencias") == QLatin1String("-1") ||
                  s.tipo == QLatin1String("Servicio");
    s.producible = strictBool(member(p, "producible")) && !s.sinLimite;
    s.restaurante = empresas_model::esRestaurante(empresa);
    if (s.sinLimite) {
        s.existencias.clear();
    } else {
        s.existencias = textOf(p, "existencias");
        // Takes the stock of the product's own branch, so stocksPorSucursal, sucursalId, tipo and
        // sinLimite must be set by now. A branch without a row gives "0".
        syncExistenciasFromSucursal(s, s.sucursalId.value_or(QString()));
    }
    cargarRecetaYAtributos(s, reply);
    s.fotoActual = textOf(p, "foto");
    if (s.fotoActual.isEmpty()) s.fotoActual = textOf(p, "imagen");

    // Records which optional values the stored product had. Each flag uses the same emptiness test
    // as construirBodyEditar, which sends an empty value only for a field that was filled here and
    // is blank at save time.
    s.original.catalogoSlug = !s.catalogoSlug.trimmed().isEmpty();
    s.original.precioCatalogo = !s.precioCatalogo.trimmed().isEmpty();
    s.original.comision = !s.comision.trimmed().isEmpty();
    s.original.marcaId = s.marcaId && !s.marcaId->trimmed().isEmpty();
    s.original.impuestoId = s.impuestoId.has_value();
    s.original.proveedorId = s.proveedorId && !s.proveedorId->isEmpty();
    return QString();
}

}  // namespace productos_form
