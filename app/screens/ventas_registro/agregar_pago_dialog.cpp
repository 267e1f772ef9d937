/*
 * Runs the payment dialog and turns what is typed into a PagoDraft. Edits to the method, amount or
 * cash handed over go into member fields through signal handlers, and refresh() then derives the
 * visible blocks, the change and the button state from those fields. "Agregar" stores the draft
 * before it accepts, because pedir() reads it once the dialog has ended; the other ways out leave
 * the result empty.
 */
#include "screens/ventas_registro/agregar_pago_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "documents/abono_montos.h"
#include "documents/cents_text.h"
#include "models/json_readers.h"
#include "screens/ventas_registro/pago_partes.h"
#include "widgets/form_field_row.h"

namespace {

const QString kEfectivo = QStringLiteral("Efectivo");

}  // namespace

// Cash comes first because the combo starts on its first item and metodo_ starts as kEfectivo;
// with another order the two would disagree until the user changed the method.
const QStringList& AgregarPagoDialog::metodos() {
    static const QStringList list = {kEfectivo, QStringLiteral("Tarjeta"), QStringLiteral("Transferencia"),
                                     QStringLiteral("NubraPay")};
    return list;
}

std::optional<double> AgregarPagoDialog::leerMonto(const QString& text) {
    return json_readers::parseDecimal(text);
}

// Up to 18 characters pass unchanged. A longer name keeps its first 12 characters before the last
// dot and the whole extension, so "comprobante_marzo_final.pdf" becomes "comprobante_….pdf". With
// no dot, or only a leading one, there is no extension to keep and the first 16 characters are
// used.
QString AgregarPagoDialog::shortenFilename(const QString& name) {
    if (name.size() <= 18) return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return name.left(16) + QStringLiteral("…");
    return name.left(dot).left(12) + QStringLiteral("…") + name.mid(dot);
}

AgregarPagoDialog::AgregarPagoDialog(double maximo, QWidget* parent)
    : EndingDialog(parent), maximo_(maximo), metodo_(kEfectivo) {
    setObjectName(QStringLiteral("AgregarPagoDialog"));
    setMinimumWidth(360);
    QVBoxLayout* col = addTitledColumn(this, QStringLiteral("Agregar pago"));

    metodoCombo_ = new QComboBox(this);
    metodoCombo_->setAccessibleName(QStringLiteral("Método"));
    // The items are added before currentIndexChanged is connected, so filling the combo does not
    // run refresh() while the other blocks are still missing.
    for (const QString& m : metodos()) metodoCombo_->addItem(m, m);
    col->addWidget(labelledField(QStringLiteral("Método"), metodoCombo_, this, nullptr, CaptionStyle::Bold));

    montoCampo_ = pago_partes::campoMonto(this, QStringLiteral("Monto"));
    montoCampo_.campo->setPlaceholderText(QStringLiteral("Máximo: ") + QString::number(maximo_, 'f', 2));
    col->addWidget(montoCampo_.box);

    comprobante_ = pago_partes::comprobante(this, QStringLiteral("Adjuntar"));
    col->addWidget(comprobante_.box);
    entrega_ = pago_partes::campoMonto(this, QStringLiteral("Monto entregado"), QStringLiteral("Cambio"));
    col->addWidget(entrega_.box);
    botones_ = pago_partes::botones(this);
    col->addLayout(botones_.row);

    connect(metodoCombo_, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QString m = i >= 0 ? metodoCombo_->itemData(i).toString() : QString();
        // A combo with no selection (index -1) falls back to cash, so metodo_ is never left empty.
        metodo_ = m.isEmpty() ? kEfectivo : m;
        refresh();
    });
    connect(montoCampo_.campo, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Text that does not read as a number counts as 0, which puedeAgregar() refuses, so a
        // half-typed amount disables the button instead of keeping the last good value.
        monto_ = leerMonto(t).value_or(0.0);
        refresh();
    });
    connect(entrega_.campo, &QLineEdit::textChanged, this, [this](const QString& t) {
        entregado_ = leerMonto(t).value_or(0.0);
        refresh();
    });
    connect(comprobante_.referencia, &QLineEdit::textChanged, this, [this](const QString& t) { referencia_ = t; });
    connect(comprobante_.adjuntar, &QPushButton::clicked, this, &AgregarPagoDialog::adjuntar);
    connect(botones_.cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(botones_.agregar, &QPushButton::clicked, this, [this] {
        // The button is disabled when this fails; Enter on a field comes here too.
        if (!puedeAgregar()) return;
        pagos_model::Pago pago;
        pago.metodo = metodo_;
        pago.monto = monto_;
        pago.montoEntregado = entregado_;
        const QString ref = referencia_.trimmed();
        if (!ref.isEmpty()) pago.referencia = ref;
        // Must be set before accept(): the caller waits for the dialog to end and then reads
        // resultado().
        resultado_ = pago_partes::borrador(std::move(pago), archivo_);
        accept();
    });
    // No handler has run yet, so this first call sets the cash layout and the disabled button.
    refresh();
}

// Called here and not left to the base destructor, which runs only after this class's own members
// are gone.
AgregarPagoDialog::~AgregarPagoDialog() { end(); }

bool AgregarPagoDialog::puedeAgregar() const { return monto_ > 0 && !abono::excede(monto_, maximo_); }

// Writes only to labels, visibility and the button, never to the edited fields, so it cannot set
// off the handlers that call it. With 500 handed over for an amount of 350, the change is 150.
void AgregarPagoDialog::refresh() {
    const bool efectivo = metodo_ == kEfectivo;
    comprobante_.box->setVisible(!efectivo);
    entrega_.box->setVisible(efectivo);
    entrega_.nota->setText(QStringLiteral("Cambio: L. ") + cents::twoDecimals(entregado_ - monto_));
    comprobante_.archivo->setText(archivo_ ? shortenFilename(archivo_->nombre) : QStringLiteral("Ningún archivo"));
    comprobante_.archivo->setToolTip(archivo_ ? archivo_->nombre : QString());
    botones_.agregar->setEnabled(puedeAgregar());
}

void AgregarPagoDialog::adjuntar() {
    auto archivo = pago_partes::elegirArchivo(this);
    // A cancelled or failed pick returns before the assignment, so the earlier receipt is kept.
    if (!archivo) return;
    archivo_ = std::move(archivo);
    refresh();
}

// The dialog is created here but deleted by pago_partes::pedir() after its result is read, so the
// caller never handles the pointer.
QCoro::Task<std::optional<PagoDraft>> AgregarPagoDialog::pedir(QWidget* parent, double maximo) {
    return pago_partes::pedir(new AgregarPagoDialog(maximo, parent));
}

#include "moc_agregar_pago_dialog.cpp"
