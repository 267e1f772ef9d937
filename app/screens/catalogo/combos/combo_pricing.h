#pragma once

// The figures of a combo: the live preview of the form and the summary of a stored
// record in the list. The two compute differently on purpose (the form honours manual
// prices line by line, the list applies the discount to the whole normal total); they
// share only the money rounding.

#include <optional>
#include <vector>

#include <QHash>
#include <QString>

#include "core/json.h"

namespace combo_pricing {

// The exact double rounded to cents, halves away from zero (1.005 is stored just below
// the half and gives 1.00; 0.125 gives 0.13).
double _roundMoney(double amount);

// ---- form side ----

// Typed decimal: trimmed, every "," read as "."; finite numbers only (an exponent is
// accepted, "1e999", "nan" and "inf" are not).
std::optional<double> _toDouble(const QString& text);
// An integer as it is; another number truncated toward zero; anything else through its
// text as a decimal integer.
std::optional<qint64> _toInt(const Json& value);
// A combo's flag (`is_active`, `is_limited_time`) however the backend writes it: a boolean,
// 1 or 0, "1"/"0" or "true"/"false" (any case); `fallback` for anything else or none. The
// form and the list read flags through this one rule.
bool _toBool(const Json* value, bool fallback = false);

// One line of the form as typed.
struct ComboItemInput {
    std::optional<qint64> productId;
    QString quantity = QStringLiteral("1");
    QString comboUnitPrice;
};

struct ComboPricingLinePreview {
    double normalUnitPrice = 0;
    double normalLineTotal = 0;
    double comboLineTotal = 0;
    bool manual = false;
};

struct ComboPricingPreview {
    std::vector<ComboPricingLinePreview> lines;
    double normalTotal = 0;
    double comboTotal = 0;
    double savings = 0;
};

// The form's products ({id, nombre, precio}), found by id through a map; the first
// product with an id wins, as a scan in list order would find it.
class ComboProductos {
public:
    ComboProductos() = default;
    explicit ComboProductos(Json productos);

    const Json& list() const { return list_; }
    const Json* _findProduct(std::optional<qint64> id) const;
    // Its `precio` as a number or a typed decimal; 0 when absent or unreadable.
    double _productPrice(std::optional<qint64> id) const;

private:
    Json list_ = Json::array();
    QHash<qint64, qsizetype> byId_;
};

// The quantity text as a signed integer; unreadable or negative counts as 0.
qint64 _itemQuantity(const ComboItemInput& line);
// The manual unit price rounded to cents; none when blank, unreadable or negative.
std::optional<double> _manualComboUnitPrice(const ComboItemInput& line);
// The discount text as a number; none or negative counts as 0.
double _effectiveDiscountValue(const QString& discountText);

struct ComboDiscount {
    QString type = QStringLiteral("percentage");  // or "fixed"
    QString value = QStringLiteral("0");
};

double _autoComboFactor(const std::vector<ComboItemInput>& lines, const ComboProductos& productos,
                        const ComboDiscount& discount);
double _resolvedComboUnitPrice(const ComboItemInput& line, const ComboProductos& productos, double factor);
ComboPricingPreview _buildPricingPreview(const std::vector<ComboItemInput>& lines, const ComboProductos& productos,
                                         const ComboDiscount& discount);

// ---- list side ----
namespace lista {

struct ComboPricingSummary {
    double normalTotal = 0;
    double comboTotal = 0;
    double savings = 0;
    bool allManual = false;
};

// A number as it is; otherwise its text, trimmed, "," read as "."; 0 when absent or
// unreadable.
double _toDouble(const Json* value);
// The record's `items` when a list, its object entries only.
std::vector<const Json*> _comboItems(const Json& record);
// `quantity` through its text as an integer; 1 when absent, unreadable, 0 or negative.
qint64 _toItemQuantity(const Json& item);
// `precio` of the item's `product` object; 0 otherwise.
double _itemProductPrice(const Json& item);
ComboPricingSummary _pricingSummary(const Json& record);

}  // namespace lista

}  // namespace combo_pricing
