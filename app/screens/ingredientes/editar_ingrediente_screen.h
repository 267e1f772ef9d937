#pragma once

#include <exception>
#include <optional>

#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/ingredientes/ingrediente_form_parts.h"
#include "widgets/widgets_fwd.h"

class ComponentesEditor;
class IngredientesService;
class ProductosService;

// "Editar Ingrediente": name, unit, type and recipe saved together; the stock at every
// branch; the batch size and the threshold saved per branch by their own buttons.
class EditarIngredienteScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool busy = true;
        bool loaded = false;  // the record was read once; the main save needs it
        Json unidades = Json::array();
        Json sucursales = Json::array();
        Json stocks = Json::array();
        QString stockFilter;  // branch id; empty for all
        QString unidad;
        QString tipo = QStringLiteral("Simple");
        QString sucursalLote;
        QString sucursalUmbral;
    };

    EditarIngredienteScreen(IngredientesService& service, ProductosService& productos, qint64 id,
                            QWidget* parent = nullptr);
    ~EditarIngredienteScreen() override;

    // Units, branches and the record, awaited together and shown at once. `keepForm`
    // leaves the name, unit, type and recipe as the user has them.
    QCoro::Task<void> _loadAll(bool keepForm = false);
    QCoro::Task<void> _guardar();
    QCoro::Task<void> _guardarStockMinimo();
    QCoro::Task<void> _guardarCantidadLote();
    void setTipo(const QString& tipo);

    // The value of the first stock row of a branch (`sucursal`.`id`, else `sucursal_id`).
    std::optional<double> _stockMinimoFromStocks(const QString& sucursal) const;
    std::optional<double> _cantidadLoteFromStocks(const QString& sucursal) const;
    // The text a failed save shows: the server's own words when it sent some.
    static QString _extractBackendMessage(const std::exception& error, const QString& fallback);

    const State& state() const { return state_; }
    bool showsBusy() const;
    ComponentesEditor* componentes() const { return componentes_; }
    QToolButton* backButton() const { return back_; }
    QLineEdit* nombreEdit() const { return principales_.nombre; }
    FormFieldRow* nombreRow() const { return principales_.nombreRow; }
    QComboBox* unidadCombo() const { return principales_.unidad; }
    QComboBox* tipoCombo() const { return principales_.tipo; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* movimientosButton() const { return movimientos_; }
    QPushButton* volverButton() const { return volver_; }
    // The failed read of the record or its lists, over the form, with "Reintentar".
    RetryBar* cargaFallo() const { return cargaFallo_; }
    QComboBox* filtroCombo() const { return filtro_; }
    QLabel* sinStocksLabel() const { return sinStocks_; }
    // One text per stock line shown: "<branch>|Existencias: … | Umbral: …".
    QStringList stockLines() const;
    QWidget* loteSection() const { return lote_; }
    QLabel* simpleNote() const { return simpleNote_; }
    QComboBox* sucursalLoteCombo() const { return sucursalLote_; }
    QLineEdit* cantidadLoteEdit() const { return cantidadLote_; }
    QPushButton* guardarLoteButton() const { return guardarLote_; }
    QComboBox* sucursalUmbralCombo() const { return sucursalUmbral_; }
    QLineEdit* umbralEdit() const { return umbral_; }
    QPushButton* guardarUmbralButton() const { return guardarUmbral_; }

signals:
    void loadEnded();
    void saveEnded();

private:
    void buildUi();
    void refresh();
    void refreshStocks();
    void setBusy(bool busy);
    QCoro::Task<void> guardarPorSucursal(bool umbral);

    IngredientesService& service_;
    ProductosService& productos_;
    const qint64 id_;
    State state_;

    QToolButton* back_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    QWidget* body_ = nullptr;
    ingrediente_form::Principales principales_{};  // nombre, unidad, tipo
    QWidget* compuesto_ = nullptr;
    ComponentesEditor* componentes_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QPushButton* movimientos_ = nullptr;
    QPushButton* volver_ = nullptr;
    RetryBar* cargaFallo_ = nullptr;
    QComboBox* filtro_ = nullptr;
    QLabel* sinStocks_ = nullptr;
    QWidget* stocksBox_ = nullptr;
    QVBoxLayout* stocksLayout_ = nullptr;
    QList<QPair<QLabel*, QLabel*>> stockLines_;
    QWidget* lote_ = nullptr;
    QLabel* simpleNote_ = nullptr;
    QComboBox* sucursalLote_ = nullptr;
    QLineEdit* cantidadLote_ = nullptr;
    QPushButton* guardarLote_ = nullptr;
    QComboBox* sucursalUmbral_ = nullptr;
    QLineEdit* umbral_ = nullptr;
    QPushButton* guardarUmbral_ = nullptr;
};
