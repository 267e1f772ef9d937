/*
 * Asks for the details of a subscription charge and, in a second dialog, lists past renewals. The
 * static coroutines open each dialog without blocking, wait for its end and schedule its deletion.
 * In the charge dialog, the receipt kind and payment method drive refreshView(), which shows or
 * hides rows and words the confirm button. confirmar() checks the amount, stores what leer()
 * gathers and accepts; abrir() then hands that request to its caller, or none after a dismissal.
 * Nothing is sent from here.
 */
#include "screens/suscripciones_clientes/cobro_dialog.h"
#include "core/honduras_clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/json_cast.h"
#include "screens/suscripciones_clientes/fecha_dialog.h"
#include "screens/suscripciones_clientes/suscripciones_ui.h"
#include "screens/suscripciones_clientes/suscripciones_valores.h"
#include "widgets/dialog_end_relay.h"
#include "widgets/material_icons.h"
#include "widgets/styled_frame.h"

namespace sv = suscripciones_valores;
namespace su = suscripciones_ui;

namespace {

// Serves as item text, item data and the value compared in refreshView() and leer(), so the three
// cannot drift apart.
const QString kSinComprobante = QStringLiteral("Sin comprobante");

// The field and its error label become children of the returned box, so hiding the box hides
// caption, field and error together. A null error leaves out the error line.
QWidget* cobroRow(const QString& label, QWidget* field, QLabel* error, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(new QLabel(label, box));
    field->setParent(box);
    l->addWidget(field);
    if (error) {
        error->setParent(box);
        l->addWidget(error);
    }
    return box;
}

}  // namespace

CobroDialog::CobroDialog(const Json& row, bool ofrecerDocumentos, bool ofrecerSinComprobante, QWidget* parent)
    : EndingDialog(parent) {
    setWindowTitle(QStringLiteral("Cobrar renovacion"));
    setAccessibleName(QStringLiteral("Cobrar renovacion"));
    setObjectName(QStringLiteral("CobroDialog"));
    // Set before refreshView() runs, since that writes this date on the button.
    fechaPago_ = sv::fmtDate(HondurasClock::today());
    const int width = su::dialogWidth(parent, 460);

    auto* col = new QVBoxLayout(this);
    auto* head = new QHBoxLayout();
    auto* icon = new QLabel(this);
    icon->setPixmap(MaterialIcons::icon(QStringLiteral("autorenew"), palette().color(QPalette::WindowText)).pixmap(24, 24));
    head->addWidget(icon);
    title_ = new QLabel(this);
    QFont tf = title_->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.2);
    title_->setFont(tf);
    // The title is cut to the content width less 40 px, which leaves room for the 24 px icon
    // beside it: at 460 px the text gets 420.
    title_->setText(QFontMetrics(tf).elidedText(QStringLiteral("Cobrar renovacion"), Qt::ElideRight, width - 40));
    head->addWidget(title_, 1);
    col->addLayout(head);

    auto* content = new QWidget(this);
    content->setFixedWidth(width);
    auto* c = new QVBoxLayout(content);
    c->setContentsMargins(0, 0, 0, 0);

    QFrame* box = makeStyledFrame(content, QStringLiteral("CobroResumen"),
                                  QStringLiteral("background: rgba(127,127,127,40); border-radius: 8px;"));
    auto* bl = new QVBoxLayout(box);
    auto* cliente = new QLabel(sv::textoAnidado(row, "cliente", "nombre", QStringLiteral("Cliente")), box);
    QFont bf = cliente->font();
    bf.setBold(true);
    cliente->setFont(bf);
    cliente->setWordWrap(true);
    bl->addWidget(cliente);
    resumen_ = new QLabel(QStringLiteral("Plan: ") + sv::textoAnidado(row, "plan", "nombre", QStringLiteral("Plan")) +
                              QStringLiteral("\nProximo pago: ") + sv::displayDate(fieldOrNull(row, "proximo_pago")),
                          box);
    resumen_->setWordWrap(true);
    bl->addWidget(resumen_);
    c->addWidget(box);

    fecha_ = new QPushButton(content);
    connect(fecha_, &QPushButton::clicked, this, [this] { pickDate(); });
    c->addWidget(fecha_);

    mora_ = new QCheckBox(QStringLiteral("Aplicar mora si esta vencida"), content);
    mora_->setAccessibleName(QStringLiteral("Aplicar mora si esta vencida"));
    // The late fee is on from the start, so leaving it out takes a deliberate click.
    mora_->setChecked(true);
    c->addWidget(mora_);

    tipo_ = new QComboBox(content);
    tipo_->setAccessibleName(QStringLiteral("Tipo de comprobante"));
    // The first item added becomes the default: the invoice when documents are offered, otherwise
    // the bare renewal. The item data, not the visible text, is what tipo() returns, so "Factura
    // con CAI" reads as "Factura". With neither kind offered the list stays empty and tipo() falls
    // back to "Factura".
    if (ofrecerDocumentos) {
        tipo_->addItem(QStringLiteral("Factura con CAI"), QStringLiteral("Factura"));
        tipo_->addItem(QStringLiteral("Recibo sin CAI"), QStringLiteral("Recibo"));
    }
    if (ofrecerSinComprobante) tipo_->addItem(kSinComprobante, kSinComprobante);
    tipo_->setCurrentIndex(0);
    c->addWidget(cobroRow(QStringLiteral("Tipo de comprobante"), tipo_, nullptr, content));

    metodo_ = new QComboBox(content);
    metodo_->setAccessibleName(QStringLiteral("Metodo de pago"));
    for (const char* m : {"Efectivo", "Tarjeta", "Transferencia", "NubraPay"})
        metodo_->addItem(QString::fromLatin1(m), QString::fromLatin1(m));
    // The row is kept as a member because refreshView() hides it as a whole; the same goes for the
    // amount and reference rows.
    metodoRow_ = cobroRow(QStringLiteral("Metodo de pago"), metodo_, nullptr, content);
    c->addWidget(metodoRow_);

    monto_ = new QLineEdit(content);
    monto_->setAccessibleName(QStringLiteral("Monto entregado (opcional)"));
    monto_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    montoError_ = su::fieldError(content);
    montoRow_ = cobroRow(QStringLiteral("Monto entregado (opcional)"), monto_, montoError_, content);
    c->addWidget(montoRow_);

    referencia_ = new QLineEdit(content);
    referencia_->setAccessibleName(QStringLiteral("Referencia (opcional)"));
    referenciaRow_ = cobroRow(QStringLiteral("Referencia (opcional)"), referencia_, nullptr, content);
    c->addWidget(referenciaRow_);

    observacion_ = new QPlainTextEdit(content);
    observacion_->setAccessibleName(QStringLiteral("Observacion (opcional)"));
    observacion_->setTabChangesFocus(true);
    // Tall enough for two lines of text plus 16 px for the frame and margins.
    observacion_->setFixedHeight(observacion_->fontMetrics().lineSpacing() * 2 + 16);
    c->addWidget(cobroRow(QStringLiteral("Observacion (opcional)"), observacion_, nullptr, content));
    col->addWidget(content);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setAccessibleName(QStringLiteral("Cancelar"));
    confirm_ = new QPushButton(this);
    confirm_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    col->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &CobroDialog::confirmar);
    // Connected only now, when the rows and the confirm button exist. Connected earlier, filling
    // the combo boxes would have called refreshView() on pointers not yet set.
    connect(tipo_, &QComboBox::currentIndexChanged, this, &CobroDialog::refreshView);
    connect(metodo_, &QComboBox::currentIndexChanged, this, &CobroDialog::refreshView);
    // The confirm and date buttons were created without text and get it here.
    refreshView();
}

// Called in this destructor's body, while the dialog's own members still exist.
CobroDialog::~CobroDialog() { end(); }

// Falls back to "Factura" when the combo box has no current item, so the result is never empty.
QString CobroDialog::tipo() const {
    const QString t = tipo_->currentData().toString();
    return t.isEmpty() ? QStringLiteral("Factura") : t;
}

QString CobroDialog::metodo() const {
    const QString m = metodo_->currentData().toString();
    return m.isEmpty() ? QStringLiteral("Efectivo") : m;
}

// Derives the whole view from the current kind, method and date, so it can be called after any
// change. Factura with Efectivo shows method, amount and reference; Factura with Tarjeta drops the
// amount; "Sin comprobante" hides all three and leaves date, late fee and note.
void CobroDialog::refreshView() {
    const bool documento = tipo() != kSinComprobante;
    metodoRow_->setVisible(documento);
    montoRow_->setVisible(documento && metodo() == QLatin1String("Efectivo"));
    referenciaRow_->setVisible(documento);
    const QString text = documento ? QStringLiteral("Cobrar y generar") : QStringLiteral("Solo renovar");
    confirm_->setText(text);
    confirm_->setAccessibleName(text);
    confirm_->setIcon(MaterialIcons::icon(documento ? QStringLiteral("receipt") : QStringLiteral("autorenew"),
                                          palette().color(QPalette::ButtonText)));
    fecha_->setText(QStringLiteral("Fecha de pago: ") + sv::displayDate(Json(fechaPago_.toStdString())));
    fecha_->setAccessibleName(fecha_->text());
}

void CobroDialog::setFechaPago(const QDate& day) {
    // An invalid day leaves the earlier date in place, so the stored text is not blanked.
    if (!day.isValid()) return;
    fechaPago_ = sv::fmtDate(day);
    refreshView();
}

QCoro::Task<void> CobroDialog::pickDate() {
    // The dialog can be destroyed while the picker is open. After the wait, self is tested before
    // any member is touched; a dismissed picker leaves the date as it was.
    QPointer<CobroDialog> self(this);
    QDate initial = QDate::fromString(fechaPago_, QStringLiteral("yyyy-MM-dd"));
    if (!initial.isValid()) initial = HondurasClock::today();
    QCoro::Task<std::optional<QDate>> pick = FechaDialog::elegir(this, initial);
    const std::optional<QDate> day = co_await pick;
    if (!self || !day) co_return;
    setFechaPago(*day);
}

// Reads the widgets as they stand, without validating. Date, late fee and note go with every kind;
// document type, method, amount and reference are filled only for a document. The outer metodo is
// set in both cases, so a caller has to look at tipo before relying on it.
CobroPedido CobroDialog::leer() const {
    CobroPedido p;
    p.tipo = tipo();
    p.metodo = metodo();
    p.datos.fechaPago = fechaPago_;
    p.datos.registrarMora = mora_->isChecked();
    p.datos.observacion = observacion_->toPlainText().trimmed();
    if (p.tipo != kSinComprobante) {
        p.datos.tipoDocumento = p.tipo;
        p.datos.metodoPago = p.metodo;
        // A hidden amount keeps its text and is still sent.
        p.datos.montoEntregado = sv::leerMonto(monto_->text());
        p.datos.referencia = referencia_->text().trimmed();
    }
    return p;
}

void CobroDialog::confirmar() {
    // An amount shown and typed that does not read would be dropped without a word.
    const QString monto = monto_->text().trimmed();
    // isVisibleTo() tells whether the row itself is hidden, even if the dialog is not on screen.
    // An empty amount passes because it is optional, and unreadable text in a hidden row does not
    // block the charge: "abc" typed under Efectivo stops it, but not after a switch to Tarjeta.
    const bool invalido = montoRow_->isVisibleTo(this) && !monto.isEmpty() && !sv::leerMonto(monto);
    // Runs on success too, with an empty text, so a message from an earlier attempt does not stay.
    su::setFieldError(montoError_, invalido ? QStringLiteral("Valor invalido") : QString());
    if (invalido) return;
    // Stored before accept(), because abrir() reads the request once the dialog has ended. Nothing
    // else sets it, so a cancelled dialog yields none.
    pedido_ = leer();
    accept();
}

QCoro::Task<std::optional<CobroPedido>> CobroDialog::abrir(QWidget* parent, Json row, bool ofrecerDocumentos,
                                                           bool ofrecerSinComprobante) {
    // The guarded pointer turns null if the dialog is destroyed during the wait, for instance with
    // its parent. The result is then none, as after a cancel.
    QPointer<CobroDialog> dialog = new CobroDialog(row, ofrecerDocumentos, ofrecerSinComprobante, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    std::optional<CobroPedido> pedido;
    if (dialog) {
        pedido = dialog->pedido();
        dialog->deleteLater();
    }
    co_return pedido;
}

// --- renewal history ----------------------------------------------------------------

RenovacionesDialog::RenovacionesDialog(const Json& renovaciones, QWidget* parent) : EndingDialog(parent) {
    setObjectName(QStringLiteral("RenovacionesDialog"));
    QVBoxLayout* col = addTitledColumn(this, QStringLiteral("Historial de renovaciones"));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFixedWidth(su::dialogWidth(parent, 640));
    scroll->setMinimumHeight(240);
    auto* body = new QWidget(scroll);
    auto* bl = new QVBoxLayout(body);
    // Anything that is not an array, null included, is treated like an empty history.
    if (!renovaciones.is_array() || renovaciones.empty()) {
        empty_ = new QLabel(QStringLiteral("No hay renovaciones registradas para esta suscripcion."), body);
        empty_->setWordWrap(true);
        bl->addWidget(empty_);
    } else {
        bool first = true;
        for (const Json& r : renovaciones) {
            // The separator goes before each renewal but the first, so three renewals get two
            // lines and none trails at the end.
            if (!first) {
                auto* line = new QFrame(body);
                line->setFrameShape(QFrame::HLine);
                bl->addWidget(line);
            }
            first = false;
            const QString fechas = QStringLiteral("Programada: ") + sv::displayDate(fieldOrNull(r, "fecha_programada")) +
                                   QStringLiteral(" | Pago: ") + sv::displayDate(fieldOrNull(r, "fecha_pago"));
            const QString montos = QStringLiteral("Total: L. ") + sv::fmtMoney(fieldOrNull(r, "total_cobrado")) +
                                   QStringLiteral(" | Mora: L. ") + sv::fmtMoney(fieldOrNull(r, "mora_aplicada"));
            const QString estado = sv::texto(r, "estado");
            // Keeps the full three-line text for lineas(), while on screen the state is split off
            // into a chip beside the other two lines.
            lineas_ << fechas + QLatin1Char('\n') + montos + QLatin1Char('\n') + estado;
            auto* row = new QHBoxLayout();
            auto* texts = new QLabel(fechas + QLatin1Char('\n') + montos, body);
            texts->setTextInteractionFlags(Qt::TextSelectableByMouse);
            row->addWidget(texts, 1);
            row->addWidget(su::chip(estado, QColor(), body));
            bl->addLayout(row);
        }
    }
    // Takes the spare height, so a short history stays at the top.
    bl->addStretch();
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
    addCloseRow(col);
}

RenovacionesDialog::~RenovacionesDialog() { end(); }

// Finishes when the dialog has ended and gives no result; the pointer is tested because the dialog
// may already be gone.
QCoro::Task<void> RenovacionesDialog::mostrar(QWidget* parent, Json renovaciones) {
    QPointer<RenovacionesDialog> dialog = new RenovacionesDialog(renovaciones, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    if (dialog) dialog->deleteLater();
}

#include "moc_cobro_dialog.cpp"
