#pragma once

// The record kit's create and edit form: one screen class that every form of records
// configures; a member adds no buttons or save steps of its own. A member lists its
// `campos` and fills the parts it needs:
// - `campos`, in order, each a RecordField: Text (one line), Lines (`lineas` high),
//   Decimal (a number or empty), Choice (a ChoiceField of `opciones`), Switch, Date (read
//   only, "yyyy-MM-dd" picked with DatePickerDialog between `fechaMinima` and
//   `fechaMaxima`, opening on today; `fechaSoloVacia`: no icon, the picker only while
//   empty), Tile (a date held as a date, shown "yyyy-MM-dd" or its `marcador`, picked from
//   1 January of this year less `aniosRango` years to 1 January plus as many, opening on
//   its date, else on the date of `abreEn`, else on today; a held date outside that range
//   is sent unchanged until a pick replaces it) or Time (an hour and a minute shown
//   "HH:mm" or its `marcador`, picked with TimePickerDialog opening on its time, else on
//   `horaInicial`; loaded by record_values::parseTime, a stored "25:70" held and sent as
//   it came until a pick replaces it). Its `clave` is the record key it loads from and the
//   key of `valores()`. Per field: `nota` (a line under it), `pareja` (it and the next side
//   by side from `anchoPareja` px of form width), `textoInicial` (the create form's text or
//   Choice value), `siFalta` (a Choice's value for a record without one), `leerTexto`,
//   `botonFecha` (an outlined button beside a Text field with a calendar icon and this
//   label, writing "yyyy-MM-dd"), `soloLectura`; checks, on save only: `requerido`
//   ("Requerido" for a blank text), `validar` and `validarCon` (the trimmed text, and with
//   it every value), a Decimal's `invalido` and `rango`, a Choice's `eleccionRequerida`.
//   A member adds its own widgets below a field with insertarDespues().
// - reading the record (edit form; the same names as the detail view's): `obtener` gives
//   the reply, `registroDe` takes the record from it, or `envoltorio` names the key it may
//   sit under ("actividad"); each field takes its key's text. `errorCargar` prefixes a
//   failed read's toast and its failed-load page (the error and "Reintentar" in place of
//   the form), or with `volverSiFallaCarga` it toasts and goes to `rutaLista`;
//   `cargaPantallaCompleta`: the busy page stands in place of the title bar too. A form
//   whose read failed cannot save.
// - `listas`: the option lists (`leer`), read when the form opens; `cuando` an edit form
//   reads them (after the record, before it, or with it); `opcionesCargadas` hands them
//   over; lists that fail are told above the fields with `error` and "Reintentar", and the
//   form cannot save until they load; lists read before the record that fail end the read
//   on the failed-load page. A member's own lookups, read as the form opens and told under
//   one of its fields, are leerForaneasAlAbrir()'s.
// - `guardado`: `precheck` on all values (a toast, nothing sent), then `crear(valores)` /
//   `actualizar(id, valores)`, where `valores()` holds each field under its key: texts
//   trimmed, a Decimal as a number or null, a Choice's value (null for none), a Switch as
//   a boolean, a Tile's "yyyy-MM-dd" or null, a Time's "HH:mm" or null; the callbacks
//   build the body they send. `ocupado`: while a save runs the busy page stands in place
//   of the fields; `vaALista`: a successful save goes to `rutaLista` even with
//   `volverAtras`.
// - one record of its kind (the business's own): `obtenerUnico` reads it on opening, with
//   no id, and the form edits it (`actualizar` gets the id the record was read with).
// - `guardado.recargaYSeQueda`: a successful save stays on the form: the record is read
//   again and refills every field, then the success toast; a failed read after it is told
//   ("errorCargar") and the form keeps what was sent, still able to save.
// - `guardado.multipart`: the save goes as a multipart form (files beside the fields):
//   `id` when the loaded record has one, each field's value of `valores()` as text in
//   order (a Switch "1" or "0", none ""), then what `partes` adds (the member's own
//   fields and files); `enviar` sends it in place of `crear` and `actualizar`. A member's
//   own field rows are checked with the kit's on save (validarAlGuardar()).
// - navigation: the back arrow, the second button and a successful save go to
//   `rutaLista`, or with `volverAtras` one step back (to `rutaLista` when there is none).
// - `botones`: `flecha` (Flecha::Atras: only the back arrow steps back; Ninguna: no back
//   arrow, the title standing as the form's heading), the second button's
//   `segundoDeshabilitado` (while saving) and `estiloSegundo`, `iconoGuardar`; `sinSegundo`:
//   the save button alone, at the form's right.
// - `textos`: titles (`tituloConId` appends the route's id: "Editar Deducción #5"), the
//   buttons (`guardarCrear`, `guardarEditar`, `guardando` while saving, `segundoBoton`
//   "Volver" or "Cancelar"), the success toasts (green, or blue-grey with `exitoNeutral`,
//   or on the edit form only with `exitoNeutralEditar`), the failure prefixes, and `error`
//   (words every failure's toast in full from the error and the operation's text).
// - `hoy`: today, for the date pickers (the clock's date when not given; setHoy()).
// A member (its titles, toasts, `rutaLista` and its family's settings from its record's
// noun, record_familias.h; the "Activo" switch from record_fields):
//     RecordFormConfig c;
//     record_familias::aplicar(c, kDeduccionNombre);  // "Nueva Deducción", "/deducciones", …
//     RecordField nombre{RecordField::Kind::Text, "nombre", QStringLiteral("Nombre *")};
//     nombre.requerido = true;
//     c.campos = {nombre, record_fields::activo()};
//     c.obtener = [&service](qint64 id) { return service.obtenerDeduccion(id); };
//     c.guardado.crear = [&service](Json v) { return service.crearDeduccion(v); };
//     c.guardado.actualizar = [&service](qint64 id, Json v) { return service.actualizarDeduccion(id, v); };
// estadoCambiado() follows loading and saving.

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
#include "core/qt_fwd.h"
#include "core/record_values.h"
#include "widgets/widgets_fwd.h"
#include "widgets/write_guard.h"

// What a save says when the record or the lists a form needs did not load: every form
// of records says it in these words.
inline const QString kRecordCargaFallida = QStringLiteral("No se pudo cargar el registro; vuelve a abrirlo.");

class MultipartForm;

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

// Fields most forms share.
namespace record_fields {
// A field that must be filled in (`requerido`), a line of text unless told.
RecordField requerido(std::string clave, QString etiqueta, RecordField::Kind kind = RecordField::Kind::Text);
// A required date typed as text ("Fecha (YYYY-MM-DD)") beside the date button `boton`;
// the create form starts on `inicial` ("yyyy-MM-dd", empty for an invalid date).
RecordField fecha(std::string clave, QString etiqueta, QString boton, QDate inicial);
// The "Activo" switch (`activo`), on at start, the record's value read by `leer`
// (record_values::activo when not given).
RecordField activo(std::function<bool(const Json&)> leer = {});
// A Choice of `opciones` holding `inicial` (the first option when not given) on the
// create form and for a record without a value.
RecordField eleccion(std::string clave, QString etiqueta, QStringList opciones, QString inicial = {});
}  // namespace record_fields

struct RecordFormConfig {
    // When an edit form's option lists load: after the record; before it, handed over as
    // they come (the record's choices then find their entries); or before it and handed
    // over together with it, so that a failure of either leaves every list empty.
    enum class CargaOpciones { DespuesDelRegistro, AntesDelRegistro, JuntoConElRegistro };
    // The back arrow: where the second button goes, one step back, or none.
    enum class Flecha { ComoSegundo, Atras, Ninguna };

    QList<RecordField> campos;
    int anchoPareja = 600;
    // A form more than this wide (px) stands its fields in two columns, the first half of
    // them on the left in order and the rest on the right; a narrower one in one column,
    // in order. The column of fields then takes the page's width. 0: off.
    int dosColumnasDesde = 0;
    QString rutaLista;
    bool volverAtras = false;
    std::function<QCoro::Task<Json>(qint64 id)> obtener;
    std::function<QCoro::Task<Json>()> obtenerUnico;  // the one record, read with no id
    std::function<Json(const Json& reply)> registroDe;
    std::string envoltorio;
    QString errorCargar = QStringLiteral("Error al cargar: ");
    bool volverSiFallaCarga = false;
    bool cargaPantallaCompleta = false;
    QDate hoy;

    struct Listas {
        std::function<QCoro::Task<Json>()> leer;
        CargaOpciones cuando = CargaOpciones::DespuesDelRegistro;
        QString error = QStringLiteral("Error al cargar: ");
    } listas;

    struct Guardado {
        std::function<QString(const Json& valores)> precheck;
        std::function<QCoro::Task<Json>(Json valores)> crear;
        std::function<QCoro::Task<Json>(qint64 id, Json valores)> actualizar;
        bool ocupado = false;
        bool vaALista = false;
        bool recargaYSeQueda = false;
        struct Multipart {
            std::function<void(MultipartForm& form)> partes;
            std::function<QCoro::Task<Json>(MultipartForm form)> enviar;
        } multipart;
    } guardado;

    struct Botones {
        Flecha flecha = Flecha::ComoSegundo;
        bool segundoDeshabilitado = false;
        QString estiloSegundo;  // "outlined"; empty: the plain button
        QString iconoGuardar;
        bool sinSegundo = false;
    } botones;

    struct Textos {
        QString tituloCrear, tituloEditar;
        bool tituloConId = false;
        QString guardarCrear = QStringLiteral("Guardar");
        QString guardarEditar = QStringLiteral("Actualizar");
        QString guardando;  // the save button while saving; empty keeps its text
        QString segundoBoton = QStringLiteral("Cancelar");
        QString creado, actualizado;  // success toasts
        bool exitoNeutral = false;
        bool exitoNeutralEditar = false;
        bool exitoNeutralCrear = false;  // the create form's toast neutral, the edit form's green
        QString errorCrear = QStringLiteral("Error al crear: ");
        QString errorActualizar = QStringLiteral("Error al actualizar: ");
        std::function<QString(const std::exception& error, const QString& operacion)> error;
        // Where the user checks whether a save whose reply never came was stored.
        QString revisar = QStringLiteral("la lista de registros");
    } textos;
};

class RecordFormScreen : public QWidget {
    Q_OBJECT
public:
    RecordFormScreen(RecordFormConfig config, std::optional<qint64> id, QWidget* parent = nullptr);
    ~RecordFormScreen() override;

    QCoro::Task<void> guardar();
    const RecordFormConfig& config() const { return config_; }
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
    bool optionsLoading() const { return opcionesCargando_ || (loading_ && static_cast<bool>(config_.listas.leer)); }
    // A member's own lookup (read beside the kit's lists) that has not loaded keeps the
    // form from saving until it is released.
    void setSaveBlocked(bool blocked);
    // The lookups of leerForaneasAlAbrir(): being read; the bar that tells them (none
    // when the form reads none).
    bool foraneasPendientes() const { return foraneasPendientes_; }
    RetryBar* foraneasBar() const { return foraneasBar_; }
    // A row of the member's own, checked with the fields when a save is asked.
    void validarAlGuardar(FormFieldRow* row);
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
    // Lookups of the member's own, beside the option lists, read as the form opens: the
    // form shows at once; the read is told on a RetryBar placed under the field `clave`
    // (readShownOn, "Error cargando datos: "; "Reintentar" reads again), and the form
    // cannot save until they came; `tomar` takes them.
    void leerForaneasAlAbrir(const std::string& clave, std::function<QCoro::Task<Json>()> leer,
                             std::function<void(const Json&)> tomar);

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
    // The form edits a record: one of an id, or the one record (`obtenerUnico`).
    bool editing() const { return id_.has_value() || static_cast<bool>(config_.obtenerUnico); }
    QCoro::Task<Json> leerRegistro();
    void registroLeido(const Json& record);
    QCoro::Task<void> recargar();
    MultipartForm multipartDe(const Json& valores) const;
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
    QCoro::Task<void> cargarForaneas();
    void showTile(const std::string& clave);
    void showTimeTile(const std::string& clave);

    RecordFormConfig config_;
    std::optional<qint64> id_;
    bool loading_ = false;
    bool saving_ = false;
    bool stored_ = false;  // a save succeeded: nothing more is sent until the screen goes
    // After a save whose reply never came, the next one asks first.
    WriteGuard guard_;
    bool loadFailed_ = false;
    bool opcionesFallidas_ = false;
    bool saveBlocked_ = false;
    std::optional<qint64> registroId_;  // the loaded record's id (a multipart save sends it)
    QList<FormFieldRow*> filasMiembro_;  // validarAlGuardar()
    bool opcionesCargando_ = false;
    RetryBar* opcionesBar_ = nullptr;
    QString opcionesError_;  // the lists' last failure
    RetryBar* foraneasBar_ = nullptr;  // leerForaneasAlAbrir()
    std::function<QCoro::Task<Json>()> foraneasLeer_;
    std::function<void(const Json&)> foraneasTomar_;
    bool foraneasPendientes_ = false;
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
