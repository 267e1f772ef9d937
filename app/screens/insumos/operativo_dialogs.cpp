/*
 * Builds the three dialogs of the operational inventory: the item form, the stock entry or exit,
 * and the movements table. A caller awaits a static run(), which creates the dialog, sets it to
 * delete itself on close, opens it and suspends until it ends. The first two run() calls answer
 * whether the dialog was accepted with its work done, through a shared flag that outlives the
 * dialog. Input goes from the widgets through the number and id readers of
 * InventarioOperativoScreen into the service call, and a dialog is accepted only after that call
 * has succeeded. The service is held by reference, so it must outlive the dialogs.
 */
#include "screens/insumos/operativo_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/insumos/inventario_operativo_screen.h"
#include "services/inventario_operativo_service.h"
#include "widgets/dialog_end_relay.h"
#include "widgets/form_field_row.h"
#include "widgets/rows_table_model.h"
#include "widgets/scroll_page.h"
#include "screens/stock/stock_dialog_support.h"

namespace sds = stock_dialog_support;
using OperativoScreen = InventarioOperativoScreen;

namespace {

// Starting text of a field. A new item (no value) and a stored null both give the fallback, so a
// null `cantidad_actual` shows "0" while a null `notas` shows an empty box.
QString textoOperativo(const std::optional<Json>& item, const char* key, const QString& fallback) {
    if (!item) return fallback;
    const Json& v = fieldOrNull(*item, key);
    return v.is_null() ? fallback : json_readers::textOrEmpty(v);
}

// The numeric flag is only a hint for on-screen keyboards. It blocks no characters, so the text
// still has to pass through `_numValue` when it is read.
QLineEdit* campoOperativo(QWidget* parent, bool numeric = false) {
    auto* e = new QLineEdit(parent);
    if (numeric) e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return e;
}

// "<none label>" first, then one entry per lookup row (its id by `_intValue`); a stored
// id that no row carries is added as "#<id>", so that it goes back unchanged.
QComboBox* comboOperativo(QWidget* parent, const QString& none, const Json& rows, std::optional<long long> chosen) {
    auto* c = new QComboBox(parent);
    // The invalid QVariant marks "nothing chosen", and elegidoOperativo() turns it into JSON null.
    // As the first entry it is also the current one when no id is stored.
    c->addItem(none, QVariant());
    for (const Json& r : rows) {
        const auto id = OperativoScreen::_intValue(fieldOrNull(r, "id"));
        // A row whose id is not an integer is still listed, but with the same invalid data as the
        // first entry, so choosing it sends null.
        c->addItem(json_readers::textOrEmpty(fieldOrNull(r, "nombre")), id ? QVariant(*id) : QVariant());
    }
    if (chosen) {
        // Both sides of the search hold a long long, so ids compare as numbers. With rows 3 and 5
        // and a stored 7, the search gives -1, "#7" is appended at index 3 (after the none entry,
        // 3 and 5) and selected, and reading the combo gives 7 again.
        int index = c->findData(QVariant(*chosen));
        if (index < 0) {
            c->addItem(QStringLiteral("#") + QString::number(*chosen), QVariant(*chosen));
            index = c->count() - 1;
        }
        c->setCurrentIndex(index);
    }
    return c;
}

// Counterpart of comboOperativo(): the current entry's id as a JSON integer, or null for an entry
// without one. The result goes straight into the request body.
Json elegidoOperativo(const QComboBox* c) {
    const QVariant v = c->currentData();
    if (!v.isValid()) return nullptr;
    return v.toLongLong();
}

}  // namespace

// Fills every field from the item, or with defaults when there is none. Whether `item_` holds a
// value is also what later makes guardar() update instead of create, so it must stay as it was
// given.
ItemOperativoDialog::ItemOperativoDialog(QWidget* parent, InventarioOperativoService& service,
                                         std::optional<Json> item, const Lookups& lookups)
    : EndingDialog(parent), service_(service), item_(std::move(item)) {
    const QString title = item_ ? QStringLiteral("Editar item") : QStringLiteral("Nuevo item operativo");
    setWindowTitle(title);
    setAccessibleName(title);
    auto* column = new QVBoxLayout(this);
    const ScrollPage page = makeScrollPage(this, Sideways::Never);
    QWidget* body = page.column;
    body->setFixedWidth(620);
    QVBoxLayout* form = page.layout;
    form->setContentsMargins(0, 0, 0, 0);

    nombre_ = campoOperativo(body);
    nombre_->setText(textoOperativo(item_, "nombre", QString()));
    nombreRow_ = new FormFieldRow(QStringLiteral("Nombre"), nombre_, body);
    // The name is the one field of this form with a validator. It tests the trimmed text, the same
    // form body() sends, so a name of spaces alone is refused.
    nombreRow_->setValidator(
        [this] { return nombre_->text().trimmed().isEmpty() ? QStringLiteral("Ingrese un nombre") : QString(); });
    form->addWidget(nombreRow_);
    presentacion_ = campoOperativo(body);
    presentacion_->setText(textoOperativo(item_, "presentacion", QString()));
    form->addWidget(new FormFieldRow(QStringLiteral("Presentación"), presentacion_, body));
    auto* pair = new QHBoxLayout();
    cantidad_ = campoOperativo(body, true);
    cantidad_->setText(textoOperativo(item_, "cantidad_actual", QStringLiteral("0")));
    minimo_ = campoOperativo(body, true);
    minimo_->setText(textoOperativo(item_, "stock_minimo", QStringLiteral("0")));
    pair->addWidget(new FormFieldRow(QStringLiteral("Cantidad actual"), cantidad_, body));
    pair->addWidget(new FormFieldRow(QStringLiteral("Stock mínimo"), minimo_, body));
    form->addLayout(pair);
    consumo_ = campoOperativo(body, true);
    consumo_->setText(textoOperativo(item_, "consumo_diario_promedio", QStringLiteral("0")));
    form->addWidget(new FormFieldRow(QStringLiteral("Consumo diario promedio"), consumo_, body));
    // Stored id of a lookup, read the same way as the ids of the rows so that the two can match. A
    // new item or an unreadable id gives none, which leaves the combo on its first entry.
    auto idDe = [this](const char* key) -> std::optional<long long> {
        return item_ ? OperativoScreen::_intValue(fieldOrNull(*item_, key)) : std::nullopt;
    };
    categoria_ = comboOperativo(body, QStringLiteral("Sin categoría"), lookups.categorias, idDe("categoria_operativa_id"));
    form->addWidget(new FormFieldRow(QStringLiteral("Categoría operativa"), categoria_, body));
    // Starts empty even when editing. Text typed here travels beside the combo's choice under a
    // key of its own, see body().
    nuevaCategoria_ = campoOperativo(body);
    form->addWidget(new FormFieldRow(QStringLiteral("Nueva categoría"), nuevaCategoria_, body));
    proveedor_ = comboOperativo(body, QStringLiteral("Sin proveedor"), lookups.proveedores, idDe("proveedor_id"));
    form->addWidget(new FormFieldRow(QStringLiteral("Proveedor operativo"), proveedor_, body));
    sucursal_ = comboOperativo(body, QStringLiteral("General"), lookups.sucursales, idDe("sucursal_id"));
    form->addWidget(new FormFieldRow(QStringLiteral("Sucursal"), sucursal_, body));
    notas_ = new QPlainTextEdit(body);
    notas_->setPlainText(textoOperativo(item_, "notas", QString()));
    // Room for two text lines plus 14 px: a line spacing of 16 gives 46 px.
    notas_->setFixedHeight(notas_->fontMetrics().lineSpacing() * 2 + 14);
    // Tab moves to the next field, where QPlainTextEdit would otherwise insert a tab character.
    notas_->setTabChangesFocus(true);
    form->addWidget(new FormFieldRow(QStringLiteral("Notas"), notas_, body));
    activo_ = new QCheckBox(QStringLiteral("Activo"), body);
    activo_->setAccessibleName(QStringLiteral("Activo"));
    // Only the JSON value false turns it off.
    const Json activo = item_ ? fieldOrNull(*item_, "activo") : Json();
    // A new item, and a stored one whose `activo` is missing or null, therefore starts checked.
    activo_->setChecked(!(activo.is_boolean() && !activo.get<bool>()));
    form->addWidget(activo_);
    page.scroll->setMinimumWidth(640);
    column->addWidget(page.scroll, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar"));
    // In a QDialog push buttons are auto-default, so Enter in a line edit would click one. With
    // both buttons turned off, Enter in a field neither cancels nor saves.
    cancelar_->setAutoDefault(false);
    guardar_ = new QPushButton(QStringLiteral("Guardar"), this);
    guardar_->setAccessibleName(QStringLiteral("Guardar"));
    guardar_->setProperty("variant", QStringLiteral("primary"));
    guardar_->setAutoDefault(false);
    buttons->addWidget(cancelar_);
    buttons->addWidget(guardar_);
    column->addLayout(buttons);
    connect(cancelar_, &QPushButton::clicked, this, &ItemOperativoDialog::reject);
    connect(guardar_, &QPushButton::clicked, this, [this] { guardar(); });
}

ItemOperativoDialog::~ItemOperativoDialog() { end(); }

// Cancel and Esc arrive here, and so does the window's close button through QDialog's close event.
// Returning early leaves the dialog visible, which makes Qt ignore that close event.
void ItemOperativoDialog::reject() {
    if (busy_) return;  // the save's answer must reach the user
    QDialog::reject();
}

// The flag is what guarantees the lock, since guardar() and reject() test it themselves; the
// disabled buttons show it to the user.
void ItemOperativoDialog::setBusy(bool busy) {
    busy_ = busy;
    guardar_->setEnabled(!busy);
    cancelar_->setEnabled(!busy);
}

// The request body for both create and update. Texts are trimmed, and a combo without a choice
// gives an explicit null instead of leaving its key out, so an update can carry the removal of a
// category, supplier or branch.
Json ItemOperativoDialog::body() const {
    Json b = Json::object();
    b["nombre"] = nombre_->text().trimmed().toStdString();
    b["presentacion"] = presentacion_->text().trimmed().toStdString();
    // The number keeps the kind that was typed: "12" is sent as the integer 12, "2.5" as a real,
    // and an empty field as 0.
    b["cantidad_actual"] = OperativoScreen::_numValue(cantidad_->text());
    b["consumo_diario_promedio"] = OperativoScreen::_numValue(consumo_->text());
    b["stock_minimo"] = OperativoScreen::_numValue(minimo_->text());
    b["categoria_operativa_id"] = elegidoOperativo(categoria_);
    b["proveedor_id"] = elegidoOperativo(proveedor_);
    b["sucursal_id"] = elegidoOperativo(sucursal_);
    b["notas"] = notas_->toPlainText().trimmed().toStdString();
    b["activo"] = activo_->isChecked();
    const QString nueva = nuevaCategoria_->text().trimmed();
    // The key is present only when a new category was typed. `categoria_operativa_id` is sent in
    // either case, so a body can hold both.
    if (!nueva.isEmpty()) b["categoria_nombre"] = nueva.toStdString();
    return b;
}

QCoro::Task<void> ItemOperativoDialog::guardar() {
    // The busy test comes first, so a second call during a save ends here without validating or
    // sending again.
    if (busy_ || !nombreRow_->validate()) co_return;
    // The dialog or its parent can be destroyed while the request is awaited. These pointers then
    // turn null, and members may be touched after the await only once `self` has been tested.
    QPointer<ItemOperativoDialog> self(this);
    QPointer<QWidget> context(parentWidget());
    setBusy(true);
    try {
        if (item_) {
            const auto id = OperativoScreen::_intValue(fieldOrNull(*item_, "id"));
            // Thrown inside the try, so an item without a usable id ends in the same toast as a
            // failed request, and nothing is sent.
            if (!id) throw JsonReadError(QStringLiteral("el item no tiene un id válido"));
            auto request = service_.actualizarItem(*id, body());
            co_await request;
        } else {
            auto request = service_.crearItem(body());
            co_await request;
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        // The message goes over the parent where it still exists, otherwise over the dialog.
        ToastService::show(context ? context.data() : self.data(),
                           QStringLiteral("Error guardando item: ") + apiErrorText(e),
                           true);
        // After a failure the form stays open with what was typed, and clearing the busy state
        // allows another attempt or a cancel.
        self->setBusy(false);
        co_return;
    }
    if (!self) co_return;
    // Must be set before accept(): that call emits accepted, and the handler in run() reads
    // saved() at that moment.
    saved_ = true;
    busy_ = false;
    accept();
}

QCoro::Task<bool> ItemOperativoDialog::run(QWidget* parent, InventarioOperativoService& service,
                                           std::optional<Json> item, Lookups lookups) {
    // Shared with the accepted handler because the dialog deletes itself on close and may be gone
    // when this coroutine resumes. Any ending without an accept leaves it false.
    auto result = std::make_shared<bool>(false);
    QPointer<ItemOperativoDialog> dialog(new ItemOperativoDialog(parent, service, std::move(item), lookups));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog.data(), &QDialog::accepted, dialog.data(), [result, d = dialog.data()] { *result = d->saved(); });
    dialog->open();
    // Waits only for an end still to come. If the dialog has already ended when open() returns,
    // the flag is final and is returned at once.
    if (!dialog->isEnded()) co_await DialogEndRelay::wait(dialog.data());
    co_return *result;
}

AjusteOperativoDialog::AjusteOperativoDialog(QWidget* parent, InventarioOperativoService& service, Json item,
                                             QString tipo)
    : StockMoveDialog(nullptr, parent), service_(service), item_(std::move(item)), tipo_(std::move(tipo)) {
    // Any type other than "entrada" gets the title and reason of an exit, while registrar() sends
    // `tipo_` exactly as it was passed in.
    const bool entrada = tipo_ == QLatin1String("entrada");
    QVBoxLayout* body =
        buildBody(entrada ? QStringLiteral("Registrar entrada") : QStringLiteral("Registrar salida"), 420, {}, {});
    setErrorPrefix(QStringLiteral("Error registrando movimiento: "));
    cantidad_ = campoOperativo(this, true);
    cantidadRow_ = new FormFieldRow(QStringLiteral("Cantidad"), cantidad_, this);
    // An empty or unreadable quantity counts as 0 and is refused like a typed 0; "0.5" passes. The
    // get<double>() accepts both the integer and the real that `_numValue` can return.
    cantidadRow_->setValidator([this] {
        return OperativoScreen::_numValue(cantidad_->text()).get<double>() <= 0
                   ? QStringLiteral("Ingrese una cantidad mayor a cero")
                   : QString();
    });
    motivo_ = campoOperativo(this);
    motivo_->setText(entrada ? QStringLiteral("Reposición de stock") : QStringLiteral("Consumo operativo"));
    motivoRow_ = new FormFieldRow(QStringLiteral("Motivo"), motivo_, this);
    motivoRow_->setValidator(
        [this] { return motivo_->text().trimmed().isEmpty() ? QStringLiteral("Ingrese un motivo") : QString(); });
    detalle_ = new QPlainTextEdit(this);
    detalle_->setFixedHeight(detalle_->fontMetrics().lineSpacing() * 2 + 14);
    detalle_->setTabChangesFocus(true);
    body->addWidget(cantidadRow_);
    body->addWidget(motivoRow_);
    body->addWidget(new FormFieldRow(QStringLiteral("Detalle"), detalle_, this));
    registrar_ = new QPushButton(QStringLiteral("Registrar"), this);
    addButtons(registrar_, [this] { registrar(); });
}

// Validates, copies the input and hands the request to submit() of StockMoveDialog as a function
// that starts it, together with the error text and a success step.
void AjusteOperativoDialog::registrar() {
    if (isBusy()) return;
    // Both rows are validated before the test, so that two wrong fields show their messages
    // together; a short-circuit would leave the second one unmarked.
    const bool cantidadOk = cantidadRow_->validate();
    const bool motivoOk = motivoRow_->validate();
    if (!cantidadOk || !motivoOk) return;
    const auto id = OperativoScreen::_intValue(fieldOrNull(item_, "id"));
    const Json cantidad = OperativoScreen::_numValue(cantidad_->text());
    const QString motivo = motivo_->text().trimmed();
    const QString detalle = detalle_->toPlainText();
    // The task works on copies and on this pointer, not on `this`, so it reads no widget or member
    // of the dialog while it runs.
    InventarioOperativoService* service = &service_;
    const QString tipo = tipo_;
    QPointer<AjusteOperativoDialog> self(this);
    auto send = [service, id, tipo, cantidad, motivo, detalle]() -> QCoro::Task<void> {
        // The inner lambda captures nothing and takes everything as parameters, which are copied
        // into the coroutine's frame. Captures would live in the lambda object instead and could
        // dangle once that object is gone and the coroutine resumes.
        return [](InventarioOperativoService* s, std::optional<long long> id, QString tipo, Json cantidad,
                  QString motivo, QString detalle) -> QCoro::Task<void> {
            // Checked inside the task, so that a bad id surfaces as a failure of the task, like
            // one from the service.
            if (!id) throw JsonReadError(QStringLiteral("el item no tiene un id válido"));
            auto request = s->ajustarStock(*id, tipo, cantidad, motivo, detalle);
            co_await request;
        }(service, id, tipo, cantidad, motivo, detalle);
    };
    // Holds the dialog weakly, so the step does nothing if the dialog is gone by the time it is
    // called.
    auto done = [self](QWidget*) {
        if (self) self->saved_ = true;
    };
    submit(send, QStringLiteral("No se pudo registrar el movimiento"), done);
}

QCoro::Task<bool> AjusteOperativoDialog::run(QWidget* parent, InventarioOperativoService& service, Json item,
                                             QString tipo) {
    auto result = std::make_shared<bool>(false);
    QPointer<AjusteOperativoDialog> dialog(new AjusteOperativoDialog(parent, service, std::move(item), tipo));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Being accepted is enough for true here; `saved_` is not consulted.
    connect(dialog.data(), &QDialog::accepted, dialog.data(), [result] { *result = true; });
    dialog->open();
    if (!dialog->isEnded()) co_await DialogEndRelay::wait(dialog.data());
    co_return *result;
}

MovimientosOperativoDialog::MovimientosOperativoDialog(QWidget* parent, const QString& nombre, const Json& movimientos)
    : EndingDialog(parent) {
    const QString title = QStringLiteral("Movimientos de ") + nombre;
    setWindowTitle(title);
    setAccessibleName(title);
    auto* column = new QVBoxLayout(this);
    auto* body = new QWidget(this);
    body->setFixedWidth(760);
    auto* inner = new QVBoxLayout(body);
    inner->setContentsMargins(0, 0, 0, 0);
    // Anything that is not a filled array, null included, gives the sentence in place of an empty
    // table.
    if (!movimientos.is_array() || movimientos.empty()) {
        inner->addWidget(new QLabel(QStringLiteral("Sin movimientos registrados"), body));
    } else {
        // Owned by the dialog, since setModel() does not take ownership.
        auto* model = new RowsTableModel(this);
        // Makes the reader of one column. It keeps the bare pointers, so key and fallback must be
        // string literals or live as long as the model. A null amount shows "0", a null text shows
        // blank.
        auto cell = [](const char* key, const char* fallback) {
            return [key, fallback](const Json& r) {
                const Json& v = fieldOrNull(r, key);
                return v.is_null() ? QString::fromUtf8(fallback) : json_readers::textOrEmpty(v);
            };
        };
        model->setColumns({{QStringLiteral("Fecha"), cell("fecha", "")},
                           {QStringLiteral("Tipo"), cell("tipo", "")},
                           {QStringLiteral("Cantidad"), cell("cantidad", "0")},
                           {QStringLiteral("Anterior"), cell("stock_anterior", "0")},
                           {QStringLiteral("Nuevo"), cell("stock_nuevo", "0")},
                           {QStringLiteral("Usuario"), cell("usuario_nombre", "")},
                           {QStringLiteral("Motivo"), cell("motivo", "")}});
        model->setRows(movimientos);
        auto* table = new QTableView(body);
        table->setObjectName(QStringLiteral("MovimientosOperativos"));
        table->setAccessibleName(QStringLiteral("Movimientos"));
        table->setModel(model);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setMinimumHeight(320);
        inner->addWidget(table);
    }
    column->addWidget(body);
    addCloseRow(column);
}

// Takes name and movements by value, so the coroutine holds its own copies whatever the caller
// does with its own. It completes when the dialog ends and reports no result.
QCoro::Task<void> MovimientosOperativoDialog::run(QWidget* parent, QString nombre, Json movimientos) {
    QPointer<MovimientosOperativoDialog> dialog(new MovimientosOperativoDialog(parent, nombre, movimientos));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    if (!dialog->isEnded()) co_await DialogEndRelay::wait(dialog.data());
}

#include "moc_operativo_dialogs.cpp"
