#pragma once

#include <optional>

#include <QFrame>
#include <QString>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

// One line of a return and its card: the product picked from a sale line, the quantity
// given back (kept between 1 and the quantity sold while the line has a unit price),
// the credit (quantity × unit price, never typed) and a remark.
class DetalleRow : public QFrame {
    Q_OBJECT
public:
    enum class Modo { Crear, Editar };

    // A new line: "1" and "0.00" on the create form, "1.00" and "0.00" on the edit form.
    DetalleRow(Modo modo, QWidget* parent = nullptr);

    // A line of a stored return; an entry that is no object throws. Its quantity is kept
    // at most the stored one, and it holds its product's sale lines (see claveVenta).
    static DetalleRow* leer(const Json& guardada, QWidget* parent = nullptr);

    // Fills the line from a tapped sale line (`venta` is the sale's id, kept only so that
    // the form can refuse the same sale line for a second line).
    void aplicarVenta(const Json& lineaVenta, const QString& venta, const QString& titulo);
    // The product, unit price and maximum go; quantity "1", credit "0.00".
    void quitarProducto();
    // Runs on every change the user makes to the quantity.
    void _onCantidadChanged(const QString& texto);

    // The field checks; shows their messages.
    bool validar();
    // The line object of the body, or none for a line without an integer product id or a
    // quantity above 0.
    std::optional<Json> lineaObjeto() const;
    // The credit text read as a number (0 when it does not read).
    double credito() const;

    void setBusy(bool busy);
    void setAmplio(bool amplio);

    const std::optional<QString>& productoId() const { return productoId_; }
    const std::optional<QString>& productoNombre() const { return productoNombre_; }
    std::optional<double> precioUnitario() const { return precioUnitario_; }
    std::optional<double> maximo() const { return maximo_; }
    // "<sale id>/<product id>" of the picked sale line; for a stored line, whose sale line
    // is not stored, claveGuardada of its product; none for new lines.
    const std::optional<QString>& claveVenta() const { return claveVenta_; }
    // "*/<product id>": the key of a stored line, holding every sale line of its product.
    static QString claveGuardada(const QString& productoId) { return QStringLiteral("*/") + productoId; }

    QPushButton* productoButton() const { return producto_; }
    QToolButton* eliminarButton() const { return eliminar_; }
    QLineEdit* cantidadEdit() const { return cantidad_; }
    QLineEdit* montoEdit() const { return monto_; }
    QLineEdit* observacionEdit() const { return observacion_; }
    FormFieldRow* cantidadRow() const { return cantidadRow_; }
    FormFieldRow* montoRow() const { return montoRow_; }

signals:
    void productoPedido();
    void eliminarPedido();
    void cambiado();

private:
    void mostrarProducto();
    void escribir(QLineEdit* edit, const QString& text);

    Modo modo_;
    std::optional<QString> productoId_;
    std::optional<QString> productoNombre_;
    std::optional<double> precioUnitario_;
    std::optional<double> maximo_;
    std::optional<QString> claveVenta_;
    bool reescribiendo_ = false;

    QBoxLayout* cabecera_;
    QBoxLayout* campos_;
    QPushButton* producto_;
    QToolButton* eliminar_;
    QLineEdit* cantidad_;
    QLineEdit* monto_;
    QLineEdit* observacion_;
    FormFieldRow* cantidadRow_;
    FormFieldRow* montoRow_;
};
