#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QString>

#include "core/json.h"
#include "screens/flujo_caja/ticket_caja_pdf.h"

// The kinds of flow ticket: opening, closing and count (reconciliation).
enum class FlujoCajaTicketTipo { apertura, cierre, conteo };

// The lines of a flow's cash ticket built from its record, and the time and money texts
// they print. Pure functions: the present time comes from the clock handed in.
namespace flujo_caja_ticket {

// The present time on the Honduras wall clock (HondurasClock::now); tests hand in a fixed one.
using Reloj = std::function<QDateTime()>;
Reloj relojDelSistema();

QString tituloPantalla(FlujoCajaTicketTipo tipo);  // "Ticket apertura"…
QString encabezado(FlujoCajaTicketTipo tipo);      // "APERTURA DE CAJA"…

using Cantidades = std::vector<std::pair<QString, qint64>>;

struct EntradaTicket {
    FlujoCajaTicketTipo tipo = FlujoCajaTicketTipo::apertura;
    qint64 flujoId = 0;
    bool isAdmin = false;
    std::optional<QString> montoTexto;     // the typed final balance or counted cash
    std::optional<Cantidades> cantidades;  // the counts of the last money count
    Json flujo;                            // the record; anything but an object reads as empty
};

std::vector<ticket_caja::Linea> _buildItems(const EntradaTicket& entrada, const Reloj& reloj);
// The PDF of those lines at the ticket's own 75 mm size.
QByteArray _buildPdf(const EntradaTicket& entrada, const Reloj& reloj);

// The value of the first {object, key} whose key holds a value other than null; null
// when none does.
const Json& primerPresente(std::initializer_list<std::pair<const Json*, const char*>> candidatos);

// A value's text, trimmed; empty for none.
QString _text(const Json& value);
// An amount as a number: numbers unchanged, none 0, anything else read leniently as text.
double montoDe(const Json& value);
// "L. 1,234.50": en_US separators, a leading "-" when negative.
QString _fmtMoney(const Json& value);
QString _fmtMoney(double value);
// What _fmtMoney gives for an amount whose cents do not fit 64 bits.
inline const QString kMontoFueraDeRango = QStringLiteral("Monto fuera de rango");
// Whether any line holds such an amount: the ticket is then refused, not printed.
bool tieneMontoFueraDeRango(const std::vector<ticket_caja::Linea>& lineas);
// A kv line "<label>:" with the money text, only for a present, non-blank value.
void _addIfHas(std::vector<ticket_caja::Linea>& out, const QString& label, const Json& value);

// The "yyyy-MM-dd" head of a date or date-time value.
QString _extractYmd(const Json& value);
// An ISO date or date-time as "dd/MM/yyyy hh:mm AM"; zoned times in local time; a text
// that does not read comes back as it was.
QString _fmtDate(const QString& text);
// A date value with an optional time of day, formatted; a date alone shows midnight.
QString _fmtFechaHora(const Json& fecha, const Json& hora);
// A stored moment read as UTC (a zone-less text included) and shown 6 h earlier.
QString _fmtUtcHonduras(const Json& value);

}  // namespace flujo_caja_ticket
