/*
 * Holds the shared half of a manual stock adjustment form. The make functions create its common
 * widgets, while the chosen branch and movement type live in sucursal_ and tipo_. A branch choice
 * refreshes the current stock line and a type choice ends in tipoCambiado. listoParaGuardar checks
 * the form, and terminarGuardado hands the request to endAdjustmentSave, which switches saving_
 * through setSaving. Widgets no function here creates, such as stockActual_ and busy_, must be
 * assigned before the methods that use them run.
 */
#include "screens/stock/stock_adjust_dialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/stock/stock_dialog_support.h"
#include "widgets/dialog_end_relay.h"
#include "widgets/material_icons.h"

// Anything but an array becomes an empty list, so loops over stocks_ need no type check of their
// own.
StockAdjustDialog::StockAdjustDialog(Json stocks, OnSaved onSaved, QWidget* parent)
    : EndingDialog(parent), stocks_(stocks.is_array() ? std::move(stocks) : Json::array()), onSaved_(std::move(onSaved)) {
    setWindowTitle(QStringLiteral("Registrar ajuste de stock"));
    setAccessibleName(windowTitle());
}

StockAdjustDialog::~StockAdjustDialog() = default;

QCoro::Task<void> StockAdjustDialog::abrir(StockAdjustDialog* created) {
    // The dialog can be destroyed while this coroutine waits, for example along with its parent;
    // the guarded pointer is then null and deleteLater is skipped.
    QPointer<StockAdjustDialog> dialog = created;
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    if (dialog) dialog->deleteLater();
}

QLabel* StockAdjustDialog::makeNombre(const QString& nombre, QWidget* parent) {
    auto* label = new QLabel(nombre, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setWordWrap(true);
    return label;
}

QComboBox* StockAdjustDialog::makeSucursalCombo(QWidget* parent) {
    sucursalCombo_ = new QComboBox(parent);
    sucursalCombo_->setAccessibleName(QStringLiteral("Sucursal"));
    // The activated signal comes only from a user's choice. Code that selects an index itself must
    // also set sucursal_ and call refreshStockActual.
    connect(sucursalCombo_, &QComboBox::activated, this, [this](int index) {
        if (index < 0) return;
        sucursal_ = sucursalCombo_->itemData(index).toString();
        refreshStockActual();
    });
    return sucursalCombo_;
}

QHBoxLayout* StockAdjustDialog::makeTipoButtons(QWidget* parent) {
    auto* row = new QHBoxLayout();
    auto* buttons = new QButtonGroup(this);
    buttons->setExclusive(true);
    auto make = [&](const QString& label, const QString& icon, const QString& tipo) {
        auto* b = new QToolButton(parent);
        b->setText(label);
        b->setAccessibleName(label);
        b->setIcon(MaterialIcons::icon(icon, palette().color(QPalette::ButtonText), 18));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addButton(b);
        row->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, tipo] { setTipo(tipo); });
        return b;
    };
    entrada_ = make(QStringLiteral("Entrada"), QStringLiteral("add_circle_outline"), kEntrada);
    salida_ = make(QStringLiteral("Salida"), QStringLiteral("remove_circle_outline"), kSalida);
    // Matches the initial tipo_. Since setChecked does not emit clicked, neither setTipo nor the
    // virtual tipoCambiado runs while the form is being built.
    entrada_->setChecked(true);
    return row;
}

QLabel* StockAdjustDialog::errorLabel(QWidget* parent, const QString& key) {
    auto* l = new QLabel(parent);
    l->setProperty("variant", QStringLiteral("error"));
    l->setWordWrap(true);
    l->hide();
    if (!key.isEmpty()) errors_.append({key, l});
    return l;
}

// Asks isHidden rather than isVisible: a label with a message counts as set even before the dialog
// itself is on screen.
QString StockAdjustDialog::fieldError(const QString& field) const {
    for (const auto& [key, label] : errors_)
        if (key == field) return label->isHidden() ? QString() : label->text();
    return {};
}

bool StockAdjustDialog::showFieldError(const QString& field, QWidget* edit, const QString& message) {
    for (const auto& [key, label] : errors_) {
        if (key != field) continue;
        label->setText(message);
        label->setVisible(!message.isEmpty());
    }
    edit->setProperty("invalid", !message.isEmpty());
    // Style sheet selectors on a dynamic property are not evaluated again when it changes;
    // unpolish and polish make the new look apply.
    edit->style()->unpolish(edit);
    edit->style()->polish(edit);
    return message.isEmpty();
}

// The labels keep their text, but fieldError reads a hidden one as empty. An empty prefix matches
// every registered key.
void StockAdjustDialog::hideFieldErrors(const QString& keyPrefix) {
    for (const auto& [key, label] : errors_)
        if (key.startsWith(keyPrefix)) label->hide();
}

// Ids are compared as text and the first matching row wins; rows without a sucursal_id are passed
// over.
QString StockAdjustDialog::_stockActualTexto(const QString& sucursalId) const {
    if (sucursalId.isEmpty()) return QStringLiteral("-");
    for (const Json& row : stocks_) {
        if (!row.is_object() || !row.contains("sucursal_id")) continue;
        if (json_readers::textOrEmpty(row["sucursal_id"]) != sucursalId) continue;
        return existenciasTexto(row);
    }
    return QStringLiteral("0");
}

void StockAdjustDialog::refreshStockActual() {
    stockActual_->setText(QStringLiteral("Stock actual en sucursal: ") + _stockActualTexto(sucursal_));
}

void StockAdjustDialog::setTipo(const QString& tipo) {
    tipo_ = tipo;
    entrada_->setChecked(tipo == kEntrada);
    salida_->setChecked(tipo == kSalida);
    tipoCambiado();
}

void StockAdjustDialog::setSaving(bool saving) {
    saving_ = saving;
    cancelar_->setEnabled(!saving);
    guardar_->setEnabled(!saving);
    busy_->setVisible(saving);
}

QWidget* StockAdjustDialog::avisos() { return parentWidget() ? parentWidget() : this; }

// The fields are checked first, so their messages appear even without a branch; the toast comes
// only once they pass.
bool StockAdjustDialog::listoParaGuardar() {
    if (!validate()) return false;
    if (sucursal_.isEmpty()) {
        ToastService::show(avisos(), QStringLiteral("Seleccione una sucursal"), true);
        return false;
    }
    return true;
}

QCoro::Task<void> StockAdjustDialog::terminarGuardado(std::function<QCoro::Task<Json>()> send) {
    QPointer<StockAdjustDialog> self(this);
    // The save may outlive the dialog, so the callback holds a guarded pointer and does nothing
    // once it is gone. The call is virtual, so a derived dialog's own saving look applies too.
    std::function<void(bool)> saving = [self](bool on) {
        if (self) self->setSaving(on);
    };
    QCoro::Task<void> ending =
        stock_dialog_support::endAdjustmentSave(this, avisos(), std::move(send), std::move(saving), onSaved_);
    co_await std::move(ending);
}

void StockAdjustDialog::reject() {
    if (saving_) return;
    QDialog::reject();
}

void StockAdjustDialog::closeEvent(QCloseEvent* event) {
    if (saving_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

#include "moc_stock_adjust_dialog.cpp"
