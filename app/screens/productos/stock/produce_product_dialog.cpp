/*
 * Asks for a quantity of one product to produce at its branch and sends it to the service. show()
 * refuses a product without usable ids, opens the window-modal dialog and waits for its end; the
 * constructor copies the ids and the stock out of the product, and an edit of the quantity
 * refreshes the estimate. confirmar(), reached from the button or Enter, checks the quantity and
 * leaves sending, closing and the callback to submit() of the base. A static initialiser registers
 * show() as the production opener.
 */
#include "screens/productos/stock/produce_product_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "models/json_readers.h"
#include "screens/productos/stock/stock_dialog_openers.h"
#include "screens/stock/stock_dialog_support.h"
#include "widgets/dialog_end_relay.h"
#include "services/productos_service.h"
#include "core/toast_service.h"
#include "core/formatters.h"
#include "widgets/material_icons.h"

namespace sds = stock_dialog_support;

namespace {

const QString kFallback = QStringLiteral("Error al producir");

// The production's reply is not read; only its success counts.
QCoro::Task<void> sinRespuesta(QCoro::Task<Json> request) { co_await std::move(request); }

// The product list opens the dialog through the registry.
[[maybe_unused]] const bool kProduceRegistered = [] {
    // Runs during static initialisation. The unnamed Json is the branch list of the common opener
    // signature, which production has no use for, and the arguments are reordered for show().
    stock_dialogs::setProduce([](QWidget* parent, Json producto, ProductosService& service, Json,
                                 std::function<void()> onSuccess) -> QCoro::Task<void> {
        return ProduceProductDialog::show(parent, std::move(onSuccess), std::move(producto), service);
    });
    return true;
}();

}  // namespace

// Unreadable text becomes 0, which confirmar() refuses and refreshEstimado() treats as no
// production, so neither needs a separate parse error.
double ProduceProductDialog::parseNum(const QString& text) { return sds::parseQuantity(text).value_or(0.0); }

ProduceProductDialog::ProduceProductDialog(std::function<void()> onSuccess, Json producto, ProductosService& service,
                                           QWidget* parent)
    : StockMoveDialog(std::move(onSuccess), parent), service_(service) {
    productoId_ = sds::intFrom(producto, "id");
    sucursalId_ = sds::intFrom(producto, "sucursal_id");
    stockActual_ = sds::numberFrom(producto, "existencias");
    const QString nombre = json_readers::textOrEmpty(producto.is_object() && producto.contains("nombre") ? producto["nombre"] : Json());

    QVBoxLayout* inner = buildBody(QStringLiteral("Producir producto"), 420, QStringLiteral("Producto: "), nombre);
    QWidget* body = inner->parentWidget();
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

    producir_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), QColor(Qt::white), 18),
                                QStringLiteral("Producir"), this);
    addButtons(producir_, [this] { confirmar(); });

    connect(cantidad_, &QLineEdit::textChanged, this, &ProduceProductDialog::refreshEstimado);
    connect(cantidad_, &QLineEdit::returnPressed, this, [this] { confirmar(); });
    // The initial "1" was set before textChanged was connected, so the first estimate has to be
    // filled in here.
    refreshEstimado();
}

ProduceProductDialog::~ProduceProductDialog() { end(); }

// Adds a positive quantity to the stock read at opening: 5 in stock and 8 typed give 13, while 0,
// a negative number or unreadable text leaves 5.
void ProduceProductDialog::refreshEstimado() {
    const double q = parseNum(cantidad_->text());
    estimado_->setText(QStringLiteral("Nuevo stock estimado: ") + Formatters::formatQty(q > 0 ? stockActual_ + q : stockActual_));
}

QCoro::Task<void> ProduceProductDialog::confirmar() {
    if (isBusy()) co_return;
    const double cantidad = parseNum(cantidad_->text());
    // Written as a negated comparison so that NaN is refused too; cantidad <= 0 would let it
    // through.
    if (!(cantidad > 0)) {
        ToastService::show(toastContext(), QStringLiteral("Cantidad inválida (>0)."), true);
        co_return;
    }
    // Copied to locals so that the closures hold no pointer to the dialog; done gets its widget as
    // an argument instead.
    ProductosService& service = service_;
    const qint64 productoId = productoId_;
    const qint64 sucursalId = sucursalId_;
    std::function<QCoro::Task<void>()> send = [&service, productoId, sucursalId, cantidad] {
        // sinRespuesta() drops the reply, but its co_await rethrows a failed request's exception,
        // so submit() still sees the failure.
        return sinRespuesta(service.producirProducto(productoId, sucursalId, cantidad));
    };
    std::function<void(QWidget*)> done = [cantidad](QWidget* context) {
        ToastService::show(context,
                           QStringLiteral("Producción registrada (+") + Formatters::formatQty(cantidad) + QStringLiteral(")"),
                           false, true);
    };
    QCoro::Task<void> move = submit(std::move(send), kFallback, std::move(done));
    co_await std::move(move);
}

QCoro::Task<void> ProduceProductDialog::show(QWidget* context, std::function<void()> onSuccess, Json producto,
                                             ProductosService& service) {
    if (sds::intFrom(producto, "id") < 1 || sds::intFrom(producto, "sucursal_id") < 1) {
        ToastService::show(context, QStringLiteral("Producto o sucursal inválidos."), true);
        co_return;
    }
    // The dialog is a child of context and can be destroyed with it during the wait; the QPointer
    // then turns null and deleteLater() is skipped.
    QPointer<ProduceProductDialog> dialog =
        new ProduceProductDialog(std::move(onSuccess), std::move(producto), service, context);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    if (dialog) dialog->deleteLater();
}

#include "moc_produce_product_dialog.cpp"
