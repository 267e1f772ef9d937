/*
 * Asks for a number of batches, shows the resulting yield and stock while the user types, and
 * sends the production to the service. The constructor copies what it needs out of the stock row,
 * and _recalc() and producir() then work from those members and the text field. producir() checks
 * the input and hands the request, the error text and the success message to submit() of
 * StockMoveDialog. show() is the way to run the dialog as a task: it creates it, waits for its end
 * and schedules its deletion.
 */
#include "screens/ingredientes/produce_ingredient_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/formatters.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/ingredientes/ingrediente_fila.h"
#include "services/ingredientes_service.h"
#include "widgets/dialog_end_relay.h"
#include "widgets/material_icons.h"
#include "screens/stock/stock_dialog_support.h"

namespace sds = stock_dialog_support;
namespace fila = ingrediente_fila;

namespace {

// The production's reply is not read; only its success counts.
QCoro::Task<void> produccionSinRespuesta(QCoro::Task<Json> request) { co_await std::move(request); }

// Returns the label it was given, so that the call can wrap a `new QLabel`. The font is changed on
// a copy and has to be set again to take effect.
QLabel* semiBold(QLabel* label) {
    QFont f = label->font();
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    return label;
}

}  // namespace

// Text that is not a number gives 0, the same as a typed 0. _recalc() then shows no yield and
// producir() refuses the value.
double ProduceIngredientDialog::_parseNum(const QString& text) { return sds::parseQuantity(text).value_or(0.0); }

ProduceIngredientDialog::ProduceIngredientDialog(Json row, IngredientesService& service,
                                                 std::function<void()> onSuccess, QWidget* parent)
    : StockMoveDialog(std::move(onSuccess), parent), service_(service) {
    // `ing` is used only inside the constructor, because `row` ends with it; the values needed
    // later are copied into members.
    const Json& ing = fila::ingrediente(row);
    ingredienteId_ = fila::ingredienteId(row);
    sucursalId_ = sds::intFrom(row, "sucursal_id");
    stock_actual_ = sds::numberFrom(row, "existencias");
    cantidadLote_ = sds::numberFrom(row, "cantidad_lote");
    // Appended directly to the numbers below, so a gap between number and unit has to be part of
    // the suffix itself.
    sufijo_ = fila::sufijoUnidad(fila::unidadCorta(ing));

    QVBoxLayout* inner = buildBody(QStringLiteral("Producir (por lote)"), 420, QStringLiteral("Ingrediente: "),
                                   json_readers::textOrEmpty(fieldOrNull(ing, "nombre")));
    QWidget* body = inner->parentWidget();
    stock_ = new QLabel(QStringLiteral("Stock actual: ") + Formatters::formatQty(stock_actual_) + sufijo_, body);
    inner->addWidget(stock_);
    lote_ = semiBold(new QLabel(QStringLiteral("Cantidad por lote: ") +
                                    (cantidadLote_ > 0 ? Formatters::formatQty(cantidadLote_)
                                                       : QStringLiteral("No configurada")) +
                                    sufijo_,
                                body));
    inner->addWidget(lote_);
    // The note exists only for a row without a batch size, so notaLabel() returns null for the
    // others.
    if (cantidadLote_ <= 0) {
        nota_ = new QLabel(QStringLiteral("Configura la cantidad por lote en Crear/Editar Ingrediente."), body);
        nota_->setWordWrap(true);
        nota_->setProperty("variant", QStringLiteral("muted"));
        inner->addWidget(nota_);
    }

    auto* label = new QLabel(QStringLiteral("Lotes a producir"), body);
    inner->addWidget(label);
    lotes_ = new QLineEdit(QStringLiteral("1"), body);
    lotes_->setAccessibleName(QStringLiteral("Lotes a producir"));
    lotes_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    label->setBuddy(lotes_);
    inner->addWidget(lotes_);
    auto* helper = new QLabel(QStringLiteral("Ej: 1"), body);
    helper->setProperty("variant", QStringLiteral("muted"));
    inner->addWidget(helper);

    total_ = semiBold(new QLabel(body));
    inner->addWidget(total_);
    nuevo_ = new QLabel(body);
    inner->addWidget(nuevo_);

    producir_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), QColor(Qt::white), 18),
                                QStringLiteral("Producir"), this);
    // The task that producir() returns is dropped here and in the Return handler. A QCoro task
    // starts at the call and goes on without being awaited.
    addButtons(producir_, [this] { producir(); });

    connect(lotes_, &QLineEdit::textChanged, this, &ProduceIngredientDialog::_recalc);
    connect(lotes_, &QLineEdit::returnPressed, this, [this] { producir(); });
    // The field got its "1" before textChanged was connected, so the first totals have to be
    // worked out by hand.
    _recalc();
}

// end() is called here, while the members of this class still exist; in the base destructor they
// would already be gone.
ProduceIngredientDialog::~ProduceIngredientDialog() { end(); }

// Works out both totals from the typed batches. With a stock of 3, a batch size of 2.5 and 2
// batches, the total is 5 and the new stock 8. Without a batch size, or with batches of 0 or less,
// the total is 0 and the new stock equals the current one.
void ProduceIngredientDialog::_recalc() {
    const double lotes = _parseNum(lotes_->text());
    totalValue_ = cantidadLote_ > 0 && lotes > 0 ? cantidadLote_ * lotes : 0.0;
    total_->setText(QStringLiteral("Total a producir: ") + Formatters::formatQty(totalValue_) + sufijo_);
    nuevo_->setText(QStringLiteral("Nuevo stock: ") + Formatters::formatQty(stock_actual_ + totalValue_) + sufijo_);
}

QCoro::Task<void> ProduceIngredientDialog::producir() {
    // Both the button and the Return key lead here, so a second call while a submission is running
    // ends without sending anything.
    if (isBusy()) co_return;
    QWidget* context = toastContext();
    const double lotes = _parseNum(lotes_->text());
    // Both ids start at 0 and a usable one is at least 1, so a row that lacks either is refused
    // before any request.
    if (ingredienteId_ < 1 || sucursalId_ < 1) {
        ToastService::show(context, QStringLiteral("Fila inválida (ingrediente/sucursal)."), true);
        co_return;
    }
    if (cantidadLote_ <= 0) {
        ToastService::show(context,
                           QStringLiteral("Este ingrediente no tiene cantidad por lote configurada para esta sucursal."),
                           true);
        co_return;
    }
    // Written as a negated comparison so that a NaN would be refused too; `lotes <= 0` would let
    // it through.
    if (!(lotes > 0)) {
        ToastService::show(context, QStringLiteral("Lotes inválidos (>0)."), true);
        co_return;
    }
    // The closure takes the service and copies of the ids and batches instead of `this`, so
    // running it does not depend on the dialog or on later edits of the field.
    IngredientesService& service = service_;
    const qint64 ingredienteId = ingredienteId_;
    const qint64 sucursalId = sucursalId_;
    std::function<QCoro::Task<void>()> send = [&service, ingredienteId, sucursalId, lotes] {
        return produccionSinRespuesta(service.producir(ingredienteId, sucursalId, lotes));
    };
    // The produced quantity is the dialog's own batch size times the batches.
    const QString producido = Formatters::formatQty(cantidadLote_ * lotes) + sufijo_;
    // The message text is fixed before sending, and the widget to show it on arrives as an
    // argument, so this closure does not need the dialog either. A batch size of 2.5 and 2 batches
    // report a production of 5.
    std::function<void(QWidget*)> done = [producido](QWidget* context) {
        ToastService::show(context, QStringLiteral("Producción registrada (+") + producido + QStringLiteral(")"), false,
                           true);
    };
    QCoro::Task<void> move = submit(std::move(send), QStringLiteral("Error al producir"), std::move(done));
    co_await std::move(move);
}

QCoro::Task<void> ProduceIngredientDialog::show(QWidget* context, Json row, IngredientesService& service,
                                                std::function<void()> onSuccess) {
    // The parent can delete the dialog during the wait. The QPointer then turns null, and the
    // check after the wait keeps deleteLater() from reaching a dead object.
    QPointer<ProduceIngredientDialog> dialog =
        new ProduceIngredientDialog(std::move(row), service, std::move(onSuccess), context);
    dialog->setWindowModality(Qt::WindowModal);
    // open() returns at once; the coroutine is held by the relay on the next line until the dialog
    // ends.
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    if (dialog) dialog->deleteLater();
}

#include "moc_produce_ingredient_dialog.cpp"
