/*
 * Fits the shared sales-registry screen to the sales of one product. The constructor passes titles
 * and names to the base, describes the table and cards, and hands both with the model to
 * iniciar(). The overrides supply the rest: leerRegistro() fetches the product, leerVentas() one
 * page of its sales, and construirTextos() and mostrarCabecera() create and fill the header. The
 * product reaches the header through the base's state().registro, not through a member of this
 * class.
 */
#include "screens/productos/ventas/ventas_producto_screen.h"

#include <stdexcept>

#include <QLabel>
#include <QVBoxLayout>

#include "core/json_cast.h"
#include "models/json_readers.h"
#include "screens/productos/ventas/ventas_producto_table_model.h"
#include "services/productos_service.h"
#include "services/ventas_service.h"
#include "widgets/fila_fluida.h"

using ventas_model::Venta;
namespace vp = ventas_producto;

namespace {

VentasRegistroScreen::Config ventasProductoConfig() {
    VentasRegistroScreen::Config c;
    c.titulo = QStringLiteral("Ventas del producto");
    c.cabeceraNombre = QStringLiteral("VentasProductoCabecera");
    c.botonesNombre = QStringLiteral("VentasProductoBotones");
    c.nombrePuntos = 16;
    c.errorRegistro = QStringLiteral("Error cargando producto/ventas: ");
    c.volverA = QStringLiteral("/productos");
    return c;
}

}  // namespace

VentasProductoScreen::VentasProductoScreen(VentasService& ventasService, ProductosService& productosService,
                                           qint64 productoId, QWidget* parent)
    : VentasRegistroScreen(ventasService, ventasProductoConfig(), parent),
      productos_(productosService),
      productoId_(productoId) {
    setObjectName(QStringLiteral("VentasProductoScreen"));
    model_ = new VentasProductoTableModel(this);
    // The ten widths follow VentasProductoTableModel::Column, from 70 for Id to 120 for Acciones,
    // and add up to 1240. A new or moved column needs the same change here.
    VentasRegistroLista::Config lista;
    lista.vacio = QStringLiteral("Sin ventas para este producto");
    lista.vacioNombre = QStringLiteral("SinVentas");
    lista.tablaNombre = QStringLiteral("Ventas del producto");
    // At least 1200 px of columns.
    lista.anchos = {70, 200, 140, 110, 110, 110, 120, 120, 140, 120};
    lista.anchoMinimo = 60;
    lista.cardsNombre = QStringLiteral("VentasProductoCards");
    lista.cardNombre = QStringLiteral("VentaCard");
    lista.pagersEnColor = true;
    // The cards list seven of the nine texts; the id and the document are not among these lines.
    lista.lineas = [](const vp::VentaTextos& t) {
        return QStringList{QStringLiteral("Cliente: ") + t.cliente,     QStringLiteral("Estado: ") + t.estado,
                           QStringLiteral("Condición: ") + t.condicion, QStringLiteral("Cobro: ") + t.cobro,
                           QStringLiteral("Total: ") + t.total,         QStringLiteral("Saldo: ") + t.saldo,
                           QStringLiteral("Fecha: ") + t.fecha};
    };
    lista.puedeCobrar = [](const Venta& v) { return vp::puedeCobrar(v); };
    // Called once the model and list settings are complete. From this constructor body, unlike the
    // base's, virtual calls reach the overrides of this class.
    iniciar(model_, &vp::textosDe, std::move(lista));
}

VentasProductoScreen::~VentasProductoScreen() = default;

// Accepts the product bare or wrapped: {"producto": {"nombre": "Café"}} yields {"nombre": "Café"}.
// A reply or wrapped value that is not an object throws, so the header never receives a malformed
// product.
QCoro::Task<Json> VentasProductoScreen::leerRegistro() {
    auto task = productos_.obtenerProducto(productoId_);
    const Json reply = co_await std::move(task);
    if (!reply.is_object()) throw std::runtime_error("Respuesta invalida del servidor");
    Json producto = normalizeJson(reply);
    if (const Json* inner = json_readers::field(producto, "producto")) {
        if (!inner->is_object()) throw std::runtime_error("Respuesta invalida del servidor");
        // The copy is taken first because `inner` points into the very value being replaced.
        producto = Json(*inner);
    }
    co_return producto;
}

QCoro::Task<Json> VentasProductoScreen::leerVentas(int page) {
    auto task = ventasService().obtenerVentasPorProducto(page, productoId_);
    Json reply = co_await std::move(task);
    co_return reply;
}

// Creates codigo_, which mostrarCabecera() dereferences, so this must run before it.
void VentasProductoScreen::construirTextos(QWidget* texts, QVBoxLayout* tl, QLabel* ventasCount) {
    auto* infoBox = new QWidget(texts);
    auto* info = new FilaFluida(infoBox);
    codigo_ = cifra(infoBox);
    info->addWidget(codigo_);
    info->addWidget(ventasCount);
    tl->addWidget(infoBox);
}

// Works with or without a loaded product: for id 42 a missing or empty name shows "Producto #42",
// and an empty bar code hides its label.
void VentasProductoScreen::mostrarCabecera() {
    const auto& producto = state().registro;
    QString nombre = producto ? json_readers::textAt(*producto, "nombre") : QString();
    if (nombre.isEmpty()) nombre = QStringLiteral("Producto #") + QString::number(productoId_);
    nombreLabel()->setText(nombre);
    const QString codigo = producto ? json_readers::textAt(*producto, "codigo_barra") : QString();
    codigo_->setText(QStringLiteral("Código: ") + codigo);
    codigo_->setVisible(!codigo.isEmpty());
}

#include "moc_ventas_producto_screen.cpp"
