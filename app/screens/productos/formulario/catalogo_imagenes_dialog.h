#pragma once

// "Configurar catalogo": the product's storefront settings (sent with the product's
// save) and its catalogue pictures (at most 5, uploaded and deleted at once).

#include <functional>

#include <QDialog>
#include <QMap>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"

class ImageService;
class ProductoForm;
class ProductosService;

class CatalogoImagenesDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxImagenes = 5;

    CatalogoImagenesDialog(ProductoForm& form, ProductosService& service, ImageService& images, qint64 productoId,
                           QWidget* parent = nullptr);

    QCoro::Task<void> seleccionarYSubirImagenCatalogo(QString source);
    QCoro::Task<void> eliminarImagenCatalogo(qint64 imagenId);

    // Asked before a deletion; the default shows "Eliminar imagen" with "Cancelar"/"Eliminar".
    std::function<bool(QWidget*)> confirmarEliminacion;

    // Widgets, for the tests.
    QPushButton* agregarButton() const { return agregar_; }
    QLabel* encabezado() const { return encabezado_; }
    QLabel* vacioLabel() const { return vacio_; }
    QProgressBar* progreso() const { return progreso_; }
    QList<QToolButton*> eliminarButtons() const { return eliminarButtons_.values(); }
    QToolButton* eliminarButton(int index) const;
    QList<QLabel*> captions() const { return captions_; }
    QCheckBox* publicarCheck() const { return publicar_; }
    QLineEdit* slugEdit() const { return slug_; }
    QLineEdit* precioEdit() const { return precio_; }
    QPlainTextEdit* descripcionEdit() const { return descripcion_; }

    void refreshDialog();

private:
    void rebuildImagenes();
    QCoro::Task<void> cargarMiniatura(QLabel* target, QString url);

    ProductoForm& form_;
    ProductosService& service_;
    ImageService& images_;
    qint64 productoId_;
    QCheckBox *publicar_ = nullptr, *mostrarPrecio_ = nullptr, *mostrarStock_ = nullptr, *destacado_ = nullptr;
    QLineEdit *slug_ = nullptr, *precio_ = nullptr;
    QPlainTextEdit* descripcion_ = nullptr;
    QLabel* encabezado_ = nullptr;
    QPushButton* agregar_ = nullptr;
    QProgressBar* progreso_ = nullptr;
    QLabel* vacio_ = nullptr;
    QWidget* tiles_ = nullptr;
    Json mostradas_;                           // the pictures the tiles show
    QMap<int, QToolButton*> eliminarButtons_;  // by tile position
    QList<QLabel*> captions_;
};
