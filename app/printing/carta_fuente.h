#pragma once

// What the letter invoice and the letter quotation of a sale are printed from.

#include <QByteArray>
#include <QColor>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class VentasService;

namespace carta_fuente {

struct Fuente {
    Json record;          // the invoice record: `venta` (a map) and `empresa`
    QByteArray logo;      // empty: no logo
    int posTemplate = 2;  // 1: no branch lines
    QColor accent;
};

// The stored print template and accent colour, the invoice record and the company's logo
// (never failing for it), read afresh. Fails with the record's read error or a `venta`
// that is no map.
QCoro::Task<Fuente> leer(qint64 ventaId, VentasService& ventasService);

}  // namespace carta_fuente
