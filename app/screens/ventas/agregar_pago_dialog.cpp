/*
 * Asks for one payment, with its method, amount and extra data, and hands it back as a PagoDraft.
 * Each edit signal copies its input into a member, and refresh derives the visible rows, the
 * change and the state of the add button from those members. Accepting builds the draft from them,
 * while cancelling leaves no result. Callers use pedir, which opens the dialog without blocking,
 * waits for its end, takes the result and deletes the dialog.
 */
#include "utils/theme_style.h"
#include "screens/ventas/agregar_pago_dialog.h"

#include <cmath>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/plugin_registry.h"
#include "models/json_readers.h"
#include "documents/abono_montos.h"
#include "widgets/dialog_end_relay.h"
#include "core/toast_service.h"
#include "widgets/material_icons.h"

namespace {

// Compared with the chosen method to decide which row is shown, so the list entry and the default
// use this same constant.
const QString kEfectivo = QStringLiteral("Efectivo");

QLabel* pagoFieldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

const QStringList& AgregarPagoDialog::metodos() {
    // Cash has to stay first. The picker selects its first entry while it is being filled, before
    // its signal is connected, and the constructor sets metodo_ to cash to match.
    static const QStringList list = {kEfectivo, QStringLiteral("Tarjeta"), QStringLiteral("Transferencia"),
                                     QStringLiteral("NubraPay")};
    return list;
}

std::optional<double> AgregarPagoDialog::leerMonto(const QString& text) {
    return json_readers::parseDecimal(text);
}

// Names of up to 18 characters stay whole. Longer ones keep 12 characters of the stem and the
// extension: "comprobante_transferencia.pdf" becomes "comprobante_….pdf". Without a dot, or with
// one just at the start, the first 16 characters are kept.
QString AgregarPagoDialog::shortenFilename(const QString& name) {
    if (name.size() <= 18) return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return name.left(16) + QStringLiteral("…");
    return name.left(dot).left(12) + QStringLiteral("…") + name.mid(dot);
}

AgregarPagoDialog::AgregarPagoDialog(double maximo, QWidget* parent)
    : EndingDialog(parent), maximo_(maximo), metodo_(kEfectivo) {
    setObjectName(QStringLiteral("AgregarPagoDialog"));
    setWindowTitle(QStringLiteral("Agregar pago"));
    setAccessibleName(QStringLiteral("Agregar pago"));
    setMinimumWidth(360);
    auto* col = new QVBoxLayout(this);

    auto* title = new QLabel(QStringLiteral("Agregar pago"), this);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.2);
    title->setFont(tf);
    col->addWidget(title);

    auto* metodoLabel = pagoFieldLabel(QStringLiteral("Método"), this);
    metodoCombo_ = new QComboBox(this);
    metodoCombo_->setAccessibleName(QStringLiteral("Método"));
    for (const QString& m : metodos()) metodoCombo_->addItem(m, m);
    metodoLabel->setBuddy(metodoCombo_);
    col->addWidget(metodoLabel);
    col->addWidget(metodoCombo_);

    auto* montoLabel = pagoFieldLabel(QStringLiteral("Monto"), this);
    montoEdit_ = new QLineEdit(this);
    montoEdit_->setAccessibleName(QStringLiteral("Monto"));
    // Shows the limit with two decimals, so 150 reads "Máximo: 150.00".
    montoEdit_->setPlaceholderText(QStringLiteral("Máximo: ") + QString::number(maximo_, 'f', 2));
    montoEdit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    montoLabel->setBuddy(montoEdit_);
    col->addWidget(montoLabel);
    col->addWidget(montoEdit_);

    // Reference and receipt, for the methods other than cash.
    referenciaRow_ = new QWidget(this);
    auto* rl = new QVBoxLayout(referenciaRow_);
    rl->setContentsMargins(0, 0, 0, 0);
    auto* refLabel = pagoFieldLabel(QStringLiteral("Referencia"), referenciaRow_);
    referenciaEdit_ = new QLineEdit(referenciaRow_);
    referenciaEdit_->setAccessibleName(QStringLiteral("Referencia"));
    refLabel->setBuddy(referenciaEdit_);
    rl->addWidget(refLabel);
    rl->addWidget(referenciaEdit_);
    rl->addWidget(pagoFieldLabel(QStringLiteral("Comprobante (opcional)"), referenciaRow_));
    auto* fileRow = new QHBoxLayout();
    adjuntar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("attach_file"), themeIconColor()),
                                QStringLiteral("Adjuntar"), referenciaRow_);
    adjuntar_->setAccessibleName(QStringLiteral("Adjuntar"));
    adjuntar_->setAutoDefault(false);
    archivoLabel_ = new QLabel(QStringLiteral("Ningún archivo"), referenciaRow_);
    archivoLabel_->setObjectName(QStringLiteral("ArchivoComprobante"));
    // An ignored width keeps a long file name from widening the dialog.
    archivoLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fileRow->addWidget(adjuntar_);
    fileRow->addWidget(archivoLabel_, 1);
    rl->addLayout(fileRow);
    col->addWidget(referenciaRow_);

    // Cash handed over and the change, for cash.
    efectivoRow_ = new QWidget(this);
    auto* el = new QVBoxLayout(efectivoRow_);
    el->setContentsMargins(0, 0, 0, 0);
    auto* entLabel = pagoFieldLabel(QStringLiteral("Monto entregado"), efectivoRow_);
    entregadoEdit_ = new QLineEdit(efectivoRow_);
    entregadoEdit_->setAccessibleName(QStringLiteral("Monto entregado"));
    entregadoEdit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    entLabel->setBuddy(entregadoEdit_);
    cambioLabel_ = new QLabel(efectivoRow_);
    cambioLabel_->setObjectName(QStringLiteral("Cambio"));
    el->addWidget(entLabel);
    el->addWidget(entregadoEdit_);
    el->addWidget(cambioLabel_);
    col->addWidget(efectivoRow_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar"));
    // Buttons in a dialog are auto-default unless told otherwise; turning that off here and on the
    // attach button leaves Enter to "Agregar".
    cancelar_->setAutoDefault(false);
    agregar_ = new QPushButton(QStringLiteral("Agregar"), this);
    agregar_->setAccessibleName(QStringLiteral("Agregar"));
    agregar_->setDefault(true);
    buttons->addWidget(cancelar_);
    buttons->addWidget(agregar_);
    col->addLayout(buttons);

    connect(metodoCombo_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // An index of -1 means no selection and falls back to cash, so metodo_ is not left empty.
        const QString m = i >= 0 ? metodoCombo_->itemData(i).toString() : QString();
        metodo_ = m.isEmpty() ? kEfectivo : m;
        refresh();
    });
    connect(montoEdit_, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Text that is empty or no number counts as 0, which puedeAgregar refuses, so a half-typed
        // amount disables the button.
        monto_ = leerMonto(t).value_or(0.0);
        refresh();
    });
    connect(entregadoEdit_, &QLineEdit::textChanged, this, [this](const QString& t) {
        entregado_ = leerMonto(t).value_or(0.0);
        refresh();
    });
    // Needs no refresh: nothing shown or enabled depends on the reference.
    connect(referenciaEdit_, &QLineEdit::textChanged, this, [this](const QString& t) { referencia_ = t; });
    connect(adjuntar_, &QPushButton::clicked, this, &AgregarPagoDialog::adjuntar);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(agregar_, &QPushButton::clicked, this, [this] {
        // The button is disabled when this fails; Enter on a field comes here too.
        if (!puedeAgregar()) return;
        PagoDraft d;
        d.pago.metodo = metodo_;
        d.pago.monto = monto_;
        d.pago.montoEntregado = entregado_;
        const QString ref = referencia_.trimmed();
        // A reference of blanks alone is left unset rather than stored as empty text.
        if (!ref.isEmpty()) d.pago.referencia = ref;
        d.pago.comprobantePath = archivoRuta_;
        d.comprobanteBytes = archivoBytes_;
        d.comprobanteNombre = archivoNombre_;
        // Must be stored before accept, which ends the dialog and lets pedir go on to read it.
        resultado_ = std::move(d);
        accept();
    });
    // Brings the rows, the change and the button in line with the starting values, as no signal
    // has done so yet.
    refresh();
}

// pedir waits for the dialog's end, so destruction has to report it too, for example when the
// parent is deleted while the dialog is open.
AgregarPagoDialog::~AgregarPagoDialog() { end(); }

// The amount must be above zero and not exceed the maximum as abono::excede judges it. The button
// state and the accept handler both ask here, so the rule stays the same for a click and for
// Enter.
bool AgregarPagoDialog::puedeAgregar() const { return monto_ > 0 && !abono::excede(monto_, maximo_); }

void AgregarPagoDialog::refresh() {
    const bool efectivo = metodo_ == kEfectivo;
    referenciaRow_->setVisible(!efectivo);
    efectivoRow_->setVisible(efectivo);
    // With 500 handed over for an amount of 350 this reads "Cambio: L. 150.00".
    cambioLabel_->setText(QStringLiteral("Cambio: L. ") + QString::number(entregado_ - monto_, 'f', 2));
    // The label has the shortened name and the tooltip the full one.
    archivoLabel_->setText(archivoNombre_ ? shortenFilename(*archivoNombre_) : QStringLiteral("Ningún archivo"));
    archivoLabel_->setToolTip(archivoNombre_.value_or(QString()));
    agregar_->setEnabled(puedeAgregar());
}

// Reads the chosen receipt into memory at once, so the draft carries its bytes as well as its
// path. A missing selector, a cancelled choice or a failed open returns before any member changes.
void AgregarPagoDialog::adjuntar() {
    auto* files = vok::engine::PluginRegistry::instance().get<vok::engine::FileSelectorPlugin>();
    if (!files) {
        ToastService::show(this, QStringLiteral("El selector de archivos no está disponible."), true);
        return;
    }
    const QString path = files->openFile(QStringLiteral("Seleccionar comprobante"), {});
    if (path.isEmpty()) return;  // cancelled: the earlier pick stays
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ToastService::show(this,
                           QStringLiteral("No se pudo leer el archivo \"%1\": %2")
                               .arg(QFileInfo(path).fileName(), file.errorString()),
                           true);
        return;
    }
    // Bytes, name and path describe the same file and are replaced together.
    archivoBytes_ = file.readAll();
    archivoNombre_ = QFileInfo(path).fileName();
    archivoRuta_ = path;
    refresh();
}

// Gives the draft, or nothing when the dialog was cancelled or destroyed. The guarded pointer is
// needed because the parent owns the dialog and may delete it during the wait.
QCoro::Task<std::optional<PagoDraft>> AgregarPagoDialog::pedir(QWidget* parent, double maximo) {
    QPointer<AgregarPagoDialog> dialog = new AgregarPagoDialog(maximo, parent);
    dialog->setWindowModality(Qt::WindowModal);
    // Returns at once, unlike exec, so no nested event loop runs; the coroutine is what waits.
    dialog->open();
    // Deleted here, not on close, so that the result can still be read.
    co_await DialogEndRelay::wait(dialog.data());
    std::optional<PagoDraft> out;
    if (dialog) {
        // The result is copied out before the deletion is scheduled, which happens later in the
        // event loop.
        out = dialog->resultado();
        dialog->deleteLater();
    }
    co_return out;
}

#include "moc_agregar_pago_dialog.cpp"
