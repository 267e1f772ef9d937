/*
 * Runs the create and edit forms of a return, from loading their lists to sending the finished
 * record. Loads, pickers and line cards change state_ or the cards, and refresh then draws state_
 * into the widgets. The create form loads branches and customers independently and stays usable,
 * while the edit form loads them and the record in sequence behind a busy page. Picked sale lines
 * depend on the branch and customer, so changing either empties the lines. _guardar checks the
 * fields, asks for confirmation, sends the body and leaves the screen only when the save is
 * accepted.
 */
#include "screens/devoluciones/devolucion_form_screen.h"
#include "core/honduras_clock.h"

#include <memory>
#include <stdexcept>

#include <QBoxLayout>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>

#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "screens/devoluciones/detalle_row.h"
#include "screens/devoluciones/devolucion_texto.h"
#include "screens/devoluciones/seleccionar_cliente_dialog.h"
#include "screens/devoluciones/seleccionar_venta_dialog.h"
#include "services/clientes_service.h"
#include "services/devoluciones_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"

namespace dt = devolucion_texto;

namespace {

const QString kMotivoPorDefecto = QStringLiteral("Producto dañado");

// The value a branch entry stands for: an object's `id`, any other entry its own text.
QString devolucionSucursalValor(const Json& s) { return s.is_object() ? dt::campo(s, "id") : dt::texto(s); }
// An entry that is plain text serves as both value and name; if that text is no whole number,
// _guardar refuses it as an invalid branch.
QString devolucionSucursalNombre(const Json& s) { return s.is_object() ? dt::campo(s, "nombre") : dt::texto(s); }

// `key` of the record, else the `id` inside `objeto`; none when both are empty.
std::optional<QString> devolucionIdDe(const Json& record, const char* key, const char* objeto) {
    QString v = dt::campo(record, key);
    // A record without "sucursal_id" but with "sucursal": {"id": 3} gives "3". The key is tested
    // first because reading a constant object by a key it lacks is not allowed.
    if (v.isEmpty()) v = dt::campo(record.is_object() && record.contains(objeto) ? record[objeto] : Json(), "id");
    if (v.isEmpty()) return std::nullopt;
    return v;
}

// Gives an empty array when the reply has no usable list, so the picker and the name search can go
// through the result without testing its type.
Json devolucionClientesDe(const Json& pos) {
    const Json* lista = pos.is_object() ? json_readers::field(pos, "clientes") : nullptr;
    return lista && lista->is_array() ? *lista : Json::array();
}

void irADevoluciones() {
    Navigator::go(QStringLiteral("/devoluciones"));
}

}  // namespace

DevolucionFormScreen::DevolucionFormScreen(Modo modo, DevolucionesService& service, ClientesService& clientes, qint64 id,
                                           QWidget* parent)
    : QWidget(parent), modo_(modo), service_(service), clientesService_(clientes), id_(id) {
    setObjectName(edicion() ? QStringLiteral("EditarDevolucionScreen") : QStringLiteral("CrearDevolucionScreen"));
    // The widgets must exist before a load starts: a QCoro task runs at once up to its first wait,
    // and the loads touch the retry button or call refresh in that stretch.
    buildUi();
    if (edicion()) {
        _cargarSucursalesYDevolucion();
    } else {
        fecha_->setText(HondurasClock::today().toString(Qt::ISODate));
        motivo_->setText(kMotivoPorDefecto);
        // Side by side; the form is usable at once.
        _cargarSucursales();
        _cargarClientes();
        // The form opens with one blank line, ready for a product.
        _agregarDetalle();
    }
    refresh();
}

DevolucionFormScreen::~DevolucionFormScreen() = default;

// The id 0 is unused here, since only the edit paths read id_.
CrearDevolucionScreen::CrearDevolucionScreen(DevolucionesService& service, ClientesService& clientes, QWidget* parent)
    : DevolucionFormScreen(Modo::Crear, service, clientes, 0, parent) {}

EditarDevolucionScreen::EditarDevolucionScreen(DevolucionesService& service, ClientesService& clientes, qint64 id,
                                               QWidget* parent)
    : DevolucionFormScreen(Modo::Editar, service, clientes, id, parent) {}

void DevolucionFormScreen::buildUi() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);
    title_ = makeScreenTitle(edicion() ? QStringLiteral("Editar devolución #") + QString::number(id_)
                                       : QStringLiteral("Crear devolución"),
                             this);
    title_->setAlignment(Qt::AlignCenter);
    col->addWidget(title_);

    // The stack holds a loading page and the scrolling form; refresh chooses which one shows.
    const LoadingScrollStack pages = makeLoadingScrollStack(this, Sideways::Never);
    stack_ = pages.stack;
    busyPage_ = pages.loading;
    formPage_ = pages.form.scroll;
    QWidget* page = pages.form.column;
    QVBoxLayout* form = pages.form.layout;
    form->setContentsMargins(0, 0, 8, 0);

    errorBox_ = new QWidget(page);
    auto* eb = new QHBoxLayout(errorBox_);
    eb->setContentsMargins(0, 0, 0, 0);
    errorCarga_ = new QLabel(errorBox_);
    errorCarga_->setWordWrap(true);
    errorCarga_->setStyleSheet(QStringLiteral("color: #c62828;"));
    eb->addWidget(errorCarga_, 1);
    reintentar_ = new QPushButton(QStringLiteral("Reintentar"), errorBox_);
    reintentar_->setAccessibleName(QStringLiteral("Reintentar"));
    reintentar_->setAutoDefault(false);
    eb->addWidget(reintentar_);
    errorBox_->hide();
    form->addWidget(errorBox_);

    cabecera_ = new QBoxLayout(QBoxLayout::LeftToRight);
    sucursal_ = new QComboBox(page);
    sucursal_->setPlaceholderText(QStringLiteral("Seleccione una sucursal"));
    sucursalRow_ = new FormFieldRow(QStringLiteral("Sucursal"), sucursal_, page);
    fecha_ = new QLineEdit(page);
    fechaRow_ = new FormFieldRow(QStringLiteral("Fecha"), fecha_, page);
    fechaRow_->setValidator([this] { return fecha_->text().trimmed().isEmpty() ? QStringLiteral("Requerido") : QString(); });
    cabecera_->addWidget(sucursalRow_, 1);
    cabecera_->addWidget(fechaRow_, 1);
    form->addLayout(cabecera_);

    cliente_ = new QPushButton(page);
    cliente_->setIcon(MaterialIcons::icon(QStringLiteral("person_search"), themeIconColor(), 18));
    cliente_->setAutoDefault(false);
    form->addWidget(cliente_);
    clienteError_ = new QLabel(page);
    clienteError_->setStyleSheet(QStringLiteral("color: #c62828;"));
    clienteError_->hide();
    form->addWidget(clienteError_);

    motivo_ = new QLineEdit(page);
    motivoRow_ = new FormFieldRow(QStringLiteral("Motivo"), motivo_, page);
    motivoRow_->setValidator([this] { return motivo_->text().trimmed().isEmpty() ? QStringLiteral("Requerido") : QString(); });
    form->addWidget(motivoRow_);
    notas_ = new QPlainTextEdit(page);
    // Tab moves on to the next field instead of entering a tab character in the notes.
    notas_->setTabChangesFocus(true);
    // Leaves room for three lines of text: a line spacing of 17 gives 3 × 17 + 16 = 67 pixels.
    notas_->setFixedHeight(notas_->fontMetrics().lineSpacing() * 3 + 16);
    form->addWidget(new FormFieldRow(QStringLiteral("Notas (opcional)"), notas_, page));

    auto* detallesHead = new QHBoxLayout();
    auto* detallesTitle = new QLabel(QStringLiteral("Detalles"), page);
    detallesTitle->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    detallesHead->addWidget(detallesTitle);
    detallesHead->addStretch();
    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), themeIconColor(), 18), QStringLiteral("Agregar"), page);
    agregar_->setAccessibleName(QStringLiteral("Agregar"));
    agregar_->setAutoDefault(false);
    detallesHead->addWidget(agregar_);
    form->addLayout(detallesHead);
    // Holds the cards in the same order as detalles_; agregarFila, _eliminarDetalle and
    // limpiarLineas must change both together.
    lineas_ = new QVBoxLayout();
    lineas_->setSpacing(8);
    form->addLayout(lineas_);
    total_ = new QLabel(page);
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    form->addWidget(total_);

    auto* botones = new QHBoxLayout();
    const QString guardarTexto = edicion() ? QStringLiteral("Guardar cambios") : QStringLiteral("Guardar");
    guardar_ = new QPushButton(guardarTexto, page);
    guardar_->setAccessibleName(guardarTexto);
    guardar_->setAutoDefault(false);
    guardar_->setMinimumWidth(140);
    // The progress bar lies inside the save button, whose minimum width keeps its size steady
    // while the text is empty.
    auto* gl = new QHBoxLayout(guardar_);
    gl->setContentsMargins(12, 4, 12, 4);
    guardarBusy_ = busy_indicator::makeBar(guardar_, 80, QStringLiteral("Guardando"));
    guardarBusy_->hide();
    gl->addWidget(guardarBusy_, 0, Qt::AlignCenter);
    volver_ = new QPushButton(QStringLiteral("Volver"), page);
    volver_->setAccessibleName(QStringLiteral("Volver"));
    volver_->setAutoDefault(false);
    botones->addWidget(guardar_);
    botones->addWidget(volver_);
    botones->addStretch();
    form->addLayout(botones);
    form->addStretch(1);
    col->addWidget(stack_, 1);

    // The activated signal comes only from a choice by the user, so filling the list in code does
    // not reach elegirSucursal and empty the lines.
    connect(sucursal_, &QComboBox::activated, this, [this](int i) {
        const QString v = sucursal_->itemData(i).toString();
        elegirSucursal(v.isEmpty() ? std::nullopt : std::optional<QString>(v));
    });
    connect(cliente_, &QPushButton::clicked, this, [this] { _buscarCliente(); });
    connect(agregar_, &QPushButton::clicked, this, [this] { _agregarDetalle(); });
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });
    connect(volver_, &QPushButton::clicked, this, [] { irADevoluciones(); });
    // On the edit form the whole load is repeated, since it is shown only when complete. On the
    // create form just the list that has not been read is asked for again, which keeps the other
    // one and what the user has entered.
    connect(reintentar_, &QPushButton::clicked, this, [this] {
        if (edicion()) {
            _cargarSucursalesYDevolucion();
            return;
        }
        if (!state_.sucursalesLeidas) _cargarSucursales();
        if (!state_.clientesLeidos) _cargarClientes();
    });
}

QWidget* DevolucionFormScreen::currentPage() const { return stack_->currentWidget(); }
SeleccionarVentaDialog* DevolucionFormScreen::ventaDialog() const { return ventaDialog_.data(); }

void DevolucionFormScreen::llenarSucursales() {
    const int count = state_.sucursales.is_array() ? int(state_.sucursales.size()) : 0;
    const QString elegida = state_.sucursal.value_or(QString());
    // refresh runs on every quantity change, so the combo is rebuilt only when the number of
    // branches or the chosen one differs from what it last showed.
    if (count == sucursalesMostradas_ && elegida == sucursalMostrada_) return;
    sucursalesMostradas_ = count;
    sucursalMostrada_ = elegida;
    // Clearing, filling and reselecting would otherwise emit index changes as if the selection had
    // moved.
    const QSignalBlocker block(sucursal_);
    sucursal_->clear();
    for (const Json& s : state_.sucursales) sucursal_->addItem(devolucionSucursalNombre(s), devolucionSucursalValor(s));
    // findData gives -1 for a branch that is not in the list, and index -1 makes the combo show
    // its placeholder, for example "Sucursal #9" for a stored branch 9.
    const int index = state_.sucursal ? sucursal_->findData(*state_.sucursal) : -1;
    sucursal_->setCurrentIndex(index);
    // A stored branch missing from the list stays chosen (and is sent); it shows its id.
    sucursal_->setPlaceholderText(state_.sucursal && index < 0 ? QStringLiteral("Sucursal #") + *state_.sucursal
                                                               : QStringLiteral("Seleccione una sucursal"));
}

// Draws state_ into the widgets and must be called after state_ changes. It can run many times in
// a row, as when several lines are emptied and each emits cambiado.
void DevolucionFormScreen::refresh() {
    const bool busy = state_.busy;
    // The edit form gives way to the loading page both while it loads and while it saves; the
    // create form stays in view and shows its progress in the button.
    stack_->setCurrentWidget(edicion() && busy ? busyPage_ : formPage_);
    // The two loads of the create form end in either order, so each keeps its own message and they
    // are joined here. When one succeeds on retry, only its own line disappears.
    if (!edicion()) {
        QStringList errores;
        for (const QString& e : {state_.errorSucursales, state_.errorClientes})
            if (!e.isEmpty()) errores << e;
        state_.errorCarga = errores.join(QLatin1Char('\n'));
    }
    // On the edit form the box is tied to a record that has not loaded yet; once one has, it stays
    // hidden.
    errorBox_->setVisible(!busy && !state_.errorCarga.isEmpty() && (!edicion() || !state_.cargado));
    errorCarga_->setText(state_.errorCarga);
    errorCarga_->setAccessibleName(state_.errorCarga);
    llenarSucursales();
    sucursalRow_->setError(state_.sucursalError);
    clienteError_->setText(state_.clienteError);
    clienteError_->setVisible(!state_.clienteError.isEmpty());
    const QString clienteTexto = state_.clienteId ? state_.clienteNombre : QStringLiteral("Seleccionar cliente");
    cliente_->setText(clienteTexto);
    cliente_->setAccessibleName(state_.clienteId ? QStringLiteral("Cliente: ") + clienteTexto : clienteTexto);
    cliente_->setAccessibleDescription(state_.clienteError);
    cliente_->setEnabled(!busy);
    agregar_->setEnabled(!busy);
    for (DetalleRow* row : detalles_) row->setBusy(busy);
    // The create form is usable while its lists load; one that failed keeps it from saving.
    const bool listas = edicion() ? state_.cargado : state_.errorSucursales.isEmpty() && state_.errorClientes.isEmpty();
    // An edit form without its record must not save, as its fields would not hold the stored
    // values.
    guardar_->setEnabled(!busy && listas);
    // The accessible name keeps the caption, "Guardar" or "Guardar cambios", so the text can be
    // put back after the bar has replaced it.
    guardar_->setText(state_.saving ? QString() : guardar_->accessibleName());
    guardarBusy_->setVisible(state_.saving);
    total_->setText(QStringLiteral("Saldo a favor total: L. ") + dt::dosDecimales(total()));
}

// Adds the credits as the cards show them: lines of 25.00 and 50.00 give 75.
double DevolucionFormScreen::total() const {
    double sum = 0;
    for (const DetalleRow* row : detalles_) sum += row->credito();
    return sum;
}

// Takes over a card that may have no parent yet: adding it to the layout places it under the form
// page, which then owns it. The card also receives the current width mode and busy state, because
// later changes reach only the cards already in detalles_.
DetalleRow* DevolucionFormScreen::agregarFila(DetalleRow* row) {
    lineas_->addWidget(row);
    row->setAmplio(amplio_);
    row->setBusy(state_.busy);
    QPointer<DetalleRow> guard(row);
    connect(row, &DetalleRow::productoPedido, this, [this, guard] {
        if (guard) _buscarProducto(guard);
    });
    connect(row, &DetalleRow::eliminarPedido, this, [this, guard] {
        for (size_t i = 0; i < detalles_.size(); ++i)
            if (detalles_[i] == guard) _eliminarDetalle(int(i));
    });
    // A new quantity or product alters the credit, so the total has to be drawn again.
    connect(row, &DetalleRow::cambiado, this, [this] { refresh(); });
    detalles_.push_back(row);
    row->show();
    return row;
}

void DevolucionFormScreen::_agregarDetalle() {
    agregarFila(new DetalleRow(edicion() ? DetalleRow::Modo::Editar : DetalleRow::Modo::Crear));
    refresh();
}

void DevolucionFormScreen::_eliminarDetalle(int position) {
    if (position < 0 || position >= int(detalles_.size())) return;
    DetalleRow* row = detalles_[size_t(position)];
    detalles_.erase(detalles_.begin() + position);
    // The card leaves the layout and is hidden at once, since deleteLater only destroys it when
    // control returns to the event loop.
    lineas_->removeWidget(row);
    row->hide();
    // It may be the sender of the click being handled.
    row->deleteLater();
    refresh();
}

// Does not call refresh; the load that uses it adds the new cards first and draws everything at
// its end.
void DevolucionFormScreen::limpiarLineas() {
    for (DetalleRow* row : detalles_) {
        lineas_->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    detalles_.clear();
}

// The products were picked from sales listed for the previous branch, so another branch empties
// every line. Choosing the same branch again leaves them alone.
void DevolucionFormScreen::elegirSucursal(const std::optional<QString>& id) {
    if (id != state_.sucursal)
        for (DetalleRow* row : detalles_) row->quitarProducto();
    state_.sucursal = id;
    refresh();
}

// Follows the same rule as the branch: the lines come from this customer's sales, so they are
// emptied only when the id really changes.
void DevolucionFormScreen::elegirCliente(const QString& id, const QString& nombre) {
    if (state_.clienteId != id)
        for (DetalleRow* row : detalles_) row->quitarProducto();
    state_.clienteId = id;
    state_.clienteNombre = nombre;
    refresh();
}

QCoro::Task<void> DevolucionFormScreen::_cargarSucursales() {
    // The user may leave while the request runs. After each wait this pointer is tested before any
    // member is used, because it turns null when the screen is destroyed.
    QPointer<DevolucionFormScreen> self(this);
    reintentar_->setEnabled(false);
    try {
        QCoro::Task<Json> request = service_.obtenerSucursales();
        const Json lista = co_await std::move(request);
        if (!self) co_return;
        state_.sucursales = lista;
        // Set only after a reply has arrived, so the retry button knows which list is still
        // needed.
        state_.sucursalesLeidas = true;
        state_.errorSucursales.clear();
        // A branch already chosen is kept; otherwise the first entry is preselected, unless its
        // value is empty.
        if (!state_.sucursal && !lista.empty()) {
            const QString primera = devolucionSucursalValor(lista.front());
            if (!primera.isEmpty()) state_.sucursal = primera;
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        state_.errorSucursales = dt::friendlyError(e, QStringLiteral("Error cargando sucursales"));
        ToastService::show(this, state_.errorSucursales, true);
    }
    reintentar_->setEnabled(true);
    refresh();
}

QCoro::Task<void> DevolucionFormScreen::_cargarClientes() {
    QPointer<DevolucionFormScreen> self(this);
    reintentar_->setEnabled(false);
    try {
        QCoro::Task<Json> request = clientesService_.obtenerClientesPOS();
        const Json pos = co_await std::move(request);
        if (!self) co_return;
        // Kept for the picker that _buscarCliente opens; on the create form it is empty until this
        // reply arrives.
        state_.clientes = devolucionClientesDe(pos);
        state_.clientesLeidos = true;
        state_.errorClientes.clear();
    } catch (const std::exception& e) {
        if (!self) co_return;
        // The customer picker would offer no one: the failure is told instead.
        state_.errorClientes = dt::friendlyError(e, QStringLiteral("Error cargando clientes"));
        ToastService::show(this, state_.errorClientes, true);
    }
    reintentar_->setEnabled(true);
    refresh();
}

// Loads branches, customers and the record one after the other. The replies stay in local
// variables until the last one has been checked, so a failure in any of them reaches the same
// handler with the shown form unchanged.
QCoro::Task<void> DevolucionFormScreen::_cargarSucursalesYDevolucion() {
    QPointer<DevolucionFormScreen> self(this);
    // A second start while a load or a save is running is dropped.
    if (state_.busy) co_return;
    state_.busy = true;
    state_.errorCarga.clear();
    refresh();
    try {
        QCoro::Task<Json> sucursalesRequest = service_.obtenerSucursales();
        Json sucursales = co_await std::move(sucursalesRequest);
        if (!self) co_return;
        QCoro::Task<Json> clientesRequest = clientesService_.obtenerClientesPOS();
        const Json pos = co_await std::move(clientesRequest);
        if (!self) co_return;
        QCoro::Task<Json> devolucionRequest = service_.obtenerDevolucion(id_);
        const Json d = co_await std::move(devolucionRequest);
        if (!self) co_return;
        // Unreadable content is thrown so that it ends in the handler below, with the same message
        // box and retry as a failed request. A record with no "detalle" is accepted and later gets
        // one blank line.
        if (!d.is_object()) throw std::runtime_error("La devolución recibida no se puede leer");
        const Json* detalle = json_readers::field(d, "detalle");
        if (detalle && !detalle->is_array()) throw std::runtime_error("Las líneas de la devolución no se pueden leer");
        // Every line is read before anything is shown: a record that fails half-way
        // leaves the form as it was.
        std::vector<std::unique_ptr<DetalleRow>> leidas;
        // The cards have no parent yet, so the unique pointers own them: if the third line throws,
        // the two already read are freed.
        if (detalle)
            for (const Json& g : *detalle) leidas.emplace_back(DetalleRow::leer(g));

        state_.sucursales = std::move(sucursales);
        state_.clientes = devolucionClientesDe(pos);
        state_.sucursal = devolucionIdDe(d, "sucursal_id", "sucursal");
        state_.clienteId = devolucionIdDe(d, "cliente_id", "cliente");
        const Json* cliente = json_readers::field(d, "cliente");
        state_.clienteNombre = cliente && cliente->is_object() ? dt::campo(*cliente, "nombre") : QString();
        // A record without the customer's name shows the one of the loaded list.
        if (state_.clienteId && state_.clienteNombre.isEmpty()) {
            for (const Json& c : state_.clientes)
                if (dt::campo(c, "id") == *state_.clienteId) state_.clienteNombre = dt::campo(c, "nombre");
            // When the list has no name for the customer either, the button shows the id, for
            // example "Cliente #15".
            if (state_.clienteNombre.isEmpty()) state_.clienteNombre = QStringLiteral("Cliente #") + *state_.clienteId;
        }
        fecha_->setText(dt::fechaCorta(dt::campo(d, "fecha")));
        motivo_->setText(dt::campo(d, "motivo"));
        notas_->setPlainText(dt::campo(d, "notas"));
        limpiarLineas();
        // Ownership passes here from the unique pointer to the form page, through the layout.
        for (auto& row : leidas) agregarFila(row.release());
        // Gives a record without lines one blank card to fill in.
        if (detalles_.empty()) agregarFila(new DetalleRow(DetalleRow::Modo::Editar));
        state_.cargado = true;
    } catch (const std::exception& e) {
        if (!self) co_return;
        state_.errorCarga = dt::friendlyError(e, QStringLiteral("Error cargando devolución"));
        ToastService::show(this, state_.errorCarga, true);
    }
    // Reached after success and after failure. The flag has to go down before refresh, which
    // otherwise would keep the loading page in view.
    state_.busy = false;
    refresh();
    // Emitted when the load ends either way; state_.cargado tells whether the record was read.
    emit loaded();
}

QCoro::Task<void> DevolucionFormScreen::_buscarCliente() {
    if (state_.busy) co_return;
    QPointer<DevolucionFormScreen> self(this);
    QCoro::Task<std::optional<SeleccionarClienteDialog::Eleccion>> dialog =
        SeleccionarClienteDialog::elegir(this, state_.clientes);
    const std::optional<SeleccionarClienteDialog::Eleccion> eleccion = co_await std::move(dialog);
    // No choice means the dialog was left without picking, so the current customer and the lines
    // stay.
    if (!self || !eleccion) co_return;
    elegirCliente(eleccion->id, eleccion->nombre);
}

// Lists the customer's sales at the chosen branch for one card. Both must be set first, since the
// dialog is opened with their ids.
void DevolucionFormScreen::_buscarProducto(DetalleRow* row) {
    if (state_.busy || !row) return;
    if (!state_.sucursal) {
        ToastService::show(this, QStringLiteral("Seleccione primero la sucursal"), true);
        return;
    }
    if (!state_.clienteId || state_.clienteId->trimmed().isEmpty()) {
        state_.clienteError = QStringLiteral("Seleccione un cliente");
        refresh();
        ToastService::show(this, QStringLiteral("Seleccione un cliente para listar sus ventas"), true);
        return;
    }
    QSet<QString> tomadas;
    for (const DetalleRow* otra : detalles_)
        if (otra != row && otra->claveVenta()) tomadas.insert(*otra->claveVenta());
    auto* dialog = new SeleccionarVentaDialog(service_, state_.clienteId->toLongLong(), state_.sucursal->toLongLong(), tomadas, this, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The card is tracked by a guarded pointer, because the choice arrives later through a signal
    // and the card could be gone by then.
    QPointer<DetalleRow> guard(row);
    connect(dialog, &SeleccionarVentaDialog::elegida, this,
            [this, guard](const Json& linea, const QString& venta, const QString& titulo) {
                if (guard) guard->aplicarVenta(linea, venta, titulo);
                refresh();
            });
    ventaDialog_ = dialog;
    // Returns at once; the chosen line comes back through the elegida connection above.
    dialog->open();
}

// The checks run in stages, each ending the save with its own message: branch, field contents,
// customer, whole-number ids, then confirmation and at least one usable line. Nothing is sent and
// the busy state is not raised until they have passed.
QCoro::Task<void> DevolucionFormScreen::_guardar() {
    if (state_.busy || (edicion() && !state_.cargado)) co_return;
    QPointer<DevolucionFormScreen> self(this);
    state_.sucursalError.clear();
    state_.clienteError.clear();
    for (FormFieldRow* r : {fechaRow_, motivoRow_}) r->setError(QString());
    if (!state_.sucursal) {
        state_.sucursalError = QStringLiteral("Seleccione una sucursal");
        refresh();
        co_return;
    }
    bool ok = fechaRow_->validate();
    // The validator stands on the left of && so that it runs even after an earlier failure; every
    // field and card then shows its message in one go.
    ok = motivoRow_->validate() && ok;
    for (DetalleRow* row : detalles_) ok = row->validar() && ok;
    if (!ok) {
        refresh();
        co_return;
    }
    if (!state_.clienteId || state_.clienteId->trimmed().isEmpty()) {
        state_.clienteError = QStringLiteral("Seleccione un cliente");
        refresh();
        co_return;
    }
    // A branch or customer whose id is no whole number cannot be sent as one.
    const std::optional<qint64> sucursalId = json_readers::parseInteger(*state_.sucursal);
    const std::optional<qint64> clienteId = json_readers::parseInteger(*state_.clienteId);
    if (!sucursalId || !clienteId) {
        // The two ids are judged separately, so both messages can appear together.
        if (!sucursalId) state_.sucursalError = QStringLiteral("Sucursal inválida");
        if (!clienteId) state_.clienteError = QStringLiteral("Cliente inválido");
        refresh();
        co_return;
    }
    auto confirmar = guard_.confirmarEnvio(this);
    const bool enviar = co_await std::move(confirmar);
    // The wait for the confirmation lets other events run: the screen may have closed or another
    // operation may have started, so both are tested again.
    if (!self || !enviar || state_.busy) co_return;
    // Lines without a product give no object and are left out: two filled cards and one blank card
    // send two lines.
    Json lineas = Json::array();
    for (const DetalleRow* row : detalles_)
        if (std::optional<Json> o = row->lineaObjeto()) lineas.push_back(std::move(*o));
    if (lineas.empty()) {
        ToastService::show(this, QStringLiteral("Agregue al menos un producto"), true);
        refresh();
        co_return;
    }
    DevolucionDatos datos;
    datos.sucursalId = *sucursalId;
    datos.clienteId = *clienteId;
    // The fields are read after the confirmation, so the body carries the text as it stands at
    // that moment.
    datos.fecha = fecha_->text().trimmed();
    datos.motivo = motivo_->text().trimmed();
    if (!edicion() && datos.motivo.isEmpty()) datos.motivo = kMotivoPorDefecto;
    datos.notas = notas_->toPlainText().trimmed();
    datos.detalles = std::move(lineas);
    const Json body = DevolucionesService::cuerpo(datos);
    // busy locks the form against a second action, while saving puts the bar in the button; every
    // path that keeps the form open must lower both before refresh.
    state_.busy = true;
    state_.saving = true;
    refresh();
    Json reply;
    try {
        if (edicion()) {
            QCoro::Task<Json> request = service_.editarDevolucion(id_, body);
            reply = co_await std::move(request);
        } else {
            QCoro::Task<Json> request = service_.crearDevolucion(body);
            reply = co_await std::move(request);
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        guard_.fallo(this, e, dt::friendlyError(e, QStringLiteral("Error guardando devolución")));
        state_.busy = false;
        state_.saving = false;
        refresh();
        co_return;
    }
    if (!self) co_return;
    // A reply can carry a refusal without an exception: an "error" field is shown as the message
    // and the form stays open with its contents.
    const Json* error = reply.is_object() ? json_readers::field(reply, "error") : nullptr;
    if (error) {
        ToastService::show(this, dt::texto(*error), true);
        state_.busy = false;
        state_.saving = false;
        refresh();
        co_return;
    }
    // The flags stay up after an accepted save, so another click cannot send the return again
    // while the screen is being left.
    guard_.registrado();
    ToastService::show(this, edicion() ? QStringLiteral("Devolución actualizada") : QStringLiteral("Devolución creada"),
                       false, true);
    irADevoluciones();
}

void DevolucionFormScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool amplio = width() >= kAnchoAmplio;
    // Layouts are turned only when the width crosses the limit, not on each resize step. amplio_
    // is also what agregarFila gives to cards added later.
    if (amplio == amplio_) return;
    amplio_ = amplio;
    cabecera_->setDirection(amplio ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    for (DetalleRow* row : detalles_) row->setAmplio(amplio);
}

#include "moc_devolucion_form_screen.cpp"
