/*
 * Turns one stored sale into the values and texts its printed documents share. The constructor
 * checks and copies the sale and company maps and filters the lines once; the instance methods
 * then read those copies at each call, so a later setOptions takes effect on the next
 * precioMostrado while the sale data stays fixed. Totals are left to calculateFacturaTotals, which
 * gets the same active-tax rule and inclusive flag that precioMostrado uses. The static helpers
 * work on a single line, customer, payment or CAI map and need no instance.
 */
#include "documents/factura_documento.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include "core/date_format.h"
#include "core/formatters.h"
#include "documents/document_values.h"
#include "models/impuesto_model.h"

using docval::at;
using docval::textOf;

namespace {

// pagos() returns a reference, so its fallback has to outlive the call. A static array does; a
// temporary would leave the caller with a dangling reference.
const Json& facturaEmptyList() {
    static const Json kEmpty = Json::array();
    return kEmpty;
}

}  // namespace

FacturaDocumento::FacturaDocumento(const Json& facturaRecord, const DocumentPrintOptions& options) {
    const Json& venta = at(facturaRecord, "venta");
    // Both type checks run before any member is assigned, and they are the constructor's own
    // refusals: odd lines or payments are tolerated and filtered later.
    if (!venta.is_object()) throw std::invalid_argument("La factura no trae los datos de la venta.");
    const Json& empresa = at(facturaRecord, "empresa");
    if (!empresa.is_null() && !empresa.is_object())
        throw std::invalid_argument("La factura trae los datos de la empresa en un formato inesperado.");
    venta_ = venta;
    empresa_ = empresa;
    const Json& lineas = at(venta_, "detalles");
    // Copies the map entries in their stored order. The totals do not read this copy: they walk
    // `detalles` inside venta_ and skip non-map entries themselves, so both filters have to stay
    // alike.
    if (lineas.is_array())
        for (const Json& d : lineas)
            if (d.is_object()) detalles_.push_back(d);
    // Goes through the setter so that posTemplate is normalised at construction too.
    setOptions(options);
}

void FacturaDocumento::setOptions(const DocumentPrintOptions& options) {
    options_ = options;
    // A stored 0, 3 or -1 becomes 2, so code that asks whether the template is 1 has just two
    // cases to handle.
    options_.posTemplate = options.posTemplate == 1 ? 1 : 2;
}

const Json& FacturaDocumento::detalles() const { return detalles_; }

// The reference points into venta_ or to the static empty list, so it must not outlive this
// object. Entries that are not maps are still in it; _pagosDisplay skips them.
const Json& FacturaDocumento::pagos() const {
    const Json& p = at(venta_, "pagos");
    return p.is_array() ? p : facturaEmptyList();
}

double FacturaDocumento::propina() const { return _toDouble(at(venta_, "propina")); }

// Case and outer spaces are ignored, so " Inclusivo " counts. Any other text, or no company at
// all, means that prices are without tax.
bool FacturaDocumento::_isvInclusivo() const {
    return textOf(at(empresa_, "modo_isv")).trimmed().toLower() == QLatin1String("inclusivo");
}

FacturaTotals FacturaDocumento::_facturaTotals() const {
    return calculateFacturaTotals(venta_, &FacturaDocumento::_isImpuestoActivo, _isvInclusivo());
}

bool FacturaDocumento::esFactura() const {
    return textOf(at(venta_, "tipo_documento")) == QLatin1String("Factura");
}

double FacturaDocumento::_toDouble(const Json& value) { return docval::lenientNumber(value); }

QString FacturaDocumento::_fmtCantidad(double value) {
    // Catches NaN and infinity, and also negative zero, which would otherwise print as "-0".
    if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
    if (std::fmod(value, 1.0) == 0) return QString::number(value, 'f', 0);
    // The shortest digits that read back as the same number: 2.5 gives "2.5" and 0.1 gives "0.1",
    // without trailing zeros or binary noise.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString FacturaDocumento::_fmtMoney(double value) { return Formatters::formatMoney(value); }

QString FacturaDocumento::_formatDate(const Json& value) {
    const QString text = textOf(value);
    if (text.isEmpty()) return QString();
    const QDateTime dt = parseDateTime(text);
    // A text that does not parse as a date is printed as stored rather than lost.
    if (!dt.isValid()) return text;
    // Honduras time, as every screen shows it; the C locale gives the English AM/PM markers.
    return QLocale::c().toString(backendTimeInHonduras(dt), QStringLiteral("dd/MM/yyyy hh:mm AP"));
}

// A blank name counts as missing, so the search goes on from the product to the billable item and
// ends at the line's own description.
QString FacturaDocumento::_getNombreDetalle(const Json& detalle) {
    if (!detalle.is_object()) return QString();
    for (const char* owner : {"producto", "facturable"}) {
        const Json& m = at(detalle, owner);
        if (!m.is_object()) continue;
        const QString n = textOf(at(m, "nombre")).trimmed();
        if (!n.isEmpty()) return n;
    }
    return textOf(at(detalle, "descripcion")).trimmed();
}

namespace {

// The first key that is not null decides, even when its text is blank: an empty `codigo_barra`
// hides a filled `barcode` in the same map. The caller then tries its next map.
QString codigoDeMapa(const Json& m) {
    for (const char* k : {"codigo_barra", "codigoBarra", "barcode"}) {
        const Json& v = at(m, k);
        if (!v.is_null()) return textOf(v).trimmed();
    }
    return QString();
}

}  // namespace

QString FacturaDocumento::_getCodigoDetalle(const Json& detalle) {
    if (!detalle.is_object()) return QString();
    // The line's own code comes before the product's, the reverse of the order used for names and
    // descriptions. The pointers refer into `detalle` and are used only during this call.
    const Json* maps[] = {&detalle, &at(detalle, "producto"), &at(detalle, "facturable")};
    for (const Json* m : maps) {
        if (!m->is_object()) continue;
        const QString c = codigoDeMapa(*m);
        if (!c.isEmpty()) return c;
    }
    return QString();
}

QString FacturaDocumento::_getDescripcionDetalle(const Json& detalle) {
    if (!detalle.is_object()) return QString();
    for (const char* owner : {"producto", "facturable"}) {
        const Json& m = at(detalle, owner);
        if (!m.is_object()) continue;
        // Normalising before the test means a description made only of markup, such as "<p></p>",
        // counts as empty and the next source is tried.
        const QString d = _normalizeDescription(at(m, "descripcion"));
        if (!d.isEmpty()) return d;
    }
    return _normalizeDescription(at(detalle, "descripcion"));
}

QString FacturaDocumento::_normalizeDescription(const Json& value) { return _normalizeDescription(textOf(value)); }

QString FacturaDocumento::_normalizeDescription(const QString& text) {
    if (text.trimmed().isEmpty()) return QString();
    static const QRegularExpression br(QStringLiteral("<\\s*br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pEnd(QStringLiteral("</\\s*p\\s*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    static const QRegularExpression breaks(QStringLiteral("\n{3,}"));
    QString t = text;
    if (t.contains(QLatin1Char('<'))) {
        // Breaks and paragraph ends must become line feeds before the general tag removal, which
        // would delete them and run the lines together.
        t.replace(br, QStringLiteral("\n"));
        t.replace(pEnd, QStringLiteral("\n"));
        t.remove(tag);
    }
    // Entities are decoded after the tags are gone, so "&lt;b&gt;" survives as the visible text
    // "<b>" instead of being removed as a tag.
    if (t.contains(QLatin1Char('&'))) {
        t.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        t.replace(QLatin1String("&amp;"), QLatin1String("&"));
        t.replace(QLatin1String("&lt;"), QLatin1String("<"));
        t.replace(QLatin1String("&gt;"), QLatin1String(">"));
    }
    // Three or more line feeds in a row shrink to two, which leaves at most one blank line:
    // "a</p><br><br>b" prints a, one blank line, b.
    t.replace(breaks, QStringLiteral("\n\n"));
    return t.trimmed();
}

bool FacturaDocumento::isEnvioLocal(const Json& detalle) {
    const Json& v = at(detalle, "es_envio");
    if (v.is_boolean()) return v.get<bool>();
    return v.is_number() && v.get<double>() == 1.0;
}

bool FacturaDocumento::_isImpuestoActivo(const Json& activo) { return impuesto_model::activoDe(activo); }

// The first key that is not null wins, even at 0: with `precio` 0 and `precio_venta` 50 the result
// is 0.
double FacturaDocumento::precioNormalFromProducto(const Json& producto) {
    if (!producto.is_object()) return 0;
    for (const char* k : {"precio", "precio_venta", "precio_lista", "precio_normal"}) {
        const Json& v = at(producto, k);
        if (!v.is_null()) return _toDouble(v);
    }
    return 0;
}

double FacturaDocumento::_ahorroLinea(const Json& detalle) {
    if (!detalle.is_object()) return 0;
    const double q = _toDouble(at(detalle, "cantidad"));
    // Written as a negation so that NaN is rejected along with zero and negative quantities.
    if (!(q > 0)) return 0;
    const double d = precioNormalFromProducto(at(detalle, "producto")) - _toDouble(at(detalle, "precio"));
    // Normal price 120, sold at 100, quantity 3 saves 60. A line sold above its normal price gives
    // 0, so in ahorroTotalVenta it cannot eat into the savings of other lines.
    return d > 0 ? d * q : 0;
}

double FacturaDocumento::ahorroTotalVenta() const {
    double s = 0;
    for (const Json& d : detalles()) s += _ahorroLinea(d);
    return s;
}

double FacturaDocumento::precioMostrado(const Json& detalle) const {
    const double p = _toDouble(at(detalle, "precio"));
    const double r = porcentajeImpuestoDeDetalle(detalle, &FacturaDocumento::_isImpuestoActivo);
    // At 15%, an inclusive price of 115 prints as 100 when prices are shown without tax, and an
    // exclusive 100 prints as 115 when they are shown with it. In the other two combinations the
    // stored price already has the wanted form. The result is not rounded here.
    if (r > 0) {
        const bool inclusivo = _isvInclusivo();
        if (inclusivo && !options_.mostrarPreciosConIsv) return p * 100 / (r + 100);
        if (!inclusivo && options_.mostrarPreciosConIsv) return p * (r + 100) / 100;
    }
    return p;
}

bool FacturaDocumento::muestraPrecioNormal(const Json& detalle) {
    const double normal = precioNormalFromProducto(at(detalle, "producto"));
    // The margin of 0.001 keeps floating-point noise from showing a "normal" price equal to the
    // one charged.
    return normal > 0 && normal > _toDouble(at(detalle, "precio")) + 0.001;
}

QString FacturaDocumento::_clienteRtn(const Json& cliente) {
    if (!cliente.is_object()) return QString();
    return textOf(at(cliente, "rtn")).trimmed();
}

// Prefers the map in `direccion_predeterminada`, then the first list entry flagged as default,
// then the first entry of the list. The result is a copy, so it does not depend on the customer
// map's lifetime.
Json FacturaDocumento::_clienteDireccionPrincipal(const Json& cliente) {
    if (!cliente.is_object()) return Json();
    const Json& pred = at(cliente, "direccion_predeterminada");
    if (pred.is_object()) return pred;
    const Json& list = at(cliente, "direcciones");
    if (!list.is_array() || list.empty()) return Json();
    for (const Json& d : list) {
        if (!d.is_object()) continue;
        const Json& flag = at(d, "predeterminada");
        if ((flag.is_boolean() && flag.get<bool>()) || textOf(flag) == QLatin1String("1")) return d;
    }
    // Only the very first entry is tried here; when it is not a map the result is null, even if a
    // later one is.
    if (list.front().is_object()) return list.front();
    return Json();
}

// A part may be stored as plain text or as a map, for example a city held as {"name": ...}; for a
// map the first non-blank key is taken.
QString FacturaDocumento::_direccionParte(const Json& value) {
    if (value.is_null()) return QString();
    if (!value.is_object()) return textOf(value).trimmed();
    for (const char* k : {"name", "nombre", "direccion"}) {
        const QString t = textOf(at(value, k)).trimmed();
        if (!t.isEmpty()) return t;
    }
    return QString();
}

QString FacturaDocumento::_clienteDireccion(const Json& cliente) {
    if (!cliente.is_object()) return QString();
    const Json principal = _clienteDireccionPrincipal(cliente);
    if (principal.is_object()) {
        QStringList parts;
        for (const char* k : {"direccion", "ciudad", "departamento", "pais"}) {
            const QString p = _direccionParte(at(principal, k));
            if (!p.isEmpty()) parts << p;
        }
        // Blank parts leave no stray commas. If all four are blank, the address written directly
        // on the customer is used instead.
        if (!parts.isEmpty()) return parts.join(QStringLiteral(", "));
    }
    return textOf(at(cliente, "direccion")).trimmed();
}

// Only a null or missing `numero_inicial` falls back to `rango_inicial`; an empty text is returned
// as it is.
Json FacturaDocumento::_caiNumeroInicial(const Json& cai) {
    if (!cai.is_object()) return Json();
    const Json& n = at(cai, "numero_inicial");
    return n.is_null() ? at(cai, "rango_inicial") : n;
}

Json FacturaDocumento::_caiNumeroFinal(const Json& cai) {
    if (!cai.is_object()) return Json();
    const Json& n = at(cai, "numero_final");
    return n.is_null() ? at(cai, "rango_final") : n;
}

// 123 becomes "00000123"; a text longer than eight characters is kept whole, not cut.
QString FacturaDocumento::_pad8(const Json& value) { return textOf(value).rightJustified(8, QLatin1Char('0')); }

// Matches anywhere in the text, so "Efectivo y tarjeta" counts. _pagosDisplay is stricter and
// wants exactly "Efectivo".
bool FacturaDocumento::_metodoLlevaEfectivo(const Json& metodo) {
    return textOf(metodo).trimmed().toLower().contains(QLatin1String("efectivo"));
}

// The amount handed over, or the payment's own amount when none above 0 was stored, so an exact
// payment never looks like nothing was delivered.
double FacturaDocumento::deliveredComputed(const Json& pago) {
    const double entregado = _toDouble(at(pago, "monto_entregado"));
    return entregado > 0 ? entregado : _toDouble(at(pago, "monto"));
}

// Works in two passes: exact repeats are removed, then a cash payment without change is dropped if
// a twin records the change. The survivors keep their stored order.
Json FacturaDocumento::_pagosDisplay() const {
    // Exact duplicates first: the first payment of each signature stays.
    std::vector<const Json*> unicos;
    QStringList firmas;
    for (const Json& p : pagos()) {
        if (!p.is_object()) continue;
        // Amounts enter the signature with two decimals, so 100 and 100.00 compare equal.
        const QString firma = textOf(at(p, "metodo")) + QLatin1Char('|') + docval::fixed2(_toDouble(at(p, "monto"))) +
                              QLatin1Char('|') + docval::fixed2(_toDouble(at(p, "monto_entregado"))) +
                              QLatin1Char('|') + textOf(at(p, "referencia")) + QLatin1Char('|') +
                              textOf(at(p, "recibo"));
        if (firmas.contains(firma)) continue;
        firmas << firma;
        unicos.push_back(&p);
    }

    // A cash payment stored both without and with the cash handed over shows once.
    auto esEfectivo = [](const Json& p) { return textOf(at(p, "metodo")) == QLatin1String("Efectivo"); };
    // Cash payments with the same amount and reference are treated as possible copies of one
    // another.
    auto grupo = [](const Json& p) {
        return docval::fixed2(_toDouble(at(p, "monto"))) + QLatin1Char('|') + textOf(at(p, "referencia"));
    };
    Json out = Json::array();
    for (const Json* p : unicos) {
        bool drop = false;
        if (esEfectivo(*p)) {
            const QString key = grupo(*p);
            const double monto = _toDouble(at(*p, "monto"));
            int miembros = 0;
            int mayores = 0;
            for (const Json* q : unicos) {
                if (!esEfectivo(*q) || grupo(*q) != key) continue;
                ++miembros;
                if (deliveredComputed(*q) > monto + 0.001) ++mayores;
            }
            // Example: two cash payments of 100, one with nothing handed over and one with 200.
            // The group has two members, one of them above its amount, so the first is dropped and
            // the second stays. With no such member, or with two or more, nothing is dropped.
            drop = miembros >= 2 && mayores == 1 && std::fabs(deliveredComputed(*p) - monto) <= 0.001;
        }
        if (!drop) out.push_back(*p);
    }
    return out;
}
