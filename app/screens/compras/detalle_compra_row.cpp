/*
 * Builds and runs one purchase line. The kind, the item id and the item name are kept as fields,
 * while quantity and price live only as text in their edits and are parsed again on each read.
 * Setters change the fields and then call refresh(), which redraws the item and the subtotal from
 * them. The row does not search items or remove itself: it emits signals and its owner answers,
 * handing a chosen item back through setItem(). Call validate() before toMap(), since unreadable
 * numbers go out as 0.
 */
#include "screens/compras/detalle_compra_row.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/formatters.h"
#include "documents/cents_text.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"

namespace {

// These texts are at once the combo's entries and the values held in tipo_, so changing one
// changes both what is shown and what is compared.
const QString kLineaProducto = QStringLiteral("Producto");
const QString kLineaIngrediente = QStringLiteral("Ingrediente");

}  // namespace

DetalleCompraRow::DetalleCompraRow(bool restaurante, QWidget* parent) : QWidget(parent), restaurante_(restaurante) {
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* grid = new QGridLayout(frame);

    tipoCombo_ = new QComboBox(frame);
    grid->addWidget(new FormFieldRow(QStringLiteral("Tipo"), tipoCombo_, frame), 0, 0);
    // `activated` fires for a user's choice only. refreshTipos() refills this same combo, and with
    // `currentIndexChanged` that would call setTipo() again from inside itself.
    connect(tipoCombo_, &QComboBox::activated, this, [this](int i) {
        setTipo(i < 0 ? kLineaProducto : tipoCombo_->itemText(i));
    });

    item_ = new QLineEdit(frame);
    // Read-only because typed text would have no id behind it; the item changes only through
    // setItem(). The event filter turns clicks and keys on the field into a search request.
    item_->setReadOnly(true);
    item_->setCursor(Qt::PointingHandCursor);
    item_->installEventFilter(this);
    itemRow_ = new FormFieldRow(QStringLiteral("Item"), item_, frame);
    // Checks the id and not the visible name, since the id is what toMap() sends.
    itemRow_->setValidator([this] { return itemId_.isEmpty() ? QStringLiteral("Requerido") : QString(); });
    grid->addWidget(itemRow_, 0, 1);
    auto* buscar = item_->addAction(MaterialIcons::icon(QStringLiteral("search"), palette().color(QPalette::Text), 18),
                                    QLineEdit::TrailingPosition);
    connect(buscar, &QAction::triggered, this, &DetalleCompraRow::buscarPedido);

    eliminar_ = new QToolButton(frame);
    eliminar_->setIcon(MaterialIcons::icon(QStringLiteral("delete"), QColor(0xc6, 0x28, 0x28), 20));
    eliminar_->setToolTip(QStringLiteral("Eliminar"));
    eliminar_->setAccessibleName(QStringLiteral("Eliminar"));
    grid->addWidget(eliminar_, 0, 2, Qt::AlignBottom);
    connect(eliminar_, &QToolButton::clicked, this, &DetalleCompraRow::eliminarPedido);

    cantidad_ = new QLineEdit(QStringLiteral("1"), frame);
    cantidad_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    cantidadRow_ = new FormFieldRow(QStringLiteral("Cantidad"), cantidad_, frame);
    // A quantity must read and be above zero: "0" is refused here, while a price of "0" passes
    // below.
    cantidadRow_->setValidator([this] {
        const std::optional<double> v = leer(cantidad_->text());
        return v && *v > 0 ? QString() : QStringLiteral("Inválido");
    });
    grid->addWidget(cantidadRow_, 1, 0);
    precio_ = new QLineEdit(QStringLiteral("0.00"), frame);
    precio_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    precioRow_ = new FormFieldRow(QStringLiteral("Precio"), precio_, frame);
    precioRow_->setValidator([this] {
        const std::optional<double> v = leer(precio_->text());
        return v && *v >= 0 ? QString() : QStringLiteral("Inválido");
    });
    grid->addWidget(precioRow_, 1, 1);
    subtotal_ = new QLabel(frame);
    grid->addWidget(subtotal_, 2, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);

    // Connected after the starting texts are set, so building a row emits no importeEditado. The
    // subtotal is refreshed before the signal, so a listener finds the row already up to date.
    for (QLineEdit* e : {cantidad_, precio_})
        connect(e, &QLineEdit::textChanged, this, [this] {
            refresh();
            emit importeEditado();
        });
    refreshTipos();
    refresh();
}

// Validators and getters both parse through here, so a number that passes the check is the one
// that is sent.
std::optional<double> DetalleCompraRow::leer(const QString& text) { return Formatters::_toDouble(text.trimmed()); }

double DetalleCompraRow::cantidad() const { return leer(cantidad_->text()).value_or(0.0); }
double DetalleCompraRow::precio() const { return leer(precio_->text()).value_or(0.0); }

// Any text other than the ingredient one falls back to product, so tipo_ holds one of the two
// known values.
void DetalleCompraRow::setTipo(const QString& tipo) {
    const QString nuevo = tipo == kLineaIngrediente ? kLineaIngrediente : kLineaProducto;
    // Choosing the same kind again keeps the item. setItem() redraws while tipo_ is still the old
    // kind, so the refresh() at the end is needed to correct the placeholder.
    if (nuevo != tipo_) setItem(QString(), QString());
    tipo_ = nuevo;
    refreshTipos();
    refresh();
}

void DetalleCompraRow::setItem(const QString& id, const QString& nombre) {
    itemId_ = id;
    itemNombre_ = nombre;
    refresh();
}

// A line that already holds an ingredient keeps it when the flag goes off; only the choices
// offered are rebuilt.
void DetalleCompraRow::setRestaurante(bool restaurante) {
    restaurante_ = restaurante;
    refreshTipos();
}

void DetalleCompraRow::refreshTipos() {
    tipoCombo_->clear();
    tipoCombo_->addItem(kLineaProducto);
    // The ingredient entry stays for a line that is already one. Without it findText() would
    // return -1 and the combo would show no selection.
    if (restaurante_ || tipo_ == kLineaIngrediente) tipoCombo_->addItem(kLineaIngrediente);
    tipoCombo_->setCurrentIndex(tipoCombo_->findText(tipo_));
}

void DetalleCompraRow::refresh() {
    item_->setText(itemNombre_);
    item_->setPlaceholderText(QStringLiteral("Seleccione ") + tipo_);
    item_->setAccessibleName(itemId_.isEmpty() ? QStringLiteral("Seleccione ") + tipo_ : itemNombre_);
    // In cents by the one rule, as the total: 3 × 0.10 reads 0.30.
    subtotal_->setText(QStringLiteral("Subtotal: ") + cents::twoDecimals(cantidad() * precio()));
}

// With kind "Ingrediente", id "12", quantity "2" and price "1.50" this gives ingrediente_id 12,
// cantidad 2 and precio 1.5. An id that is empty or not a whole number leaves the id key out.
Json DetalleCompraRow::toMap() const {
    Json out = Json::object();
    bool ok = false;
    const qint64 id = itemId_.toLongLong(&ok);
    if (ok) out[tipo_ == kLineaIngrediente ? "ingrediente_id" : "producto_id"] = id;
    out["cantidad"] = cantidad();
    out["precio"] = precio();
    return out;
}

bool DetalleCompraRow::validate() {
    bool ok = itemRow_->validate();
    // `&=` does not short-circuit as `&&` would, so each field is checked and shows its message
    // even after an earlier one failed.
    ok &= cantidadRow_->validate();
    ok &= precioRow_->validate();
    return ok;
}

// Returning true keeps the handled event from the line edit. Other keys pass through, so Tab still
// moves the focus.
bool DetalleCompraRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == item_) {
        if (event->type() == QEvent::MouseButtonRelease) {
            emit buscarPedido();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                emit buscarPedido();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_detalle_compra_row.cpp"
