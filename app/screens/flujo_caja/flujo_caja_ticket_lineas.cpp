/*
 * Turns a cash flow record into the ordered lines of its opening, closing or count ticket, and
 * those lines into PDF bytes. _buildItems takes the record f and its nested summary r, writes the
 * heading and times, then the money sections that depend on the ticket's type and on whether the
 * user is an administrator. Values arrive as loose JSON, so small helpers settle whether one is
 * present and read it as text, amount or moment. An amount too large to print becomes a marker
 * text, which tieneMontoFueraDeRango can find in the finished lines.
 */
#include "screens/flujo_caja/flujo_caja_ticket_lineas.h"
#include "core/honduras_clock.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include "core/date_format.h"
#include "core/formatters.h"
#include "core/json_cast.h"
#include "documents/cents.h"
#include "models/json_readers.h"
#include "screens/flujo_caja/recibo_conteo.h"
#include "utils/conteo_dinero.h"

namespace flujo_caja_ticket {

using ticket_caja::Linea;

namespace {

// Checks the shape alone: "2024-99-99" matches too, since no calendar test is made here.
const QRegularExpression& prefijoFecha() {
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
    return re;
}

// The offset needs its colon: "-06:00" matches and "-0600" does not. A bare date such as
// "2024-05-03" does not match either, as its tail has no colon.
const QRegularExpression& sufijoZona() {
    static const QRegularExpression re(QStringLiteral("(Z|[+-]\\d{2}:\\d{2})$"));
    return re;
}

// The C locale keeps AM and PM in English whatever the language of the PC.
QString formatoTicket(const QDateTime& t) {
    return QLocale::c().toString(t, QStringLiteral("dd/MM/yyyy hh:mm AP"));
}

// Without a "T", the first blank separates the date from the time.
QString conT(QString text) {
    if (!text.contains(QLatin1Char('T'))) {
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        if (blank >= 0) text[blank] = QLatin1Char('T');
    }
    return text;
}

// A key that exists with a value other than null.
bool presente(const Json& object, const char* key) { return !fieldOrNull(object, key).is_null(); }

// A zero counts as filled in, because its text is not empty; null and a blank string do not.
bool presenteNoVacio(const Json& object, const char* key) {
    return presente(object, key) && !_text(fieldOrNull(object, key)).isEmpty();
}

// The dividers and titles are written even when no amount below them is found; _addIfHas leaves
// out the single lines. Receipts look in the summary r first and then in the flow f, while sales
// and expenses are read from r alone.
void seccionesResumen(std::vector<Linea>& out, const Json& f, const Json& r) {
    out.push_back(Linea::divider());
    out.push_back(Linea::text(QStringLiteral("COBROS"), true));
    _addIfHas(out, QStringLiteral("Efectivo"), primerPresente({{&r, "efectivo_total"}, {&f, "efectivo_total"}}));
    _addIfHas(out, QStringLiteral("Transferencia"),
              primerPresente({{&r, "transferencia_total"}, {&f, "transferencia_total"}}));
    _addIfHas(out, QStringLiteral("Tarjeta"), primerPresente({{&r, "tarjeta_total"}, {&f, "tarjeta_total"}}));
    _addIfHas(out, QStringLiteral("Total cobrado"),
              primerPresente({{&r, "total_cobrado"}, {&r, "total_ingresos"}, {&f, "total_ingresos"}}));

    out.push_back(Linea::divider());
    out.push_back(Linea::text(QStringLiteral("VENTAS (REFERENCIA)"), true));
    _addIfHas(out, QStringLiteral("Total ventas"), primerPresente({{&r, "total_ventas"}, {&r, "ventas_total"}}));
    _addIfHas(out, QStringLiteral("Ventas contado"), fieldOrNull(r, "ventas_contado_total"));
    _addIfHas(out, QStringLiteral("Ventas crédito"), fieldOrNull(r, "ventas_credito_total"));

    out.push_back(Linea::divider());
    out.push_back(Linea::text(QStringLiteral("EGRESOS (SI APLICA)"), true));
    _addIfHas(out, QStringLiteral("Gastos"), primerPresente({{&r, "gastos_total"}, {&r, "total_gastos"}}));
    _addIfHas(out, QStringLiteral("Gastos efectivo"),
              primerPresente({{&r, "gastos_efectivo_total"}, {&r, "gastos_efectivo"}}));
    _addIfHas(out, QStringLiteral("Compras"), primerPresente({{&r, "compras_total"}, {&r, "total_compras"}}));
    _addIfHas(out, QStringLiteral("Compras efectivo"),
              primerPresente({{&r, "compras_efectivo_total"}, {&r, "compras_efectivo"}}));
}

// Looks in the summary alone, so amounts that the receipts section took from the flow itself do
// not count. One filled key is enough, even if it holds a zero.
bool hayTotales(const Json& r) {
    for (const char* k : {"efectivo_total", "transferencia_total", "tarjeta_total", "total_cobrado", "total_ventas",
                          "ventas_total", "efectivo_esperado", "diferencia_efectivo", "gastos_total", "total_gastos",
                          "compras_total", "total_compras"})
        if (presenteNoVacio(r, k)) return true;
    return false;
}

// Stops before the difference, which the caller adds: a closing reads it from the summary, while a
// count may compute it.
void lineasCuadre(std::vector<Linea>& out, bool isAdmin, const Json& r) {
    out.push_back(Linea::divider());
    out.push_back(Linea::text(isAdmin ? QStringLiteral("CUADRE EFECTIVO") : QStringLiteral("CUADRE FINAL"), true));
    _addIfHas(out, isAdmin ? QStringLiteral("Efectivo esperado") : QStringLiteral("Debe tener en caja"),
              fieldOrNull(r, "efectivo_esperado"));
}

}  // namespace

// The test is for null, so an empty string ends the search and is returned. The result refers into
// one of the candidates' objects, which must outlive it; the fallback is static so that the
// reference stays valid after the return.
const Json& primerPresente(std::initializer_list<std::pair<const Json*, const char*>> candidatos) {
    for (const auto& [obj, key] : candidatos)
        if (presente(*obj, key)) return fieldOrNull(*obj, key);
    static const Json nulo;
    return nulo;
}

Reloj relojDelSistema() {
    return [] { return HondurasClock::now(); };
}

QString tituloPantalla(FlujoCajaTicketTipo tipo) {
    switch (tipo) {
    case FlujoCajaTicketTipo::apertura: return QStringLiteral("Ticket apertura");
    case FlujoCajaTicketTipo::cierre: return QStringLiteral("Ticket cierre");
    case FlujoCajaTicketTipo::conteo: return QStringLiteral("Ticket conteo");
    }
    // Reached for a value outside the enumeration, since the switch has no default.
    return {};
}

QString encabezado(FlujoCajaTicketTipo tipo) {
    switch (tipo) {
    case FlujoCajaTicketTipo::apertura: return QStringLiteral("APERTURA DE CAJA");
    case FlujoCajaTicketTipo::cierre: return QStringLiteral("CIERRE DE CAJA");
    case FlujoCajaTicketTipo::conteo: return QStringLiteral("CONTEO / CUADRE DE CAJA");
    }
    return {};
}

QString _text(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return QString::fromStdString(value.get<std::string>()).trimmed();
    return json_readers::textForm(value).trimmed();
}

double montoDe(const Json& value) {
    if (value.is_null()) return 0.0;
    if (value.is_number()) return value.get<double>();
    return leerDineroTexto(value.is_string() ? QString::fromStdString(value.get<std::string>())
                                             : json_readers::textForm(value));
}

QString _fmtMoney(double value) {
    // An amount beyond 64-bit cents has no printable form: it is told, never shown as 0.00.
    if (!cents::toCents(value)) return kMontoFueraDeRango;
    return QStringLiteral("L. ") + Formatters::formatMoney(value);
}

// Compares the whole field, which works because _fmtMoney returns the marker alone, without the
// "L. " prefix. With other text around the marker, the ticket would no longer be refused.
bool tieneMontoFueraDeRango(const std::vector<Linea>& lineas) {
    for (const Linea& l : lineas)
        if (l.valor == kMontoFueraDeRango || l.texto == kMontoFueraDeRango) return true;
    return false;
}
QString _fmtMoney(const Json& value) { return _fmtMoney(montoDe(value)); }

// A zero amount still gets its line; null and blank values add nothing.
void _addIfHas(std::vector<Linea>& out, const QString& label, const Json& value) {
    if (value.is_null() || _text(value).isEmpty()) return;
    out.push_back(Linea::kv(label.trimmed() + QLatin1Char(':'), _fmtMoney(value)));
}

// A text that does not start like an ISO date is cut at its first blank, else at its first "T",
// else kept whole: "3/5/2024 10:00" gives "3/5/2024".
QString _extractYmd(const Json& value) {
    const QString t = _text(value);
    if (t.isEmpty()) return {};
    const QRegularExpressionMatch m = prefijoFecha().match(t);
    if (m.hasMatch()) return m.captured(0);
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank >= 0) return t.left(blank);
    const qsizetype tee = t.indexOf(QLatin1Char('T'));
    if (tee >= 0) return t.left(tee);
    return t;
}

QString _fmtDate(const QString& text) {
    if (text.isEmpty()) return {};
    const std::optional<QDateTime> t = json_readers::parseIsoDateTime(conT(text));
    // Gives back the text as received, not the copy in which conT placed a "T".
    if (!t) return text;
    return formatoTicket(backendTimeInHonduras(*t));
}

// Drops whatever time fecha carries and attaches hora instead: "2024-05-03T00:00:00" with
// "14:30:00" becomes "2024-05-03T14:30:00" and prints as "03/05/2024 02:30 PM". An empty date
// gives an empty result even when hora is filled, and _buildItems relies on that to try another
// field.
QString _fmtFechaHora(const Json& fecha, const Json& hora) {
    QString ymd = _extractYmd(fecha);
    if (ymd.isEmpty()) return {};
    const QString h = _text(hora);
    if (!h.isEmpty()) ymd += QLatin1Char('T') + h;
    return _fmtDate(ymd);
}

QString _fmtUtcHonduras(const Json& value) {
    const QString original = _text(value);
    if (original.isEmpty()) return {};
    const QString text = conT(original);
    QDateTime utc;
    // A text with a zone is converted to UTC first: "2024-05-03T03:15:00+02:00" is 01:15 UTC and
    // prints as "02/05/2024 07:15 PM".
    if (sufijoZona().match(text).hasMatch()) {
        const std::optional<QDateTime> t = json_readers::parseIsoDateTime(text);
        if (!t) return original;
        utc = t->toUTC();
    } else {
        // Seconds are required, and what follows them, such as a fraction, is ignored. A date
        // alone or a time without seconds goes through _fmtDate instead.
        static const QRegularExpression re(
            QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})"));
        const QRegularExpressionMatch m = re.match(text);
        if (!m.hasMatch()) return _fmtDate(original);
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime h(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        // The pattern also accepts month 13 or hour 25, so both values are checked before use.
        if (!d.isValid() || !h.isValid()) return _fmtDate(original);
        utc = QDateTime(d, h, QTimeZone::utc());
    }
    // The shifted value is still marked as UTC, so formatting prints its clock reading with no
    // further conversion: a stored "2024-05-03 03:15:00" prints as "02/05/2024 09:15 PM".
    return formatoTicket(utc.addSecs(-6 * 3600));
}

std::vector<Linea> _buildItems(const EntradaTicket& e, const Reloj& reloj) {
    // f and r may refer to this object, so it has to live as long as they do. It lets a missing
    // record or summary be read like one without keys.
    const Json vacio = Json::object();
    const Json& f = e.flujo.is_object() ? e.flujo : vacio;
    const Json& resumenCampo = fieldOrNull(f, "resumen");
    const Json& r = resumenCampo.is_object() ? resumenCampo : vacio;

    std::vector<Linea> out;
    out.push_back(Linea::text(encabezado(e.tipo), true));
    out.push_back(Linea::text(QStringLiteral("Flujo #") + QString::number(e.flujoId)));

    // A date without hora_apertura already counts as found and shows midnight; created_at serves
    // when fecha gives no date.
    QString apertura = _fmtFechaHora(fieldOrNull(f, "fecha"), fieldOrNull(f, "hora_apertura"));
    if (apertura.isEmpty()) apertura = _fmtUtcHonduras(fieldOrNull(f, "created_at"));
    switch (e.tipo) {
    case FlujoCajaTicketTipo::apertura:
        if (!apertura.isEmpty()) out.push_back(Linea::text(apertura));
        break;
    case FlujoCajaTicketTipo::cierre: {
        if (!apertura.isEmpty()) out.push_back(Linea::text(QStringLiteral("Apertura: ") + apertura));
        // Decides where the closing date comes from: closed_at if it holds a value, otherwise
        // fecha, with updated_at as the fallback when fecha is empty as well.
        const bool conCierre = presente(f, "closed_at");
        QString cierre = _fmtFechaHora(fieldOrNull(f, conCierre ? "closed_at" : "fecha"), fieldOrNull(f, "hora_cierre"));
        if (cierre.isEmpty()) cierre = _fmtUtcHonduras(fieldOrNull(f, conCierre ? "closed_at" : "updated_at"));
        if (!cierre.isEmpty()) out.push_back(Linea::text(QStringLiteral("Cierre: ") + cierre));
        break;
    }
    case FlujoCajaTicketTipo::conteo:
        if (!apertura.isEmpty()) out.push_back(Linea::text(QStringLiteral("Apertura: ") + apertura));
        out.push_back(Linea::text(QStringLiteral("Conteo: ") + formatoTicket(reloj())));
        break;
    }

    const Json& caja = fieldOrNull(f, "caja");
    if (caja.is_object() && !_text(fieldOrNull(caja, "nombre")).isEmpty())
        out.push_back(Linea::text(QStringLiteral("Caja: ") + _text(fieldOrNull(caja, "nombre"))));
    out.push_back(Linea::divider());
    if (presente(f, "saldo_inicial"))
        out.push_back(Linea::kv(QStringLiteral("Saldo inicial:"), _fmtMoney(fieldOrNull(f, "saldo_inicial"))));

    // A typed text made of blanks counts as nothing typed.
    const QString monto = e.montoTexto ? e.montoTexto->trimmed() : QString();
    if (e.tipo == FlujoCajaTicketTipo::cierre) {
        // The typed balance takes precedence over the stored one. Wrapped as a JSON string, it
        // gets the same lenient reading as a stored text.
        const Json final = monto.isEmpty() ? fieldOrNull(f, "saldo_final") : Json(monto.toStdString());
        if (!final.is_null() && !_text(final).isEmpty())
            out.push_back(Linea::kv(QStringLiteral("Saldo final:"), _fmtMoney(final)));
        lineasCuadre(out, e.isAdmin, r);
        // This is the difference stored in the summary; a typed final balance does not change it.
        _addIfHas(out, QStringLiteral("Diferencia"), fieldOrNull(r, "diferencia_efectivo"));
        if (e.isAdmin) {
            seccionesResumen(out, f, r);
            if (!hayTotales(r)) {
                out.push_back(Linea::spacer());
                out.push_back(Linea::text(QStringLiteral("Totales: (no disponibles)")));
            }
        }
    } else if (e.tipo == FlujoCajaTicketTipo::conteo) {
        if (!monto.isEmpty())
            out.push_back(Linea::kv(QStringLiteral("Efectivo contado:"), _fmtMoney(Json(monto.toStdString()))));
        lineasCuadre(out, e.isAdmin, r);
        if (!monto.isEmpty()) {
            // Counted minus expected: 1450 counted against 1500 expected gives -50, a shortage.
            // Without an expected amount montoDe gives 0, so the difference equals the count.
            const double diferencia = leerDineroTexto(monto) - montoDe(fieldOrNull(r, "efectivo_esperado"));
            out.push_back(Linea::kv(QStringLiteral("Diferencia:"), _fmtMoney(diferencia)));
        } else {
            _addIfHas(out, QStringLiteral("Diferencia"), fieldOrNull(r, "diferencia_efectivo"));
        }
        if (e.isAdmin) {
            // The detail needs a count with at least one entry. Within it, bills and coins each
            // get their own "(sin conteo)" line when they have nothing to list.
            if (e.cantidades && !e.cantidades->empty()) {
                out.push_back(Linea::divider());
                out.push_back(Linea::text(QStringLiteral("DETALLE CONTEO"), true));
                if (!agregarLineasDenominacion(out, *e.cantidades, true))
                    out.push_back(Linea::text(QStringLiteral("Billetes: (sin conteo)")));
                out.push_back(Linea::divider());
                if (!agregarLineasDenominacion(out, *e.cantidades, false))
                    out.push_back(Linea::text(QStringLiteral("Monedas: (sin conteo)")));
            }
            seccionesResumen(out, f, r);
        }
        out.push_back(Linea::spacer());
        out.push_back(Linea::text(QStringLiteral("Nota: Conteo de dinero (no cierra caja).")));
    }
    out.push_back(Linea::spacer());
    return out;
}

// Builds the lines anew, so a count ticket carries the time of this call, not that of an earlier
// call to _buildItems.
QByteArray _buildPdf(const EntradaTicket& entrada, const Reloj& reloj) {
    return ticket_caja::escribirPdf(_buildItems(entrada, reloj));
}

}  // namespace flujo_caja_ticket
