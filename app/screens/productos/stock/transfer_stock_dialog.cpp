#include "screens/productos/stock/transfer_stock_dialog.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "screens/productos/stock/stock_dialog_openers.h"
#include "screens/productos/stock/stock_dialog_support.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/dialog_end_relay.h"
#include "services/productos_service.h"
#include "core/toast_service.h"
#include "widgets/material_icons.h"

namespace sds = stock_dialog_support;

namespace {

const QString kFallback = QStringLiteral("Error en transferencia");

bool sinTransferencia(const Json& producto) {
    return sds::textOf(producto.is_object() && producto.contains("tipo") ? producto["tipo"] : Json()) ==
               QLatin1String("Servicio") ||
           sds::numberFrom(producto, "existencias") == -1.0;
}

// The product list and the detail page open the dialog through the registry.
[[maybe_unused]] const bool kRegistered = [] {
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
    : StockMoveDialog(service, std::move(onSuccess), parent) {
    productoId_ = sds::intFrom(producto, "id");
    origen_ = sds::intFrom(producto, "sucursal_id");
    stock_ = sds::numberFrom(producto, "existencias");
    const QString nombre = sds::textOf(producto.is_object() && producto.contains("nombre") ? producto["nombre"] : Json());

    QVBoxLayout* inner = buildBody(QStringLiteral("Transferir stock"), 380, nombre);
    QWidget* body = inner->parentWidget();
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
            destinoCombo_->addItem(sds::textOf(s.is_object() && s.contains("nombre") ? s["nombre"] : Json()), id);
        }
    }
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

    transferir_ = new QPushButton(QStringLiteral("Transferir"), this);
    addButtons(transferir_, [this] { confirmar(); });
    connect(cantidad_, &QLineEdit::returnPressed, this, [this] { confirmar(); });
    setFecha(std::nullopt);
}

TransferStockDialog::~TransferStockDialog() { end(); }

void TransferStockDialog::setFecha(std::optional<QDate> fecha) {
    fecha_ = fecha && fecha->isValid() ? fecha : std::nullopt;
    const QString label = fecha_ ? fecha_->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("Seleccionar fecha");
    fechaButton_->setText(label);
    fechaButton_->setAccessibleName(label);
    quitarFecha_->setVisible(fecha_.has_value());
}

QDialog* TransferStockDialog::abrirSelectorFecha() {
    if (picker_) return picker_;
    const int year = QDate::currentDate().year();
    auto* picker = new DatePickerDialog(fecha_.value_or(QDate::currentDate()), QDate(year - 2, 1, 1),
                                        QDate(year + 1, 1, 1), this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    calendar_ = picker->calendar();
    QPointer<QCalendarWidget> calendar = calendar_;
    connect(picker, &QDialog::accepted, this, [this, calendar] {
        if (calendar) setFecha(calendar->selectedDate());
    });
    picker_ = picker;
    picker->open();
    return picker;
}

QCoro::Task<void> TransferStockDialog::confirmar() {
    if (isBusy()) co_return;
    QWidget* context = toastContext();
    const std::optional<double> cantidad = sds::parseQuantity(cantidad_->text());
    if (!destino_ || !cantidad || *cantidad <= 0) {
        ToastService::show(context, QStringLiteral("Selecciona sucursal y cantidad válida (>0)"), true);
        co_return;
    }
    const double stock = stock_;
    if (stock != -1.0 && *cantidad > stock) {
        ToastService::show(context,
                           QStringLiteral("Cantidad supera el stock disponible (") + sds::plainDecimal(stock) +
                               QStringLiteral(")."),
                           true);
        co_return;
    }

    ProductosService& service = service_;
    const int productoId = productoId_;
    const int origen = origen_;
    const int destino = *destino_;
    const double mover = *cantidad;
    const std::optional<QDate> fecha = fecha_;
    std::function<QCoro::Task<void>()> send = [&service, productoId, origen, destino, mover, fecha] {
        return service.transferirStock(productoId, origen, destino, mover, fecha);
    };
    std::function<void(QWidget*)> done = [stock, mover](QWidget* context) {
        ToastService::show(context, QStringLiteral("Transferencia realizada"), false, true);
        if (stock == -1.0) return;
        const QString resto = sds::qtyPattern(stock - mover);
        ToastService::show(context, QStringLiteral("Stock restante en origen: ") + resto, false, true);
        if (stock - mover < 5)
            ToastService::show(context, QStringLiteral("Stock bajo (restante: ") + resto + QStringLiteral(")"), true);
    };
    QCoro::Task<void> move = submit(std::move(send), kFallback, std::move(done));
    co_await std::move(move);
}

QCoro::Task<void> TransferStockDialog::show(QWidget* context, Json producto, ProductosService& service,
                                            Json sucursales, std::function<void()> onSuccess) {
    if (sinTransferencia(producto)) {
        ToastService::show(context, QStringLiteral("Este producto no requiere transferencia de stock."), true);
        co_return;
    }
    QPointer<TransferStockDialog> dialog =
        new TransferStockDialog(std::move(producto), service, std::move(sucursales), std::move(onSuccess), context);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    if (dialog) dialog->deleteLater();
}
