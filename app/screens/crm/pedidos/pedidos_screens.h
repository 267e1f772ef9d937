#pragma once

// The CRM orders: the server-paged list (with its "Sucursal" filter that offers only
// "Todas"), the create and edit forms with their lines (LineasEditor, no products) and
// the detail view with its lines card; each the record kit configured for "/pedidos".

#include <functional>
#include <memory>
#include <optional>

#include "widgets/records/record_members.h"

class LineasEditor;
class PedidosService;

namespace pedidos_screens {
RecordListConfig lista(PedidosService& service);
RecordViewConfig detalle(PedidosService& service);
// The "Venta" cell of the list: the sale's `numero_factura`, else its `id`; "-" without a sale.
QString venta(const Json& pedido);
// The lines of a stored order: `id` and `producto_id` as they came, `cantidad` and
// `precio` as reals (missing or null 0). An entry that is no object throws JsonReadError.
Json lineasGuardadas(const Json& pedido);
// The body of a save: `fecha`, `estado` and, with lines, `detalles` (a line's `id` only
// when it has one).
Json cuerpo(const Json& valores, const Json& lineas);
}  // namespace pedidos_screens

using PedidosScreen = RecordLista<&pedidos_screens::lista>;

// The create and edit forms of an order.
class PedidoFormScreen : public RecordFormScreen {
    Q_OBJECT
public:
    ~PedidoFormScreen() override;
    LineasEditor* lineas() const { return lineas_; }
    double _calcularTotal() const;

protected:
    PedidoFormScreen(PedidosService& service, std::optional<qint64> id, QWidget* parent);

private:
    using BodyHook = std::function<Json(const Json& valores)>;
    PedidoFormScreen(PedidosService& service, std::optional<qint64> id, std::shared_ptr<BodyHook> hook, QWidget* parent);
    LineasEditor* lineas_;
};

using CrearPedidosScreen = RecordFormCrear<PedidoFormScreen, PedidosService>;
using EditarPedidosScreen = RecordFormEditar<PedidoFormScreen, PedidosService>;
using VerPedidosScreen = RecordVer<&pedidos_screens::detalle>;
