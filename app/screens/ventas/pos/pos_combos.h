#pragma once

// Combos on both sale screens: the re-check that asks the backend which combos the cart
// holds (the last one started wins), and the selector that adds a combo's products.
// The screen owns the state (`PosState`); this controller reads and writes its combo
// fields and hands cart changes back through the screen's own install step.

#include <functional>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "models/cart_item.h"
#include "models/productos_model.h"
#include "widgets/ending_dialog.h"

struct PosState;
class CombosService;
class VentasService;

namespace pos_combos {

// `name` as text, "Combo" when absent.
QString nombre(const Json& combo);
// A combo line's `quantity`: integer or integer text, 1 otherwise (no lower bound).
qint64 cantidad(const Json& linea);
// {"items":[{"product_id":…,"quantity":…},…]}: one entry per cart line, in cart order.
Json cuerpoRevision(const std::vector<cart_item::CartItem>& items);

struct Revision {
    std::int64_t cents = 0;
    std::vector<Json> combos;
};
// The detected combos and the sum of their discounts in cents; none when the answer
// cannot be read (`combos_applied` not a list, an entry not an object).
std::optional<Revision> leerRevision(const Json& answer);

// "2 x Pan | 1 x Café", "Sin productos" without lines.
QString etiquetaItems(const Json& combo);
// "15% desc." for a percentage, else "L. 25.00 desc.", the value as received.
QString etiquetaDescuento(const Json& combo);
// Indexes of the combos whose name, description or a product's name holds the text
// (trimmed, lower-cased); all when it is empty.
std::vector<int> filtrar(const std::vector<Json>& combos, const QString& texto);

struct Agregado {
    std::vector<cart_item::CartItem> items;  // the working copy of the cart
    qint64 unidades = 0;                     // units added
    QStringList problemas;
};
// The combo's lines added to a copy of the cart, each within its product's stock, new
// lines at `precioBase` of the product.
Agregado agregar(const std::vector<cart_item::CartItem>& cart, const std::vector<productos_model::Producto>& catalogo,
                 const Json& combo, const std::function<double(const productos_model::Producto&)>& precioBase);

}  // namespace pos_combos

// The filtered combos as tiles.
class PosCombosModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { ItemsRole = Qt::UserRole + 1, DescuentoRole };
    PosCombosModel(std::vector<Json> combos, QObject* parent);
    void setFiltro(const QString& texto);
    int comboDeFila(int row) const;
    const std::vector<Json>& combos() const { return combos_; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<Json> combos_;
    std::vector<int> visibles_;
};

// "Seleccionar combo": search over the combos, one tile per combo; a tap ends it with the
// combo. Both sale screens open this one dialog.
class PosCombosDialog : public EndingDialog {
    Q_OBJECT
public:
    PosCombosDialog(std::vector<Json> combos, QWidget* parent);
    ~PosCombosDialog() override;
    static QCoro::Task<std::optional<Json>> ask(QWidget* parent, std::vector<Json> combos);

    std::vector<Json> filteredCombos() const;
    static QString buildItemsLabel(const Json& combo) { return pos_combos::etiquetaItems(combo); }
    static QString buildDiscountLabel(const Json& combo) { return pos_combos::etiquetaDescuento(combo); }
    void elegir(int row);

    QLineEdit* searchField() const { return search_; }
    QListView* list() const { return list_; }
    QLabel* emptyLabel() const { return empty_; }
    QPushButton* closeButton() const { return close_; }
    std::optional<Json> result() const { return result_; }

private:
    void mostrarLista();

    PosCombosModel* model_;
    QLineEdit* search_;
    QStackedWidget* stack_;
    QListView* list_;
    QLabel* empty_;
    QPushButton* close_;
    std::optional<Json> result_;
};

class PosCombos : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> refresh;
        // Makes the lines the cart (false when refused); the screen then re-checks.
        std::function<bool(std::vector<cart_item::CartItem>)> instalar;
        std::function<double(const productos_model::Producto&)> precioBase;
    };
    PosCombos(QWidget* screen, PosState& state, VentasService& ventas, CombosService& combos, Hooks hooks);

    QCoro::Task<void> refreshCombos();
    QCoro::Task<void> abrirSelectorCombos();
    void agregarComboAlCarrito(const Json& combo);

signals:
    // A re-check's answer or reset applied (for tests and the screens' observers).
    void combosAplicados();
    void selectorTerminado();

private:
    void reset();
    void toast(const QString& text, bool error = false, bool success = false);

    QPointer<QWidget> screen_;
    PosState& state_;
    VentasService& ventas_;
    CombosService& combos_;
    Hooks hooks_;
};
