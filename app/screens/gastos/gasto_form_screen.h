#pragma once

#include <functional>
#include <optional>

#include <QDate>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "utils/comprobante_archivo.h"
#include "widgets/widgets_fwd.h"
#include "widgets/write_guard.h"

class ClientesService;
class GastosService;

// The expense form in its two modes: "Registrar Gasto" creates, "Editar Gasto" changes a
// stored expense. Date and branch, description, amount (sent as typed), a category filter
// over the suppliers, the optional supplier and related customer, the payment method and
// the receipt file; one save at a time.
class GastoFormScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoEnFila = 700;

    struct State {
        std::optional<QDate> fecha;
        QString categoria = QStringLiteral("all");
        std::optional<qint64> proveedorId;
        std::optional<qint64> clienteId;
        std::optional<QString> clienteNombre;
        std::optional<qint64> sucursalId;
        Json proveedores = Json::array();
        Json sucursales = Json::array();
        std::optional<ComprobanteElegido> comprobante;
        bool busy = false;
        bool guardado = false;  // a save succeeded: nothing more is sent
        // Edit only, from the loaded expense.
        QString comprobanteActual;
        std::optional<qint64> usuarioId;
    };

    ~GastoFormScreen() override;

    bool isEdit() const { return gastoId_.has_value(); }
    QCoro::Task<void> _loadForaneas();
    QCoro::Task<void> _loadAll();
    QCoro::Task<void> _pickFecha();
    void _pickComprobante();
    QCoro::Task<void> _openSelectedPreview();
    QCoro::Task<void> _verComprobanteActual();
    QCoro::Task<void> _seleccionarCliente();
    void _limpiarCliente();
    QCoro::Task<void> _submit();
    QCoro::Task<void> cambiarCategoria(QString categoria);

    // The date picker's bounds: 1 January of last year to 31 December of next year.
    static QPair<QDate, QDate> rangoFechas(const QDate& hoy);
    // Today's date, replaceable by tests.
    void setHoy(std::function<QDate()> hoy) { hoy_ = std::move(hoy); }
    // The receipt file chooser, replaceable by tests.
    void setFileChooser(std::function<std::optional<ComprobanteElegido>(QString&)> chooser) {
        chooser_ = std::move(chooser);
    }

    const State& state() const { return state_; }
    bool showsProgressOnly() const;
    bool enFila() const { return enFila_; }
    QToolButton* backButton() const { return back_; }
    QLabel* titleLabel() const { return title_; }
    QLineEdit* fechaEdit() const { return fecha_; }
    QComboBox* sucursalCombo() const { return sucursal_; }
    QLineEdit* descripcionEdit() const { return descripcion_; }
    QLineEdit* montoEdit() const { return monto_; }
    QComboBox* categoriaCombo() const { return categoria_; }
    QComboBox* proveedorCombo() const { return proveedor_; }
    QLabel* clienteLabel() const { return cliente_; }
    QPushButton* clienteButton() const { return clienteBoton_; }
    QToolButton* quitarClienteButton() const { return quitarCliente_; }
    QComboBox* metodoCombo() const { return metodo_; }
    QPushButton* comprobanteButton() const { return comprobanteBoton_; }
    QLabel* archivoLabel() const { return archivo_; }
    QPushButton* verSeleccionadoButton() const { return verSeleccionado_; }
    QPushButton* verActualButton() const { return verActual_; }
    QPushButton* guardarButton() const { return guardar_; }
    // A failed read of the expense or its lookups, above the form; "Guardar" stays off.
    RetryBar* cargaRetryBar() const { return cargaFallo_; }
    FormFieldRow* sucursalRow() const { return sucursalRow_; }
    FormFieldRow* descripcionRow() const { return descripcionRow_; }
    FormFieldRow* montoRow() const { return montoRow_; }

signals:
    void loadEnded();
    void saveEnded();

protected:
    GastoFormScreen(GastosService& gastos, ClientesService& clientes, std::optional<qint64> gastoId,
                    QWidget* parent = nullptr);
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void applyWidth(bool enFila);
    void refresh();
    void fillCombos();
    void dropProveedorAusente();
    void setBusy(bool busy);

    GastosService& gastos_;
    ClientesService& clientes_;
    const std::optional<qint64> gastoId_;
    State state_;
    WriteGuard guard_{QStringLiteral("la lista de gastos")};
    std::function<QDate()> hoy_;
    std::function<std::optional<ComprobanteElegido>(QString&)> chooser_;
    unsigned proveedoresSeq_ = 0;
    bool gastoLeido_ = false;  // the expense itself is in the form
    bool enFila_ = true;
    bool placed_ = false;

    QToolButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* bar_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QBoxLayout* fechaSucursal_ = nullptr;
    QBoxLayout* archivoFila_ = nullptr;
    QLineEdit* fecha_ = nullptr;
    QComboBox* sucursal_ = nullptr;
    FormFieldRow* sucursalRow_ = nullptr;
    QLineEdit* descripcion_ = nullptr;
    FormFieldRow* descripcionRow_ = nullptr;
    QLineEdit* monto_ = nullptr;
    FormFieldRow* montoRow_ = nullptr;
    QComboBox* categoria_ = nullptr;
    QComboBox* proveedor_ = nullptr;
    QLabel* cliente_ = nullptr;
    QPushButton* clienteBoton_ = nullptr;
    QToolButton* quitarCliente_ = nullptr;
    QComboBox* metodo_ = nullptr;
    QPushButton* comprobanteBoton_ = nullptr;
    QLabel* archivo_ = nullptr;
    QPushButton* verSeleccionado_ = nullptr;
    QPushButton* verActual_ = nullptr;
    QPushButton* guardar_ = nullptr;
    RetryBar* cargaFallo_ = nullptr;
};

class CrearGastoScreen : public GastoFormScreen {
    Q_OBJECT
public:
    CrearGastoScreen(GastosService& gastos, ClientesService& clientes, QWidget* parent = nullptr);
};

class EditarGastoScreen : public GastoFormScreen {
    Q_OBJECT
public:
    EditarGastoScreen(GastosService& gastos, ClientesService& clientes, qint64 id, QWidget* parent = nullptr);
};
