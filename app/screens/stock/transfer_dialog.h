#pragma once

// Public face of the stock screens: products and ingredients transfer stock through it.

// The transfer form shared by the product and ingredient transfers: the quantity, the
// destination among the given branches (never the origin), an optional date picked from
// 1 January two years back to 1 January of next year, then the send and its toasts.

#include <functional>
#include <optional>

#include <QDate>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/stock/stock_move_dialog.h"
#include "widgets/widgets_fwd.h"

class TransferDialog : public StockMoveDialog {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<void>(qint64 destino, double cantidad, std::optional<QDate> fecha)>;

    // What one kind of transfer says and sends.
    struct Setup {
        QString title;         // "Transferir stock"
        QString firstLine;     // "Producto: "
        QString nombre;
        qint64 origen = 0;      // the branch the stock leaves; no destination
        double stock = 0;      // what the origin holds
        bool limited = true;   // the quantity is checked against the stock and the rest told
        QString stockText;     // the stock in "Cantidad a transferir (Disponible: …)"
        QString excessText;    // the stock in "Cantidad supera el stock disponible (…)."
        QString fallback;      // the failure text when the server gives none
        Send send;
        // Reads the branches (throws on failure) when the opener holds none, so that a
        // failed lookup is told in the dialog, with "Reintentar", instead of an empty
        // destination list.
        std::function<QCoro::Task<Json>()> leerSucursales;
    };

    TransferDialog(Setup setup, const Json& sucursales, std::function<void()> onSuccess, QWidget* parent);
    ~TransferDialog() override;

    QCoro::Task<void> confirmar();
    // Reads the branches again (after a failed read).
    QCoro::Task<void> cargarSucursales();

    // The date picker (non-blocking); a picked date becomes the transfer's date.
    QDialog* abrirSelectorFecha();
    QDialog* selectorFecha() const { return picker_; }
    QCalendarWidget* calendario() const { return calendar_; }
    void setFecha(std::optional<QDate> fecha);
    std::optional<QDate> fecha() const { return fecha_; }
    std::optional<qint64> destino() const { return destino_; }

    QLabel* disponibleLabel() const { return disponible_; }
    QLineEdit* cantidadEdit() const { return cantidad_; }
    QComboBox* destinoCombo() const { return destinoCombo_; }
    QPushButton* fechaButton() const { return fechaButton_; }
    QToolButton* quitarFechaButton() const { return quitarFecha_; }
    QPushButton* transferirButton() const { return transferir_; }
    // The failed read of the branches and its "Reintentar"; hidden while none failed.
    RetryBar* sucursalesFallo() const { return sucursalesFallo_; }
    // The branches are held (given, or read): a transfer can be sent.
    bool sucursalesListas() const { return sucursalesListas_; }

signals:
    void sucursalesLeidas();  // a read of the branches ended, either way

private:
    void fillSucursales(const Json& sucursales);
    void refreshSucursalesState();

    Setup setup_;
    bool sucursalesListas_ = true;
    bool leyendoSucursales_ = false;
    unsigned sucursalesSeq_ = 0;
    std::optional<qint64> destino_;
    std::optional<QDate> fecha_;

    QLabel* disponible_ = nullptr;
    QLineEdit* cantidad_ = nullptr;
    QComboBox* destinoCombo_ = nullptr;
    QPushButton* fechaButton_ = nullptr;
    QToolButton* quitarFecha_ = nullptr;
    QPushButton* transferir_ = nullptr;
    RetryBar* sucursalesFallo_ = nullptr;
    QPointer<QDialog> picker_;
    QPointer<QCalendarWidget> calendar_;
};
