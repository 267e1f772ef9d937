#pragma once

// Public face of the purchases: the returns and expenses lists filter by branch through it.

#include <functional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/retry_bar.h"

// The filters the purchases and returns lists share, as their states hold them: the
// branch (with the branches read for it), the state and the order.
struct FiltrosRegistro {
    QString sucursal = QStringLiteral("all");
    QString orden = QStringLiteral("Fecha creado Desc");
    QString estado = QStringLiteral("all");
    Json sucursales = Json::array();
};

namespace filtros_registro {

// Shows the state and order filters' values (one they do not list as their first entry);
// no choice is signalled.
void mostrarEstadoYOrden(QComboBox* estado, QComboBox* orden, const FiltrosRegistro& filtros);

}  // namespace filtros_registro

// The branch filter's lookup of a list (purchases, expenses), told above the list with
// "Reintentar" when it failed (and in a toast). A good read replaces `sucursales`, the
// list's own; `leido` runs after every read. Both belong to the list the bar sits in.
class SucursalesFiltroBar : public RetryBar {
    Q_OBJECT
public:
    SucursalesFiltroBar(std::function<QCoro::Task<Json>()> read, Json& sucursales, std::function<void()> leido,
                        QWidget* list);

    // Reads the branches; "Reintentar" reads them again.
    QCoro::Task<void> cargar();

private:
    std::function<QCoro::Task<Json>()> read_;
    Json& sucursales_;
    std::function<void()> leido_;
};
