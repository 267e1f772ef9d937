/*
 * Form that gathers several stock movements between two branches and sends them as one request.
 * The handlers change state_, and refreshParametros and _buildDetallesTable then copy it into the
 * widgets, which are not read back when sending. Branches and company load first, and adding or
 * sending stays disabled until both have arrived. Lines are edited in a dialog and written back
 * whole; _guardar checks them, asks for confirmation and sends requestBody. Coroutines that touch
 * the screen after a wait hold a QPointer to it, because it may be destroyed meanwhile.
 */
#include "screens/transferencias/transferencia_inventario_masiva_screen.h"
#include "core/honduras_clock.h"

#include <limits>

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/date_format.h"
#include "core/formatters.h"
#include "core/http_client.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/empresas_model.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "screens/transferencias/transfer_detalle_dialog.h"
#include "services/transferencia_inventario_service.h"
#include "screens/transferencias/transferencia_empresa.h"
#include "utils/theme_style.h"
#include "widgets/title_bar.h"
#include "widgets/busy_indicator.h"
#include "widgets/retry_bar.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/dialog_end_relay.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "screens/stock/stock_dialog_support.h"
#include "widgets/table_cards_view.h"
#include "widgets/scroll_page.h"

namespace sds = stock_dialog_support;

namespace {

QString masivaCell(const Json& row, const char* key) { return json_readers::textOrEmpty(fieldOrNull(row, key)); }

QLabel* masivaBoldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

}  // namespace

TransferenciaInventarioMasivaScreen::TransferenciaInventarioMasivaScreen(TransferenciaInventarioService& service,
                                                                         QWidget* parent, Clock now)
    : QWidget(parent), service_(service), now_(std::move(now)) {
    // A caller may pass its own clock; without one, the Honduras clock gives both the initial date
    // and the picker's range.
    if (!now_) now_ = [] { return HondurasClock::now(); };
    state_.fecha = now_();
    // The widgets must exist before the calls that follow: both refreshes write into them, and
    // _cargarContexto uses the retry bar before its first wait.
    buildUi();
    refreshParametros();
    _buildDetallesTable();
    // The returned task is dropped on purpose of flow: the coroutine starts at once and continues
    // by itself when the replies arrive, ending with contextoLoaded.
    _cargarContexto();
}

TransferenciaInventarioMasivaScreen::~TransferenciaInventarioMasivaScreen() = default;

void TransferenciaInventarioMasivaScreen::buildUi() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const BackTitleBar bar = makeBackTitleBar(QStringLiteral("Transferencia Masiva"), this);
    bar.row->setContentsMargins(12, 8, 12, 0);
    back_ = bar.back;
    outer->addLayout(bar.row);
    connect(back_, &QToolButton::clicked, this, [] { Navigator::back(QStringLiteral("/productos")); });
    // The branches' (or the company's) failed read, with "Reintentar": no line can be
    // added nor sent until they have loaded.
    contextoFallo_ = new RetryBar(this);
    contextoFallo_->setContentsMargins(12, 0, 12, 0);
    outer->addWidget(contextoFallo_);
    connect(contextoFallo_, &RetryBar::retryRequested, this, [this] { _cargarContexto(); });

    stack_ = new QStackedWidget(this);
    const ScrollPage form = makeScrollPage(stack_);
    // The form must be the first page: _guardar returns to it by index 0.
    stack_->addWidget(form.scroll);
    QWidget* page = form.column;
    QVBoxLayout* col = form.layout;
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);

    // The parameters card.
    auto* card = new QFrame(page);
    card->setFrameShape(QFrame::StyledPanel);
    auto* cc = new QVBoxLayout(card);
    cc->setContentsMargins(14, 12, 14, 14);
    cc->addWidget(masivaBoldLabel(QStringLiteral("Parámetros de transferencia"), card));
    auto* sucursales = new QHBoxLayout();
    origen_ = new QComboBox(card);
    origen_->setPlaceholderText(QStringLiteral("Sucursal origen"));
    origenRow_ = new FormFieldRow(QStringLiteral("Sucursal origen"), origen_, card);
    destino_ = new QComboBox(card);
    destino_->setPlaceholderText(QStringLiteral("Sucursal destino"));
    destinoRow_ = new FormFieldRow(QStringLiteral("Sucursal destino"), destino_, card);
    sucursales->addWidget(origenRow_, 1);
    sucursales->addWidget(destinoRow_, 1);
    cc->addLayout(sucursales);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // refreshing the combos does not come back here. It also fires when the current branch is
    // chosen again, which clears the items as well.
    connect(origen_, &QComboBox::activated, this, [this](int i) { elegirOrigen(origen_->itemData(i).toString()); });
    connect(destino_, &QComboBox::activated, this, [this](int i) { elegirDestino(destino_->itemData(i).toString()); });
    fecha_ = new QLineEdit(card);
    // Typing is blocked, so the date changes only through the picker and stays within its range.
    fecha_->setReadOnly(true);
    fecha_->setMaximumWidth(260);
    auto* calendario = fecha_->addAction(
        MaterialIcons::icon(QStringLiteral("calendar_today"), palette().color(QPalette::Text), 18), QLineEdit::TrailingPosition);
    connect(calendario, &QAction::triggered, this, [this] { elegirFecha(); });
    // Sends the field's clicks and keys through eventFilter, since a read-only line edit has no
    // signal for a plain click.
    fecha_->installEventFilter(this);
    cc->addWidget(new FormFieldRow(QStringLiteral("Fecha"), fecha_, card));
    col->addWidget(card);

    // The lines.
    auto* head = new QHBoxLayout();
    head->addWidget(masivaBoldLabel(QStringLiteral("Detalles"), page), 1);
    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18),
                               QStringLiteral("Agregar línea"), page);
    agregar_->setAccessibleName(QStringLiteral("Agregar línea"));
    agregar_->setAutoDefault(false);
    head->addWidget(agregar_);
    col->addLayout(head);
    connect(agregar_, &QPushButton::clicked, this, [this] { _abrirDialogoDetalle(); });

    sinDetalles_ = new QFrame(page);
    sinDetalles_->setFrameShape(QFrame::StyledPanel);
    auto* sd = new QVBoxLayout(sinDetalles_);
    auto* sinTexto = new QLabel(QStringLiteral("Sin detalles agregados"), sinDetalles_);
    sinTexto->setAlignment(Qt::AlignCenter);
    sd->addWidget(sinTexto);
    col->addWidget(sinDetalles_);

    // The column keys must match those that _buildDetallesTable writes into each row; the cells
    // hold display text, not the values that are sent.
    model_ = new RowsTableModel(this);
    model_->setColumns({
        {QStringLiteral("Tipo"), [](const Json& r) { return masivaCell(r, "tipo"); }},
        {QStringLiteral("Item"), [](const Json& r) { return masivaCell(r, "item"); }},
        {QStringLiteral("Disponible"), [](const Json& r) { return masivaCell(r, "disponible"); }},
        {QStringLiteral("Cantidad"), [](const Json& r) { return masivaCell(r, "cantidad"); }},
    });
    // The action names are also the commands that accion compares, so renaming one here means
    // renaming it there and in buildCard.
    model_->setActions(QStringLiteral("Acciones"), [](const Json&) {
        return QList<RowAction>{{QStringLiteral("Editar"), true, QStringLiteral("edit")},
                                {QStringLiteral("Eliminar"), true, QStringLiteral("delete"), currentThemeColors().error}};
    });
    view_ = new TableCardsView(model_, page);
    view_->setFitToContent(true);
    QTableView* table = view_->table();
    table->setAccessibleName(QStringLiteral("Detalles"));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Four widths for the data columns and a last one for the actions; together they take 760
    // pixels.
    const int widths[] = {130, 260, 150, 120, 100};
    for (int c = 0; c < 5; ++c) table->setColumnWidth(c, widths[c]);
    // Cards are built from state_.detalles by row number, so the model's rows must keep the same
    // order as the lines.
    view_->setCardFactory([this](int row, QWidget* parent) { return buildCard(row, parent); });
    col->addWidget(view_);
    connect(view_->delegate(), &RowActionsDelegate::actionTriggered, this,
            [this](int row, const QString& name) { accion(row, name); });

    transferir_ = new QPushButton(MaterialIcons::icon(QStringLiteral("swap_horiz"), QColor(Qt::white), 18),
                                  QStringLiteral("Transferir todo"), page);
    transferir_->setAccessibleName(QStringLiteral("Transferir todo"));
    transferir_->setProperty("variant", QStringLiteral("primary"));
    transferir_->setAutoDefault(false);
    col->addWidget(transferir_);
    col->addStretch();
    connect(transferir_, &QPushButton::clicked, this, [this] { _guardar(); });

    busyPage_ = busy_indicator::makePage(stack_, 240, QStringLiteral("Transfiriendo"));
    // Shown in place of the form while a transfer is being sent, which also keeps the lines out of
    // reach.
    stack_->addWidget(busyPage_);
    outer->addWidget(stack_, 1);
}

QLabel* TransferenciaInventarioMasivaScreen::origenErrorLabel() const { return origenRow_->errorLabel(); }
QLabel* TransferenciaInventarioMasivaScreen::destinoErrorLabel() const { return destinoRow_->errorLabel(); }
bool TransferenciaInventarioMasivaScreen::showsBusy() const { return stack_->currentWidget() == busyPage_; }
bool TransferenciaInventarioMasivaScreen::showsTable() const { return view_->isWide(); }

// Widgets of the view that are not record cards are left out, so the list may be shorter than the
// view's own.
QList<RecordCard*> TransferenciaInventarioMasivaScreen::cards() const {
    QList<RecordCard*> out;
    for (QWidget* w : view_->cards())
        if (auto* c = qobject_cast<RecordCard*>(w)) out << c;
    return out;
}

void TransferenciaInventarioMasivaScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth();
}

void TransferenciaInventarioMasivaScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Before it is placed in its window the screen may be its own window(), so the width is read
    // again when it is shown.
    applyWidth();
}

bool TransferenciaInventarioMasivaScreen::eventFilter(QObject* watched, QEvent* event) {
    // A tap on the date field (or Enter or Space on it) opens the picker.
    if (watched == fecha_) {
        // The release is used rather than the press, so the picker opens once the click is
        // complete.
        const bool tap = event->type() == QEvent::MouseButtonRelease;
        bool key = false;
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            key = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space;
        }
        if (tap || key) {
            elegirFecha();
            // The event stops here, so the line edit does not handle the same click or key; other
            // keys go on to the normal handling.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TransferenciaInventarioMasivaScreen::applyWidth() {
    // The window's width decides (the shell's drawer takes some of the screen's own).
    const int ancho = window()->width() >= kAnchoTabla ? 1 : 0;
    // A resize that stays on the same side of kAnchoTabla changes nothing, so dragging the window
    // does not set the layout again at each step.
    if (ancho == anchoAplicado_) return;
    anchoAplicado_ = ancho;
    // Takes the decision away from the view's own width: a breakpoint of 0 keeps the table at any
    // width, and the largest int keeps the cards.
    view_->setBreakpoint(ancho ? 0 : std::numeric_limits<int>::max());
    view_->table()->setMinimumWidth(ancho ? kTablaMinima : 0);
}

// Copies branches, choices, errors and date from state_ to the widgets. It can be called after any
// change, even before the branches have loaded, when the combos are simply empty.
void TransferenciaInventarioMasivaScreen::refreshParametros() {
    auto fill = [this](QComboBox* combo, const QString& chosen) {
        const QSignalBlocker block(combo);
        // The entries are rebuilt only when their number differs from the state's, so ordinary
        // refreshes leave them alone.
        if (combo->count() != int(state_.sucursales.size())) {
            combo->clear();
            for (const Json& s : state_.sucursales) {
                const QString id = json_readers::textOrEmpty(fieldOrNull(s, "id"));
                const Json& nombre = fieldOrNull(s, "nombre");
                // The id travels as the entry's data: the handlers pass it on and findData looks
                // it up below. A branch 7 with a null name is shown as "Sucursal 7".
                combo->addItem(nombre.is_null() ? QStringLiteral("Sucursal ") + id : json_readers::textOrEmpty(nombre), id);
            }
        }
        // Index -1 selects nothing and lets the placeholder show; findData also gives -1 for an id
        // that is not in the list.
        combo->setCurrentIndex(chosen.isEmpty() ? -1 : combo->findData(chosen));
    };
    fill(origen_, state_.origen);
    fill(destino_, state_.destino);
    origenRow_->setError(state_.origenError);
    destinoRow_->setError(state_.destinoError);
    fecha_->setText(formatDateDMY(state_.fecha));
}

// Loads the branches and then the company, one after the other; also run again by the retry bar.
// Either failure ends in the same catch and leaves the retry available.
QCoro::Task<void> TransferenciaInventarioMasivaScreen::_cargarContexto() {
    QPointer<TransferenciaInventarioMasivaScreen> self(this);
    TransferenciaInventarioService& service = service_;
    contextoFallo_->setRetrying(true);
    try {
        QCoro::Task<Json> sucursalesTask = service.obtenerSucursales();
        const Json sucursales = co_await std::move(sucursalesTask);
        // The screen may have been closed during the wait; nothing of it may be used before this
        // test.
        if (!self) co_return;
        QCoro::Task<Json> empresaTask = transferencias::leerEmpresa(service.client());
        const Json record = co_await std::move(empresaTask);
        if (!self) co_return;
        // The state is written only after both replies have arrived, so a failed company read does
        // not leave branches without their company data.
        state_.sucursales = Json::array();
        // A branch whose id gives no integer could not be sent: it is not offered.
        for (const Json& s : sucursales)
            if (s.is_object() && transferencias::idEntero(fieldOrNull(s, "id"))) state_.sucursales.push_back(s);
        state_.actividad = json_readers::textOrEmpty(fieldOrNull(record, "actividad_economica")).trimmed();
        state_.restaurante = empresas_model::esRestaurante(record);
        contextoCargado_ = true;
        contextoFallo_->setError(QString());
        refreshParametros();
        // The form opens with one blank line to fill in; lines that are already there are kept as
        // they are.
        if (state_.detalles.isEmpty()) _agregarDetalle();
    } catch (const std::exception& e) {
        // An exception can also arrive after the screen is gone, so the test is needed here as
        // well as after each wait.
        if (!self) co_return;
        const QString texto = _friendlyError(e, QStringLiteral("Error cargando sucursales"));
        ToastService::show(this, texto, true);
        contextoFallo_->setError(texto);
    }
    contextoFallo_->setRetrying(false);
    // Runs after success and failure alike, because it also enables the buttons according to
    // contextoCargado_.
    _buildDetallesTable();
    emit contextoLoaded();
}

// The lines' items and stock belong to the previous origin, so they are dropped with it; each line
// stays in the list with its type.
void TransferenciaInventarioMasivaScreen::elegirOrigen(const QString& id) {
    state_.origen = id;
    state_.origenError.clear();
    _limpiarItemsSeleccionados();
    refreshParametros();
}

// The stock shown is the origin's, so the lines stay untouched. Whether both branches are the same
// is checked on saving.
void TransferenciaInventarioMasivaScreen::elegirDestino(const QString& id) {
    state_.destino = id;
    state_.destinoError.clear();
    refreshParametros();
}

// With a clock in 2024 the picker runs from 1 January 2022 to 1 January 2025.
QDate TransferenciaInventarioMasivaScreen::fechaMinima() const { return QDate(now_().date().year() - 2, 1, 1); }
QDate TransferenciaInventarioMasivaScreen::fechaMaxima() const { return QDate(now_().date().year() + 1, 1, 1); }

QCoro::Task<void> TransferenciaInventarioMasivaScreen::elegirFecha() {
    QPointer<TransferenciaInventarioMasivaScreen> self(this);
    QCoro::Task<std::optional<QDate>> pick = DatePickerDialog::pick(this, state_.fecha.date(), fechaMinima(), fechaMaxima());
    const std::optional<QDate> fecha = co_await std::move(pick);
    // No date means the picker was dismissed, and the previous date stays.
    if (!self || !fecha) co_return;
    // The time becomes midnight in the same time specification; requestBody sends only the date
    // part.
    state_.fecha = QDateTime(*fecha, QTime(0, 0), state_.fecha.timeSpec());
    refreshParametros();
}

// A new line has no item, so reglaGuardado refuses to save until it is filled in or removed.
void TransferenciaInventarioMasivaScreen::_agregarDetalle() {
    state_.detalles.append(_TransferDetalleRow{});
    _buildDetallesTable();
}

void TransferenciaInventarioMasivaScreen::_eliminarDetalle(int index) {
    if (index < 0 || index >= state_.detalles.size()) return;
    state_.detalles.removeAt(index);
    _buildDetallesTable();
}

void TransferenciaInventarioMasivaScreen::_limpiarItemsSeleccionados() {
    // The quantity goes too, since it was entered against the stock of the item being removed.
    for (_TransferDetalleRow& l : state_.detalles) l = l.sinItem();
    _buildDetallesTable();
}

QString TransferenciaInventarioMasivaScreen::_disponibleText(const _TransferDetalleRow& linea) {
    if (!linea.disponible) return QStringLiteral("-");
    return transferencias::cantidadConUnidad(*linea.disponible, linea.unidad);
}

// Also reads the stock of a search result for desdeResultado. A text that does not read counts as
// 0, which means no stock, not an unlimited one.
double TransferenciaInventarioMasivaScreen::_toDouble(const Json& value) {
    if (value.is_number()) return value.get<double>();
    // Read from the text as it is: a decimal comma does not read.
    return Formatters::_toDouble(json_readers::textOrEmpty(value)).value_or(0.0);
}

// Rebuilds the table's rows from the lines and sets what is visible and enabled. Every change to
// state_.detalles must be followed by this call, or rows and lines no longer share the same
// indexes.
void TransferenciaInventarioMasivaScreen::_buildDetallesTable() {
    Json rows = Json::array();
    for (const _TransferDetalleRow& l : state_.detalles) {
        // The dashes are for display only; the line itself keeps its missing item or empty
        // quantity, which the rules then detect.
        rows.push_back({{"tipo", l.tipo.toStdString()},
                        {"item", l.itemNombre.value_or(QStringLiteral("-")).toStdString()},
                        {"disponible", _disponibleText(l).toStdString()},
                        {"cantidad", (l.cantidadText.isEmpty() ? QStringLiteral("-") : l.cantidadText).toStdString()}});
    }
    model_->setRows(std::move(rows));
    const bool vacio = state_.detalles.isEmpty();
    // Before the branches have loaded there are no lines to speak of, only the failed read.
    sinDetalles_->setVisible(vacio && contextoCargado_);
    // With no lines the view gives way to the notice, so the two are never visible together.
    view_->setVisible(!vacio);
    agregar_->setEnabled(contextoCargado_);
    transferir_->setEnabled(contextoCargado_);
}

QWidget* TransferenciaInventarioMasivaScreen::buildCard(int row, QWidget* parent) {
    // The view asks by row number, which may not match a line; such a row gets no card.
    if (row < 0 || row >= state_.detalles.size()) return nullptr;
    const _TransferDetalleRow& l = state_.detalles[row];
    auto* card = new RecordCard(l.itemNombre.value_or(QStringLiteral("Sin item seleccionado")), parent);
    card->setTrailingChip(l.tipo);
    card->addLine(QStringLiteral("Disponible: ") + _disponibleText(l));
    card->addLine(QStringLiteral("Cantidad: ") + (l.cantidadText.isEmpty() ? QStringLiteral("-") : l.cantidadText));
    card->addButton({QStringLiteral("Editar"), true, QStringLiteral("edit")}, RecordCard::ButtonStyle::Text);
    card->addButton({QStringLiteral("Eliminar"), true, QStringLiteral("delete"), currentThemeColors().error},
                    RecordCard::ButtonStyle::Text);
    // The card keeps its row number, not the line, so it is valid only until the next rebuild.
    connect(card, &RecordCard::actionTriggered, this, [this, row](const QString& name) {
        // Later: removing a line rebuilds the cards, this one included.
        QTimer::singleShot(0, this, [this, row, name] { accion(row, name); });
    });
    return card;
}

void TransferenciaInventarioMasivaScreen::accion(int row, const QString& name) {
    // The index is checked again because a card's action runs later, when the lines may have
    // changed; during a send the lines are left alone.
    if (row < 0 || row >= state_.detalles.size() || state_.saving) return;
    if (name == QLatin1String("Editar")) _abrirDialogoDetalle(row);
    else if (name == QLatin1String("Eliminar")) _eliminarDetalle(row);
}

// The texts are taken by value so that they live in the coroutine across the wait, whatever the
// dialog does with its own copies.
QCoro::Task<Json> TransferenciaInventarioMasivaScreen::_buscarItems(QString texto, QString tipo) {
    const std::optional<qint64> origen = json_readers::parseInteger(state_.origen);
    // Without a readable origin there is no stock to search, so the result is an empty list and no
    // request is made.
    if (state_.origen.isEmpty() || !origen) co_return Json::array();
    TransferenciaInventarioService& service = service_;
    // Nothing of the screen is touched after the reply: it may be gone by then.
    if (tipo == QLatin1String("Producto")) {
        QCoro::Task<Json> request = service.buscarProductos(*origen, texto);
        co_return co_await std::move(request);
    }
    QCoro::Task<Json> request = service.buscarIngredientes(*origen, texto);
    co_return co_await std::move(request);
}

QCoro::Task<void> TransferenciaInventarioMasivaScreen::_abrirDialogoDetalle(std::optional<int> index) {
    // The search needs the origin branch, so the dialog does not open without one.
    if (state_.origen.isEmpty()) {
        ToastService::show(this, QStringLiteral("Seleccione primero la sucursal origen"), true);
        co_return;
    }
    if (index && (*index < 0 || *index >= state_.detalles.size())) co_return;
    QPointer<TransferenciaInventarioMasivaScreen> self(this);
    // A copy: cancelling the dialog leaves the stored line as it was. Without an index the dialog
    // starts from a blank line.
    const _TransferDetalleRow inicial = index ? state_.detalles[*index] : _TransferDetalleRow{};
    // The captured screen stays valid for the search because the dialog is its child and is
    // destroyed with it.
    TransferDetalleDialog::Search search = [this](QString texto, QString tipo) { return _buscarItems(texto, tipo); };
    QPointer<TransferDetalleDialog> dialog =
        new TransferDetalleDialog(inicial, index.has_value(), _esRestaurante(), std::move(search), this);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    QCoro::Task<void> waiting = DialogEndRelay::wait(dialog.data());
    co_await std::move(waiting);
    // The dialog is gone if the screen was destroyed while it was open, so its result must not be
    // read.
    if (!dialog) co_return;
    const bool confirmado = dialog->result() == QDialog::Accepted;
    // Copied before the dialog is released, since resultado returns a reference into it.
    const _TransferDetalleRow linea = dialog->resultado();
    dialog->deleteLater();
    if (!self || !confirmado) co_return;
    // With an index the line is replaced in place; without one it is added at the end.
    aplicarDetalle(index, linea);
}

void TransferenciaInventarioMasivaScreen::aplicarDetalle(std::optional<int> index, const _TransferDetalleRow& linea) {
    if (index) {
        // The lines may have changed while the dialog was open; an index that no longer exists
        // drops the edit.
        if (*index < 0 || *index >= state_.detalles.size()) return;
        state_.detalles[*index] = linea;
    } else {
        state_.detalles.append(linea);
    }
    _buildDetallesTable();
}

// Builds the request from the state. A product line with item id "15" and quantity "2,5" becomes
// tipo "Producto", referencia_id 15 and cantidad 2.5. The zeros stand in for values that do not
// read, so _guardar runs its rules first.
Json TransferenciaInventarioMasivaScreen::requestBody() const {
    Json detalles = Json::array();
    for (const _TransferDetalleRow& l : state_.detalles) {
        Json d = Json::object();
        d["tipo"] = l.tipo.toStdString();
        d["referencia_id"] = json_readers::parseInteger(l.itemId.value_or(QString())).value_or(0);
        d["cantidad"] = transferencias::leerCantidad(l.cantidadText).value_or(0.0);
        detalles.push_back(std::move(d));
    }
    Json body = Json::object();
    body["sucursal_origen_id"] = json_readers::parseInteger(state_.origen).value_or(0);
    body["sucursal_destino_id"] = json_readers::parseInteger(state_.destino).value_or(0);
    // The server gets an ISO date without a time, unlike the day-first form shown in the field.
    body["fecha"] = state_.fecha.date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    body["detalles"] = std::move(detalles);
    return body;
}

// Checks, confirms and sends, in that order. Apart from a call during a send or a screen destroyed
// while waiting, each way out emits saveEnded.
QCoro::Task<void> TransferenciaInventarioMasivaScreen::_guardar() {
    // A second press during a send does nothing, so the same lines are not sent twice at once.
    if (state_.saving) co_return;
    state_.origenError = state_.origen.isEmpty() ? QStringLiteral("Requerido") : QString();
    state_.destinoError = state_.destino.isEmpty() ? QStringLiteral("Requerido") : QString();
    // Compared only when an origin is chosen, so two empty fields keep their "Requerido" message.
    if (!state_.origen.isEmpty() && state_.origen == state_.destino)
        state_.destinoError = QStringLiteral("Debe ser diferente a origen");
    refreshParametros();
    QString problema;
    if (!state_.origenError.isEmpty() || !state_.destinoError.isEmpty())
        problema = QStringLiteral("Complete las sucursales requeridas");
    else if (state_.detalles.isEmpty())
        problema = QStringLiteral("Agregue al menos un detalle");
    // Stops at the first line with a problem, so one message is shown at a time.
    for (int i = 0; problema.isEmpty() && i < state_.detalles.size(); ++i)
        problema = transferencias::reglaGuardado(state_.detalles[i]);
    // Sums are checked only after each line has passed by itself, so every quantity is known to
    // read as a positive number by now.
    if (problema.isEmpty()) problema = transferencias::reglaSuma(state_.detalles);
    if (!problema.isEmpty()) {
        ToastService::show(this, problema, true);
        emit saveEnded();
        co_return;
    }
    QPointer<TransferenciaInventarioMasivaScreen> self(this);
    auto confirmar = guard_.confirmarEnvio(this);
    const bool enviar = co_await std::move(confirmar);
    if (!self) co_return;
    // The form stays usable until saving is set, so another press may have started a send while
    // the confirmation was open; this one then gives way.
    if (!enviar || state_.saving) {
        emit saveEnded();
        co_return;
    }
    // Built after the confirmation, so it holds the state as it is at that moment.
    Json body = requestBody();
    // Set before the request starts, so that accion and a new _guardar are refused for the whole
    // wait.
    state_.saving = true;
    stack_->setCurrentWidget(busyPage_);
    try {
        QCoro::Task<Json> request = service_.transferirMasivo(std::move(body));
        const Json reply = co_await std::move(request);
        if (!self) co_return;
        // The guard is told of each outcome: registrado here after a reply, fallo below after an
        // exception.
        guard_.registrado();
        const Json& message = fieldOrNull(reply, "message");
        ToastService::show(this, message.is_null() ? QStringLiteral("Transferencia masiva realizada") : json_readers::textOrEmpty(message),
                           false, true);
        // Only the lines start over, with one blank line; branches and date stay for the next
        // transfer.
        state_.detalles.clear();
        _agregarDetalle();
    } catch (const std::exception& e) {
        if (!self) co_return;
        // The lines are kept after a failure, so the user can correct them or send again without
        // typing them anew.
        guard_.fallo(this, e, _friendlyError(e, QStringLiteral("Error al transferir")));
    }
    // Reached after success and failure alike; without it the form would stay behind the busy page
    // and refuse further sends.
    state_.saving = false;
    stack_->setCurrentIndex(0);
    emit saveEnded();
}

// Picks the most specific text available: a field error, the body's message, the error's own
// message, what(), and last the fallback. A body with errors {"fecha": ["Fecha inválida"]} and
// message "Error" gives "Fecha inválida".
QString TransferenciaInventarioMasivaScreen::_friendlyError(const std::exception& error, const QString& fallback) {
    if (const auto* http = dynamic_cast<const HttpError*>(&error)) {
        if (http->body.is_object()) {
            const Json& errors = fieldOrNull(http->body, "errors");
            if (errors.is_object())
                for (auto it = errors.begin(); it != errors.end(); ++it) {
                    const Json& v = it.value();
                    QString text;
                    // A field may hold a list of texts, of which the first is used, or a single
                    // text; a blank one is passed over and the next field is tried.
                    if (v.is_array() && !v.empty()) text = json_readers::textOrEmpty(v[0]).trimmed();
                    else if (v.is_string()) text = json_readers::textOrEmpty(v).trimmed();
                    if (!text.isEmpty()) return text;
                }
            const QString message = json_readers::textOrEmpty(fieldOrNull(http->body, "message")).trimmed();
            if (!message.isEmpty()) return message;
        }
        const QString own = http->message.trimmed();
        if (!own.isEmpty()) return own;
    }
    // Reached by errors that are not HTTP errors, and by HTTP errors whose texts are all blank.
    const QString text = QString::fromUtf8(error.what()).trimmed();
    return text.isEmpty() ? fallback : text;
}

#include "moc_transferencia_inventario_masiva_screen.cpp"
