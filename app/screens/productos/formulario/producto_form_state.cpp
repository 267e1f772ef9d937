/*
 * Holds the rules of the product form that need no widgets: reading loosely typed JSON, matching
 * ingredients and attributes, checking a save and building its request body. The JSON helpers
 * build on member and jsonText, so null and missing are treated alike and numbers may arrive as
 * text. For a save, validarGuardado comes first and may rewrite recipe ids; construirBodyCrear or
 * construirBodyEditar then turns the state into fields. Ingredients carry two ids, the base
 * ingredient's and that of its record at a branch, and much of the matching translates between
 * them.
 */
#include "screens/productos/formulario/producto_form_state.h"

#include <algorithm>
#include <cmath>

#include <QLocale>

namespace productos_form {

namespace {
bool isBlank(const std::optional<QString>& v) { return !v || v->trimmed().isEmpty(); }
}  // namespace

// Returns null for a missing key, a JSON null or a parent that is not an object, so lookups can be
// chained without type checks. The pointer refers into obj: it must not outlive it or be kept
// while obj changes.
const Json* member(const Json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

// Writes a double so that it always shows a decimal part and never an exponent: 3 gives "3.0" and
// 0.1 gives "0.1". The recipe quantities in the request bodies are written this way.
QString realText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == std::floor(value) && std::fabs(value) < 1e21) {
        return QString::number(value, 'f', 0) + QStringLiteral(".0");
    }
    // The shortest digits that read back to the same double, so 0.1 does not turn into a long
    // tail. Whole values from 1e21 up also come here and get their ".0" below.
    QString out = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!out.contains(QLatin1Char('.'))) out += QStringLiteral(".0");
    return out;
}

// The text depends on the JSON number type: 5 gives "5" but 5.0 gives "5.0", which parseIntText
// then refuses. Arrays and objects come back as their JSON source.
QString jsonText(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded: return QString();
        case Json::value_t::string: return QString::fromStdString(value.get<std::string>());
        case Json::value_t::boolean: return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
        case Json::value_t::number_integer: return QString::number(value.get<long long>());
        case Json::value_t::number_unsigned: return QString::number(value.get<unsigned long long>());
        case Json::value_t::number_float: return realText(value.get<double>());
        default: return QString::fromStdString(value.dump());
    }
}

QString textOf(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    return v ? jsonText(*v) : QString();
}

// The whole trimmed text must be a decimal integer in the 64-bit range: " 12 " gives 12, while
// "12a", "5.0" and an overflowing number give no value.
std::optional<qint64> parseIntText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

// A fractional JSON number such as 5.0 gives no value; text goes through parseIntText.
std::optional<qint64> intOf(const Json& value) {
    if (value.is_number_integer()) {
        // Ids are 64-bit; an unsigned beyond qint64 is no id.
        if (value.is_number_unsigned() && value.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX))
            return std::nullopt;
        return value.get<qint64>();
    }
    if (value.is_string()) return parseIntText(jsonText(value));
    return std::nullopt;
}

std::optional<double> parseDoubleText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);  // C locale: "1,5" does not read
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> doubleOf(const Json& value) {
    if (value.is_number()) {
        const double v = value.get<double>();
        if (!std::isfinite(v)) return std::nullopt;
        return v;
    }
    if (value.is_string()) return parseDoubleText(jsonText(value));
    return std::nullopt;
}

// Whole stock is shown without decimals and the rest with two: 3 gives "3" and 2.5 gives "2.50".
QString stockText(double value) {
    if (value != std::floor(value)) return QString::number(value, 'f', 2);
    return QString::number(value, 'f', 0);
}

// The lenient reading: true, 1, "1", " TRUE " and "yes" count as on. cargarDuplicado uses it.
bool boolValue(const Json* value) {
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    const QString t = jsonText(*value).toLower().trimmed();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes");
}

// The strict reading, used by cargarEdicion: besides a JSON true only the exact text "1" counts,
// so the string "true" is off.
bool strictBool(const Json* value) {
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    return jsonText(*value) == QLatin1String("1");
}

// --- lookup records ---

std::optional<qint64> disponibleIngredienteId(const Json& record) {
    // Deliberately ignores the record's own "id", which identifies the branch record. {"id": 70,
    // "ingrediente_id": 12} gives 12, whereas ingId gives 70 for the same record.
    if (const Json* v = member(record, "ingrediente_id")) return parseIntText(jsonText(*v));
    if (const Json* ing = member(record, "ingrediente")) {
        if (const Json* v = member(*ing, "id")) return parseIntText(jsonText(*v));
    }
    return std::nullopt;
}

std::optional<qint64> ingId(const Json& record) {
    const Json* first = member(record, "id");
    if (!first) first = member(record, "ingrediente_id");
    if (!first) first = member(record, "producto_id");
    // Only the first key present is tried. If its text is no integer, the search moves on to the
    // nested records and not to the next flat key.
    if (first) {
        if (auto v = parseIntText(jsonText(*first))) return v;
    }
    if (const Json* ing = member(record, "ingrediente")) {
        if (const Json* v = member(*ing, "id")) {
            if (auto id = parseIntText(jsonText(*v))) return id;
        }
    }
    if (const Json* prod = member(record, "producto")) {
        if (const Json* v = member(*prod, "id")) {
            if (auto id = parseIntText(jsonText(*v))) return id;
        }
    }
    return std::nullopt;
}

QString ingNombre(const Json& record) {
    // A "nombre" that is present but empty still ends the search; only a missing or null one leads
    // to the nested records.
    if (const Json* v = member(record, "nombre")) return jsonText(*v);
    if (const Json* ing = member(record, "ingrediente")) {
        if (const Json* v = member(*ing, "nombre")) return jsonText(*v);
    }
    if (const Json* prod = member(record, "producto")) {
        if (const Json* v = member(*prod, "nombre")) return jsonText(*v);
    }
    return QString();
}

QString ingUnidad(const Json& record) {
    if (const Json* v = member(record, "unidad")) return jsonText(*v);
    if (const Json* ing = member(record, "ingrediente")) {
        // The unit's symbol is preferred to its name, so a unit with both gives for instance "kg"
        // and not "Kilogramo".
        if (const Json* u = member(*ing, "unidades")) {
            if (const Json* v = member(*u, "simbolo")) return jsonText(*v);
            if (const Json* v = member(*u, "nombre")) return jsonText(*v);
        }
    }
    return QString();
}

// Gives "Harina | kg", or "Harina" without a unit. A record with a blank name shows its id, as in
// "Ingrediente #12", and each mode looks that id up in its own way.
QString labelForIngrediente(const Json& record, Modo modo) {
    const QString nombre = ingNombre(record);
    if (nombre.trimmed().isEmpty()) {
        const auto id = modo == Modo::Editar ? ingId(record) : disponibleIngredienteId(record);
        if (id) return QStringLiteral("Ingrediente #") + QString::number(*id);
    }
    const QString unidad = ingUnidad(record);
    if (!unidad.isEmpty()) return nombre + QStringLiteral(" | ") + unidad;
    return nombre;
}

std::optional<qint64> atributoId(const Json& record) {
    const Json* v = member(record, "id");
    if (!v) v = member(record, "atributo_id");
    return v ? parseIntText(jsonText(*v)) : std::nullopt;
}

QString normalizeAtributo(const QString& text) { return text.trimmed().toLower(); }

// Compares trimmed and in lower case, so " Color" finds "color". The first match decides: if that
// record has no readable id the result is empty, even if a later one has the same name.
std::optional<qint64> findAtributoIdByName(const Json& atributos, const QString& name) {
    const QString wanted = normalizeAtributo(name);
    if (!atributos.is_array()) return std::nullopt;
    for (const auto& a : atributos) {
        if (normalizeAtributo(textOf(a, "nombre")) == wanted) return atributoId(a);
    }
    return std::nullopt;
}

// Rows without a chosen ingredient are left out, and repeated ones collapse into one id.
std::set<qint64> selectedIngredienteIds(const ProductoFormState& s) {
    std::set<qint64> out;
    for (const auto& r : s.receta)
        if (r.ingredienteId) out.insert(*r.ingredienteId);
    return out;
}

// Translates a base ingredient id to the id of its record at the branch: with {"id": 70,
// "ingrediente_id": 12} in the list, 12 gives 70. No value when the list lacks the ingredient or
// its record has no "id".
std::optional<qint64> ingredienteSucursalIdFromIngredienteId(const ProductoFormState& s, qint64 baseId) {
    for (const auto& rec : s.ingredientes) {
        if (disponibleIngredienteId(rec) == baseId) {
            if (const Json* v = member(rec, "id")) return parseIntText(jsonText(*v));
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Accepts a base id, a branch record id or a product id and returns the base id. With {"id": 70,
// "ingrediente_id": 12, "producto_id": 5} in the list, 12, 70 and 5 all give 12. Records without a
// base id are skipped.
std::optional<qint64> mapAnyToIngredienteId(const ProductoFormState& s, qint64 id) {
    for (const auto& rec : s.ingredientes) {
        const auto base = disponibleIngredienteId(rec);
        if (base == id) return id;
        if (base) {
            const Json* own = member(rec, "id");
            const Json* prod = member(rec, "producto_id");
            if ((own && parseIntText(jsonText(*own)) == id) || (prod && parseIntText(jsonText(*prod)) == id)) return base;
        }
    }
    return std::nullopt;
}

void ensureSelectedIngredientesPresent(ProductoFormState& s) {
    if (!s.ingredientes.is_array()) s.ingredientes = Json::array();
    std::set<qint64> ids;
    for (const auto& rec : s.ingredientes)
        if (auto id = disponibleIngredienteId(rec)) ids.insert(*id);
    bool added = false;
    for (const auto& row : s.receta) {
        if (!row.ingredienteId || ids.count(*row.ingredienteId)) continue;
        const qint64 id = *row.ingredienteId;
        auto known = s.ingredienteNombres.find(id);
        Json ing = {{"id", id}, {"nombre", nullptr}};
        QString nombre = QStringLiteral("Ingrediente #") + QString::number(id);
        if (known != s.ingredienteNombres.end()) {
            ing["nombre"] = known->second.toStdString();
            nombre = known->second;
        }
        // The record has no "id" of its own, so ingredienteSucursalIdFromIngredienteId finds no
        // branch record for it. The name is also set at the top level because ingNombre, used by
        // the sort below, reads it there first.
        s.ingredientes.push_back(Json{{"ingrediente_id", id}, {"ingrediente", ing}, {"nombre", nombre.toStdString()}});
        // Keeps a second row with the same ingredient from adding a second record.
        ids.insert(id);
        added = true;
    }
    // The whole list is reordered only when something was added; otherwise the backend's order
    // stays.
    if (added) {
        std::vector<Json> list(s.ingredientes.begin(), s.ingredientes.end());
        // Plain code-unit order: upper case before lower case, as the lists are shown.
        std::stable_sort(list.begin(), list.end(),
                         [](const Json& a, const Json& b) { return ingNombre(a) < ingNombre(b); });
        s.ingredientes = Json::array();
        for (auto& j : list) s.ingredientes.push_back(std::move(j));
    }
}

double stockSucursalSeleccionada(const ProductoFormState& s, const QString& sucursalId) {
    if (sucursalId.trimmed().isEmpty()) return 0;
    if (!s.stocksPorSucursal.is_array()) return 0;
    for (const auto& row : s.stocksPorSucursal) {
        // Ids are compared as text, so 3 in the row matches "3" in the form. The first row of the
        // branch decides, and a missing or unreadable quantity counts as 0.
        if (textOf(row, "sucursal_id") == sucursalId) {
            const Json* v = member(row, "existencias");
            return v ? doubleOf(*v).value_or(0) : 0;
        }
    }
    return 0;
}

// An unlimited product or a service has no stock figure, so its text is blank and not "0". Needs
// sinLimite and tipo to be up to date.
void syncExistenciasFromSucursal(ProductoFormState& s, const QString& sucursalId) {
    if (!s.sinLimite && s.tipo != QLatin1String("Servicio")) {
        s.existencias = stockText(stockSucursalSeleccionada(s, sucursalId));
    } else {
        s.existencias.clear();
    }
}

// Returns the base id of the first offered ingredient that no recipe row uses yet, in list order,
// or no value once all are taken.
std::optional<qint64> siguienteIngredienteDisponible(const ProductoFormState& s) {
    const auto used = selectedIngredienteIds(s);
    for (const auto& rec : s.ingredientes) {
        const auto id = disponibleIngredienteId(rec);
        if (id && !used.count(*id)) return id;
    }
    return std::nullopt;
}

// An absent field and one sent empty both give an empty string. Use has to tell them apart, since
// in an edit an empty value clears the stored one.
QString FormBody::field(const QString& key) const {
    for (const auto& f : fields)
        if (f.first == key) return f.second;
    return QString();
}

bool FormBody::has(const QString& key) const {
    return std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.first == key; });
}

// Full http(s) addresses pass unchanged and other paths are placed under /imagenes/.
// "/storage/a/b.webp" and "storage/a/b.webp" both become baseUrl + "/imagenes/a/b.webp", as mid(9)
// and mid(8) cut off the prefix. A blank path gives an empty result.
QString catalogoImagenUrl(const QString& baseUrl, const Json& record) {
    QString text = textOf(record, "url");
    if (text.isEmpty()) text = textOf(record, "ruta");
    text = text.trimmed();
    if (text.isEmpty()) return QString();
    if (text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"))) return text;
    if (text.startsWith(QLatin1String("/imagenes/"))) return baseUrl + text;
    if (text.startsWith(QLatin1String("/storage/"))) return baseUrl + QStringLiteral("/imagenes/") + text.mid(9);
    if (text.startsWith(QLatin1String("storage/"))) return baseUrl + QStringLiteral("/imagenes/") + text.mid(8);
    return baseUrl + QStringLiteral("/imagenes/") + text;
}

// Checks only that both texts are filled; it does not test whether the price is a number.
bool camposValidos(const ProductoFormState& s) {
    return !s.nombre.trimmed().isEmpty() && !s.precio.trimmed().isEmpty();
}

// Returns the first problem as a message, or an empty string when the form can be saved. The state
// is not const because editing may replace recipe ids below. Recipe checks apply only to
// "Compuesto", and an empty recipe passes them.
QString validarGuardado(ProductoFormState& s, Modo modo) {
    if (isBlank(s.sucursalId)) return QStringLiteral("Seleccione una sucursal");
    if (s.tipo != QLatin1String("Servicio") && isBlank(s.unidadId)) return QStringLiteral("Seleccione la unidad");
    if (modo == Modo::Crear && isBlank(s.categoriaId)) return QStringLiteral("Seleccione la categoría");
    if (s.tipo != QLatin1String("Compuesto")) return QString();
    if (modo == Modo::Editar) {
        for (size_t i = 0; i < s.receta.size(); ++i) {
            auto& row = s.receta[i];
            // A row without an ingredient is passed over here because the second loop reports it
            // with its own message.
            if (!row.ingredienteId) continue;
            bool disponible = false;
            for (const auto& rec : s.ingredientes)
                if (disponibleIngredienteId(rec) == row.ingredienteId) disponible = true;
            if (disponible) continue;
            // The row's id is no base id in this branch's list, so it may be a branch record or
            // product id: with 12 as its base, 70 is rewritten to 12. Only an id that matches
            // nothing stops the save.
            const auto mapped = mapAnyToIngredienteId(s, *row.ingredienteId);
            if (!mapped) {
                return QStringLiteral("El ingrediente en la fila %1 no está disponible para esta sucursal. Reemplácelo.")
                    .arg(i + 1);
            }
            row.ingredienteId = mapped;
        }
    }
    std::set<int> seen;
    for (size_t i = 0; i < s.receta.size(); ++i) {
        const auto& row = s.receta[i];
        if (!row.ingredienteId) return QStringLiteral("Seleccione el ingrediente en la fila %1").arg(i + 1);
        // A missing quantity counts as 0, and 0.01 is the smallest accepted: 0.005 is refused too.
        if (row.cantidad.value_or(0) < 0.01) return QStringLiteral("La cantidad debe ser mayor a 0 en la fila %1").arg(i + 1);
        if (!seen.insert(*row.ingredienteId).second) return QStringLiteral("Hay ingredientes duplicados. Verifique la selección.");
    }
    return QString();
}

namespace {
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

void addAtributos(FormBody& b, const ProductoFormState& s) {
    // Sent even when there are no attribute rows, so the body always carries this marker.
    b.fields.append({QStringLiteral("atributos_presentes"), QStringLiteral("1")});
    for (size_t i = 0; i < s.atributosFilas.size(); ++i) {
        const auto& row = s.atributosFilas[i];
        const QString valor = row.valor.trimmed();
        const QString nombre = row.nombre.trimmed();
        if (valor.isEmpty()) continue;
        if (!row.atributoId && nombre.isEmpty()) continue;
        // The index is the row's position in the form, so skipped rows leave gaps: with row 1
        // blank, the keys are atributos[0] and atributos[2]. A known id is sent in place of the
        // name.
        const QString prefix = QStringLiteral("atributos[%1]").arg(i);
        if (row.atributoId) b.fields.append({prefix + QStringLiteral("[atributo_id]"), QString::number(*row.atributoId)});
        else b.fields.append({prefix + QStringLiteral("[nombre]"), nombre});
        b.fields.append({prefix + QStringLiteral("[valor]"), valor});
    }
}

void addFoto(FormBody& b, const ProductoFormState& s) {
    if (!s.foto) return;
    // Works on a copy because the state is const here and only the sent photo gets the default
    // name.
    ImageData foto = *s.foto;
    if (foto.name.isEmpty()) foto.name = QStringLiteral("producto.webp");
    b.foto = foto;
}

void addPrecios(FormBody& b, const ProductoFormState& s) {
    b.fields.append({QStringLiteral("nombre"), s.nombre.trimmed()});
    b.fields.append({QStringLiteral("descripcion"), s.descripcion.trimmed()});
    b.fields.append({QStringLiteral("codigo_barra"), s.codigoBarra.trimmed()});
    const QString compra = s.precioCompra.trimmed();
    // A blank purchase price goes out as "0", and a blank wholesale price as the normal price, so
    // neither field is ever sent empty while the price is filled.
    b.fields.append({QStringLiteral("precio_compra"), compra.isEmpty() ? QStringLiteral("0") : compra});
    const QString precio = s.precio.trimmed();
    b.fields.append({QStringLiteral("precio"), precio});
    const QString mayorista = s.precioMayorista.trimmed();
    b.fields.append({QStringLiteral("precio_mayorista"), mayorista.isEmpty() ? precio : mayorista});
}
}  // namespace

// Builds the body for a new product. Optional values left blank are mostly omitted, as there is no
// stored value to clear. It does no checking itself, so validarGuardado belongs before it.
FormBody construirBodyCrear(const ProductoFormState& s) {
    FormBody b;
    addPrecios(b, s);
    b.fields.append({QStringLiteral("sucursal_id"), s.sucursalId.value_or(QString()).trimmed()});
    b.fields.append({QStringLiteral("tipo"), s.tipo});
    b.fields.append({QStringLiteral("categoria_id"), s.categoriaId.value_or(QString()).trimmed()});
    if (!isBlank(s.marcaId)) b.fields.append({QStringLiteral("marca_id"), s.marcaId->trimmed()});
    if (s.impuestoId) b.fields.append({QStringLiteral("impuesto_id"), s.impuestoId->trimmed()});
    if (s.proveedorId && !s.proveedorId->isEmpty()) b.fields.append({QStringLiteral("proveedor_id"), s.proveedorId->trimmed()});
    b.fields.append({QStringLiteral("acumula_puntos"), flag(s.acumulaPuntos)});
    b.fields.append({QStringLiteral("publicado_catalogo"), flag(s.publicadoCatalogo)});
    b.fields.append({QStringLiteral("mostrar_precio_catalogo"), flag(s.mostrarPrecioCatalogo)});
    b.fields.append({QStringLiteral("mostrar_stock_catalogo"), flag(s.mostrarStockCatalogo)});
    b.fields.append({QStringLiteral("catalogo_destacado"), flag(s.catalogoDestacado)});
    if (!s.catalogoSlug.trimmed().isEmpty()) b.fields.append({QStringLiteral("catalogo_slug"), s.catalogoSlug.trimmed()});
    if (!s.descripcionCatalogo.trimmed().isEmpty())
        b.fields.append({QStringLiteral("descripcion_catalogo"), s.descripcionCatalogo.trimmed()});
    if (!s.precioCatalogo.trimmed().isEmpty()) b.fields.append({QStringLiteral("precio_catalogo"), s.precioCatalogo.trimmed()});
    // A service has no unit or stock, so fixed values replace whatever the form still holds from
    // an earlier type. An unlimited product likewise sends stock 0 and producible 0, whatever the
    // state says.
    if (s.tipo == QLatin1String("Servicio")) {
        b.fields.append({QStringLiteral("unidad_id"), QStringLiteral("0")});
        b.fields.append({QStringLiteral("sin_limite"), QStringLiteral("1")});
        b.fields.append({QStringLiteral("existencias"), QStringLiteral("0")});
        b.fields.append({QStringLiteral("producible"), QStringLiteral("0")});
    } else {
        if (s.unidadId) b.fields.append({QStringLiteral("unidad_id"), s.unidadId->trimmed()});
        if (s.sinLimite) {
            b.fields.append({QStringLiteral("sin_limite"), QStringLiteral("1")});
            b.fields.append({QStringLiteral("existencias"), QStringLiteral("0")});
            b.fields.append({QStringLiteral("producible"), QStringLiteral("0")});
        } else {
            const QString stock = s.existencias.trimmed();
            b.fields.append({QStringLiteral("sin_limite"), QStringLiteral("0")});
            b.fields.append({QStringLiteral("existencias"), stock.isEmpty() ? QStringLiteral("0") : stock});
            b.fields.append({QStringLiteral("producible"), flag(s.producible)});
        }
    }
    if (!s.comision.trimmed().isEmpty()) b.fields.append({QStringLiteral("comision"), s.comision.trimmed()});
    addAtributos(b, s);
    // Recipe rows left over from another type are not sent. Here a row names the base ingredient
    // plus the branch; an edit sends the branch record's id instead.
    if (s.tipo == QLatin1String("Compuesto") && !s.receta.empty()) {
        const QString sucursal = s.sucursalId.value_or(QString()).trimmed();
        for (size_t i = 0; i < s.receta.size(); ++i) {
            const auto& row = s.receta[i];
            const QString prefix = QStringLiteral("ingredientes[%1]").arg(i);
            b.fields.append({prefix + QStringLiteral("[ingrediente_id]"),
                             row.ingredienteId ? QString::number(*row.ingredienteId) : QString()});
            b.fields.append({prefix + QStringLiteral("[sucursal_id]"), sucursal});
            b.fields.append({prefix + QStringLiteral("[cantidad]"),
                             row.cantidad ? realText(*row.cantidad) : QStringLiteral("0")});
        }
    }
    addFoto(b, s);
    return b;
}

// Builds the body for an existing product. Unlike the create body it has no sucursal_id,
// existencias or sin_limite. A filled error means the body is incomplete and must not be sent.
FormBody construirBodyEditar(const ProductoFormState& s) {
    FormBody b;
    addPrecios(b, s);
    b.fields.append({QStringLiteral("tipo"), s.tipo});
    if (!isBlank(s.categoriaId)) b.fields.append({QStringLiteral("categoria_id"), s.categoriaId->trimmed()});
    // A choice set back to none goes as an empty value, which clears it on the backend;
    // leaving the key out would keep the old one.
    if (!isBlank(s.marcaId)) b.fields.append({QStringLiteral("marca_id"), s.marcaId->trimmed()});
    else if (s.original.marcaId) b.fields.append({QStringLiteral("marca_id"), QString()});
    if (s.impuestoId) b.fields.append({QStringLiteral("impuesto_id"), s.impuestoId->trimmed()});
    else if (s.original.impuestoId) b.fields.append({QStringLiteral("impuesto_id"), QString()});
    if (s.proveedorId && !s.proveedorId->isEmpty()) b.fields.append({QStringLiteral("proveedor_id"), s.proveedorId->trimmed()});
    else if (s.original.proveedorId) b.fields.append({QStringLiteral("proveedor_id"), QString()});
    b.fields.append({QStringLiteral("acumula_puntos"), flag(s.acumulaPuntos)});
    b.fields.append({QStringLiteral("producible"), flag(s.producible)});
    b.fields.append({QStringLiteral("publicado_catalogo"), flag(s.publicadoCatalogo)});
    b.fields.append({QStringLiteral("mostrar_precio_catalogo"), flag(s.mostrarPrecioCatalogo)});
    b.fields.append({QStringLiteral("mostrar_stock_catalogo"), flag(s.mostrarStockCatalogo)});
    b.fields.append({QStringLiteral("catalogo_destacado"), flag(s.catalogoDestacado)});
    const QString slug = s.catalogoSlug.trimmed();
    // With the slug "pan" stored and the field now blank, an empty catalogo_slug is sent; if there
    // was none before, the key is left out. precio_catalogo and comision follow the same rule.
    if (!slug.isEmpty() || s.original.catalogoSlug) b.fields.append({QStringLiteral("catalogo_slug"), slug});
    b.fields.append({QStringLiteral("descripcion_catalogo"), s.descripcionCatalogo.trimmed()});
    const QString precioCatalogo = s.precioCatalogo.trimmed();
    if (!precioCatalogo.isEmpty() || s.original.precioCatalogo)
        b.fields.append({QStringLiteral("precio_catalogo"), precioCatalogo});
    if (s.tipo == QLatin1String("Servicio")) b.fields.append({QStringLiteral("unidad_id"), QStringLiteral("0")});
    else if (s.unidadId) b.fields.append({QStringLiteral("unidad_id"), s.unidadId->trimmed()});
    const QString comision = s.comision.trimmed();
    if (!comision.isEmpty() || s.original.comision) b.fields.append({QStringLiteral("comision"), comision});
    addAtributos(b, s);
    if (s.tipo == QLatin1String("Compuesto") && !s.receta.empty()) {
        for (size_t i = 0; i < s.receta.size(); ++i) {
            const auto& row = s.receta[i];
            // The branch record id that came with the product is preferred; rows added in the form
            // have none and get it from the offered list through their base id.
            std::optional<qint64> sucursalIngrediente = row.ingredienteSucursalId;
            if (!sucursalIngrediente && row.ingredienteId)
                sucursalIngrediente = ingredienteSucursalIdFromIngredienteId(s, *row.ingredienteId);
            if (!sucursalIngrediente) {
                b.error = QStringLiteral("No se encontró el ingrediente en la sucursal (fila %1).").arg(i + 1);
                // Returns at once, so the body holds only the fields added so far and no photo.
                return b;
            }
            const QString prefix = QStringLiteral("ingredientes[%1]").arg(i);
            b.fields.append({prefix + QStringLiteral("[ingrediente_sucursal_id]"), QString::number(*sucursalIngrediente)});
            b.fields.append({prefix + QStringLiteral("[cantidad]"),
                             row.cantidad ? realText(*row.cantidad) : QStringLiteral("0")});
        }
    }
    addFoto(b, s);
    return b;
}

}  // namespace productos_form
