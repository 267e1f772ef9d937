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
//   `rutaLista`, or with `volverAtras` one step back (to `rutaLista` when there is none);
//   with `flechaAtras` only the back arrow steps back.
// - the employee forms' options: a Date field (read-only, "yyyy-MM-dd" picked with
//   DatePickerDialog between `fechaMinima` and `fechaMaxima`, opening on today; with
//   `fechaSoloVacia` no calendar icon and the picker only for an empty field); `nota`
//   (a line under the field); `validar` (a check of the trimmed text after `requerido`);
//   `pareja` (this field and the next side by side from `anchoPareja` px of form width);
//   `opciones` (the option lists, loaded when the form opens, after the record when
//   editing; `opcionesCargadas` hands them over; a create form whose lists fail says so
//   with `errorOpciones` and stays usable); `textoError` (words every failure's toast
//   in full from the error and the operation's text); `iconoGuardar`; `opcionesPrimero`
//   loads the lists before the record (the record's choices then find their entries). A member adds its
//   own widgets below a field with insertarDespues().

#include <functional>
#include <optional>
#include <string>

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class ChoiceField;
class QBoxLayout;
class QVBoxLayout;
class FormFieldRow;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

struct RecordField {
    enum class Kind { Text, Lines, Decimal, Choice, Switch, Date };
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
    QString nota;                                 // a line under the field
    std::function<QString(const QString&)> validar;  // the trimmed text's message, empty when fine
    bool pareja = false;                          // side by side with the next field
    QDate fechaMinima, fechaMaxima;               // Date: the picker's bounds
    bool fechaSoloVacia = false;                  // Date: no icon; the picker only while empty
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

    bool flechaAtras = false;
    int anchoPareja = 600;
    QString iconoGuardar;
    std::function<QCoro::Task<Json>()> opciones;
    bool opcionesPrimero = false;  // edit form: the lists before the record
    QString errorOpciones = QStringLiteral("Error al cargar: ");
    std::function<QString(const std::exception& error, const QString& operacion)> textoError;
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
    // The column of fields (its width decides the pairs).
    QWidget* formBody() const { return body_; }
    QString title() const;
    // The line under a field (its `nota`).
    QLabel* nota(const std::string& clave) const;
    // Places a widget of the member's below the field (after what was placed there before).
    void insertarDespues(const std::string& clave, QWidget* widget);
    // The container of a pair of fields, by its first field: side by side or stacked.
    bool parejaEnFila(const std::string& clave) const;
    // Opens the date picker of a Date field, as a click on it does.
    QCoro::Task<void> elegirFecha(std::string clave);

signals:
    // The record was read and put in the fields (edit form).
    void registroCargado(const Json& record);
    // The option lists arrived (before the form shows).
    void opcionesCargadas(const Json& opciones);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Editor {
        RecordField field;
        QWidget* widget = nullptr;
        FormFieldRow* row = nullptr;
        QLabel* nota = nullptr;
        QWidget* box = nullptr;  // what stands in the form's column: the row, its pair or the switch
    };
    QCoro::Task<void> cargar();
    void fill(const Json& record);
    QString fieldText(const Editor& e) const;
    QString check(const Editor& e) const;
    void leave();
    void leaveBack();
    void refresh();
    void layoutPairs();
    QString failureText(const std::exception& e, const QString& operacion) const;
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
    QWidget* body_ = nullptr;
    QVBoxLayout* fields_ = nullptr;
    QList<QBoxLayout*> pairs_;
    QHash<QString, QWidget*> placedAfter_;
    QPushButton* save_;
    QPushButton* cancel_;
};
