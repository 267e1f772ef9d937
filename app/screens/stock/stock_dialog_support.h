#pragma once

// Public face of the stock screens: products, ingredients, supplies, purchases and transfers read stock records through it.

// Readings and texts shared by the transfer and production dialogs.

#include <exception>
#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"

class ProductosService;
class QDialog;

namespace stock_dialog_support {

qint64 intFrom(const Json& row, const char* key);     // the text read as an integer; 0 when it is not one
double numberFrom(const Json& row, const char* key);  // the text read as a number; 0 when it is not one

double asDouble(const Json& value);  // number or numeric text; 0 otherwise
QString qty(const Json& value);      // "5", "5.50": 2 decimals only when fractional
QString qty(double value);

// A typed quantity: trimmed, every comma taken as the decimal point. None when unreadable.
std::optional<double> parseQuantity(const QString& text);

// The shortest exact decimal form, whole numbers with ".0" (10 -> "10.0", 2.5 -> "2.5").
QString plainDecimal(double value);

// "#,##0.##" with the en_US separators.
QString qtyPattern(double value);

// The text of a failed request: the server's `message` when its answer carries one,
// else the client's own message (a raw transport text becomes the fixed connection
// text), else `fallback`; any other failure gives its own text.
QString errorText(const std::exception& error, const QString& fallback);

// The branches of the products' lookups, for a transfer's destination. Throws when the
// read fails or its `sucursales` is not a list (none at all is an empty list).
QCoro::Task<Json> leerSucursales(ProductosService& service);

// How a stock adjustment dialog ends its save. `setSaving(true)`, then the request that
// `send` starts (it may throw at once, for an input the request cannot carry). On
// success "Ajuste guardado", the dialog accepted, then the caller's `onSaved` awaited; on
// failure "Error guardando ajuste: " with the reason, the dialog kept open with its input.
// Toasts go to `context` while it lives, else to the dialog. A dialog gone meanwhile
// changes nothing.
QCoro::Task<void> endAdjustmentSave(QDialog* dialog, QWidget* context, std::function<QCoro::Task<Json>()> send,
                                    std::function<void(bool)> setSaving, std::function<QCoro::Task<void>()> onSaved);

}  // namespace stock_dialog_support

