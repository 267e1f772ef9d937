/*
 * Turns orders into list cells, view rows and a lines card, and form input back into a request
 * body. The edit form and the view read through `pedidoLeido`, which refuses a malformed order
 * before it is shown. On a save, the form's plain fields come from the record kit and the lines
 * from a `LineasEditor`, joined in `cuerpo`. Because the base class needs its save functions
 * before that editor exists, the two are tied by a shared function that the constructor fills in
 * later.
 */
#include "screens/crm/pedidos/pedidos_screens.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/formatters.h"
#include "core/record_replies.h"
#include "core/record_service.h"
#include "core/record_values.h"
#include "documents/cents.h"
#include "models/json_readers.h"
#include "services/pedidos_service.h"
#include "widgets/records/lineas_editor.h"
#include "widgets/records/record_familias.h"

namespace {
const RecordNombre kPedidoNombre{QStringLiteral("pedido"), QStringLiteral("pedidos"),
                                 RecordNombre::Masculino, RecordNombre::Familia::Crm, QStringLiteral("pedidos")};
}  // namespace

namespace pedidos_screens {

namespace {

// Serves both as the key that wraps the record in a reply and as the record's name in read errors.
const char* const kPedidoRegistro = "pedido";

// Shared by the list and the view, so that a total reads the same in both.
QString pedidoTotal(const Json& r) {
    return Formatters::formatMoneyOrDash(json_readers::field(r, "total"), QStringLiteral("L. "));
}

// A missing amount, or one that cannot be read as a number, counts as 0 instead of failing the
// whole order.
double pedidoReal(const Json& line, const char* key) {
    return json_readers::tolerantReal(json_readers::field(line, key)).value_or(0.0);
}

// The edit form's and the view's read: the record must be an object and its lines objects.
QCoro::Task<Json> pedidoLeido(PedidosService& service, qint64 id) {
    // `lineasGuardadas` is called here for its checks alone and its result is dropped. When it
    // throws, the caller of this task gets the error in place of the reply. The reply is returned
    // as it came, still with its wrapper, which the kit is told of through `envoltorio`.
    auto task = service.obtenerPedido(id);
    Json reply = co_await std::move(task);
    lineasGuardadas(record_replies::registro(reply, kPedidoRegistro));
    co_return reply;
}

// The view's second card: "Detalles", then one row per line or "Sin detalles".
void pedidoLineas(QWidget* owner, QVBoxLayout* column, const Json& r) {
    auto* heading = new QLabel(QStringLiteral("Detalles"), owner);
    QFont big = heading->font();
    big.setPointSizeF(16);
    big.setBold(true);
    heading->setFont(big);
    const Json* detalles = json_readers::field(r, "detalles");
    const QString pattern = QStringLiteral("#,##0.00");
    QList<record_view_parts::LineaVista> lineas;
    // Without an array the list stays empty, and the card is still drawn below with its heading.
    if (detalles && detalles->is_array()) {
        for (const Json& d : *detalles) {
            // A line of 3 at 12.5 shows "x3", "L. 12.50" and "L. 37.50". The quantity is shown as
            // the record gives it, while the amount is worked out from the numbers read here and
            // rounded to two decimals before it is formatted.
            const double q = pedidoReal(d, "cantidad");
            const double p = pedidoReal(d, "precio");
            lineas.append({record_values::textAtPath(d, "producto.nombre"),
                           QStringLiteral("x") + json_readers::textAt(d, "cantidad"),
                           QStringLiteral("L. ") + Formatters::formatNumber(p, pattern),
                           QStringLiteral("L. ") + Formatters::formatNumber(cents::round2(q * p), pattern)});
        }
    }
    record_view_parts::tarjetaLineas(owner, column, heading, lineas);
}

}  // namespace

// Tries the invoice number, then the id: a sale with no number and id 9 shows "9". A sale that has
// neither shows the same "-" as no sale at all.
QString venta(const Json& r) {
    const Json* v = json_readers::field(r, "venta");
    if (!v) return QStringLiteral("-");
    if (const Json* numero = json_readers::field(*v, "numero_factura")) return json_readers::textForm(*numero);
    if (const Json* id = json_readers::field(*v, "id")) return json_readers::textForm(*id);
    return QStringLiteral("-");
}

// An order whose `detalles` is absent or null has no lines and is valid; any other value that is
// no array is an error, as is an entry that is no object. The checks stop at the first bad entry,
// so a partial list is not returned.
Json lineasGuardadas(const Json& r) {
    Json out = Json::array();
    const Json* detalles = json_readers::field(r, "detalles");
    if (!detalles) return out;
    if (!detalles->is_array()) json_readers::fail(kPedidoRegistro, "detalles", QStringLiteral("lista"), *detalles);
    for (const Json& d : *detalles) {
        if (!d.is_object()) json_readers::fail(kPedidoRegistro, "detalles", QStringLiteral("lista de objetos"), d);
        Json line = Json::object();
        // The id is copied only when there is one, since `cuerpo` takes its presence as the sign
        // to send it. `producto_id` is written in either case, as null when the line names no
        // product.
        if (const Json* id = json_readers::field(d, "id")) line["id"] = *id;
        const Json* producto = json_readers::field(d, "producto_id");
        line["producto_id"] = producto ? *producto : Json();
        line["cantidad"] = pedidoReal(d, "cantidad");
        line["precio"] = pedidoReal(d, "precio");
        out.push_back(std::move(line));
    }
    return out;
}

// The order's total is not part of the body. Without lines the key `detalles` is left out, not
// sent as an empty list.
Json cuerpo(const Json& v, const Json& lineas) {
    RecordBody b;
    b.set("fecha", v.value("fecha", Json(""))).set("estado", v.value("estado", Json("")));
    if (lineas.is_array() && !lineas.empty()) {
        Json detalles = Json::array();
        for (const Json& l : lineas) {
            RecordBody d;
            // The amounts pass through `pedidoReal` again, so the body carries numbers even if a
            // line held them as text.
            if (const Json* id = json_readers::field(l, "id")) d.set("id", *id);
            const Json* producto = json_readers::field(l, "producto_id");
            d.set("producto_id", producto ? *producto : Json())
                .set("cantidad", pedidoReal(l, "cantidad"))
                .set("precio", pedidoReal(l, "precio"));
            detalles.push_back(d.take());
        }
        b.set("detalles", std::move(detalles));
    }
    return b.take();
}

// Unlike the prospects' list, this one passes the search text on; the query items, where a
// filter's choice would be, are ignored.
RecordListConfig lista(PedidosService& service) {
    RecordListConfig c;
    record_familias::aplicar(c, kPedidoNombre);
    c.busqueda.hint = QStringLiteral("Buscar por estado...");
    // The branch list stays empty and the choice is never sent: only "Todas" is offered.
    c.filtros = {{QStringLiteral("Sucursal"), {{QStringLiteral("Todas"), 0}}, 0, QString()}};
    c.columnas = {record_columns::ruta(QStringLiteral("#"), "id"),
                  {QStringLiteral("Venta"), [](const Json& r) { return venta(r); }},
                  record_columns::ruta(QStringLiteral("Cliente"), "direccion.cliente.nombre"),
                  record_columns::ruta(QStringLiteral("Usuario"), "usuario.name"),
                  record_columns::ruta(QStringLiteral("Dirección"), "direccion.direccion"),
                  record_columns::ruta(QStringLiteral("Fecha"), "fecha"),
                  {QStringLiteral("Total"), [](const Json& r) { return pedidoTotal(r); }},
                  record_columns::ruta(QStringLiteral("Estado"), "estado")};
    c.filas.listar = [&service](QString busqueda, int page, QueryItems) { return service.listarPedidos(busqueda, page); };
    return c;
}

// `debajo` receives the record and draws the lines card under the rows, while `obtener` goes
// through `pedidoLeido`, so a malformed order fails at the read and not while drawing.
RecordViewConfig detalle(PedidosService& service) {
    RecordViewConfig c;
    record_familias::aplicar(c, kPedidoNombre);
    c.encabezadoPuntos = 22;
    c.envoltorio = kPedidoRegistro;
    // Unlike the list, "Venta" shows the invoice number alone.
    c.filas = {record_rows::ruta(QStringLiteral("Venta"), "venta.numero_factura"),
               record_rows::ruta(QStringLiteral("Cliente"), "direccion.cliente.nombre"),
               record_rows::ruta(QStringLiteral("Usuario"), "usuario.name"),
               record_rows::ruta(QStringLiteral("Dirección"), "direccion.direccion"),
               record_rows::ruta(QStringLiteral("Fecha"), "fecha"),
               record_rows::ruta(QStringLiteral("Estado"), "estado"),
               {QStringLiteral("Total"), [](const Json& r) { return pedidoTotal(r); }}};
    c.debajo = pedidoLineas;
    c.obtener = [&service](qint64 id) { return pedidoLeido(service, id); };
    return c;
}

}  // namespace pedidos_screens

// Creates the hook empty and hands it to the private constructor, which needs the same object
// twice: inside the base's configuration and again in its own body.
PedidoFormScreen::PedidoFormScreen(PedidosService& service, std::optional<qint64> id, QWidget* parent)
    : PedidoFormScreen(service, id, std::make_shared<BodyHook>(), parent) {}

// The base class is built before `lineas_`, so the configuration cannot refer to the editor yet.
// Its save functions hold a shared pointer to the hook and call through it at the time of a save,
// when the body of this constructor has long filled it; calling an empty `std::function` would
// throw.
PedidoFormScreen::PedidoFormScreen(PedidosService& service, std::optional<qint64> id, std::shared_ptr<BodyHook> hook,
                                   QWidget* parent)
    : RecordFormScreen(
          [&service, hook] {
              // Built by a lambda called on the spot, because the base takes the finished
              // configuration as an argument.
              RecordFormConfig c;
              record_familias::aplicar(c, kPedidoNombre);
              c.campos = {record_fields::requerido("fecha", QStringLiteral("Fecha (YYYY-MM-DD)")),
                          {RecordField::Kind::Text, "estado", QStringLiteral("Estado")}};
              c.envoltorio = pedidos_screens::kPedidoRegistro;
              c.obtener = [&service](qint64 recordId) { return pedidos_screens::pedidoLeido(service, recordId); };
              c.guardado.crear = [&service, hook](Json v) { return service.crearPedido((*hook)(v)); };
              c.guardado.actualizar = [&service, hook](qint64 recordId, Json v) {
                  return service.actualizarPedido(recordId, (*hook)(v));
              };
              return c;
          }(),
          id, parent) {
    LineasEditor::Opciones o;
    o.titulo = id ? QStringLiteral("Detalles") : QStringLiteral("Detalles (opcional)");
    o.tituloTotal = QStringLiteral("Total estimado: ");
    // Must exist before the hook is filled and before a loaded record can set its lines, as both
    // use the pointer. The screen is its parent, so `lineas_` does not own it.
    lineas_ = new LineasEditor(o, this);
    insertarDespues("estado", lineas_);
    *hook = [this](const Json& v) { return pedidos_screens::cuerpo(v, lineas_->lineas()); };
    // A loaded record's lines replace those in the editor. The exception is caught here because Qt
    // does not support one leaving a slot.
    connect(this, &RecordFormScreen::registroCargado, this, [this](const Json& r) {
        try {
            lineas_->setLineas(pedidos_screens::lineasGuardadas(r));
        } catch (const std::exception&) {
            // The read already refused such a record.
        }
    });
}

PedidoFormScreen::~PedidoFormScreen() = default;

// The sum of what the editor holds at the moment, unsaved changes included, and not the record's
// stored `total`.
double PedidoFormScreen::_calcularTotal() const { return lineas_->total(); }

#include "moc_pedidos_screens.cpp"
