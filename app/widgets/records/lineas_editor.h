#pragma once

// The record kit's line editor: the priced lines of a quotation or an order, one row per
// line (an optional "Producto" picker, "Cantidad", "Precio", the optional subtotal and a
// red delete button), the total line and "Agregar línea". Nothing but the button shows
// without lines.
//
// Each line is a JSON object: `producto_id` (integer or null), `cantidad` and `precio`
// (reals), and whatever else it came with (an edit form's line `id`). Typing in a field
// stores the text read as a decimal number (0 when it does not read) and updates only
// that row's subtotal and the total, so the field keeps its focus; adding or deleting a
// line adds or removes its row, and every row shows its own line afterwards.
// Subtotals and the total are rounded to cents (cents::round2) wherever they are shown
// or read.

#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QWidget>

#include "core/json.h"
#include "widgets/choice_field.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
template <class Row>
class LineRows;

class LineasEditor : public QWidget {
    Q_OBJECT
public:
    struct Opciones {
        QString titulo;              // the bold heading ("Detalles"); empty: none
        bool productos = false;      // a "Producto" picker, three shares wide
        bool subtotales = false;     // each row's subtotal
        bool precioConSimbolo = false;  // "Precio (L.)" rather than "Precio"
        QString tituloTotal = QStringLiteral("Total estimado: ");
    };

    explicit LineasEditor(Opciones opciones, QWidget* parent = nullptr);
    ~LineasEditor() override;

    // Replaces every line (the rows are built anew).
    void setLineas(Json lineas);
    const Json& lineas() const;
    int count() const;

    // A new line: no product, quantity 1.0, price 0.0.
    void agregarLinea();
    void eliminarLinea(int index);

    // The products offered after "Seleccione producto": a label and the integer id.
    void setProductos(const QList<ChoiceField::Entry>& productos);
    // The price a picked product enters; none leaves the line's price.
    void setPrecioDeProducto(std::function<std::optional<double>(const Json& productoId)> precio);
    // The currency symbol of the price caption, the subtotals and the total ("L.").
    void setSimbolo(const QString& simbolo);
    const QString& simbolo() const { return simbolo_; }
    // Every price multiplied by `factor` (a currency change), shown at once.
    void multiplicarPrecios(double factor);

    // Quantity times price of the line, to cents; 0 outside the lines.
    double subtotal(int index) const;
    // The lines' sum of quantity times price, to cents.
    double total() const;
    static double leerNumero(const QString& text);

    ChoiceField* productoField(int row) const;
    QLineEdit* cantidadEdit(int row) const;
    QLineEdit* precioEdit(int row) const;
    QLabel* precioLabel(int row) const;  // "Precio (L.)"
    QLabel* subtotalLabel(int row) const;
    QToolButton* eliminarButton(int row) const;
    QPushButton* agregarButton() const { return agregar_; }
    QLabel* totalLabel() const { return total_; }
    QLabel* tituloLabel() const { return titulo_; }

signals:
    // A line was added, deleted or changed.
    void lineasCambiadas();

private:
    struct Row {
        QWidget* widget = nullptr;
        ChoiceField* producto = nullptr;
        QLineEdit* cantidad = nullptr;
        QLineEdit* precio = nullptr;
        QLabel* precioCaption = nullptr;
        QLabel* subtotal = nullptr;
        QToolButton* eliminar = nullptr;
    };
    Row makeRow(int index);  // the row of line `index`, filled
    void showRow(const Row& r, const Json& line);
    void renumber();
    int indexOf(const QObject* sender) const;
    Json& linea(int index);
    void refreshSubtotal(int index);
    void showSubtotal(const Row& r, int index);
    void refreshTotal();
    QString precioCaption() const;

    Opciones opciones_;
    std::unique_ptr<LineRows<Row>> rows_;
    QList<ChoiceField::Entry> productos_;
    std::function<std::optional<double>(const Json&)> precioDeProducto_;
    QString simbolo_ = QStringLiteral("L.");
    QLabel* titulo_ = nullptr;
    QVBoxLayout* rowsBox_ = nullptr;
    QLabel* total_ = nullptr;
    QPushButton* agregar_ = nullptr;
};
