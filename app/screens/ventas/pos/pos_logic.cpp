/*
 * Converts between the loosely typed data around the sale screen and the typed values it works
 * with. Company and seller records come in as JSON, a reverted sale's lines as QVariant, and the
 * cart goes out as the JSON body of a sale. The functions keep no state between calls. Malformed
 * company fields fall back to defaults and unusable cart lines are dropped, whereas a seller
 * without an integer id throws. pos_totales supplies the base prices, the discount and the
 * rounding.
 */
#include "screens/ventas/pos/pos_logic.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/formatters.h"
#include "documents/pos_totales.h"
#include "models/empresas_model.h"
#include "models/json_readers.h"
#include "screens/ventas/pos/pos_state.h"

namespace pos_logic {

EmpresaFlags leerEmpresa(const Json& reply) {
    // Starts from the defaults, so a reply that is no object, or lacks the fields, gives an empty
    // activity, tips off and "exclusivo".
    EmpresaFlags f;
    const Json* r = &empresas_model::unwrapEmpresa(reply);
    if (!r->is_object()) return f;
    if (const auto a = r->find("actividad_economica"); a != r->end())
        f.actividadEconomica = json_readers::textOrEmpty(*a).trimmed();
    if (const auto p = r->find("propinas_habilitadas"); p != r->end()) {
        // Accepts JSON true as well as a value whose text is "1" or "true" in any letter case;
        // other values leave tips off.
        const QString t = json_readers::textOrEmpty(*p);
        f.propinasHabilitadas = (p->is_boolean() && p->get<bool>()) || t == QStringLiteral("1") ||
                                t.toLower() == QStringLiteral("true");
    }
    if (const auto m = r->find("modo_isv");
        m != r->end() && json_readers::textOrEmpty(*m).trimmed().toLower() == QStringLiteral("inclusivo"))
        f.modoIsv = QStringLiteral("inclusivo");
    return f;
}

double disponible(const productos_model::Producto& producto) {
    const double e = producto.existencias;
    // NaN and infinities also count as no stock.
    if (!std::isfinite(e) || e < 0) return 0;
    return e;
}

QString enteroTexto(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    // llround() has no usable result beyond the range of its integer type, so large values are
    // formatted directly. Below 1e15 halves round away from zero: 2.5 gives "3" and 2.4 gives "2".
    if (std::fabs(value) >= 1e15) return QString::number(value, 'f', 0);
    return QString::number(std::llround(value));
}

QString stockLabel(const productos_model::Producto& producto) {
    if (producto.sinLimite) return QStringLiteral("∞");
    return enteroTexto(disponible(producto));
}

NivelStock nivelStock(const productos_model::Producto& producto) {
    if (producto.sinLimite) return NivelStock::Alto;
    const double d = disponible(producto);
    // The limits are exclusive and use the unrounded stock: 10 is Medio, 10.4 is Alto and 2 is
    // Bajo.
    if (d > 10) return NivelStock::Alto;
    if (d > 2) return NivelStock::Medio;
    return NivelStock::Bajo;
}

// Returns indexes into `productos` in catalogue order, valid while that vector is unchanged.
// Category and search must both match; a blank search filters nothing out.
std::vector<int> filtrar(const std::vector<productos_model::Producto>& productos, const QString& busqueda,
                         std::optional<qint64> categoria) {
    const QString q = busqueda.trimmed().toLower();
    std::vector<int> out;
    out.reserve(productos.size());
    for (int i = 0; i < int(productos.size()); ++i) {
        const auto& p = productos[size_t(i)];
        if (categoria && p.categoriaId != *categoria) continue;
        if (!q.isEmpty() && !p.nombre.toLower().contains(q) && !p.codigoBarra.toLower().contains(q)) continue;
        out.push_back(i);
    }
    return out;
}

std::vector<cart_item::CartItem> itemsIniciales(const QVariantList& lineas,
                                                const std::vector<productos_model::Producto>& productos,
                                                bool clienteMayorista) {
    std::vector<cart_item::CartItem> out;
    for (const QVariant& v : lineas) {
        // A line may come as either container; a hash is copied into a map so that the lookups
        // below are written once.
        if (v.typeId() != QMetaType::QVariantMap && v.typeId() != QMetaType::QVariantHash) continue;
        QVariantMap m;
        if (v.typeId() == QMetaType::QVariantMap) {
            m = v.toMap();
        } else {
            const QVariantHash h = v.toHash();
            for (auto it = h.begin(); it != h.end(); ++it) m.insert(it.key(), it.value());
        }
        // `id` stands in when `producto_id` is absent or null. Reading through text accepts both
        // 12 and "12".
        QVariant idValue = m.value(QStringLiteral("producto_id"));
        if (!idValue.isValid() || idValue.isNull()) idValue = m.value(QStringLiteral("id"));
        bool ok = false;
        const qint64 id = idValue.toString().trimmed().toLongLong(&ok);
        if (!ok) continue;
        const productos_model::Producto* producto = nullptr;
        for (const auto& p : productos)
            if (p.id == id) {
                producto = &p;
                break;
            }
        if (!producto) continue;

        const QVariant c = m.value(QStringLiteral("cantidad"));
        qint64 cantidad = 1;
        if (Formatters::isNumber(c)) {
            // Fractions are cut off, not rounded: 2.9 gives 2, and 0.9 gives 0, which is skipped
            // below. The bound comes before the cast because converting a double outside the
            // qint64 range is undefined.
            const double d = std::trunc(c.toDouble());
            if (!std::isfinite(d) || std::fabs(d) > 9.0e15) continue;
            cantidad = qint64(d);
        } else if (c.isValid() && !c.isNull()) {
            bool okc = false;
            const qint64 n = c.toString().trimmed().toLongLong(&okc);
            // Text that is no whole number counts as 1, as does a missing quantity.
            cantidad = okc ? n : 1;
        }
        if (cantidad < 1) continue;

        const QVariant pv = m.value(QStringLiteral("precio"));
        bool okp = false;
        const double precio = pv.isValid() && !pv.isNull() ? pv.toString().trimmed().toDouble(&okp) : 0.0;
        // The product comes from the catalogue passed in; the line contributes just its quantity
        // and price.
        cart_item::CartItem item{*producto, cantidad, 0, false};
        // A readable price is kept and marked manual, even 0. Text such as "nan" converts but is
        // not finite, so it falls back to the base price, as a missing price does.
        if (okp && std::isfinite(precio)) {
            item.precio = precio;
            item.precioManual = true;
        } else {
            item.precio = pos_totales::precioBaseProducto(*producto, clienteMayorista);
        }
        // This check needs the final price and quantity, so it comes last.
        if (!pos_totales::lineaCents(item)) continue;
        out.push_back(std::move(item));
    }
    return out;
}

QString nombreVendedor(const Json& vendedor) {
    auto part = [&](const char* key) {
        if (!vendedor.is_object()) return QString();
        const auto it = vendedor.find(key);
        return it == vendedor.end() ? QString() : json_readers::textOrEmpty(*it);
    };
    // trimmed() also drops the separating space when one of the two parts is missing.
    return (part("nombre") + QLatin1Char(' ') + part("apellido")).trimmed();
}

qint64 usuarioIdVendedor(const Json& vendedor) {
    if (vendedor.is_object()) {
        const auto it = vendedor.find("usuario_id");
        // A number in quotes, or one with a decimal point such as 7.0, is not an integer here and
        // leads to the throw.
        if (it != vendedor.end() && it->is_number_integer()) return it->get<qint64>();
    }
    throw std::invalid_argument("usuario_id no es un entero");
}

std::optional<qint64> vendedorInicial(const std::vector<Json>& vendedores, std::optional<qint64> usuario) {
    if (vendedores.empty()) return std::nullopt;
    // The scan stops at the match, so a malformed seller standing before it throws. Without a user
    // the first seller is taken.
    if (usuario)
        for (const Json& v : vendedores)
            if (usuarioIdVendedor(v) == *usuario) return *usuario;
    return usuarioIdVendedor(vendedores.front());
}

Json cuerpoVenta(const PosState& s) {
    Json body = Json::object();
    // mesa_id and cliente_id are sent as null when unset, while vendedor_id is left out
    // altogether.
    body["mesa_id"] = s.mesaId ? Json(*s.mesaId) : Json(nullptr);
    body["cliente_id"] = s.clienteId ? Json(*s.clienteId) : Json(nullptr);
    if (s.vendedorId) body["vendedor_id"] = *s.vendedorId;
    body["notas"] = nullptr;
    body["tipo_documento"] = s.tipoDocumento.toStdString();
    body["propina"] = pos_totales::round2(s.propina);
    // The discount is already in the line prices, so the body has no field of its own for it.
    body["items"] = itemsJson(s.items, s.descuentoGlobal);
    return body;
}

Json itemsJson(const std::vector<cart_item::CartItem>& items, double descuentoGlobal) {
    Json out = Json::array();
    for (const auto& item : pos_totales::lineasConDescuento(items, descuentoGlobal)) {
        Json line = Json::object();
        line["producto_id"] = item.producto.id;
        line["cantidad"] = item.cantidad;
        line["precio"] = pos_totales::round2(item.precio);
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace pos_logic
