#include "widgets/records/lineas_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/formatters.h"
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

double lineaNumero(const Json& line, const char* key) {
    const Json* v = json_readers::field(line, key);
    return v && v->is_number() ? v->get<double>() : 0.0;
}

}  // namespace

LineasEditor::LineasEditor(Opciones opciones, QWidget* parent) : QWidget(parent), opciones_(std::move(opciones)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    if (!opciones_.titulo.isEmpty()) {
        titulo_ = new QLabel(opciones_.titulo, this);
        QFont bold = titulo_->font();
        bold.setBold(true);
        titulo_->setFont(bold);
        col->addWidget(titulo_);
    }
    rowsBox_ = new QVBoxLayout();
    rowsBox_->setSpacing(6);
    col->addLayout(rowsBox_);
    rows_ = std::make_unique<LineRows<Row>>(rowsBox_, [this](int index) { return makeRow(index); });
    total_ = new QLabel(this);
    QFont bold = total_->font();
    bold.setBold(true);
    total_->setFont(bold);
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total_->setObjectName(QStringLiteral("lineasTotal"));
    col->addWidget(total_);
    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18),
                               QStringLiteral("Agregar línea"), this);
    agregar_->setAccessibleName(agregar_->text());
    agregar_->setAutoDefault(false);
    auto* addRow = new QHBoxLayout();
    addRow->addWidget(agregar_);
    addRow->addStretch();
    col->addLayout(addRow);
    connect(agregar_, &QPushButton::clicked, this, [this] { agregarLinea(); });
    refreshTotal();
}

LineasEditor::~LineasEditor() = default;

double LineasEditor::leerNumero(const QString& text) { return json_readers::parseDecimal(text).value_or(0.0); }

const Json& LineasEditor::lineas() const { return rows_->lines(); }
int LineasEditor::count() const { return rows_->count(); }
Json& LineasEditor::linea(int index) { return rows_->line(index); }

void LineasEditor::setLineas(Json lineas) {
    rows_->setLines(std::move(lineas));
    refreshTotal();
    emit lineasCambiadas();
}

void LineasEditor::agregarLinea() {
    rows_->append({{"producto_id", nullptr}, {"cantidad", 1.0}, {"precio", 0.0}});
    refreshTotal();
    emit lineasCambiadas();
}

void LineasEditor::eliminarLinea(int index) {
    // The rows after it keep their widgets and their own lines; only their places move up.
    if (!rows_->remove(index)) return;
    renumber();
    refreshTotal();
    emit lineasCambiadas();
}

void LineasEditor::setProductos(const QList<ChoiceField::Entry>& productos) {
    productos_ = {{QStringLiteral("Seleccione producto"), kLineaSinProducto}};
    productos_.append(productos);
    for (const Row& r : rows_->rows())
        if (r.producto) r.producto->setEntries(productos_);
}

void LineasEditor::setPrecioDeProducto(std::function<std::optional<double>(const Json&)> precio) {
    precioDeProducto_ = std::move(precio);
}

void LineasEditor::setSimbolo(const QString& simbolo) {
    simbolo_ = simbolo;
    for (int i = 0; i < count(); ++i) {
        if (const Row* r = rows_->row(i); r->precioCaption) r->precioCaption->setText(precioCaption());
        refreshSubtotal(i);
    }
    refreshTotal();
}

void LineasEditor::multiplicarPrecios(double factor) {
    for (int i = 0; i < count(); ++i) {
        Json& line = linea(i);
        line["precio"] = lineaNumero(line, "precio") * factor;
        const QSignalBlocker block(rows_->row(i)->precio);
        rows_->row(i)->precio->setText(numberText(line["precio"].get<double>()));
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

double LineasEditor::total() const {
    double sum = 0;
    for (const Json& line : lineas()) sum += lineaNumero(line, "cantidad") * lineaNumero(line, "precio");
    return cents::round2(sum);
}

QString LineasEditor::precioCaption() const {
    return opciones_.precioConSimbolo ? QStringLiteral("Precio (") + simbolo_ + QLatin1Char(')') : QStringLiteral("Precio");
}

LineasEditor::Row LineasEditor::makeRow(int index) {
    Row r;
    r.widget = new QWidget(this);
    auto* h = new QHBoxLayout(r.widget);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    QWidget* owner = r.widget;
    if (opciones_.productos) {
        r.producto = new ChoiceField(owner);
        if (productos_.isEmpty()) productos_ = {{QStringLiteral("Seleccione producto"), kLineaSinProducto}};
        r.producto->setEntries(productos_);
        h->addWidget(new FormFieldRow(QStringLiteral("Producto"), r.producto, owner), 3);
        connect(r.producto, &ChoiceField::valueChosen, this, [this, owner](const Json& value) {
            const int i = indexOf(owner);
            if (i < 0) return;
            Json& line = linea(i);
            if (value == kLineaSinProducto || value.is_null()) {
                line["producto_id"] = nullptr;
            } else {
                line["producto_id"] = value;
                const std::optional<double> precio = precioDeProducto_ ? precioDeProducto_(value) : std::nullopt;
                if (precio) {
                    line["precio"] = *precio;
                    const QSignalBlocker block(rows_->row(i)->precio);
                    rows_->row(i)->precio->setText(numberText(*precio));
                }
            }
            refreshSubtotal(i);
            refreshTotal();
            emit lineasCambiadas();
        });
    }
    r.cantidad = new QLineEdit(owner);
    r.cantidad->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    h->addWidget(new FormFieldRow(QStringLiteral("Cantidad"), r.cantidad, owner), 1);
    r.precio = new QLineEdit(owner);
    r.precio->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* precioRow = new FormFieldRow(precioCaption(), r.precio, owner);
    r.precioCaption = precioRow->label();
    h->addWidget(precioRow, 1);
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
    h->addWidget(r.eliminar, 0, Qt::AlignBottom);
    connect(r.eliminar, &QToolButton::clicked, this, [this, owner] { eliminarLinea(indexOf(owner)); });

    const auto typed = [this, owner](const char* key) {
        return [this, owner, key](const QString& text) {
            const int i = indexOf(owner);
            if (i < 0) return;
            linea(i)[key] = leerNumero(text);
            refreshSubtotal(i);
            refreshTotal();
            emit lineasCambiadas();
        };
    };
    connect(r.cantidad, &QLineEdit::textChanged, this, typed("cantidad"));
    connect(r.precio, &QLineEdit::textChanged, this, typed("precio"));
    r.widget->setAccessibleName(QStringLiteral("Línea ") + QString::number(index + 1));
    showRow(r, lineas()[static_cast<size_t>(index)]);
    showSubtotal(r, index);
    return r;
}

void LineasEditor::showRow(const Row& r, const Json& line) {
    const QSignalBlocker b1(r.cantidad), b2(r.precio);
    r.cantidad->setText(numberText(lineaNumero(line, "cantidad")));
    r.precio->setText(numberText(lineaNumero(line, "precio")));
    if (r.producto) {
        const Json* id = json_readers::field(line, "producto_id");
        r.producto->setValue(id ? *id : kLineaSinProducto);
    }
}

void LineasEditor::renumber() {
    for (int i = 0; i < count(); ++i)
        rows_->row(i)->widget->setAccessibleName(QStringLiteral("Línea ") + QString::number(i + 1));
}

int LineasEditor::indexOf(const QObject* owner) const {
    return rows_->indexOf(owner);
}

void LineasEditor::refreshSubtotal(int index) {
    const Row* r = rows_->row(index);
    if (r) showSubtotal(*r, index);
}

void LineasEditor::showSubtotal(const Row& r, int index) {
    if (!r.subtotal) return;
    QLabel* label = r.subtotal;
    label->setText(simbolo_ + QLatin1Char(' ') + Formatters::formatNumber(subtotal(index), kLineaPatron));
    // Read out with its value, as it shows.
    label->setAccessibleName(QStringLiteral("Subtotal ") + label->text());
}

void LineasEditor::refreshTotal() {
    total_->setText(opciones_.tituloTotal + simbolo_ + QLatin1Char(' ') + Formatters::formatMoney(total()));
    total_->setAccessibleName(total_->text());
    total_->setVisible(count() > 0);
}

ChoiceField* LineasEditor::productoField(int row) const { return rows_->part(row, &Row::producto); }
QLineEdit* LineasEditor::cantidadEdit(int row) const { return rows_->part(row, &Row::cantidad); }
QLineEdit* LineasEditor::precioEdit(int row) const { return rows_->part(row, &Row::precio); }
QLabel* LineasEditor::precioLabel(int row) const { return rows_->part(row, &Row::precioCaption); }
QLabel* LineasEditor::subtotalLabel(int row) const { return rows_->part(row, &Row::subtotal); }
QToolButton* LineasEditor::eliminarButton(int row) const { return rows_->part(row, &Row::eliminar); }

#include "moc_lineas_editor.cpp"
