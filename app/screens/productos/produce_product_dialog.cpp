/*
 * Asks for a quantity to produce, sends it to the products service and reports the outcome in a
 * toast. The file registers an opener at program start, through which show() checks the ids, opens
 * the dialog and waits until it ends. confirmar() does the work: it validates, marks the dialog
 * busy, awaits the service, then closes the dialog and calls onSuccess, or leaves it open after a
 * failure. busy_ ties the methods together, as it blocks both a second request and closing while
 * one is running.
 */
#include "screens/productos/produce_product_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "screens/productos/stock_dialog_openers.h"
#include "screens/productos/stock_dialog_support.h"
#include "widgets/dialog_end_relay.h"
#include "services/productos_service.h"
#include "services/toast_service.h"
#include "utils/formatters.h"
#include "widgets/material_icons.h"

namespace sds = stock_dialog_support;

namespace {

const QString kFallback = QStringLiteral("Error al producir");

// The product list opens the dialog through the registry.
[[maybe_unused]] const bool kRegistered = [] {
    // The lambda is no coroutine itself: it hands its arguments to show() and returns that task.
    // The unnamed Json argument is not used by this dialog.
    stock_dialogs::setProduce([](QWidget* parent, Json producto, ProductosService& service, Json,
                                 std::function<void()> onSuccess) -> QCoro::Task<void> {
        return ProduceProductDialog::show(parent, std::move(onSuccess), std::move(producto), service);
    });
    return true;
}();

}  // namespace

// Text that cannot be read becomes 0, which confirmar() rejects and refreshEstimado() treats as no
// change.
double ProduceProductDialog::parseNum(const QString& text) { return sds::parseQuantity(text).value_or(0.0); }

ProduceProductDialog::ProduceProductDialog(std::function<void()> onSuccess, Json producto, ProductosService& service,
                                           QWidget* parent)
    : EndingDialog(parent), service_(service), onSuccess_(std::move(onSuccess)) {
    productoId_ = sds::intFrom(producto, "id");
    sucursalId_ = sds::intFrom(producto, "sucursal_id");
    stockActual_ = sds::numberFrom(producto, "existencias");
    const QString nombre = sds::textOf(producto.is_object() && producto.contains("nombre") ? producto["nombre"] : Json());

    setWindowTitle(QStringLiteral("Producir producto"));
    setAccessibleName(windowTitle());
    auto* col = new QVBoxLayout(this);
    auto* body = new QWidget(this);
    body->setFixedWidth(420);
    auto* inner = new QVBoxLayout(body);
    inner->setContentsMargins(0, 0, 0, 0);

    producto_ = new QLabel(QStringLiteral("Producto: ") + nombre, body);
    producto_->setWordWrap(true);
    inner->addWidget(producto_);
    stock_ = new QLabel(QStringLiteral("Stock actual: ") + Formatters::formatQty(stockActual_), body);
    inner->addWidget(stock_);
    auto* note = new QLabel(QStringLiteral("Al producir se descuentan los ingredientes de la receta y se suma stock "
                                           "real del producto en esta sucursal."),
                            body);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #757575; font-size: 12pt;"));
    inner->addWidget(note);

    auto* label = new QLabel(QStringLiteral("Cantidad a producir"), body);
    inner->addWidget(label);
    cantidad_ = new QLineEdit(QStringLiteral("1"), body);
    cantidad_->setAccessibleName(QStringLiteral("Cantidad a producir"));
    cantidad_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    label->setBuddy(cantidad_);
    inner->addWidget(cantidad_);
    auto* helper = new QLabel(QStringLiteral("Ej: 8"), body);
    helper->setProperty("variant", QStringLiteral("muted"));
    inner->addWidget(helper);

    estimado_ = new QLabel(body);
    QFont f = estimado_->font();
    f.setWeight(QFont::DemiBold);
    estimado_->setFont(f);
    inner->addWidget(estimado_);
    col->addWidget(body);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar"));
    // Neither button may be auto-default: QDialog clicks its default button on Enter, and Enter in
    // the quantity field already runs confirmar().
    cancelar_->setAutoDefault(false);
    producir_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), QColor(Qt::white), 18),
                                QStringLiteral("Producir"), this);
    producir_->setAccessibleName(QStringLiteral("Producir"));
    producir_->setProperty("variant", QStringLiteral("primary"));
    producir_->setAutoDefault(false);
    buttons->addWidget(cancelar_);
    buttons->addWidget(producir_);
    col->addLayout(buttons);

    connect(cantidad_, &QLineEdit::textChanged, this, &ProduceProductDialog::refreshEstimado);
    // The returned task is dropped here and runs on by itself, so confirmar() has to report its
    // failures to the user.
    connect(cantidad_, &QLineEdit::returnPressed, this, [this] { confirmar(); });
    connect(cancelar_, &QPushButton::clicked, this, &ProduceProductDialog::reject);
    connect(producir_, &QPushButton::clicked, this, [this] { confirmar(); });
    // The initial "1" was set before textChanged was connected, so the first estimate must be
    // asked for here.
    refreshEstimado();
}

ProduceProductDialog::~ProduceProductDialog() { end(); }

void ProduceProductDialog::refreshEstimado() {
    const double q = parseNum(cantidad_->text());
    // With a stock of 5, typing 3 shows 8; an empty, unreadable, zero or negative quantity shows
    // the current 5.
    estimado_->setText(QStringLiteral("Nuevo stock estimado: ") + Formatters::formatQty(q > 0 ? stockActual_ + q : stockActual_));
}

void ProduceProductDialog::setBusy(bool busy) {
    // The quantity field stays enabled, so Enter can still reach confirmar() during a request; the
    // flag stops it there, not the disabled buttons.
    busy_ = busy;
    producir_->setEnabled(!busy);
    cancelar_->setEnabled(!busy);
}

void ProduceProductDialog::reject() {
    // Escape and the window's close button also come through reject(), so this one check covers
    // them as well as "Cancelar".
    if (busy_) return;  // the production's answer must reach the user
    QDialog::reject();
}

QCoro::Task<void> ProduceProductDialog::confirmar() {
    if (busy_) co_return;
    // Toasts go to the parent because the dialog closes before the success message; the dialog
    // itself serves only when it has no parent.
    QPointer<QWidget> context(parentWidget() ? parentWidget() : static_cast<QWidget*>(this));
    const double cantidad = parseNum(cantidad_->text());
    // Written as a negation so that NaN is refused together with zero and negative quantities.
    if (!(cantidad > 0)) {
        ToastService::show(context, QStringLiteral("Cantidad inválida (>0)."), true);
        co_return;
    }
    // The dialog may be destroyed during the request, so everything needed after the wait is kept
    // in locals and members are reached only through `self`.
    QPointer<ProduceProductDialog> self(this);
    ProductosService& service = service_;
    const std::function<void()> onSuccess = onSuccess_;
    setBusy(true);
    try {
        co_await service.producirProducto(productoId_, sucursalId_, cantidad);
    } catch (const std::exception& e) {
        if (self) {
            ToastService::show(context ? context.data() : self.data(), sds::errorText(e, kFallback), true);
            // The dialog stays open with the typed quantity, ready for another try.
            self->setBusy(false);
        }
        co_return;
    }
    if (self) {
        // Only the flag is cleared; the buttons stay disabled because accept() closes the dialog
        // right away.
        self->busy_ = false;
        self->accept();
    }
    // When the parent is gone there is nowhere to show the toast, and onSuccess is not called
    // either.
    if (!context) co_return;
    ToastService::show(context,
                       QStringLiteral("Producción registrada (+") + Formatters::formatQty(cantidad) + QStringLiteral(")"),
                       false, true);
    if (onSuccess) {
        // The production is already registered here, so a failing callback is only reported and
        // undoes nothing. `context` is checked again because the callback may have destroyed it.
        try {
            onSuccess();
        } catch (const std::exception& e) {
            if (context) ToastService::show(context, sds::errorText(e, kFallback), true);
        }
    }
}

QCoro::Task<void> ProduceProductDialog::show(QWidget* context, std::function<void()> onSuccess, Json producto,
                                             ProductosService& service) {
    // Checked before the dialog is built, so an open dialog has both ids at 1 or above.
    if (sds::intFrom(producto, "id") < 1 || sds::intFrom(producto, "sucursal_id") < 1) {
        ToastService::show(context, QStringLiteral("Producto o sucursal inválidos."), true);
        co_return;
    }
    QPointer<ProduceProductDialog> dialog =
        new ProduceProductDialog(std::move(onSuccess), std::move(producto), service, context);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    // The dialog may already have been destroyed with its parent, hence the check.
    if (dialog) dialog->deleteLater();
}
