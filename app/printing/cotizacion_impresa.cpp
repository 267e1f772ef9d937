/*
 * Turns a CRM quotation record into the finished texts that are drawn from it. registro takes the
 * record out of the reply and refuses one whose `detalles` has the wrong shape; contenido then
 * composes the texts, using the date, number and quantity functions below it. The date and due
 * texts start from baseDate and fall back to raw values through fmtDate when it is invalid. Gaps
 * in the record become an absent optional, a "-" or a 0, so a sparse quotation still gives a
 * model.
 */
#include "printing/cotizacion_impresa.h"

#include <cmath>

#include <QLocale>

#include "core/formatters.h"
#include "core/record_replies.h"
#include "documents/document_values.h"
#include "documents/moneda_carta.h"
#include "models/json_readers.h"

namespace cotizacion_impresa {

namespace {

using docval::at;
using docval::textOf;

// A quotation that states no validity of its own is valid for 15 days of 24 hours after
// its base date.
constexpr qint64 kCotizacionImpresaVigencia = 1296000;
// A hundred years: a longer stated validity is taken for a mistake, not a date.
constexpr qint64 kCotizacionImpresaMaxDias = 36500;

// The quotation's own date; its last change only when it has none. (Counted from the last
// change, every edit would move the date and the due date the customer was given.)
const Json& cotImpresaFuente(const Json& c) {
    const Json& fecha = at(c, "fecha");
    return fecha.is_null() ? at(c, "updated_at") : fecha;
}

QString cotImpresaDia(const QDateTime& moment) { return QLocale::c().toString(moment, QStringLiteral("dd/MM/yyyy")); }

}  // namespace

Json registro(const Json& reply) {
    Json record = record_replies::registro(reply, "cotizacion");
    const Json& detalles = at(record, "detalles");
    // A null `detalles` passes as a quotation without lines; contenido then leaves `filas` empty.
    if (!detalles.is_null() && !detalles.is_array())
        throw JsonReadError(QStringLiteral("los detalles de la cotización no son una lista (%1)")
                                .arg(json_readers::kindName(detalles)));
    return record;
}

QDateTime baseDate(const Json& c) {
    const QString text = textOf(cotImpresaFuente(c)).trimmed();
    if (text.isEmpty()) return {};
    const std::optional<QDateTime> moment = json_readers::parseIsoDateTime(text);
    if (!moment || !moment->isValid()) return {};
    // Moved to the PC's zone, so the day can differ from the written one: 2024-03-02T03:00:00Z
    // counts as 01/03/2024 on a PC at UTC-6.
    return moment->toLocalTime();
}

QString fmtDate(const Json& value) {
    const QString text = textOf(value);
    if (text.isEmpty()) return {};
    const std::optional<QDateTime> moment = json_readers::parseIsoDateTime(text.trimmed());
    if (!moment || !moment->isValid()) return text;
    // No move to the local zone here, unlike baseDate: 2024-03-02T03:00:00Z stays 02/03/2024. Text
    // that is no date comes back unchanged, blanks included.
    return cotImpresaDia(*moment);
}

QString dateText(const Json& c) {
    const QDateTime base = baseDate(c);
    return base.isValid() ? cotImpresaDia(base) : fmtDate(cotImpresaFuente(c));
}

std::optional<int> validezDias(const Json& c) {
    const Json& v = at(c, "validez");
    std::optional<qint64> dias = json_readers::jsonInteger(v);
    // Text is tried only when the value is no JSON integer: " 30 " gives 30.
    if (!dias && v.is_string()) dias = json_readers::parseInteger(textOf(v).trimmed());
    // The range test comes before the cast, so the value surely fits an int. 0 is accepted and
    // makes the quotation due on its base date; -1 or 40000 counts as no stated validity.
    if (!dias || *dias < 0 || *dias > kCotizacionImpresaMaxDias) return std::nullopt;
    return static_cast<int>(*dias);
}

QString dueText(const Json& c) {
    const QDateTime base = baseDate(c);
    // Without a base date there is nothing to count from, so `validez` itself is shown, as a date
    // if it reads as one.
    if (!base.isValid()) return fmtDate(at(c, "validez"));
    // The validity the quotation states is what it promises the customer.
    if (const std::optional<int> dias = validezDias(c)) return cotImpresaDia(base.addDays(*dias));
    return cotImpresaDia(base.addSecs(kCotizacionImpresaVigencia));
}

double total(const Json& c) { return lineNumber(at(c, "total")); }

double lineNumber(const Json& value) { return Formatters::_toDouble(value).value_or(0); }

QString qtyText(double q) {
    // NaN and infinity have no integer value, so they must be caught before the cast below.
    if (!std::isfinite(q)) return QStringLiteral("0");
    // Below 1e15 a whole double is exact and fits a qint64. Thus 3.0 prints as "3", while 2.5 goes
    // on to the shortest decimal form.
    if (q == std::trunc(q) && std::fabs(q) < 1e15) return QString::number(static_cast<qint64>(q));
    return QString::number(q, 'f', QLocale::FloatingPointShortest);
}

Contenido contenido(const Json& c) {
    Contenido out;
    const QString sym = moneda_carta::simbolo(at(c, "moneda"));
    const auto money = [&sym](double v) { return sym + QLatin1Char(' ') + Formatters::formatMoney(v); };
    out.fecha = QStringLiteral("Fecha: ") + dateText(c);
    const QString due = dueText(c);
    if (!due.isEmpty()) out.vence = QStringLiteral("Vence: ") + due;
    out.numero = QStringLiteral("Cotización #") + textOf(at(c, "id"));
    // The test is for null, not for empty text: an empty `estado` still gives the bare label,
    // while the RTN and telephone below need text.
    if (!at(c, "estado").is_null()) out.estado = QStringLiteral("Estado: ") + textOf(at(c, "estado"));
    const Json& moneda = at(c, "moneda");
    if (!moneda.is_null()) {
        out.moneda = QStringLiteral("Moneda: ") + moneda_carta::etiquetaVista(moneda);
        out.monedaPdf = QStringLiteral("Moneda: ") + moneda_carta::etiquetaPdf(moneda);
    }
    const Json& cliente = at(c, "cliente");
    const QString nombre = textOf(at(cliente, "nombre"));
    out.cliente = nombre.isEmpty() ? QStringLiteral("-") : nombre;
    const QString rtn = textOf(at(cliente, "rtn"));
    if (!rtn.isEmpty()) out.rtn = QStringLiteral("RTN: ") + rtn;
    const QString telefono = textOf(at(cliente, "telefono"));
    if (!telefono.isEmpty()) out.telefono = QStringLiteral("Teléfono: ") + telefono;

    const Json& detalles = at(c, "detalles");
    if (detalles.is_array()) {
        out.filas.reserve(detalles.size());
        int n = 0;
        for (const Json& d : detalles) {
            const double q = lineNumber(at(d, "cantidad"));
            const double p = lineNumber(at(d, "precio"));
            const QString producto = textOf(at(at(d, "producto"), "nombre"));
            // The subtotal multiplies the unrounded numbers and only then formats them: 2.5 x
            // 10.10 shows 25.25. The row number grows with each entry of the list, so it has no
            // gaps.
            out.filas.push_back({QString::number(++n), producto.isEmpty() ? QStringLiteral("-") : producto, qtyText(q),
                                 money(p), money(q * p)});
        }
    }
    // The stored total is shown, not the sum of `filas`, so the two can differ.
    out.total = money(total(c));
    const QString notas = textOf(at(c, "notas"));
    if (!notas.isEmpty()) out.notas = notas;
    return out;
}

}  // namespace cotizacion_impresa
