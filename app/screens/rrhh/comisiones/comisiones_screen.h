#pragma once

// The commission movements, read only: the record kit's local list over
// "/movimientos-comisiones" (optionally of one employee, with the filter card), a summary
// of the rows the search shows ("Total visible" in whole cents, "Registros visibles"),
// and no actions.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/qt_fwd.h"
#include "widgets/records/record_list_screen.h"

class ComisionesService;

namespace comisiones_screen {
RecordListConfig lista(ComisionesService& service, std::optional<qint64> empleadoId);
// A movement's amount: `monto` when it is a number, else its text read as a decimal
// number; 0 when missing or unreadable.
double monto(const Json& row);
// The labels the table shows and the search reads.
QString empleadoLabel(const Json& row);  // "Ana Reyes", "Empleado #7" or empty
QString productoLabel(const Json& row);  // the product's name, else "-"
QString ventaLabel(const Json& row);     // "#15" (the sale or `venta_id`), else "-"
QString fechaLabel(const Json& row);     // "31/12/2025", or the text as it came
// A sum of whole cents with two decimals, a point, no grouping ("1520.50").
QString totalTexto(std::int64_t centavos);
}  // namespace comisiones_screen

class ComisionesScreen : public RecordListScreen {
    Q_OBJECT
public:
    ComisionesScreen(ComisionesService& service, std::optional<qint64> empleadoId, QWidget* parent = nullptr);

    QLabel* totalLabel() const { return total_; }
    QLabel* registrosLabel() const { return registros_; }

private:
    void tomarMontos();
    void recalcular();

    std::vector<std::int64_t> centavos_;  // one per loaded row, made once per load
    QLabel* total_ = nullptr;
    QLabel* registros_ = nullptr;
};
