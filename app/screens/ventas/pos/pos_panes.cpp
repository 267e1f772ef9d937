/*
 * Shows the catalogue and the cart side by side when there is room, and otherwise the catalogue
 * above a summary bar whose button opens the cart in a bottom sheet. There is a single cart
 * widget, which moves between the row and the sheet. applyLayout picks the mode on resize and
 * show, and sheet_ marks the time the cart is away. Closing the sheet leads to devolverCarrito,
 * which puts the cart back.
 */
#include "screens/ventas/pos/pos_panes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "documents/pos_totales.h"
#include "screens/ventas/pos/cart_panel.h"
#include "screens/ventas/pos/catalogo_panel.h"
#include "widgets/bottom_sheet.h"
#include "widgets/material_icons.h"
#include "widgets/styled_frame.h"

PosPanes::PosPanes(CatalogoPanel* catalogo, CartPanel* cart, QWidget* parent)
    : QWidget(parent), catalogo_(catalogo), cart_(cart) {
    setObjectName(QStringLiteral("PosPanes"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    row_ = new QHBoxLayout();
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(12);
    // Both panels become children of this widget, which from then on deletes them with itself.
    catalogo_->setParent(this);
    cart_->setParent(this);
    row_->addWidget(catalogo_, 1);
    row_->addWidget(cart_, 1);
    col->addLayout(row_, 1);

    summaryBar_ = new QWidget(this);
    auto* bar = new QHBoxLayout(summaryBar_);
    bar->setContentsMargins(0, 0, 0, 0);
    carritoButton_ = new QPushButton(summaryBar_);
    carritoButton_->setObjectName(QStringLiteral("CarritoButton"));
    carritoButton_->setIcon(MaterialIcons::icon(QStringLiteral("shopping_cart"), Qt::white, 20));
    carritoButton_->setMinimumHeight(40);
    carritoButton_->setStyleSheet(QStringLiteral("QPushButton { background: palette(highlight); color:"
                                                 " palette(highlighted-text); border-radius: 20px; padding: 0 16px; }"));
    bar->addWidget(carritoButton_);
    QFrame* card =
        makeStyledFrame(summaryBar_, QStringLiteral("PosSummaryCard"), outlinedLook(10, QStringLiteral("#E0E0E0")));
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(10, 4, 10, 4);
    resumenArticulos_ = new QLabel(card);
    resumenCobro_ = new QLabel(card);
    resumenCobro_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    cardCol->addWidget(resumenArticulos_);
    cardCol->addWidget(resumenCobro_);
    bar->addWidget(card, 1);
    col->addWidget(summaryBar_);
    summaryBar_->setVisible(false);

    connect(carritoButton_, &QPushButton::clicked, this, &PosPanes::abrirCarrito);
    mostrarResumen(0, 0, 0);
}

PosPanes::~PosPanes() {
    // The sheet belongs to the window: the cart comes home first, so it dies with its screen.
    if (BottomSheet* sheet = sheet_) {
        // devolverCarrito resets sheet_, so the local pointer is what deleteLater() needs.
        devolverCarrito();
        sheet->deleteLater();
    }
}

BottomSheet* PosPanes::sheet() const { return sheet_; }

// The button counts lines and the card counts units: two lines of three units each read "Carrito
// (2)" and "Artículos: 6". `totalCobro` is in cents.
void PosPanes::mostrarResumen(int lineas, std::int64_t unidades, std::int64_t totalCobro) {
    const QString texto = QStringLiteral("Carrito (") + QString::number(lineas) + QStringLiteral(")");
    carritoButton_->setText(texto);
    carritoButton_->setAccessibleName(texto);
    resumenArticulos_->setText(QStringLiteral("Artículos: ") + QString::number(unidades));
    resumenCobro_->setText(QStringLiteral("Total a cobrar: ") + pos_totales::moneyCents(totalCobro));
}

void PosPanes::applyLayout() {
    const int w = window() ? window()->width() : width();
    catalogo_->setAnchoVentana(w);
    // This widget is the body inside the screen's margin.
    const bool dos = width() >= kBreakpoint;
    // Nothing more to do unless the mode flips. layoutKnown_ forces the first pass, when
    // dosPaneles_ does not yet reflect a measured width.
    if (layoutKnown_ && dos == dosPaneles_) return;
    layoutKnown_ = true;
    // Set before the sheet is closed, because devolverCarrito reads it to decide whether the cart
    // is visible.
    dosPaneles_ = dos;
    summaryBar_->setVisible(!dos);
    // Wide again: the cart goes back beside the catalogue.
    if (dos && sheet_) cerrarCarrito();
    // While the sheet holds the cart, its visibility is left alone; devolverCarrito sets it on the
    // way back.
    if (!sheet_) cart_->setVisible(dos);
}

void PosPanes::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyLayout();
}

void PosPanes::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    applyLayout();
}

void PosPanes::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Another page took the window's place (a stored sale, an invoice): the sheet lives on
    // the window and must not stay over it.
    if (!e->spontaneous()) cerrarCarrito();
}

void PosPanes::abrirCarrito() {
    // One sheet at a time, and none while the cart already stands beside the catalogue.
    if (sheet_ || dosPaneles_) return;
    auto* sheet = new BottomSheet(this);
    sheet_ = sheet;
    sheet->setFullHeight(true);
    sheet->panel()->setAccessibleName(QStringLiteral("Carrito"));
    // removeWidget() just takes the cart out of the row's layout; adding it to the sheet's content
    // gives it its new parent. It was hidden in the narrow layout, so it has to be shown again.
    row_->removeWidget(cart_);
    sheet->content()->addWidget(cart_, 1);
    cart_->setVisible(true);
    connect(sheet, &BottomSheet::closed, this, &PosPanes::devolverCarrito);
    sheet->open();
    cart_->vaciarButton()->setFocus(Qt::PopupFocusReason);
}

void PosPanes::cerrarCarrito() {
    if (sheet_) sheet_->close();
}

void PosPanes::devolverCarrito() {
    // Makes a second call harmless: the destructor and the sheet's closed signal can both lead
    // here, and the later one finds the cart already home.
    if (cart_->parentWidget() == this) return;
    sheet_ = nullptr;
    cart_->setParent(this);
    row_->addWidget(cart_, 1);
    // setParent() hides a widget, so the visibility has to be set again after the move.
    cart_->setVisible(dosPaneles_);
}

#include "moc_pos_panes.cpp"
