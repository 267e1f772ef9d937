/*
 * Asks the service for a customer's sales and shows them with their lines in a two-level tree,
 * from which one usable line is emitted before the dialog accepts. Each search text goes through
 * cargar, which numbers the request, keeps the sales of a reply that is still current and has
 * mostrar rebuild the tree. Tree positions equal the indices in ventas_ and in each sale's lines,
 * and elegir depends on that to get from an item back to its JSON. The taken keys are consulted
 * both when items are drawn and when one is chosen.
 */
#include "screens/devoluciones/seleccionar_venta_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/toast_service.h"
#include "screens/devoluciones/detalle_row.h"
#include "screens/devoluciones/devolucion_texto.h"
#include "services/devoluciones_service.h"
#include "widgets/busy_indicator.h"

namespace dt = devolucion_texto;

namespace {

// A sale with invoice number "A-15" reads "Factura: A-15"; one without a number and with id 7
// reads "Venta #7".
QString ventaTitulo(const Json& venta) {
    const QString numero = dt::campo(venta, "numero_factura");
    return numero.isEmpty() ? QStringLiteral("Venta #") + dt::campo(venta, "id") : QStringLiteral("Factura: ") + numero;
}

// A missing date or total drops out together with its separator; with both missing the result is
// empty and mostrar leaves out the second line.
QString ventaSubtitulo(const Json& venta) {
    QStringList partes;
    const QString fecha = dt::fechaCorta(dt::campo(venta, "fecha"));
    if (!fecha.isEmpty()) partes << fecha;
    const QString total = dt::campo(venta, "total");
    if (!total.isEmpty()) partes << QStringLiteral("Total: ") + total;
    return partes.join(QStringLiteral("  •  "));
}

QString lineaTitulo(const Json& linea) {
    // The key is checked first because operator[] on a const object must not be given a missing
    // one. The conditional yields a copy, which the reference keeps alive until the function
    // returns.
    const Json& producto = linea.is_object() && linea.contains("producto") ? linea["producto"] : Json();
    const QString nombre = dt::campo(producto, "nombre");
    return nombre.isEmpty() ? QStringLiteral("Producto") : nombre;
}

// The result refers into `venta`, so it lasts no longer than that object, or to one shared empty
// array, which lets callers loop and take the size without checking the kind.
const Json& ventaLineas(const Json& venta) {
    static const Json kNinguna = Json::array();
    if (!venta.is_object()) return kNinguna;
    auto it = venta.find("detalles");
    return it != venta.end() && it->is_array() ? *it : kNinguna;
}

}  // namespace

SeleccionarVentaDialog::SeleccionarVentaDialog(DevolucionesService& service, qint64 clienteId, qint64 sucursalId,
                                               QSet<QString> tomadas, QWidget* context, QWidget* parent)
    : EndingDialog(parent), service_(service), clienteId_(clienteId), sucursalId_(sucursalId),
      tomadas_(std::move(tomadas)), context_(context) {
    setFixedWidth(500);
    QVBoxLayout* col = addTitledColumn(this, QStringLiteral("Seleccionar producto vendido"), HeadingLook::Bold14pt);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Buscar por factura, producto, código..."));
    search_->setAccessibleName(QStringLiteral("Buscar por factura, producto, código..."));
    search_->setClearButtonEnabled(true);
    col->addWidget(search_);
    area_ = new QStackedWidget(this);
    area_->setFixedHeight(300);
    busy_ = busy_indicator::makePage(area_);
    area_->addWidget(busy_);
    vacio_ = new QLabel(QStringLiteral("Sin ventas facturadas"), area_);
    vacio_->setAlignment(Qt::AlignCenter);
    area_->addWidget(vacio_);
    tree_ = new QTreeWidget(area_);
    tree_->setAccessibleName(QStringLiteral("Ventas facturadas"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setWordWrap(true);
    area_->addWidget(tree_);
    col->addWidget(area_);
    addCloseRow(col);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { cargar(t); });
    // Sales are top-level items without a parent, so tapping one chooses nothing. The third line
    // of the first sale becomes elegir(0, 2).
    auto tap = [this](QTreeWidgetItem* item) {
        QTreeWidgetItem* parentItem = item ? item->parent() : nullptr;
        if (!parentItem) return;
        elegir(tree_->indexOfTopLevelItem(parentItem), parentItem->indexOfChild(item));
    };
    connect(tree_, &QTreeWidget::itemClicked, this, tap);
    connect(tree_, &QTreeWidget::itemActivated, this, tap);
    mostrar();
    // The first load once the dialog shows.
    QTimer::singleShot(0, this, [this] { cargar(QString()); });
}

SeleccionarVentaDialog::~SeleccionarVentaDialog() { end(); }

QCoro::Task<void> SeleccionarVentaDialog::cargar(QString texto) {
    QPointer<SeleccionarVentaDialog> self(this);
    // The initial load takes 1, typing "a" takes 2 and "ab" takes 3. If reply 2 arrives last, 2
    // differs from 3 and it is dropped without touching loading_, which belongs to request 3.
    const unsigned seq = ++seq_;
    loading_ = true;
    mostrar();
    try {
        QCoro::Task<Json> request = service_.obtenerVentasCliente(clienteId_, texto, sucursalId_);
        const Json reply = co_await std::move(request);
        // The pointer is tested first, since seq_ is a member and cannot be read once the dialog
        // is gone.
        if (!self || seq != seq_) co_return;
        Json ventas = Json::array();
        for (const Json& v : reply)
            if (v.is_object()) ventas.push_back(v);
        ventas_ = std::move(ventas);
    } catch (const std::exception& e) {
        if (!self || seq != seq_) co_return;
        // ventas_ is untouched here, so after a failure mostrar brings back the previous list. The
        // message goes to the context widget when one was given.
        ToastService::show(context_ ? context_ : this, dt::friendlyError(e, QStringLiteral("Error cargando ventas del cliente")),
                           true);
    }
    loading_ = false;
    mostrar();
}

void SeleccionarVentaDialog::mostrar() {
    if (loading_) {
        area_->setCurrentWidget(busy_);
        return;
    }
    tree_->clear();
    for (const Json& venta : ventas_) {
        auto* top = new QTreeWidgetItem(tree_);
        const QString subtitulo = ventaSubtitulo(venta);
        top->setText(0, subtitulo.isEmpty() ? ventaTitulo(venta) : ventaTitulo(venta) + QLatin1Char('\n') + subtitulo);
        // Enabled but not selectable: a sale can be expanded, while the choice is left to its
        // lines.
        top->setFlags(Qt::ItemIsEnabled);
        const QString ventaId = dt::campo(venta, "id");
        for (const Json& linea : ventaLineas(venta)) {
            auto* item = new QTreeWidgetItem(top);
            QString text = lineaTitulo(linea);
            const QString cantidad = dt::campo(linea, "cantidad");
            if (!cantidad.isEmpty()) text += QStringLiteral("\nCantidad: ") + cantidad;
            const QString producto = dt::campo(linea, "producto_id");
            const bool ocupada = !producto.isEmpty() && tomada(ventaId, producto);
            if (ocupada) text += QStringLiteral("\nYa elegida en otra línea");
            item->setText(0, text);
            // A line without a product id is disabled too, because no key could be formed for it.
            item->setFlags(!producto.isEmpty() && !ocupada ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
        }
    }
    area_->setCurrentWidget(ventas_.empty() ? static_cast<QWidget*>(vacio_) : tree_);
}

// Product 5 of sale 12 is taken by the key "12/5" or by the stored key of product 5, whatever the
// sale.
bool SeleccionarVentaDialog::tomada(const QString& ventaId, const QString& producto) const {
    return tomadas_.contains(ventaId + QLatin1Char('/') + producto) ||
           tomadas_.contains(DetalleRow::claveGuardada(producto));
}

// Bounds and availability are checked here as well, since callers can pass positions that no tap
// produced.
bool SeleccionarVentaDialog::elegir(int venta, int linea) {
    if (venta < 0 || venta >= int(ventas_.size())) return false;
    const Json& v = ventas_[size_t(venta)];
    const Json& lineas = ventaLineas(v);
    if (linea < 0 || linea >= int(lineas.size())) return false;
    const Json& l = lineas[size_t(linea)];
    const QString producto = dt::campo(l, "producto_id");
    const QString ventaId = dt::campo(v, "id");
    if (producto.isEmpty() || tomada(ventaId, producto)) return false;
    // A separate copy keeps the signal's arguments independent of ventas_ while the slots run.
    const Json copia = l;
    emit elegida(copia, ventaId, lineaTitulo(copia));
    accept();
    return true;
}

#include "moc_seleccionar_venta_dialog.cpp"
