/*
 * Builds the modal prompts through which a sale screen edits a quantity, a global discount, a tip
 * or shipping amount, and a unit price. The helpers at the top make the shared fields, buttons and
 * error lines, so each constructor is mainly a layout plus its connections. Each ask() creates its
 * dialog and hands it to posDialogRun, which opens it, suspends until it ends and then reads
 * result(). A dialog fills result_ just before accept(), so cancelling leaves it empty and the
 * caller gets none. Refused input keeps the dialog open, with the reason on the error line or in a
 * toast.
 */
#include "screens/ventas/pos/pos_dialogs.h"

#include <cmath>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/toast_service.h"
#include "documents/pos_totales.h"
#include "screens/ventas/pos/pos_logic.h"
#include "utils/numero_texto.h"
#include "widgets/dialog_end_relay.h"

namespace {

// Opens a dialog window-modal and waits for its end; the dialog is deleted here, not on
// close, so that a queued resumption never aims at a deleted object.
template <class Dialog, class Result>
QCoro::Task<std::optional<Result>> posDialogRun(Dialog* raw) {
    // A parent may destroy its dialog during the wait; QPointer then turns null, and the result is
    // none instead of a read from a dead object.
    QPointer<Dialog> dialog = raw;
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    std::optional<Result> out;
    if (dialog) {
        // Dialog is the concrete class, so this is its own optional result(), which hides the int
        // QDialog::result().
        out = dialog->result();
        dialog->deleteLater();
    }
    co_return out;
}

// Adds a caption and, below it, a row of optional prefix, stretching field and optional suffix.
// The buddy and the accessible name tie the caption to the field for keyboard and screen-reader
// users. The caller sets the initial text and any stricter input hint.
QLineEdit* posDialogField(const QString& label, QWidget* parent, QVBoxLayout* col, const QString& prefix = {},
                          const QString& suffix = {}) {
    auto* l = new QLabel(label, parent);
    l->setStyleSheet(QStringLiteral("color: #757575;"));
    col->addWidget(l);
    auto* row = new QHBoxLayout();
    if (!prefix.isEmpty()) row->addWidget(new QLabel(prefix, parent));
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(label);
    // The hint guides virtual keyboards and does not filter a physical one, so each dialog still
    // parses and checks the text itself.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    l->setBuddy(field);
    row->addWidget(field, 1);
    if (!suffix.isEmpty()) row->addWidget(new QLabel(suffix, parent));
    col->addLayout(row);
    return field;
}

QPushButton* posDialogButton(const QString& text, QWidget* parent, const QString& css = {}) {
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(text);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter would press
    // whichever has the focus; turning that off leaves Enter to the button made default in
    // posDialogBotones.
    b->setAutoDefault(false);
    if (!css.isEmpty()) b->setStyleSheet(css);
    return b;
}

// The record's name in bold, under the title.
QLabel* posDialogNombre(const QString& nombre, QWidget* parent, QVBoxLayout* col) {
    auto* name = new QLabel(nombre, parent);
    name->setStyleSheet(QStringLiteral("font-weight: bold;"));
    col->addWidget(name);
    return name;
}

// The red message line under the field, hidden until it has a message.
QLabel* posDialogError(QWidget* parent, QVBoxLayout* col) {
    auto* error = new QLabel(parent);
    error->setStyleSheet(QStringLiteral("color: #C62828;"));
    error->setVisible(false);
    col->addWidget(error);
    return error;
}

// The closing row, right-aligned: "Cancelar" (which rejects the dialog) and the default
// button `accion`; `izquierda`, when given, stands alone at the left.
struct PosDialogBotones {
    // Both buttons are children of the dialog, which deletes them; the struct just hands their
    // pointers to the constructor.
    QPushButton* cancelar = nullptr;
    QPushButton* accion = nullptr;
};
PosDialogBotones posDialogBotones(QDialog* dialog, QVBoxLayout* col, const QString& accion,
                                  QPushButton* izquierda = nullptr) {
    auto* buttons = new QHBoxLayout();
    if (izquierda) buttons->addWidget(izquierda);
    buttons->addStretch();
    PosDialogBotones b;
    b.cancelar = posDialogButton(QStringLiteral("Cancelar"), dialog);
    // `accion` gets no connection here: each caller connects it to its own check, which decides
    // whether the dialog may close.
    b.accion = posDialogButton(accion, dialog);
    b.accion->setDefault(true);
    buttons->addWidget(b.cancelar);
    buttons->addWidget(b.accion);
    col->addLayout(buttons);
    QObject::connect(b.cancelar, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}

// The six quick percentages; each writes its number into the field.
void posPercentChips(QWidget* parent, QVBoxLayout* col, QLineEdit* field) {
    auto* row = new QHBoxLayout();
    for (int p : {5, 10, 15, 20, 25, 50}) {
        auto* chip = posDialogButton(QString::number(p) + QStringLiteral("%"), parent);
        // The field is the connection's context, so the link ends when it is destroyed. The number
        // replaces the text and is not added to it.
        QObject::connect(chip, &QPushButton::clicked, field, [field, p] { field->setText(QString::number(p)); });
        row->addWidget(chip);
    }
    row->addStretch();
    col->addLayout(row);
}

const QString kDialogoRojo = QStringLiteral("QPushButton { color: #C62828; }");

}  // namespace

// ---- quantity ----

EditarCantidadDialog::EditarCantidadDialog(const QString& nombre, qint64 cantidad, std::optional<double> maximo,
                                           QWidget* parent)
    : EndingDialog(parent), maximo_(maximo) {
    QVBoxLayout* col = addTitledColumn(this, QStringLiteral("Editar cantidad"), HeadingLook::Bold16px);
    posDialogNombre(nombre, this, col);
    field_ = posDialogField(QStringLiteral("Cantidad"), this, col);
    // Narrows the hint set by posDialogField, since a quantity has no decimals.
    field_->setInputMethodHints(Qt::ImhDigitsOnly);
    field_->setText(QString::number(cantidad));
    // With the text selected, the first key typed replaces the old quantity.
    field_->selectAll();
    error_ = posDialogError(this, col);
    limit_ = new QLabel(maximo ? QStringLiteral("Máximo en stock: ") + pos_logic::enteroTexto(*maximo)
                               : QStringLiteral("Sin límite de stock"),
                        this);
    limit_->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: 11px;"));
    col->addWidget(limit_);
    const PosDialogBotones botones = posDialogBotones(this, col, QStringLiteral("Aplicar"));
    cancel_ = botones.cancelar;
    apply_ = botones.accion;
    // Only digits stay, whether typed or pasted ("2.5" leaves "25").
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString digits = numero_texto::soloDigitos(t);
        if (digits != t) {
            // Counts the digits left of the caret, so that it stays at the same digit once the
            // other characters are gone: "1a2" with the caret after "a" becomes "12" with the
            // caret after "1". setText() alone would leave it at the end. It emits no textEdited,
            // so this handler does not call itself.
            const int pos = int(numero_texto::soloDigitos(t.left(field_->cursorPosition())).size());
            field_->setText(digits);
            field_->setCursorPosition(qMax(0, pos));
        }
    });
    connect(apply_, &QPushButton::clicked, this, &EditarCantidadDialog::aplicar);
}

// Called from the derived destructor, whose body runs before result_ and the other members are
// destroyed.
EditarCantidadDialog::~EditarCantidadDialog() { end(); }

// The digit filter lets an empty field through, so the text is checked again here. Text that is
// empty or too large for a qint64 fails the conversion and gets the same message as 0.
void EditarCantidadDialog::aplicar() {
    bool ok = false;
    const qint64 n = field_->text().trimmed().toLongLong(&ok);
    QString error;
    // The 1e-9 allowance absorbs floating-point noise in the stock: a maximum of 2.9999999999
    // still admits 3, while a maximum of 5 refuses 6. Without a maximum the second test is
    // skipped.
    if (!ok || n < 1) error = QStringLiteral("Ingrese un número positivo");
    else if (maximo_ && double(n) > *maximo_ + 1e-9)
        error = QStringLiteral("No puede superar el stock (") + pos_logic::enteroTexto(*maximo_) + QStringLiteral(")");
    if (!error.isEmpty()) {
        error_->setText(error);
        error_->setVisible(true);
        return;
    }
    result_ = n;
    accept();
}

// `nombre` is taken by value, so the coroutine frame holds its own copy and does not depend on the
// caller's string.
QCoro::Task<std::optional<qint64>> EditarCantidadDialog::ask(QWidget* parent, QString nombre, qint64 cantidad,
                                                             std::optional<double> maximo) {
    auto task = posDialogRun<EditarCantidadDialog, qint64>(new EditarCantidadDialog(nombre, cantidad, maximo, parent));
    co_return co_await std::move(task);
}

// ---- global discount ----

void MontoEditDialog::addBotones(QVBoxLayout* col, bool conQuitar, std::function<std::optional<double>()> tomar) {
    // Removing an amount ends with 0.0, a real result, where cancelling ends with none, so a
    // caller can tell the two apart. Without an amount to remove, quitar_ stays null and
    // posDialogBotones leaves the left side empty.
    if (conQuitar) {
        quitar_ = posDialogButton(QStringLiteral("Quitar"), this, kDialogoRojo);
        connect(quitar_, &QPushButton::clicked, this, [this] {
            result_ = 0.0;
            accept();
        });
    }
    const PosDialogBotones botones = posDialogBotones(this, col, QStringLiteral("Guardar"), quitar_);
    cancel_ = botones.cancelar;
    guardar_ = botones.accion;
    // `tomar` is moved into the handler because the handler outlives this call. It runs at each
    // click and so reads the field as it stands then; none leaves result_ untouched.
    connect(guardar_, &QPushButton::clicked, this, [this, tomar = std::move(tomar)] {
        const std::optional<double> v = tomar();
        if (!v) return;
        result_ = *v;
        accept();
    });
}

DescuentoDialog::DescuentoDialog(const QString& subtotalLinea, double descuentoGlobal, QWidget* parent)
    : MontoEditDialog(parent) {
    QVBoxLayout* col = addTitledColumn(this, QStringLiteral("Descuento global"), HeadingLook::Bold16px);
    auto* sub = new QLabel(subtotalLinea, this);
    sub->setStyleSheet(QStringLiteral("color: #757575;"));
    col->addWidget(sub);
    field_ = posDialogField(QStringLiteral("% de descuento global"), this, col, {}, QStringLiteral("%"));
    // The discount is kept as a fraction and shown as a percentage: 0.125 fills the field with
    // "12.50". A zero discount leaves it empty.
    if (descuentoGlobal > 0) field_->setText(QString::number(descuentoGlobal * 100, 'f', 2));
    posPercentChips(this, col, field_);
    // The way back to a fraction: 12.5 passes the range check and is returned as 0.125. Both ends
    // are accepted, so 100 gives 1.0. Unreadable text or a value outside the range shows a toast
    // and keeps the dialog open.
    addBotones(col, descuentoGlobal > 0, [this]() -> std::optional<double> {
        const auto v = numero_texto::leer(field_->text());
        if (!v || *v < 0 || *v > 100) {
            ToastService::show(this, QStringLiteral("Ingrese un porcentaje entre 0 y 100"), true);
            return std::nullopt;
        }
        return pos_totales::round2(*v) / 100.0;
    });
}

DescuentoDialog::~DescuentoDialog() { end(); }

QCoro::Task<std::optional<double>> DescuentoDialog::ask(QWidget* parent, QString subtotalLinea, double descuentoGlobal) {
    auto task = posDialogRun<DescuentoDialog, double>(new DescuentoDialog(subtotalLinea, descuentoGlobal, parent));
    co_return co_await std::move(task);
}

// ---- tip and shipping ----

MontoDialog::MontoDialog(Tipo tipo, double actual, QWidget* parent) : MontoEditDialog(parent), tipo_(tipo) {
    const QString titulo = tipo == Tipo::Envio ? QStringLiteral("Costo de envío") : QStringLiteral("Propina");
    QVBoxLayout* col = addTitledColumn(this, titulo, HeadingLook::Bold16px);
    // The sale screen's tip has a placeholder instead of a caption and currency prefix, so its
    // field is built by hand and needs its accessible name and input hint set here.
    if (tipo == Tipo::PropinaPos) {
        field_ = new QLineEdit(this);
        field_->setPlaceholderText(QStringLiteral("Monto de propina"));
        field_->setAccessibleName(QStringLiteral("Monto de propina"));
        field_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        col->addWidget(field_);
    } else {
        field_ = posDialogField(QStringLiteral("Monto"), this, col, QStringLiteral("L. "));
    }
    if (actual > 0) field_->setText(QString::number(actual, 'f', 2));
    // The handler runs after the constructor has returned, so it captures `this` and reads tipo_,
    // not the constructor's parameter.
    addBotones(col, actual > 0, [this]() -> std::optional<double> {
        const auto v = numero_texto::leer(field_->text());
        // The sale screen's tip takes anything: what is no positive amount is 0.
        if (tipo_ == Tipo::PropinaPos) return pos_totales::round2(v && *v > 0 ? *v : 0.0);
        // Zero is accepted here and gives the same result as "Quitar".
        if (!v || *v < 0) {
            ToastService::show(this, QStringLiteral("Ingrese un monto válido"), true);
            return std::nullopt;
        }
        return pos_totales::round2(*v);
    });
}

MontoDialog::~MontoDialog() { end(); }

QCoro::Task<std::optional<double>> MontoDialog::ask(QWidget* parent, Tipo tipo, double actual) {
    auto task = posDialogRun<MontoDialog, double>(new MontoDialog(tipo, actual, parent));
    co_return co_await std::move(task);
}

// ---- unit price ----

EditarPrecioDialog::EditarPrecioDialog(const Datos& datos, QWidget* parent) : EndingDialog(parent), datos_(datos) {
    QVBoxLayout* col = addTitledColumn(this, QStringLiteral("Editar precio"), HeadingLook::Bold16px);
    posDialogNombre(datos.nombre, this, col);
    col->addWidget(new QLabel(QStringLiteral("Precio lista: ") + pos_totales::money(datos.precioLista), this));
    col->addWidget(new QLabel(QStringLiteral("Precio costo: ") + pos_totales::money(datos.precioCosto), this));
    price_ = posDialogField(QStringLiteral("Nuevo precio unitario"), this, col, QStringLiteral("L. "));
    price_->setText(QString::number(pos_totales::round2(datos.precioActual), 'f', 2));
    // Must exist before the percentage field is connected below, because that field's handler
    // clears this label.
    error_ = posDialogError(this, col);
    if (datos.conPorcentaje) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        col->addWidget(line);
        auto* heading = new QLabel(QStringLiteral("Descuento por porcentaje"), this);
        heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
        col->addWidget(heading);
        // Without the percentage section percent_ stays null, which is why aPrecioLista tests it.
        percent_ = posDialogField(QStringLiteral("% de descuento"), this, col, {}, QStringLiteral("%"));
        auto* help = new QLabel(QStringLiteral("Calcula el precio a partir del % de descuento"), this);
        help->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: 11px;"));
        col->addWidget(help);
        posPercentChips(this, col, percent_);
        // textChanged, unlike textEdited, is also emitted by setText(), so the chips reach the
        // calculation just as typing does.
        connect(percent_, &QLineEdit::textChanged, this, &EditarPrecioDialog::recalcularDesdePorcentaje);
    }
    auto* listRow = new QHBoxLayout();
    lista_ = posDialogButton(QStringLiteral("Precio lista"), this);
    lista_->setFlat(true);
    listRow->addWidget(lista_);
    // Offered when the current price differs from the list price by more than 0.001, so rounding
    // noise does not bring it up; a list price of 100 and a current price of 90 do. It does the
    // same as the list button.
    if (std::abs(datos.precioActual - datos.precioLista) > 0.001) {
        reset_ = posDialogButton(QStringLiteral("Reset"), this, kDialogoRojo);
        reset_->setFlat(true);
        listRow->addWidget(reset_);
        connect(reset_, &QPushButton::clicked, this, &EditarPrecioDialog::aPrecioLista);
    }
    listRow->addStretch();
    col->addLayout(listRow);
    const PosDialogBotones botones = posDialogBotones(this, col, QStringLiteral("Aplicar"));
    cancel_ = botones.cancelar;
    apply_ = botones.accion;
    connect(lista_, &QPushButton::clicked, this, &EditarPrecioDialog::aPrecioLista);
    connect(apply_, &QPushButton::clicked, this, &EditarPrecioDialog::aplicar);
}

EditarPrecioDialog::~EditarPrecioDialog() { end(); }

// An empty text hides the line, so callers clear the message with setError({}).
void EditarPrecioDialog::setError(const QString& text) {
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

void EditarPrecioDialog::aPrecioLista() {
    price_->setText(QString::number(datos_.precioLista, 'f', 2));
    if (percent_) {
        // Clearing the field would emit textChanged and start recalcularDesdePorcentaje right
        // after the list price was written. The blocker holds the signal back until the end of
        // this block.
        const QSignalBlocker block(percent_);
        percent_->clear();
    }
    setError({});
}

// Works from the list price, not from the price in the field, so successive percentages do not add
// up: with a list price of 200, 15 gives 170.00 and then 10 gives 180.00. Unreadable or
// out-of-range text leaves the price as it is. The link is one-way: editing the price does not
// touch the percentage.
void EditarPrecioDialog::recalcularDesdePorcentaje() {
    const auto p = numero_texto::leer(percent_->text());
    if (p && *p >= 0 && *p <= 100)
        price_->setText(QString::number(pos_totales::round2(datos_.precioLista * (1 - *p / 100.0)), 'f', 2));
    setError({});
}

// Checks the price field alone, whether its value was typed, computed from the percentage or taken
// from the list.
void EditarPrecioDialog::aplicar() {
    const auto v = numero_texto::leer(price_->text());
    if (!v || *v <= 0) {
        setError(QStringLiteral("Ingrese un precio válido"));
        return;
    }
    // The 0.00001 allowance lets a price equal to the cost pass despite floating-point noise: with
    // a cost of 50, 50 is accepted and 49.99 refused.
    if (*v + 0.00001 < datos_.precioCosto) {
        setError(QStringLiteral("No puede ser menor al costo (") + pos_totales::money(datos_.precioCosto) +
                 QStringLiteral(")"));
        return;
    }
    result_ = pos_totales::round2(*v);
    accept();
}

QCoro::Task<std::optional<double>> EditarPrecioDialog::ask(QWidget* parent, Datos datos) {
    auto task = posDialogRun<EditarPrecioDialog, double>(new EditarPrecioDialog(datos, parent));
    co_return co_await std::move(task);
}

#include "moc_pos_dialogs.cpp"
