#pragma once

// "/productos/editar/:id": changes an existing product; its catalogue pictures are
// managed at once from the "Configurar catalogo" dialog.

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "utils/image_service.h"

class CatalogoImagenesDialog;
class ProductoForm;
class ProductosService;

class EditarProductoScreen : public QWidget {
    Q_OBJECT
public:
    EditarProductoScreen(ProductosService& service, qint64 productoId, QWidget* parent = nullptr);
    ~EditarProductoScreen() override;

    ProductoForm* form() const { return form_; }
    ImageService& imageService() { return imageService_; }
    qint64 productoId() const { return productoId_; }
    ProductosService& service() { return service_; }

    QCoro::Task<void> guardar();
    QCoro::Task<void> seleccionarFoto(QString source);
    // Opens "Configurar catalogo" (non-blocking); the screen rebuilds when it closes.
    CatalogoImagenesDialog* abrirCatalogoModal();
    CatalogoImagenesDialog* catalogoDialog() const;

signals:
    void loaded();
    void saved();

private:
    QCoro::Task<void> cargarForaneasYProducto();
    QCoro::Task<void> cargarFotoActual(QString url);

    ProductosService& service_;
    qint64 productoId_;
    ImageService imageService_;
    ProductoForm* form_ = nullptr;
    QPointer<CatalogoImagenesDialog> catalogoDialog_;
};
