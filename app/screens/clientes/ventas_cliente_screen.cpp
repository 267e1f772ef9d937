/*
 * Shows the sales of one customer by filling in the parts VentasRegistroScreen leaves open: its
 * settings, the reads of the customer and of a sales page, and the header. leerVentas() and
 * mostrarCabecera() take the customer from state().registro and also work while it is empty.
 * tipoSaldo_ links the selector to the reads: elegirFiltro() changes it and reloads, leerVentas()
 * sends it, and mostrarCabecera() selects its entry again.
 */
#include "screens/clientes/ventas_cliente_screen.h"

#include <stdexcept>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/json_cast.h"
#include "core/session_view.h"
#include "models/json_readers.h"
#include "screens/clientes/clientes_formato.h"
#include "screens/clientes/ventas_cliente_table_model.h"
#include "services/clientes_service.h"
#include "services/ventas_service.h"

using ventas_model::Venta;

namespace {

VentasRegistroScreen::Config ventasClienteConfig() {
    VentasRegistroScreen::Config c;
    c.titulo = QStringLiteral("Ventas del cliente");
    c.cabeceraNombre = QStringLiteral("VentasClienteCabecera");
    c.botonesArriba = true;
    c.tablaPorLista = true;
    c.errorRegistro = QStringLiteral("Error cargando cliente/ventas: ");
    c.volverA = QStringLiteral("/clientes");
    return c;
}

}  // namespace

// The services and the session are kept by reference and must outlive the screen.
VentasClienteScreen::VentasClienteScreen(VentasService& ventasService, ClientesService& clientesService, qint64 clienteId,
                                         const SessionView& session, QWidget* parent)
    : VentasRegistroScreen(ventasService, ventasClienteConfig(), parent),
      clientes_(clientesService),
      clienteId_(clienteId),
      session_(session) {
    setObjectName(QStringLiteral("VentasClienteScreen"));
    model_ = new VentasClienteTableModel(this);
    VentasRegistroLista::Config lista;
    lista.vacio = QStringLiteral("Sin ventas para este cliente");
    lista.tablaNombre = QStringLiteral("Ventas del cliente");
    // At least 1200 px of columns.
    lista.anchos = {80, 220, 140, 120, 120, 130, 130, 150, 120};
    lista.cardNombre = QStringLiteral("VentaClienteCard");
    lista.lineas = [](const ventas_cliente::VentaTextos& t) {
        return QStringList{QStringLiteral("Estado: ") + t.estado, QStringLiteral("Condición: ") + t.condicion,
                           QStringLiteral("Cobro: ") + t.cobro,   QStringLiteral("Total: ") + t.total,
                           QStringLiteral("Saldo: ") + t.saldo,   QStringLiteral("Fecha: ") + t.fecha};
    };
    // The permission is asked at each call, not stored, so a change in the session counts from the
    // next call on. The texts below use the same permission.
    lista.puedeCobrar = [this](const Venta& v) {
        return ventas_cliente::puedeCobrar(v, session_.hasPermission(QStringLiteral("ventas.abonar")));
    };
    const auto textos = [this](const Venta& v) {
        return ventas_cliente::textosDe(v, session_.hasPermission(QStringLiteral("ventas.abonar")));
    };
    // Comes last, when the model and all callbacks are in place. `lista` is moved from and must
    // not be used afterwards.
    iniciar(model_, textos, std::move(lista));
}

VentasClienteScreen::~VentasClienteScreen() = default;

// A reply that is not an object, such as null or an array, becomes an exception for the awaiting
// caller.
QCoro::Task<Json> VentasClienteScreen::leerRegistro() {
    auto task = clientes_.obtenerCliente(clienteId_);
    const Json reply = co_await std::move(task);
    if (!reply.is_object()) throw std::runtime_error("Respuesta inválida del servidor");
    co_return normalizeJson(reply);
}

// Searches by the customer's trimmed name together with the id; while no customer is held, the
// search text is empty and the id alone narrows the list. The name is copied before the wait, so a
// later change of the state does not affect the request.
QCoro::Task<Json> VentasClienteScreen::leerVentas(int page) {
    const auto& cliente = state().registro;
    const QString busqueda = cliente ? clientes::texto(*cliente, "nombre").trimmed() : QString();
    VentasService::FiltrosVentas filtros;
    filtros.clienteId = clienteId_;
    filtros.tipoSaldo = tipoSaldo_;
    auto task = ventasService().obtenerVentas(busqueda, page, filtros);
    Json reply = co_await std::move(task);
    co_return reply;
}

// An empty value means "all". Picking the current entry again also emits activated(), and the
// comparison keeps that from reloading.
void VentasClienteScreen::elegirFiltro(const QString& tipoSaldo) {
    const QString v = tipoSaldo.isEmpty() ? QStringLiteral("all") : tipoSaldo;
    if (v == tipoSaldo_) return;
    // Stored before the load, because leerVentas() reads it. The load starts at page 1, as the new
    // filter may have fewer pages.
    tipoSaldo_ = v;
    loadVentas(1);
}

// Creates the labels and the selector that cabeceraDispuesta() and mostrarCabecera() use without a
// null check, so it must run before them. ventasCount comes from the caller and is just placed in
// the row.
void VentasClienteScreen::construirTextos(QWidget* texts, QVBoxLayout* tl, QLabel* ventasCount) {
    auto* figures = new QHBoxLayout();
    saldo_ = cifra(texts);
    credito_ = cifra(texts);
    for (QLabel* l : {saldo_, credito_, ventasCount}) figures->addWidget(l);
    figures->addStretch();
    tl->addLayout(figures);
    filtro_ = new QComboBox(texts);
    filtro_->setAccessibleName(QStringLiteral("Filtrar ventas"));
    filtro_->setToolTip(QStringLiteral("Filtrar ventas"));
    // The second argument is the value sent as the filter and the key by which mostrarCabecera()
    // finds the entry; the first is just the visible text.
    filtro_->addItem(QStringLiteral("Todas"), QStringLiteral("all"));
    filtro_->addItem(QStringLiteral("Deuda pendiente"), QStringLiteral("deuda_pendiente"));
    filtro_->addItem(QStringLiteral("Uso de Saldo"), QStringLiteral("uso_saldo"));
    auto* filtroLabel = new QLabel(QStringLiteral("Filtrar ventas"), texts);
    filtroLabel->setBuddy(filtro_);
    tl->addWidget(filtroLabel);
    tl->addWidget(filtro_);
    // activated() is not emitted by setCurrentIndex(), so refreshing the header does not start
    // another load.
    connect(filtro_, &QComboBox::activated, this, [this](int i) { elegirFiltro(filtro_->itemData(i).toString()); });
}

// QWIDGETSIZE_MAX is Qt's value for no limit and lifts the 280 set by an earlier call.
void VentasClienteScreen::cabeceraDispuesta(bool enFila) {
    // In one row the selector is 280 wide; below, it takes the full width.
    filtro_->setMaximumWidth(enFila ? 280 : QWIDGETSIZE_MAX);
}

void VentasClienteScreen::mostrarCabecera() {
    const auto& cliente = state().registro;
    QString nombre = cliente ? clientes::texto(*cliente, "nombre") : QString();
    // Covers both a missing customer and a blank name: id 42 gives "Cliente #42".
    if (nombre.trimmed().isEmpty()) nombre = QStringLiteral("Cliente #") + QString::number(clienteId_);
    nombreLabel()->setText(nombre);
    // A named object, so the reference below stays valid to the end of the function and both
    // figures go through the same code without a customer.
    const Json vacio = Json::object();
    const Json& c = cliente ? *cliente : vacio;
    saldo_->setText(QStringLiteral("Saldo: ") + clientes::dinero(json_readers::field(c, "saldo")));
    credito_->setText(QStringLiteral("Crédito: ") + clientes::dinero(json_readers::field(c, "credito")));
    filtro_->setCurrentIndex(filtro_->findData(tipoSaldo_));
}

#include "moc_ventas_cliente_screen.cpp"
