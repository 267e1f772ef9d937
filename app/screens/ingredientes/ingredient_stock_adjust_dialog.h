#pragma once

// "Registrar ajuste de stock" for one ingredient: a manual entry or exit at one of the
// branches the ingredient has stock rows for.

#include <functional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/ending_dialog.h"

class IngredientesService;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWidget;

class IngredientStockAdjustDialog : public EndingDialog {
    Q_OBJECT
public:
    using OnSaved = std::function<QCoro::Task<void>()>;

    IngredientStockAdjustDialog(IngredientesService& service, qint64 ingredienteId, QString nombre, Json stocks,
                                OnSaved onSaved, QWidget* parent = nullptr);
    ~IngredientStockAdjustDialog() override;

    // Opens the dialog over `context` and completes when it closes; after a saved
    // adjustment `onSaved` has run by then.
    static QCoro::Task<void> show(QWidget* context, qint64 ingredienteId, QString nombre, OnSaved onSaved,
                                  IngredientesService& service, Json stocks);

    // "-" without a branch, "0" without its row, else "12" or "12.50".
    QString _stockActualTexto(const QString& sucursalId) const;
    QCoro::Task<void> _guardar();

    bool isSaving() const { return saving_; }
    QString tipo() const { return tipo_; }
    QString sucursalElegida() const { return sucursal_; }
    // The message under "cantidad" or "motivo"; empty when it passed or was not checked.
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
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void setTipo(const QString& tipo);
    void setSaving(bool saving);
    void refreshStockActual();
    bool validate();

    IngredientesService& service_;
    qint64 ingredienteId_;
    QString nombre_;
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
    QLabel* cantidadError_ = nullptr;
    QLineEdit* motivo_ = nullptr;
    QLabel* motivoError_ = nullptr;
    QPlainTextEdit* detalle_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QProgressBar* busy_ = nullptr;
};
