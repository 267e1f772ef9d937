#include "screens/ventas_registro/agregar_pago_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "documents/abono_montos.h"
#include "models/json_readers.h"
#include "screens/ventas_registro/pago_partes.h"

namespace {

const QString kEfectivo = QStringLiteral("Efectivo");

}  // namespace

using pago_partes::etiqueta;

const QStringList& AgregarPagoDialog::metodos() {
    static const QStringList list = {kEfectivo, QStringLiteral("Tarjeta"), QStringLiteral("Transferencia"),
                                     QStringLiteral("NubraPay")};
    return list;
}

std::optional<double> AgregarPagoDialog::leerMonto(const QString& text) {
    return json_readers::parseDecimal(text);
}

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

    auto* metodoLabel = etiqueta(QStringLiteral("Método"), this);
    metodoCombo_ = new QComboBox(this);
    metodoCombo_->setAccessibleName(QStringLiteral("Método"));
    for (const QString& m : metodos()) metodoCombo_->addItem(m, m);
    metodoLabel->setBuddy(metodoCombo_);
    col->addWidget(metodoLabel);
    col->addWidget(metodoCombo_);

    auto* montoLabel = etiqueta(QStringLiteral("Monto"), this);
    montoEdit_ = new QLineEdit(this);
    montoEdit_->setAccessibleName(QStringLiteral("Monto"));
    montoEdit_->setPlaceholderText(QStringLiteral("Máximo: ") + QString::number(maximo_, 'f', 2));
    montoEdit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    montoLabel->setBuddy(montoEdit_);
    col->addWidget(montoLabel);
    col->addWidget(montoEdit_);

    // Reference and receipt, for the methods other than cash.
    const pago_partes::Comprobante comprobante = pago_partes::comprobante(this, QStringLiteral("Adjuntar"));
    referenciaRow_ = comprobante.box;
    referenciaEdit_ = comprobante.referencia;
    adjuntar_ = comprobante.adjuntar;
    archivoLabel_ = comprobante.archivo;
    col->addWidget(referenciaRow_);

    // Cash handed over and the change, for cash.
    const pago_partes::CampoMonto entrega =
        pago_partes::campoMonto(this, QStringLiteral("Monto entregado"), QStringLiteral("Cambio"));
    efectivoRow_ = entrega.box;
    entregadoEdit_ = entrega.campo;
    cambioLabel_ = entrega.nota;
    col->addWidget(efectivoRow_);

    const pago_partes::Botones botones = pago_partes::botones(this);
    cancelar_ = botones.cancelar;
    agregar_ = botones.agregar;
    col->addLayout(botones.row);

    connect(metodoCombo_, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QString m = i >= 0 ? metodoCombo_->itemData(i).toString() : QString();
        metodo_ = m.isEmpty() ? kEfectivo : m;
        refresh();
    });
    connect(montoEdit_, &QLineEdit::textChanged, this, [this](const QString& t) {
        monto_ = leerMonto(t).value_or(0.0);
        refresh();
    });
    connect(entregadoEdit_, &QLineEdit::textChanged, this, [this](const QString& t) {
        entregado_ = leerMonto(t).value_or(0.0);
        refresh();
    });
    connect(referenciaEdit_, &QLineEdit::textChanged, this, [this](const QString& t) { referencia_ = t; });
    connect(adjuntar_, &QPushButton::clicked, this, &AgregarPagoDialog::adjuntar);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(agregar_, &QPushButton::clicked, this, [this] {
        // The button is disabled when this fails; Enter on a field comes here too.
        if (!puedeAgregar()) return;
        pagos_model::Pago pago;
        pago.metodo = metodo_;
        pago.monto = monto_;
        pago.montoEntregado = entregado_;
        const QString ref = referencia_.trimmed();
        if (!ref.isEmpty()) pago.referencia = ref;
        resultado_ = pago_partes::borrador(std::move(pago), archivoNombre_, archivoRuta_, archivoBytes_);
        accept();
    });
    refresh();
}

AgregarPagoDialog::~AgregarPagoDialog() { end(); }

bool AgregarPagoDialog::puedeAgregar() const { return monto_ > 0 && !abono::excede(monto_, maximo_); }

void AgregarPagoDialog::refresh() {
    const bool efectivo = metodo_ == kEfectivo;
    referenciaRow_->setVisible(!efectivo);
    efectivoRow_->setVisible(efectivo);
    cambioLabel_->setText(QStringLiteral("Cambio: L. ") + QString::number(entregado_ - monto_, 'f', 2));
    archivoLabel_->setText(archivoNombre_ ? shortenFilename(*archivoNombre_) : QStringLiteral("Ningún archivo"));
    archivoLabel_->setToolTip(archivoNombre_.value_or(QString()));
    agregar_->setEnabled(puedeAgregar());
}

void AgregarPagoDialog::adjuntar() {
    const auto archivo = pago_partes::elegirArchivo(this);
    if (!archivo) return;
    archivoBytes_ = archivo->bytes;
    archivoNombre_ = archivo->nombre;
    archivoRuta_ = archivo->ruta;
    refresh();
}

QCoro::Task<std::optional<PagoDraft>> AgregarPagoDialog::pedir(QWidget* parent, double maximo) {
    return pago_partes::pedir(new AgregarPagoDialog(maximo, parent));
}

#include "moc_agregar_pago_dialog.cpp"
