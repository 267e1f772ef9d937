/*
 * Turns the home dashboard's JSON reply into plain structs. DashboardResumen::fromMap is the entry
 * point: it checks that the reply is an object, then hands each list to objectList, which calls
 * the element type's own fromMap. Missing or unreadable values become 0, an empty text, an empty
 * list or, for dates, the current time, so one bad value does not lose the rest.
 */
#include "models/dashboard_model.h"
#include "core/honduras_clock.h"

#include "models/json_readers.h"

using namespace json_readers;

namespace dashboard_model {

namespace {
double real(const Json* v) { return tolerantReal(v).value_or(0.0); }

QString text(const Json& json, std::initializer_list<std::string_view> keys) {
    const Json* v = firstField(json, keys);
    return v ? textForm(*v) : QString();
}

template <class T>
std::vector<T> objectList(const Json* v) {
    std::vector<T> out;
    if (!v || !v->is_array()) return out;
    for (const Json& e : *v)
        if (e.is_object()) out.push_back(T::fromMap(e));
    return out;
}

// The result refers either into `json` or to the shared static empty object, so callers can look
// up keys in it without a null check while `json` lives.
const Json& objectOrEmpty(const Json& json, const char* key) {
    static const Json empty = Json::object();
    const Json* v = field(json, key);
    return v && v->is_object() ? *v : empty;
}
}  // namespace

DashboardSeriePoint DashboardSeriePoint::fromMap(const Json& json) {
    DashboardSeriePoint p;
    std::optional<QDateTime> fecha;
    if (const Json* f = field(json, "fecha")) fecha = parseIsoDateTime(textForm(*f));
    p.fecha = fecha ? *fecha : HondurasClock::now();  // read by its fields: Honduras's wall clock
    p.total = real(field(json, "total"));
    return p;
}

QString DashboardSeriePoint::label() const { return fecha.toString(QStringLiteral("dd/MM")); }

DashboardTopCliente DashboardTopCliente::fromMap(const Json& json) {
    DashboardTopCliente c;
    c.nombre = text(json, {"cliente", "nombre"});
    c.total = real(field(json, "total"));
    // A whole real counts too: 3.0 is read as 3, while 2.5 gives 0.
    c.cantidad = tolerantCount(firstField(json, {"cantidad", "ventas", "conteo"})).value_or(0);
    return c;
}

DashboardTopProducto DashboardTopProducto::fromMap(const Json& json) {
    DashboardTopProducto p;
    p.nombre = text(json, {"producto", "nombre"});
    p.total = real(field(json, "total"));
    p.cantidad = real(firstField(json, {"cantidad", "unidades"}));
    return p;
}

DashboardResumen DashboardResumen::fromMap(const Json& json) {
    requireObject(json, "Resumen del panel");
    const Json& ventas = objectOrEmpty(json, "ventas");
    const Json& finanzas = objectOrEmpty(json, "finanzas");
    // A non-null value in the group wins even when it does not read as a number; the result is
    // then 0 and the flat key is not tried.
    auto grouped = [&](const Json& group, const char* key) {
        const Json* v = field(group, key);
        return v ? v : field(json, key);
    };
    DashboardResumen r;
    const Json* series = field(ventas, "series");
    r.series = objectList<DashboardSeriePoint>(series ? series : field(json, "ventas_series"));
    r.ingresos = real(grouped(finanzas, "ingresos"));
    r.egresos = real(grouped(finanzas, "egresos"));
    r.topClientes = objectList<DashboardTopCliente>(field(json, "top_clientes"));
    r.topProductos = objectList<DashboardTopProducto>(field(json, "top_productos"));
    return r;
}

}  // namespace dashboard_model
