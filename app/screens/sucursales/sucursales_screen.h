#pragma once

// The business's branches, one server page at a time (10, 20 or 50): a record-kit list
// with a quick filter over the page shown (its text goes to the backend with the next
// load), a table from 800 px of width and cards below, the branch's CAI in "Detalle CAI",
// and the ways into creating, viewing and editing a branch.

#include <QComboBox>

#include "widgets/records/record_list_screen.h"

class DetalleCaiDialog;
class SucursalesService;

namespace sucursales_screens {
RecordListConfig lista(SucursalesService& service);
}  // namespace sucursales_screens

class SucursalesScreen : public RecordListScreen {
    Q_OBJECT
public:
    static constexpr int kColumnaCai = 5;

    SucursalesScreen(SucursalesService& service, const SessionView& session, QWidget* parent = nullptr);

    // Opens "Detalle CAI" for a branch's `cai`; none when it holds no CAI object.
    DetalleCaiDialog* _mostrarDetalleCaiDesdeSucursal(const Json& cai);
    // The page size, a drop-down among the filters.
    QComboBox* perPageCombo() const { return filtro(0); }
};
