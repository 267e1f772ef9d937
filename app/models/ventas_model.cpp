/*
 * Reads sales and pages of sales from JSON. VentasResponse::fromJson first checks the page's outer
 * shape, then turns each row into a Venta and last takes the paging numbers from `meta`. The sale
 * reader is mixed: amounts and dates fall back to a default, while a wrong kind in certain texts
 * or nested objects fails the sale and with it the whole page.
 */
#include "models/ventas_model.h"

#include "models/json_readers.h"

using namespace json_readers;

namespace ventas_model {

namespace {
constexpr const char* kVenta = "Venta";

// A total of 0 can therefore mean a real zero, a missing value or one that could not be read.
double tolerantRealOrZero(const Json* v) { return numberOrTextReal(v).value_or(0.0); }

// Lenient: a value that is not text gives none instead of an error, so a bad date does not lose
// the sale.
std::optional<QDateTime> dateTimeOf(const Json* v) {
    if (!v || !v->is_string()) return std::nullopt;
    return parseIsoDateTime(textForm(*v));
}

// A missing object gives none, but one of another kind fails. The joined path, such as
// "cliente.nombre", is passed as the record name so that an error tells which nested name was
// wrong.
std::optional<QString> nameInside(const Json& json, const char* object, const char* key) {
    const Json* inner = field(json, object);
    if (!inner) return std::nullopt;
    if (!inner->is_object()) fail(kVenta, object, QStringLiteral("objeto"), *inner);
    const QString path = QString::fromUtf8(object) + QLatin1Char('.') + QString::fromUtf8(key);
    return optionalText(*inner, key, path.toUtf8().constData());
}
}  // namespace

Venta Venta::fromJson(const Json& json) {
    requireObject(json, kVenta);
    Venta v;
    // Going through the text form accepts both 15 and "15" as 15.
    if (const Json* id = field(json, "id")) v.id = parseInteger(textForm(*id)).value_or(0);
    v.numeroFactura = optionalText(json, "numero_factura", kVenta).value_or(QString());
    v.estado = optionalText(json, "estado", kVenta).value_or(QString());
    v.total = tolerantRealOrZero(field(json, "total"));
    v.condicionPago = tolerantText(field(json, "condicion_pago"));
    v.estadoCobro = tolerantText(field(json, "estado_cobro"));
    v.saldoPendiente = tolerantRealOrZero(field(json, "saldo_pendiente"));
    v.fecha = dateTimeOf(field(json, "fecha"));
    v.clienteNombre = nameInside(json, "cliente", "nombre");
    v.sucursalNombre = nameInside(json, "sucursal", "nombre");
    v.vendedorNombre = nameInside(json, "vendedor", "name");
    v.notas = optionalText(json, "notas", kVenta);
    v.updatedAt = dateTimeOf(field(json, "updated_at"));
    return v;
}

VentasResponse VentasResponse::fromJson(const Json& json) {
    constexpr const char* rec = "Página de ventas";
    requireObject(json, rec);
    const Json* data = field(json, "data");
    if (!data || !data->is_array()) fail(rec, "data", QStringLiteral("lista"), data ? *data : Json());
    const Json* meta = field(json, "meta");
    if (!meta || !meta->is_object()) fail(rec, "meta", QStringLiteral("objeto"), meta ? *meta : Json());
    VentasResponse r;
    r.data.reserve(data->size());
    for (const Json& row : *data) {
        // Checked before Venta::fromJson so that the error names the page's `data` and not a sale.
        if (!row.is_object()) fail(rec, "data", QStringLiteral("lista de objetos"), row);
        r.data.push_back(Venta::fromJson(row));
    }
    r.currentPage = requireInteger(*meta, "current_page", rec);
    r.lastPage = requireInteger(*meta, "last_page", rec);
    r.total = requireInteger(*meta, "total", rec);
    return r;
}

}  // namespace ventas_model
