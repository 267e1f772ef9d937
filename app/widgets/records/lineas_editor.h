#pragma once

// The record kit's line editor: the lines of a document, one row per line, the total
// line and "Agregar línea". Its users configure what a row holds:
// - the priced lines of a quotation or an order (the defaults): an optional "Producto"
//   picker, "Cantidad", "Precio", the optional subtotal and a red delete button; the
//   total line above the button, shown only while there are lines;
// - other lines (a journal entry's: AsientoLineasEditor): a searchable picker
//   (`busqueda`, the accounts), the member's amounts (`numeros`, "Debe" and "Haber") with
//   a message at a field whose value it refuses, a text under the row (`debajo`,
//   "Descripción (opcional)"), each line a framed block whose controls are read out with
//   the line's number, and the member's totals after the button (`textoTotales`), shown
//   always.
//
// Each line is a JSON object that keeps whatever it came with (an edit form's line `id`).
// Typing in an amount stores the text read as a decimal number (0 when it does not read)
// and updates only that row's subtotal and the total, so the field keeps its focus;
// adding or deleting a line adds or removes its row, and every row shows its own line
// afterwards. The priced lines' subtotals and total are rounded to cents (cents::round2)
// wherever they are shown or read.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QList>
#include <QString>
#include <QWidget>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/choice_field.h"
#include "widgets/searchable_select_field.h"
#include "widgets/widgets_fwd.h"

template <class Row>
class LineRows;

class LineasEditor : public QWidget {
    Q_OBJECT
public:
    // An amount of a row: its key, its caption (empty: "Precio", with `precioConSimbolo`
    // "Precio (L.)") and the message at its field for a value refused (empty: fine).
    struct Numero {
        std::string clave;
        QString etiqueta;
        std::function<QString(const Json& valor)> error = {};
    };
    // A searchable picker first in the row: the id picked is stored as its text under
    // `clave`; `fuera` names a line's pick that is not among the options.
    struct Busqueda {
        std::string clave;
        QString etiqueta, hint, hintBusqueda, sinResultados;
        std::function<QString(const Json& linea)> fuera;
    };
    // A text on its own line under the row, stored as typed.
    struct Texto {
        std::string clave;
        QString etiqueta;
    };
    struct Opciones {
        QString titulo;              // the bold heading ("Detalles"); empty: none
        bool productos = false;      // a "Producto" picker, three shares wide
        bool subtotales = false;     // each row's subtotal
        bool precioConSimbolo = false;  // "Precio (L.)" rather than "Precio"
        QString tituloTotal = QStringLiteral("Total estimado: ");

        // Lines of another shape.
        std::optional<Busqueda> busqueda;
        QList<Numero> numeros;  // empty: "Cantidad" and "Precio"
        // An amount shows its value's text as it came ("100", "100.0"; "0.0" when
        // missing) rather than the number read.
        bool numerosComoLlegan = false;
        std::optional<Texto> debajo;
        Json lineaNueva;  // null: no product, quantity 1.0, price 0.0
        // Each line a framed block, its controls named with the line's number
        // ("Debe, línea 2"), "Agregar línea" outlined.
        bool enBloques = false;
        // The totals' text from the lines, after "Agregar línea" and shown always; empty:
        // `tituloTotal` with the priced lines' total.
        std::function<QString(const Json& lineas)> textoTotales;
    };

    explicit LineasEditor(Opciones opciones, QWidget* parent = nullptr);
    ~LineasEditor() override;

    // Replaces every line (the rows are built anew).
    void setLineas(Json lineas);
    const Json& lineas() const;
    int count() const;

    // A new line (`lineaNueva`).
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
    // The choices of every row's searchable picker (one shared list, not a copy per row).
    void setOpcionesBusqueda(QList<SearchableSelectOption> opciones);
    const QList<SearchableSelectOption>& opcionesBusqueda() const { return opcionesBusqueda_; }

    // Quantity times price of the line, to cents; 0 outside the lines.
    double subtotal(int index) const;
    // The lines' sum of quantity times price, to cents.
    double total() const;
    static double leerNumero(const QString& text);

    ChoiceField* productoField(int row) const;
    SearchableSelectField* busquedaField(int row) const;
    // The field of the `numero`-th amount of the row.
    QLineEdit* numeroEdit(int row, int numero) const;
    QLineEdit* cantidadEdit(int row) const;
    QLineEdit* precioEdit(int row) const;
    QLineEdit* debajoEdit(int row) const;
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
        SearchableSelectField* busqueda = nullptr;
        QList<QLineEdit*> numeros;
        QList<FormFieldRow*> numeroRows;
        QLabel* precioCaption = nullptr;
        FormFieldRow* precioFila = nullptr;
        QLabel* subtotal = nullptr;
        QLineEdit* debajo = nullptr;
        QToolButton* eliminar = nullptr;
    };
    Row makeRow(int index);  // the row of line `index`, filled
    void addNumero(Row& r, int n, const Json& line, QHBoxLayout* h);
    void showRow(const Row& r, const Json& line);
    void nameRow(const Row& r, int index);
    int indexOf(const QObject* sender) const;
    int numeroDe(const char* clave) const;
    QLineEdit* numeroDeRow(int row, const char* clave) const;
    Json& linea(int index);
    void refreshSubtotal(int index);
    void showSubtotal(const Row& r, int index);
    void refreshTotal();
    QString precioCaption() const;

    Opciones opciones_;
    std::unique_ptr<LineRows<Row>> rows_;
    QList<ChoiceField::Entry> productos_;
    QList<SearchableSelectOption> opcionesBusqueda_;
    std::function<std::optional<double>(const Json&)> precioDeProducto_;
    QString simbolo_ = QStringLiteral("L.");
    QLabel* titulo_ = nullptr;
    QVBoxLayout* rowsBox_ = nullptr;
    QLabel* total_ = nullptr;
    QPushButton* agregar_ = nullptr;
};
