#pragma once

#include <QColor>
#include <QString>

#include "core/json.h"

// What the product list shows of one product record, shared by its table and cards.
namespace productos_display {

enum class StockState { Unlimited, None, Ok, Low };  // blue, grey, green, red

long long idOf(const Json& row);            // `id` as an integer, 0 when it is not one
QString text(const Json& row, const char* key);  // text form, empty when missing or null
QString nombreDe(const Json& row, const char* objectKey);  // `nombre` of a nested object, empty when none
double number(const Json& v);               // a number or numeric text; 0 otherwise
bool sinLimite(const Json& row);            // `sin_limite` is 1, "1" or true
bool producible(const Json& row);           // true or the number 1
bool puedeTransferir(const Json& row);      // not Ingrediente/Servicio, not unlimited, stock not -1

Json stockRows(const Json& row);
double stockTotal(const Json& row);
// `totalizar`: the global query or the branch filter "all" (sum over the branches).
QString stockDisplay(const Json& row, bool totalizar);
QString stockBranchSummary(const Json& row);
QString limitChars(const QString& text, int max);
QString marcaNombre(const Json& row);

struct CardStock {
    QString text;
    StockState state;
    QColor background;  // light shade of the state's colour
    QColor tint;        // the symbol's colour
};
CardStock cardStock(const Json& row, bool totalizar);
QColor stateColor(StockState state);

}  // namespace productos_display
