#pragma once

// The cart side of the sale screens: the header with "Vaciar", one line widget per cart
// line (updated in place, never rebuilt), the totals, "Guardar" and the quick summary.
// It shows what it is handed and says what the cashier asked for.

#include <functional>
#include <optional>
#include <vector>

#include <QScrollArea>
#include <QString>

#include "core/qt_fwd.h"
#include "documents/pos_totales.h"
#include "models/cart_item.h"
#include "screens/ventas/pos/totales_block.h"
#include "widgets/widgets_fwd.h"

// A product's picture for a tile or a line: the cached picture, else a drawn placeholder.
QPixmap posPicture(RemoteImageCache* cache, const QString& url, QSize size);

class CartLineWidget : public QFrame {
    Q_OBJECT
public:
    CartLineWidget(RemoteImageCache* cache, QWidget* parent = nullptr);
    void setItem(const cart_item::CartItem& item, const QString& pictureUrl, bool puedeEditarPrecio);

    QLabel* title() const { return title_; }
    QLabel* price() const { return price_; }
    QLabel* listPrice() const { return listPrice_; }
    QToolButton* editPriceButton() const { return editPrice_; }
    QToolButton* minusButton() const { return minus_; }
    QToolButton* plusButton() const { return plus_; }
    QPushButton* quantityButton() const { return quantity_; }
    QLabel* amount() const { return amount_; }
    QToolButton* deleteButton() const { return delete_; }

signals:
    void menos();
    void mas();
    void cantidad();
    void eliminar();
    void editarPrecio();

private:
    void showPicture();

    struct Shown {
        qint64 id;
        QString nombre;
        QString codigo;
        double lista;
        qint64 cantidad;
        double precio;
        QString url;
        bool editable;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> shown_;
    RemoteImageCache* cache_;
    QString url_;
    QLabel* picture_;
    QLabel* title_;
    QLabel* price_;
    QLabel* listPrice_;
    QToolButton* editPrice_;
    QToolButton* minus_;
    QPushButton* quantity_;
    QToolButton* plus_;
    QLabel* amount_;
    QToolButton* delete_;
};

struct CartPanelVista {
    const std::vector<cart_item::CartItem>* items = nullptr;
    pos_totales::Totales totales;
    TotalesVista totalesVista;
    bool puedeEditarPrecio = false;
    bool guardarHabilitado = false;
    // The sale editor's buttons (shown once addEditorParts ran).
    QString guardarTexto = QStringLiteral("Guardar");
    QString facturarTexto = QStringLiteral("Facturar");
    bool facturarHabilitado = false;
    std::function<QString(const productos_model::Producto&)> pictureUrl;
};

class CartPanel : public QScrollArea {
    Q_OBJECT
public:
    CartPanel(RemoteImageCache* cache, QWidget* parent = nullptr);

    void mostrar(const CartPanelVista& v);
    // The sale editor: an invoice button under "Guardar", then its payment card.
    void addEditorParts(QWidget* paymentCard);
    QPushButton* facturarButton() const { return facturar_; }

    QPushButton* vaciarButton() const { return vaciar_; }
    QPushButton* guardarButton() const { return guardar_; }
    QLabel* emptyLabel() const { return empty_; }
    const std::vector<CartLineWidget*>& lines() const { return lines_; }
    TotalesBlock* totales() const { return totales_; }
    ResumenRapido* resumen() const { return resumen_; }

signals:
    void vaciar();
    void guardar();
    void facturar();
    void menos(int index);
    void mas(int index);
    void cantidad(int index);
    void eliminar(int index);
    void editarPrecio(int index);
    void editarDescuento();
    void editarPropina();
    void editarEnvio();

private:
    int indexOf(QObject* line) const;

    RemoteImageCache* cache_;
    QVBoxLayout* linesBox_ = nullptr;
    QLabel* empty_ = nullptr;
    QPushButton* vaciar_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QPushButton* facturar_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    TotalesBlock* totales_ = nullptr;
    ResumenRapido* resumen_ = nullptr;
    std::vector<CartLineWidget*> lines_;
};
