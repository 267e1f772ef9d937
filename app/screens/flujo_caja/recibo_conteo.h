#pragma once

#include <vector>

#include <QDateTime>
#include <QString>

#include "screens/flujo_caja/ticket_caja_pdf.h"
#include "utils/conteo_dinero.h"

// The lines of the money-count receipt: heading, the user when named, the time, the bills
// and the coins counted above zero, and the count's own total (a typed total included).
std::vector<ticket_caja::Linea> lineasReciboConteo(const ContarDineroResult& resultado, const QString& usuario,
                                                   const QDateTime& ahora);

// The receipt's PDF: the cash ticket with bold values and trimmed texts.
QByteArray pdfReciboConteo(const std::vector<ticket_caja::Linea>& lineas);
