/*
 * Lets the user edit a flow's two balances and its state, and hands the input back without
 * checking it. `show()` opens the dialog and reads `entrada()` at its end; `done()` fills that
 * value only on acceptance, so an empty optional means cancelled. The balances stay text
 * throughout, and the caller has to parse them.
 */
#include "screens/flujo_caja/editar_flujo_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/json_cast.h"
#include "models/json_readers.h"
#include "widgets/dialog_end_relay.h"

namespace {

// A balance as the record holds it, for the field: a text unchanged, a number as written.
QString saldoComoLlego(const Json& v) {
    // A missing balance gives an empty field and not "0", so the user can tell "no value" from a
    // zero balance.
    if (v.is_null()) return {};
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    return json_readers::textForm(v);
}

}  // namespace

EditarFlujoDialog::EditarFlujoDialog(qint64 id, const Json& flujo, QWidget* parent) : EndingDialog(parent) {
    const QString title = QStringLiteral("Editar flujo #") + QString::number(id);
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);
    setFixedWidth(360);
    auto* col = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    inicial_ = new QLineEdit(saldoComoLlego(fieldOrNull(flujo, "saldo_inicial")), this);
    final_ = new QLineEdit(saldoComoLlego(fieldOrNull(flujo, "saldo_final")), this);
    for (QLineEdit* f : {inicial_, final_}) f->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    inicial_->setAccessibleName(QStringLiteral("Saldo inicial"));
    final_->setAccessibleName(QStringLiteral("Saldo final"));
    estado_ = new QComboBox(this);
    estado_->setAccessibleName(QStringLiteral("Estado"));
    estado_->addItems({QStringLiteral("Abierta"), QStringLiteral("Cerrada")});
    const Json& estado = fieldOrNull(flujo, "estado");
    // Only the exact text "Cerrada" selects the second entry; a missing, non-text or different
    // state falls back to "Abierta".
    estado_->setCurrentIndex(estado.is_string() && estado.get<std::string>() == "Cerrada" ? 1 : 0);
    form->addRow(QStringLiteral("Saldo inicial"), inicial_);
    form->addRow(QStringLiteral("Saldo final"), final_);
    form->addRow(QStringLiteral("Estado"), estado_);
    col->addLayout(form);
    auto* row = new QHBoxLayout();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    guardar_ = new QPushButton(QStringLiteral("Guardar"), this);
    for (QPushButton* b : {cancelar_, guardar_}) {
        b->setAccessibleName(b->text());
        // An auto-default button takes over Enter when it has the focus or comes first, so this is
        // turned off to leave "Guardar" as the default set below.
        b->setAutoDefault(false);
    }
    guardar_->setDefault(true);
    row->addStretch();
    row->addWidget(cancelar_);
    row->addWidget(guardar_);
    col->addLayout(row);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(guardar_, &QPushButton::clicked, this, &QDialog::accept);
}

// Runs while `entrada_` and the other members still exist; they are destroyed only after this
// body.
EditarFlujoDialog::~EditarFlujoDialog() { end(); }

void EditarFlujoDialog::done(int result) {
    // The input is stored before the base class ends the dialog, so whoever is told of the end can
    // already read it. `reject()` also arrives here, with another result, and leaves `entrada_`
    // empty.
    if (result == QDialog::Accepted) entrada_ = Entrada{inicial_->text(), final_->text(), estado_->currentText()};
    EndingDialog::done(result);
}

QCoro::Task<std::optional<EditarFlujoDialog::Entrada>> EditarFlujoDialog::show(QWidget* parent, qint64 id, Json flujo) {
    return DialogEndRelay::openAndRead<std::optional<Entrada>>(new EditarFlujoDialog(id, flujo, parent),
        [](EditarFlujoDialog* d) { return d->entrada(); });
}

#include "moc_editar_flujo_dialog.cpp"
