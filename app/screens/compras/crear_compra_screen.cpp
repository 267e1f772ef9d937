/*
 * Runs the form that records a new purchase. The constructor builds the widgets, starts the lookup
 * of suppliers, branches and company activity, and adds a first line; saving stays disabled until
 * that lookup succeeds. Choices live in state_ and are copied to the widgets by
 * refreshSelectors(), while the lines live in lineas_ and feed the total through their signals.
 * _guardar() validates, asks for confirmation, sends the form behind a busy page, and then either
 * leaves for the list or returns to the filled form. The coroutines hold a QPointer to the screen,
 * which can be destroyed while they wait.
 */
#include "screens/compras/crear_compra_screen.h"
#include "core/honduras_clock.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/field_error_message.h"
#include "core/http_client.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "documents/cents_text.h"
#include "models/empresas_model.h"
#include "core/navigator.h"
#include "models/json_readers.h"
#include "screens/compras/buscar_item_compra_dialog.h"
#include "screens/compras/detalle_compra_row.h"
#include "services/compras_service.h"
#include "widgets/title_bar.h"
#include "widgets/busy_indicator.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/dialog_end_relay.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/retry_bar.h"
#include "widgets/scroll_page.h"
#include "screens/stock/stock_dialog_support.h"

namespace {

// The date field is written and parsed back with this one format; a different one on either side
// would make the parse fail.
const QString kFechaCompra = QStringLiteral("yyyy-MM-dd");

// Entries `id` as text, labelled by `nombre` or by the prefix and the id.
void crearCompraFill(QComboBox* combo, const Json& list, const QString& prefix, const QString& current) {
    // Clearing also drops the selection, which is why the caller passes the id to select again
    // afterwards.
    combo->clear();
    for (const Json& e : list) {
        if (!e.is_object()) continue;
        const QString id = json_readers::textOrEmpty(fieldOrNull(e, "id"));
        const Json& nombre = fieldOrNull(e, "nombre");
        // An entry with id 7 and a null name is listed as "Proveedor 7".
        combo->addItem(nombre.is_null() ? prefix + id : json_readers::textOrEmpty(nombre), id);
    }
    // Index -1 shows the placeholder; findData() gives the same -1 when the id is no longer
    // listed.
    combo->setCurrentIndex(current.isEmpty() ? -1 : combo->findData(current));
}

}  // namespace

// buildUi() must come first, as the other steps use its widgets. The first line is made before the
// company's activity is known, so it starts in the non-restaurant mode and _cargarForaneas()
// corrects it.
CrearCompraScreen::CrearCompraScreen(ComprasService& service, QWidget* parent) : QWidget(parent), service_(service) {
    buildUi();
    fecha_->setText(HondurasClock::today().toString(kFechaCompra));
    _cargarForaneas();
    agregarLinea();
}

CrearCompraScreen::~CrearCompraScreen() = default;

void CrearCompraScreen::buildUi() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const BackTitleBar bar = makeBackTitleBar(QStringLiteral("Nueva Compra"), this, TitlePlace::RestOfRow);
    bar.row->setContentsMargins(12, 8, 12, 0);
    back_ = bar.back;
    outer->addLayout(bar.row);
    connect(back_, &QToolButton::clicked, this, [] { Navigator::back(QStringLiteral("/compras")); });

    stack_ = new QStackedWidget(this);
    const ScrollPage form = makeScrollPage(stack_);
    stack_->addWidget(form.scroll);
    QWidget* page = form.column;
    formColumn_ = form.layout;
    // A plain QBoxLayout, because applyWidth() switches its direction between stacked and side by
    // side.
    partes_ = new QBoxLayout(QBoxLayout::TopToBottom);
    formColumn_->addLayout(partes_);

    // Header: supplier, branch, date, total, receipt.
    auto* header = new QWidget(page);
    auto* hc = new QVBoxLayout(header);
    hc->setContentsMargins(0, 0, 0, 0);
    proveedor_ = new QComboBox(header);
    proveedor_->setPlaceholderText(QStringLiteral("Proveedor"));
    proveedorRow_ = new FormFieldRow(QStringLiteral("Proveedor"), proveedor_, header);
    hc->addWidget(proveedorRow_);
    // activated fires only on a user's choice, so the setCurrentIndex() calls in
    // refreshSelectors() do not come back here.
    connect(proveedor_, &QComboBox::activated, this, [this](int i) {
        state_.proveedor = i < 0 ? QString() : proveedor_->itemData(i).toString();
        state_.proveedorMsg.clear();
        refreshSelectors();
    });
    sucursal_ = new QComboBox(header);
    sucursal_->setPlaceholderText(QStringLiteral("Sucursal"));
    sucursalRow_ = new FormFieldRow(QStringLiteral("Sucursal"), sucursal_, header);
    hc->addWidget(sucursalRow_);
    connect(sucursal_, &QComboBox::activated, this, [this](int i) {
        state_.sucursal = i < 0 ? QString() : sucursal_->itemData(i).toString();
        state_.sucursalMsg.clear();
        refreshSelectors();
    });
    fecha_ = new QLineEdit(header);
    // Read-only, so the user changes the date only through the calendar action.
    fecha_->setReadOnly(true);
    auto* calendario = fecha_->addAction(
        MaterialIcons::icon(QStringLiteral("calendar_today"), palette().color(QPalette::Text), 18), QLineEdit::TrailingPosition);
    connect(calendario, &QAction::triggered, this, [this] { elegirFecha(); });
    fechaRow_ = new FormFieldRow(QStringLiteral("Fecha"), fecha_, header);
    fechaRow_->setValidator([this] { return fecha_->text().trimmed().isEmpty() ? QStringLiteral("Requerido") : QString(); });
    hc->addWidget(fechaRow_);
    // The total can be typed over, but the next edit of a line's amount or removal of a line
    // replaces it with the computed sum.
    total_ = new QLineEdit(QStringLiteral("0.00"), header);
    total_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    totalRow_ = new FormFieldRow(QStringLiteral("Total"), total_, header);
    totalRow_->setValidator([this] {
        return DetalleCompraRow::leer(total_->text()) ? QString() : QStringLiteral("Monto inválido");
    });
    hc->addWidget(totalRow_);
    comprobante_ = new QPushButton(MaterialIcons::icon(QStringLiteral("attach_file"), palette().color(QPalette::ButtonText), 18),
                                   QStringLiteral("Adjuntar Comprobante (PDF/Imagen)"), header);
    comprobante_->setAccessibleName(QStringLiteral("Adjuntar Comprobante (PDF/Imagen)"));
    comprobante_->setAutoDefault(false);
    hc->addWidget(comprobante_);
    connect(comprobante_, &QPushButton::clicked, this, &CrearCompraScreen::adjuntarComprobante);
    hc->addStretch();
    partes_->addWidget(header, 1);

    // The lines.
    auto* detalles = new QWidget(page);
    auto* dc = new QVBoxLayout(detalles);
    dc->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout();
    auto* titulo = new QLabel(QStringLiteral("Detalles"), detalles);
    QFont bold = titulo->font();
    bold.setBold(true);
    titulo->setFont(bold);
    head->addWidget(titulo, 1);
    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18),
                               QStringLiteral("Agregar"), detalles);
    agregar_->setAccessibleName(QStringLiteral("Agregar detalle"));
    agregar_->setAutoDefault(false);
    head->addWidget(agregar_);
    dc->addLayout(head);
    lineasLayout_ = new QVBoxLayout();
    dc->addLayout(lineasLayout_);
    dc->addStretch();
    partes_->addWidget(detalles, 1);
    connect(agregar_, &QPushButton::clicked, this, [this] { agregarLinea(); });

    botones_ = new QHBoxLayout();
    volver_ = new QPushButton(QStringLiteral("Volver"), page);
    volver_->setAccessibleName(QStringLiteral("Volver a compras"));
    volver_->setAutoDefault(false);
    guardar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("save"), QColor(Qt::white), 18), QStringLiteral("Guardar"), page);
    guardar_->setAccessibleName(QStringLiteral("Guardar"));
    guardar_->setProperty("variant", QStringLiteral("primary"));
    guardar_->setAutoDefault(false);
    botones_->addWidget(volver_);
    botones_->addWidget(guardar_);
    formColumn_->addLayout(botones_);
    formColumn_->addStretch();
    connect(volver_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/compras")); });
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });

    // The suppliers' and branches' lookups told at the top of the form, with "Reintentar";
    // "Guardar" waits for them.
    foraneasFallo_ = new RetryBar(page);
    formColumn_->insertWidget(0, foraneasFallo_);
    connect(foraneasFallo_, &RetryBar::retryRequested, this, [this] { _cargarForaneas(); });
    guardar_->setEnabled(false);

    // Added after the form, which therefore stays at index 0, the page _guardar() returns to by
    // number.
    busyPage_ = busy_indicator::makePage(stack_, 240, QStringLiteral("Guardando"));
    stack_->addWidget(busyPage_);
    outer->addWidget(stack_, 1);
    applyWidth();
}

QLabel* CrearCompraScreen::proveedorMessage() const { return proveedorRow_->errorLabel(); }
QLabel* CrearCompraScreen::sucursalMessage() const { return sucursalRow_->errorLabel(); }

bool CrearCompraScreen::showsBusy() const { return stack_->currentWidget() == busyPage_; }

void CrearCompraScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth();
}

// Two thresholds apply. From kAncho on, margins are 24 and spacing 16; the halves go side by side
// only if kAncho is left after both margins, that is from kAncho + 48. In between, the form has
// wide margins but stays stacked.
void CrearCompraScreen::applyWidth() {
    const bool ancho = width() >= kAncho;
    const int margin = ancho ? 24 : 12;
    formColumn_->setContentsMargins(margin, margin, margin, margin);
    formColumn_->setSpacing(ancho ? 16 : 12);
    partes_->setSpacing(ancho ? 16 : 12);
    sideBySide_ = width() - 2 * margin >= kAncho;
    partes_->setDirection(sideBySide_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Wide: the two buttons centred; narrow: sharing the width.
    while (QLayoutItem* item = botones_->takeAt(0)) delete item;
    // The loop above deleted only the layout items; the buttons belong to their parent widget and
    // are added anew. Without emptying the row, each resize would pile up more stretches.
    if (ancho) botones_->addStretch();
    botones_->addWidget(volver_, ancho ? 0 : 1);
    botones_->addWidget(guardar_, ancho ? 0 : 1);
    if (ancho) botones_->addStretch();
}

// Copies one way, from state_ to the widgets; an empty message clears the error shown earlier.
void CrearCompraScreen::refreshSelectors() {
    proveedor_->setCurrentIndex(state_.proveedor.isEmpty() ? -1 : proveedor_->findData(state_.proveedor));
    sucursal_->setCurrentIndex(state_.sucursal.isEmpty() ? -1 : sucursal_->findData(state_.sucursal));
    proveedorRow_->setError(state_.proveedorMsg);
    sucursalRow_->setError(state_.sucursalMsg);
}

// False while the activity is still empty, before the first successful lookup.
bool CrearCompraScreen::_esRestaurante() const { return state_.actividad.toLower() == QLatin1String("restaurante"); }

// The three requests run one after another, and the first failure ends the chain. Saving is
// enabled again only on success, so after a failure the retry bar is the way forward.
QCoro::Task<void> CrearCompraScreen::_cargarForaneas() {
    QPointer<CrearCompraScreen> self(this);
    ComprasService& service = service_;
    guardar_->setEnabled(false);
    foraneasFallo_->setRetrying(true);
    try {
        QCoro::Task<Json> proveedoresTask = service.obtenerProveedores();
        const Json proveedores = co_await std::move(proveedoresTask);
        if (!self) co_return;
        QCoro::Task<Json> sucursalesTask = service.obtenerSucursales();
        const Json sucursales = co_await std::move(sucursalesTask);
        if (!self) co_return;
        QCoro::Task<HttpResponse> empresaTask = service.client().get(QStringLiteral("/empresa"));
        const HttpResponse empresa = co_await std::move(empresaTask);
        if (!self) co_return;
        const Json& record = empresas_model::unwrapEmpresa(empresa.data);
        // Assigned only once all three replies are in, so a failed retry leaves the earlier lists
        // whole.
        state_.proveedores = proveedores;
        state_.sucursales = sucursales;
        state_.actividad = json_readers::textOrEmpty(fieldOrNull(record, "actividad_economica")).trimmed();
        // The ids in state_ bring back what the user had already chosen before a reload.
        crearCompraFill(proveedor_, state_.proveedores, QStringLiteral("Proveedor "), state_.proveedor);
        crearCompraFill(sucursal_, state_.sucursales, QStringLiteral("Sucursal "), state_.sucursal);
        // Lines made earlier get the mode now; later ones take it in agregarLinea().
        for (DetalleCompraRow* row : lineas_) row->setRestaurante(_esRestaurante());
        foraneasFallo_->setError(QString());
        foraneasFallo_->setRetrying(false);
        guardar_->setEnabled(true);
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString text = _friendlyError(e, QStringLiteral("Error cargando foráneas"));
        ToastService::show(this, text, true);
        foraneasFallo_->setRetrying(false);
        foraneasFallo_->setError(text);
    }
    // Emitted after success and failure alike, but not when the screen has gone.
    emit foraneasLoaded();
}

DetalleCompraRow* CrearCompraScreen::agregarLinea() {
    auto* row = new DetalleCompraRow(_esRestaurante(), this);
    lineasLayout_->addWidget(row);
    lineas_.append(row);
    connect(row, &DetalleCompraRow::importeEditado, this, &CrearCompraScreen::_recalcularTotal);
    // The lambdas may hold the bare row pointer because the row itself sends these signals.
    connect(row, &DetalleCompraRow::eliminarPedido, this, [this, row] { quitarLinea(row); });
    connect(row, &DetalleCompraRow::buscarPedido, this, [this, row] { _buscarItem(row); });
    return row;
}

// Runs inside a signal of the row, so the row must outlive this call: it leaves the list and the
// view now and is deleted from the event loop. It has to be out of lineas_ before the total is
// summed again.
void CrearCompraScreen::quitarLinea(DetalleCompraRow* row) {
    lineas_.removeAll(row);
    row->hide();
    row->deleteLater();
    _recalcularTotal();
}

void CrearCompraScreen::_recalcularTotal() {
    // Rounding happens once, on the sum: two lines of 0.004 make 0.008 and show 0.01, where
    // rounding each line first would show 0.00.
    double total = 0;
    for (const DetalleCompraRow* row : lineas_) total += row->cantidad() * row->precio();
    // The one cents rule, as the detail screen shows it (1 × 2.675 is 2.68 on both).
    total_->setText(cents::twoDecimals(total));
}

QCoro::Task<void> CrearCompraScreen::elegirFecha() {
    QPointer<CrearCompraScreen> self(this);
    QDate initial = QDate::fromString(fecha_->text().trimmed(), kFechaCompra);
    // A text that does not parse opens the picker on today's date in Honduras.
    if (!initial.isValid()) initial = HondurasClock::today();
    QCoro::Task<std::optional<QDate>> pick = DatePickerDialog::pick(this, initial, QDate(2000, 1, 1), QDate(2100, 1, 1));
    const std::optional<QDate> fecha = co_await std::move(pick);
    if (!self || !fecha) co_return;
    fecha_->setText(fecha->toString(kFechaCompra));
}

void CrearCompraScreen::adjuntarComprobante() {
    QString error;
    std::optional<ComprobanteElegido> elegido = elegirComprobante(error);
    if (!elegido) {
        // No file and no error text means a cancel, which needs no message.
        if (!error.isEmpty()) ToastService::show(this, error, true);
        return;  // a cancel keeps the earlier file
    }
    state_.comprobante = std::move(elegido);
    // Read from state_, since elegido has just been moved from.
    comprobante_->setText(state_.comprobante->fileName);
    comprobante_->setAccessibleName(QStringLiteral("Comprobante: ") + state_.comprobante->fileName);
}

QCoro::Task<void> CrearCompraScreen::_buscarItem(DetalleCompraRow* row) {
    bool ok = false;
    const qint64 sucursalId = state_.sucursal.toLongLong(&ok);
    // An empty branch fails this conversion too, so the search cannot open before a branch is
    // chosen.
    if (!ok) {
        ToastService::show(this, QStringLiteral("Seleccione primero la sucursal"), true);
        co_return;
    }
    // Screen, line and dialog can each disappear during the wait, so each has its own guarded
    // pointer.
    QPointer<CrearCompraScreen> self(this);
    QPointer<DetalleCompraRow> line(row);
    QPointer<BuscarItemCompraDialog> dialog = new BuscarItemCompraDialog(service_, row->tipo(), sucursalId, this);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    QCoro::Task<void> waiting = DialogEndRelay::wait(dialog.data());
    co_await std::move(waiting);
    if (!dialog) co_return;
    // The pick is copied out before the dialog is given up for deletion; an empty id leaves the
    // line as it was.
    const QString id = dialog->pickedId();
    const QString nombre = dialog->pickedNombre();
    dialog->deleteLater();
    if (!self || !line || id.isEmpty()) co_return;
    line->setItem(id, nombre);
}

QString CrearCompraScreen::_labelForField(const QString& key) {
    static const QHash<QString, QString> labels{{QStringLiteral("proveedor_id"), QStringLiteral("Proveedor")},
                                                {QStringLiteral("sucursal_id"), QStringLiteral("Sucursal")},
                                                {QStringLiteral("fecha"), QStringLiteral("Fecha")},
                                                {QStringLiteral("total"), QStringLiteral("Total")},
                                                {QStringLiteral("detalles"), QStringLiteral("Detalles")},
                                                {QStringLiteral("comprobante"), QStringLiteral("Comprobante")}};
    // A key without a label is returned unchanged, so "total" gives "Total" and "nota" stays
    // "nota".
    return labels.value(key, key);
}

QString CrearCompraScreen::_friendlyError(const std::exception& error, const QString& fallback) {
    return fieldErrorMessage(error, fallback, &CrearCompraScreen::_labelForField);
}

// Checks run from the selectors to the fields to the lines, and the first failing group stops the
// save. Each return after the opening test emits saveEnded() if the screen still exists, so a
// listener also hears of refused saves.
QCoro::Task<void> CrearCompraScreen::_guardar() {
    if (state_.saving) co_return;
    state_.proveedorMsg = state_.proveedor.isEmpty() ? QStringLiteral("Requerido") : QString();
    state_.sucursalMsg = state_.sucursal.isEmpty() ? QStringLiteral("Requerido") : QString();
    refreshSelectors();
    if (state_.proveedor.isEmpty() || state_.sucursal.isEmpty()) {
        ToastService::show(this, QStringLiteral("Complete los campos obligatorios"), true);
        emit saveEnded();
        co_return;
    }
    // &= does not short-circuit, so each field and line is validated and shows its own message at
    // once.
    bool fieldsOk = fechaRow_->validate();
    fieldsOk &= totalRow_->validate();
    for (DetalleCompraRow* row : lineas_) fieldsOk &= row->validate();
    if (!fieldsOk) {
        emit saveEnded();
        co_return;
    }
    // An empty list fails here, and so does a single line without an item.
    bool linesOk = !lineas_.isEmpty();
    for (const DetalleCompraRow* row : lineas_) linesOk &= !row->itemId().isEmpty();
    if (!linesOk) {
        ToastService::show(this, QStringLiteral("Agregue al menos un detalle válido"), true);
        emit saveEnded();
        co_return;
    }
    // A line whose item id does not read as a positive whole number would go without it.
    for (int i = 0; i < lineas_.size(); ++i) {
        // "12" passes, while "0", "-3" and "abc" stop the save and name the line, counted from 1.
        // The item's name is inserted last, so a percent sign in it is not taken for a
        // placeholder.
        bool ok = false;
        const qint64 id = lineas_[i]->itemId().toLongLong(&ok);
        if (ok && id > 0) continue;
        ToastService::show(this,
                           QStringLiteral("El detalle %1 (%2) no tiene un item válido").arg(i + 1).arg(lineas_[i]->itemNombre()),
                           true);
        emit saveEnded();
        co_return;
    }
    QPointer<CrearCompraScreen> self(this);
    auto confirmar = guard_.confirmarEnvio(this);
    const bool enviar = co_await std::move(confirmar);
    if (!self) co_return;
    // saving is set only after the confirmation, so two calls can both pass the first test and
    // wait here; the later one finds the flag set and gives up.
    if (!enviar || state_.saving) {
        emit saveEnded();
        co_return;
    }
    // Nothing suspends from here until saving is set, so no second call can slip in between.
    Json detalles = Json::array();
    for (const DetalleCompraRow* row : lineas_) detalles.push_back(row->toMap());
    std::optional<ComprasService::Comprobante> comprobante;
    if (state_.comprobante) comprobante = ComprasService::Comprobante{state_.comprobante->bytes, state_.comprobante->fileName};
    MultipartForm form = ComprasService::compraForm(state_.proveedor, state_.sucursal,
                                                    QDate::fromString(fecha_->text().trimmed(), kFechaCompra),
                                                    total_->text(), detalles, comprobante);
    // The date goes as the field holds it.
    state_.saving = true;
    // The busy page hides the form, so it cannot be edited while the request runs.
    stack_->setCurrentWidget(busyPage_);
    try {
        QCoro::Task<Json> request = service_.agregarCompra(std::move(form));
        co_await std::move(request);
        if (!self) co_return;
        guard_.registrado();
        ToastService::show(this, QStringLiteral("Compra registrada"), false, true);
        // Flag and page are restored before the signal, so a listener finds the screen idle.
        // Navigation comes last because it may take this screen away, and nothing of it is touched
        // afterwards.
        state_.saving = false;
        stack_->setCurrentIndex(0);
        emit saveEnded();
        Navigator::go(QStringLiteral("/compras"));
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        guard_.fallo(this, e, _friendlyError(e, QStringLiteral("Error al guardar")));
    }
    // Reached only after a failure: the form comes back with its contents, ready for another try.
    state_.saving = false;
    stack_->setCurrentIndex(0);
    emit saveEnded();
}

#include "moc_crear_compra_screen.cpp"
