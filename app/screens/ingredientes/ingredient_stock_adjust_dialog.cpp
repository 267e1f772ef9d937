/*
 * Builds and runs the form that adjusts one ingredient's stock at one branch. The constructor
 * preselects the branch of the first stock row and lays out the widgets, several of which belong
 * to the base class and are created here. On "Guardar", _guardar() copies the input into a closure
 * that makes the service call, and the base's terminarGuardado() takes that closure to finish the
 * save. The overrides supply the base with the field checks, the stock text and the look of the
 * button while saving.
 */
#include "screens/ingredientes/ingredient_stock_adjust_dialog.h"

#include <stdexcept>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/formatters.h"
#include "core/json_cast.h"
#include "models/json_readers.h"
#include "screens/stock/stock_dialog_support.h"
#include "services/ingredientes_service.h"
#include "widgets/form_field_row.h"

IngredientStockAdjustDialog::IngredientStockAdjustDialog(IngredientesService& service, qint64 ingredienteId,
                                                         QString nombre, Json stocks, OnSaved onSaved,
                                                         QWidget* parent)
    : StockAdjustDialog(std::move(stocks), std::move(onSaved), parent),
      service_(service),
      ingredienteId_(ingredienteId) {
    // Reads the member, since the parameter `stocks` has already been moved from. The branch taken
    // here is the one buildUi() shows at index 0; without stock rows none is set.
    if (!stocks_.empty()) sucursal_ = json_readers::textOrEmpty(fieldOrNull(stocks_[0], "sucursal_id"));
    buildUi(nombre);
}

// Any virtual call that end() makes still reaches the overrides of this class here; from the
// base's destructor it would not.
IngredientStockAdjustDialog::~IngredientStockAdjustDialog() { end(); }

void IngredientStockAdjustDialog::buildUi(const QString& nombre) {
    auto* outer = new QVBoxLayout(this);

    auto* form = new QWidget(this);
    form->setFixedWidth(420);
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(makeNombre(nombre, form));

    // The branches are those of the ingredient's stock rows.
    QComboBox* sucursales = makeSucursalCombo(form);
    // One entry per stock row: the branch name is shown, with "Sucursal" standing in for an empty
    // one, and the branch id travels as text in the item's data.
    for (const Json& row : stocks_) {
        const QString label = json_readers::textOrEmpty(fieldOrNull(fieldOrNull(row, "sucursal"), "nombre"));
        sucursales->addItem(label.isEmpty() ? QStringLiteral("Sucursal") : label,
                            json_readers::textOrEmpty(fieldOrNull(row, "sucursal_id")));
    }
    sucursales->setCurrentIndex(stocks_.empty() ? -1 : 0);
    col->addWidget(labelledField(QStringLiteral("Sucursal"), sucursales, form));

    stockActual_ = new QLabel(form);
    stockActual_->setProperty("variant", QStringLiteral("muted"));
    col->addWidget(stockActual_);
    col->addLayout(makeTipoButtons(form));

    cantidad_ = new QLineEdit(form);
    cantidad_->setAccessibleName(QStringLiteral("Cantidad"));
    cantidad_->setPlaceholderText(QStringLiteral("Cantidad"));
    // Only a hint for on-screen keyboards: it does not keep other text out, so validate() still
    // has to parse the field.
    cantidad_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    col->addWidget(labelledField(QStringLiteral("Cantidad"), cantidad_, form,
                                 errorLabel(form, QStringLiteral("cantidad"))));

    motivo_ = new QLineEdit(form);
    motivo_->setAccessibleName(QStringLiteral("Motivo"));
    motivo_->setPlaceholderText(QStringLiteral("Motivo"));
    col->addWidget(labelledField(QStringLiteral("Motivo"), motivo_, form, errorLabel(form, QStringLiteral("motivo"))));

    detalle_ = new QPlainTextEdit(form);
    detalle_->setAccessibleName(QStringLiteral("Detalle (opcional)"));
    detalle_->setPlaceholderText(QStringLiteral("Detalle (opcional)"));
    // Tab moves on to the next field instead of typing a tab character into the text.
    detalle_->setTabChangesFocus(true);
    const int line = detalle_->fontMetrics().lineSpacing();
    // Room for three lines of text plus 12 pixels: with a line spacing of 17 that is 3 * 17 + 12 =
    // 63.
    detalle_->setFixedHeight(3 * line + 12);
    col->addWidget(labelledField(QStringLiteral("Detalle (opcional)"), detalle_, form));
    outer->addWidget(form);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar"));
    cancelar_->setFlat(true);
    // Enter in a text field would otherwise press an auto-default button of the dialog; both
    // buttons switch that off, so neither cancels nor saves by accident.
    cancelar_->setAutoDefault(false);
    guardar_ = new QPushButton(QStringLiteral("Guardar"), this);
    guardar_->setAccessibleName(QStringLiteral("Guardar"));
    guardar_->setProperty("variant", QStringLiteral("primary"));
    guardar_->setAutoDefault(false);
    // The small progress circle stands inside the button, in place of its label.
    busy_ = new QProgressBar(guardar_);
    // An empty range turns the bar into an endless busy display without a percentage.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(18, 18);
    busy_->setAccessibleName(QStringLiteral("Guardando"));
    busy_->hide();
    auto* inButton = new QHBoxLayout(guardar_);
    inButton->setContentsMargins(0, 0, 0, 0);
    inButton->addWidget(busy_, 0, Qt::AlignCenter);
    // Measured while the label still reads "Guardar". setSaving() empties the label later, and
    // without this minimum the button would shrink during the save.
    guardar_->setMinimumWidth(guardar_->sizeHint().width());
    buttons->addWidget(cancelar_);
    buttons->addWidget(guardar_);
    outer->addLayout(buttons);

    connect(cancelar_, &QPushButton::clicked, this, &IngredientStockAdjustDialog::reject);
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });
    refreshStockActual();
}

QString IngredientStockAdjustDialog::existenciasTexto(const Json& row) const {
    return stock_dialog_support::qty(fieldOrNull(row, "existencias"));
}

// Quantity and reason are required, the detail is not. The quantity must be a number above zero:
// "0" and "-2" get the same message as text that is no number, since the direction comes from the
// type and not from a sign.
bool IngredientStockAdjustDialog::validate() {
    // A decimal comma is refused here: "1,5" is no quantity.
    const std::optional<double> cantidad = Formatters::_toDouble(cantidad_->text().trimmed());
    // Both results are stored before they are combined, so a form with two mistakes shows both
    // messages at once. An empty message stands for a correct field.
    const bool cantidadOk = showFieldError(QStringLiteral("cantidad"), cantidad_,
                                           cantidad && *cantidad > 0 ? QString() : QStringLiteral("Ingrese una cantidad valida"));
    const bool motivoOk = showFieldError(QStringLiteral("motivo"), motivo_,
                                         motivo_->text().trimmed().isEmpty() ? QStringLiteral("Ingrese el motivo") : QString());
    return cantidadOk && motivoOk;
}

// The base does its part first, then the label is emptied so that the circle inside the button
// does not lie over the text. Any other call puts "Guardar" back.
void IngredientStockAdjustDialog::setSaving(bool saving) {
    StockAdjustDialog::setSaving(saving);
    guardar_->setText(saving ? QString() : QStringLiteral("Guardar"));
}

QCoro::Task<void> IngredientStockAdjustDialog::_guardar() {
    // A second click while a save is running ends here, so one adjustment is not sent twice.
    if (saving_) co_return;
    if (!listoParaGuardar()) co_return;
    // From here on all input is copied into locals. The closure captures these and not `this`, so
    // it reads neither widgets nor members, and edits made after the click cannot change what is
    // sent.
    IngredientesService& service = service_;
    // Parsed from the trimmed text exactly as in validate(), so both see the same number.
    const double cantidad = Formatters::_toDouble(cantidad_->text().trimmed()).value_or(0.0);
    const QString tipo = tipo_;
    const QString motivo = motivo_->text().trimmed();
    const QString detalle = detalle_->toPlainText().trimmed();
    const QString sucursalTexto = sucursal_;
    const qint64 ingredienteId = ingredienteId_;
    // An ordinary lambda that returns the service's task, not a coroutine: the id check runs as
    // soon as `send` is called, and its exception leaves from that very call.
    std::function<QCoro::Task<Json>()> send = [&service, ingredienteId, sucursalTexto, tipo, cantidad, motivo,
                                               detalle]() {
        bool idOk = false;
        const qint64 sucursalId = sucursalTexto.toLongLong(&idOk);
        // The branch is kept as text but the service takes an integer. "12" becomes 12; an empty
        // text, as when the ingredient has no stock rows, fails the conversion and no request is
        // made.
        if (!idOk) throw std::runtime_error("Sucursal invalida: " + sucursalTexto.toStdString());
        return service.ajustarStockIngrediente(ingredienteId, sucursalId, tipo, cantidad, motivo, detalle);
    };
    QCoro::Task<void> ending = terminarGuardado(std::move(send));
    co_await std::move(ending);
}

// Not a coroutine itself: it creates the dialog as a child of `context` and hands back the task
// that abrir() returns.
QCoro::Task<void> IngredientStockAdjustDialog::show(QWidget* context, qint64 ingredienteId, QString nombre,
                                                    OnSaved onSaved, IngredientesService& service, Json stocks) {
    return abrir(new IngredientStockAdjustDialog(service, ingredienteId, std::move(nombre), std::move(stocks),
                                                 std::move(onSaved), context));
}

#include "moc_ingredient_stock_adjust_dialog.cpp"
