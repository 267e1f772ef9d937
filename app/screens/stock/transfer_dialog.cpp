/*
 * Collects a quantity, a destination branch and an optional date, checks them, and hands them to
 * the setup's send function through the base dialog's submit. The constructor builds the fields
 * and, when it was given no branches but has a reader, starts cargarSucursales to fill the combo.
 * destino_ follows the combo's selection, while sucursalesListas_ governs both the button and
 * confirmar, so no transfer starts during a read or after a failed one. confirmar copies the
 * values it needs before submitting, so the outcome can be told without the dialog.
 */
#include "screens/stock/transfer_dialog.h"
#include "core/honduras_clock.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/toast_service.h"
#include "models/json_readers.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/retry_bar.h"
#include "screens/stock/stock_dialog_support.h"

namespace sds = stock_dialog_support;

TransferDialog::TransferDialog(Setup setup, const Json& sucursales, std::function<void()> onSuccess, QWidget* parent)
    : StockMoveDialog(std::move(onSuccess), parent), setup_(std::move(setup)) {
    // Uses setup_ and not the parameter, which has been moved from by now.
    QVBoxLayout* inner = buildBody(setup_.title, 380, setup_.firstLine, setup_.nombre);
    QWidget* body = inner->parentWidget();
    disponible_ = new QLabel(QStringLiteral("Cantidad a transferir (Disponible: ") + setup_.stockText +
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
    // Runs before the handler below is connected. That loses nothing: the fill leaves index -1,
    // and destino_ is still empty.
    fillSucursales(sucursales);
    connect(destinoCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Clearing the combo for a new read also arrives here as -1, so an earlier choice does not
        // survive a reload.
        if (index < 0) destino_.reset();
        else destino_ = destinoCombo_->itemData(index).toLongLong();
    });
    inner->addWidget(destinoCombo_);
    sucursalesFallo_ = new RetryBar(body);
    inner->addWidget(sucursalesFallo_);
    connect(sucursalesFallo_, &RetryBar::retryRequested, this, [this] { cargarSucursales(); });

    auto* fechaRow = new QHBoxLayout();
    fechaRow->addWidget(new QLabel(QStringLiteral("Fecha:"), body));
    fechaButton_ = new QPushButton(
        MaterialIcons::icon(QStringLiteral("calendar_today"), palette().color(QPalette::ButtonText), 18),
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
    // Brings the date button's text and the visibility of the clear button in line with the empty
    // date.
    setFecha(std::nullopt);
    // An opener that holds no branches (its own read failed, or has not come) lets the
    // dialog read them.
    const bool sinSucursales = !sucursales.is_array() || sucursales.empty();
    // Must stay last: the coroutine runs at once up to its first suspension and touches the retry
    // bar, the combo and transferir_, which have to exist. With no reader, sucursalesListas_ keeps
    // its default of true even for an empty list, and confirmar then stops at the missing
    // destination.
    if (sinSucursales && setup_.leerSucursales) cargarSucursales();
}

// Replaces the combo's items; anything but an array leaves it empty. With origen 3, branches 3 and
// 5 give the single choice 5.
void TransferDialog::fillSucursales(const Json& sucursales) {
    destinoCombo_->clear();
    if (sucursales.is_array()) {
        for (const Json& s : sucursales) {
            // A branch whose id does not read as an integer (0) cannot be a destination.
            const qint64 id = sds::intFrom(s, "id");
            if (id == 0 || id == setup_.origen) continue;
            destinoCombo_->addItem(json_readers::textOrEmpty(s.is_object() && s.contains("nombre") ? s["nombre"] : Json()), id);
        }
    }
    // A combo selects the first item added to it when empty. Without this reset the first branch
    // would look chosen, and on a reload destino_ would hold it, though the user picked nothing.
    destinoCombo_->setCurrentIndex(-1);
}

QCoro::Task<void> TransferDialog::cargarSucursales() {
    if (!setup_.leerSucursales) co_return;
    QPointer<TransferDialog> self(this);
    // Numbers the reads so that the latest one wins. If read 2 starts while read 1 is awaited,
    // read 1 finds 1 != 2 on its return and drops its answer, whichever comes back first.
    const unsigned seq = ++sucursalesSeq_;
    leyendoSucursales_ = true;
    sucursalesListas_ = false;
    refreshSucursalesState();
    QString fallo;
    Json lista;
    try {
        QCoro::Task<Json> read = setup_.leerSucursales();
        lista = co_await std::move(read);
    } catch (const std::exception& e) {
        // The fixed prefix keeps this text non-empty, which is what lets an empty fallo stand for
        // success below.
        fallo = QStringLiteral("Error cargando sucursales: ") + sds::errorText(e, QStringLiteral("sin respuesta"));
    }
    // self is tested first because sucursalesSeq_ is a member of the dialog. A superseded read
    // leaves the state alone and emits no signal; the newer read does both.
    if (!self || seq != sucursalesSeq_) co_return;
    leyendoSucursales_ = false;
    if (fallo.isEmpty()) {
        fillSucursales(lista);
        sucursalesListas_ = true;
    }
    sucursalesFallo_->setError(fallo);
    refreshSucursalesState();
    emit sucursalesLeidas();
}

void TransferDialog::refreshSucursalesState() {
    sucursalesFallo_->setRetrying(leyendoSucursales_);
    destinoCombo_->setEnabled(sucursalesListas_);
    // Nothing is sent before a destination can be chosen.
    if (!isBusy()) transferir_->setEnabled(sucursalesListas_);
}

TransferDialog::~TransferDialog() { end(); }

void TransferDialog::setFecha(std::optional<QDate> fecha) {
    // An invalid date counts as none, so a fecha_ that holds a value is a valid date.
    fecha_ = fecha && fecha->isValid() ? fecha : std::nullopt;
    const QString label = fecha_ ? fecha_->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("Seleccionar fecha");
    fechaButton_->setText(label);
    fechaButton_->setAccessibleName(label);
    quitarFecha_->setVisible(fecha_.has_value());
}

QDialog* TransferDialog::abrirSelectorFecha() {
    // One picker at a time: a second call returns the one already open. The picker is deleted on
    // close, which turns picker_ null and lets the next call create a new one.
    if (picker_) return picker_;
    const int year = HondurasClock::today().year();
    // Opens on the date already chosen, else on today. For a current year of 2025 the range is
    // 2023-01-01 to 2026-01-01.
    auto* picker = new DatePickerDialog(fecha_.value_or(HondurasClock::today()), QDate(year - 2, 1, 1),
                                        QDate(year + 1, 1, 1), this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    calendar_ = picker->calendar();
    // The handler captures this copy, so it reads the calendar of its own picker even if calendar_
    // has since moved on to another.
    QPointer<QCalendarWidget> calendar = calendar_;
    connect(picker, &QDialog::accepted, this, [this, calendar] {
        if (calendar) setFecha(calendar->selectedDate());
    });
    picker_ = picker;
    picker->open();
    return picker;
}

QCoro::Task<void> TransferDialog::confirmar() {
    // Enter in the quantity field also leads here and does not depend on the button being enabled,
    // so the conditions behind the button are checked again.
    if (isBusy() || !sucursalesListas_) co_return;
    QWidget* context = toastContext();
    const std::optional<double> cantidad = sds::parseQuantity(cantidad_->text());
    if (!destino_ || !cantidad || *cantidad <= 0) {
        ToastService::show(context, QStringLiteral("Selecciona sucursal y cantidad válida (>0)"), true);
        co_return;
    }
    const double stock = setup_.stock;
    const bool limited = setup_.limited;
    // Moving the whole stock is allowed: with 10 in stock, 10 passes and 10.5 is refused. Without
    // the limit, a quantity above zero is enough.
    if (limited && *cantidad > stock) {
        ToastService::show(context,
                           QStringLiteral("Cantidad supera el stock disponible (") + setup_.excessText +
                               QStringLiteral(")."),
                           true);
        co_return;
    }

    const Send sendFn = setup_.send;
    const qint64 destino = *destino_;
    const double mover = *cantidad;
    const std::optional<QDate> fecha = fecha_;
    // Holds copies, not the dialog. submit keeps this function in its coroutine frame during the
    // await, so sendFn and its captures stay alive even if setup_ goes away with the dialog.
    std::function<QCoro::Task<void>()> send = [sendFn, destino, mover, fecha] { return sendFn(destino, mover, fecha); };
    // The rest is the row's stock less the quantity, compared unrounded with the fixed 5.
    std::function<void(QWidget*)> done = [stock, mover, limited](QWidget* context) {
        ToastService::show(context, QStringLiteral("Transferencia realizada"), false, true);
        // Without the limit the quantity was not compared with the stock, so the difference could
        // be negative and is not told.
        if (!limited) return;
        const QString resto = sds::qtyPattern(stock - mover);
        ToastService::show(context, QStringLiteral("Stock restante en origen: ") + resto, false, true);
        // From a stock of 12, moving 8 leaves 4 and adds the warning; moving 7 leaves exactly 5
        // and does not.
        if (stock - mover < 5)
            ToastService::show(context, QStringLiteral("Stock bajo (restante: ") + resto + QStringLiteral(")"), true);
    };
    QCoro::Task<void> move = submit(std::move(send), setup_.fallback, std::move(done));
    // No member may be used after this await, since the dialog can be deleted by then.
    co_await std::move(move);
}

#include "moc_transfer_dialog.cpp"
