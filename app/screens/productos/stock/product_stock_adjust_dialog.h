#pragma once

// "Registrar ajuste de stock": a manual entry or exit of one product at one branch. An
// entry may also update the product's purchase, sale and wholesale prices.

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/stock/stock_adjust_dialog.h"

class ProductosService;

class ProductStockAdjustDialog : public StockAdjustDialog {
    Q_OBJECT
public:
    ProductStockAdjustDialog(ProductosService& service, qint64 productoId, QString nombre, Json stocksPorSucursal,
                             std::optional<double> precioCompra, std::optional<double> precio,
                             std::optional<double> precioMayorista, OnSaved onSaved, QWidget* parent = nullptr);
    ~ProductStockAdjustDialog() override;

    // Opens the dialog over `context` and completes when it closes; after a saved
    // adjustment `onSaved` has run by then.
    static QCoro::Task<void> show(QWidget* context, OnSaved onSaved, std::optional<double> precio,
                                  std::optional<double> precioCompra, std::optional<double> precioMayorista,
                                  qint64 productoId, QString nombre, ProductosService& service, Json stocksPorSucursal);

    // "12" for 12, "12.50" for 12.5, empty for none.
    static QString formatInitialNumber(std::optional<double> value);
    // The trimmed text as a number; none when empty or unreadable (a comma is unreadable).
    static std::optional<double> optionalPrice(const QString& text);

    QCoro::Task<void> guardar();

    bool isLoading() const { return loading_; }

    QLineEdit* precioCompraEdit() const { return precioCompra_; }
    QLineEdit* precioEdit() const { return precio_; }
    QLineEdit* precioMayoristaEdit() const { return precioMayorista_; }
    QWidget* preciosSection() const { return precios_; }

protected:
    // The row's stock read from its text as a number (0 when it is not one): "12" or "12.50".
    QString existenciasTexto(const Json& row) const override;
    // The prices are asked only for an entry.
    void tipoCambiado() override;
    void setSaving(bool saving) override;
    // The fields' keys: "cantidad", "precio_compra", "precio", "precio_mayorista", "motivo".
    bool validate() override;

private:
    QCoro::Task<void> loadSucursales();
    void buildUi(const QString& nombre);

    ProductosService& service_;
    qint64 productoId_;

    bool loading_ = true;
    Json sucursales_ = Json::array();

    QStackedWidget* stack_ = nullptr;
    QLineEdit* precioCompra_ = nullptr;
    QLineEdit* precio_ = nullptr;
    QLineEdit* precioMayorista_ = nullptr;
    QWidget* precios_ = nullptr;
};
