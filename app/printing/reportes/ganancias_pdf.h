#pragma once

// The profit report as a PDF: eight figure cards, how the profit is reached, a footer.

#include <vector>

#include <QByteArray>
#include <QDate>

#include "core/json.h"
#include "printing/reportes/reporte_pdf_kit.h"

namespace reportes_pdf {

// The eight cards in their order, values printed and coloured; `accent` colours the
// sales and income figures.
std::vector<Card> gananciasCards(const Json& reply, const QColor& accent);

inline const QColor kGananciaRed{211, 47, 47};
inline const QColor kGananciaGreen{56, 142, 60};

QByteArray buildGananciasPdf(const Json& reply, const QDate& desde, const QDate& hasta, const Clock& now = {});

}  // namespace reportes_pdf
