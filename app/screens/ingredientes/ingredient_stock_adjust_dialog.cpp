#include "screens/ingredientes/ingredient_stock_adjust_dialog.h"

#include <stdexcept>

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/formatters.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "services/ingredientes_service.h"
#include "widgets/dialog_end_relay.h"
#include "widgets/form_field_row.h"
#include "screens/stock/stock_adjust_parts.h"
#include "screens/stock/stock_dialog_support.h"

namespace sap = stock_adjust_parts;

namespace {

const QString kIngAjusteEntrada = QStringLiteral("entrada");
const QString kIngAjusteSalida = QStringLiteral("salida");

void showIngAjusteMessage(QLabel* error, QWidget* field, const QString& message) {
    error->setText(message);
    error->setVisible(!message.isEmpty());
    field->setProperty("invalid", !message.isEmpty());
    field->style()->unpolish(field);
    field->style()->polish(field);
}

}  // namespace

IngredientStockAdjustDialog::IngredientStockAdjustDialog(IngredientesService& service, qint64 ingredienteId,
                                                         QString nombre, Json stocks, OnSaved onSaved,
                                                         QWidget* parent)
    : EndingDialog(parent),
      service_(service),
      ingredienteId_(ingredienteId),
      nombre_(std::move(nombre)),
      stocks_(stocks.is_array() ? std::move(stocks) : Json::array()),
      onSaved_(std::move(onSaved)) {
    if (!stocks_.empty()) sucursal_ = json_readers::textOrEmpty(fieldOrNull(stocks_[0], "sucursal_id"));
    buildUi();
}

IngredientStockAdjustDialog::~IngredientStockAdjustDialog() { end(); }

void IngredientStockAdjustDialog::buildUi() {
    setWindowTitle(QStringLiteral("Registrar ajuste de stock"));
    setAccessibleName(windowTitle());
    auto* outer = new QVBoxLayout(this);

    auto* form = new QWidget(this);
    form->setFixedWidth(420);
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);

    auto* nombre = new QLabel(nombre_, form);
    QFont bold = nombre->font();
    bold.setBold(true);
    nombre->setFont(bold);
    nombre->setWordWrap(true);
    col->addWidget(nombre);

    sucursalCombo_ = new QComboBox(form);
    sucursalCombo_->setAccessibleName(QStringLiteral("Sucursal"));
    for (const Json& row : stocks_) {
        const QString label = json_readers::textOrEmpty(fieldOrNull(fieldOrNull(row, "sucursal"), "nombre"));
        sucursalCombo_->addItem(label.isEmpty() ? QStringLiteral("Sucursal") : label,
                                json_readers::textOrEmpty(fieldOrNull(row, "sucursal_id")));
    }
    sucursalCombo_->setCurrentIndex(stocks_.empty() ? -1 : 0);
    col->addWidget(labelledField(QStringLiteral("Sucursal"), sucursalCombo_, form));
    connect(sucursalCombo_, &QComboBox::activated, this, [this](int index) {
        if (index < 0) return;
        sucursal_ = sucursalCombo_->itemData(index).toString();
        refreshStockActual();
    });

    stockActual_ = new QLabel(form);
    stockActual_->setProperty("variant", QStringLiteral("muted"));
    col->addWidget(stockActual_);

    const sap::TipoButtons tipos = sap::makeTipoButtons(this, form);
    entrada_ = tipos.entrada;
    salida_ = tipos.salida;
    connect(entrada_, &QToolButton::clicked, this, [this] { setTipo(kIngAjusteEntrada); });
    connect(salida_, &QToolButton::clicked, this, [this] { setTipo(kIngAjusteSalida); });
    col->addLayout(tipos.row);

    cantidad_ = new QLineEdit(form);
    cantidad_->setAccessibleName(QStringLiteral("Cantidad"));
    cantidad_->setPlaceholderText(QStringLiteral("Cantidad"));
    cantidad_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    cantidadError_ = sap::errorLabel(form);
    col->addWidget(labelledField(QStringLiteral("Cantidad"), cantidad_, form, cantidadError_));

    motivo_ = new QLineEdit(form);
    motivo_->setAccessibleName(QStringLiteral("Motivo"));
    motivo_->setPlaceholderText(QStringLiteral("Motivo"));
    motivoError_ = sap::errorLabel(form);
    col->addWidget(labelledField(QStringLiteral("Motivo"), motivo_, form, motivoError_));

    detalle_ = new QPlainTextEdit(form);
    detalle_->setAccessibleName(QStringLiteral("Detalle (opcional)"));
    detalle_->setPlaceholderText(QStringLiteral("Detalle (opcional)"));
    detalle_->setTabChangesFocus(true);
    const int line = detalle_->fontMetrics().lineSpacing();
    detalle_->setFixedHeight(3 * line + 12);
    col->addWidget(labelledField(QStringLiteral("Detalle (opcional)"), detalle_, form));
    outer->addWidget(form);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar"));
    cancelar_->setFlat(true);
    cancelar_->setAutoDefault(false);
    guardar_ = new QPushButton(QStringLiteral("Guardar"), this);
    guardar_->setAccessibleName(QStringLiteral("Guardar"));
    guardar_->setProperty("variant", QStringLiteral("primary"));
    guardar_->setAutoDefault(false);
    // The small progress circle stands inside the button, in place of its label.
    busy_ = new QProgressBar(guardar_);
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(18, 18);
    busy_->setAccessibleName(QStringLiteral("Guardando"));
    busy_->hide();
    auto* inButton = new QHBoxLayout(guardar_);
    inButton->setContentsMargins(0, 0, 0, 0);
    inButton->addWidget(busy_, 0, Qt::AlignCenter);
    guardar_->setMinimumWidth(guardar_->sizeHint().width());
    buttons->addWidget(cancelar_);
    buttons->addWidget(guardar_);
    outer->addLayout(buttons);

    connect(cancelar_, &QPushButton::clicked, this, &IngredientStockAdjustDialog::reject);
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });
    refreshStockActual();
}

QString IngredientStockAdjustDialog::_stockActualTexto(const QString& sucursalId) const {
    if (sucursalId.isEmpty()) return QStringLiteral("-");
    for (const Json& row : stocks_) {
        if (!row.is_object() || !row.contains("sucursal_id")) continue;
        if (json_readers::textOrEmpty(row["sucursal_id"]) != sucursalId) continue;
        return stock_dialog_support::qty(fieldOrNull(row, "existencias"));
    }
    return QStringLiteral("0");
}

void IngredientStockAdjustDialog::refreshStockActual() {
    stockActual_->setText(QStringLiteral("Stock actual en sucursal: ") + _stockActualTexto(sucursal_));
}

void IngredientStockAdjustDialog::setTipo(const QString& tipo) {
    tipo_ = tipo;
    entrada_->setChecked(tipo == kIngAjusteEntrada);
    salida_->setChecked(tipo == kIngAjusteSalida);
}

QString IngredientStockAdjustDialog::fieldError(const QString& field) const {
    QLabel* l = field == QLatin1String("cantidad") ? cantidadError_
                : field == QLatin1String("motivo") ? motivoError_
                                                   : nullptr;
    return l && !l->isHidden() ? l->text() : QString();
}

bool IngredientStockAdjustDialog::validate() {
    // A decimal comma is refused here: "1,5" is no quantity.
    const std::optional<double> cantidad = Formatters::_toDouble(cantidad_->text().trimmed());
    const bool cantidadOk = cantidad && *cantidad > 0;
    showIngAjusteMessage(cantidadError_, cantidad_, cantidadOk ? QString() : QStringLiteral("Ingrese una cantidad valida"));
    const bool motivoOk = !motivo_->text().trimmed().isEmpty();
    showIngAjusteMessage(motivoError_, motivo_, motivoOk ? QString() : QStringLiteral("Ingrese el motivo"));
    return cantidadOk && motivoOk;
}

void IngredientStockAdjustDialog::setSaving(bool saving) {
    saving_ = saving;
    cancelar_->setEnabled(!saving);
    guardar_->setEnabled(!saving);
    guardar_->setText(saving ? QString() : QStringLiteral("Guardar"));
    busy_->setVisible(saving);
}

QCoro::Task<void> IngredientStockAdjustDialog::_guardar() {
    if (saving_) co_return;
    if (!validate()) co_return;
    QWidget* toastContext = parentWidget() ? parentWidget() : this;
    if (sucursal_.isEmpty()) {
        ToastService::show(toastContext, QStringLiteral("Seleccione una sucursal"), true);
        co_return;
    }
    IngredientesService& service = service_;
    const double cantidad = Formatters::_toDouble(cantidad_->text().trimmed()).value_or(0.0);
    const QString tipo = tipo_;
    const QString motivo = motivo_->text().trimmed();
    const QString detalle = detalle_->toPlainText().trimmed();
    const QString sucursalTexto = sucursal_;
    const qint64 ingredienteId = ingredienteId_;
    std::function<QCoro::Task<Json>()> send = [&service, ingredienteId, sucursalTexto, tipo, cantidad, motivo,
                                               detalle]() {
        bool idOk = false;
        const qint64 sucursalId = sucursalTexto.toLongLong(&idOk);
        if (!idOk) throw std::runtime_error("Sucursal invalida: " + sucursalTexto.toStdString());
        return service.ajustarStockIngrediente(ingredienteId, sucursalId, tipo, cantidad, motivo, detalle);
    };
    QPointer<IngredientStockAdjustDialog> self(this);
    std::function<void(bool)> saving = [self](bool on) {
        if (self) self->setSaving(on);
    };
    QCoro::Task<void> ending = stock_dialog_support::endAdjustmentSave(this, toastContext, std::move(send),
                                                                       std::move(saving), onSaved_);
    co_await std::move(ending);
}

void IngredientStockAdjustDialog::reject() {
    if (saving_) return;  // a running save must end in its toast and the caller's reload
    QDialog::reject();
}

void IngredientStockAdjustDialog::closeEvent(QCloseEvent* event) {
    if (saving_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

QCoro::Task<void> IngredientStockAdjustDialog::show(QWidget* context, qint64 ingredienteId, QString nombre,
                                                    OnSaved onSaved, IngredientesService& service, Json stocks) {
    QPointer<IngredientStockAdjustDialog> dialog = new IngredientStockAdjustDialog(
        service, ingredienteId, std::move(nombre), std::move(stocks), std::move(onSaved), context);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    if (dialog) dialog->deleteLater();
}

#include "moc_ingredient_stock_adjust_dialog.cpp"
