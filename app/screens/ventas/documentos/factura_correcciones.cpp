/*
 * Prepares corrections to an invoice: new data for its payments, or the reason and password for
 * reverting the sale. pagosDe takes the payments out of the sale, rechazo tells whether they can
 * be adjusted, and filas turns them into the text rows that AjustePagosDialog edits. The dialog's
 * own filas() returns the edited rows, which cuerpo checks and turns into the request body. Both
 * dialogs only collect input and send nothing themselves.
 */
#include "screens/ventas/documentos/factura_correcciones.h"

#include <cmath>

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/toast_service.h"
#include "documents/document_values.h"
#include "widgets/form_field_row.h"
#include "widgets/scroll_page.h"

namespace factura_ajuste {

using docval::at;
using docval::textOf;

// Entries that are not objects are left out, and a sale without a list of payments gives an empty
// result, which rechazo answers with a message.
std::vector<Json> pagosDe(const Json& venta) {
    std::vector<Json> out;
    const Json& pagos = at(venta, "pagos");
    if (pagos.is_array())
        for (const Json& p : pagos)
            if (p.is_object()) out.push_back(p);
    return out;
}

// An empty text means the payments can be adjusted. A single payment by Saldo or Puntos refuses
// the whole set, not just its own row.
QString rechazo(const std::vector<Json>& pagos) {
    if (pagos.empty()) return QStringLiteral("No hay pagos para ajustar");
    for (const Json& p : pagos) {
        const QString m = textOf(at(p, "metodo"));
        if (m == QLatin1String("Saldo") || m == QLatin1String("Puntos"))
            return QStringLiteral("El ajuste no está disponible para pagos con Saldo/Puntos");
    }
    return QString();
}

namespace {
// A number as it is; a text with "," read as "."; anything else, or unreadable text, 0.
double ajusteNumero(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return leerMonto(QString::fromStdString(v.get<std::string>())).value_or(0);
    return 0;
}
}  // namespace

std::vector<Fila> filas(const std::vector<Json>& pagos) {
    std::vector<Fila> out;
    for (const Json& p : pagos) {
        Fila f;
        // The id is kept as Json, so cuerpo sends it back in the type in which it came.
        f.id = at(p, "id");
        const QString m = textOf(at(p, "metodo"));
        // A method outside kMetodos becomes the first of that list, since the dialog's drop-down
        // offers no others.
        f.metodo = kMetodos.contains(m) ? m : kMetodos.front();
        // Amounts are held as text, as the fields show them. One that is missing or unreadable
        // starts as zero, which cuerpo refuses for monto.
        f.monto = docval::fixed2(ajusteNumero(at(p, "monto")));
        f.entregado = docval::fixed2(ajusteNumero(at(p, "monto_entregado")));
        f.referencia = textOf(at(p, "referencia"));
        out.push_back(f);
    }
    return out;
}

// "12,50" is read as 12.5. "1,234.50" turns into "1.234.50" and gives no value, and neither does
// an empty text.
std::optional<double> leerMonto(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Returns either the body with an empty message or a null body with the message for the first row
// that fails; later rows are then not looked at.
Cuerpo cuerpo(const std::vector<Fila>& filas) {
    Json pagos = Json::array();
    for (std::size_t i = 0; i < filas.size(); ++i) {
        const Fila& f = filas[i];
        // Counted from 1, to match the "Pago #" headings of the dialog.
        const QString n = QString::number(i + 1);
        const std::optional<double> monto = leerMonto(f.monto);
        if (!monto || *monto <= 0) return {Json(), QStringLiteral("Monto inválido en el pago #") + n};
        Json e = Json::object();
        e["id"] = f.id;
        e["metodo"] = f.metodo.toStdString();
        e["monto"] = *monto;
        if (f.metodo == QLatin1String("Efectivo")) {
            // A blank or unreadable entregado counts as the exact amount: with monto 100 and an
            // empty field, 100 is sent.
            const double entregado = leerMonto(f.entregado).value_or(*monto);
            // The small margin absorbs rounding in the doubles: for a monto of 100, 99.999995
            // passes and 99.99 is refused.
            if (entregado + 0.00001 < *monto)
                return {Json(), QStringLiteral("El monto entregado no puede ser menor al monto (#") + n + QLatin1Char(')')};
            e["monto_entregado"] = entregado;
        } else {
            // Rows may still carry text from the field that is hidden for their method. Only cash
            // sends monto_entregado and only the other methods send referencia, which is left out
            // when blank.
            const QString ref = f.referencia.trimmed();
            if (!ref.isEmpty()) e["referencia"] = ref.toStdString();
        }
        pagos.push_back(std::move(e));
    }
    Json body = Json::object();
    body["pagos"] = std::move(pagos);
    return {body, QString()};
}

}  // namespace factura_ajuste

namespace {
QLineEdit* ajusteField(QWidget* parent, const QString& label, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setAccessibleName(label);
    e->setPlaceholderText(label);
    return e;
}
}  // namespace

AjustePagosDialog::AjustePagosDialog(std::vector<factura_ajuste::Fila> filas, QWidget* parent)
    : EndingDialog(parent), filas_(std::move(filas)) {
    setModal(true);
    resize(520, 480);
    QVBoxLayout* outer = addTitledColumn(this, QStringLiteral("Ajustar pagos de la factura"), HeadingLook::Bold14pt);
    const ScrollPage page = makeScrollPage(this);
    QWidget* body = page.column;
    QVBoxLayout* col = page.layout;
    for (std::size_t i = 0; i < filas_.size(); ++i) {
        const factura_ajuste::Fila& f = filas_[i];
        auto* card = new QFrame(body);
        card->setFrameShape(QFrame::StyledPanel);
        auto* ccol = new QVBoxLayout(card);
        const QString n = QString::number(i + 1);
        auto* heading = new QLabel(QStringLiteral("Pago #") + n, card);
        heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
        ccol->addWidget(heading);
        Card c;
        c.metodo = new QComboBox(card);
        c.metodo->addItems(factura_ajuste::kMetodos);
        c.metodo->setCurrentText(f.metodo);
        c.metodo->setAccessibleName(QStringLiteral("Método del pago #") + n);
        ccol->addWidget(c.metodo);
        c.monto = ajusteField(card, QStringLiteral("Monto"), f.monto);
        ccol->addWidget(labelledField(QStringLiteral("Monto"), c.monto, card));
        c.entregado = ajusteField(card, QStringLiteral("Monto entregado"), f.entregado);
        c.entregadoRow = labelledField(QStringLiteral("Monto entregado"), c.entregado, card);
        ccol->addWidget(c.entregadoRow);
        c.referencia = ajusteField(card, QStringLiteral("Referencia"), f.referencia);
        c.referenciaRow = labelledField(QStringLiteral("Referencia"), c.referencia, card);
        ccol->addWidget(c.referenciaRow);
        // The first visibility is set by hand, because the signal is connected only after
        // setCurrentText has run.
        const bool efectivo = f.metodo == QLatin1String("Efectivo");
        c.entregadoRow->setVisible(efectivo);
        c.referenciaRow->setVisible(!efectivo);
        // The lambda copies these two pointers, since c ends with this pass of the loop. With card
        // as context, the connection goes when the card does.
        QWidget* er = c.entregadoRow;
        QWidget* rr = c.referenciaRow;
        connect(c.metodo, &QComboBox::currentTextChanged, card, [er, rr](const QString& m) {
            er->setVisible(m == QLatin1String("Efectivo"));
            rr->setVisible(m != QLatin1String("Efectivo"));
        });
        // Cards are stored in the order of filas_, so that filas() can pair them by index. The
        // widgets themselves belong to their Qt parents.
        cards_.push_back(c);
        col->addWidget(card);
    }
    col->addStretch();
    outer->addWidget(page.scroll, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setAccessibleName(cancel_->text());
    save_ = new QPushButton(QStringLiteral("Guardar ajustes"), this);
    save_->setAccessibleName(save_->text());
    save_->setProperty("variant", QStringLiteral("primary"));
    save_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    outer->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Saving closes the dialog without checking the amounts; that is left to cuerpo.
    connect(save_, &QPushButton::clicked, this, &QDialog::accept);
}

AjustePagosDialog::~AjustePagosDialog() { end(); }

std::vector<factura_ajuste::Fila> AjustePagosDialog::filas() const {
    // Starting from a copy of the original rows keeps each id, which no widget holds. The texts
    // are taken as typed, from hidden fields too.
    std::vector<factura_ajuste::Fila> out = filas_;
    for (std::size_t i = 0; i < out.size() && i < cards_.size(); ++i) {
        out[i].metodo = cards_[i].metodo->currentText();
        out[i].monto = cards_[i].monto->text();
        out[i].entregado = cards_[i].entregado->text();
        out[i].referencia = cards_[i].referencia->text();
    }
    return out;
}

RevertirVentaDialog::RevertirVentaDialog(QWidget* parent) : EndingDialog(parent) {
    setModal(true);
    resize(460, 360);
    QVBoxLayout* col = addTitledColumn(this, QStringLiteral("Revertir venta"), HeadingLook::Bold14pt);
    auto* text = new QLabel(QStringLiteral("Esta acción anulará la venta actual y devolverá los productos al inventario. "
                                           "Luego se abrirá el POS con los productos precargados para crear una nueva venta."),
                            this);
    text->setWordWrap(true);
    col->addWidget(text);
    motivo_ = new QPlainTextEdit(this);
    motivo_->setAccessibleName(QStringLiteral("Motivo de anulación"));
    motivo_->setPlaceholderText(QStringLiteral("Motivo de anulación"));
    // Room for two lines of text and 16 pixels around them: a line spacing of 18 gives 52.
    motivo_->setFixedHeight(motivo_->fontMetrics().lineSpacing() * 2 + 16);
    // Tab moves on to the password field instead of typing a tab into the reason.
    motivo_->setTabChangesFocus(true);
    col->addWidget(labelledField(QStringLiteral("Motivo de anulación"), motivo_, this));
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    password_->setAccessibleName(QStringLiteral("Contraseña de administrador"));
    col->addWidget(labelledField(QStringLiteral("Contraseña de administrador"), password_, this));
    col->addStretch();
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setAccessibleName(cancel_->text());
    revert_ = new QPushButton(QStringLiteral("Revertir"), this);
    revert_->setAccessibleName(revert_->text());
    revert_->setProperty("variant", QStringLiteral("danger"));
    buttons->addWidget(cancel_);
    buttons->addWidget(revert_);
    col->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(revert_, &QPushButton::clicked, this, [this] {
        // password() is trimmed, so blanks alone count as empty. The dialog then stays open with
        // the reason still in place.
        if (password().isEmpty()) {
            ToastService::show(parentWidget() ? parentWidget() : this, QStringLiteral("Ingrese su contraseña"), true);
            return;
        }
        accept();
    });
}

RevertirVentaDialog::~RevertirVentaDialog() { end(); }

// May be empty even after the dialog is accepted, as the Revertir button checks only the password.
QString RevertirVentaDialog::motivo() const { return motivo_->toPlainText().trimmed(); }
QString RevertirVentaDialog::password() const { return password_->text().trimmed(); }

#include "moc_factura_correcciones.cpp"
