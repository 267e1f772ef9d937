/*
 * Turns the JSON of a product reply into the texts the detail page displays, without touching a
 * widget. leerDetalle() splits the reply into record, recipe and branch stock; filasDatos(),
 * lineasStock() and lineasReceta() format those parts, and the other functions work out the
 * picture and logo addresses, whether stock can be moved and the way back to the list. Members are
 * read through helpers that give a null for what is absent, so a gap becomes a dash, a zero or
 * another fallback instead of an error. Nothing is remembered between calls.
 */
#include "screens/productos/detalle/ver_producto_datos.h"

#include <QStringList>

#include "core/foto_url.h"
#include "core/route_location.h"
#include "screens/productos/formulario/producto_form_state.h"
#include "core/formatters.h"
#include "models/empresas_model.h"

namespace ver_producto {

using productos_form::jsonText;
using productos_form::member;
using productos_form::textOf;

namespace {

// Static, so that en() can return a reference, and filasDatos() keep a pointer, that stays valid
// after the call.
const Json& nulo() {
    static const Json n;
    return n;
}

// The member of an object, or null.
const Json& en(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    return v ? *v : nulo();
}

// `nombre` of a related record; null when the record or its name is missing.
const Json* nombreDe(const Json& obj, const char* key) { return member(en(obj, key), "nombre"); }

// Unreadable values count as 0, so an odd branch entry adds nothing to the total and the others
// still count.
double aNumero(const Json& v) { return Formatters::_toDouble(v).value_or(0.0); }

bool esMenosUno(const Json& v) {
    const auto n = Formatters::_toDouble(v);
    return n && *n == -1.0;
}

}  // namespace

QString numero(const Json& value) {
    QString t = Formatters::formatNumber(aNumero(value), QStringLiteral("#,##0.00"));
    // The en_US form swapped into the Spanish one: "1,234.50" -> "1.234,50".
    for (QChar& c : t) {
        // A single pass with else-if swaps a character at most once. Two replace passes would turn
        // "1,234.50" into "1.234.50" and then into "1,234,50".
        if (c == QLatin1Char(',')) c = QLatin1Char('.');
        else if (c == QLatin1Char('.')) c = QLatin1Char(',');
    }
    return t;
}

QString textoCampo(const Json& obj, const char* key) { return textOf(obj, key); }

QString valorFila(const Json* value) {
    if (!value || value->is_null()) return QStringLiteral("-");
    return jsonText(*value);
}

QString buildFotoUrl(const QString& baseUrl, const Json& value) {
    const QString text = value.is_null() ? QString() : jsonText(value);
    if (text.isEmpty()) return QString::fromLatin1(kPlaceholderAsset);
    return fotoUrl(baseUrl, text);
}

std::optional<QString> fotoProducto(const QString& baseUrl, const Json& producto) {
    // A foto found here settles the matter: if its text is empty the result is the placeholder,
    // and imagen is not tried.
    if (const Json* foto = member(producto, "foto")) return buildFotoUrl(baseUrl, *foto);
    if (const Json* imagen = member(producto, "imagen")) return buildFotoUrl(baseUrl, *imagen);
    return std::nullopt;
}

std::optional<Json> extractEmpresaMap(const Json& reply) {
    if (!reply.is_object()) return std::nullopt;
    return empresas_model::unwrapEmpresa(reply);
}

QString logoUrl(const QString& baseUrl, const Json& empresa) {
    const Json* logo = member(empresa, "logo_ticket");
    if (!logo) return QString();
    const QString text = jsonText(*logo);
    if (text.isEmpty()) return QString();
    return baseUrl + QStringLiteral("/imagenes/") + text;
}

std::optional<Detalle> leerDetalle(const Json& reply) {
    if (!reply.is_object()) return std::nullopt;
    Detalle d;
    // Without a producto member the whole reply is taken as the record. Recipe and stock are read
    // from the reply's top level in both cases.
    if (const Json* p = member(reply, "producto")) {
        if (!p->is_object()) return std::nullopt;
        d.producto = *p;
    } else {
        d.producto = reply;
    }
    // Anything but an array leaves the empty default in place, so callers can iterate over it
    // without a check.
    if (const Json* i = member(reply, "ingredientes"); i && i->is_array()) d.ingredientes = *i;
    if (const Json* s = member(reply, "stocks_por_sucursal"); s && s->is_array()) d.stocks = *s;
    return d;
}

bool esServicio(const Json& producto) { return textOf(producto, "tipo") == QLatin1String("Servicio"); }
bool esCompuesto(const Json& producto) { return textOf(producto, "tipo") == QLatin1String("Compuesto"); }

// A text "-1" means no limit just as the number does; the list reads it the same way.
bool sinStock(const Json& producto) { return esServicio(producto) || esMenosUno(en(producto, "existencias")); }

// The object test is needed because a null record has neither a type nor a -1, so sinStock() alone
// would let it through.
bool puedeTransferir(const Json& producto) { return producto.is_object() && !sinStock(producto); }

// The labels double as keys: the screen looks each one up among the rows it built, so a label
// changed here alone leaves its row without a value.
QList<QPair<QString, QString>> filasDatos(const Json& producto, const Json& stocks) {
    QList<QPair<QString, QString>> filas;
    auto fila = [&](const char* etiqueta, const QString& valor) { filas.append({QString::fromUtf8(etiqueta), valor}); };

    fila("ID", valorFila(member(producto, "id")));
    fila("Código", valorFila(member(producto, "codigo_barra")));
    fila("Precio compra", numero(en(producto, "precio_compra")));
    fila("Precio", numero(en(producto, "precio")));
    fila("Tipo", textOf(producto, "tipo"));

    QString existencias;
    if (sinStock(producto)) {
        existencias = QStringLiteral("Sin Stock");
    } else {
        existencias = numero(en(producto, "existencias"));
        // The symbol is preferred to the unit's name: 12.5 with the symbol "kg" reads "12,50 kg".
        // With neither, the number stands alone.
        const Json* simbolo = member(en(producto, "unidades"), "simbolo");
        const Json* unidad = simbolo ? simbolo : nombreDe(producto, "unidades");
        const QString u = unidad ? jsonText(*unidad) : QString();
        if (!u.isEmpty()) existencias += QLatin1Char(' ') + u;
    }
    fila("Existencias actuales", existencias);

    double total = 0;
    qsizetype cuenta = 0;
    if (stocks.is_array()) {
        cuenta = qsizetype(stocks.size());
        for (const Json& s : stocks) total += aNumero(en(s, "existencias"));
    }
    // Wrapped in Json so that the sum gets the same format as the other amounts: branches with 10
    // and 2.5 give "12,50".
    fila("Stock total", numero(Json(total)));
    fila("Sucursales con stock", QString::number(cuenta));
    fila("Sucursal actual", valorFila(nombreDe(producto, "sucursales")));
    fila("Categoría", valorFila(nombreDe(producto, "categorias")));

    // The brand is tried in this order: marcas.nombre, marca.nombre, marca_nombre, marca as plain
    // text or number, and last marca_id. A record that has just the id therefore shows the id
    // instead of a dash.
    const Json* marca = nombreDe(producto, "marcas");
    if (!marca) {
        const Json& m = en(producto, "marca");
        if (m.is_object()) marca = member(m, "nombre");
    }
    if (!marca) marca = member(producto, "marca_nombre");
    if (!marca) {
        const Json& m = en(producto, "marca");
        // m refers into producto or to the static null, so its address is still good after this
        // block.
        if (m.is_string() || m.is_number()) marca = &m;
    }
    if (!marca) marca = member(producto, "marca_id");
    fila("Marca", valorFila(marca));

    const Json* proveedor = nombreDe(producto, "proveedor");
    if (!proveedor) proveedor = nombreDe(producto, "proveedores");
    fila("Proveedor", valorFila(proveedor));
    fila("Unidad", valorFila(nombreDe(producto, "unidades")));
    fila("Impuesto", valorFila(nombreDe(producto, "impuestos")));

    const Json& puntos = en(producto, "acumula_puntos");
    // Just a JSON true gives "Sí". The type is tested first because get<bool>() throws on a value
    // of another type.
    fila("Acumula Puntos", puntos.is_boolean() && puntos.get<bool>() ? QStringLiteral("Sí") : QStringLiteral("No"));
    return filas;
}

QList<LineaStock> lineasStock(const Json& stocks) {
    QList<LineaStock> out;
    if (!stocks.is_array()) return out;
    for (const Json& s : stocks) {
        LineaStock l;
        const Json& sucursal = en(s, "sucursal");
        const Json* nombre = sucursal.is_object() ? member(sucursal, "nombre") : nullptr;
        l.sucursal = nombre ? jsonText(*nombre) : QStringLiteral("Sucursal");
        const auto minimo = Formatters::_toDouble(en(s, "stock_minimo"));
        // Going through double gives a whole minimum a decimal, so 5 is shown as "5.0".
        if (minimo && *minimo > 0) l.minimo = QStringLiteral("Stock mínimo: ") + jsonText(Json(*minimo));
        l.existencias = numero(en(s, "existencias"));
        out.append(l);
    }
    return out;
}

QList<LineaReceta> lineasReceta(const Json& ingredientes) {
    QList<LineaReceta> out;
    if (!ingredientes.is_array()) return out;
    for (const Json& i : ingredientes) {
        LineaReceta l;
        // The name may sit on the line itself or in a nested ingrediente or producto record; the
        // first one found wins.
        const Json* nombre = member(i, "nombre");
        if (!nombre) nombre = nombreDe(i, "ingrediente");
        if (!nombre) nombre = nombreDe(i, "producto");
        l.nombre = nombre ? jsonText(*nombre) : QStringLiteral("-");

        const Json* cantidad = member(i, "cantidad");
        if (!cantidad) cantidad = member(en(i, "pivot"), "cantidad");
        if (!cantidad) cantidad = member(i, "cant");
        l.cantidad = cantidad ? jsonText(*cantidad) : QStringLiteral("-");

        const Json* unidad = member(i, "unidad");
        // A unit sent as a record shows its name, not the record's text.
        if (unidad && unidad->is_object()) unidad = member(*unidad, "nombre");
        // Also reached when the unit was a record without a name, since the step above then leaves
        // a null pointer.
        if (!unidad) unidad = nombreDe(i, "unidades");
        l.unidad = unidad ? jsonText(*unidad) : QString();
        out.append(l);
    }
    return out;
}

QString caminoDeVuelta(const Query& query) {
    auto valor = [&](const QString& key) -> std::optional<QString> {
        // With a repeated key the first value wins.
        for (const auto& [k, v] : query)
            if (k == key) return v;
        return std::nullopt;
    };
    const bool global = valor(QStringLiteral("origen")) == QStringLiteral("consulta-global");
    RouteLocation vuelta;
    vuelta.path = global ? QStringLiteral("/productos/consulta-global") : QStringLiteral("/productos");
    // This fixed list sets the order and drops other keys, origen included. With
    // origen=consulta-global, page=2 and sucursal=3, the result is the global path with page=2
    // alone.
    for (const char* key : {"page", "busqueda", "sucursal", "categoria", "marca", "orden"}) {
        const QString k = QString::fromLatin1(key);
        if (global && k == QLatin1String("sucursal")) continue;
        const auto v = valor(k);
        // Trimming serves the blank test; the value itself goes back with its spaces.
        if (v && !v->trimmed().isEmpty()) vuelta.query.append({k, *v});
    }
    return vuelta.toString();
}

}  // namespace ver_producto
