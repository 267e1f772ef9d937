/*
 * Computes combo prices twice over: from typed form lines, and from stored records in the nested
 * lista namespace. For the form, _buildPricingPreview first gets one factor for all automatic
 * lines from _autoComboFactor, then prices each line with it or with its manual price. For the
 * list, _pricingSummary adds up the items and uses either all their manual prices or the record's
 * discount. Unreadable input falls back to a default value, so these calculations do not report
 * errors.
 */
#include "screens/catalogo/combos/combo_pricing.h"

#include <algorithm>
#include <cmath>

#include "core/formatters.h"
#include "models/json_readers.h"

namespace combo_pricing {

double _roundMoney(double amount) {
    // Qt writes the shortest correctly rounded digits of the exact binary value; the
    // C library's "%.2f" rounds exact halves to even instead.
    if (!std::isfinite(amount)) return 0;
    // Going through text also clears binary noise from sums: 0.1 + 0.2 comes back as 0.3.
    return QString::number(amount, 'f', 2).toDouble();
}

std::optional<double> _toDouble(const QString& text) {
    QString t = text.trimmed();
    // A comma is a decimal mark, never a thousands separator: "1,250" reads as 1.25.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Formatters::_toDouble(t);
}

std::optional<qint64> _toInt(const Json& value) {
    if (auto i = json_readers::jsonInteger(value)) return i;
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Converting a double outside the qint64 range is undefined, and the limit stays just
        // under the type's maximum of about 9.22e18.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
        return static_cast<qint64>(std::trunc(d));
    }
    if (value.is_null()) return std::nullopt;
    return json_readers::parseInteger(json_readers::textForm(value));
}

// Numbers are compared through their text, so the integer 1 is on and 2 gives the fallback.
bool _toBool(const Json* value, bool fallback) {
    if (!value) return fallback;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_null()) return fallback;
    const QString t = json_readers::textForm(*value).trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("true")) return true;
    if (t == QLatin1String("0") || t == QLatin1String("false")) return false;
    return fallback;
}

// Anything but an array becomes an empty list. The map holds positions, not pointers, so it stays
// right when the object is copied or moved.
ComboProductos::ComboProductos(Json productos) : list_(productos.is_array() ? std::move(productos) : Json::array()) {
    byId_.reserve(static_cast<qsizetype>(list_.size()));
    for (qsizetype i = 0; i < static_cast<qsizetype>(list_.size()); ++i) {
        const Json& p = list_[static_cast<size_t>(i)];
        if (!p.is_object()) continue;
        auto it = p.find("id");
        if (it == p.end()) continue;
        // Ids pass through _toInt, so 7 and "7" are the same product. Entries without a usable id
        // stay in list_ but cannot be found by id.
        if (auto id = _toInt(*it); id && !byId_.contains(*id)) byId_.insert(*id, i);
    }
}

// The pointer leads into list_, so it must not outlive this object.
const Json* ComboProductos::_findProduct(std::optional<qint64> id) const {
    if (!id) return nullptr;
    auto it = byId_.constFind(*id);
    if (it == byId_.constEnd()) return nullptr;
    return &list_[static_cast<size_t>(*it)];
}

double ComboProductos::_productPrice(std::optional<qint64> id) const {
    const Json* p = _findProduct(id);
    if (!p) return 0;
    auto it = p->find("precio");
    if (it == p->end()) return 0;
    if (it->is_number()) {
        const double v = it->get<double>();
        return std::isfinite(v) ? v : 0;
    }
    return _toDouble(json_readers::textForm(*it)).value_or(0);
}

qint64 _itemQuantity(const ComboItemInput& line) {
    return std::max<qint64>(0, json_readers::parseInteger(line.quantity.trimmed()).value_or(0));
}

std::optional<double> _manualComboUnitPrice(const ComboItemInput& line) {
    const QString t = line.comboUnitPrice.trimmed();
    // Blank means "no manual price", while "0" is a manual price of zero and makes the line free.
    if (t.isEmpty()) return std::nullopt;
    const auto v = _toDouble(t);
    if (!v || *v < 0) return std::nullopt;
    return _roundMoney(*v);
}

double _effectiveDiscountValue(const QString& discountText) {
    return std::max(0.0, _toDouble(discountText).value_or(0));
}

// Share of the normal price that automatic lines keep, from 0 to 1. A fixed discount covers the
// whole combo, so savings already given by manual prices are taken off it first. With a discount
// of 30, an automatic line of 100 and a manual line going from 50 to 40, 10 is already saved, 20
// remains, and the factor is (100 - 20) / 100 = 0.8.
double _autoComboFactor(const std::vector<ComboItemInput>& lines, const ComboProductos& productos,
                        const ComboDiscount& discount) {
    const double d = _effectiveDiscountValue(discount.value);
    // A percentage ignores the manual lines: 15 gives 0.85, and 100 or more gives 0.
    if (discount.type == QLatin1String("percentage")) return std::clamp(1.0 - d / 100.0, 0.0, 1.0);
    double autoBase = 0;
    double manualSavings = 0;
    for (const ComboItemInput& line : lines) {
        const double q = static_cast<double>(_itemQuantity(line));
        const double n = _roundMoney(productos._productPrice(line.productId) * q);
        // A manual price above the normal one counts as no saving, so it does not enlarge the
        // discount of the other lines.
        if (const auto m = _manualComboUnitPrice(line)) manualSavings += std::max(0.0, n - _roundMoney(*m * q));
        else autoBase += n;
    }
    // Also avoids dividing by zero when there are no automatic lines or they are worth nothing.
    if (autoBase <= 0) return 1.0;
    const double r = std::clamp(d - manualSavings, 0.0, autoBase);
    return std::clamp((autoBase - r) / autoBase, 0.0, 1.0);
}

double _resolvedComboUnitPrice(const ComboItemInput& line, const ComboProductos& productos, double factor) {
    if (const auto m = _manualComboUnitPrice(line)) return *m;
    return _roundMoney(productos._productPrice(line.productId) * factor);
}

ComboPricingPreview _buildPricingPreview(const std::vector<ComboItemInput>& lines, const ComboProductos& productos,
                                         const ComboDiscount& discount) {
    ComboPricingPreview out;
    out.lines.reserve(lines.size());
    // Needs all lines at once, since a fixed discount is spread over them; it is therefore
    // computed before any line is priced.
    const double f = _autoComboFactor(lines, productos, discount);
    double normalSum = 0;
    double comboSum = 0;
    for (const ComboItemInput& line : lines) {
        const double q = static_cast<double>(_itemQuantity(line));
        ComboPricingLinePreview lp;
        lp.normalUnitPrice = _roundMoney(productos._productPrice(line.productId));
        lp.normalLineTotal = _roundMoney(lp.normalUnitPrice * q);
        // The unit price is rounded before it is multiplied: 1.11 at 10 percent off is 0.999, so
        // 1.00, and ten units cost 10.00, not 9.99.
        lp.comboLineTotal = _roundMoney(_resolvedComboUnitPrice(line, productos, f) * q);
        lp.manual = _manualComboUnitPrice(line).has_value();
        normalSum += lp.normalLineTotal;
        comboSum += lp.comboLineTotal;
        out.lines.push_back(lp);
    }
    out.normalTotal = _roundMoney(normalSum);
    out.comboTotal = _roundMoney(comboSum);
    // A combo dearer than its parts shows savings of 0, not a negative amount.
    out.savings = _roundMoney(std::max(0.0, out.normalTotal - out.comboTotal));
    return out;
}

namespace lista {

double _toDouble(const Json* value) {
    if (!value || value->is_null()) return 0;
    if (value->is_number()) {
        const double v = value->get<double>();
        return std::isfinite(v) ? v : 0;
    }
    // The qualified name is needed because this function hides the outer _toDouble inside lista.
    return combo_pricing::_toDouble(json_readers::textForm(*value)).value_or(0);
}

// The pointers lead into the record, which must stay alive and unchanged while they are used.
std::vector<const Json*> _comboItems(const Json& record) {
    std::vector<const Json*> out;
    if (!record.is_object()) return out;
    auto it = record.find("items");
    if (it == record.end() || !it->is_array()) return out;
    out.reserve(it->size());
    for (const Json& item : *it)
        if (item.is_object()) out.push_back(&item);
    return out;
}

// A stored item without a usable quantity counts as one unit, whereas an unreadable quantity in
// the form counts as 0.
qint64 _toItemQuantity(const Json& item) {
    auto it = item.find("quantity");
    if (it == item.end() || it->is_null()) return 1;
    const auto q = json_readers::parseInteger(json_readers::textForm(*it));
    return q && *q > 0 ? *q : 1;
}

double _itemProductPrice(const Json& item) {
    auto it = item.find("product");
    if (it == item.end() || !it->is_object()) return 0;
    auto p = it->find("precio");
    return _toDouble(p == it->end() ? nullptr : &*p);
}

ComboPricingSummary _pricingSummary(const Json& record) {
    ComboPricingSummary out;
    const std::vector<const Json*> items = _comboItems(record);
    double normal = 0;
    // Starts false for an empty list, so a combo without items takes the discount branch.
    bool allManual = !items.empty();
    for (const Json* item : items) {
        normal += _itemProductPrice(*item) * static_cast<double>(_toItemQuantity(*item));
        auto m = item->find("combo_unit_price");
        // One item without a manual price sends the whole record to the discount branch, where the
        // manual prices of the others are not used.
        if (m == item->end() || m->is_null()) allManual = false;
    }
    out.normalTotal = _roundMoney(normal);
    out.allManual = allManual;
    double combo = 0;
    if (allManual) {
        // at() cannot miss here, because allManual holds only if every item has a non-null
        // combo_unit_price. Only the sum is rounded, not each line.
        for (const Json* item : items)
            combo += _toDouble(&item->at("combo_unit_price")) * static_cast<double>(_toItemQuantity(*item));
    } else {
        auto dv = record.is_object() ? record.find("discount_value") : record.end();
        const double d = _toDouble(record.is_object() && dv != record.end() ? &*dv : nullptr);
        // An absent or null type counts as a fixed amount. With a normal total of 200, a discount
        // of 15 leaves 185 as fixed and 170 as a percentage.
        QString type = QStringLiteral("fixed");
        if (record.is_object()) {
            auto t = record.find("discount_type");
            if (t != record.end() && !t->is_null()) type = json_readers::textForm(*t);
        }
        const double off = type == QLatin1String("percentage") ? d / 100.0 * out.normalTotal : d;
        // The inner max keeps the upper limit from falling below 0, as std::clamp needs its limits
        // in order. A discount above the total gives 0, and a negative one does not raise the
        // price.
        combo = std::clamp(out.normalTotal - off, 0.0, std::max(0.0, out.normalTotal));
    }
    out.comboTotal = _roundMoney(combo);
    out.savings = _roundMoney(std::clamp(out.normalTotal - out.comboTotal, 0.0, std::max(0.0, out.normalTotal)));
    return out;
}

}  // namespace lista

}  // namespace combo_pricing
