/*
 * Holds one product line of a return and keeps its quantity, unit price and credit in step. A line
 * starts blank or is read from a stored record by leer; aplicarVenta fills it from a sale and
 * quitarProducto empties it again. Typing a quantity goes through _onCantidadChanged, which bounds
 * the number, recomputes the credit and emits cambiado so that the form can redo its total. At
 * save time validar shows the messages and lineaObjeto turns the line into the object that is
 * sent.
 */
#include "screens/devoluciones/detalle_row.h"

#include <stdexcept>

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "models/json_readers.h"
#include "screens/devoluciones/devolucion_texto.h"
#include "services/devoluciones_service.h"
#include "utils/theme_style.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"

namespace dt = devolucion_texto;

namespace {

// A stored number: a number itself, else its text read as a real.
std::optional<double> detalleNumeroGuardado(const Json* v) {
    // An absent field gives no value, so leer falls back to its own defaults: 1 for the quantity
    // and 0 for the credit.
    if (!v) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    return dt::real(dt::texto(*v));
}

}  // namespace

DetalleRow::DetalleRow(Modo modo, QWidget* parent) : QFrame(parent), modo_(modo) {
    setObjectName(QStringLiteral("DetalleRow"));
    setFrameShape(QFrame::StyledPanel);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(10, 8, 10, 8);
    cabecera_ = new QBoxLayout(QBoxLayout::LeftToRight);
    producto_ = new QPushButton(this);
    producto_->setAutoDefault(false);
    producto_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    eliminar_ = new QToolButton(this);
    eliminar_->setIcon(MaterialIcons::icon(QStringLiteral("delete"), themeIconColor(), 20));
    eliminar_->setToolTip(QStringLiteral("Eliminar"));
    eliminar_->setAccessibleName(QStringLiteral("Eliminar"));
    cabecera_->addWidget(producto_, 1);
    cabecera_->addWidget(eliminar_, 0, Qt::AlignRight);
    col->addLayout(cabecera_);

    campos_ = new QBoxLayout(QBoxLayout::LeftToRight);
    cantidad_ = new QLineEdit(this);
    cantidad_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    cantidadRow_ = new FormFieldRow(QStringLiteral("Cantidad"), cantidad_, this);
    cantidadRow_->setValidator([this]() -> QString {
        const QString t = cantidad_->text();
        if (t.trimmed().isEmpty()) return QStringLiteral("Requerido");
        const std::optional<double> q = dt::real(t);
        if (!q) return QStringLiteral("Cantidad inválida");
        // The create form starts at 1, while the edit form takes any quantity above 0, such as a
        // stored 0.5.
        if (modo_ == Modo::Crear ? *q < 1 : *q <= 0) return QStringLiteral("Cantidad inválida");
        // A maximum of 0 sets no limit; aplicarVenta stores it when the sale line has no quantity.
        if (maximo_ && *maximo_ > 0 && *q > *maximo_) return QStringLiteral("Máximo: ") + dt::decimalCorto(*maximo_);
        return {};
    });
    monto_ = new QLineEdit(this);
    monto_->setReadOnly(true);
    monto_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    montoRow_ = new FormFieldRow(QStringLiteral("Saldo a favor (L.)"), monto_, this);
    montoRow_->setValidator([this]() -> QString {
        if (monto_->text().trimmed().isEmpty()) return {};
        const std::optional<double> m = dt::real(monto_->text());
        return !m || *m < 0 ? QStringLiteral("Monto inválido") : QString();
    });
    observacion_ = new QLineEdit(this);
    auto* obsRow = new FormFieldRow(QStringLiteral("Observación (opcional)"), observacion_, this);
    campos_->addWidget(cantidadRow_, 1);
    campos_->addWidget(montoRow_, 1);
    campos_->addWidget(obsRow, 2);
    col->addLayout(campos_);

    escribir(cantidad_, modo_ == Modo::Crear ? QStringLiteral("1") : QStringLiteral("1.00"));
    escribir(monto_, QStringLiteral("0.00"));
    mostrarProducto();

    connect(producto_, &QPushButton::clicked, this, &DetalleRow::productoPedido);
    connect(eliminar_, &QToolButton::clicked, this, &DetalleRow::eliminarPedido);
    // Only what the user types is bounded; the form's own writes go through setText.
    connect(cantidad_, &QLineEdit::textEdited, this, &DetalleRow::_onCantidadChanged);
}

DetalleRow* DetalleRow::leer(const Json& g, QWidget* parent) {
    if (!g.is_object()) throw std::runtime_error("Una línea de la devolución no se puede leer");
    const double cantidad = detalleNumeroGuardado(json_readers::field(g, "cantidad")).value_or(1.0);
    const double monto = detalleNumeroGuardado(json_readers::field(g, "monto_saldo")).value_or(0.0);
    auto* row = new DetalleRow(Modo::Editar, parent);
    // A stored quantity of 4 with a credit of 100 gives a unit price of 25, so lowering the
    // quantity to 2 makes the credit 50. A quantity of 0 or less sets neither price nor maximum:
    // there is no division by 0, and typing leaves the stored credit as it is.
    if (cantidad > 0) {
        row->precioUnitario_ = monto / cantidad;
        // The stored quantity was checked against its sale line when it was entered; the
        // sale line itself is not stored, so the quantity may go down but not up, and a
        // credit never grows past what was sold. Picking the sale line again gives its own
        // maximum.
        row->maximo_ = cantidad;
    }
    if (const Json* id = json_readers::field(g, "producto_id")) {
        row->productoId_ = dt::texto(*id);
        // Which sale line it came from is not stored: the line holds every sale line of
        // its product, so that none can be entered a second time beside it.
        if (!row->productoId_->isEmpty()) row->claveVenta_ = claveGuardada(*row->productoId_);
    }
    const Json* producto = json_readers::field(g, "producto");
    if (producto && producto->is_object()) row->productoNombre_ = dt::campo(*producto, "nombre");
    row->observacion_->setText(dt::campo(g, "observacion"));
    row->escribir(row->cantidad_, dt::dosDecimales(cantidad));
    row->escribir(row->monto_, dt::dosDecimales(monto));
    row->mostrarProducto();
    return row;
}

// The flag makes _onCantidadChanged ignore the write. It is cleared at the end, not restored, so
// this must not be called from inside that handler's own guarded stretch, which uses setText
// directly.
void DetalleRow::escribir(QLineEdit* edit, const QString& text) {
    reescribiendo_ = true;
    edit->setText(text);
    reescribiendo_ = false;
}

void DetalleRow::mostrarProducto() {
    const QString text = productoNombre_ ? *productoNombre_ : QStringLiteral("Seleccionar producto");
    producto_->setText(text);
    producto_->setAccessibleName(productoNombre_ ? QStringLiteral("Producto: ") + text : text);
}

void DetalleRow::aplicarVenta(const Json& linea, const QString& venta, const QString& titulo) {
    const QString id = dt::campo(linea, "producto_id");
    productoId_ = id;
    productoNombre_ = titulo;
    const Json* precio = json_readers::field(linea, "precio");
    const Json* cantidad = json_readers::field(linea, "cantidad");
    precioUnitario_ = precio ? dt::numeroVenta(*precio) : 0.0;
    maximo_ = cantidad ? dt::numeroVenta(*cantidad) : 0.0;
    // Sale 12 and product 7 give the key "12/7", which the form passes to the picker for the other
    // lines.
    claveVenta_ = venta + QLatin1Char('/') + id;
    escribir(cantidad_, QStringLiteral("1"));
    // The quantity was just set to 1, so the credit equals one unit price.
    escribir(monto_, dt::dosDecimales(*precioUnitario_));
    mostrarProducto();
    emit cambiado();
}

void DetalleRow::quitarProducto() {
    // A line that is already blank keeps its typed quantity and emits nothing. The key needs no
    // test here, since it is only set together with the product id.
    if (!productoId_ && !precioUnitario_ && !maximo_ && !productoNombre_) return;
    productoId_.reset();
    productoNombre_.reset();
    precioUnitario_.reset();
    maximo_.reset();
    claveVenta_.reset();
    escribir(cantidad_, QStringLiteral("1"));
    escribir(monto_, QStringLiteral("0.00"));
    mostrarProducto();
    emit cambiado();
}

void DetalleRow::_onCantidadChanged(const QString& texto) {
    if (reescribiendo_ || !precioUnitario_) return;
    const double q = dt::real(texto).value_or(0.0);
    // With a unit price of 25 and a maximum of 3, typing 5 gives 3 and a credit of 75; text that
    // does not read counts as 0 and becomes 1. The floor comes before the cap, so a stored maximum
    // of 0.5 still wins over the floor of 1.
    double c = q >= 1 ? q : 1.0;
    if (maximo_ && *maximo_ > 0 && c > *maximo_) c = *maximo_;
    reescribiendo_ = true;
    // The text is rewritten only when the number was changed, so an accepted entry keeps its
    // cursor position.
    if (c != q) {
        cantidad_->setText(dt::decimalCorto(c));
        cantidad_->setCursorPosition(int(cantidad_->text().size()));
    }
    monto_->setText(dt::dosDecimales(c * *precioUnitario_));
    reescribiendo_ = false;
    emit cambiado();
}

bool DetalleRow::validar() {
    // Both checks run before they are combined, so a bad quantity does not hide the message of a
    // bad credit.
    const bool cantidadOk = cantidadRow_->validate();
    const bool montoOk = montoRow_->validate();
    return cantidadOk && montoOk;
}

std::optional<Json> DetalleRow::lineaObjeto() const {
    // The form skips a line that gives no object, so a blank card left on the page does not stop
    // the rest from being sent.
    if (!productoId_) return std::nullopt;
    const std::optional<qint64> id = json_readers::parseInteger(*productoId_);
    if (!id) return std::nullopt;
    const std::optional<double> cantidad = dt::real(cantidad_->text());
    if (!cantidad || *cantidad <= 0) return std::nullopt;
    return DevolucionesService::lineaObjeto(*id, *cantidad, credito(), observacion_->text());
}

// Read back from the field, so the form's total adds the same amounts the user sees.
double DetalleRow::credito() const { return dt::real(monto_->text()).value_or(0.0); }

void DetalleRow::setBusy(bool busy) {
    producto_->setEnabled(!busy);
    eliminar_->setEnabled(!busy);
}

void DetalleRow::setAmplio(bool amplio) {
    cabecera_->setDirection(amplio ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    campos_->setDirection(amplio ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

#include "moc_detalle_row.cpp"
