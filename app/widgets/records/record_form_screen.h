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
//   `errorCargar` prefixes a failed load's toast and its failed-load page (the error and
//   "Reintentar" in place of the form); a form whose load failed cannot save.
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
//   editing; `opcionesCargadas` hands them over; lists that fail are told above the
//   fields with `errorOpciones` and "Reintentar", and the form cannot save until they
//   load; lists loaded before an edit form's record that fail end the load on the
//   failed-load page); `textoError` (words every failure's toast
//   in full from the error and the operation's text); `iconoGuardar`; `cargaOpciones`
//   (when the lists load beside the record). A member adds its
//   own widgets below a field with insertarDespues().
// - the accounting frame's options: `textoInicial` (a field's text, or a Choice's value,
//   on the create form), `siFalta` (a Choice's value for a record without it),
//   `leerTexto` (the text a record loads into a Text or Lines field), `botonFecha` (an
//   outlined button beside a Text field, with a calendar icon and this label: the
//   picker opens on the field's ISO date, else today, within `fechaMinima` and
//   `fechaMaxima`, and writes "yyyy-MM-dd"); `registroDe` (how the record is taken from the edit read's reply),
//   `volverSiFallaCarga` (a failed edit read toasts and goes to `rutaLista`),
//   `cargaPantallaCompleta` (while loading, the busy page stands in place of the title
//   bar too), `estiloSegundo` (the second button's look), `hoy`
//   (today, for the date buttons; the clock's date when not given).
// - the human-resources options: a Tile field (a date held as a date, shown "yyyy-MM-dd"
//   or its `marcador`, picked with DatePickerDialog from 1 January of this year less
//   `aniosRango` years to 1 January plus as many, opening on its date, else on the date of
//   `abreEn`, else on today (setHoy() names today); a held date outside that range is
//   sent unchanged until a pick replaces it; `valores()` gives its "yyyy-MM-dd" or null);
//   a Choice's `eleccionRequerida` (its message while nothing is chosen);
//   `exitoNeutralEditar`.
// - the time tile (Time): a clock time held as an hour and a minute, shown "HH:mm" or its
//   `marcador` ("-"), picked with TimePickerDialog opening on its time, else on
//   `horaInicial`; loaded by record_values::parseTime (a stored "25:70" is held and sent
//   as it came until a pick replaces it; a time that does not read leaves it empty);
//   `valores()` gives its "HH:mm" or null. No control empties a held time.
// - `sinFlecha`: no back arrow, the title standing as the form's heading; `guardarVaALista`:
//   a successful save goes to `rutaLista` even with `volverAtras` (which then serves the
//   back arrow and the second button only). estadoCambiado() follows loading and saving.
// - the CAI forms' options: `soloLectura` (a Text field shown, filled by the load, never
//   typed in); `validarCon` (a check of the trimmed text after `validar` that also sees
//   every value of the form, `valores()`); `ocupadoAlGuardar` (while a save runs the
//   busy page stands in place of the fields). A Date field's picker opens on hoy().

#include <functional>
#include <optional>
#include <string>

#include <QDate>
#include <QTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_values.h"

class ChoiceField;
class QBoxLayout;
class QGridLayout;
class QVBoxLayout;
class FormFieldRow;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RetryBar;

// What a save says when the record or the lists a form needs did not load: every form
// of records says it in these words.
inline const QString kRecordCargaFallida = QStringLiteral("No se pudo cargar el registro; vuelve a abrirlo.");

struct RecordField {
    enum class Kind { Text, Lines, Decimal, Choice, Switch, Date, Tile, Time };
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
    QString textoInicial;                         // create form: the starting text (Choice: value)
    QString siFalta;                              // Choice: the value of a record without one
    std::function<QString(const Json& record)> leerTexto;  // Text, Lines: the text loaded
    QString botonFecha;                           // Text: the date button's label ("Inicio")
    QString marcador;                             // Tile: shown while no date is held
    int aniosRango = 20;                          // Tile: the picker's years either side
    std::string abreEn;                           // Tile: the field whose date it opens on when empty
    QString eleccionRequerida;                    // Choice: the message while nothing is chosen
    QTime horaInicial = QTime(8, 0);              // Time: where the picker opens while empty
    bool soloLectura = false;                     // Text: not editable
    std::function<QString(const QString& trimmed, const Json& valores)> validarCon;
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
    // When an edit form's option lists load: after the record; before it, handed over as
    // they come (the record's choices then find their entries); or before it and handed
    // over together with it, so that a failure of either leaves every list empty.
    enum class CargaOpciones { DespuesDelRegistro, AntesDelRegistro, JuntoConElRegistro };
    CargaOpciones cargaOpciones = CargaOpciones::DespuesDelRegistro;
    QString errorOpciones = QStringLiteral("Error al cargar: ");
    std::function<QString(const std::exception& error, const QString& operacion)> textoError;

    std::function<Json(const Json& reply)> registroDe;
    bool volverSiFallaCarga = false;
    bool cargaPantallaCompleta = false;
    QString estiloSegundo;  // the second button's look ("outlined"); empty: the plain button
    QDate hoy;
    bool exitoNeutralEditar = false;
    bool sinFlecha = false;
    bool guardarVaALista = false;
    bool ocupadoAlGuardar = false;
    // The create form's success toast in the neutral colour (the edit form's stays green).
    bool exitoNeutralCrear = false;
    // A form more than this wide (px) stands its fields in two columns, the first half of
    // them on the left in order and the rest on the right; a narrower one in one column,
    // in order. The column of fields then takes the page's width. 0: off.
    int dosColumnasDesde = 0;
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
    // A save succeeded; the form sends nothing more.
    bool isStored() const { return stored_; }
    bool loadFailed() const { return loadFailed_; }
    // The option lists failed (told on optionsRetryBar()); the form cannot save.
    bool optionsFailed() const { return opcionesFallidas_; }
    RetryBar* optionsRetryBar() const { return opcionesBar_; }
    // The option lists are being read: on opening (with the record) or again after a failure.
    bool optionsLoading() const { return opcionesCargando_ || (loading_ && static_cast<bool>(config_.opciones)); }
    // A member's own lookup (read beside the kit's lists) that has not loaded keeps the
    // form from saving until it is released.
    void setSaveBlocked(bool blocked);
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
    // With `dosColumnasDesde`: the fields stand in two columns.
    bool enDosColumnas() const { return dosColumnas_; }
    // Opens the date picker of a Date field, as a click on it does.
    QCoro::Task<void> elegirFecha(std::string clave);
    // A Text field's date button (`botonFecha`), and its picker as a click opens it.
    QPushButton* dateButton(const std::string& clave) const;
    // The failed edit read's page and its button.
    QLabel* loadErrorLabel() const { return loadError_; }
    QPushButton* retryButton() const { return retry_; }
    QCoro::Task<void> elegirFechaTexto(std::string clave);
    // A Tile field: its button and the date it holds (none while empty).
    QPushButton* tile(const std::string& clave) const;
    std::optional<QDate> fecha(const std::string& clave) const;
    void setFecha(const std::string& clave, std::optional<QDate> day);
    // The day the tiles take as today (Honduras's today until set).
    void setHoy(QDate hoy) { hoy_ = hoy; }
    QDate hoy() const;
    // A Time field: its button, the time it holds (none while empty), and its picker as a
    // click opens it.
    QPushButton* timeTile(const std::string& clave) const;
    std::optional<record_values::HoraMinuto> hora(const std::string& clave) const;
    void setHora(const std::string& clave, std::optional<record_values::HoraMinuto> hora);
    QCoro::Task<void> elegirHora(std::string clave);

signals:
    // The record was read and put in the fields (edit form).
    void registroCargado(const Json& record);
    // The option lists arrived (before the form shows).
    void opcionesCargadas(const Json& opciones);
    // Loading or saving began or ended (the member's own buttons follow them).
    void estadoCambiado();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Editor {
        RecordField field;
        QWidget* widget = nullptr;
        FormFieldRow* row = nullptr;
        QLabel* nota = nullptr;
        QWidget* box = nullptr;  // what stands in the form's column: the row, its pair or the switch
        QPushButton* dateButton = nullptr;  // `botonFecha`
    };
    QWidget* withDateButton(Editor& e, QWidget* parent);
    Json recordOf(const Json& reply) const;
    QDate today() const;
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
    QCoro::Task<void> elegirTile(std::string clave);
    QCoro::Task<void> cargarOpcionesAntes();
    QCoro::Task<bool> cargarOpciones();
    QCoro::Task<void> retryOpciones();
    void showTile(const std::string& clave);
    void showTimeTile(const std::string& clave);

    RecordFormConfig config_;
    std::optional<qint64> id_;
    bool loading_ = false;
    bool saving_ = false;
    bool stored_ = false;  // a save succeeded: nothing more is sent until the screen goes
    bool loadFailed_ = false;
    bool opcionesFallidas_ = false;
    bool saveBlocked_ = false;
    bool opcionesCargando_ = false;
    RetryBar* opcionesBar_ = nullptr;
    QString opcionesError_;  // the lists' last failure
    QList<Editor> editors_;
    QLabel* title_;
    QToolButton* back_;
    QStackedWidget* stack_;
    QWidget* body_ = nullptr;
    QVBoxLayout* fields_ = nullptr;
    QList<QBoxLayout*> pairs_;
    QGridLayout* columnas_ = nullptr;  // with `dosColumnasDesde`
    bool dosColumnas_ = false;
    void placeColumns();
    QHash<QString, QWidget*> placedAfter_;
    QPushButton* save_;
    QPushButton* cancel_;
    QLabel* loadError_ = nullptr;
    QPushButton* retry_ = nullptr;
    void makeRetryPage();
    void retryLoad();
    QHash<QString, QDate> fechas_;  // the Tile fields' dates
    QHash<QString, record_values::HoraMinuto> horas_;  // the Time fields' times
    QDate hoy_;
};

// A form member's create and edit screens, as its routes open them: empty, or on the
// record of an id (the member takes its service, the optional id and the parent).
template <class Form, class Service>
class RecordFormCrear : public Form {
public:
    explicit RecordFormCrear(Service& service, QWidget* parent = nullptr) : Form(service, std::nullopt, parent) {}
};

template <class Form, class Service>
class RecordFormEditar : public Form {
public:
    RecordFormEditar(Service& service, qint64 id, QWidget* parent = nullptr) : Form(service, id, parent) {}
};
