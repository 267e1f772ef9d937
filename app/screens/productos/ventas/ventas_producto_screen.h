#pragma once

#include <vector>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "models/ventas_model.h"
#include "screens/ventas_registro/ventas_registro_screen.h"

class ProductosService;
class VentasProductoTableModel;
class VentasService;

// "Ventas del producto" ("/productos/:id/ventas"): the sales that contain one product,
// page by page, as a table from 900 px and as cards below; each sale opens its invoice,
// and an invoiced credit sale that still owes takes a payment on account.
class VentasProductoScreen : public VentasRegistroScreen {
    Q_OBJECT
public:
    VentasProductoScreen(VentasService& ventasService, ProductosService& productosService, qint64 productoId,
                         QWidget* parent = nullptr);
    ~VentasProductoScreen() override;

    qint64 productoId() const { return productoId_; }

    QLabel* codigoLabel() const { return codigo_; }
    VentasProductoTableModel* model() const { return model_; }

protected:
    QCoro::Task<Json> leerRegistro() override;
    QCoro::Task<Json> leerVentas(int page) override;
    void construirTextos(QWidget* texts, QVBoxLayout* layout, QLabel* ventasCount) override;
    void mostrarCabecera() override;

private:
    ProductosService& productos_;
    const qint64 productoId_;

    QLabel* codigo_ = nullptr;
    VentasProductoTableModel* model_ = nullptr;
};
