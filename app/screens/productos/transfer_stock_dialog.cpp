/*
 * Runs one stock transfer as a window-modal dialog driven by coroutines. During static
 * initialization it registers show() with stock_dialogs; show() turns away products that need no
 * transfer, opens the dialog and suspends until it ends. The constructor keeps the ids and stock
 * from the JSON and builds the form; the combo and the date picker fill destino_ and fecha_, which
 * confirmar() sends with the typed quantity. busy_ ties confirmar(), setBusy() and reject()
 * together, so a running request can be neither repeated nor cancelled. The dialog may die while a
 * request is pending, so code after an await relies on QPointers and local copies.
 */
#include "screens/productos/transfer_stock_dialog.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "screens/productos/stock_dialog_openers.h"
#include "screens/productos/stock_dialog_support.h"
#include "widgets/dialog_end_relay.h"
#include "services/productos_service.h"
#include "services/toast_service.h"
#include "widgets/material_icons.h"

namespace sds = stock_dialog_support;

namespace {

// Passed to errorText() along with the exception, both for a failed request and for a failing
// success callback.
const QString kFallback = QStringLiteral("Error en transferencia");

// Stock of -1 means "no limit" throughout this dialog, so there is no count to move. A product
// that is not an object, or has no "tipo", hands a null Json to textOf() and is then judged by its
// stock.
bool sinTransferencia(const Json& producto) {
    return sds::textOf(producto.is_object() && producto.contains("tipo") ? producto["tipo"] : Json()) ==
               QLatin1String("Servicio") ||
           sds::numberFrom(producto, "existencias") == -1.0;
}

// The product list and the detail page open the dialog through the registry.
[[maybe_unused]] const bool kRegistered = [] {
    // The initializer of a namespace-scope constant runs this call before the dialog is first
    // needed, without any explicit setup call. The returned true only gives the constant a value.
    stock_dialogs::setTransfer([](QWidget* parent, Json producto, ProductosService& service, Json sucursales,
                                  std::function<void()> onSuccess) -> QCoro::Task<void> {
        return TransferStockDialog::show(parent, std::move(producto), service, std::move(sucursales),
                                         std::move(onSuccess));
    });
    return true;
}();

}  // namespace

TransferStockDialog::TransferStockDialog(Json producto, ProductosService& service, Json sucursales,
                                         std::function<void()> onSuccess, QWidget* parent)
    : EndingDialog(parent), service_(service), onSuccess_(std::move(onSuccess)) {
    // Only these values and the name are taken from the product; neither JSON argument is kept, so
    // later changes to the product do not reach an open dialog.
    productoId_ = sds::intFrom(producto, "id");
    origen_ = sds::intFrom(producto, "sucursal_id");
    stock_ = sds::numberFrom(producto, "existencias");
    const QString nombre = sds::textOf(producto.is_object() && producto.contains("nombre") ? producto["nombre"] : Json());

    setWindowTitle(QStringLiteral("Transferir stock"));
    setAccessibleName(windowTitle());
    auto* col = new QVBoxLayout(this);
    auto* body = new QWidget(this);
    body->setFixedWidth(380);
    auto* inner = new QVBoxLayout(body);
    inner->setContentsMargins(0, 0, 0, 0);

    producto_ = new QLabel(QStringLiteral("Producto: ") + nombre, body);
    producto_->setWordWrap(true);
    inner->addWidget(producto_);
    // show() refuses a stock of -1, so "Sin límite" appears only when the dialog is constructed
    // directly.
    disponible_ = new QLabel(QStringLiteral("Cantidad a transferir (Disponible: ") +
                                 (stock_ == -1.0 ? QStringLiteral("Sin límite") : sds::qtyPattern(stock_)) +
                                 QStringLiteral(")"),
                             body);
    disponible_->setWordWrap(true);
    inner->addWidget(disponible_);
    cantidad_ = new QLineEdit(body);
    cantidad_->setAccessibleName(QStringLiteral("Cantidad a transferir"));
    cantidad_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    disponible_->setBuddy(cantidad_);
    inner->addWidget(cantidad_);

    auto* destinoLabel = new QLabel(QStringLiteral("Sucursal destino"), body);
    inner->addWidget(destinoLabel);
    destinoCombo_ = new QComboBox(body);
    destinoCombo_->setAccessibleName(QStringLiteral("Sucursal destino"));
    destinoLabel->setBuddy(destinoCombo_);
    if (sucursales.is_array()) {
        for (const Json& s : sucursales) {
            const int id = sds::intFrom(s, "id");
            if (id == origen_) continue;  // the product's own branch is no destination
            // The branch id travels as item data, so two branches with the same name still lead to
            // different destinations.
            destinoCombo_->addItem(sds::textOf(s.is_object() && s.contains("nombre") ? s["nombre"] : Json()), id);
        }
    }
    // Adding the first item to an empty combo box selects it. Clearing the selection before the
    // signal is connected leaves destino_ unset, so the user has to choose a branch and
    // confirmar() can tell when none was chosen.
    destinoCombo_->setCurrentIndex(-1);
    connect(destinoCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) destino_.reset();
        else destino_ = destinoCombo_->itemData(index).toInt();
    });
    inner->addWidget(destinoCombo_);

    auto* fechaRow = new QHBoxLayout();
    fechaRow->addWidget(new QLabel(QStringLiteral("Fecha:"), body));
    fechaButton_ = new QPushButton(MaterialIcons::icon(QStringLiteral("calendar_today"), palette().color(QPalette::ButtonText), 18),
                                   QStringLiteral("Seleccionar fecha"), body);
    // Push buttons in a QDialog are auto-default unless told otherwise. Enter in the quantity
    // field would then also press one of them, for example opening the calendar, besides firing
    // returnPressed.
    fechaButton_->setAutoDefault(false);
    fechaRow->addWidget(fechaButton_);
    quitarFecha_ = new QToolButton(body);
    quitarFecha_->setIcon(MaterialIcons::icon(QStringLiteral("close"), palette().color(QPalette::ButtonText), 18));
    quitarFecha_->setToolTip(QStringLiteral("Quitar fecha"));
    quitarFecha_->setAccessibleName(QStringLiteral("Quitar fecha"));
    fechaRow->addWidget(quitarFecha_);
    fechaRow->addStretch();
    inner->addLayout(fechaRow);
    connect(fechaButton_, &QPushButton::clicked, this, [this] { abrirSelectorFecha(); });
    connect(quitarFecha_, &QToolButton::clicked, this, [this] { setFecha(std::nullopt); });
    col->addWidget(body);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar"));
    cancelar_->setAutoDefault(false);
    transferir_ = new QPushButton(QStringLiteral("Transferir"), this);
    transferir_->setAccessibleName(QStringLiteral("Transferir"));
    transferir_->setProperty("variant", QStringLiteral("primary"));
    transferir_->setAutoDefault(false);
    buttons->addWidget(cancelar_);
    buttons->addWidget(transferir_);
    col->addLayout(buttons);
    connect(cancelar_, &QPushButton::clicked, this, &TransferStockDialog::reject);
    connect(transferir_, &QPushButton::clicked, this, [this] { confirmar(); });
    connect(cantidad_, &QLineEdit::returnPressed, this, [this] { confirmar(); });
    // Gives the date button its text and hides the clear button. It has to follow the creation of
    // both, since setFecha() uses them.
    setFecha(std::nullopt);
}

TransferStockDialog::~TransferStockDialog() { end(); }

// The one place that changes the date, so that button text, accessible name and clear button stay
// in step with fecha_. An invalid date counts as none; confirmar() then passes an empty optional
// to the service.
void TransferStockDialog::setFecha(std::optional<QDate> fecha) {
    fecha_ = fecha && fecha->isValid() ? fecha : std::nullopt;
    const QString label = fecha_ ? fecha_->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("Seleccionar fecha");
    fechaButton_->setText(label);
    fechaButton_->setAccessibleName(label);
    quitarFecha_->setVisible(fecha_.has_value());
}

QDialog* TransferStockDialog::abrirSelectorFecha() {
    // A second click while a picker is alive returns that picker instead of stacking another
    // calendar on top.
    if (picker_) return picker_;
    auto* picker = new QDialog(this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setWindowTitle(QStringLiteral("Seleccionar fecha"));
    picker->setAccessibleName(picker->windowTitle());
    auto* col = new QVBoxLayout(picker);
    calendar_ = new QCalendarWidget(picker);
    calendar_->setAccessibleName(QStringLiteral("Fecha"));
    const int year = QDate::currentDate().year();
    // Whole years around today: in 2025 the range runs from 2023-01-01 to 2026-01-01. It is set
    // before the selection, which the calendar then keeps within these limits.
    calendar_->setDateRange(QDate(year - 2, 1, 1), QDate(year + 1, 1, 1));
    calendar_->setSelectedDate(fecha_.value_or(QDate::currentDate()));
    col->addWidget(calendar_);
    auto* row = new QHBoxLayout();
    row->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), picker);
    cancel->setAccessibleName(QStringLiteral("Cancelar"));
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), picker);
    ok->setAccessibleName(QStringLiteral("Aceptar"));
    ok->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(ok);
    col->addLayout(row);
    connect(cancel, &QPushButton::clicked, picker, &QDialog::reject);
    connect(ok, &QPushButton::clicked, picker, &QDialog::accept);
    // A double click or Enter on a day accepts at once, the same as "Aceptar".
    connect(calendar_, &QCalendarWidget::activated, picker, &QDialog::accept);
    // The handler holds its own guarded pointer, so it reads the calendar of this picker and not
    // whatever calendar_ points to later. Cancelling emits no accepted signal and leaves fecha_ as
    // it was.
    QPointer<QCalendarWidget> calendar = calendar_;
    connect(picker, &QDialog::accepted, this, [this, calendar] {
        if (calendar) setFecha(calendar->selectedDate());
    });
    picker_ = picker;
    picker->open();
    return picker;
}

void TransferStockDialog::setBusy(bool busy) {
    busy_ = busy;
    transferir_->setEnabled(!busy);
    cancelar_->setEnabled(!busy);
    fechaButton_->setEnabled(!busy);
}

// Escape and the window's close button also end up in QDialog's reject(), so this override holds
// them back too, not just "Cancelar".
void TransferStockDialog::reject() {
    if (busy_) return;  // the transfer's answer must reach the user
    QDialog::reject();
}

QCoro::Task<void> TransferStockDialog::confirmar() {
    // Disabling the button is not enough: Enter in the quantity field also calls this method while
    // a request runs.
    if (busy_) co_return;
    // Toasts go to the parent because it outlives the dialog after a success. Without a parent the
    // dialog itself serves.
    QPointer<QWidget> context(parentWidget() ? parentWidget() : static_cast<QWidget*>(this));
    const std::optional<double> cantidad = sds::parseQuantity(cantidad_->text());
    if (!destino_ || !cantidad || *cantidad <= 0) {
        ToastService::show(context, QStringLiteral("Selecciona sucursal y cantidad válida (>0)"), true);
        co_return;
    }
    const double stock = stock_;
    // Moving the entire stock is allowed: with 12 available, 12 passes and 12.5 is refused.
    // Unlimited stock has no upper bound.
    if (stock != -1.0 && *cantidad > stock) {
        ToastService::show(context,
                           QStringLiteral("Cantidad supera el stock disponible (") + sds::plainDecimal(stock) +
                               QStringLiteral(")."),
                           true);
        co_return;
    }

    QPointer<TransferStockDialog> self(this);
    ProductosService& service = service_;
    // The service reference, this callback and the stock are copied out of the dialog because they
    // are used after the await, when the members may no longer exist.
    const std::function<void()> onSuccess = onSuccess_;
    setBusy(true);
    try {
        co_await service.transferirStock(productoId_, origen_, *destino_, *cantidad, fecha_);
    } catch (const std::exception& e) {
        if (self) {
            ToastService::show(context ? context.data() : self.data(), sds::errorText(e, kFallback), true);
            // After a failure the dialog stays open with its input, ready for another try. If it
            // has been destroyed meanwhile, the error is not shown.
            self->setBusy(false);
        }
        co_return;
    }
    if (self) {
        // Clears the flag directly rather than through setBusy(), because the buttons need not
        // come back on a dialog that is closing.
        self->busy_ = false;
        self->accept();
    }
    // The move is done: the outcome is told even when the dialog is gone.
    if (!context) co_return;
    ToastService::show(context, QStringLiteral("Transferencia realizada"), false, true);
    if (stock != -1.0) {
        const QString resto = sds::qtyPattern(stock - *cantidad);
        ToastService::show(context, QStringLiteral("Stock restante en origen: ") + resto, false, true);
        // With 12 in stock, moving 9 leaves 3 and adds the low-stock toast; moving 7 leaves
        // exactly 5 and does not.
        if (stock - *cantidad < 5)
            ToastService::show(context, QStringLiteral("Stock bajo (restante: ") + resto + QStringLiteral(")"), true);
    }
    // The transfer has already succeeded here, so an exception from the callback is reported on
    // its own and undoes nothing. A context that is gone has ended the coroutine earlier, and the
    // callback is then not called.
    if (onSuccess) {
        try {
            onSuccess();
        } catch (const std::exception& e) {
            if (context) ToastService::show(context, sds::errorText(e, kFallback), true);
        }
    }
}

QCoro::Task<void> TransferStockDialog::show(QWidget* context, Json producto, ProductosService& service,
                                            Json sucursales, std::function<void()> onSuccess) {
    if (sinTransferencia(producto)) {
        ToastService::show(context, QStringLiteral("Este producto no requiere transferencia de stock."), true);
        co_return;
    }
    // The dialog belongs to `context` and can be destroyed with it during the wait, hence the
    // guarded pointer and the test before deleteLater(). The service is held by reference and must
    // outlive the dialog.
    QPointer<TransferStockDialog> dialog =
        new TransferStockDialog(std::move(producto), service, std::move(sucursales), std::move(onSuccess), context);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    if (dialog) dialog->deleteLater();
}
