/*
 * Holds the form for a new purchase: a State with the chosen ids, the lookup lists, the receipt
 * and the saving flag, next to a list of DetalleCompraRow widgets, one per purchase line. Loading
 * the lookups, saving, searching an item and picking the date are coroutine tasks, so the event
 * loop keeps running while they wait and the form can change in the meantime. Accessors expose the
 * state and the child widgets.
 */
#pragma once

#include <exception>
#include <optional>

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "utils/comprobante_archivo.h"
#include "widgets/widgets_fwd.h"
#include "widgets/write_guard.h"

class ComprasService;
class DetalleCompraRow;

// "Nueva Compra": supplier, branch, date, total and receipt, and the purchase lines whose
// quantities and prices keep the total up to date.
class CrearCompraScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAncho = 800;

    // The lookup lists start as empty arrays rather than null, so they can be looped over before
    // anything has loaded. An empty `comprobante` means that no receipt is attached.
    struct State {
        QString proveedor;  // chosen ids as text; empty for none
        QString sucursal;
        QString proveedorMsg;
        QString sucursalMsg;
        Json proveedores = Json::array();
        Json sucursales = Json::array();
        QString actividad;  // the company's economic activity, trimmed
        std::optional<ComprobanteElegido> comprobante;
        bool saving = false;
    };

    // The service is kept by reference, not owned, so it must outlive the screen.
    explicit CrearCompraScreen(ComprasService& service, QWidget* parent = nullptr);
    ~CrearCompraScreen() override;

    QCoro::Task<void> _cargarForaneas();
    QCoro::Task<void> _guardar();
    // The task holds only the pointer, which does not keep the row alive: a row can be removed
    // while the search is still open.
    QCoro::Task<void> _buscarItem(DetalleCompraRow* row);
    QCoro::Task<void> elegirFecha();
    void adjuntarComprobante();
    DetalleCompraRow* agregarLinea();
    void _recalcularTotal();
    bool _esRestaurante() const;

    // Static, so it needs no screen: the outcome depends on the error and the fallback passed in.
    static QString _friendlyError(const std::exception& error, const QString& fallback);
    static QString _labelForField(const QString& key);

    const State& state() const { return state_; }
    // Returns a copy of the list, but the pointers in it are the screen's own rows; do not delete
    // them or keep them past a removal.
    QList<DetalleCompraRow*> lineas() const { return lineas_; }
    bool showsBusy() const;
    bool sideBySide() const { return sideBySide_; }
    QComboBox* proveedorCombo() const { return proveedor_; }
    QComboBox* sucursalCombo() const { return sucursal_; }
    QLabel* proveedorMessage() const;
    QLabel* sucursalMessage() const;
    QLineEdit* fechaEdit() const { return fecha_; }
    QLineEdit* totalEdit() const { return total_; }
    FormFieldRow* totalRow() const { return totalRow_; }
    QPushButton* comprobanteButton() const { return comprobante_; }
    QPushButton* agregarButton() const { return agregar_; }
    QPushButton* guardarButton() const { return guardar_; }
    // The lookups' failure above the form; "Guardar" stays off until they loaded.
    RetryBar* foraneasRetryBar() const { return foraneasFallo_; }
    QPushButton* volverButton() const { return volver_; }
    QToolButton* backButton() const { return back_; }

signals:
    void foraneasLoaded();
    void saveEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUi();
    void refreshSelectors();
    void applyWidth();
    void quitarLinea(DetalleCompraRow* row);

    ComprasService& service_;
    State state_;
    WriteGuard guard_{QStringLiteral("la lista de compras")};
    bool sideBySide_ = false;
    QList<DetalleCompraRow*> lineas_;

    QToolButton* back_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* busyPage_ = nullptr;
    QVBoxLayout* formColumn_ = nullptr;
    // Held as QBoxLayout because its direction can be switched in place between a row and a
    // column, without moving the widgets to another layout.
    QBoxLayout* partes_ = nullptr;
    QBoxLayout* botones_ = nullptr;
    QComboBox* proveedor_ = nullptr;
    QComboBox* sucursal_ = nullptr;
    FormFieldRow* proveedorRow_ = nullptr;
    FormFieldRow* sucursalRow_ = nullptr;
    QLineEdit* fecha_ = nullptr;
    FormFieldRow* fechaRow_ = nullptr;
    QLineEdit* total_ = nullptr;
    FormFieldRow* totalRow_ = nullptr;
    QPushButton* comprobante_ = nullptr;
    QPushButton* agregar_ = nullptr;
    QVBoxLayout* lineasLayout_ = nullptr;
    QPushButton* guardar_ = nullptr;
    RetryBar* foraneasFallo_ = nullptr;
    QPushButton* volver_ = nullptr;
};
