#pragma once

// Public face of the sales register: the sales, customer and product screens open the payment dialog through it.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "models/pagos_model.h"
#include "widgets/ending_dialog.h"
#include "widgets/widgets_fwd.h"
#include "widgets/write_guard.h"

class AgregarPagoDialog;
class MultipartForm;
class VentasService;

// "Cobrar / Abonar venta #…": payments on account of one sale. Loads the sale, shows
// its totals and the payments it already has, composes new payments one by one and
// sends them all in one request (JSON, or a multipart form when a receipt goes along).
// The backend applies them and recomputes the balance; nothing computed here is kept.
//
// Any screen that lists sales opens it with its own sales client and a sale id and
// reloads on a true result (or on abonoAplicado()).
class AbonarVentaDialog : public EndingDialog {
    Q_OBJECT
public:
    AbonarVentaDialog(VentasService& ventasService, qint64 ventaId, QWidget* parent = nullptr);
    ~AbonarVentaDialog() override;

    // Opens the dialog over `parent` without blocking: true once the payments were
    // applied, false on "Cerrar", none when dismissed otherwise (Esc, the window's close
    // button, the parent closing).
    static QCoro::Task<std::optional<bool>> abrir(QWidget* parent, VentasService& ventasService, qint64 ventaId);

    struct State {
        bool cargando = true;
        bool guardando = false;
        std::optional<Json> venta;
        std::vector<Json> pagosRegistrados;
        std::optional<QString> error;  // the sale did not load
        // Parallel lists: entry i of each belongs to the i-th new payment.
        std::vector<pagos_model::Pago> nuevosPagos;
        std::vector<std::optional<QByteArray>> comprobantesBytes;
        std::vector<std::optional<QString>> comprobantesNombres;
    };
    const State& state() const { return state_; }
    RetryBar* retryBar() const { return fallo_; }
    qint64 ventaId() const { return ventaId_; }
    std::optional<bool> resultado() const { return resultado_; }

    double total() const;
    double saldoPendiente() const;
    double totalNuevoAbono() const;
    double saldoLuegoAbono() const;
    bool puedeGuardar() const;

    QCoro::Task<void> abrirAgregarPago();
    void quitarPago(int index);
    QCoro::Task<void> guardarAbono();

    // Widgets, for keyboard shortcuts and tests.
    QLabel* titleLabel() const { return title_; }
    QLabel* documentoLabel() const { return documento_; }
    QLabel* clienteLabel() const { return cliente_; }
    QLabel* condicionLabel() const { return condicion_; }
    QLabel* cobroLabel() const { return cobro_; }
    QLabel* totalLabel() const { return total_; }
    QLabel* saldoLabel() const { return saldo_; }
    QLabel* abonoLabel() const { return abono_; }
    QLabel* saldoLuegoLabel() const { return saldoLuego_; }
    QLabel* excedeLabel() const { return excede_; }
    QPushButton* agregarPagoButton() const { return agregarPago_; }
    QPushButton* cerrarButton() const { return cerrar_; }
    QPushButton* guardarButton() const { return guardar_; }
    // "title\nsubtitle" of each registered payment (the subtitle only when it has
    // parts), or the empty text.
    const QStringList& registradosTexts() const { return registradosTexts_; }
    // "title\nsubtitle" of each new payment, or the empty text.
    const QStringList& nuevosTexts() const { return nuevosTexts_; }
    QList<QPushButton*> quitarButtons() const { return quitar_; }
    // The add-payment dialog while it is open.
    AgregarPagoDialog* agregarPagoDialog() const;

signals:
    void cargado();          // the sale's load ended, well or not
    void abonoAplicado();    // the backend applied the payments
    void guardadoTerminado();  // a save attempt ended, well or not

private:
    QCoro::Task<void> cargar();
    void buildUi();
    void refresh();
    void rebuildRegistrados();
    void rebuildNuevos();
    bool tieneComprobantes() const;
    Json cuerpoJson() const;
    MultipartForm cuerpoMultipart() const;

    VentasService& ventas_;
    const qint64 ventaId_;
    State state_;
    WriteGuard guard_{QStringLiteral("los pagos registrados de la venta")};
    std::optional<bool> resultado_;

    QStackedWidget* stack_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* documento_ = nullptr;
    QLabel* cliente_ = nullptr;
    QLabel* condicion_ = nullptr;
    QLabel* cobro_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* saldo_ = nullptr;
    QWidget* registradosBox_ = nullptr;
    QWidget* falloPage_ = nullptr;
    RetryBar* fallo_ = nullptr;
    QVBoxLayout* registradosLayout_ = nullptr;
    QWidget* nuevosBox_ = nullptr;
    QVBoxLayout* nuevosLayout_ = nullptr;
    QList<QPushButton*> quitar_;
    QStringList registradosTexts_;
    QStringList nuevosTexts_;
    QPushButton* agregarPago_ = nullptr;
    QLabel* abono_ = nullptr;
    QLabel* saldoLuego_ = nullptr;
    QLabel* excede_ = nullptr;
    QPushButton* cerrar_ = nullptr;
    QPushButton* guardar_ = nullptr;
};
