/*
 * Turns loosely typed product records into the texts, numbers and colours of the list. Lookups by
 * key go through get, which yields null for a missing member or a non-object, so the helpers fall
 * back to an empty text, 0 or false. On top of these, stockDisplay picks and formats the quantity,
 * and cardStock adds the state and its colours. The functions keep no state between calls.
 */
#include "screens/productos/lista/producto_display.h"

#include "core/formatters.h"

namespace productos_display {

namespace {
// Returns a reference into the row, or to one shared null, so the row must outlive the result.
const Json& get(const Json& row, const char* key) {
    static const Json none;
    if (!row.is_object()) return none;
    auto it = row.find(key);
    return it == row.end() ? none : *it;
}
}  // namespace

long long idOf(const Json& row) {
    const Json& v = get(row, "id");
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Accepts a real only when it is whole: 12.0 gives 12, while 12.5 gives 0.
        return d == static_cast<double>(static_cast<long long>(d)) ? static_cast<long long>(d) : 0;
    }
    if (v.is_string()) {
        bool ok = false;
        const long long n = QString::fromStdString(v.get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

QString text(const Json& row, const char* key) {
    const Json& v = get(row, key);
    if (v.is_null()) return {};
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    // Other types take their JSON form, so 5 becomes "5" and true becomes "true".
    return QString::fromStdString(v.dump());
}

QString nombreDe(const Json& row, const char* objectKey) {
    const Json& o = get(row, objectKey);
    return o.is_object() ? text(o, "nombre") : QString();
}

double number(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(v.get<std::string>()).trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return 0.0;
}

bool sinLimite(const Json& row) {
    const Json& v = get(row, "sin_limite");
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() == 1.0;
    // The text must be exactly "1"; "true" or " 1" counts as limited.
    if (v.is_string()) return v.get<std::string>() == "1";
    return false;
}

bool producible(const Json& row) {
    const Json& v = get(row, "producible");
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() == 1.0;
    return false;
}

bool puedeTransferir(const Json& row) {
    const QString tipo = text(row, "tipo");
    if (tipo == QLatin1String("Ingrediente") || tipo == QLatin1String("Servicio")) return false;
    if (sinLimite(row)) return false;
    // A missing stock reads as 0 and still allows the transfer; only -1 rules it out.
    return number(get(row, "existencias")) != -1.0;
}

Json stockRows(const Json& row) {
    const Json& v = get(row, "stocks_por_sucursal");
    Json out = Json::array();
    if (!v.is_array()) return out;
    for (const Json& e : v)
        if (e.is_object()) out.push_back(e);
    return out;
}

// A non-empty branch list takes precedence over the row's own stock: branches with 3 and "4.5"
// give 7.5 whatever `existencias` says. The row's figure is used only when the list is missing,
// empty or not an array.
double stockTotal(const Json& row) {
    const Json& v = get(row, "stocks_por_sucursal");
    if (v.is_array() && !v.empty()) {
        double sum = 0;
        for (const Json& e : v)
            if (e.is_object()) sum += number(get(e, "existencias"));
        return sum;
    }
    return number(get(row, "existencias"));
}

QString stockDisplay(const Json& row, bool totalizar) {
    // Tested before the type, so an unlimited service reads "Sin Límite".
    if (sinLimite(row)) return QStringLiteral("Sin Límite");
    if (text(row, "tipo") == QLatin1String("Servicio")) return QStringLiteral("Sin Stock");
    QString unit;
    const Json& u = get(row, "unidades");
    if (u.is_object()) {
        unit = text(u, "simbolo");
        if (unit.isEmpty()) unit = text(u, "nombre");
    }
    const double qty = totalizar ? stockTotal(row) : number(get(row, "existencias"));
    QString out = Formatters::formatQty(qty);
    if (!unit.isEmpty()) out += QLatin1Char(' ') + unit;
    return out;
}

// Two or more branches are counted and a single one is named; with none listed, the name comes
// from the row's own `sucursales` object.
QString stockBranchSummary(const Json& row) {
    const Json rows = stockRows(row);
    if (rows.size() >= 2) return QString::number(rows.size()) + QStringLiteral(" sucursales");
    if (rows.size() == 1) {
        const QString n = nombreDe(rows[0], "sucursal");
        return n.isEmpty() ? QStringLiteral("-") : n;
    }
    const QString n = nombreDe(row, "sucursales");
    return n.isEmpty() ? QStringLiteral("-") : n;
}

// The ellipsis comes on top of max: with max 60, a 75-character name gives 61 characters.
QString limitChars(const QString& t, int max) {
    const QString s = t.trimmed();
    if (s.size() <= max) return s;
    return s.left(max) + QChar(0x2026);
}

// The brand may arrive as a nested object under either key, as a flat name or as plain text in
// `marca`; the first non-empty one wins, in that order.
QString marcaNombre(const Json& row) {
    QString n = nombreDe(row, "marcas");
    if (!n.isEmpty()) return n;
    n = nombreDe(row, "marca");
    if (!n.isEmpty()) return n;
    n = text(row, "marca_nombre");
    if (!n.isEmpty()) return n;
    const Json& m = get(row, "marca");
    return m.is_string() ? QString::fromStdString(m.get<std::string>()) : QString();
}

QColor stateColor(StockState s) {
    switch (s) {
        case StockState::Unlimited: return QColor(0x1E, 0x88, 0xE5);
        case StockState::None: return QColor(0x75, 0x75, 0x75);
        case StockState::Ok: return QColor(0x43, 0xA0, 0x47);
        case StockState::Low: return QColor(0xE5, 0x39, 0x35);
    }
    return {};
}

// `totalizar` changes only the text; the state follows the row's own `existencias`. A row with 4
// of its own and 24 over its branches shows 24 but has state Low, since 4 is under 10.
CardStock cardStock(const Json& row, bool totalizar) {
    const double stock = number(get(row, "existencias"));
    CardStock c;
    if (sinLimite(row)) {
        c.text = QStringLiteral("Sin Límite");
        c.state = StockState::Unlimited;
    } else if (text(row, "tipo") == QLatin1String("Servicio") || stock == -1.0) {
        c.text = QStringLiteral("Sin Stock");
        c.state = StockState::None;
    } else {
        c.text = stockDisplay(row, totalizar);
        c.state = stock >= 10 ? StockState::Ok : StockState::Low;
    }
    QColor bg = stateColor(c.state);
    // An alpha of 40 out of 255 gives the light shade, while the tint stays opaque.
    bg.setAlpha(40);
    c.background = bg;
    // Worked out from the stock again, not from the state: a service with stock 0 has a grey
    // background and a red tint.
    c.tint = sinLimite(row) ? stateColor(StockState::Unlimited)
                            : stateColor(stock >= 10 ? StockState::Ok : StockState::Low);
    return c;
}

}  // namespace productos_display
