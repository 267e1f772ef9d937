/*
 * Builds a scrolling grid with one row per denomination and turns what is typed there into
 * amounts. The constructor fills `filas_` once, in the order of `denominaciones()`, and every
 * other method walks that same vector, so rows, sums and exported counts share one order. The
 * field texts are the only store of the counts: each total or subtotal is read from them again. An
 * edit runs from `textChanged` through `redibujar()`, which rewrites the subtotals and then emits
 * `changed`.
 */
#include "screens/flujo_caja/conteo_denominaciones.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The typed text is read by `leerCantidadConteo` here and in `cantidades()`, so amounts and
// exported counts cannot disagree about a field. A value of 20 with a count of 3 gives 60.
double subtotalFila(const Denominacion& d, const QLineEdit* campo) {
    return d.valor * static_cast<double>(leerCantidadConteo(campo->text()));
}

}  // namespace

ConteoDenominaciones::ConteoDenominaciones(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAccessibleName(QStringLiteral("Denominaciones"));
    auto* body = new QWidget(scroll);
    auto* grid = new QGridLayout(body);
    grid->setColumnStretch(1, 1);
    int row = 0;
    auto heading = [&](const QString& text) {
        auto* label = new QLabel(text, body);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        grid->addWidget(label, row++, 0, 1, 3);
    };
    heading(QStringLiteral("Billetes"));
    for (const Denominacion& d : denominaciones()) {
        // The second heading goes in where a coin follows a note. This needs a list that starts
        // with a note and keeps the notes together: `back()` on an empty `filas_` is undefined,
        // and a later note-to-coin change would repeat the heading.
        if (!d.billete && filas_.back().denominacion->billete) heading(QStringLiteral("Monedas"));
        const QString nombre = QStringLiteral("L. ") + d.clave;
        auto* label = new QLabel(nombre, body);
        auto* campo = new QLineEdit(QStringLiteral("0"), body);
        campo->setAccessibleName(QStringLiteral("Cantidad ") + nombre);
        campo->setPlaceholderText(QStringLiteral("Cantidad"));
        campo->setInputMethodHints(Qt::ImhDigitsOnly);
        campo->setMaximumWidth(120);
        label->setBuddy(campo);
        auto* subtotal = new QLabel(dineroSimple(0), body);
        subtotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        subtotal->setAccessibleName(QStringLiteral("Subtotal ") + nombre);
        subtotal->setAccessibleDescription(subtotal->text());
        grid->addWidget(label, row, 0);
        grid->addWidget(campo, row, 1);
        grid->addWidget(subtotal, row, 2);
        ++row;
        // Keeps the address of the list's element, so `denominaciones()` must return storage that
        // outlives this widget.
        filas_.push_back({&d, campo, subtotal});
        connect(campo, &QLineEdit::textChanged, this, [this] { redibujar(); });
    }
    grid->setRowStretch(row, 1);
    scroll->setWidget(body);
    outer->addWidget(scroll);
}

QLabel* ConteoDenominaciones::makeTotalLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // Read by its text ("Total contado: L. …"), which holds the caption and the sum.
    return label;
}

void ConteoDenominaciones::setInicial(const ContarDineroResult& initial) {
    // `setText` emits `textChanged` only when the text differs, so each field that changes redraws
    // the rows and emits `changed`, while one that already shows its count stays quiet.
    for (const Fila& f : filas_) f.campo->setText(QString::number(initial.cantidad(f.denominacion->clave)));
}

void ConteoDenominaciones::limpiar() {
    for (const Fila& f : filas_) f.campo->setText(QStringLiteral("0"));
}

double ConteoDenominaciones::total() const {
    double sum = 0.0;
    for (const Fila& f : filas_) sum += subtotalFila(*f.denominacion, f.campo);
    return sum;
}

std::vector<std::pair<QString, qint64>> ConteoDenominaciones::cantidades() const {
    std::vector<std::pair<QString, qint64>> out;
    out.reserve(filas_.size());
    for (const Fila& f : filas_) out.emplace_back(f.denominacion->clave, leerCantidadConteo(f.campo->text()));
    return out;
}

QLineEdit* ConteoDenominaciones::campo(const QString& clave) const {
    for (const Fila& f : filas_)
        if (f.denominacion->clave == clave) return f.campo;
    return nullptr;
}

QLabel* ConteoDenominaciones::subtotal(const QString& clave) const {
    for (const Fila& f : filas_)
        if (f.denominacion->clave == clave) return f.subtotal;
    return nullptr;
}

void ConteoDenominaciones::redibujar() {
    for (const Fila& f : filas_) {
        // All subtotals are rewritten, not just the edited one, and before `changed` goes out, so
        // a listener finds them up to date.
        f.subtotal->setText(dineroSimple(subtotalFila(*f.denominacion, f.campo)));
        f.subtotal->setAccessibleDescription(f.subtotal->text());  // the amount, after its name
    }
    emit changed();
}

#include "moc_conteo_denominaciones.cpp"
