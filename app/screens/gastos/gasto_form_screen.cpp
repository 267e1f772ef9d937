/*
 * Holds the form that creates or edits an expense. What the user picks lives in state_, and
 * refresh() copies it to the widgets, while the description, the amount and the payment method
 * stay in their own fields until saving. Loads and saves are coroutines that raise the busy flag,
 * wait for the service and check after each wait that the form still exists. A sequence number
 * keeps a late supplier list from replacing a newer one. Saving is barred while busy, after a
 * success and while a failed read is shown.
 */
#include "screens/gastos/gasto_form_screen.h"
#include "core/honduras_clock.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/gastos_model.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "screens/gastos/gasto_archivo_dialog.h"
#include "screens/gastos/gastos_texto.h"
#include "services/gastos_service.h"
#include "utils/display_text.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "screens/clientes/cliente_picker_dialog.h"
#include "screens/compras/comprobante_viewer.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/retry_bar.h"
#include "widgets/scroll_page.h"
#include "widgets/title_bar.h"

namespace {

const QString kGastoFechaFormato = QStringLiteral("yyyy-MM-dd");
const QString kGastoTodas = QStringLiteral("all");

QString gastoFormError(const std::exception& e) {
    // Server texts can be long, so the message is cut before it reaches the toast or the retry
    // bar.
    return display_text::capped(apiErrorText(e), display_text::kMessageChars);
}

// An id as an integer, or the integer written in its text; none otherwise.
std::optional<qint64> gastoFormId(const Json& entry) {
    // An entry that is no object gets no id instead of failing, so the rest of the list can still
    // be shown.
    if (!entry.is_object()) return std::nullopt;
    return json_readers::tolerantInteger(json_readers::field(entry, "id"));
}

QString gastoFormNombre(const Json& entry, const QString& fallback) {
    // The fallback stands in when the entry is no object or has no "nombre" to read.
    const Json* n = entry.is_object() ? json_readers::field(entry, "nombre") : nullptr;
    return n ? json_readers::textForm(*n) : fallback;
}

}  // namespace

GastoFormScreen::GastoFormScreen(GastosService& gastos, ClientesService& clientes, std::optional<qint64> gastoId,
                                 QWidget* parent)
    : QWidget(parent),
      gastos_(gastos),
      clientes_(clientes),
      gastoId_(gastoId),
      hoy_([] { return HondurasClock::today(); }),
      chooser_([](QString& error) { return elegirComprobante(error); }) {
    setObjectName(isEdit() ? QStringLiteral("EditarGastoScreen") : QStringLiteral("CrearGastoScreen"));
    // Only a new expense starts on today's date. In an edit the date stays unset until the expense
    // arrives, and showsProgressOnly() relies on that.
    if (!isEdit()) state_.fecha = hoy_();
    buildUi();
    // The widgets must exist before this call, and the loads after it call refresh() again through
    // setBusy().
    refresh();
    if (isEdit()) _loadAll();
    else _loadForaneas();
}

GastoFormScreen::~GastoFormScreen() = default;

CrearGastoScreen::CrearGastoScreen(GastosService& gastos, ClientesService& clientes, QWidget* parent)
    : GastoFormScreen(gastos, clientes, std::nullopt, parent) {}

EditarGastoScreen::EditarGastoScreen(GastosService& gastos, ClientesService& clientes, qint64 id, QWidget* parent)
    : GastoFormScreen(gastos, clientes, id, parent) {}

// Creates the widgets once, connects them at the end and sets the first layout direction. Which of
// them are visible or enabled is left to refresh().
void GastoFormScreen::buildUi() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    busy_indicator::PrimaryBar bar = busy_indicator::makePrimaryBar(this);
    bar_ = bar.bar;
    title_ = bar.title;
    title_->setText(isEdit() ? QStringLiteral("Editar Gasto") : QStringLiteral("Registrar Gasto"));
    back_ = makePrimaryBarButton(QStringLiteral("arrow_back"), QStringLiteral("Volver"), bar.bar);
    bar.row->insertWidget(0, back_);
    bar.row->addSpacing(back_->sizeHint().width());  // keeps the title centred
    col->addWidget(bar_);

    const LoadingScrollStack pages = makeLoadingScrollStack(this, Sideways::Never);
    stack_ = pages.stack;
    QWidget* page = pages.form.column;
    QVBoxLayout* form = pages.form.layout;
    form->setContentsMargins(16, 12, 16, 16);
    form->setSpacing(10);
    // The expense's and its lookups' failed read, told at the top of the form with
    // "Reintentar"; the form cannot save while it shows.
    cargaFallo_ = new RetryBar(page);
    form->addWidget(cargaFallo_);
    connect(cargaFallo_, &RetryBar::retryRequested, this, [this] {
        // Once the expense is in the form, only its lookups are read again: the user's
        // typing stays.
        if (isEdit() && !gastoLeido_) _loadAll();
        else _loadForaneas();
    });

    fecha_ = new QLineEdit(page);
    fecha_->setReadOnly(true);
    fecha_->setPlaceholderText(kGastoFechaFormato);
    auto* calendario = fecha_->addAction(MaterialIcons::icon(QStringLiteral("calendar_today"), themeIconColor(), 18),
                                         QLineEdit::TrailingPosition);
    connect(calendario, &QAction::triggered, this, [this] { _pickFecha(); });
    // A read-only field still receives clicks; the filter turns a click anywhere on it into
    // opening the calendar.
    fecha_->installEventFilter(this);
    auto* fechaRow = new FormFieldRow(QStringLiteral("Fecha"), fecha_, page);
    sucursal_ = new QComboBox(page);
    sucursalRow_ = new FormFieldRow(QStringLiteral("Sucursal"), sucursal_, page);
    // The validators run at the time of saving, so they read the state and the fields as they are
    // then, not as they were when the form was built.
    sucursalRow_->setValidator([this] { return state_.sucursalId ? QString() : QStringLiteral("Requerido"); });
    fechaSucursal_ = new QBoxLayout(QBoxLayout::LeftToRight);
    fechaSucursal_->addWidget(fechaRow, 1);
    fechaSucursal_->addWidget(sucursalRow_, 1);
    form->addLayout(fechaSucursal_);

    descripcion_ = new QLineEdit(page);
    descripcionRow_ = new FormFieldRow(QStringLiteral("Descripción"), descripcion_, page);
    descripcionRow_->setValidator(
        [this] { return descripcion_->text().trimmed().isEmpty() ? QStringLiteral("Requerido") : QString(); });
    form->addWidget(descripcionRow_);
    monto_ = new QLineEdit(page);
    monto_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    montoRow_ = new FormFieldRow(QStringLiteral("Monto"), monto_, page);
    montoRow_->setValidator([this] { return monto_->text().trimmed().isEmpty() ? QStringLiteral("Requerido") : QString(); });
    form->addWidget(montoRow_);

    categoria_ = new QComboBox(page);
    // The item data, not the visible label, is what goes to the service as the category: "all"
    // here, the name itself for the others.
    categoria_->addItem(QStringLiteral("Todas las categorías"), kGastoTodas);
    // Read as UTF-8 because "Logística" has an accented letter.
    for (const char* c : {"Productos", "Servicios", "Logística"}) categoria_->addItem(QString::fromUtf8(c), QString::fromUtf8(c));
    form->addWidget(new FormFieldRow(QStringLiteral("Filtrar proveedores por categoría"), categoria_, page));
    proveedor_ = new QComboBox(page);
    form->addWidget(new FormFieldRow(QStringLiteral("Proveedor (opcional)"), proveedor_, page));

    auto* clienteFrame = new QFrame(page);
    clienteFrame->setObjectName(QStringLiteral("GastoCliente"));
    clienteFrame->setFrameShape(QFrame::StyledPanel);
    auto* clienteCol = new QVBoxLayout(clienteFrame);
    auto* clienteHead = new QHBoxLayout();
    auto* clienteTitulo = new QLabel(QStringLiteral("Cliente relacionado (opcional)"), clienteFrame);
    QFont tf = clienteTitulo->font();
    tf.setBold(true);
    clienteTitulo->setFont(tf);
    clienteHead->addWidget(clienteTitulo, 1);
    quitarCliente_ = new QToolButton(clienteFrame);
    quitarCliente_->setIcon(MaterialIcons::icon(QStringLiteral("clear"), themeIconColor(), 18));
    quitarCliente_->setToolTip(QStringLiteral("Quitar cliente"));
    quitarCliente_->setAccessibleName(QStringLiteral("Quitar cliente"));
    quitarCliente_->setAutoRaise(true);
    clienteHead->addWidget(quitarCliente_);
    clienteCol->addLayout(clienteHead);
    cliente_ = new QLabel(clienteFrame);
    cliente_->setWordWrap(true);
    cliente_->setAccessibleName(QStringLiteral("Cliente relacionado"));
    clienteCol->addWidget(cliente_);
    clienteBoton_ = new QPushButton(MaterialIcons::icon(QStringLiteral("person_search"), themeIconColor(), 18),
                                    QStringLiteral("Seleccionar cliente"), clienteFrame);
    clienteBoton_->setAutoDefault(false);
    clienteCol->addWidget(clienteBoton_, 0, Qt::AlignLeft);
    form->addWidget(clienteFrame);

    metodo_ = new QComboBox(page);
    metodo_->setEditable(true);
    // A method typed by hand is accepted as text but not added to the list.
    metodo_->setInsertPolicy(QComboBox::NoInsert);
    for (const char* m : {"Efectivo", "Tarjeta de Crédito/Débito", "Transferencia"}) metodo_->addItem(QString::fromUtf8(m));
    // Filling a combo selects its first entry. Clearing the index and the text leaves the method
    // blank, so _submit() can ask for a choice instead of quietly saving "Efectivo".
    metodo_->setCurrentIndex(-1);
    metodo_->setEditText(QString());
    form->addWidget(new FormFieldRow(QStringLiteral("Método de pago"), metodo_, page));
    metodo_->lineEdit()->setAccessibleName(QStringLiteral("Método de pago"));

    archivoFila_ = new QBoxLayout(QBoxLayout::LeftToRight);
    comprobanteBoton_ = new QPushButton(MaterialIcons::icon(QStringLiteral("attach_file"), themeIconColor(), 18),
                                        QStringLiteral("Seleccionar comprobante"), page);
    comprobanteBoton_->setAccessibleName(QStringLiteral("Seleccionar comprobante"));
    comprobanteBoton_->setAutoDefault(false);
    archivo_ = new QLabel(page);
    archivo_->setAccessibleName(QStringLiteral("Archivo seleccionado"));
    archivo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // long names are elided, not widened
    verSeleccionado_ = new QPushButton(QStringLiteral("Ver seleccionado"), page);
    verSeleccionado_->setAccessibleName(QStringLiteral("Ver seleccionado"));
    verSeleccionado_->setFlat(true);
    verSeleccionado_->setAutoDefault(false);
    verActual_ = new QPushButton(QStringLiteral("Ver comprobante actual"), page);
    verActual_->setAccessibleName(QStringLiteral("Ver comprobante actual"));
    verActual_->setFlat(true);
    verActual_->setAutoDefault(false);
    archivoFila_->addWidget(comprobanteBoton_);
    archivoFila_->addWidget(archivo_, 1);
    archivoFila_->addWidget(verSeleccionado_);
    archivoFila_->addWidget(verActual_);
    form->addLayout(archivoFila_);

    guardar_ = new QPushButton(MaterialIcons::icon(isEdit() ? QStringLiteral("save") : QStringLiteral("check"),
                                                   currentThemeColors().onPrimary, 18),
                               isEdit() ? QStringLiteral("Actualizar") : QStringLiteral("Guardar"), page);
    guardar_->setAccessibleName(guardar_->text());
    guardar_->setProperty("variant", QStringLiteral("primary"));
    guardar_->setAutoDefault(false);
    form->addWidget(guardar_);
    form->addStretch();
    col->addWidget(stack_, 1);

    connect(back_, &QToolButton::clicked, this, [] { Navigator::back(QStringLiteral("/gastos")); });
    // activated fires for the user's choice only, not when the code sets the index, so refilling
    // the combo does not write back into state_.
    connect(sucursal_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = sucursal_->itemData(i);
        // An entry without a usable id clears the branch, and the row's validator then refuses to
        // save.
        state_.sucursalId = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
    });
    connect(categoria_, &QComboBox::activated, this, [this](int i) {
        const QString v = categoria_->itemData(i).toString();
        // The coroutine is started and not awaited; it reports its own failures.
        cambiarCategoria(v.isEmpty() ? kGastoTodas : v);
    });
    connect(proveedor_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = proveedor_->itemData(i);
        if (v.isValid()) state_.proveedorId = v.toLongLong();
    });
    connect(clienteBoton_, &QPushButton::clicked, this, [this] { _seleccionarCliente(); });
    connect(quitarCliente_, &QToolButton::clicked, this, &GastoFormScreen::_limpiarCliente);
    connect(comprobanteBoton_, &QPushButton::clicked, this, &GastoFormScreen::_pickComprobante);
    connect(verSeleccionado_, &QPushButton::clicked, this, [this] { _openSelectedPreview(); });
    connect(verActual_, &QPushButton::clicked, this, [this] { _verComprobanteActual(); });
    connect(guardar_, &QPushButton::clicked, this, [this] { _submit(); });
    // Both box layouts exist by now. This also sets placed_, so the first resize changes the
    // direction only when the width asks for the column.
    applyWidth(true);
}

// True during the first read of an edited expense. Once the date is known, later loads and saves
// keep the form in view with only the save button disabled.
bool GastoFormScreen::showsProgressOnly() const { return isEdit() && state_.busy && !state_.fecha; }

void GastoFormScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool enFila = event->size().width() >= kAnchoEnFila;
    if (enFila != enFila_ || !placed_) applyWidth(enFila);
}

void GastoFormScreen::applyWidth(bool enFila) {
    enFila_ = enFila;
    placed_ = true;
    // In a narrow form the same widgets are stacked; they are not created again, so their contents
    // and focus stay.
    fechaSucursal_->setDirection(enFila ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    archivoFila_->setDirection(enFila ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

bool GastoFormScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fecha_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        _pickFecha();
        // Consumes the release so that the line edit does not handle the same click as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void GastoFormScreen::setBusy(bool busy) {
    // The flag and the widgets change together; setting state_.busy alone would leave the save
    // button as it was.
    state_.busy = busy;
    refresh();
}

// Rebuilds the branch and supplier lists from state_ and selects the held ids. It runs on each
// refresh(), so a choice must already be in state_ or it is lost here.
void GastoFormScreen::fillCombos() {
    {
        // Emptying and refilling moves the current index several times; blocking keeps those
        // passing values from any listener.
        const QSignalBlocker block(sucursal_);
        sucursal_->clear();
        for (const Json& s : state_.sucursales) {
            const std::optional<qint64> id = gastoFormId(s);
            sucursal_->addItem(display_text::capped(gastoFormNombre(s, QStringLiteral("Sucursal")), display_text::kNameChars),
                               id ? QVariant(*id) : QVariant());
        }
        // The first item added becomes current by itself, so -1 must be set when no branch is
        // held. findData() also gives -1 for an id that is not in the list.
        sucursal_->setCurrentIndex(state_.sucursalId ? sucursal_->findData(QVariant(*state_.sucursalId)) : -1);
    }
    {
        const QSignalBlocker block(proveedor_);
        proveedor_->clear();
        for (const Json& p : state_.proveedores) {
            const std::optional<qint64> id = gastoFormId(p);
            proveedor_->addItem(display_text::capped(gastoFormNombre(p, QStringLiteral("Proveedor")), display_text::kNameChars),
                                id ? QVariant(*id) : QVariant());
        }
        proveedor_->setCurrentIndex(state_.proveedorId ? proveedor_->findData(QVariant(*state_.proveedorId)) : -1);
    }
    {
        // A category the filter does not list ("Operativo") shows no entry as chosen.
        const QSignalBlocker block(categoria_);
        categoria_->setCurrentIndex(categoria_->findData(state_.categoria));
    }
}

// Copies state_ to the widgets and can be called at any time. It leaves the description, the
// amount and the payment method alone, so a refresh in the middle of a load does not wipe what the
// user is typing.
void GastoFormScreen::refresh() {
    stack_->setCurrentIndex(showsProgressOnly() ? 0 : 1);
    bar_->setVisible(!showsProgressOnly());
    fecha_->setText(state_.fecha ? state_.fecha->toString(kGastoFechaFormato) : QString());
    fillCombos();
    const bool conCliente = state_.clienteId.has_value();
    cliente_->setText(state_.clienteNombre ? display_text::capped(*state_.clienteNombre, display_text::kNameChars)
                                           : QStringLiteral("Sin cliente seleccionado"));
    cliente_->setAccessibleDescription(cliente_->text());
    clienteBoton_->setText(conCliente ? QStringLiteral("Cambiar cliente") : QStringLiteral("Seleccionar cliente"));
    clienteBoton_->setAccessibleName(clienteBoton_->text());
    // There is nothing to remove without a customer id, so the clear button follows the id and not
    // the name.
    quitarCliente_->setVisible(conCliente);
    const bool conArchivo = state_.comprobante.has_value();
    archivo_->setVisible(conArchivo);
    if (conArchivo) {
        const QString nombre = state_.comprobante->fileName;
        archivo_->setToolTip(nombre);
        // Before the first layout the label may have almost no width; the 120 px minimum keeps a
        // readable part of the name. Cutting in the middle keeps the extension in sight.
        archivo_->setText(archivo_->fontMetrics().elidedText(nombre, Qt::ElideMiddle, qMax(120, archivo_->width())));
    }
    verSeleccionado_->setVisible(conArchivo);
    // The stored receipt is offered only while no new file is chosen, since the new one is what a
    // save would send.
    verActual_->setVisible(isEdit() && !conArchivo && !state_.comprobanteActual.isEmpty());
    // The retry bar's state counts here, so code that changes its error must call refresh()
    // afterwards for the button to follow.
    guardar_->setEnabled(!state_.busy && !state_.guardado && !cargaFallo_->hasError());
}

void GastoFormScreen::dropProveedorAusente() {
    if (!state_.proveedorId) return;
    // Compared as text, so that a list giving ids as numbers or as strings is treated the same
    // way.
    const QString held = QString::number(*state_.proveedorId);
    for (const Json& p : state_.proveedores) {
        // Thrown from inside the callers' try blocks, so a malformed list ends up in the same
        // message as a failed read.
        if (!p.is_object()) throw JsonReadError(QStringLiteral("un proveedor no es un objeto: ") + json_readers::kindName(p));
        const Json* id = json_readers::field(p, "id");
        if (id && json_readers::textForm(*id) == held) return;
    }
    // Reached only when no entry matched: a supplier outside the chosen category must not be sent
    // while the combo shows none.
    state_.proveedorId.reset();
}

// Reads suppliers and then branches, and stores both only after both replies have come. If the
// second read fails, the lists already in the form stay as they were.
QCoro::Task<void> GastoFormScreen::_loadForaneas() {
    // The form can be closed during any wait. The pointer turns null then, and the coroutine must
    // leave without touching a member.
    QPointer<GastoFormScreen> self(this);
    // If this load takes number 4 and a category change takes 5 meanwhile, the late reply finds 4
    // != 5 and its suppliers are dropped.
    const unsigned seq = ++proveedoresSeq_;
    setBusy(true);
    try {
        auto proveedoresTask = gastos_.obtenerProveedores(state_.categoria);
        Json proveedores = co_await std::move(proveedoresTask);
        if (!self) co_return;  // the service went with the form
        auto sucursalesTask = gastos_.obtenerSucursales();
        Json sucursales = co_await std::move(sucursalesTask);
        if (!self) co_return;
        state_.sucursales = std::move(sucursales);
        // A later category's list wins over this one.
        if (seq == proveedoresSeq_) {
            state_.proveedores = std::move(proveedores);
            dropProveedorAusente();
        }
        // Cleared before setBusy(false), whose refresh() looks at the error to decide whether
        // saving is allowed.
        cargaFallo_->setError(QString());
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString text = QStringLiteral("Error al cargar catálogos: ") + gastoFormError(e);
        ToastService::show(this, text, true);
        cargaFallo_->setError(text);
    }
    setBusy(false);
    emit loadEnded();
}

QCoro::Task<void> GastoFormScreen::cambiarCategoria(QString categoria) {
    if (!isEdit()) {
        // A new expense takes the category at once, because _loadForaneas() reads it from state_
        // for its request.
        state_.categoria = categoria;
        auto load = _loadForaneas();
        // Nothing of the form is used after this wait, so no check that it still exists is needed
        // here.
        co_await std::move(load);
        co_return;
    }
    // The edit form asks for the suppliers only, without the busy flag.
    QPointer<GastoFormScreen> self(this);
    const unsigned seq = ++proveedoresSeq_;
    try {
        auto task = gastos_.obtenerProveedores(categoria);
        Json proveedores = co_await std::move(task);
        // A newer request is on its way or already shown; leaving here keeps both its category and
        // its list.
        if (!self || seq != proveedoresSeq_) co_return;
        // Stored only with its suppliers, so the two match. After a failure the earlier category
        // is still in state_.
        state_.categoria = categoria;
        state_.proveedores = std::move(proveedores);
        dropProveedorAusente();
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString text = QStringLiteral("Error al cargar catálogos: ") + gastoFormError(e);
        ToastService::show(this, text, true);
        cargaFallo_->setError(text);
    }
    // After a failure this puts the category combo back to the one whose suppliers are listed, and
    // disables saving while the error shows.
    refresh();
}

// Reads the expense, then the suppliers and the branches, and fills the form only when all three
// have succeeded. A failure at any step leaves state_ and the text fields as they were, apart from
// the busy flag.
QCoro::Task<void> GastoFormScreen::_loadAll() {
    QPointer<GastoFormScreen> self(this);
    // Taken before the first wait, so a category chosen while the expense is still being read
    // counts as newer.
    const unsigned seq = ++proveedoresSeq_;
    setBusy(true);
    try {
        auto gastoTask = gastos_.obtenerGasto(*gastoId_);
        const Json reply = co_await std::move(gastoTask);
        if (!self) co_return;
        // A reply that cannot be read as an expense throws here and is handled like a failed
        // request.
        const gastos_model::Gastos g = gastos_model::Gastos::fromMap(asStringKeyedMap(reply));
        QString categoria = kGastoTodas;
        // The suppliers are asked for in the category of the expense's own supplier; an absent or
        // empty one falls back to "all".
        if (g.proveedor && g.proveedor->categoria && !g.proveedor->categoria->isEmpty()) categoria = *g.proveedor->categoria;
        auto proveedoresTask = gastos_.obtenerProveedores(categoria);
        Json proveedores = co_await std::move(proveedoresTask);
        if (!self) co_return;  // the service went with the form
        auto sucursalesTask = gastos_.obtenerSucursales();
        Json sucursales = co_await std::move(sucursalesTask);
        if (!self) co_return;
        // Everything in one step, the date written as stored (no zone conversion).
        State s = state_;
        s.fecha = g.fecha ? QDate::fromString(gastos_texto::fecha(g.fecha), kGastoFechaFormato) : hoy_();
        s.categoria = categoria;
        s.proveedorId = g.proveedorId;
        s.clienteId = g.clienteId;
        s.clienteNombre = g.cliente ? std::optional<QString>(g.cliente->nombre) : std::nullopt;
        s.sucursalId = g.sucursalId;
        // s began as a copy of state_, so when a newer supplier request exists the list held there
        // is kept.
        if (seq == proveedoresSeq_) s.proveedores = std::move(proveedores);
        s.sucursales = std::move(sucursales);
        s.comprobanteActual = g.comprobante.value_or(QString());
        s.usuarioId = g.usuarioId;
        // The copy also carries over what is not set above, such as the busy flag and a file
        // already chosen.
        state_ = std::move(s);
        descripcion_->setText(g.descripcion);
        monto_->setText(gastos_texto::monto(g.monto));
        // The index goes first because changing it rewrites the edit text. Set last, the stored
        // method shows even when it is not one of the listed ones.
        metodo_->setCurrentIndex(-1);
        metodo_->setEditText(g.metodoPago.value_or(QString()));
        // Set only once the fields are filled: from here on "Reintentar" reads the lookups alone.
        gastoLeido_ = true;
        cargaFallo_->setError(QString());
    } catch (const std::exception& e) {
        if (!self) co_return;
        // The expense is unknown: saving now would overwrite it with an empty form.
        const QString text = QStringLiteral("Error al cargar datos: ") + gastoFormError(e);
        ToastService::show(this, text, true);
        cargaFallo_->setError(text);
    }
    setBusy(false);
    emit loadEnded();
}

QPair<QDate, QDate> GastoFormScreen::rangoFechas(const QDate& hoy) {
    // For any day of 2030 the range runs from 1 January 2029 to 31 December 2031.
    return {QDate(hoy.year() - 1, 1, 1), QDate(hoy.year() + 1, 12, 31)};
}

QCoro::Task<void> GastoFormScreen::_pickFecha() {
    QPointer<GastoFormScreen> self(this);
    // Read once, so the bounds and the default day agree even if midnight passes in between.
    const QDate hoy = hoy_();
    const auto [desde, hasta] = rangoFechas(hoy);
    // A held date outside the bounds opens at the nearest selectable day.
    auto pick = DatePickerDialog::pick(this, state_.fecha.value_or(hoy), desde, hasta);
    const std::optional<QDate> fecha = co_await std::move(pick);
    // A dismissed calendar gives no date and the earlier one stays.
    if (!self || !fecha) co_return;
    state_.fecha = *fecha;
    refresh();
}

void GastoFormScreen::_pickComprobante() {
    QString error;
    std::optional<ComprobanteElegido> elegido = chooser_(error);
    // No file with an error text is a failure worth a toast; no file with an empty text is a plain
    // cancel.
    if (!elegido) {
        if (!error.isEmpty()) ToastService::show(this, error, true);
        return;  // a cancel keeps the earlier file
    }
    state_.comprobante = std::move(*elegido);
    refresh();
}

QCoro::Task<void> GastoFormScreen::_openSelectedPreview() {
    if (!state_.comprobante) co_return;
    // The dialog's coroutine takes the file by value, so choosing another one or closing the form
    // does not pull the bytes from under it.
    auto task = GastoArchivoDialog::abrir(this, *state_.comprobante);
    co_await std::move(task);
}

QCoro::Task<void> GastoFormScreen::_verComprobanteActual() {
    if (state_.comprobanteActual.isEmpty()) co_return;
    auto task = showComprobanteViewerDialog(this, gastos_.client(), state_.comprobanteActual, QStringLiteral("Comprobante"));
    co_await std::move(task);
}

QCoro::Task<void> GastoFormScreen::_seleccionarCliente() {
    QPointer<GastoFormScreen> self(this);
    auto task = showClientePickerDialog(clientes_, this);
    const std::optional<Json> cliente = co_await std::move(task);
    // A cancelled picker, or an answer that is no object, leaves the earlier customer in place.
    if (!self || !cliente || !cliente->is_object()) co_return;
    state_.clienteId = json_readers::tolerantInteger(json_readers::field(*cliente, "id"));
    const Json* nombre = json_readers::field(*cliente, "nombre");
    state_.clienteNombre = nombre ? std::optional<QString>(json_readers::textForm(*nombre)) : std::nullopt;
    refresh();
}

void GastoFormScreen::_limpiarCliente() {
    // The id and the name go together: the id is what is saved and the name is what the label
    // shows.
    state_.clienteId.reset();
    state_.clienteNombre.reset();
    refresh();
}

namespace {

// "Gasto creado (ID <id>)", or "Gasto creado" when the reply does not tell the id.
QString gastoCreadoTexto(const Json& reply) {
    std::optional<qint64> id;
    try {
        // A body that cannot be read as an expense throws and leaves id empty, which selects the
        // shorter message.
        id = gastos_model::Gastos::fromMap(asStringKeyedMap(reply)).id;
    } catch (const std::exception&) {
    }
    if (!id) return QStringLiteral("Gasto creado");
    return QStringLiteral("Gasto creado (ID %1)").arg(*id);
}

}  // namespace

// Checks the fields, asks the guard for its go-ahead, sends the expense and leaves the screen.
// Failures keep the form open with its contents; a success marks it as saved before navigating.
QCoro::Task<void> GastoFormScreen::_submit() {
    if (state_.busy || state_.guardado) co_return;  // one save at a time, and none after success
    bool valid = true;
    // validate() stands before "&& valid" so that it runs for each row; the other way round the
    // first failure would hide the messages of the rows after it.
    for (FormFieldRow* row : {sucursalRow_, descripcionRow_, montoRow_}) valid = row->validate() && valid;
    if (!valid) co_return;
    // The combo is editable, so this is the typed or chosen text; blanks alone count as no method.
    const QString metodo = metodo_->currentText().trimmed();
    if (isEdit() && !state_.fecha) {
        ToastService::show(this, QStringLiteral("Seleccione la fecha"), true);
        co_return;
    }
    if (metodo.isEmpty()) {
        ToastService::show(this, QStringLiteral("Seleccione el método de pago"), true);
        co_return;
    }
    // The update sends the user stored with the expense, so it cannot go ahead when the expense
    // came without one.
    if (isEdit() && !state_.usuarioId) {
        ToastService::show(this, QStringLiteral("No se pudo determinar el usuario actual"), true);
        co_return;
    }
    QPointer<GastoFormScreen> self(this);
    auto confirmar = guard_.confirmarEnvio(this);
    const bool enviar = co_await std::move(confirmar);
    // The flags are checked again because the form may have changed during the wait: of two
    // presses both waiting here, the first to resume sets busy and the second stops.
    if (!self || !enviar || state_.busy || state_.guardado) co_return;
    setBusy(true);
    const QString prefijo = isEdit() ? QStringLiteral("No se pudo actualizar: ") : QStringLiteral("No se pudo crear: ");
    try {
        GastosService::Cuerpo c;
        // A date is present by now: a new expense gets one in the constructor, and an edit without
        // one was turned away above.
        c.fecha = *state_.fecha;
        c.descripcion = descripcion_->text();
        c.monto = monto_->text();
        c.proveedorId = state_.proveedorId;
        c.clienteId = state_.clienteId;
        // The branch row's validator has already required a value.
        c.sucursalId = *state_.sucursalId;
        c.metodoPago = metodo;
        c.comprobante = state_.comprobante;
        if (isEdit()) {
            // The user recorded on the expense, not the one signed in now.
            c.usuarioId = state_.usuarioId;
            auto task = gastos_.editarGasto(*gastoId_, GastosService::gastoForm(c));
            co_await std::move(task);
            if (!self) co_return;
            // Told to the guard as soon as the server has accepted the change, before navigating
            // can delete the form and the guard with it.
            guard_.registrado();
            ToastService::show(this, QStringLiteral("Gasto actualizado"), false, true);
            // Set before navigating: if the form outlives the route change, the refresh below
            // still keeps the save button disabled.
            state_.guardado = true;
            Navigator::go(QStringLiteral("/gastos/ver/") + QString::number(*gastoId_));
            if (!self) co_return;  // the route replaced the form
        } else {
            auto task = gastos_.agregarGasto(GastosService::gastoForm(c));
            const Json reply = co_await std::move(task);
            if (!self) co_return;
            // A 2xx means the expense is stored: a body that cannot be read only loses its
            // id. Keeping the form open would invite a second press and a duplicate.
            guard_.registrado();
            ToastService::show(this, gastoCreadoTexto(reply), false, true);
            state_.guardado = true;
            Navigator::go(QStringLiteral("/gastos"));
            if (!self) co_return;
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        // guardado stays false here, so once busy is lowered the user can correct the form and
        // press again.
        guard_.fallo(this, e, prefijo + gastoFormError(e));
    }
    // Reached after a failure, or after a success when the form is still alive; in both cases the
    // busy flag is lowered before saveEnded is emitted.
    setBusy(false);
    emit saveEnded();
}

#include "moc_gasto_form_screen.cpp"
