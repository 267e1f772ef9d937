#pragma once

#include <optional>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"
#include "widgets/write_guard.h"

class ClientesService;
class DetalleRow;
class DevolucionesService;
class SeleccionarVentaDialog;

// The one return form behind "Crear devolución" and "Editar devolución #<id>": branch,
// date, customer, reason, notes and the lines picked from the customer's invoiced sales,
// with each line's credit and their total.
class DevolucionFormScreen : public QWidget {
    Q_OBJECT
public:
    enum class Modo { Crear, Editar };
    static constexpr int kAnchoAmplio = 800;

    struct State {
        Json sucursales = Json::array();
        std::optional<QString> sucursal;
        QString sucursalError;
        Json clientes = Json::array();
        std::optional<QString> clienteId;
        QString clienteNombre;
        QString clienteError;
        bool busy = false;
        bool saving = false;
        // Edit: the stored return was read; until then nothing can be saved over it.
        bool cargado = false;
        QString errorCarga;
        // Create: the branches and the customers were read; one that failed is told (with
        // "Reintentar") and the form cannot save until it loads.
        bool sucursalesLeidas = false;
        bool clientesLeidos = false;
        QString errorSucursales;
        QString errorClientes;
    };

    ~DevolucionFormScreen() override;

    const State& state() const { return state_; }
    bool edicion() const { return modo_ == Modo::Editar; }

    QCoro::Task<void> _cargarSucursales();
    QCoro::Task<void> _cargarClientes();
    QCoro::Task<void> _cargarSucursalesYDevolucion();
    QCoro::Task<void> _buscarCliente();
    QCoro::Task<void> _guardar();
    void _agregarDetalle();
    void _eliminarDetalle(int position);
    void _buscarProducto(DetalleRow* row);
    // The branch or the customer chosen by the user: every picked line is cleared when it
    // changes, so no line credits a sale of another customer or branch.
    void elegirSucursal(const std::optional<QString>& id);
    void elegirCliente(const QString& id, const QString& nombre);
    double total() const;

    QLabel* titleLabel() const { return title_; }
    QComboBox* sucursalCombo() const { return sucursal_; }
    FormFieldRow* sucursalRow() const { return sucursalRow_; }
    QLineEdit* fechaEdit() const { return fecha_; }
    FormFieldRow* fechaRow() const { return fechaRow_; }
    QPushButton* clienteButton() const { return cliente_; }
    QLabel* clienteErrorLabel() const { return clienteError_; }
    QLineEdit* motivoEdit() const { return motivo_; }
    FormFieldRow* motivoRow() const { return motivoRow_; }
    QPlainTextEdit* notasEdit() const { return notas_; }
    QPushButton* agregarButton() const { return agregar_; }
    QLabel* totalLabel() const { return total_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* volverButton() const { return volver_; }
    QPushButton* reintentarButton() const { return reintentar_; }
    QLabel* errorCargaLabel() const { return errorCarga_; }
    QProgressBar* guardarBusy() const { return guardarBusy_; }
    const std::vector<DetalleRow*>& detalles() const { return detalles_; }
    QWidget* currentPage() const;
    QWidget* busyPage() const { return busyPage_; }
    QWidget* formPage() const { return formPage_; }
    SeleccionarVentaDialog* ventaDialog() const;

signals:
    void loaded();  // the edit form's load has ended (whatever its outcome)

protected:
    DevolucionFormScreen(Modo modo, DevolucionesService& service, ClientesService& clientes, qint64 id, QWidget* parent);
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUi();
    void refresh();
    void llenarSucursales();
    DetalleRow* agregarFila(DetalleRow* row);
    void limpiarLineas();

    Modo modo_;
    DevolucionesService& service_;
    ClientesService& clientesService_;
    qint64 id_;
    State state_;
    WriteGuard guard_{QStringLiteral("la lista de devoluciones")};
    std::vector<DetalleRow*> detalles_;
    int sucursalesMostradas_ = -1;
    QString sucursalMostrada_;
    bool amplio_ = true;

    QLabel* title_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* busyPage_ = nullptr;
    QWidget* formPage_ = nullptr;
    QBoxLayout* cabecera_ = nullptr;
    QComboBox* sucursal_ = nullptr;
    FormFieldRow* sucursalRow_ = nullptr;
    QLineEdit* fecha_ = nullptr;
    FormFieldRow* fechaRow_ = nullptr;
    QPushButton* cliente_ = nullptr;
    QLabel* clienteError_ = nullptr;
    QLineEdit* motivo_ = nullptr;
    FormFieldRow* motivoRow_ = nullptr;
    QPlainTextEdit* notas_ = nullptr;
    QPushButton* agregar_ = nullptr;
    QVBoxLayout* lineas_ = nullptr;
    QLabel* total_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QProgressBar* guardarBusy_ = nullptr;
    QPushButton* volver_ = nullptr;
    QWidget* errorBox_ = nullptr;
    QLabel* errorCarga_ = nullptr;
    QPushButton* reintentar_ = nullptr;
    QPointer<SeleccionarVentaDialog> ventaDialog_;
};

// "/devoluciones/nuevo".
class CrearDevolucionScreen : public DevolucionFormScreen {
    Q_OBJECT
public:
    CrearDevolucionScreen(DevolucionesService& service, ClientesService& clientes, QWidget* parent = nullptr);
};

// "/devoluciones/editar/:id".
class EditarDevolucionScreen : public DevolucionFormScreen {
    Q_OBJECT
public:
    EditarDevolucionScreen(DevolucionesService& service, ClientesService& clientes, qint64 id, QWidget* parent = nullptr);
};
