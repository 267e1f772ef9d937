/*
 * Shows one expense with its action buttons and rebuilds its content when its width crosses the
 * threshold between the two layouts. Both layouts take their texts from the same ordered list of
 * values and report a click through the same signal with the action's name, so a listener need not
 * know which one is showing. The body widget is replaced whole on a change, and the card and
 * button pointers are set again with it.
 */
#include "screens/gastos/gasto_fila.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "screens/gastos/gastos_texto.h"
#include "utils/display_text.h"
#include "utils/theme_style.h"
#include "widgets/material_icons.h"
#include "widgets/record_card.h"
#include "widgets/styled_frame.h"

namespace {

const QString kGastoPunto = QStringLiteral(" • ");

}  // namespace

GastoFila::GastoFila(const gastos_model::Gastos& gasto, QList<RowAction> acciones, QWidget* parent)
    : QWidget(parent), gasto_(gasto), acciones_(std::move(acciones)) {
    setObjectName(QStringLiteral("GastoFila"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // Starts as the bordered box; the first resize to 600 px or more swaps it for the list row.
    build(false);
}

QStringList GastoFila::valores(const gastos_model::Gastos& g) {
    namespace gt = gastos_texto;
    // Long names are cut to the cell limit so that one value cannot stretch the row.
    const auto capped = [](const QString& t) { return display_text::capped(t, display_text::kCellChars); };
    // build() picks these by position, 0 for the date up to 5 for the payment method, so a change
    // of order or number must be made there as well.
    return {
        QStringLiteral("Fecha: ") + gt::fecha(g.fecha),
        QStringLiteral("Monto: ") + gt::monto(g.monto),
        QStringLiteral("Proveedor: ") + capped(gt::oGuion(g.proveedor ? g.proveedor->nombre : std::nullopt)),
        QStringLiteral("Cliente: ") +
            capped(gt::oGuion(g.cliente ? std::optional<QString>(g.cliente->nombre) : std::nullopt)),
        QStringLiteral("Sucursal: ") + capped(gt::oGuion(g.sucursal ? g.sucursal->nombre : std::nullopt)),
        QStringLiteral("Método: ") + capped(gt::oGuion(g.metodoPago)),
    };
}

QPushButton* GastoFila::button(const QString& name) const {
    // The first button with that accessible name wins; the pointer holds only until the next
    // rebuild.
    for (QPushButton* b : buttons_)
        if (b->accessibleName() == name) return b;
    return nullptr;
}

QStringList GastoFila::lines() const { return card_ ? card_->lines() : QStringList(); }

QSize GastoFila::minimumSizeHint() const {
    // The row follows its width; it never asks its list for more than a narrow box.
    QSize s = QWidget::minimumSizeHint();
    s.setWidth(qMin(s.width(), 200));
    return s;
}

void GastoFila::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool listRow = event->size().width() >= kFilaDesde;
    // Going from 599 to 600 px rebuilds; going from 600 to 900 does not, so dragging a window edge
    // does not recreate the widgets at each step.
    if (listRow != listRow_) build(listRow);
}

void GastoFila::build(bool listRow) {
    // listRow_ starts out false, so without built_ the constructor's build(false) would look
    // already done and leave the row empty.
    if (built_ && listRow == listRow_) return;
    listRow_ = listRow;
    built_ = true;
    if (body_) {
        // Hidden at once because deleteLater waits for the event loop, and until then the old body
        // would show beside the new one.
        body_->hide();
        body_->deleteLater();
    }
    // These buttons belong to the body being deleted; keeping them would leave dangling pointers
    // for button() and buttons().
    buttons_.clear();
    body_ = new QWidget(this);
    layout()->addWidget(body_);
    const QStringList v = valores(gasto_);
    const QString titulo = display_text::capped(gasto_.descripcion, display_text::kCellChars);
    if (listRow) {
        auto* row = new QHBoxLayout(body_);
        row->setContentsMargins(12, 6, 8, 6);
        card_ = new RecordCard(titulo, body_);
        card_->setBorderless();
        card_->addLine(v[0] + kGastoPunto + v[1]);
        card_->addLine(v[2] + kGastoPunto + v[3]);
        card_->addLine(v[4] + kGastoPunto + v[5]);
        row->addWidget(card_, 1);
        for (const RowAction& a : acciones_) {
            auto* b = new QPushButton(MaterialIcons::icon(RowActionsDelegate::iconFor(a), themeIconColor(), 18), a.name, body_);
            b->setAccessibleName(a.name);
            b->setToolTip(a.name);
            b->setAutoDefault(false);
            // The name is captured by copy, as the loop's action refers to an entry of the list
            // and the click comes much later.
            connect(b, &QPushButton::clicked, this, [this, name = a.name] { emit actionTriggered(name); });
            row->addWidget(b, 0, Qt::AlignVCenter);
            buttons_ << b;
        }
    } else {
        auto* col = new QVBoxLayout(body_);
        col->setContentsMargins(8, 6, 8, 6);
        card_ = new RecordCard(titulo, body_);
        card_->setLook(outlinedLook(8, QStringLiteral("#E0E0E0")));
        card_->addLine(v[0] + kGastoPunto + v[1]);
        // Starts at 2 because the date and the amount already share the line above.
        for (int i = 2; i < v.size(); ++i) card_->addLine(v[i]);
        for (const RowAction& a : acciones_) {
            QPushButton* b = card_->addButton(a, RecordCard::ButtonStyle::Outlined);
            b->setAccessibleName(a.name);
            buttons_ << b;
        }
        // The card reports its own buttons' clicks, so one connection forwards them all; the list
        // row connects each button itself.
        connect(card_, &RecordCard::actionTriggered, this, &GastoFila::actionTriggered);
        col->addWidget(card_);
    }
}

#include "moc_gasto_fila.cpp"
