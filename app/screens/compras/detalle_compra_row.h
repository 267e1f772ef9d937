#pragma once

#include <optional>

#include <QString>
#include <QWidget>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

// One purchase line: a product (or, in a restaurant company, an ingredient), its
// quantity and unit price, and their subtotal.
class DetalleCompraRow : public QWidget {
    Q_OBJECT
public:
    explicit DetalleCompraRow(bool restaurante, QWidget* parent = nullptr);

    QString tipo() const { return tipo_; }
    QString itemId() const { return itemId_; }
    QString itemNombre() const { return itemNombre_; }
    // A new kind empties the item: an id of the other kind must not be sent under this one.
    void setTipo(const QString& tipo);
    void setItem(const QString& id, const QString& nombre);
    void setRestaurante(bool restaurante);

    // A typed number: blanks around allowed, a point for decimals; a comma is unreadable.
    static std::optional<double> leer(const QString& text);
    double cantidad() const;  // 0 when it does not read
    double precio() const;
    // The line as the purchase request carries it; keys without a value are left out.
    Json toMap() const;
    // Item, quantity and price checks, their messages shown under the fields.
    bool validate();

    QComboBox* tipoCombo() const { return tipoCombo_; }
    QLineEdit* itemEdit() const { return item_; }
    QLineEdit* cantidadEdit() const { return cantidad_; }
    QLineEdit* precioEdit() const { return precio_; }
    QToolButton* eliminarButton() const { return eliminar_; }
    QLabel* subtotalLabel() const { return subtotal_; }
    FormFieldRow* itemRow() const { return itemRow_; }
    FormFieldRow* cantidadRow() const { return cantidadRow_; }
    FormFieldRow* precioRow() const { return precioRow_; }

signals:
    void importeEditado();    // quantity or price typed
    void buscarPedido();      // the item field was asked for
    void eliminarPedido();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshTipos();
    void refresh();

    bool restaurante_;
    QString tipo_ = QStringLiteral("Producto");
    QString itemId_;
    QString itemNombre_;
    QComboBox* tipoCombo_ = nullptr;
    QLineEdit* item_ = nullptr;
    QLineEdit* cantidad_ = nullptr;
    QLineEdit* precio_ = nullptr;
    QToolButton* eliminar_ = nullptr;
    QLabel* subtotal_ = nullptr;
    FormFieldRow* itemRow_ = nullptr;
    FormFieldRow* cantidadRow_ = nullptr;
    FormFieldRow* precioRow_ = nullptr;
};
