#pragma once

// "Registrar ajuste de stock": a manual entry or exit of one product at one branch. An
// entry may also update the product's purchase, sale and wholesale prices.

#include <functional>
#include <optional>

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "screens/stock/stock_dialog_support.h"
#include "core/json.h"
#include "widgets/ending_dialog.h"

class ProductosService;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;

class ProductStockAdjustDialog : public EndingDialog {
    Q_OBJECT
public:
    using OnSaved = std::function<QCoro::Task<void>()>;

    ProductStockAdjustDialog(ProductosService& service, int productoId, QString nombre, Json stocksPorSucursal,
                             std::optional<double> precioCompra, std::optional<double> precio,
                             std::optional<double> precioMayorista, OnSaved onSaved, QWidget* parent = nullptr);
    ~ProductStockAdjustDialog() override;

    // Opens the dialog over `context` and completes when it closes; after a saved
    // adjustment `onSaved` has run by then.
    static QCoro::Task<void> show(QWidget* context, OnSaved onSaved, std::optional<double> precio,
                                  std::optional<double> precioCompra, std::optional<double> precioMayorista,
                                  int productoId, QString nombre, ProductosService& service, Json stocksPorSucursal);

    // "12" for 12, "12.50" for 12.5, empty for none.
    static QString formatInitialNumber(std::optional<double> value);
    // The trimmed text as a number; none when empty or unreadable (a comma is unreadable).
    static std::optional<double> optionalPrice(const QString& text);
    // The stock of a branch as the form shows it: "-" without a branch, "0" without a row.
    QString stockActualTexto(const QString& sucursalId) const;

    QCoro::Task<void> guardar();

    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    QString tipo() const { return tipo_; }
    QString sucursalElegida() const { return sucursal_; }

    QComboBox* sucursalCombo() const { return sucursalCombo_; }
    QLabel* stockActualLabel() const { return stockActual_; }
    QToolButton* entradaButton() const { return entrada_; }
    QToolButton* salidaButton() const { return salida_; }
    QLineEdit* cantidadEdit() const { return cantidad_; }
    QLineEdit* precioCompraEdit() const { return precioCompra_; }
    QLineEdit* precioEdit() const { return precio_; }
    QLineEdit* precioMayoristaEdit() const { return precioMayorista_; }
    QLineEdit* motivoEdit() const { return motivo_; }
    QPlainTextEdit* detalleEdit() const { return detalle_; }
    QWidget* preciosSection() const { return precios_; }
    QPushButton* cancelarButton() const { return cancelar_; }
    QPushButton* guardarButton() const { return guardar_; }
    // The message under a field ("cantidad", "precio_compra", "precio", "precio_mayorista",
    // "motivo"); empty when the field passed or was not validated yet.
    QString fieldError(const QString& field) const;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QCoro::Task<void> loadSucursales();
    void buildUi();
    void setTipo(const QString& tipo);
    void setSaving(bool saving);
    void refreshStockActual();
    bool validate();

    ProductosService& service_;
    int productoId_;
    QString nombre_;
    Json stocks_;
    OnSaved onSaved_;

    bool loading_ = true;
    bool saving_ = false;
    QString tipo_ = QStringLiteral("entrada");
    Json sucursales_ = Json::array();
    QString sucursal_;  // chosen branch id as text; empty for none

    QStackedWidget* stack_ = nullptr;
    QComboBox* sucursalCombo_ = nullptr;
    QLabel* stockActual_ = nullptr;
    QToolButton* entrada_ = nullptr;
    QToolButton* salida_ = nullptr;
    QLineEdit* cantidad_ = nullptr;
    QLineEdit* precioCompra_ = nullptr;
    QLineEdit* precio_ = nullptr;
    QLineEdit* precioMayorista_ = nullptr;
    QLineEdit* motivo_ = nullptr;
    QPlainTextEdit* detalle_ = nullptr;
    QWidget* precios_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QList<QPair<QString, QLabel*>> errors_;
};
