#pragma once

// The record kit's create and edit form: one screen class that every form of records
// configures; a member adds no buttons or save steps of its own.
//
// How a member configures it (see the activities and deductions for examples):
// - `campos`, in order, each a RecordField: Text (one line), Lines (`lineas` high),
//   Decimal (a number or empty), Choice (a ChoiceField of `opciones`) or Switch. Its
//   `clave` is the record key it loads from and the key of `valores()`.
// - checks, run on save only: `requerido` ("Requerido" for a blank text); a Decimal's
//   `invalido` (its text does not read as a number) and `rango` (a message for a number
//   out of range). Then `precheck` on all values (a toast, nothing sent).
// - loading (edit form): `obtener` gives the reply, `envoltorio` names the key the
//   record may sit under ("actividad"); each field takes its key's text (a Switch by
//   `leerSwitch`, the active rule by default; a Choice keeps a value outside its options).
//   `errorCargar` prefixes a failed load's toast; a form whose load failed refuses to save.
// - saving: `crear(valores)` / `actualizar(id, valores)`, where `valores()` holds each
//   field under its key: texts trimmed, a Decimal as a number or null, a Choice's value
//   (null for none), a Switch as a boolean. The callbacks build the body they send.
// - texts: titles (`tituloConId` appends the route's id: "Editar Deducción #5"), the
//   buttons (`guardarCrear`, `guardarEditar`, `guardando` while saving, `segundoBoton`
//   "Volver" or "Cancelar", disabled while saving with `segundoDeshabilitado`), the
//   success toasts (green, or blue-grey with `exitoNeutral`) and the failure prefixes.
// - navigation: the back arrow, the second button and a successful save go to
//   `rutaLista`, or with `volverAtras` one step back (to `rutaLista` when there is none).

#include <functional>
#include <optional>
#include <string>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class ChoiceField;
class FormFieldRow;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

struct RecordField {
    enum class Kind { Text, Lines, Decimal, Choice, Switch };
    RecordField(Kind kind_, std::string clave_, QString etiqueta_)
        : kind(kind_), clave(std::move(clave_)), etiqueta(std::move(etiqueta_)) {}
    Kind kind = Kind::Text;
    std::string clave;
    QString etiqueta;
    bool requerido = false;
    int lineas = 3;
    QString invalido;                             // Decimal: "Porcentaje inválido"
    std::function<QString(double)> rango;         // Decimal: a message, empty when fine
    QStringList opciones;                         // Choice
    bool inicial = true;                          // Switch: on at start
    std::function<bool(const Json&)> leerSwitch;  // Switch: default record_values::activo
};

struct RecordFormConfig {
    QList<RecordField> campos;
    QString tituloCrear, tituloEditar;
    bool tituloConId = false;
    QString guardarCrear = QStringLiteral("Guardar");
    QString guardarEditar = QStringLiteral("Actualizar");
    QString guardando;  // the save button while saving; empty keeps its text
    QString segundoBoton = QStringLiteral("Cancelar");
    bool segundoDeshabilitado = false;
    QString creado, actualizado;  // success toasts
    bool exitoNeutral = false;
    QString errorCrear = QStringLiteral("Error al crear: ");
    QString errorActualizar = QStringLiteral("Error al actualizar: ");
    QString errorCargar = QStringLiteral("Error al cargar: ");
    QString rutaLista;
    bool volverAtras = false;
    std::string envoltorio;
    std::function<QString(const Json& valores)> precheck;
    std::function<QCoro::Task<Json>(qint64 id)> obtener;
    std::function<QCoro::Task<Json>(Json valores)> crear;
    std::function<QCoro::Task<Json>(qint64 id, Json valores)> actualizar;
};

class RecordFormScreen : public QWidget {
    Q_OBJECT
public:
    RecordFormScreen(RecordFormConfig config, std::optional<qint64> id, QWidget* parent = nullptr);
    ~RecordFormScreen() override;

    QCoro::Task<void> guardar();
    // Every field under its key, as a save sends it to the callbacks.
    Json valores() const;
    // A Decimal field's value of `valores()`: the number, or none for an empty field.
    static std::optional<double> numero(const Json& value);

    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    bool loadFailed() const { return loadFailed_; }
    FormFieldRow* row(const std::string& clave) const;
    QLineEdit* lineEdit(const std::string& clave) const;
    QPlainTextEdit* textEdit(const std::string& clave) const;
    ChoiceField* choice(const std::string& clave) const;
    QCheckBox* toggle(const std::string& clave) const;
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QToolButton* backButton() const { return back_; }
    QString title() const;

private:
    struct Editor {
        RecordField field;
        QWidget* widget = nullptr;
        FormFieldRow* row = nullptr;
    };
    QCoro::Task<void> cargar();
    void fill(const Json& record);
    QString fieldText(const Editor& e) const;
    QString check(const Editor& e) const;
    void leave();
    void refresh();
    const Editor* editor(const std::string& clave) const;

    RecordFormConfig config_;
    std::optional<qint64> id_;
    bool loading_ = false;
    bool saving_ = false;
    bool loadFailed_ = false;
    QList<Editor> editors_;
    QLabel* title_;
    QToolButton* back_;
    QStackedWidget* stack_;
    QPushButton* save_;
    QPushButton* cancel_;
};
