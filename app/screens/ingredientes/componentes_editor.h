#pragma once

// The recipe of a composite ingredient, shared by the create and edit forms: the branch
// whose simple ingredients are offered, and one row per component with its picker and
// quantity. The forms differ in how a row names its ingredient and how the rows are
// numbered when sent; the editor is built for one of them.

#include <optional>

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class IngredientesService;
class MultipartForm;

class ComponentesEditor : public QWidget {
    Q_OBJECT
public:
    enum class Modo { Crear, Editar };

    ComponentesEditor(Modo modo, IngredientesService& service, QWidget* parent = nullptr);
    ~ComponentesEditor() override;

    // The branch selector's entries (`id` as text, `nombre`); the choice is kept.
    void setSucursales(const Json& sucursales);
    // Stores the component branch and shows it; loads nothing.
    void setSucursal(const QString& sucursalId);
    QString sucursal() const { return sucursal_; }

    // Options for the component branch: none without a branch, else the branch's simple
    // ingredients. Only the reply to the latest request is applied.
    QCoro::Task<void> _cargarIngredientesSimples();
    // The current branch's options have come (perhaps none): a branch without simple
    // ingredients is not asked again on every change of type.
    bool optionsLoaded() const { return !sucursal_.isEmpty() && optionsFor_ == sucursal_; }
    const Json& options() const { return options_; }

    // Replaces the rows, with a new quantity field per row holding its number text.
    void setRows(const Json& rows);
    const Json& rows() const { return rows_; }
    void agregarComponente();
    void quitarComponente(int index);

    // The rows an ingredient record lists under `componentes`; entries without an
    // ingredient id are left out.
    static Json leerComponentes(const Json& ingrediente);
    // "Harina | 1,250.5 kg": name, stock when known, unit.
    static QString _label(const Json& option);

    // The ingredient a row names in this form; none when it names none.
    std::optional<qint64> ingredienteDe(const Json& row) const;
    // The first failing check of the rows, in the order the save runs them; empty when
    // they pass (no rows pass too).
    QString validar() const;
    // The component fields of the multipart form, in row order.
    void appendTo(MultipartForm& form) const;
    // The picker's identity: prefix, position, ingredient id or "none", option count.
    QString pickerKey(int index) const;

    QComboBox* sucursalCombo() const { return sucursalCombo_; }
    RetryBar* opcionesFallo() const { return opcionesFallo_; }
    QPushButton* agregarButton() const { return agregar_; }
    QLabel* emptyLabel() const { return empty_; }
    QList<SearchableSelectField*> pickers() const { return pickers_; }
    QList<QLineEdit*> cantidadEdits() const { return cantidades_; }
    QList<QToolButton*> quitarButtons() const { return quitar_; }

signals:
    void optionsChanged();

private:
    void redraw();
    void pick(int index, qint64 ingredienteId);
    void onCantidadEdited(QLineEdit* edit, const QString& text);
    QLineEdit* makeCantidadEdit(const QString& text);

    const Modo modo_;
    IngredientesService& service_;
    QString sucursal_;
    Json options_ = Json::array();
    QString optionsFor_;  // the branch the options are of
    Json rows_ = Json::array();
    int optionsGen_ = 0;

    QComboBox* sucursalCombo_ = nullptr;
    RetryBar* opcionesFallo_ = nullptr;
    QPushButton* agregar_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* rowsBox_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QList<QWidget*> rowWidgets_;
    QList<SearchableSelectField*> pickers_;
    QList<QLineEdit*> cantidades_;
    QList<QToolButton*> quitar_;
};
