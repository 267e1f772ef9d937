#pragma once

#include <vector>

#include <QStringList>

#include "screens/flujo_caja/ticket_caja_pdf.h"

// Cash ticket lines as short texts: "*" before a bold text, "label | value", "---" for a
// rule and "" for a blank.
inline QStringList lineTexts(const std::vector<ticket_caja::Linea>& ls) {
    QStringList out;
    for (const ticket_caja::Linea& l : ls) {
        switch (l.tipo) {
        case ticket_caja::TipoLinea::text: out << (l.negrita ? QStringLiteral("*") : QString()) + l.texto; break;
        case ticket_caja::TipoLinea::kv: out << l.etiqueta + QStringLiteral(" | ") + l.valor; break;
        case ticket_caja::TipoLinea::divider: out << QStringLiteral("---"); break;
        case ticket_caja::TipoLinea::spacer: out << QString(); break;
        }
    }
    return out;
}
