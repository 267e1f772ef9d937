#pragma once

// The product form shared by the create and edit screens: one widget, configured by
// mode (labels, which fields are read-only, the catalogue block, the recipe picker).
// The screens own the loads and the save; the form keeps its state and widgets in step.

#include <functional>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "core/qt_fwd.h"
#include "screens/productos/formulario/producto_atributos_editor.h"
#include "screens/productos/formulario/producto_form_state.h"
#include "widgets/searchable_select_field.h"
#include "widgets/widgets_fwd.h"

class ProductoForm : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(const QString&)> onSucursalChanged;  // create only
        std::function<void(const QString&)> onCategoriaChanged;
        std::function<void(const QString& source)> onPickFoto;    // "gallery", "camera", "file"
        std::function<void()> onGuardar;
        std::function<void()> onVolver;
        std::function<void()> onConfigurarCatalogo;              // edit only
        std::function<void()> onReintentar;                      // reads the failed load again
    };

    ProductoForm(productos_form::Modo modo, Handlers handlers, QWidget* parent = nullptr);

    productos_form::Modo modo() const { return modo_; }
    productos_form::ProductoFormState& state() { return state_; }
    const productos_form::ProductoFormState& state() const { return state_; }

    // Puts the state into every widget (after a load) and rebuilds the dynamic parts.
    void refreshFromState();
    // Rebuilds what depends on the type, the flags and the rows.
    void rebuild();
    // Shows "Requerido" under blank required fields; true when none is blank.
    bool validateFields();
    void setTitle(const QString& title);

    // Recipe operations (also used by tests).
    void agregarIngrediente();
    void agregarAtributoSugerido(const QString& name);
    QList<SearchableSelectOption> opcionesIngrediente(int row) const;
    std::optional<qint64> valorIngrediente(int row) const;
    void elegirIngrediente(int row, qint64 value);

    void toast(bool error, const QString& text);

signals:
    // After every rebuild: an open catalogue dialog follows the pictures and busy flags,
    // also when a request started by an earlier dialog ends.
    void rebuilt();

public:

    // Widgets, for the screens and the tests.
    QLabel* titleLabel() const { return title_; }
    QStackedWidget* stack() const { return stack_; }
    QLineEdit* nombreEdit() const { return nombre_; }
    QPlainTextEdit* descripcionEdit() const { return descripcion_; }
    QLineEdit* codigoEdit() const { return codigo_; }
    QLineEdit* precioCompraEdit() const { return precioCompra_; }
    QLineEdit* precioEdit() const { return precio_; }
    QLineEdit* precioMayoristaEdit() const { return precioMayorista_; }
    QLineEdit* existenciasEdit() const { return existencias_; }
    QLineEdit* comisionEdit() const { return comision_; }
    QLineEdit* slugEdit() const { return slug_; }
    QPlainTextEdit* descripcionCatalogoEdit() const { return descripcionCatalogo_; }
    QLineEdit* precioCatalogoEdit() const { return precioCatalogo_; }
    QComboBox* sucursalCombo() const { return sucursal_; }
    QLineEdit* sucursalAsignadaEdit() const { return sucursalAsignada_; }
    QComboBox* tipoCombo() const { return tipo_; }
    QComboBox* categoriaCombo() const { return categoria_; }
    QComboBox* marcaCombo() const { return marca_; }
    QComboBox* proveedorCombo() const { return proveedor_; }
    QComboBox* impuestoCombo() const { return impuesto_; }
    QComboBox* unidadCombo() const { return unidad_; }
    QCheckBox* sinLimiteCheck() const { return sinLimite_; }
    QCheckBox* acumulaPuntosCheck() const { return acumulaPuntos_; }
    QCheckBox* producibleCheck() const { return producible_; }
    QCheckBox* publicarCheck() const { return publicar_; }
    QCheckBox* mostrarPrecioCheck() const { return mostrarPrecio_; }
    QCheckBox* mostrarStockCheck() const { return mostrarStock_; }
    QCheckBox* destacadoCheck() const { return destacado_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* volverButton() const { return volver_; }
    QPushButton* fotoButton() const { return fotoButton_; }
    QLabel* fotoNombreLabel() const { return fotoNombre_; }
    QLabel* fotoPreview() const { return fotoPreview_; }
    QPushButton* agregarIngredienteButton() const { return agregarIngrediente_; }
    QWidget* recetaSection() const { return recetaSection_; }
    ProductoAtributosEditor* atributosEditor() const { return atributosEditor_; }
    QList<SearchableSelectField*> recetaPickers() const { return recetaPickers_; }
    QList<QLineEdit*> recetaCantidades() const { return recetaCantidades_; }
    QLabel* catalogoTituloLabel() const { return catalogoTitulo_; }
    QLabel* catalogoConteoLabel() const { return catalogoConteo_; }
    QPushButton* configurarCatalogoButton() const { return configurarCatalogo_; }
    QWidget* stocksCard() const { return stocksCard_; }
    QLabel* cargaIncompletaLabel() const { return cargaIncompleta_; }
    RetryBar* cargaBar() const { return cargaBar_; }
    QLabel* nombreError() const { return nombreError_; }
    QLabel* precioError() const { return precioError_; }
    QWidget* unidadRow() const { return unidadRow_; }
    QWidget* existenciasRow() const { return existenciasRow_; }
    QLabel* producibleNote() const { return producibleNote_; }

    // Inserts at the caret of the description (edit toolbar).
    void insertIntoDescripcion(const QString& text);
    // Fills the photo preview from bytes (picked) or from a downloaded stored photo.
    void showPreviewBytes(const QByteArray& bytes);

private:
    void buildUi();
    void fillCombo(QComboBox* combo, const Json& list, const std::optional<QString>& selected, const QString& noneLabel);
    void rebuildAtributos();
    void rebuildReceta();
    void refreshPhoto();
    void refreshFlags();
    void refreshCatalogoCard();
    void refreshStocksCard();
    void updateSaveEnabled();

    productos_form::Modo modo_;
    Handlers handlers_;
    productos_form::ProductoFormState state_;
    bool filling_ = false;

    QLabel* title_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QVBoxLayout* formLayout_ = nullptr;
    QLineEdit *nombre_ = nullptr, *codigo_ = nullptr, *precioCompra_ = nullptr, *precio_ = nullptr,
              *precioMayorista_ = nullptr, *existencias_ = nullptr, *comision_ = nullptr, *slug_ = nullptr,
              *precioCatalogo_ = nullptr, *sucursalAsignada_ = nullptr;
    QPlainTextEdit *descripcion_ = nullptr, *descripcionCatalogo_ = nullptr;
    QLabel *nombreError_ = nullptr, *precioError_ = nullptr;
    QComboBox *sucursal_ = nullptr, *tipo_ = nullptr, *categoria_ = nullptr, *marca_ = nullptr, *proveedor_ = nullptr,
              *impuesto_ = nullptr, *unidad_ = nullptr;
    QWidget *proveedorRow_ = nullptr, *unidadRow_ = nullptr, *existenciasRow_ = nullptr, *checksRow_ = nullptr;
    QCheckBox *sinLimite_ = nullptr, *acumulaPuntos_ = nullptr, *producible_ = nullptr, *publicar_ = nullptr,
              *mostrarPrecio_ = nullptr, *mostrarStock_ = nullptr, *destacado_ = nullptr;
    QLabel* producibleNote_ = nullptr;
    QPushButton *guardar_ = nullptr, *volver_ = nullptr, *fotoButton_ = nullptr, *agregarIngrediente_ = nullptr,
                *configurarCatalogo_ = nullptr;
    QLabel *fotoNombre_ = nullptr, *fotoPreview_ = nullptr;
    QWidget* atributosHost_ = nullptr;
    QPointer<ProductoAtributosEditor> atributosEditor_;
    QWidget* recetaSection_ = nullptr;
    QWidget* recetaRowsHost_ = nullptr;
    QList<SearchableSelectField*> recetaPickers_;
    QList<QLineEdit*> recetaCantidades_;
    QLabel *catalogoTitulo_ = nullptr, *catalogoConteo_ = nullptr, *catalogoIcon_ = nullptr;
    QWidget* stocksCard_ = nullptr;
    QLabel* stocksChips_ = nullptr;
    QLabel* cargaIncompleta_ = nullptr;
    RetryBar* cargaBar_ = nullptr;
};
