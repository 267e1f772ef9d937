#include "models/compras_model.h"
#include "core/honduras_clock.h"

#include "models/json_readers.h"

using namespace json_readers;

namespace compras_model {

namespace {
// Shared by the two small id and name records. T is filled by position, so its members must stay
// in the order id, nombre; the record name only serves the error text.
template <class T>
T readIdName(const Json& json, const char* rec) {
    requireObject(json, rec);
    return T{optionalInteger(json, "id", rec), optionalText(json, "nombre", rec)};
}

// Leaves out unset members instead of writing null, so a record with neither gives an empty
// object.
Json writeIdName(const std::optional<qint64>& id, const std::optional<QString>& nombre) {
    Json out = Json::object();
    if (id) out["id"] = *id;
    if (nombre) out["nombre"] = nombre->toStdString();
    return out;
}

// Dart-like diagnostic text of a date-time: "2024-03-05 14:30:00.000" (+ "Z" for UTC).
QString showDate(const QDateTime& d) {
    QString out = d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Only a date held as UTC gets the mark; local time and a fixed offset print without one, so
    // their zone cannot be told from this text.
    if (d.timeSpec() == Qt::UTC) out += QLatin1Char('Z');
    return out;
}
}  // namespace

Proveedor Proveedor::fromJson(const Json& json) { return readIdName<Proveedor>(json, "Proveedor de compra"); }
Json Proveedor::toJson() const { return writeIdName(id, nombre); }
Sucursal Sucursal::fromJson(const Json& json) { return readIdName<Sucursal>(json, "Sucursal de compra"); }
Json Sucursal::toJson() const { return writeIdName(id, nombre); }

double Compras::toDouble(const Json* value) {
    if (!value || value->is_null()) return 0;
    return tolerantReal(value).value_or(0.0);
}

QDateTime Compras::parseDate(const Json* value) {
    if (!value || value->is_null()) return HondurasClock::nowUtc();
    // A text that is present but unreadable must not fall back to the current time, since the
    // purchase would then silently carry a wrong date.
    if (auto d = parseIsoDateTime(textForm(*value))) return *d;
    throw JsonReadError(QStringLiteral("Compra: el campo \"fecha\" no es una fecha válida: %1").arg(textForm(*value)));
}

DetalleCompra DetalleCompra::fromJson(const Json& json) {
    constexpr const char* rec = "Detalle de compra";
    requireObject(json, rec);
    DetalleCompra d;
    d.id = optionalInteger(json, "id", rec);
    d.compraId = requireInteger(json, "compra_id", rec);
    d.productoId = optionalInteger(json, "producto_id", rec);
    // The three amounts are independent: with cantidad 2, precio 10 and no subtotal, the subtotal
    // stays 0, not 20.
    d.cantidad = Compras::toDouble(field(json, "cantidad"));
    d.precio = Compras::toDouble(field(json, "precio"));
    d.subtotal = Compras::toDouble(field(json, "subtotal"));
    return d;
}

Json DetalleCompra::toJson() const {
    Json out = Json::object();
    if (id) out["id"] = *id;
    out["compra_id"] = compraId;
    if (productoId) out["producto_id"] = *productoId;
    out["cantidad"] = cantidad;
    out["precio"] = precio;
    out["subtotal"] = subtotal;
    return out;
}

Compras Compras::fromJson(const Json& json) {
    constexpr const char* rec = "Compra";
    requireObject(json, rec);
    Compras c;
    c.id = optionalInteger(json, "id", rec);
    c.proveedorId = requireInteger(json, "proveedor_id", rec);
    c.fecha = parseDate(field(json, "fecha"));
    c.total = toDouble(field(json, "total"));
    // An absent receipt becomes an empty text, and toJson then writes it as "" and not as null.
    c.comprobante = optionalText(json, "comprobante", rec).value_or(QString());
    c.sucursalId = requireInteger(json, "sucursal_id", rec);
    if (const Json* p = field(json, "proveedor")) {
        // Checked here so that the error names the purchase and its field, before the nested
        // reader would report the value under its own record name.
        if (!p->is_object()) fail(rec, "proveedor", QStringLiteral("objeto"), *p);
        c.proveedor = Proveedor::fromJson(*p);
    }
    if (const Json* s = field(json, "sucursal")) {
        if (!s->is_object()) fail(rec, "sucursal", QStringLiteral("objeto"), *s);
        c.sucursal = Sucursal::fromJson(*s);
    }
    if (const Json* d = field(json, "detalle")) {
        // The list check has to come before the loop, because iterating a JSON object would walk
        // its values as if they were lines.
        if (!d->is_array()) fail(rec, "detalle", QStringLiteral("lista"), *d);
        c.detalle.reserve(d->size());
        for (const Json& line : *d) {
            if (!line.is_object()) fail(rec, "detalle", QStringLiteral("lista de objetos"), line);
            c.detalle.push_back(DetalleCompra::fromJson(line));
        }
    }
    return c;
}

Json Compras::toJson() const {
    Json out = Json::object();
    if (id) out["id"] = *id;
    out["proveedor_id"] = proveedorId;
    out["fecha"] = isoText(fecha).toStdString();
    out["total"] = total;
    out["comprobante"] = comprobante.toStdString();
    out["sucursal_id"] = sucursalId;
    if (proveedor) out["proveedor"] = proveedor->toJson();
    if (sucursal) out["sucursal"] = sucursal->toJson();
    // Starts as an explicit array so that a purchase without lines writes [] and not null.
    Json lines = Json::array();
    for (const auto& d : detalle) lines.push_back(d.toJson());
    out["detalle"] = std::move(lines);
    return out;
}

QString Compras::toString() const {
    // All values go into a single arg call, which substitutes them in one pass. With chained
    // calls, a receipt text containing "%1" would itself be taken as a placeholder.
    return QStringLiteral("Compras(id: %1, proveedorId: %2, fecha: %3, total: %4, comprobante: %5, sucursalId: %6, "
                          "detalleCount: %7)")
        .arg(showOptional(id), QString::number(proveedorId), showDate(fecha), showReal(total), comprobante,
             QString::number(sucursalId), QString::number(detalle.size()));
}

}  // namespace compras_model
