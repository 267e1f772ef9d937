/*
 * Reads and writes a damaged stock record, and supplies the texts and colours that show its state.
 * Reading fills gaps with defaults: missing codes become PRODUCTO, RECIBIDO and PENDIENTE, and
 * missing dates become the time given by the caller. Only the shape of the nested objects is
 * enforced here. The display helpers take plain codes, and a code they do not know still gives a
 * result: its own text, or grey.
 */
#include "models/damaged_stock_model.h"

#include <QHash>
#include <QRegularExpression>

#include "models/json_readers.h"
#include "models/productos_model.h"

namespace damaged_stock_model {

namespace {

constexpr const char* kDamagedStockRecord = "inventario dañado";
// The fallback for codes without a colour; chipColor repeats the same grey in numbers for text
// that is not a colour.
const QString kGrisChip = QStringLiteral("#9E9E9E");

// Keeps absent apart from empty, unlike _asString: notes that were never sent stay unset and are
// written back through toJsonValue as an optional.
std::optional<QString> textoOpcionalDanado(const Json* value) {
    if (!value || value->is_null()) return std::nullopt;
    return json_readers::textForm(*value);
}

}  // namespace

// The fallback replaces only a missing or null value. Other types are accepted through their text
// form, so a number where a code is expected does not fail.
QString _asString(const Json* value, const QString& fallback) {
    if (!value || value->is_null()) return fallback;
    return json_readers::textForm(*value);
}

// An unreadable date gives `now` as well, with no error, so the result cannot show whether the
// date was really sent.
QDateTime _asDateTime(const Json* value, const QDateTime& now) {
    if (!value || value->is_null()) return now;
    const std::optional<QDateTime> parsed = json_readers::parseIsoDateTime(json_readers::textForm(*value));
    return parsed ? *parsed : now;
}

// The caller passes the current time, which keeps the result repeatable and gives both dates the
// same value when neither is sent.
DamagedStock DamagedStock::fromJson(const Json& json, const QDateTime& now) {
    using json_readers::field;
    using productos_model::Producto;
    json_readers::requireObject(json, kDamagedStockRecord);
    DamagedStock d;
    d.id = Producto::asInt(field(json, "id"));
    d.itemId = Producto::asInt(field(json, "item_id"));
    d.itemType = _asString(field(json, "item_type"), QStringLiteral("PRODUCTO"));
    d.cantidad = Producto::asDouble(field(json, "cantidad"));
    d.sucursalId = Producto::asInt(field(json, "sucursal_id"));
    d.etapa = _asString(field(json, "etapa"), QStringLiteral("RECIBIDO"));
    d.resultado = _asString(field(json, "resultado"), QStringLiteral("PENDIENTE"));
    d.notas = textoOpcionalDanado(field(json, "notas"));
    d.itemNombre = textoOpcionalDanado(field(json, "item_nombre"));
    if (const Json* data = field(json, "item_data")) {
        if (!data->is_object())
            json_readers::fail(kDamagedStockRecord, "item_data", QStringLiteral("un objeto"), *data);
        // The item's data is kept whole as a JSON copy, so keys unknown to this code survive
        // toJson; proveedorNombre reads from it on demand.
        d.itemData = *data;
    }
    if (const Json* s = field(json, "sucursal")) {
        if (!s->is_object()) json_readers::fail(kDamagedStockRecord, "sucursal", QStringLiteral("un objeto"), *s);
        d.sucursal = sucursales_model::Sucursal::fromMap(*s);
    }
    d.createdAt = _asDateTime(field(json, "created_at"), now);
    d.updatedAt = _asDateTime(field(json, "updated_at"), now);
    return d;
}

Json DamagedStock::toJson() const {
    using json_readers::toJsonValue;
    Json out = Json::object();
    out["id"] = id;
    out["item_id"] = itemId;
    out["item_type"] = itemType.toStdString();
    out["cantidad"] = cantidad;
    out["sucursal_id"] = sucursalId;
    out["etapa"] = etapa.toStdString();
    out["resultado"] = resultado.toStdString();
    out["notas"] = toJsonValue(notas);
    out["item_nombre"] = toJsonValue(itemNombre);
    // Both nested objects keep their key and are written as null when unset.
    out["item_data"] = itemData ? *itemData : Json();
    out["sucursal"] = sucursal ? sucursal->toMap() : Json();
    out["created_at"] = json_readers::isoText(createdAt).toStdString();
    out["updated_at"] = json_readers::isoText(updatedAt).toStdString();
    return out;
}

// Each missing step on the way, item data, supplier object or name, ends in an empty text, so
// callers need no checks of their own.
QString DamagedStock::proveedorNombre() const {
    if (!itemData) return {};
    const Json* proveedor = json_readers::field(*itemData, "proveedor");
    if (!proveedor || !proveedor->is_object()) return {};
    return _asString(json_readers::field(*proveedor, "nombre"), QString());
}

QString textoCodigo(const QString& code) {
    static const QHash<QString, QString> textos = {
        {QStringLiteral("PRODUCTO"), QStringLiteral("Producto")},
        {QStringLiteral("INGREDIENTE"), QStringLiteral("Ingrediente")},
        {QStringLiteral("RECIBIDO"), QStringLiteral("Recibido")},
        {QStringLiteral("EN_RECLAMO"), QStringLiteral("En Reclamo")},
        {QStringLiteral("FINALIZADO"), QStringLiteral("Finalizado")},
        {QStringLiteral("PENDIENTE"), QStringLiteral("Pendiente")},
        {QStringLiteral("RECUPERADO"), QStringLiteral("Recuperado")},
        {QStringLiteral("DESECHADO"), QStringLiteral("Desechado")},
    };
    // The code is also the default, so a new or misspelt one is shown as it came. The lookup is
    // exact: "recibido" in lower case is not translated.
    return textos.value(code, code);
}

// Always two decimals and a point, whatever the locale: 3 gives "3.00".
QString cantidadTexto(double value) { return QString::number(value, 'f', 2); }

QString colorEtapa(const QString& etapa) {
    if (etapa == QLatin1String("RECIBIDO")) return QStringLiteral("#FFA500");
    if (etapa == QLatin1String("EN_RECLAMO")) return QStringLiteral("#2196F3");
    if (etapa == QLatin1String("FINALIZADO")) return QStringLiteral("#4CAF50");
    return kGrisChip;
}

QString colorResultado(const QString& resultado) {
    if (resultado == QLatin1String("PENDIENTE")) return QStringLiteral("#FFC107");
    if (resultado == QLatin1String("RECUPERADO")) return QStringLiteral("#4CAF50");
    if (resultado == QLatin1String("DESECHADO")) return QStringLiteral("#F44336");
    return kGrisChip;
}

QColor chipColor(const QString& hex) {
    static const QRegularExpression re(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // QColor alone would also take names such as "red" and the short form "#FFF"; here both give
    // grey, as only six hexadecimal digits after # pass.
    if (!re.match(hex).hasMatch()) return QColor(0x9E, 0x9E, 0x9E);
    return QColor(hex);
}

}  // namespace damaged_stock_model
