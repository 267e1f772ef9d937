#pragma once

// Public face of the stock screens: the products' and ingredients' adjustment dialogs are built on it.

#include <functional>

#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

// "Registrar ajuste de stock": a manual entry or exit of one record (a product, an
// ingredient) at one branch, against the stock rows the record has per branch. The base
// holds what both dialogs share: the branch and the movement type chosen, the line of the
// branch's current stock, the messages under the fields, the save's ending (toasts,
// closing, the caller's reload) and a dialog that will not close while it saves.
class StockAdjustDialog : public EndingDialog {
    Q_OBJECT
public:
    using OnSaved = std::function<QCoro::Task<void>()>;

    ~StockAdjustDialog() override;

    // "-" without a branch, "0" without its row, else the row's stock as the dialog writes it.
    QString _stockActualTexto(const QString& sucursalId) const;

    bool isSaving() const { return saving_; }
    QString tipo() const { return tipo_; }
    QString sucursalElegida() const { return sucursal_; }
    // The message under a field (by its key); empty when it passed or was not checked.
    QString fieldError(const QString& field) const;

    QComboBox* sucursalCombo() const { return sucursalCombo_; }
    QLabel* stockActualLabel() const { return stockActual_; }
    QToolButton* entradaButton() const { return entrada_; }
    QToolButton* salidaButton() const { return salida_; }
    QLineEdit* cantidadEdit() const { return cantidad_; }
    QLineEdit* motivoEdit() const { return motivo_; }
    QPlainTextEdit* detalleEdit() const { return detalle_; }
    QPushButton* cancelarButton() const { return cancelar_; }
    QPushButton* guardarButton() const { return guardar_; }

public slots:
    // A running save must end in its toast and the caller's reload: it cannot be cancelled.
    void reject() override;

protected:
    static inline const QString kEntrada = QStringLiteral("entrada");
    static inline const QString kSalida = QStringLiteral("salida");

    StockAdjustDialog(Json stocks, OnSaved onSaved, QWidget* parent);

    // Opens the dialog window-modal and completes when it closes (the dialog is then
    // deleted); after a saved adjustment its `onSaved` has run by then.
    static QCoro::Task<void> abrir(StockAdjustDialog* dialog);

    // The form's first parts: the record's name in bold; the branch selector ("Sucursal",
    // a choice shows that branch's stock); "Entrada" and "Salida", one of them on.
    QLabel* makeNombre(const QString& nombre, QWidget* parent);
    QComboBox* makeSucursalCombo(QWidget* parent);
    QHBoxLayout* makeTipoButtons(QWidget* parent);
    // A field's message line, red and hidden until it has a message; one with a key
    // answers fieldError.
    QLabel* errorLabel(QWidget* parent, const QString& key = QString());
    // Shows a field's message (an empty one hides it) and marks the field invalid while it
    // has one; false when there is a message.
    bool showFieldError(const QString& key, QWidget* field, const QString& message);
    void hideFieldErrors(const QString& keyPrefix);

    void refreshStockActual();
    // The stock of a branch's row, as this dialog writes it.
    virtual QString existenciasTexto(const Json& row) const = 0;
    // After the movement type changed.
    virtual void tipoCambiado() {}
    // Disables both buttons and shows the busy mark while saving; a dialog adds its own look.
    virtual void setSaving(bool saving);
    virtual bool validate() = 0;

    // Where the dialog's toasts go: the screen under it while there is one.
    QWidget* avisos();
    // The form's own checks, then a chosen branch ("Seleccione una sucursal" else).
    bool listoParaGuardar();
    // Sends the request `send` starts and ends the save (see endAdjustmentSave).
    QCoro::Task<void> terminarGuardado(std::function<QCoro::Task<Json>()> send);

    void closeEvent(QCloseEvent* event) override;

    Json stocks_;
    OnSaved onSaved_;
    bool saving_ = false;
    QString tipo_ = QStringLiteral("entrada");
    QString sucursal_;  // chosen branch id as text; empty for none

    QComboBox* sucursalCombo_ = nullptr;
    QLabel* stockActual_ = nullptr;
    QToolButton* entrada_ = nullptr;
    QToolButton* salida_ = nullptr;
    QLineEdit* cantidad_ = nullptr;
    QLineEdit* motivo_ = nullptr;
    QPlainTextEdit* detalle_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QProgressBar* busy_ = nullptr;

private:
    void setTipo(const QString& tipo);

    QList<QPair<QString, QLabel*>> errors_;
};
