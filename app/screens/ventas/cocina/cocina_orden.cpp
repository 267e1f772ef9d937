/*
 * Turns loosely typed order JSON into the values the kitchen board shows and acts on. The field
 * readers go through cocinaCampo, which gives null for a missing key or a non-object, and then
 * choose a fallback, so a malformed order yields a default text, zero or no value. The state
 * functions build on estadoDe: it supplies the state that pasaFiltro tests and whose successor and
 * colour the card and the screen ask for.
 */
#include "screens/ventas/cocina/cocina_orden.h"

#include <cmath>

#include "core/date_format.h"
#include "core/formatters.h"
#include "models/json_readers.h"

namespace cocina {

namespace {
const Json* cocinaCampo(const Json& o, const char* key) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

std::optional<double> cocinaNumero(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

long long cocinaRedondeo(double d) {
    // llround has no defined result for a value that does not fit, so huge or non-finite numbers
    // become 0 first. In range, 2.5 gives 3 and -2.5 gives -3.
    if (!std::isfinite(d) || std::fabs(d) > 9e15) return 0;
    return static_cast<long long>(std::llround(d));  // halves away from zero
}
}  // namespace

QString texto(const Json* v) { return v ? json_readers::textOrEmpty(*v) : QString(); }

bool flag(const Json* v) {
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    return texto(v) == QLatin1String("1");
}

std::optional<qint64> ventaId(const Json& orden) {
    const Json* v = cocinaCampo(orden, "id");
    if (v && v->is_number_integer()) return v->get<qint64>();
    if (v && v->is_number_float()) {
        // Casting a double outside the qint64 range is undefined, hence the bound; within it 12.7
        // becomes 12.
        const double d = v->get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 9e15) return std::nullopt;
        return static_cast<qint64>(std::trunc(d));
    }
    bool ok = false;
    const qint64 id = texto(v).toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return id;
}

QString estadoDe(const Json& orden) {
    const Json* v = cocinaCampo(orden, "estado_cocina");
    if (!v || v->is_null()) return kOrden;
    // An empty text is kept as it is, so such an order has no next state but still passes the
    // "activas" filter.
    return texto(v);
}

QString estadoGuardado(const Json& orden) { return texto(cocinaCampo(orden, "estado_cocina")); }

std::optional<QString> siguienteEstado(const QString& estado) {
    if (estado == kOrden) return kListo;
    if (estado == kListo) return kEntregado;
    return std::nullopt;
}

QColor colorEstado(const QString& estado) {
    if (estado == kListo) return QColor(0x43, 0xA0, 0x47);
    if (estado == kEntregado) return QColor(0x54, 0x6E, 0x7A);
    return QColor(0xFB, 0x8C, 0x00);
}

bool pasaFiltro(const Json& orden, const QString& filtro) {
    const QString estado = estadoDe(orden);
    if (filtro == kActivas) return estado != kEntregado;
    return estado == filtro;
}

std::vector<Json> detalleItems(const Json& orden) {
    std::vector<Json> out;
    const Json* d = cocinaCampo(orden, "detalles");
    if (!d || !d->is_array()) return out;
    for (const Json& l : *d) {
        if (!l.is_object()) continue;
        if (flag(cocinaCampo(l, "is_combo_line")) || flag(cocinaCampo(l, "es_envio"))) continue;
        out.push_back(l);
    }
    return out;
}

QString nombreDetalle(const Json& linea) {
    const Json* p = cocinaCampo(linea, "producto");
    if (p && p->is_object()) {
        const QString n = texto(cocinaCampo(*p, "nombre"));
        // A blank product name counts as missing. The trim serves only this test: the name is
        // returned with its own spaces, unlike the description.
        if (!n.trimmed().isEmpty()) return n;
    }
    const QString d = texto(cocinaCampo(linea, "descripcion")).trimmed();
    if (!d.isEmpty()) return d;
    return QStringLiteral("Producto");
}

long long cantidadDetalle(const Json& linea) {
    const Json* c = cocinaCampo(linea, "cantidad");
    if (!c) return 0;
    if (c->is_number_integer()) return c->get<long long>();
    if (c->is_number_float()) return cocinaRedondeo(c->get<double>());
    if (c->is_string()) {
        // The backend writes quantities as decimal texts ("2.00"): read them as numbers.
        if (auto d = cocinaNumero(texto(c))) return cocinaRedondeo(*d);
        return 0;
    }
    // A null quantity ends up here: it reads as an empty text, which does not parse and gives 0.
    bool ok = false;
    const long long n = texto(c).toLongLong(&ok, 10);
    return ok ? n : 0;
}

QString clienteNombre(const Json& orden) {
    const Json* c = cocinaCampo(orden, "cliente");
    if (!c || !c->is_object()) return QStringLiteral("Cliente mostrador");
    const Json* n = cocinaCampo(*c, "nombre");
    if (!n || n->is_null()) return QStringLiteral("Cliente mostrador");
    return texto(n);
}

QString mesaNombre(const Json& orden) {
    const Json* m = cocinaCampo(orden, "mesa");
    if (!m || !m->is_object()) return {};
    return texto(cocinaCampo(*m, "nombre"));
}

QString notas(const Json& orden) { return texto(cocinaCampo(orden, "notas")).trimmed(); }

QString fmtMoney(const Json& value) {
    double d = 0;
    if (value.is_number()) d = value.get<double>();
    else if (auto n = cocinaNumero(texto(&value))) d = *n;
    return QStringLiteral("L. ") + Formatters::formatMoney(d);
}

QString fmtFecha(const Json& value) {
    const QString t = texto(&value);
    const QDateTime dt = parseDateTime(t);
    if (t.isEmpty() || !dt.isValid()) return QStringLiteral("-");
    const QDateTime hn = toHondurasTime(dt);
    return hn.toString(QStringLiteral("dd/MM hh:mm AP"));
}

}  // namespace cocina
