#pragma once

// The body of both sale screens: the catalogue and the cart side by side from 800 pixels
// of body width; below that the catalogue alone over a bar with the "Carrito (n)" button
// and the summary card, the button opening the cart in a bottom sheet. The panes are
// the screen's own; this only places them.

#include <cstdint>

#include <QPointer>
#include <QWidget>

#include "core/qt_fwd.h"

class BottomSheet;
class CartPanel;
class CatalogoPanel;

class PosPanes : public QWidget {
    Q_OBJECT
public:
    PosPanes(CatalogoPanel* catalogo, CartPanel* cart, QWidget* parent = nullptr);
    ~PosPanes() override;

    // `lineas` counts cart lines (the button), `unidades` their quantities (the card);
    // `totalCobro` is the total with the tip, in cents.
    void mostrarResumen(int lineas, std::int64_t unidades, std::int64_t totalCobro);

    bool dosPaneles() const { return dosPaneles_; }
    // Opens the cart in the sheet; only in the one-column layout.
    void abrirCarrito();
    void cerrarCarrito();

    QPushButton* carritoButton() const { return carritoButton_; }
    QLabel* resumenArticulos() const { return resumenArticulos_; }
    QLabel* resumenCobro() const { return resumenCobro_; }
    QWidget* summaryBar() const { return summaryBar_; }
    BottomSheet* sheet() const;

    static constexpr int kBreakpoint = 800;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void applyLayout();
    void devolverCarrito();

    CatalogoPanel* catalogo_;
    CartPanel* cart_;
    QHBoxLayout* row_ = nullptr;
    QWidget* summaryBar_ = nullptr;
    QPushButton* carritoButton_ = nullptr;
    QLabel* resumenArticulos_ = nullptr;
    QLabel* resumenCobro_ = nullptr;
    QPointer<BottomSheet> sheet_;
    bool dosPaneles_ = true;
    bool layoutKnown_ = false;
};
