/*
 * Turns stored journal entries into editor lines, adds up and checks those lines, and builds the
 * body that a save sends. An edit starts at registroEditable, which runs lineasGuardadas; the
 * lines later go through totales, whose result feeds both the totals text and validar, and end in
 * cuerpo. Reading a stored entry is strict and throws on an amount it cannot read, while adding
 * and sending are lenient and take an amount that is no number as 0. No state is kept between
 * calls.
 */
#include "screens/contabilidad/asiento_datos.h"

#include <cstdlib>

#include "core/json_cast.h"
#include "core/record_replies.h"
#include "documents/cents.h"
#include "models/json_readers.h"

namespace asiento_datos {

namespace {

// One cent in billionths: an amount the backend can keep as it is shown is a multiple.
constexpr std::int64_t kAsientoCentavo = 10000000;

// A stored amount: a number as it came (its kind kept), 0 when missing; a text that
// reads as a number (decimal columns often arrive as "100.00") as that number.
Json asientoMonto(const Json& linea, const char* key, int numero) {
    const Json* v = json_readers::field(linea, key);
    if (!v) return Json(0);
    if (v->is_number()) return *v;
    if (v->is_string()) {
        const QString text = json_readers::textForm(*v);
        // Integer form is tried first, so a text such as "100" stays a whole number instead of
        // becoming a real; only a text that this rejects goes on to parseDecimal.
        if (const std::optional<qint64> whole = json_readers::parseInteger(text)) return Json(*whole);
        if (const std::optional<double> real = json_readers::parseDecimal(text)) return Json(*real);
    }
    // `numero` is the line's position counted from 1 by lineasGuardadas. It fills %1 first, then
    // the two-string arg fills %2 and %3 together.
    throw JsonReadError(QStringLiteral("línea %1: «%2» no es un número (%3)")
                            .arg(numero)
                            .arg(QString::fromLatin1(key), json_readers::kindName(*v)));
}

// The lenient counterpart of asientoMonto, for lines already in the editor: a missing amount or
// one that is no number counts as 0 here and raises no error.
double asientoNumero(const Json& linea, const char* key) {
    const Json& v = fieldOrNull(linea, key);
    return v.is_number() ? v.get<double>() : 0.0;
}

// Adds one line's amount, in cents by the one cents rule, to `sum`; false when the amount
// is beyond what billionths hold (so its cents could not be told exactly).
bool asientoSumar(std::int64_t& sum, double amount) {
    const std::optional<std::int64_t> b = cents::toBillionths(amount);
    // `b` is tested before it is read. The builtin stores the wrapped result even when it reports
    // an overflow, so `sum` must not be used after a false. Example: 12.34 is 12340000000
    // billionths and adds 1234.
    return b && !__builtin_add_overflow(sum, cents::centsOfBillionths(*b), &sum);
}

QString asientoDosDecimales(std::int64_t c) {
    // The sign is set apart because the division would lose it below one unit: -5 cents gives 0
    // and 5, padded to "-0.05".
    const std::int64_t a = std::llabs(c);
    return (c < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace

const QStringList& tipos() {
    static const QStringList t = {QStringLiteral("Apertura"), QStringLiteral("Ajuste"), QStringLiteral("Cierre"),
                                  QStringLiteral("Manual"), QStringLiteral("Automático")};
    return t;
}

QString tipoDe(const Json& value) {
    if (value.is_string()) {
        // The match is exact, letter case and accents included, so "ajuste" falls through to
        // "Manual".
        const QString t = json_readers::textForm(value);
        if (tipos().contains(t)) return t;
    }
    return QStringLiteral("Manual");
}

Json lineaNueva() { return {{"cuenta_contable_id", nullptr}, {"debe", 0.0}, {"haber", 0.0}, {"descripcion", ""}}; }

Json lineasGuardadas(const Json& record) {
    Json out = Json::array();
    const Json& detalles = fieldOrNull(record, "detalles");
    if (detalles.is_null()) return out;
    if (!detalles.is_array())
        throw JsonReadError(QStringLiteral("los detalles del asiento no son una lista (%1)").arg(json_readers::kindName(detalles)));
    int numero = 0;
    for (const Json& d : detalles) {
        ++numero;
        if (!d.is_object()) throw JsonReadError(QStringLiteral("la línea %1 del asiento no es un objeto").arg(numero));
        Json linea = Json::object();
        // The key is left out, not set to null, when the stored line has no id; cuerpo then sends
        // none for it.
        if (const Json* id = json_readers::field(d, "id")) linea["id"] = *id;
        const Json* cuenta = json_readers::field(d, "cuenta_contable_id");
        if (!cuenta) cuenta = json_readers::field(fieldOrNull(d, "cuenta"), "id");
        if (!cuenta) cuenta = json_readers::field(d, "cuenta_id");
        // The account is held as text whatever kind it arrived as, so validar can test it for
        // emptiness and cuerpo can read it back: 7 and "7" both become "7" here and the integer 7
        // in the body.
        linea["cuenta_contable_id"] = cuenta ? Json(json_readers::textForm(*cuenta).toStdString()) : Json();
        linea["debe"] = asientoMonto(d, "debe", numero);
        linea["haber"] = asientoMonto(d, "haber", numero);
        linea["descripcion"] = json_readers::textAt(d, "descripcion").toStdString();
        // What the line shows of an account outside the choices.
        if (const Json* c = json_readers::field(d, "cuenta"); c && c->is_object()) linea["cuenta"] = *c;
        out.push_back(std::move(linea));
    }
    return out;
}

Json registroEditable(const Json& reply) {
    Json record = record_replies::registroEdicion(reply);
    // The lines are read before `detalles` is overwritten below, since they come from that same
    // member of the record.
    Json lineas = lineasGuardadas(record);
    if (lineas.empty()) lineas.push_back(lineaNueva());
    record["tipo"] = tipoDe(fieldOrNull(record, "tipo")).toStdString();
    record["detalles"] = std::move(lineas);
    return record;
}

Totales totales(const Json& lineas) {
    Totales t;
    // A value that is no list gives zero sums with `contables` still true, so the totals text
    // reads 0.00 on both sides.
    if (!lineas.is_array()) return t;
    for (const Json& l : lineas) {
        const double debe = asientoNumero(l, "debe");
        const double haber = asientoNumero(l, "haber");
        t.debeAproximado += debe;
        t.haberAproximado += haber;
        // Once one amount fails, the flag stays false and the exact sums stop growing, while the
        // plain ones above still take in every line. Amounts are rounded before they are added:
        // two of 0.005 count as 1 cent each and total 0.02.
        if (t.contables) t.contables = asientoSumar(t.debe, debe) && asientoSumar(t.haber, haber);
    }
    return t;
}

QString textoTotales(const Totales& t) {
    if (!t.contables)
        return QStringLiteral("Debe: ") + QString::number(t.debeAproximado, 'f', 2) + QStringLiteral(" | Haber: ") +
               QString::number(t.haberAproximado, 'f', 2);
    return QStringLiteral("Debe: ") + asientoDosDecimales(t.debe) + QStringLiteral(" | Haber: ") +
           asientoDosDecimales(t.haber);
}

bool enCentavos(double amount) {
    const std::optional<std::int64_t> b = cents::toBillionths(amount);
    // 12.34 gives 12340000000, remainder 0, and passes; 12.345 gives 12345000000, remainder
    // 5000000, and does not. An amount out of range also gives false.
    return b && *b % kAsientoCentavo == 0;
}

QString validar(const Json& lineas) {
    if (!lineas.is_array() || lineas.empty()) return QStringLiteral("Agrega al menos un detalle");
    for (const Json& l : lineas)
        if (json_readers::textAt(l, "cuenta_contable_id").isEmpty())
            return QStringLiteral("Selecciona una cuenta en cada línea");
    const Totales t = totales(lineas);
    // Must come before the decimals check: enCentavos is also false for an amount out of range,
    // and the user would be told about decimals instead.
    if (!t.contables) return QStringLiteral("Monto fuera de rango");
    // What is sent must be what the totals line shows: a backend that keeps cents would
    // otherwise store an entry that no longer balances.
    for (const Json& l : lineas)
        if (!enCentavos(asientoNumero(l, "debe")) || !enCentavos(asientoNumero(l, "haber")))
            return kMaximoDosDecimales;
    // This looks at the sums, not at single lines, so a line with 0 on one side passes as long as
    // the entry has something on both sides.
    if (t.debe <= 0 || t.haber <= 0) return QStringLiteral("Debe y Haber deben ser mayores a 0");
    // Whole cents are compared, so equality is exact: 100.00 against 99.99 is 10000 against 9999
    // and is refused.
    if (t.debe != t.haber) return QStringLiteral("El asiento no está cuadrado (Debe ≠ Haber)");
    return {};
}

// The create save passes `conIds` false and the edit save true, so line ids go back only on an
// edit. Nothing is refused here: an account text that is no integer becomes null and an amount
// that is no number becomes 0.
Json cuerpo(const Json& valores, const Json& lineas, bool conIds) {
    Json detalles = Json::array();
    if (lineas.is_array())
        for (const Json& l : lineas) {
            Json d = Json::object();
            if (conIds)
                if (const Json* id = json_readers::field(l, "id")) d["id"] = *id;
            const std::optional<qint64> cuenta = json_readers::parseInteger(json_readers::textAt(l, "cuenta_contable_id"));
            d["cuenta_contable_id"] = cuenta ? Json(*cuenta) : Json();
            const Json& debe = fieldOrNull(l, "debe");
            const Json& haber = fieldOrNull(l, "haber");
            // The JSON number is copied as it is, without a trip through double, so a loaded whole
            // number is sent back whole.
            d["debe"] = debe.is_number() ? debe : Json(0);
            d["haber"] = haber.is_number() ? haber : Json(0);
            const QString nota = json_readers::textAt(l, "descripcion").trimmed();
            if (!nota.isEmpty()) d["descripcion"] = nota.toStdString();
            detalles.push_back(std::move(d));
        }
    const Json& tipo = fieldOrNull(valores, "tipo");
    Json body = Json::object();
    body["fecha"] = json_readers::textAt(valores, "fecha").trimmed().toStdString();
    body["descripcion"] = json_readers::textAt(valores, "descripcion").trimmed().toStdString();
    body["tipo"] = tipo.is_string() ? tipo : Json("Manual");
    body["detalles"] = std::move(detalles);
    return body;
}

}  // namespace asiento_datos
