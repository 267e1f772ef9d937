#pragma once

#include <optional>

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class CategoriasService;
class InsumosService;
class UnidadesService;

// The supply form, one for both modes: a new supply (catalogues first, then the first
// entries chosen) or an edit (catalogues and record side by side, in either order).
// It sends the supply body with its branch (the supply's own when it has one, else the
// session's, else branch 1, where supplies are kept) and steps back to the list on success;
// a refused or failed save keeps the form with its values.
class InsumoFormScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool saving = false;
        bool loading = true;
        bool catalogosCargando = true;
        bool catalogosCargados = false;
        bool insumoCargado = false;
        Json categorias = Json::array();
        Json unidades = Json::array();
        std::optional<qint64> categoriaId;
        std::optional<qint64> unidadId;
        std::optional<qint64> sucursalId;  // the branch the supply is written against
    };

    ~InsumoFormScreen() override;

    QCoro::Task<void> _cargarCatalogos();
    QCoro::Task<void> _cargarInsumo();
    QCoro::Task<void> _guardar();

    bool isEdit() const { return insumoId_.has_value(); }
    // The session user's branch: a new supply is written against it. A supply read for
    // editing keeps its own.
    void setSucursal(std::optional<qint64> sucursalId) { state_.sucursalId = sucursalId; }
    const State& state() const { return state_; }
    QLineEdit* nombreField() const { return nombre_; }
    QLineEdit* stockField() const { return stock_; }
    QComboBox* categoriaCombo() const { return categoria_; }
    QComboBox* unidadCombo() const { return unidad_; }
    QPushButton* guardarButton() const { return guardar_; }
    FormFieldRow* nombreRow() const { return nombreRow_; }
    FormFieldRow* categoriaRow() const { return categoriaRow_; }
    FormFieldRow* unidadRow() const { return unidadRow_; }
    FormFieldRow* stockRow() const { return stockRow_; }
    RetryBar* catalogosFallo() const { return catalogosFallo_; }

signals:
    // A load or save finished (for whoever waits on the form).
    void settled();

protected:
    InsumoFormScreen(InsumosService& insumos, CategoriasService& categorias, UnidadesService& unidades,
                     std::optional<qint64> insumoId, QWidget* parent);

private:
    void _ensureSelectionsInCatalogs();
    void fillCombo(QComboBox* combo, const Json& rows, bool unidades, std::optional<qint64> chosen);
    void refresh();
    Json body() const;

    InsumosService& insumos_;
    CategoriasService& categorias_;
    UnidadesService& unidades_;
    std::optional<qint64> insumoId_;
    State state_;

    RetryBar* catalogosFallo_;
    QStackedWidget* pages_;
    QLineEdit* nombre_;
    QComboBox* categoria_;
    QComboBox* unidad_;
    QLineEdit* stock_;
    QPushButton* guardar_;
    QProgressBar* guardando_;
    QString guardarTexto_;
    FormFieldRow* nombreRow_;
    FormFieldRow* categoriaRow_;
    FormFieldRow* unidadRow_;
    FormFieldRow* stockRow_;
};

class CrearInsumoScreen : public InsumoFormScreen {
    Q_OBJECT
public:
    CrearInsumoScreen(InsumosService& insumos, CategoriasService& categorias, UnidadesService& unidades,
                      QWidget* parent = nullptr);
};

class EditarInsumoScreen : public InsumoFormScreen {
    Q_OBJECT
public:
    EditarInsumoScreen(InsumosService& insumos, CategoriasService& categorias, UnidadesService& unidades, qint64 id,
                       QWidget* parent = nullptr);
};
