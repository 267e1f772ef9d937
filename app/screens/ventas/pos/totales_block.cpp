/*
 * Draws the money summary of a sale: a column of label-and-value rows and a strip of three boxes,
 * both fed from an already computed pos_totales::Totales. Little is calculated here beyond adding
 * two discounts and choosing which rows appear. The fixed widgets are made in the constructors;
 * mostrar() then rewrites their text, style and visibility, and grows or shrinks the tax rows and
 * combo lines to fit the data. The text buttons in the rows only emit signals, so the owner has to
 * change the data and call mostrar() again.
 */
#include "screens/ventas/pos/totales_block.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "documents/factura_totals.h"
#include "widgets/styled_frame.h"

namespace {
const QString kTotalesVerde = QStringLiteral("#2E7D32");
const QString kTotalesNaranja = QStringLiteral("#EF6C00");

// `cents` is the positive amount to take off; the minus is only text put in front.
QString totalesMoneyMinus(std::int64_t cents) { return QStringLiteral("- ") + pos_totales::moneyCents(cents); }
}  // namespace

// Without `withButton`, button() stays null; in the block below only the shipping, discount and
// tip rows have one.
TotalRow::TotalRow(const QString& label, QWidget* parent, bool withButton) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 1, 0, 1);
    label_ = new QLabel(label, this);
    label_->setStyleSheet(QStringLiteral("color: #757575;"));
    row->addWidget(label_);
    if (withButton) {
        button_ = new QPushButton(this);
        button_->setFlat(true);
        button_->setCursor(Qt::PointingHandCursor);
        button_->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); border: none; padding: 0 4px; }"));
        row->addWidget(button_);
    }
    row->addStretch(1);
    value_ = new QLabel(this);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value_->setAccessibleName(label);
    row->addWidget(value_);
}

// The value's accessible name follows the label, so a reused tax row is not read out under its
// former tax.
void TotalRow::setLabel(const QString& label) {
    label_->setText(label);
    value_->setAccessibleName(label);
}

// The style sheets are rebuilt whole on each call, so bold or a strike from an earlier call does
// not linger: set(v, true, {}, 16) leaves the value with "font-size: 16px; font-weight: bold;" and
// no colour of its own.
void TotalRow::set(const QString& value, bool bold, const QString& color, int size, bool strike) {
    value_->setText(value);
    value_->setAccessibleDescription(value);  // read after the row's name
    QString css = QStringLiteral("font-size: %1px;").arg(size);
    if (bold) css += QStringLiteral(" font-weight: bold;");
    if (!color.isEmpty()) css += QStringLiteral(" color: %1;").arg(color);
    if (strike) css += QStringLiteral(" text-decoration: line-through;");
    value_->setStyleSheet(css);
    label_->setStyleSheet(strike ? QStringLiteral("color: #757575; text-decoration: line-through;")
                                 : QStringLiteral("color: #757575;"));
}

TotalesBlock::TotalesBlock(QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(2);
    subtotal_ = new TotalRow(QStringLiteral("Subtotal"), this);
    envio_ = new TotalRow(QStringLiteral("Envío"), this, true);
    // An empty box that holds the place of the tax rows between shipping and discount; mostrar()
    // fills it.
    impuestosBox_ = new QVBoxLayout();
    impuestosBox_->setSpacing(2);
    descuento_ = new TotalRow(QStringLiteral("Descuento"), this, true);
    combos_ = new TotalRow(QLatin1String(factura_totals::kEtiquetaDescuentoAplicado), this);
    combosBox_ = new QVBoxLayout();
    combosBox_->setSpacing(0);
    recargo_ = new TotalRow(QStringLiteral("Recargo"), this);
    propina_ = new TotalRow(QStringLiteral("Propina"), this, true);
    total_ = new TotalRow(QStringLiteral("Total"), this);
    totalCobro_ = new TotalRow(QStringLiteral("Total a cobrar"), this);
    col->addWidget(subtotal_);
    col->addWidget(envio_);
    col->addLayout(impuestosBox_);
    col->addWidget(descuento_);
    col->addWidget(combos_);
    col->addLayout(combosBox_);
    col->addWidget(recargo_);
    col->addWidget(propina_);
    col->addWidget(total_);
    col->addWidget(totalCobro_);
    envio_->button()->setAccessibleName(QStringLiteral("Envío"));
    descuento_->button()->setAccessibleName(QStringLiteral("Descuento"));
    propina_->button()->setAccessibleName(QStringLiteral("Propina"));
    connect(envio_->button(), &QPushButton::clicked, this, &TotalesBlock::editarEnvio);
    connect(descuento_->button(), &QPushButton::clicked, this, &TotalesBlock::editarDescuento);
    connect(propina_->button(), &QPushButton::clicked, this, &TotalesBlock::editarPropina);
}

void TotalesBlock::mostrar(const pos_totales::Totales& t, const TotalesVista& v) {
    using pos_totales::moneyCents;
    const bool editor = v.pantalla == pos_totales::Pantalla::Editor;
    // On a "Recibo" the tax rows stay listed but are struck through.
    const bool recibo = v.tipoDocumento == QStringLiteral("Recibo");

    subtotal_->set(moneyCents(t.subtotal));
    envio_->setVisible(editor);
    if (editor) {
        envio_->set(pos_totales::money(v.costoEnvio));
        envio_->button()->setText(v.costoEnvio > 0 ? QStringLiteral("Editar") : QStringLiteral("Agregar"));
    }

    // Tax rows: as many as the detail has entries, reused.
    while (impuestos_.size() < t.detalle.size()) {
        auto* row = new TotalRow(QString(), this);
        impuestosBox_->addWidget(row);
        impuestos_.push_back(row);
    }
    while (impuestos_.size() > t.detalle.size()) {
        // Deleting the widget also takes it out of its layout; the pointer then has to leave the
        // vector, which must match t.detalle index for index below.
        delete impuestos_.back();
        impuestos_.pop_back();
    }
    for (size_t i = 0; i < t.detalle.size(); ++i) {
        impuestos_[i]->setLabel(t.detalle[i].nombre);
        impuestos_[i]->set(moneyCents(t.detalle[i].cents), false, {}, 14, recibo);
    }

    descuento_->button()->setVisible(v.puedeDarDescuento);
    if (v.puedeDarDescuento) {
        // With the right to discount, the row shows descuento plus descuentoLista: 1500 and 500
        // cents give minus 2000 cents. A sum of zero or less is shown as a plain zero, without the
        // minus.
        const std::int64_t sum = t.descuento + t.descuentoLista;
        descuento_->set(sum < 1 ? moneyCents(0) : totalesMoneyMinus(sum), false, kTotalesVerde);
        // descuentoGlobal is a fraction: 0.15 reads "Editar (15.00%)".
        descuento_->button()->setText(v.descuentoGlobal > 0
                                          ? QStringLiteral("Editar (") + QString::number(v.descuentoGlobal * 100, 'f', 2) +
                                                QStringLiteral("%)")
                                          : QStringLiteral("Agregar %"));
    } else {
        // Without that right the button is hidden and the row shows descuentoTotal as the totals
        // model gives it.
        descuento_->set(t.descuentoTotal < 1 ? moneyCents(0) : totalesMoneyMinus(t.descuentoTotal), false, kTotalesVerde);
    }

    // The row depends on the amount, the lines below it on v.combos; the two are not tied together
    // here.
    combos_->setVisible(t.combos > 0);
    if (t.combos > 0) combos_->set(totalesMoneyMinus(t.combos), false, kTotalesVerde);
    while (comboLines_.size() < size_t(v.combos.size())) {
        auto* l = new QLabel(this);
        l->setAlignment(Qt::AlignRight);
        l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(kTotalesVerde));
        combosBox_->addWidget(l);
        comboLines_.push_back(l);
    }
    while (comboLines_.size() > size_t(v.combos.size())) {
        delete comboLines_.back();
        comboLines_.pop_back();
    }
    for (int i = 0; i < v.combos.size(); ++i) comboLines_[size_t(i)]->setText(v.combos[i]);

    recargo_->setVisible(t.recargo > 0);
    if (t.recargo > 0) recargo_->set(moneyCents(t.recargo), false, kTotalesNaranja);

    const bool conPropina = t.propina > 0;
    // A tip already entered keeps its row even with tips switched off, so it can still be seen and
    // edited.
    propina_->setVisible(v.propinasHabilitadas || v.propina > 0);
    propina_->set(moneyCents(t.propina));
    propina_->button()->setText(v.propina > 0 ? QStringLiteral("Editar") : QStringLiteral("Agregar"));

    total_->set(moneyCents(t.total), true, {}, 16);
    // Shown only when there is a tip: with a total of 10000 cents and a tip of 1000, Total shows
    // 10000 cents and this row 11000.
    totalCobro_->setVisible(conPropina);
    totalCobro_->set(moneyCents(t.totalCobro), true, {}, 16);
}

ResumenRapido::ResumenRapido(QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QStringLiteral("Resumen rápido"), this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    col->addWidget(heading);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    // The order fixes the indexes that mostrar(), titulo() and valor() use: 0 units, 1 average, 2
    // total.
    const QString titles[3] = {QStringLiteral("Artículos"), QStringLiteral("Promedio"), QStringLiteral("Total")};
    for (int i = 0; i < 3; ++i) {
        QFrame* box = makeStyledFrame(this, QStringLiteral("ResumenBox"),
                                      QStringLiteral("background: #263238; border-radius: 10px;"),
                                      QStringLiteral("QLabel { color: white; }"));
        auto* b = new QVBoxLayout(box);
        b->setContentsMargins(10, 6, 10, 6);
        titulos_[i] = new QLabel(titles[i], box);
        titulos_[i]->setStyleSheet(QStringLiteral("font-size: 11px;"));
        valores_[i] = new QLabel(box);
        valores_[i]->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold;"));
        valores_[i]->setAccessibleName(titles[i]);
        b->addWidget(titulos_[i]);
        b->addWidget(valores_[i]);
        row->addWidget(box, 1);
    }
    col->addLayout(row);
}

void ResumenRapido::mostrar(const pos_totales::Totales& t) {
    valores_[0]->setText(QString::number(t.unidades));
    valores_[1]->setText(pos_totales::money(t.avgTicket()));
    // With a tip the third box switches to the amount to collect, and its title and accessible
    // name switch with it, so the figure is not read out under the wrong name.
    const bool cobro = t.propina > 0;
    titulos_[2]->setText(cobro ? QStringLiteral("Cobro") : QStringLiteral("Total"));
    valores_[2]->setAccessibleName(titulos_[2]->text());
    valores_[2]->setText(pos_totales::moneyCents(cobro ? t.totalCobro : t.total));
    for (QLabel* v : valores_) v->setAccessibleDescription(v->text());
}

#include "moc_totales_block.cpp"
