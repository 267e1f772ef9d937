#pragma once

// What the letter invoice and the letter quotation of a sale are printed from: the sale
// read afresh and the choices of one print.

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

struct Eleccion {
    // null: no currency chosen (the quotation then takes the sale's own `moneda`).
    Json moneda;
    bool mostrarPreciosConIsv = false;  // the invoice only
    bool showCodigoBarra = true;
    bool showDescripcion = false;
    double tasaBase = 1;
};

// What one build works from, fetched and read beforehand.
struct Entrada : Fuente, Eleccion {};

// The stored print template and accent colour, the invoice record and the company's logo
// (never failing for it), read afresh, with the choices of this print. Fails with the
// record's read error or a `venta` that is no map.
QCoro::Task<Entrada> leer(qint64 ventaId, VentasService& ventasService, Eleccion eleccion);

}  // namespace carta_fuente
