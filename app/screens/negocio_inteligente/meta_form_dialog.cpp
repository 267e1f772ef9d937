/*
 * Lets the user create or edit a goal and sends it to the service. The constructor fills the
 * fields from the stored goal and from branch and employee lists read beforehand; lists that
 * failed to load can be read again from their retry bars. Choosing a branch reloads its employees,
 * and the chosen employee lives in empleadoId_ rather than in the combo. The handlers change the
 * state and then call refrescar(), which derives texts, visibility and enabled controls from it.
 * guardar() validates, builds the body and closes the dialog only when the request succeeds.
 */
#include "screens/negocio_inteligente/meta_form_dialog.h"
#include "core/honduras_clock.h"

#include <cmath>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/loose_values.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "services/empleados_service.h"
#include "services/negocio_inteligente_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/plain_label.h"
#include "widgets/retry_bar.h"

namespace {

constexpr int kMetaDialogWidth = 540;

// A missing key, a null value and a goal that is not an object all give an empty string, so
// callers need a single test for "absent".
QString metaTexto(const Json& meta, const char* key) {
    const Json* v = meta.is_object() ? json_readers::field(meta, key) : nullptr;
    return v && !v->is_null() ? json_readers::textForm(*v) : QString();
}

// A typed amount: trimmed, every comma as the decimal point; none when it does not read
// or is negative.
std::optional<double> metaMonto(const QString& typed) {
    QString t = typed.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // "12,5" reads as 12.5, while "1,234.50" becomes "1.234.50" and is refused. The finite test
    // keeps out infinity and NaN, which are not amounts even if the conversion accepts them.
    if (!ok || !std::isfinite(v) || v < 0) return std::nullopt;
    return v;
}

QLabel* metaError(QWidget* parent) {
    QLabel* label = makePlainLabel(QString(), parent);
    label->setStyleSheet(QStringLiteral("color: #C62828;"));
    label->hide();
    return label;
}

// One call both sets and clears an error: an empty text hides the label, so it takes no space in
// the form.
void metaShowError(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

QComboBox* metaCombo(const QString& name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setAccessibleName(name);
    return combo;
}

// Searches by the stored value, not the visible text, and returns -1 when no item has it, which
// each caller must handle before selecting.
int metaIndexOf(const QComboBox* combo, const QString& value) {
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toString() == value) return i;
    return -1;
}

}  // namespace

MetaFormDialog::MetaFormDialog(NegocioInteligenteService& service, EmpleadosService& empleados, std::optional<Json> meta,
                               Preparado preparado, QDate hoy, QWidget* parent)
    : EndingDialog(parent), service_(service), empleados_(empleados), meta_(std::move(meta)),
      hoy_(hoy.isValid() ? hoy : HondurasClock::today()) {
    const QString titulo = edita() ? QStringLiteral("Editar meta") : QStringLiteral("Nueva meta");
    setObjectName(QStringLiteral("metaFormDialog"));
    setFixedWidth(kMetaDialogWidth);
    // A new goal reads from an empty object, so every metaTexto() below gives an empty string and
    // the same code serves both modes.
    const Json m = meta_.value_or(Json::object());

    QVBoxLayout* col = addTitledColumn(this, titulo);
    auto* grid = new QGridLayout;
    col->addLayout(grid);
    int row = 0;
    // Adds a labelled row and moves the row counter on. It returns the box around the field so
    // that a caller can put more under it, such as a retry bar or a hint.
    auto add = [&](const QString& label, QWidget* field, QLabel* error = nullptr) {
        auto* l = new QLabel(label, this);
        l->setTextFormat(Qt::PlainText);
        l->setBuddy(field);
        grid->addWidget(l, row, 0, Qt::AlignTop);
        auto* box = new QVBoxLayout;
        box->setSpacing(2);
        box->addWidget(field);
        if (error) box->addWidget(error);
        grid->addLayout(box, row, 1);
        ++row;
        return box;
    };

    nombre_ = new QLineEdit(metaTexto(m, "nombre"), this);
    nombre_->setAccessibleName(QStringLiteral("Nombre"));
    nombreError_ = metaError(this);
    add(QStringLiteral("Nombre"), nombre_, nombreError_);

    tipo_ = metaCombo(QStringLiteral("Tipo"), this);
    tipo_->addItem(QStringLiteral("Ventas"), QStringLiteral("ventas"));
    tipo_->addItem(QStringLiteral("Clientes"), QStringLiteral("clientes"));
    tipo_->addItem(QStringLiteral("Productos"), QStringLiteral("productos"));
    const QString tipo = metaTexto(m, "tipo");
    // A goal without a kind starts as "ventas"; a stored kind is looked up by its value.
    const int tipoAt = metaIndexOf(tipo_, tipo.isEmpty() ? QStringLiteral("ventas") : tipo);
    if (tipoAt >= 0) tipo_->setCurrentIndex(tipoAt);
    else if (!tipo.isEmpty()) {
        // A kind the form does not offer stays as stored until another is chosen.
        tipo_->addItem(tipo, tipo);
        tipo_->setCurrentIndex(tipo_->count() - 1);
    }
    add(QStringLiteral("Tipo"), tipo_);

    objetivo_ = new QLineEdit(metaTexto(m, "valor_objetivo"), this);
    objetivo_->setAccessibleName(QStringLiteral("Valor objetivo"));
    objetivoError_ = metaError(this);
    add(QStringLiteral("Valor objetivo"), objetivo_, objetivoError_);

    actual_ = new QLineEdit(metaTexto(m, "valor_actual"), this);
    actual_->setAccessibleName(QStringLiteral("Valor actual"));
    actualError_ = metaError(this);
    add(QStringLiteral("Valor actual"), actual_, actualError_);

    sucursal_ = metaCombo(QStringLiteral("Sucursal"), this);
    llenarSucursales(preparado.sucursales, preparado.sucursal);
    QVBoxLayout* sucursalBox = add(QStringLiteral("Sucursal"), sucursal_);
    sucursalesFallo_ = new RetryBar(this);
    sucursalesFallo_->setError(preparado.errorSucursales);
    sucursalBox->addWidget(sucursalesFallo_);
    connect(sucursalesFallo_, &RetryBar::retryRequested, this, [this] { recargarSucursales(); });

    empleado_ = metaCombo(QStringLiteral("Empleado"), this);
    empleadoId_ = metaTexto(m, "asignado_a");
    empleadoHint_ =
        makePlainLabel(QStringLiteral("Selecciona primero una sucursal para filtrar empleados."), this, {.muted = true});
    empleadosBusy_ = busy_indicator::makeBar(this, kMetaDialogWidth, QStringLiteral("Cargando empleados"));
    empleadosBusy_->setFixedHeight(3);
    QVBoxLayout* empleadoBox = add(QStringLiteral("Empleado"), empleado_);
    empleadoBox->addWidget(empleadosBusy_);
    empleadoBox->addWidget(empleadoHint_);
    empleadosFallo_ = new RetryBar(this);
    empleadoBox->addWidget(empleadosFallo_);
    // The assigned employee could not be read, so the goal's branch is unknown too. This error
    // goes before that of the employee list, because the list cannot be chosen without the branch.
    empleadoPendiente_ = !preparado.errorEmpleado.isEmpty();
    empleadosFallo_->setError(empleadoPendiente_ ? preparado.errorEmpleado : preparado.errorEmpleados);
    // The flag is read at the moment of the click: once the employee has been recovered, the same
    // bar retries just the list.
    connect(empleadosFallo_, &RetryBar::retryRequested, this, [this] {
        if (empleadoPendiente_) recargarEmpleadoDeMeta();
        else cargarEmpleados(true);
    });
    llenarEmpleados(preparado.empleados, empleadoId_);

    auto* fechas = new QHBoxLayout;
    inicio_ = new QPushButton(this);
    fin_ = new QPushButton(this);
    for (QPushButton* b : {inicio_, fin_}) {
        b->setAutoDefault(false);
        fechas->addWidget(b);
    }
    auto* fechasBox = new QVBoxLayout;
    fechasBox->addLayout(fechas);
    fechasError_ = new QLabel(QStringLiteral("Selecciona fecha de inicio y fin."), this);
    fechasError_->setTextFormat(Qt::PlainText);
    fechasError_->setStyleSheet(QStringLiteral("color: #C62828;"));
    fechasBox->addWidget(fechasError_);
    // The dates span both columns and are added without the lambda, so the row counter is advanced
    // here by hand.
    grid->addLayout(fechasBox, row++, 0, 1, 2);
    fechaInicio_ = metaTexto(m, "fecha_inicio");
    fechaFin_ = metaTexto(m, "fecha_fin");

    estado_ = metaCombo(QStringLiteral("Estado"), this);
    for (const char* e : {"Activa", "Pausada", "Cumplida"}) estado_->addItem(QString::fromLatin1(e), QString::fromLatin1(e));
    const QString estado = metaTexto(m, "estado");
    const int estadoAt = metaIndexOf(estado_, estado.isEmpty() ? QStringLiteral("Activa") : estado);
    // The else branch is reached only by a stored state outside the list, because an empty one was
    // looked up as "Activa". It is added as an item so that saving does not change it.
    if (estadoAt >= 0) estado_->setCurrentIndex(estadoAt);
    else {
        estado_->addItem(estado, estado);
        estado_->setCurrentIndex(estado_->count() - 1);
    }
    add(QStringLiteral("Estado"), estado_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    confirm_ = new QPushButton(edita() ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear meta"), this);
    // Enter in a text field presses this button; the date buttons gave up auto-default above so
    // that they do not take that key.
    confirm_->setDefault(true);
    for (QPushButton* b : {cancel_, confirm_}) {
        b->setAccessibleName(b->text());
        buttons->addWidget(b);
    }
    col->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, [this] { guardar(); });
    connect(inicio_, &QPushButton::clicked, this, [this] { pickDate(true); });
    connect(fin_, &QPushButton::clicked, this, [this] { pickDate(false); });
    // activated is emitted for the user's choices only. With currentIndexChanged, the fill methods
    // would start loads and erase the employee while they set the index.
    connect(sucursal_, &QComboBox::activated, this, [this] { elegirSucursal(); });
    connect(empleado_, &QComboBox::activated, this, [this] { empleadoId_ = empleado_->currentData().toString(); });
    // Comes last because refrescar() touches nearly every widget created above.
    refrescar();
}

MetaFormDialog::~MetaFormDialog() { end(); }

void MetaFormDialog::llenarSucursales(const Json& sucursales, const QString& elegida) {
    sucursal_->clear();
    // The first item has empty data, which the rest of the dialog reads as "no branch".
    sucursal_->addItem(QStringLiteral("Sin sucursal"), QString());
    for (const Json& s : loose_values::asMapList(sucursales)) {
        const QString id = metaTexto(s, "id");
        const QString nombre = metaTexto(s, "nombre");
        sucursal_->addItem(nombre.isEmpty() ? QStringLiteral("Sucursal ") + id : nombre, id);
    }
    const int at = metaIndexOf(sucursal_, elegida);
    // A branch that is no longer in the list falls back to "Sin sucursal".
    sucursal_->setCurrentIndex(at >= 0 ? at : 0);
}

QCoro::Task<Json> MetaFormDialog::sucursalesDeEmpleados(EmpleadosService& empleados) {
    auto read = empleados.obtenerTablasForaneas();
    const Json tablas = co_await std::move(read);
    const Json& sucursales = fieldOrNull(tablas, "sucursales");
    // A reply without the array counts as a failed read; taking it as an empty list would show no
    // branches and no error.
    if (!sucursales.is_array()) json_readers::failInvalidReply();
    co_return loose_values::asMapList(sucursales);
}

QCoro::Task<void> MetaFormDialog::recargarSucursales() {
    QPointer<MetaFormDialog> self(this);
    // Read before the wait, because filling the combo again clears it and the selection has to be
    // restored by id.
    const QString elegida = sucursal_->currentData().toString();
    // The reading function captures the service and not the dialog, which may be gone while the
    // read is still running.
    EmpleadosService* empleados = &empleados_;
    auto read = readShownOn(sucursalesFallo_, [empleados] { return sucursalesDeEmpleados(*empleados); },
                            QStringLiteral("Error cargando sucursales: "));
    const std::optional<Json> lista = co_await std::move(read);
    if (!self) co_return;
    // After a failed read there is no list, and the combo keeps the items it had.
    if (lista) llenarSucursales(*lista, elegida);
    refrescar();
}

void MetaFormDialog::llenarEmpleados(const Json& empleados, const QString& elegido) {
    empleado_->clear();
    empleado_->addItem(QStringLiteral("Sin asignar"), QString());
    for (const Json& e : loose_values::asMapList(empleados)) {
        const QString id = metaTexto(e, "id");
        const QString nombre =
            (metaTexto(e, "nombre").trimmed() + QLatin1Char(' ') + metaTexto(e, "apellido").trimmed()).trimmed();
        empleado_->addItem(nombre.isEmpty() ? QStringLiteral("Empleado ") + id : nombre, id);
    }
    const int at = metaIndexOf(empleado_, elegido);
    empleado_->setCurrentIndex(at >= 0 ? at : 0);
}

// The dates are taken as texts and are not parsed here; an empty one counts as not chosen.
void MetaFormDialog::setFechas(const QString& inicio, const QString& fin) {
    fechaInicio_ = inicio;
    fechaFin_ = fin;
    refrescar();
}

void MetaFormDialog::refrescar() {
    inicio_->setText(fechaInicio_.isEmpty() ? QStringLiteral("Fecha inicio") : QStringLiteral("Inicio: ") + fechaInicio_);
    fin_->setText(fechaFin_.isEmpty() ? QStringLiteral("Fecha fin") : QStringLiteral("Fin: ") + fechaFin_);
    inicio_->setAccessibleName(inicio_->text());
    fin_->setAccessibleName(fin_->text());
    fechasError_->setVisible(fechaInicio_.isEmpty() || fechaFin_.isEmpty());
    // The employee combo depends on the branch: it is enabled only with one chosen, no list
    // loading, no save running and the goal's employee known.
    const bool sinSucursal = sucursal_->currentData().toString().isEmpty();
    empleadoHint_->setVisible(sinSucursal);
    empleadosBusy_->setVisible(cargandoEmpleados_);
    empleado_->setEnabled(!sinSucursal && !cargandoEmpleados_ && !saving_ && !empleadoPendiente_);
    // The order matters from here on: this loop enables everything outside a save, and the
    // conditions after it only disable. Placed earlier, they would be undone by the loop.
    for (QWidget* w : {static_cast<QWidget*>(tipo_), static_cast<QWidget*>(sucursal_), static_cast<QWidget*>(estado_),
                       static_cast<QWidget*>(inicio_), static_cast<QWidget*>(fin_), static_cast<QWidget*>(confirm_),
                       static_cast<QWidget*>(cancel_)})
        w->setEnabled(!saving_);
    // Until the goal's employee is known, a branch picked would drop it.
    if (empleadoPendiente_) sucursal_->setEnabled(false);
    // A form whose branches or employees did not load cannot save: it would send none.
    if (sucursalesFallo_->hasError() || empleadosFallo_->hasError()) confirm_->setEnabled(false);
}

// The branch is taken by value so that it lives in the coroutine's frame for the whole read,
// whatever happens to the caller's string.
QCoro::Task<Json> MetaFormDialog::empleadosDeSucursal(EmpleadosService& empleados, QString sucursal) {
    // Every page: an employee past the first 200 of the branch can hold a goal too.
    auto read = empleados.todosLosEmpleados(sucursal);
    co_return loose_values::asMapList(co_await std::move(read));
}

QString MetaFormDialog::sucursalDeEmpleado(const Json& empleado) {
    // The nested branch object goes first; the plain "sucursal_id" is used only when that gives no
    // id.
    QString id = metaTexto(fieldOrNull(empleado, "sucursal"), "id");
    if (id.isEmpty()) id = metaTexto(empleado, "sucursal_id");
    return id;
}

// Recovers what the dialog could not be opened with: it reads the employee, selects that
// employee's branch, then loads the branch's list with the employee kept. If the read fails,
// empleadoPendiente_ stays set and the branch stays locked.
QCoro::Task<void> MetaFormDialog::recargarEmpleadoDeMeta() {
    QPointer<MetaFormDialog> self(this);
    const std::optional<qint64> id = json_readers::parseInteger(empleadoId_.trimmed());
    if (!id) co_return;
    EmpleadosService* empleados = &empleados_;
    const qint64 empleadoId = *id;
    auto read = readShownOn(empleadosFallo_, [empleados, empleadoId] { return empleados->obtenerEmpleado(empleadoId); },
                            QStringLiteral("Error cargando el empleado asignado: "));
    const std::optional<Json> empleado = co_await std::move(read);
    if (!self || !empleado) co_return;
    // Cleared before the list is loaded, since cargarEmpleados() calls refrescar(), which locks
    // the branch while the flag is set.
    empleadoPendiente_ = false;
    const int at = metaIndexOf(sucursal_, sucursalDeEmpleado(*empleado));
    sucursal_->setCurrentIndex(at >= 0 ? at : 0);
    auto listing = cargarEmpleados(true);
    co_await std::move(listing);
}

// A branch picked by the user drops the assigned employee, who belonged to the previous choice.
QCoro::Task<void> MetaFormDialog::elegirSucursal() {
    auto listing = cargarEmpleados(false);
    co_await std::move(listing);
}

// Loads the employees of the selected branch. With branch A as run 1 and B chosen before it
// answers, sucursalRun_ is 2, so A's list or error is ignored. conservarElegido keeps empleadoId_
// for retries, so the employee is selected again once the list arrives.
QCoro::Task<void> MetaFormDialog::cargarEmpleados(bool conservarElegido) {
    QPointer<MetaFormDialog> self(this);
    const QString sucursal = sucursal_->currentData().toString();
    // Only the list of the branch chosen last is kept.
    const int run = ++sucursalRun_;
    if (!conservarElegido) empleadoId_.clear();
    // The old branch's employees go at once, so none of them can be picked while the new list
    // loads. Emptying the combo does not touch empleadoId_.
    llenarEmpleados(Json::array(), QString());
    empleadosFallo_->setError(QString());
    cargandoEmpleados_ = !sucursal.isEmpty();
    refrescar();
    // Without a branch there is nothing to read, but the run number has already moved on, so a
    // reply still under way is dropped.
    if (sucursal.isEmpty()) co_return;
    Json lista = Json::array();
    QString error;
    empleadosFallo_->setRetrying(true);
    try {
        auto read = empleadosDeSucursal(empleados_, sucursal);
        lista = co_await std::move(read);
    } catch (const std::exception& e) {
        error = apiErrorMessage(e, QStringLiteral("No se pudieron cargar empleados de la sucursal."));
        // A failure of an earlier branch stays silent, because it says nothing about the one now
        // selected.
        if (self && run == sucursalRun_) ToastService::show(this, error, true);
    }
    if (!self || run != sucursalRun_) co_return;
    empleadosFallo_->setRetrying(false);
    empleadosFallo_->setError(error);
    // Runs after a failure too: lista is then still empty, the combo offers just "Sin asignar",
    // and the error set above keeps the confirm button disabled.
    llenarEmpleados(lista, empleadoId_);
    cargandoEmpleados_ = false;
    refrescar();
}

QCoro::Task<void> MetaFormDialog::pickDate(bool isInicio) {
    QPointer<MetaFormDialog> self(this);
    // isInicio picks which of the two dates is edited, both here and when the result is stored.
    const QString actual = (isInicio ? fechaInicio_ : fechaFin_).trimmed();
    const QDate parsed = QDate::fromString(actual, QStringLiteral("yyyy-MM-dd"));
    // Opens on the stored date, or on hoy_ when there is none that parses. With hoy_ in 2025 the
    // range runs from 2015-01-01 to 2045-01-01.
    auto pick = DatePickerDialog::pick(this, parsed.isValid() ? parsed : hoy_, QDate(hoy_.year() - 10, 1, 1),
                                       QDate(hoy_.year() + 20, 1, 1));
    const std::optional<QDate> picked = co_await std::move(pick);
    // A cancelled picker gives no date, and the earlier one stays.
    if (!self || !picked) co_return;
    const QString text = picked->toString(QStringLiteral("yyyy-MM-dd"));
    if (isInicio) fechaInicio_ = text;
    else fechaFin_ = text;
    refrescar();
}

// Every check runs and updates its label before the results are combined, so the user sees all the
// errors at once and corrected fields lose theirs.
bool MetaFormDialog::validar() {
    const bool nombre = !nombre_->text().trimmed().isEmpty();
    metaShowError(nombreError_, nombre ? QString() : QStringLiteral("El nombre es obligatorio"));
    const bool objetivo = metaMonto(objetivo_->text()).has_value();
    metaShowError(objetivoError_, objetivo ? QString() : QStringLiteral("Ingresa un valor valido"));
    // The current value may be left blank, unlike the target, but a text that is there must read
    // as an amount.
    const bool actual = actual_->text().trimmed().isEmpty() || metaMonto(actual_->text());
    metaShowError(actualError_, actual ? QString() : QStringLiteral("Valor invalido"));
    return nombre && objetivo && actual;
}

// Escape and "Cancelar" both end here; ignoring them during a save keeps the dialog open until the
// outcome is known.
void MetaFormDialog::reject() {
    if (!saving_) EndingDialog::reject();
}

QCoro::Task<void> MetaFormDialog::guardar() {
    if (saving_ || !validar()) co_return;
    // The dates are not part of validar(); their message is the label that refrescar() shows while
    // either is missing.
    if (fechaInicio_.isEmpty() || fechaFin_.isEmpty()) {
        refrescar();
        co_return;
    }
    QPointer<MetaFormDialog> self(this);
    const Json m = meta_.value_or(Json::object());
    NegocioInteligenteService::Meta datos;
    datos.nombre = nombre_->text().trimmed();
    // The dereference relies on validar() having accepted this same text, with no wait in between
    // during which it could change.
    datos.valorObjetivo = *metaMonto(objetivo_->text());
    if (!actual_->text().trimmed().isEmpty()) datos.valorActual = metaMonto(actual_->text());
    datos.tipo = tipo_->currentData().toString();
    // The employee is taken from empleadoId_, not from the combo, whose items are replaced with
    // each load.
    datos.asignadoA = json_readers::parseInteger(empleadoId_);
    datos.fechaInicio = fechaInicio_;
    datos.fechaFin = fechaFin_;
    datos.estado = estado_->currentData().toString();
    // An update that empties what the goal had clears it on the backend too.
    datos.anularActual = edita() && !metaTexto(m, "valor_actual").isEmpty();
    // The flag tells only that the goal had an assignee, whether or not a new one is chosen; a new
    // goal has nothing to clear, so it stays false.
    datos.anularAsignado = edita() && !metaTexto(m, "asignado_a").isEmpty();
    // The body is complete before the request starts. The text fields stay editable during a save,
    // and typing in them then does not alter what is sent.
    const Json body = NegocioInteligenteService::metaBody(datos);
    // A goal read without an id cannot be updated: ".../metas/update/0" is no goal of its.
    const std::optional<qint64> id = loose_values::asIntOrNull(fieldOrNull(m, "id"));
    // This test comes before saving_ is set, so returning here leaves the form usable.
    if (edita() && (!id || *id <= 0)) {
        ToastService::show(this, kMetaSinId, true);
        co_return;
    }

    // Set before the first wait, so a second click during the request returns at the top instead
    // of sending the goal twice.
    saving_ = true;
    refrescar();
    try {
        if (edita()) {
            auto request = service_.actualizarMeta(*id, body);
            co_await std::move(request);
        } else {
            auto request = service_.crearMeta(body);
            co_await std::move(request);
        }
        // The request may finish after the dialog is gone; no member may be touched then.
        if (!self) co_return;
        // Set before accept(), so that code reacting to the dialog's end already finds the goal
        // marked as saved.
        saved_ = true;
        saving_ = false;
        accept();
        co_return;
    } catch (const std::exception& e) {
        if (self)
            ToastService::show(this,
                               apiErrorMessage(e, edita() ? QStringLiteral("No se pudo editar la meta.")
                                                          : QStringLiteral("No se pudo crear la meta.")),
                               true);
    }
    if (!self) co_return;
    // Reached only after a failure: the controls come back with everything the user entered, ready
    // for another try.
    saving_ = false;
    refrescar();
}
