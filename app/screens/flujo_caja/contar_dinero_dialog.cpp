/*
 * Puts the denomination counter in a modal dialog and hands its count to a waiting coroutine.
 * While the dialog is open, each change the counter signals redraws the total. Accepting stores
 * the count and then ends the dialog; show() reads the stored value, which is still empty if the
 * dialog was never accepted.
 */
#include "screens/flujo_caja/contar_dinero_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "screens/flujo_caja/conteo_denominaciones.h"
#include "widgets/dialog_end_relay.h"

ContarDineroDialog::ContarDineroDialog(const std::optional<ContarDineroResult>& initial, QWidget* parent)
    : EndingDialog(parent) {
    const QString title = QStringLiteral("Contar dinero");
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);
    resize(440, 560);
    auto* col = new QVBoxLayout(this);
    total_ = ConteoDenominaciones::makeTotalLabel(this);
    col->addWidget(total_);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    col->addWidget(line);
    conteo_ = new ConteoDenominaciones(this);
    // The starting count goes in before changed is connected, so the constructor's own redibujar()
    // call is what first shows its total.
    if (initial) conteo_->setInicial(*initial);
    col->addWidget(conteo_, 1);
    auto* row = new QHBoxLayout();
    limpiar_ = new QPushButton(QStringLiteral("Limpiar"), this);
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    usar_ = new QPushButton(QStringLiteral("Usar total"), this);
    for (QPushButton* b : {limpiar_, cancelar_, usar_}) {
        b->setAccessibleName(b->text());
        // Push buttons in a dialog are auto-default, so one that has the focus would take Enter.
        // With this off, Enter belongs to the default button, "Usar total".
        b->setAutoDefault(false);
    }
    usar_->setDefault(true);
    row->addWidget(limpiar_);
    row->addStretch();
    row->addWidget(cancelar_);
    row->addWidget(usar_);
    col->addLayout(row);
    connect(limpiar_, &QPushButton::clicked, conteo_, &ConteoDenominaciones::limpiar);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(usar_, &QPushButton::clicked, this, &QDialog::accept);
    connect(conteo_, &ConteoDenominaciones::changed, this, [this] { redibujar(); });
    redibujar();
}

// Ends the dialog from this body, while resultado_ still exists; by the time the base destructor
// runs, the members of this class are gone.
ContarDineroDialog::~ContarDineroDialog() { end(); }

ContarDineroResult ContarDineroDialog::resultadoActual() const {
    return ContarDineroResult{conteo_->total(), conteo_->cantidades()};
}

// The result is kept before the dialog says it ended, so whoever waits reads it.
void ContarDineroDialog::done(int result) {
    if (result == QDialog::Accepted) resultado_ = resultadoActual();
    EndingDialog::done(result);
}

void ContarDineroDialog::redibujar() {
    total_->setText(QStringLiteral("Total contado: ") + dineroSimple(conteo_->total()));
}

QCoro::Task<std::optional<ContarDineroResult>> ContarDineroDialog::show(QWidget* parent,
                                                                        std::optional<ContarDineroResult> initial) {
    return DialogEndRelay::openAndRead<std::optional<ContarDineroResult>>(new ContarDineroDialog(initial, parent),
        [](ContarDineroDialog* d) { return d->resultado(); });
}

#include "moc_contar_dinero_dialog.cpp"
