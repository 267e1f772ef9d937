#pragma once

// The sale editor: edits a stored pending sale or layaway under its edit lock, creates a
// new layaway, and serves as the quick sale. The catalogue and cart are the point of
// sale's panels; the editor adds shipping, the payment card, saving and invoicing, and
// the supplies delivered with the sale.

#include <functional>
#include <optional>

#include <QDateTime>

#include <qcoro/qcorotask.h>

#include "core/write_reply.h"
#include "screens/ventas/editor/pos_editar_state.h"
#include "screens/ventas/pos/pos_base.h"

class EditLock;
class PagoCard;

class PosEditarScreen : public PosBase {
    Q_OBJECT
public:
    PosEditarScreen(ProductosService& productos, ClientesService& clientes, VentasService& ventas,
                    CombosService& combos, qint64 ventaId, AuthService& auth, bool esVentaRapida, bool esApartado,
                    QWidget* parent = nullptr);
    ~PosEditarScreen() override;

    const PosEditarState& state() const { return state_; }
    EditLock* lock() const { return lock_; }
    qint64 ventaIdOperativo() const { return state_.ventaIdActual.value_or(ventaId_); }
    bool esApartado() const { return esApartado_; }
    bool esVentaRapida() const { return esVentaRapida_; }

    // Loads beside the shared ones.
    QCoro::Task<void> cargarVenta();
    QCoro::Task<void> abrirVentaProtegida();
    QCoro::Task<void> obtenerMesas();
    QCoro::Task<void> obtenerClientes();
    QCoro::Task<void> cargarConfigPuntos();

    // The cart and the sale's parameters. Clearing also drops the shipping.
    void clearCart() override;
    void setCliente(std::optional<qint64> id);
    // The customer's choice, also recorded as the sale's own customer.
    void seleccionarCliente(const clientes_model::Cliente& cliente);
    const clientes_model::Cliente* clienteSeleccionadoObj() const { return state_.clienteSeleccionado(); }
    void setCondicionPago(const QString& condicion);
    void setFechaVencimiento(std::optional<QDate> fecha);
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

    PagoCard* pagoCard() const { return pagoCard_; }
    QLabel* titulo() const { return titulo_; }
    QToolButton* cotizacionButton() const { return cotizacion_; }

signals:
    void accionTerminada(const QString& which);

private:
    void buildUi();
    void refresh();
    // A change of the sale's supplies that `send` starts (it may throw at once): busy while
    // it runs, a refusal told with the reply's message, the delivered supplies read again
    // and `exito` toasted; a failure toasted after `errorPrefix`.
    QCoro::Task<void> cambiarInsumos(std::function<QCoro::Task<WriteReply>()> send, QString exito, QString errorPrefix);
    QCoro::Task<void> abrirModalEnvio();
    QCoro::Task<void> abrirModalDescuento();
    QCoro::Task<void> abrirModalPropina();
    QCoro::Task<void> elegirFechaVencimiento();

    const qint64 ventaId_;
    const bool esVentaRapida_;
    const bool esApartado_;
    PosEditarState state_;
    bool avisoLockPerdido_ = false;
    bool puntosCargando_ = false;  // the points settings' read is under way: none other is sent

    EditLock* lock_ = nullptr;
    QLabel* titulo_ = nullptr;
    QToolButton* cotizacion_ = nullptr;
    // The stored sale's failed read, told under the title with "Reintentar".
    RetryBar* ventaFallo_ = nullptr;
    PagoCard* pagoCard_ = nullptr;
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
