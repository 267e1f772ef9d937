/*
 * Edits a list of JSON lines through one row of widgets per line, with the JSON as the single
 * source for subtotals and totals. A change in a field finds its line through the row's widget,
 * writes the value there, refreshes the affected labels and then emits lineasCambiadas, so
 * listeners see current data and texts. LineRows keeps lines and rows in step and calls makeRow
 * for each new line. Changes made by code go the other way, from the JSON to the fields, with the
 * fields' signals blocked so that the displayed text is not read back over the stored value.
 */
#include "widgets/records/lineas_editor.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/formatters.h"
#include "core/json_cast.h"
#include "documents/cents.h"
#include "models/json_readers.h"
#include "utils/number_text.h"
#include "widgets/records/line_rows.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"

namespace {

// The value of "Seleccione producto": apart from null, which ChoiceField shows as no entry.
const Json kLineaSinProducto = Json("");
const QString kLineaPatron = QStringLiteral("#,##0.00");

// Missing keys, null and numbers held as text all count as 0, so the sums can run over lines of
// any shape.
double lineaNumero(const Json& line, const char* key) {
    const Json* v = json_readers::field(line, key);
    return v && v->is_number() ? v->get<double>() : 0.0;
}

QLabel* lineasNegrita(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace

// Defaults are filled in before any row exists, because makeRow and agregarLinea read them without
// checking. `opciones_` must stay unchanged from then on: the rows' handlers keep pointers into
// its keys.
LineasEditor::LineasEditor(Opciones opciones, QWidget* parent) : QWidget(parent), opciones_(std::move(opciones)) {
    if (opciones_.numeros.isEmpty())
        opciones_.numeros = {{"cantidad", QStringLiteral("Cantidad")}, {"precio", QString()}};
    if (opciones_.lineaNueva.is_null()) opciones_.lineaNueva = {{"producto_id", nullptr}, {"cantidad", 1.0}, {"precio", 0.0}};
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    if (!opciones_.titulo.isEmpty()) {
        titulo_ = lineasNegrita(opciones_.titulo, this);
        col->addWidget(titulo_);
    }
    rowsBox_ = new QVBoxLayout();
    rowsBox_->setSpacing(opciones_.enBloques ? 8 : 6);
    col->addLayout(rowsBox_);
    // The callback runs while LineRows places a line: the line is already in lineas(), but its row
    // cannot be looked up yet.
    rows_ = std::make_unique<LineRows<Row>>(rowsBox_, [this](int index) { return makeRow(index); });
    total_ = lineasNegrita(QString(), this);
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18),
                               QStringLiteral("Agregar línea"), this);
    if (opciones_.enBloques) agregar_->setProperty("variant", QStringLiteral("outlined"));
    agregar_->setAccessibleName(agregar_->text());
    agregar_->setAutoDefault(false);
    auto* addRow = new QHBoxLayout();
    addRow->addWidget(agregar_);
    addRow->addStretch();
    // The member's totals close the editor; the priced lines' total stands above the button.
    if (opciones_.textoTotales) {
        total_->setObjectName(QStringLiteral("asientoTotales"));
        col->addLayout(addRow);
        col->addWidget(total_);
    } else {
        total_->setObjectName(QStringLiteral("lineasTotal"));
        col->addWidget(total_);
        col->addLayout(addRow);
    }
    connect(agregar_, &QPushButton::clicked, this, [this] { agregarLinea(); });
    // Needs both rows_ and total_, since it reads the lines and writes the label; with no lines
    // yet, the priced total starts hidden.
    refreshTotal();
}

// Defined here, where LineRows is a complete type: the unique_ptr in the header sees only its
// forward declaration and could not delete it.
LineasEditor::~LineasEditor() = default;

double LineasEditor::leerNumero(const QString& text) { return json_readers::parseDecimal(text).value_or(0.0); }

const Json& LineasEditor::lineas() const { return rows_->lines(); }
int LineasEditor::count() const { return rows_->count(); }
Json& LineasEditor::linea(int index) { return rows_->line(index); }

// Elements that are not objects are dropped, and anything but an array leaves the editor without
// lines. The signal is emitted here too, not just for the user's edits.
void LineasEditor::setLineas(Json lineas) {
    rows_->setLines(std::move(lineas));
    refreshTotal();
    emit lineasCambiadas();
}

// Appends a copy of the template, so later edits of the line leave `lineaNueva` as it was.
void LineasEditor::agregarLinea() {
    rows_->append(opciones_.lineaNueva);
    refreshTotal();
    emit lineasCambiadas();
}

// An index outside the lines, such as the -1 of a row already removed, changes nothing and emits
// nothing. After deleting index 1 of four lines, the rows now at 1 and 2 are renamed "Línea 2" and
// "Línea 3".
void LineasEditor::eliminarLinea(int index) {
    // The rows after it keep their widgets and their own lines; only their places move up.
    if (!rows_->remove(index)) return;
    for (int i = index; i < count(); ++i) nameRow(*rows_->row(i), i);
    refreshTotal();
    emit lineasCambiadas();
}

// The stored list serves rows made later, while the loop updates those already on screen. The
// lines' own `producto_id` values are not touched.
void LineasEditor::setProductos(const QList<ChoiceField::Entry>& productos) {
    productos_ = {{QStringLiteral("Seleccione producto"), kLineaSinProducto}};
    productos_.append(productos);
    for (const Row& r : rows_->rows())
        if (r.producto) r.producto->setEntries(productos_);
}

// Takes effect at the next pick; prices already in the lines stay.
void LineasEditor::setPrecioDeProducto(std::function<std::optional<double>(const Json&)> precio) {
    precioDeProducto_ = std::move(precio);
}

void LineasEditor::setOpcionesBusqueda(QList<SearchableSelectOption> opciones) {
    opcionesBusqueda_ = std::move(opciones);
    // Each picker holds the same list (implicitly shared), not a copy of its own.
    for (const Row& r : rows_->rows())
        if (r.busqueda) r.busqueda->setOptions(opcionesBusqueda_);
}

void LineasEditor::setSimbolo(const QString& simbolo) {
    simbolo_ = simbolo;
    for (int i = 0; i < count(); ++i) {
        // The caption and the field's accessible name (with its line's number in blocks) alike.
        if (const Row* r = rows_->row(i); r->precioFila) {
            // The caption goes first because nameRow builds the accessible name from the label's
            // text.
            r->precioFila->setLabel(precioCaption());
            nameRow(*r, i);
        }
        refreshSubtotal(i);
    }
    refreshTotal();
}

// Works on the stored numbers, not on the fields' text, and gives a line without a price the value
// 0. A price of 25 with factor 2 becomes 50, in the line and in its field.
void LineasEditor::multiplicarPrecios(double factor) {
    for (int i = 0; i < count(); ++i) {
        Json& line = linea(i);
        line["precio"] = lineaNumero(line, "precio") * factor;
        if (QLineEdit* precio = numeroDeRow(i, "precio")) {
            // Without the blocker, each setText would run the typing handler, which parses the
            // shown text back into the line and emits lineasCambiadas once per row instead of once
            // at the end.
            const QSignalBlocker block(precio);
            precio->setText(numberText(line["precio"].get<double>()));
        }
        refreshSubtotal(i);
    }
    refreshTotal();
    emit lineasCambiadas();
}

double LineasEditor::subtotal(int index) const {
    if (index < 0 || index >= count()) return 0;
    const Json& line = lineas()[static_cast<size_t>(index)];
    return cents::round2(lineaNumero(line, "cantidad") * lineaNumero(line, "precio"));
}

// Rounds once, after adding the unrounded products, so it can differ from the sum of the subtotals
// shown: three lines of 1 × 0.334 show 0.33 each, yet the total is 1.00, not 0.99.
double LineasEditor::total() const {
    double sum = 0;
    for (const Json& line : lineas()) sum += lineaNumero(line, "cantidad") * lineaNumero(line, "precio");
    return cents::round2(sum);
}

QString LineasEditor::precioCaption() const {
    return opciones_.precioConSimbolo ? QStringLiteral("Precio (") + simbolo_ + QLatin1Char(')') : QStringLiteral("Precio");
}

// Builds and fills the row but does not place it. Until LineRows stores it, indexOf gives -1 for
// its widget, so a handler that fires during the build returns without touching any line.
LineasEditor::Row LineasEditor::makeRow(int index) {
    const Json& line = lineas()[static_cast<size_t>(index)];
    Row r;
    QHBoxLayout* h = nullptr;
    QVBoxLayout* block = nullptr;
    if (opciones_.enBloques) {
        // One framed block per line: its row and the text under it read as one.
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::StyledPanel);
        r.widget = frame;
        block = new QVBoxLayout(frame);
        block->setContentsMargins(10, 8, 10, 8);
        block->setSpacing(4);
        h = new QHBoxLayout();
        block->addLayout(h);
    } else {
        r.widget = new QWidget(this);
        h = new QHBoxLayout(r.widget);
        h->setContentsMargins(0, 0, 0, 0);
    }
    h->setSpacing(8);
    // The handlers capture this widget rather than the index, which goes stale as soon as an
    // earlier line is deleted.
    QWidget* owner = r.widget;
    // Top alignment keeps the fields of a block level when one of them is taller than its
    // neighbours.
    const Qt::Alignment alineado = opciones_.enBloques ? Qt::AlignTop : Qt::Alignment();
    if (opciones_.busqueda) {
        const Busqueda& b = *opciones_.busqueda;
        const QString elegido = json_readers::textAt(line, b.clave.c_str());
        SearchableSelectField::Params p;
        p.label = b.etiqueta;
        p.hint = b.hint;
        p.searchHint = b.hintBusqueda;
        p.emptyText = b.sinResultados;
        p.options = opcionesBusqueda_;
        // The id is kept as text in the line and turned into an integer for the picker; the
        // handler below does the reverse, so picking 12 stores "12".
        p.value = json_readers::parseInteger(elegido);
        p.selectedLabel = elegido.isEmpty() || !b.fuera ? QString() : b.fuera(line);
        p.onChanged = [this, owner, clave = b.clave](qint64 id) {
            const int i = indexOf(owner);
            if (i < 0) return;
            linea(i)[clave] = QString::number(id).toStdString();
            emit lineasCambiadas();
        };
        r.busqueda = new SearchableSelectField(std::move(p), owner);
        h->addWidget(r.busqueda, 3, alineado);
    }
    if (opciones_.productos) {
        r.producto = new ChoiceField(owner);
        // Covers rows made before setProductos has been called, so the picker has its "no product"
        // entry from the start.
        if (productos_.isEmpty()) productos_ = {{QStringLiteral("Seleccione producto"), kLineaSinProducto}};
        r.producto->setEntries(productos_);
        h->addWidget(new FormFieldRow(QStringLiteral("Producto"), r.producto, owner), 3);
        connect(r.producto, &ChoiceField::valueChosen, this, [this, owner](const Json& value) {
            const int i = indexOf(owner);
            if (i < 0) return;
            Json& line = linea(i);
            // The "no product" entry is stored as null, and the line keeps the price it had.
            if (value == kLineaSinProducto || value.is_null()) {
                line["producto_id"] = nullptr;
            } else {
                line["producto_id"] = value;
                // The price is replaced only when the callback gives one and the row has a
                // `precio` field; otherwise the one in the line stands.
                const std::optional<double> precio = precioDeProducto_ ? precioDeProducto_(value) : std::nullopt;
                QLineEdit* edit = numeroDeRow(i, "precio");
                if (precio && edit) {
                    line["precio"] = *precio;
                    // The handler goes on to refresh and emit once itself, so the price field's
                    // own handler is kept out.
                    const QSignalBlocker block(edit);
                    edit->setText(numberText(*precio));
                }
            }
            refreshSubtotal(i);
            refreshTotal();
            emit lineasCambiadas();
        });
    }
    for (int n = 0; n < opciones_.numeros.size(); ++n) addNumero(r, n, line, h);
    if (opciones_.subtotales) {
        r.subtotal = new QLabel(owner);
        QFont semi = r.subtotal->font();
        semi.setWeight(QFont::DemiBold);
        r.subtotal->setFont(semi);
        r.subtotal->setTextInteractionFlags(Qt::TextSelectableByMouse);
        h->addWidget(new FormFieldRow(QStringLiteral("Subtotal"), r.subtotal, owner), 1);
    }
    r.eliminar = new QToolButton(owner);
    r.eliminar->setIcon(MaterialIcons::icon(QStringLiteral("delete"), QColor(0xc6, 0x28, 0x28), 20));
    r.eliminar->setToolTip(QStringLiteral("Eliminar línea"));
    r.eliminar->setAccessibleName(QStringLiteral("Eliminar línea"));
    h->addWidget(r.eliminar, 0, opciones_.enBloques ? Qt::AlignVCenter : Qt::AlignBottom);
    // The index is looked up at click time. A second click on a row already removed passes -1,
    // which eliminarLinea ignores.
    connect(r.eliminar, &QToolButton::clicked, this, [this, owner] { eliminarLinea(indexOf(owner)); });

    if (opciones_.debajo) {
        const Texto& t = *opciones_.debajo;
        r.debajo = new QLineEdit(json_readers::textAt(line, t.clave.c_str()), owner);
        auto* fila = new FormFieldRow(t.etiqueta, r.debajo, owner);
        if (block) block->addWidget(fila);
        else h->addWidget(fila, 2);
        connect(r.debajo, &QLineEdit::textChanged, this, [this, owner, clave = t.clave](const QString& text) {
            const int i = indexOf(owner);
            if (i < 0) return;
            linea(i)[clave] = text.toStdString();
            emit lineasCambiadas();
        });
    }
    // Comes after the amounts' handlers are connected, which is why showRow blocks their signals.
    // With `numerosComoLlegan`, addNumero has already set the texts.
    if (!opciones_.numerosComoLlegan) showRow(r, line);
    nameRow(r, index);
    // Takes the row itself, since refreshSubtotal would look it up in rows_, where it is not
    // stored yet.
    showSubtotal(r, index);
    return r;
}

void LineasEditor::addNumero(Row& r, int n, const Json& line, QHBoxLayout* h) {
    const Numero& numero = opciones_.numeros[n];
    QWidget* owner = r.widget;
    // Points into opciones_, which lives as long as the editor, so the handler below can keep the
    // pointer.
    const char* key = numero.clave.c_str();
    auto* edit = new QLineEdit(owner);
    // Set before the handler is connected, so showing "100.0" does not rewrite the line's value as
    // a number.
    if (opciones_.numerosComoLlegan) edit->setText(json_readers::textAt(line, key, QStringLiteral("0.0")));
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // An empty caption is what marks the price: only this field gets the symbol in its caption and
    // is relabelled by setSimbolo.
    const bool esPrecio = numero.etiqueta.isEmpty();
    auto* fila = new FormFieldRow(esPrecio ? precioCaption() : numero.etiqueta, edit, owner);
    if (esPrecio) {
        r.precioCaption = fila->label();
        r.precioFila = fila;
    }
    if (opciones_.enBloques) h->addWidget(fila, 2, Qt::AlignTop);
    else h->addWidget(fila, 1);
    // A value the member refuses is told at its field, so that what is sent is what the
    // totals show.
    const auto marcar = [fila, error = numero.error](const Json& valor) {
        if (error) fila->setError(error(valor));
    };
    // Checks the value as it arrived, so a refused amount is marked before anyone types.
    marcar(fieldOrNull(line, key));
    connect(edit, &QLineEdit::textChanged, this, [this, owner, key, marcar](const QString& text) {
        const int i = indexOf(owner);
        if (i < 0) return;
        // Adds the key if the line lacks it. The reference then lets the check see the parsed
        // number, not the text: input that does not read is checked as 0.
        Json& valor = linea(i)[key];
        valor = leerNumero(text);
        marcar(valor);
        refreshSubtotal(i);
        refreshTotal();
        emit lineasCambiadas();
    });
    r.numeros.append(edit);
    r.numeroRows.append(fila);
}

// Shows the line's values without changing the line: an amount that is missing appears as the text
// of 0, while the JSON keeps lacking the key.
void LineasEditor::showRow(const Row& r, const Json& line) {
    for (int n = 0; n < r.numeros.size(); ++n) {
        const QSignalBlocker block(r.numeros[n]);
        r.numeros[n]->setText(numberText(lineaNumero(line, opciones_.numeros[n].clave.c_str())));
    }
    if (r.producto) {
        const Json* id = json_readers::field(line, "producto_id");
        r.producto->setValue(id ? *id : kLineaSinProducto);
    }
}

// Lines are numbered from 1, so index 0 is "Línea 1". Must run again whenever a row's index or its
// price caption changes.
void LineasEditor::nameRow(const Row& r, int index) {
    const QString numero = QString::number(index + 1);
    r.widget->setAccessibleName(QStringLiteral("Línea ") + numero);
    if (!opciones_.enBloques) return;
    // Every line's controls are read out with the line's number: the labels repeat.
    const QString n = QStringLiteral(", línea ") + numero;
    if (r.busqueda) r.busqueda->setFieldAccessibleName(opciones_.busqueda->etiqueta + n);
    for (int i = 0; i < r.numeros.size(); ++i) r.numeros[i]->setAccessibleName(r.numeroRows[i]->label()->text() + n);
    if (r.debajo) r.debajo->setAccessibleName(opciones_.debajo->etiqueta + n);
    r.eliminar->setAccessibleName(QStringLiteral("Eliminar línea ") + numero);
}

int LineasEditor::indexOf(const QObject* owner) const { return rows_->indexOf(owner); }

// -1 when this editor has no such amount; numeroEdit turns that into a null field, so cantidadEdit
// and precioEdit return null in editors with other amounts.
int LineasEditor::numeroDe(const char* clave) const {
    for (int n = 0; n < opciones_.numeros.size(); ++n)
        if (opciones_.numeros[n].clave == clave) return n;
    return -1;
}

QLineEdit* LineasEditor::numeroDeRow(int row, const char* clave) const { return numeroEdit(row, numeroDe(clave)); }

void LineasEditor::refreshSubtotal(int index) {
    const Row* r = rows_->row(index);
    if (r) showSubtotal(*r, index);
}

// The value comes from the line at `index`, not from the row's fields, so the line must be updated
// first.
void LineasEditor::showSubtotal(const Row& r, int index) {
    if (!r.subtotal) return;
    QLabel* label = r.subtotal;
    label->setText(simbolo_ + QLatin1Char(' ') + Formatters::formatNumber(subtotal(index), kLineaPatron));
    // Read out with its value, as it shows.
    label->setAccessibleName(QStringLiteral("Subtotal ") + label->text());
}

// With `textoTotales` the label is never hidden here, even without lines; the priced total shows
// only while there is something to add up.
void LineasEditor::refreshTotal() {
    if (opciones_.textoTotales) {
        total_->setText(opciones_.textoTotales(lineas()));
    } else {
        total_->setText(opciones_.tituloTotal + simbolo_ + QLatin1Char(' ') + Formatters::formatMoney(total()));
        total_->setVisible(count() > 0);
    }
    total_->setAccessibleName(total_->text());
}

ChoiceField* LineasEditor::productoField(int row) const { return rows_->part(row, &Row::producto); }
SearchableSelectField* LineasEditor::busquedaField(int row) const { return rows_->part(row, &Row::busqueda); }
QLineEdit* LineasEditor::numeroEdit(int row, int numero) const {
    const Row* r = rows_->row(row);
    return r && numero >= 0 && numero < r->numeros.size() ? r->numeros[numero] : nullptr;
}
QLineEdit* LineasEditor::cantidadEdit(int row) const { return numeroDeRow(row, "cantidad"); }
QLineEdit* LineasEditor::precioEdit(int row) const { return numeroDeRow(row, "precio"); }
QLineEdit* LineasEditor::debajoEdit(int row) const { return rows_->part(row, &Row::debajo); }
QLabel* LineasEditor::precioLabel(int row) const { return rows_->part(row, &Row::precioCaption); }
QLabel* LineasEditor::subtotalLabel(int row) const { return rows_->part(row, &Row::subtotal); }
QToolButton* LineasEditor::eliminarButton(int row) const { return rows_->part(row, &Row::eliminar); }

#include "moc_lineas_editor.cpp"
