/*
 * Computes cart changes and reads the start-up lists, without access to the screen or its state.
 * Stock is compared with the quantity a line would reach, not with the single unit being added.
 * The readers find their list through lista and leave out entries whose parsing throws, so none
 * means there was no list, while an empty vector means the list held nothing usable.
 */
#include "screens/ventas/pos/pos_carrito.h"

#include "core/json_cast.h"
#include "screens/ventas/pos/pos_logic.h"

namespace pos_carrito {

namespace {
// The number shown comes from pos_logic::disponible, while the checks below compare `existencias`
// directly.
QString sinExistencias(const productos_model::Producto& p) {
    return QStringLiteral("No hay existencias suficientes. Disponible: ") +
           pos_logic::enteroTexto(pos_logic::disponible(p));
}
}  // namespace

// A product already in the cart gets its first matching line raised, and `precioBase` is then not
// used. The stock checked is that of the product passed in, not of the copy held in the line.
Cambio agregar(const std::vector<cart_item::CartItem>& items, const productos_model::Producto& producto,
               double precioBase) {
    Cambio c{items, {}};
    int found = -1;
    for (int i = 0; i < int(c.items.size()); ++i)
        if (c.items[size_t(i)].producto.id == producto.id) {
            found = i;
            break;
        }
    const qint64 n = found < 0 ? 0 : c.items[size_t(found)].cantidad;
    // With 2.5 in stock a second unit passes (2.5 >= 2) and a third is refused (2.5 < 3). The
    // refusal returns the original lines.
    if (!producto.sinLimite && producto.existencias < double(n + 1)) return {items, sinExistencias(producto)};
    if (found < 0) c.items.push_back({producto, 1, precioBase, false});
    else c.items[size_t(found)] = c.items[size_t(found)].copyWith(n + 1);
    return c;
}

// Checks the stock in the line's own copy of the product, which may be older than the catalogue's.
Cambio incrementar(const std::vector<cart_item::CartItem>& items, int index) {
    Cambio c{items, {}};
    // An index outside the cart changes nothing and gives no error text.
    if (index < 0 || index >= int(items.size())) return c;
    auto& line = c.items[size_t(index)];
    const qint64 q = line.cantidad + 1;
    if (!line.producto.sinLimite && line.producto.existencias < double(q)) return {items, sinExistencias(line.producto)};
    line = line.copyWith(q);
    return c;
}

std::vector<cart_item::CartItem> decrementar(const std::vector<cart_item::CartItem>& items, int index) {
    auto out = items;
    if (index < 0 || index >= int(out.size())) return out;
    const qint64 q = out[size_t(index)].cantidad - 1;
    // A quantity of 1 falls to 0 and the line is erased, which moves the following lines down by
    // one index.
    if (q <= 0) out.erase(out.begin() + index);
    else out[size_t(index)] = out[size_t(index)].copyWith(q);
    return out;
}

std::vector<cart_item::CartItem> quitar(const std::vector<cart_item::CartItem>& items, int index) {
    auto out = items;
    // An index outside the cart leaves the copy whole.
    if (index >= 0 && index < int(out.size())) out.erase(out.begin() + index);
    return out;
}

// Gives one text per entry, in order; an entry that is no object still yields "Combo".
QStringList lineasCombos(const std::vector<Json>& combosAplicados) {
    QStringList out;
    for (const Json& c : combosAplicados) {
        QString name = QStringLiteral("Combo");
        qint64 times = 0;
        if (c.is_object()) {
            if (const auto n = c.find("name"); n != c.end() && n->is_string()) name = QString::fromStdString(n->get<std::string>());
            // The count may come as 3, " 3 " or 3.0, which all give " x3". A fraction such as 2.5
            // or a text that is no number leaves 0, so only the name is shown.
            if (const auto tt = c.find("times"); tt != c.end()) {
                if (tt->is_number_integer()) times = tt->get<qint64>();
                else if (tt->is_string()) times = QString::fromStdString(tt->get<std::string>()).trimmed().toLongLong();
                else if (tt->is_number_float() && std::isfinite(tt->get<double>()) &&
                         std::trunc(tt->get<double>()) == tt->get<double>())
                    times = qint64(tt->get<double>());
            }
        }
        out << (times >= 2 ? name + QStringLiteral(" x") + QString::number(times) : name);
    }
    return out;
}

// The result points into `reply`, so the reply must outlive it; do not pass a temporary and keep
// the pointer.
const Json* lista(const Json& reply, const char* key) {
    if (!reply.is_object()) return nullptr;
    const auto it = reply.find(key);
    return it != reply.end() && it->is_array() ? &*it : nullptr;
}

std::optional<std::vector<productos_model::Producto>> leerProductos(const Json& reply) {
    const Json* l = lista(reply, "productos");
    if (!l) return std::nullopt;
    std::vector<productos_model::Producto> out;
    out.reserve(l->size());
    for (const Json& e : *l) {
        // An entry that cannot be read is left out; the rest of the catalogue loads.
        if (!e.is_object()) continue;
        try {
            // normalizeJson runs inside the try too, so its exceptions also cost only this entry.
            out.push_back(productos_model::Producto::fromJson(normalizeJson(e)));
        } catch (const std::exception&) {
        }
    }
    return out;
}

std::optional<std::vector<categorias_model::Categoria>> leerCategorias(const Json& reply) {
    const Json* l = lista(reply, "categorias");
    if (!l) return std::nullopt;
    std::vector<categorias_model::Categoria> out;
    for (const Json& e : *l) {
        try {
            // Entries go to fromJson as they came, without the object check and normalizeJson used
            // for products and customers.
            out.push_back(categorias_model::Categoria::fromJson(e));
        } catch (const std::exception&) {
        }
    }
    return out;
}

std::optional<std::vector<clientes_model::Cliente>> leerClientes(const Json& reply) {
    const Json* l = lista(reply, "clientes");
    if (!l) return std::nullopt;
    std::vector<clientes_model::Cliente> out;
    for (const Json& e : *l) {
        if (!e.is_object()) continue;
        try {
            // Read like the products: one unreadable customer does not cost the others.
            out.push_back(clientes_model::Cliente::fromJson(normalizeJson(e)));
        } catch (const std::exception&) {
        }
    }
    return out;
}

}  // namespace pos_carrito
