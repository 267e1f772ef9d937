/*
 * Collects one payment and hands it back as a PagoDraft. The field handlers parse typed text into
 * metodo_, monto_, entregado_ and puntos_, and refresh() redraws the dialog from those values,
 * with puedeAgregar() deciding whether "Agregar" is enabled. Pressing it runs confirmar(), which
 * may first ask about change and then calls agregarPago(), where resultado_ is set and the dialog
 * accepted. The question suspends a coroutine, so confirmando_ keeps a second run out, and the
 * dialog may be gone when the first one resumes.
 */
#include "screens/ventas/editor/pago_editor_dialog.h"

#include <cmath>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/toast_service.h"
#include "documents/pos_totales.h"
#include "models/json_readers.h"
#include "screens/ventas/editor/pos_editar_logic.h"
#include "screens/ventas_registro/pago_partes.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_field_row.h"
#include "widgets/scroll_page.h"

namespace {

constexpr double kTolerancia = 0.001;
// These must equal the values stored in the method combo, since refresh() looks metodo_ up there
// and the rules below compare against them.
const QString kPagoEfectivo = QStringLiteral("Efectivo");
const QString kPagoSaldo = QStringLiteral("Saldo");
const QString kPagoPuntos = QStringLiteral("Puntos");

double pagoRound(double v) { return pos_totales::round2(v); }

}  // namespace

// Zero stands for no amount. puedeAgregar() refuses it for each method, so unreadable text
// disables "Agregar" and doesn't leave the last good number in force.
double PagoEditorDialog::leerNumero(const QString& text) { return json_readers::parseDecimal(text).value_or(0.0); }

// Starts in cash with the whole pending amount due and nothing handed over. The context is copied,
// so later changes on the caller's side don't reach the dialog. refresh() comes last because it
// touches widgets from the whole layout, the buttons included.
PagoEditorDialog::PagoEditorDialog(const PagoEditorContexto& contexto, QWidget* parent)
    : EndingDialog(parent), c_(contexto), metodo_(kPagoEfectivo), monto_(contexto.pendiente) {
    setObjectName(QStringLiteral("PagoEditorDialog"));
    QVBoxLayout* outer = addTitledColumn(this, QStringLiteral("Agregar pago"), HeadingLook::Bold);
    const ScrollPage body = makeScrollPage(this);
    body.scroll->setFixedWidth(350 + 24);
    QWidget* content = body.column;
    QVBoxLayout* col = body.layout;
    col->setContentsMargins(0, 0, 8, 0);

    metodoCombo_ = new QComboBox(content);
    metodoCombo_->setAccessibleName(QStringLiteral("Método"));
    // Each pair is the stored value and the shown label. Only the value becomes metodo_ and so the
    // payment's method: "Saldo del cliente" is recorded as "Saldo".
    const std::pair<const char*, const char*> metodos[] = {{"Efectivo", "Efectivo"}, {"Tarjeta", "Tarjeta"},
                                                           {"Transferencia", "Transferencia"},
                                                           {"NubraPay", "NubraPay"},
                                                           {"Saldo", "Saldo del cliente"},
                                                           {"Puntos", "Puntos del cliente"}};
    for (const auto& [value, label] : metodos) metodoCombo_->addItem(QString::fromUtf8(label), QString::fromUtf8(value));
    col->addWidget(labelledField(QStringLiteral("Método"), metodoCombo_, content, nullptr, CaptionStyle::Bold));

    puntosCampo_ = pago_partes::campoMonto(content, QStringLiteral("Puntos"), QStringLiteral("EquivalentePuntos"));
    puntosCampo_.nota->setWordWrap(true);
    col->addWidget(puntosCampo_.box);
    saldoCampo_ = pago_partes::campoMonto(content, QStringLiteral("Monto"));
    col->addWidget(saldoCampo_.box);
    entrega_ = pago_partes::campoMonto(content, QStringLiteral("Monto entregado"), QStringLiteral("CambioPago"));
    col->addWidget(entrega_.box);
    comprobante_ = pago_partes::comprobante(content, QStringLiteral("Adjuntar comprobante"));
    col->addWidget(comprobante_.box);

    clienteAviso_ = new QLabel(QStringLiteral("Debe seleccionar un cliente para usar Saldo/Puntos."), content);
    clienteAviso_->setStyleSheet(QStringLiteral("color: #C62828;"));
    clienteAviso_->setWordWrap(true);
    col->addWidget(clienteAviso_);
    totales_ = new QLabel(content);
    totales_->setObjectName(QStringLiteral("TotalesPago"));
    totales_->setWordWrap(true);
    col->addWidget(totales_);
    col->addStretch();
    outer->addWidget(body.scroll, 1);

    botones_ = pago_partes::botones(this);
    outer->addLayout(botones_.row);
    resize(400, 460);

    // activated reports only the user's choice, so the setCurrentIndex() in refresh() can't come
    // back here and clear the fields.
    connect(metodoCombo_, &QComboBox::activated, this,
            [this](int i) { elegirMetodo(i >= 0 ? metodoCombo_->itemData(i).toString() : QString()); });
    // textEdited fires for typing but not for setText(). The amounts elegirMetodo() writes into
    // the fields therefore don't come back through these handlers, where the two-decimal text
    // would replace the computed number.
    connect(puntosCampo_.campo, &QLineEdit::textEdited, this, [this](const QString& t) {
        puntos_ = leerNumero(t);
        refresh();
    });
    connect(saldoCampo_.campo, &QLineEdit::textEdited, this, [this](const QString& t) {
        monto_ = leerNumero(t);
        refresh();
    });
    connect(entrega_.campo, &QLineEdit::textEdited, this, [this](const QString& t) {
        entregado_ = leerNumero(t);
        refresh();
    });
    connect(comprobante_.referencia, &QLineEdit::textEdited, this, [this](const QString& t) { referencia_ = t; });
    connect(comprobante_.adjuntar, &QPushButton::clicked, this, &PagoEditorDialog::adjuntar);
    connect(botones_.cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Enter on a field lands here too: it adds only while the payment is acceptable.
    connect(botones_.agregar, &QPushButton::clicked, this, [this] { confirmar(); });
    refresh();
    entrega_.campo->setFocus();
}

PagoEditorDialog::~PagoEditorDialog() { end(); }

// True for each method except balance and points, so a method added to the combo counts as money
// handed over unless it is excluded here.
bool PagoEditorDialog::esEntrega() const { return metodo_ != kPagoSaldo && metodo_ != kPagoPuntos; }

// 150 points at 0.10 each are worth 15.00. Zero for other methods or without a point value, and
// puedeAgregar() then refuses a points payment.
double PagoEditorDialog::valorPuntos() const {
    return metodo_ == kPagoPuntos && c_.valorPunto > 0 ? pagoRound(puntos_ * c_.valorPunto) : 0.0;
}

// The part that counts towards the sale: 500 handed over on 320 due applies 320, while 200 applies
// 200 and is a part payment.
double PagoEditorDialog::aplicado() const { return pagoRound(std::min(entregado_, monto_)); }

// Signed, unlike excedente(): 200 in cash on 320 due gives -120. Only a positive amount above the
// tolerance leads to a question in confirmar().
double PagoEditorDialog::cambioEfectivo() const { return metodo_ == kPagoEfectivo ? entregado_ - monto_ : 0.0; }

double PagoEditorDialog::excedente() const { return esEntrega() && entregado_ - monto_ > 0 ? entregado_ - monto_ : 0.0; }

// Starts the payment over: reference, receipt and typed amounts are dropped and the method's own
// proposal is filled in. Picking the current method again does the same, as activated fires even
// when the choice hasn't changed.
void PagoEditorDialog::elegirMetodo(const QString& metodo) {
    metodo_ = metodo.isEmpty() ? kPagoEfectivo : metodo;
    referencia_.clear();
    entregado_ = 0;
    puntos_ = 0;
    archivo_.reset();
    const double p = c_.pendiente;
    if (metodo_ == kPagoPuntos) {
        // Proposes enough points to cover what is due, up to those available: 50 due at 0.50 a
        // point asks for 100, or 80 if the customer has 80. monto_ stays 0 because valorPuntos()
        // gives the amount.
        if (c_.valorPunto > 0) puntos_ = std::min(pagoRound(p / c_.valorPunto), c_.puntosDisponibles);
        monto_ = 0;
    } else if (metodo_ == kPagoSaldo) {
        // With 300 due and a balance of 120, this proposes 120.
        monto_ = std::min(p, c_.saldoDisponible);
    } else {
        monto_ = p;
    }
    comprobante_.referencia->clear();
    entrega_.campo->clear();
    // A zero proposal leaves the field blank, which lets the placeholder with the maximum show.
    puntosCampo_.campo->setText(puntos_ > 0 ? QString::number(puntos_, 'f', 2) : QString());
    saldoCampo_.campo->setText(QString::number(monto_, 'f', 2));
    refresh();
}

void PagoEditorDialog::setComprobante(const QString& nombre, const QString& ruta, const QByteArray& bytes) {
    // A new pick replaces the earlier one; choosing a method is what removes it.
    archivo_ = pago_partes::Archivo{nombre, ruta, bytes};
    refresh();
}

void PagoEditorDialog::adjuntar() {
    if (const auto archivo = pago_partes::elegirArchivo(this)) setComprobante(archivo->nombre, archivo->ruta, archivo->bytes);
}

// The single rule for an acceptable payment, used by refresh() for the button and by confirmar()
// before going on. Balance and points need a customer and are held to both the amount due and what
// the customer has.
bool PagoEditorDialog::puedeAgregar() const {
    if (!esEntrega() && !c_.hayCliente) return false;
    const double p = c_.pendiente;
    if (metodo_ == kPagoPuntos) {
        const double v = valorPuntos();
        return puntos_ > 0 && v > 0 && v <= p + kTolerancia && puntos_ <= c_.puntosDisponibles + kTolerancia;
    }
    if (metodo_ == kPagoSaldo)
        return monto_ > 0 && monto_ <= p + kTolerancia && monto_ <= c_.saldoDisponible + kTolerancia;
    if (entregado_ <= 0) return false;
    // With a customer, 500 on 320 due passes here and confirmar() brings up the 180 of change.
    // Without one, nothing above the amount due is accepted.
    return c_.hayCliente || entregado_ <= p + kTolerancia;
}

// Derives visibility, notes and button state from the members, reading nothing back from the
// fields. It doesn't write the text of an amount field, so running it on each key press leaves the
// typing undisturbed.
void PagoEditorDialog::refresh() {
    const int index = metodoCombo_->findData(metodo_);
    if (index >= 0 && metodoCombo_->currentIndex() != index) metodoCombo_->setCurrentIndex(index);
    const bool puntos = metodo_ == kPagoPuntos;
    const bool saldo = metodo_ == kPagoSaldo;
    const bool efectivo = metodo_ == kPagoEfectivo;
    puntosCampo_.box->setVisible(puntos);
    saldoCampo_.box->setVisible(saldo);
    entrega_.box->setVisible(esEntrega());
    comprobante_.box->setVisible(esEntrega() && !efectivo);

    puntosCampo_.campo->setPlaceholderText(QStringLiteral("Máximo: ") + QString::number(c_.puntosDisponibles, 'f', 2) +
                                    QStringLiteral(" pts"));
    if (c_.valorPunto > 0) {
        puntosCampo_.nota->setText(QStringLiteral("Equivalente: ") + pos_totales::money(valorPuntos()) +
                              QStringLiteral(" (1 punto = L. ") + QString::number(c_.valorPunto, 'f', 2) +
                              QStringLiteral(")"));
        puntosCampo_.nota->setStyleSheet(QString());
    } else if (!c_.falloPuntos.isEmpty()) {
        puntosCampo_.nota->setText(c_.falloPuntos);
        puntosCampo_.nota->setStyleSheet(QStringLiteral("color: #C62828;"));
    } else {
        puntosCampo_.nota->setText(QStringLiteral("No se encontró configuración de puntos (valor_punto)."));
        puntosCampo_.nota->setStyleSheet(QStringLiteral("color: #C62828;"));
    }
    saldoCampo_.campo->setPlaceholderText(QStringLiteral("Disponible: ") + pos_totales::money(c_.saldoDisponible));
    if (efectivo) {
        entrega_.campo->setPlaceholderText(QStringLiteral("Dinero que entregó el cliente"));
        entrega_.nota->setText(QStringLiteral("Cambio: ") + pos_totales::money(cambioEfectivo()));
        entrega_.nota->setStyleSheet(QString());
        entrega_.nota->setVisible(true);
    } else {
        entrega_.campo->setPlaceholderText(QStringLiteral("Máximo: ") + pos_totales::money(c_.pendiente));
        entrega_.nota->setText(QStringLiteral("Cambio: ") + pos_totales::money(excedente()));
        entrega_.nota->setStyleSheet(QStringLiteral("color: #1565C0;"));
        entrega_.nota->setVisible(excedente() > kTolerancia);
    }
    comprobante_.archivo->setText(archivo_ ? pos_editar::shortenFilename(archivo_->nombre)
                                          : QStringLiteral("Ningún archivo seleccionado"));
    comprobante_.archivo->setToolTip(archivo_ ? archivo_->nombre : QString());
    clienteAviso_->setVisible(!esEntrega() && !c_.hayCliente);
    totales_->setText(QStringLiteral("Total a cobrar: ") + pos_totales::money(c_.totalCobro) + QStringLiteral("    ") +
                      QStringLiteral("Faltante: ") + pos_totales::money(c_.pendiente));
    // Kept off while a question is open. The default mark follows the enabled state, so Enter has
    // no disabled button as its target.
    botones_.agregar->setEnabled(puedeAgregar() && !confirmando_);
    botones_.agregar->setDefault(botones_.agregar->isEnabled());
}

// Expects the checks in confirmar() to be done. For 500 on 320 due, monto is 320 and
// montoEntregado 500; points record their worth in monto and their count in puntos.
void PagoEditorDialog::agregarPago() {
    pagos_model::Pago pago;
    pago.metodo = metodo_;
    if (metodo_ == kPagoPuntos) pago.monto = valorPuntos();
    else if (metodo_ == kPagoSaldo) pago.monto = monto_;
    else pago.monto = aplicado();
    pago.montoEntregado = esEntrega() ? entregado_ : 0.0;
    if (metodo_ == kPagoPuntos) pago.puntos = puntos_;
    if (!referencia_.isEmpty()) pago.referencia = referencia_;
    // Must come before accept(), which emits the dialog's finishing signals: a listener may read
    // the result right then.
    resultado_ = pago_partes::borrador(std::move(pago), archivo_);
    accept();
}

// Runs inside the click up to its first co_await, as QCoro tasks start at once. The clicked
// handler doesn't wait for it, so after each wait the code must check that the dialog still exists
// before using a member.
QCoro::Task<void> PagoEditorDialog::confirmar() {
    if (confirmando_ || !puedeAgregar()) co_return;
    QPointer<PagoEditorDialog> self(this);
    if (!esEntrega() && !c_.hayCliente) {
        ToastService::show(this, QStringLiteral("Debe seleccionar un cliente"), true);
        co_return;
    }
    if (metodo_ == kPagoSaldo && monto_ - c_.saldoDisponible > kTolerancia) {
        ToastService::show(this, QStringLiteral("El monto excede el saldo disponible del cliente"), true);
        co_return;
    }
    if (metodo_ == kPagoPuntos) {
        if (c_.valorPunto <= 0) {
            ToastService::show(this, QStringLiteral("No hay configuración de puntos activa"), true);
            co_return;
        }
        if (puntos_ - c_.puntosDisponibles > kTolerancia) {
            ToastService::show(this, QStringLiteral("Los puntos exceden lo disponible del cliente"), true);
            co_return;
        }
    }
    const double x = excedente();
    const double cambio = cambioEfectivo();
    if (esEntrega() && (x > kTolerancia || cambio > kTolerancia) && c_.hayCliente) {
        const double m = x > 0 ? x : cambio;
        // Set before refresh(), which reads it, so the button is already disabled when the
        // question appears.
        confirmando_ = true;
        refresh();
        if (c_.esRestaurante) {
            auto task = ConfirmDialog::ask(this, QStringLiteral("Excedente detectado"),
                                           QStringLiteral("En restaurantes este monto no se guarda como saldo a favor. "
                                                          "Debe rectificar el cobro o devolver ") +
                                               pos_totales::money(m) + QStringLiteral(" al cliente."),
                                           QString(), QStringLiteral("Entendido"));
            // The answer isn't read: this message only informs, and the payment is added once it
            // closes.
            co_await std::move(task);
            // self is tested first, because isEnded() is itself a call on the dialog.
            if (!self || isEnded()) co_return;
        } else {
            // Nothing stores an excess as the customer's balance: the payment is what is kept
            // and the change goes back, so that is the only choice besides going back.
            auto task = ConfirmDialog::ask(this, QStringLiteral("Cambio"),
                                           QStringLiteral("Monto a procesar: ") + pos_totales::money(m) +
                                               QStringLiteral("\nEste monto se devuelve al cliente."),
                                           QStringLiteral("Cancelar"), QStringLiteral("Devolver al cliente"));
            const std::optional<bool> answer = co_await std::move(task);
            if (!self || isEnded()) co_return;
            confirmando_ = false;
            // Closing the question without an answer counts as cancelling. The typed values stay,
            // and since confirmando_ is already false, refresh() can enable "Agregar" again.
            if (!answer || !*answer) {
                refresh();
                co_return;
            }
        }
        confirmando_ = false;
    }
    agregarPago();
}

// Not a coroutine itself: the dialog is built straight away with its own copy of the context, and
// the task returned is that of pago_partes::pedir().
QCoro::Task<std::optional<PagoDraft>> PagoEditorDialog::pedir(QWidget* parent, PagoEditorContexto contexto) {
    return pago_partes::pedir(new PagoEditorDialog(contexto, parent));
}

#include "moc_pago_editor_dialog.cpp"
