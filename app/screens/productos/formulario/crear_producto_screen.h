#pragma once

// "/productos/nuevo": creates a product, from scratch or as a copy of another one.

#include <optional>

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "utils/image_service.h"

class ProductoForm;
class ProductosService;

class CrearProductoScreen : public QWidget {
    Q_OBJECT
public:
    CrearProductoScreen(ProductosService& service, std::optional<qint64> duplicarId = std::nullopt,
                        QWidget* parent = nullptr);
    ~CrearProductoScreen() override;

    ProductoForm* form() const { return form_; }
    ImageService& imageService() { return imageService_; }

    QCoro::Task<void> guardar();
    QCoro::Task<void> seleccionarFoto(QString source);
    QCoro::Task<void> cargarAtributosPorCategoria(QString categoriaId);

signals:
    void saved();

private:
    QCoro::Task<void> cargarForaneas();
    // The lookup tables; on failure the form's bar tells why, with "Reintentar".
    QCoro::Task<void> cargarTablas();
    QCoro::Task<void> cargarActividadEconomica();
    QCoro::Task<void> cargarProductoParaDuplicar(qint64 id);
    void onSucursalChanged(const QString& id);

    ProductosService& service_;
    std::optional<qint64> duplicarId_;
    ImageService imageService_;
    ProductoForm* form_ = nullptr;
};
