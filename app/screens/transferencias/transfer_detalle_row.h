#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "core/json.h"

namespace transferencias {

// One line of a mass transfer. It is replaced as a whole: the line dialog edits a copy
// and writes it back only when confirmed.
struct _TransferDetalleRow {
    QString tipo = QStringLiteral("Producto");  // "Producto" or "Ingrediente"
    std::optional<QString> itemId;
    std::optional<QString> itemNombre;
    std::optional<double> disponible;  // stock at the origin; -1: no limit
    std::optional<QString> unidad;
    bool sinLimite = false;
    std::optional<QString> tipoProducto;  // "Servicio" marks a service product
    QString cantidadText;                 // trimmed, the comma kept as typed

    // The same line without its item and quantity (the type stays).
    _TransferDetalleRow sinItem() const;
};

// A typed quantity: trimmed, every comma read as a decimal point; none when it does not
// read as a number ("1.234,5" becomes two points and does not).
std::optional<double> leerCantidad(const QString& text);

// The first rule the dialog's values break, checked on confirming; empty when none.
QString reglaDialogo(const _TransferDetalleRow& valores, const QString& cantidadText);
// The first rule a line breaks when the transfer is saved; empty when none.
QString reglaGuardado(const _TransferDetalleRow& linea);

// Lines of one item leave the same stock: the first item whose lines together ask for
// more than its stock at the origin gives "Las líneas de <nombre> suman más que el stock
// disponible"; empty when none does. Each line alone is checked by reglaGuardado.
QString reglaSuma(const QList<_TransferDetalleRow>& lineas);

// The line chosen from a search result (`cantidadText` left to the caller).
_TransferDetalleRow desdeResultado(const QString& tipo, const Json& item);

// An id as the backend may give it: a JSON integer or a text of decimal digits.
std::optional<qint64> idEntero(const Json& value);

// "Sin límite" for -1; otherwise the number in its shortest form, with the unit after a
// blank when there is one.
QString cantidadConUnidad(double disponible, const std::optional<QString>& unidad);

}  // namespace transferencias
