#pragma once

// The sale editor: edits a stored pending sale or layaway under its edit lock, creates a
// new layaway, and serves as the quick sale. The catalogue and cart are the point of
// sale's panels; the editor adds shipping, the payment card, saving and invoicing, and
// the supplies delivered with the sale.

#include <functional>
#include <optional>

#include <QDateTime>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "core/write_reply.h"
#include "screens/ventas/editor/pos_editar_state.h"
#include "widgets/widgets_fwd.h"

class AuthService;
class CartPanel;
class CatalogoPanel;
class ClientesService;
class CombosService;
class EditLock;
class PosCombos;
class PosComun;
class PagoCard;
class PosPanes;
class ProductosService;
class VentasService;

class PosEditarScreen : public QWidget {
    Q_OBJECT
public:
    PosEditarScreen(ProductosService& productos, ClientesService& clientes, VentasService& ventas,
                    CombosService& combos, qint64 ventaId, AuthService& auth, bool esVentaRapida, bool esApartado,
                    QWidget* parent = nullptr);
    ~PosEditarScreen() override;

    const PosEditarState& state() const { return state_; }
    pos_totales::Totales totales() const { return state_.totalesEditor(); }
    EditLock* lock() const { return lock_; }
    qint64 ventaIdOperativo() const { return state_.ventaIdActual.value_or(ventaId_); }
    bool esApartado() const { return esApartado_; }
    bool esVentaRapida() const { return esVentaRapida_; }

    // Loads.
    QCoro::Task<void> cargarVenta();
    QCoro::Task<void> abrirVentaProtegida();
    QCoro::Task<void> obtenerProductos();
    QCoro::Task<void> obtenerCategorias();
    QCoro::Task<void> obtenerMesas();
    QCoro::Task<void> obtenerVendedores();
    QCoro::Task<void> obtenerClientes();
    QCoro::Task<void> cargarConfigPuntos();
    QCoro::Task<void> cargarActividadEconomica();

    // The cart.
    QCoro::Task<void> onTapProducto(int catalogIndex);
    void addToCart(const productos_model::Producto& producto);
    void increment(int index);
    void decrement(int index);
    void remove(int index);
    void clearCart();
    QCoro::Task<void> editarCantidadItem(int index);
    QCoro::Task<void> editarPrecioItem(int index);
    void setCliente(std::optional<qint64> id);
    // The customer: search, choice (also the sale's own customer) and the quick customer.
    QCoro::Task<void> buscarCliente();
    void seleccionarCliente(const clientes_model::Cliente& cliente);
    const clientes_model::Cliente* clienteSeleccionadoObj() const { return state_.clienteSeleccionado(); }
    bool puedeCrearClientes() const;
    QCoro::Task<void> crearClienteRapido();
    PosCombos* combosControl() const { return combosCtl_; }
    void setCondicionPago(const QString& condicion);
    void setFechaVencimiento(std::optional<QDate> fecha);
    void setTipoDocumento(const QString& tipo);
    // Until 31 December of the year + 5, from today or the stored date when it is earlier.
    QDate fechaMinima() const;
    QDate fechaMaxima() const;

    // Payments.
    QCoro::Task<void> abrirModalPago();
    void agregarPago(const pagos_model::Pago& pago, std::optional<QByteArray> bytes, std::optional<QString> nombre);
    void eliminarPago(int index);
    double saldoDisponible() const;
    double puntosDisponibles() const;

    // Saving and invoicing.
    QCoro::Task<std::optional<qint64>> guardarVentaInterna(bool soloActualizar = false);
    QCoro::Task<void> actualizarVenta();
    QCoro::Task<void> facturar();

    // Supplies delivered with the sale.
    QCoro::Task<void> cargarInsumosEntregados();
    QCoro::Task<void> eliminarInsumoEntregado(int index);
    QCoro::Task<void> abrirDialogoInsumos();

    QCoro::Task<void> handleLostEditLock(QString message);

    CatalogoPanel* catalogo() const { return catalogo_; }
    CartPanel* cart() const { return cart_; }
    PagoCard* pagoCard() const { return pagoCard_; }
    PosPanes* panes() const { return panes_; }
    QLabel* titulo() const { return titulo_; }
    QToolButton* cotizacionButton() const { return cotizacion_; }

signals:
    void carritoCambiado();
    void loadApplied(const QString& which);
    void accionTerminada(const QString& which);

private:
    void buildUi();
    void refresh();
    bool instalar(std::vector<cart_item::CartItem> items);
    void aplicarPrecioCliente();
    double precioBaseProducto(const productos_model::Producto& producto) const;
    void toast(const QString& text, bool error = false, bool success = false);
    // A change of the sale's supplies that `send` starts (it may throw at once): busy while
    // it runs, a refusal told with the reply's message, the delivered supplies read again
    // and `exito` toasted; a failure toasted after `errorPrefix`.
    QCoro::Task<void> cambiarInsumos(std::function<QCoro::Task<WriteReply>()> send, QString exito, QString errorPrefix);
    QCoro::Task<void> abrirModalEnvio();
    QCoro::Task<void> abrirModalDescuento();
    QCoro::Task<void> abrirModalPropina();
    QCoro::Task<void> elegirFechaVencimiento();

    ProductosService& productos_;
    ClientesService& clientes_;
    VentasService& ventas_;
    CombosService& combos_;
    AuthService& auth_;
    const qint64 ventaId_;
    const bool esVentaRapida_;
    const bool esApartado_;
    PosEditarState state_;
    bool avisoLockPerdido_ = false;

    EditLock* lock_ = nullptr;
    RemoteImageCache* images_ = nullptr;
    QLabel* titulo_ = nullptr;
    QToolButton* cotizacion_ = nullptr;
    // The stored sale's failed read, told under the title with "Reintentar".
    RetryBar* ventaFallo_ = nullptr;
    CatalogoPanel* catalogo_ = nullptr;
    CartPanel* cart_ = nullptr;
    PagoCard* pagoCard_ = nullptr;
    PosPanes* panes_ = nullptr;
    PosCombos* combosCtl_ = nullptr;
    PosComun* comun_ = nullptr;
};

// The quick sale ("/ventas/rapida"): the editor with no stored sale, in quick-sale mode.
class VentaRapidaScreen : public QWidget {
    Q_OBJECT
public:
    VentaRapidaScreen(ProductosService& productos, ClientesService& clientes, VentasService& ventas,
                      AuthService& auth, CombosService& combos, QWidget* parent = nullptr);
    PosEditarScreen* editor() const { return editor_; }

private:
    PosEditarScreen* editor_;
};
