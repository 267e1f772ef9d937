/*
 * Builds one product line of the combo form and arranges its widgets in a grid that switches
 * between a wide and a narrow layout. The constructor makes the fixed controls; the picker arrives
 * later through setPicker, so the code that touches it allows for null. The constructor, setPicker
 * and setWide all end in place(), which lays out the whole grid from wide_ and picker_. Prices are
 * not worked out here: showFigures only prints figures computed elsewhere, and validate only
 * checks what was typed.
 */
#include "screens/catalogo/combos/combo_item_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/json_readers.h"
#include "screens/catalogo/combos/combo_pricing.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/searchable_select_field.h"

ComboItemCard::ComboItemCard(const QString& quantity, const QString& price, QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setObjectName(QStringLiteral("comboItemCard"));
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(10, 8, 10, 8);
    grid_->setHorizontalSpacing(10);
    grid_->setVerticalSpacing(6);

    quantity_ = new QLineEdit(quantity, this);
    quantity_->setInputMethodHints(Qt::ImhDigitsOnly);
    quantityRow_ = new FormFieldRow(QStringLiteral("Cantidad"), quantity_, this);
    // An empty result means the field passes. Text that does not read as an integer counts as 0,
    // so a blank field and "0" both give "Min 1", while " 2 " passes after trimming.
    quantityRow_->setValidator([this] {
        const qint64 q = json_readers::parseInteger(quantity_->text().trimmed()).value_or(0);
        return q > 0 ? QString() : QStringLiteral("Min 1");
    });

    priceBox_ = new QWidget(this);
    auto* priceCol = new QVBoxLayout(priceBox_);
    priceCol->setContentsMargins(0, 0, 0, 0);
    priceCol->setSpacing(2);
    price_ = new QLineEdit(price, priceBox_);
    price_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    priceRow_ = new FormFieldRow(QStringLiteral("Precio unitario combo"), price_, priceBox_);
    priceRow_->setValidator([this] {
        const QString t = price_->text().trimmed();
        // The price is optional: blank passes, and the pricing code then derives this line from
        // the global discount.
        if (t.isEmpty()) return QString();
        // Uses the same reading as the pricing, so what passes here is also what gets computed:
        // "12,5" reads as 12.5, while "-1" is a number but is refused.
        const auto v = combo_pricing::_toDouble(t);
        return v && *v >= 0 ? QString() : QStringLiteral("Ingresa un precio valido");
    });
    priceCol->addWidget(priceRow_);
    auto* help = new QLabel(QStringLiteral("Dejalo vacio para usar el descuento global"), priceBox_);
    help->setWordWrap(true);
    help->setStyleSheet(QStringLiteral("color: palette(mid); font-size: 11px;"));
    priceCol->addWidget(help);

    remove_ = new QToolButton(this);
    remove_->setIcon(MaterialIcons::icon(QStringLiteral("delete"), palette().color(QPalette::ButtonText), 20));
    remove_->setToolTip(QStringLiteral("Quitar"));
    remove_->setAccessibleName(QStringLiteral("Quitar"));

    figures_ = new QWidget(this);
    auto* figs = new QHBoxLayout(figures_);
    figs->setContentsMargins(0, 0, 0, 0);
    figs->setSpacing(16);
    base_ = new QLabel(figures_);
    normal_ = new QLabel(figures_);
    combo_ = new QLabel(figures_);
    tag_ = new QLabel(figures_);
    tag_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    for (QLabel* l : {base_, normal_, combo_, tag_}) figs->addWidget(l);
    figs->addStretch(1);
    // Must come last, since place() puts every control made above into the grid.
    place();
}

// The new picker must be non-null and must not be the current one, which is scheduled for deletion
// here. The card becomes its parent and so its owner.
void ComboItemCard::setPicker(SearchableSelectField* picker, const QString& key) {
    if (picker_) {
        // Has to happen before picker_ is overwritten, because place() takes out only the picker
        // it currently knows.
        grid_->removeWidget(picker_);
        picker_->hide();
        picker_->deleteLater();
    }
    picker_ = picker;
    pickerKey_ = key;
    picker_->setParent(this);
    picker_->setObjectName(key);
    picker_->setFieldAccessibleName(QStringLiteral("Producto ") + QString::number(index + 1));
    place();
    picker_->show();
}

// Positions count from 0 and the spoken names from 1. The index is kept so that a picker set
// afterwards gets the same number.
void ComboItemCard::numerar(int position) {
    index = position;
    const QString n = QString::number(position + 1);
    quantity_->setAccessibleName(QStringLiteral("Cantidad del producto ") + n);
    price_->setAccessibleName(QStringLiteral("Precio unitario combo del producto ") + n);
    remove_->setAccessibleName(QStringLiteral("Quitar producto ") + n);
    if (picker_) picker_->setFieldAccessibleName(QStringLiteral("Producto ") + n);
}

void ComboItemCard::setWide(bool wide) {
    if (wide == wide_) return;
    wide_ = wide;
    place();
}

void ComboItemCard::place() {
    // Every widget leaves its cell first, because the two layouts use different cells and spans;
    // removeWidget does not change the parent.
    for (QWidget* w : {static_cast<QWidget*>(picker_), static_cast<QWidget*>(quantityRow_), priceBox_,
                       static_cast<QWidget*>(remove_), figures_})
        if (w) grid_->removeWidget(w);
    // A grid remembers column stretches, so without this reset the narrow layout would keep the
    // wide one's shares for columns 1 and 2.
    for (int c = 0; c < 4; ++c) grid_->setColumnStretch(c, 0);
    if (wide_) {
        if (picker_) grid_->addWidget(picker_, 0, 0, Qt::AlignTop);
        grid_->addWidget(quantityRow_, 0, 1, Qt::AlignTop);
        grid_->addWidget(priceBox_, 0, 2, Qt::AlignTop);
        grid_->addWidget(remove_, 0, 3, Qt::AlignTop | Qt::AlignRight);
        grid_->addWidget(figures_, 1, 0, 1, 4);
        grid_->setColumnStretch(0, 3);
        grid_->setColumnStretch(1, 1);
        grid_->setColumnStretch(2, 2);
    } else {
        if (picker_) grid_->addWidget(picker_, 0, 0, 1, 2);
        grid_->addWidget(quantityRow_, 1, 0);
        grid_->addWidget(remove_, 1, 1, Qt::AlignBottom | Qt::AlignRight);
        grid_->addWidget(priceBox_, 2, 0, 1, 2);
        grid_->addWidget(figures_, 3, 0, 1, 2);
        grid_->setColumnStretch(0, 1);
    }
}

void ComboItemCard::showFigures(const combo_pricing::ComboPricingLinePreview& line,
                                const std::function<QString(double)>& money) {
    base_->setText(QStringLiteral("Precio base: ") + money(line.normalUnitPrice));
    normal_->setText(QStringLiteral("Total normal: ") + money(line.normalLineTotal));
    combo_->setText(QStringLiteral("Total combo: ") + money(line.comboLineTotal));
    tag_->setText(line.manual ? QStringLiteral("Precio manual") : QStringLiteral("Precio calculado"));
}

bool ComboItemCard::validate() {
    // Each later check stands to the left of "&& ok", so it runs even after a failure; the other
    // order would skip it and leave its message unshown.
    bool ok = picker_ ? picker_->validate() : true;
    ok = quantityRow_->validate() && ok;
    ok = priceRow_->validate() && ok;
    return ok;
}

#include "moc_combo_item_card.cpp"
