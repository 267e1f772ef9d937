#pragma once

#include <optional>

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/ingredientes/ingrediente_form_parts.h"
#include "widgets/widgets_fwd.h"

class ComponentesEditor;
class IngredientesService;
class MultipartForm;
class ProductosService;

// "Nuevo Ingrediente", or "Duplicar Ingrediente" over a copy of another one: name, unit
// and type; the opening stock and threshold of a simple ingredient at one branch, or the
// recipe, batch size and threshold of a composite one.
class CrearIngredienteScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        QString unidad;  // chosen unit id as text; empty for none
        QString tipo = QStringLiteral("Simple");
        Json unidades = Json::array();
        Json sucursales = Json::array();
        QString sucursalStock;  // branch of the opening stock
        QString sucursalLote;   // branch of the batch size (and the composite's threshold)
        bool saving = false;
        // The failed reads of the selectors' lists, told over the form until "Reintentar"
        // reads them again.
        QString unidadesFallo;
        QString sucursalesFallo;
        // The form saves only once both lists have loaded.
        bool unidadesCargadas = false;
        bool sucursalesCargadas = false;
    };

    CrearIngredienteScreen(IngredientesService& service, ProductosService& productos, std::optional<qint64> duplicar,
                           QWidget* parent = nullptr);
    ~CrearIngredienteScreen() override;

    QCoro::Task<void> _cargarUnidades();
    QCoro::Task<void> _cargarSucursales();
    QCoro::Task<void> _cargarIngredienteParaDuplicar(qint64 id);
    QCoro::Task<void> _guardar();
    void setTipo(const QString& tipo);

    // A value of the stock rows for a branch: the first row of that branch carrying one.
    static std::optional<double> _stockMinimoDesdeStocks(const Json& stocks, const QString& sucursal);
    static std::optional<double> _cantidadLoteDesdeStocks(const Json& stocks, const QString& sucursal);
    // The form as it would be sent now (after the checks passed).
    MultipartForm buildForm() const;
    // The field validators, their messages shown under the fields.
    bool validarCampos();
    // The first failing check after the validators; empty when the form may be sent.
    QString checkError() const;

    const State& state() const { return state_; }
    ComponentesEditor* componentes() const { return componentes_; }
    QLabel* titleLabel() const { return title_; }
    QToolButton* backButton() const { return back_; }
    QLineEdit* nombreEdit() const { return principales_.nombre; }
    QComboBox* unidadCombo() const { return principales_.unidad; }
    QComboBox* tipoCombo() const { return principales_.tipo; }
    QComboBox* sucursalStockCombo() const { return sucursalStock_; }
    QComboBox* sucursalLoteCombo() const { return sucursalLote_; }
    QLineEdit* existenciasEdit() const { return existencias_; }
    QLineEdit* cantidadLoteEdit() const { return cantidadLote_; }
    QLineEdit* umbralEdit() const { return umbral_; }
    FormFieldRow* nombreRow() const { return principales_.nombreRow; }
    FormFieldRow* existenciasRow() const { return existenciasRow_; }
    FormFieldRow* cantidadLoteRow() const { return cantidadLoteRow_; }
    FormFieldRow* umbralRow() const { return umbralRow_; }
    QWidget* simpleSection() const { return simple_; }
    QWidget* compuestoSection() const { return compuesto_; }
    QLabel* umbralNote() const { return umbralNote_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* volverButton() const { return volver_; }
    RetryBar* lookupsFallo() const { return lookupsFallo_; }

signals:
    void loadEnded();  // one of the start-up loads ended
    void saveEnded();

private:
    void buildUi();
    void refresh();
    void setSaving(bool saving);
    void applyBranchDefaults();
    void showLookupsFallo();

    IngredientesService& service_;
    ProductosService& productos_;
    std::optional<qint64> duplicar_;
    State state_;

    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
    ingrediente_form::Principales principales_{};  // nombre, unidad, tipo
    QComboBox* sucursalStock_ = nullptr;
    QComboBox* sucursalLote_ = nullptr;
    QLineEdit* existencias_ = nullptr;
    QLineEdit* cantidadLote_ = nullptr;
    QLineEdit* umbral_ = nullptr;
    FormFieldRow* existenciasRow_ = nullptr;
    FormFieldRow* cantidadLoteRow_ = nullptr;
    FormFieldRow* umbralRow_ = nullptr;
    QWidget* simple_ = nullptr;
    QWidget* compuesto_ = nullptr;
    QLabel* umbralNote_ = nullptr;
    ComponentesEditor* componentes_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QPushButton* volver_ = nullptr;
    RetryBar* lookupsFallo_ = nullptr;
};
