#pragma once

#include <vector>

#include <QDateTime>
#include <QString>

#include "screens/flujo_caja/ticket_caja_pdf.h"
#include "utils/conteo_dinero.h"

// "L. 500 x 3:" with "L. 1,500.00" for each bill (or coin) of the counts above zero, in
// denomination order; false when none was.
bool agregarLineasDenominacion(std::vector<ticket_caja::Linea>& out,
                               const std::vector<std::pair<QString, qint64>>& cantidades, bool billetes);

// Why the receipt of this count cannot be printed: an amount on it (the total, or a
// denomination times its count) has no form in cents, so it would print as "L. 0.00".
// Empty when every amount prints.
QString reciboConteoInimprimible(const ContarDineroResult& resultado);

// The lines of the money-count receipt: heading, the user when named, the time, the bills
// and the coins counted above zero, and the count's own total (a typed total included).
std::vector<ticket_caja::Linea> lineasReciboConteo(const ContarDineroResult& resultado, const QString& usuario,
                                                   const QDateTime& ahora);

// The receipt's PDF: the cash ticket with bold values and trimmed texts.
QByteArray pdfReciboConteo(const std::vector<ticket_caja::Linea>& lineas);
