/*
 * Records a manual entry or exit of a product's stock at one branch, with optional new prices on
 * an entry. The constructor builds both pages, fills in the prices and starts loadSucursales();
 * until that ends, the busy page is shown, loading_ is true and saving is off. guardar() then
 * takes the chosen branch and the typed values, copies them and passes the request as a closure to
 * terminarGuardado() of the base. The branch, the entry or exit type and the saving state are
 * shared with the base through sucursal_, tipo_ and saving_.
 */
#include "screens/productos/stock/product_stock_adjust_dialog.h"

#include <cmath>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/json_readers.h"
#include "widgets/form_field_row.h"
#include "services/productos_service.h"
#include "core/toast_service.h"
#include "core/api_error.h"
#include "core/formatters.h"
#include "widgets/material_icons.h"
#include "widgets/busy_indicator.h"

namespace {

// Gives 12 as "12" and 12.5 as "12.50". The test is on the value, not on the rounded text, so
// 12.001 gives "12.00".
QString twoDecimalsWhenFractional(double v) {
    // Looks idle but turns -0.0 into +0.0, since the two compare equal; without it the text could
    // be "-0".
    if (v == 0) v = 0;
    return QString::number(v, 'f', v != std::floor(v) ? 2 : 0);
}

QLineEdit* decimalEdit(const QString& label, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setPlaceholderText(label);
    e->setAccessibleName(label);
    e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return e;
}

}  // namespace

ProductStockAdjustDialog::ProductStockAdjustDialog(ProductosService& service, qint64 productoId, QString nombre,
                                                   Json stocksPorSucursal, std::optional<double> precioCompra,
                                                   std::optional<double> precio,
                                                   std::optional<double> precioMayorista, OnSaved onSaved,
                                                   QWidget* parent)
    : StockAdjustDialog(std::move(stocksPorSucursal), std::move(onSaved), parent),
      service_(service),
      productoId_(productoId) {
    // The order matters: buildUi() creates the price fields that the next lines fill, and
    // loadSucursales() expects the combo and both pages.
    buildUi(nombre);
    precioCompra_->setText(formatInitialNumber(precioCompra));
    precio_->setText(formatInitialNumber(precio));
    precioMayorista_->setText(formatInitialNumber(precioMayorista));
    // The task is not awaited: QCoro starts it at once and it goes on by itself after the first
    // suspension, guarded by its own QPointer.
    loadSucursales();
}

ProductStockAdjustDialog::~ProductStockAdjustDialog() { end(); }

void ProductStockAdjustDialog::buildUi(const QString& nombre) {
    auto* outer = new QVBoxLayout(this);

    stack_ = new QStackedWidget(this);
    // Page 0 is the busy bar and page 1 the form, in the order they are added; loadSucursales()
    // switches by these indexes.
    stack_->addWidget(busy_indicator::makeBar(stack_, QWIDGETSIZE_MAX));

    auto* form = new QWidget(stack_);
    form->setFixedWidth(420);
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(makeNombre(nombre, form));

    QComboBox* sucursales = makeSucursalCombo(form);
    sucursales->setMaximumWidth(320);
    col->addWidget(labelledField(QStringLiteral("Sucursal"), sucursales, form, errorLabel(form)));

    stockActual_ = new QLabel(form);
    col->addWidget(stockActual_);

    // Entry or exit, one of two.
    col->addLayout(makeTipoButtons(form));

    // Gives a field an error label under a key. validate() reports by the same keys, so a key
    // changed here has to change there too.
    auto fieldWithError = [&](const QString& key, const QString& label, QWidget* field, QWidget* parent) {
        return labelledField(label, field, parent, errorLabel(parent, key));
    };

    cantidad_ = decimalEdit(QStringLiteral("Cantidad"), form);
    col->addWidget(fieldWithError(QStringLiteral("cantidad"), QStringLiteral("Cantidad"), cantidad_, form));

    // The three prices share one container so that tipoCambiado() can show or hide them together,
    // with their labels and error texts.
    precios_ = new QWidget(form);
    auto* preciosCol = new QVBoxLayout(precios_);
    preciosCol->setContentsMargins(0, 0, 0, 0);
    auto* preciosRow = new QHBoxLayout();
    precioCompra_ = decimalEdit(QStringLiteral("Precio costo"), precios_);
    precio_ = decimalEdit(QStringLiteral("Precio venta"), precios_);
    precioMayorista_ = decimalEdit(QStringLiteral("Precio mayorista"), precios_);
    preciosRow->addWidget(fieldWithError(QStringLiteral("precio_compra"), QStringLiteral("Precio costo"), precioCompra_, precios_));
    preciosRow->addWidget(fieldWithError(QStringLiteral("precio"), QStringLiteral("Precio venta"), precio_, precios_));
    preciosCol->addLayout(preciosRow);
    preciosCol->addWidget(fieldWithError(QStringLiteral("precio_mayorista"), QStringLiteral("Precio mayorista"),
                                         precioMayorista_, precios_));
    col->addWidget(precios_);

    motivo_ = new QLineEdit(form);
    motivo_->setAccessibleName(QStringLiteral("Motivo"));
    motivo_->setPlaceholderText(QStringLiteral("Motivo"));
    col->addWidget(fieldWithError(QStringLiteral("motivo"), QStringLiteral("Motivo"), motivo_, form));

    detalle_ = new QPlainTextEdit(form);
    detalle_->setAccessibleName(QStringLiteral("Detalle opcional"));
    detalle_->setPlaceholderText(QStringLiteral("Detalle opcional"));
    detalle_->setTabChangesFocus(true);
    const int line = detalle_->fontMetrics().lineSpacing();
    // Between two and four lines of text plus 12 pixels: a line spacing of 16 gives 44 to 76.
    detalle_->setMinimumHeight(2 * line + 12);
    detalle_->setMaximumHeight(4 * line + 12);
    col->addWidget(labelledField(QStringLiteral("Detalle opcional"), detalle_, form, errorLabel(form)));
    col->addStretch();
    stack_->addWidget(form);
    outer->addWidget(stack_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar"));
    // Push buttons in a dialog are auto-default, so Enter in a line edit could click this one;
    // both buttons turn that off.
    cancelar_->setAutoDefault(false);
    busy_ = new QProgressBar(this);
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(16, 16);
    busy_->hide();
    guardar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("save"), QColor(Qt::white), 18),
                               QStringLiteral("Guardar ajuste"), this);
    guardar_->setAccessibleName(QStringLiteral("Guardar ajuste"));
    guardar_->setProperty("variant", QStringLiteral("primary"));
    guardar_->setAutoDefault(false);
    buttons->addWidget(cancelar_);
    buttons->addWidget(busy_);
    buttons->addWidget(guardar_);
    outer->addLayout(buttons);

    connect(cancelar_, &QPushButton::clicked, this, &ProductStockAdjustDialog::reject);
    connect(guardar_, &QPushButton::clicked, this, [this] { guardar(); });

    stack_->setCurrentIndex(0);
    guardar_->setEnabled(false);  // nothing to save against until the branches are in
    refreshStockActual();
}

QString ProductStockAdjustDialog::formatInitialNumber(std::optional<double> value) {
    // Infinity and NaN give no text worth editing, so they leave the field empty, like a missing
    // price.
    if (!value || !std::isfinite(*value)) return {};
    return twoDecimalsWhenFractional(*value);
}

std::optional<double> ProductStockAdjustDialog::optionalPrice(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return Formatters::_toDouble(t);
}

QString ProductStockAdjustDialog::existenciasTexto(const Json& row) const {
    const Json& e = row.contains("existencias") ? row["existencias"] : Json();
    return twoDecimalsWhenFractional(Formatters::_toDouble(QString(json_readers::textOrEmpty(e))).value_or(0.0));
}

void ProductStockAdjustDialog::tipoCambiado() {
    precios_->setVisible(tipo_ == kEntrada);
    // A hidden price field cannot hold the save back.
    if (tipo_ != kEntrada) hideFieldErrors(QStringLiteral("precio"));
    adjustSize();
}

QCoro::Task<void> ProductStockAdjustDialog::loadSucursales() {
    // The dialog can be destroyed while the read is under way, so self is tested after the await,
    // on success and on failure, before a member is touched.
    QPointer<ProductStockAdjustDialog> self(this);
    ProductosService& service = service_;
    try {
        QCoro::Task<Json> read = service.leerTablasForaneas();
        const Json tablas = co_await std::move(read);
        if (!self) co_return;
        Json sucursales = Json::array();
        // A reply without a list, or with a null one, counts as no branches. A list that is not an
        // array of objects is thrown to the catch below, before the members or the combo have
        // changed.
        if (tablas.is_object() && tablas.contains("sucursales") && !tablas["sucursales"].is_null()) {
            if (!tablas["sucursales"].is_array()) throw std::runtime_error("Respuesta invalida del servidor");
            for (const Json& s : tablas["sucursales"]) {
                if (!s.is_object()) throw std::runtime_error("Respuesta invalida del servidor");
                sucursales.push_back(s);
            }
        }
        // The branch of the first stock row wins, else the first listed one: with stock rows
        // starting at branch 3 and a list starting at 1, 3 is chosen. With neither, it stays empty
        // and guardar() sends nothing.
        QString elegida;
        if (!stocks_.empty() && stocks_[0].is_object() && stocks_[0].contains("sucursal_id"))
            elegida = json_readers::textOrEmpty(stocks_[0]["sucursal_id"]);
        if (elegida.isEmpty() && !sucursales.empty() && sucursales[0].contains("id"))
            elegida = json_readers::textOrEmpty(sucursales[0]["id"]);

        sucursales_ = sucursales;
        sucursal_ = elegida;
        sucursalCombo_->clear();
        for (const Json& s : sucursales_)
            sucursalCombo_->addItem(s.contains("nombre") ? json_readers::textOrEmpty(s["nombre"]) : QString(),
                                    s.contains("id") ? json_readers::textOrEmpty(s["id"]) : QString());
        // A branch named only by the stock rows stays chosen even when it is not listed.
        sucursalCombo_->setCurrentIndex(sucursal_.isEmpty() ? -1 : sucursalCombo_->findData(sucursal_));
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(parentWidget() ? parentWidget() : this,
                           QStringLiteral("No se pudieron cargar sucursales: ") +
                               apiErrorText(e),
                           true);
    }
    // Reached after a failure too: the form then opens, with the error told in a toast, instead of
    // staying on the busy page.
    loading_ = false;
    refreshStockActual();
    stack_->setCurrentIndex(1);
    guardar_->setEnabled(!saving_);
    adjustSize();
}

// Checks the fields without stopping at the first error: &= evaluates its right side even when ok
// is already false, so the messages are brought up to date in one pass.
bool ProductStockAdjustDialog::validate() {
    bool ok = true;
    const std::optional<double> cantidad = Formatters::_toDouble(cantidad_->text().trimmed());
    ok &= showFieldError(QStringLiteral("cantidad"), cantidad_,
                         cantidad && *cantidad > 0 ? QString() : QStringLiteral("Ingrese una cantidad mayor a 0"));
    const bool entrada = tipo_ == kEntrada;
    auto precio = [&](const QString& key, QLineEdit* edit) {
        const QString t = edit->text().trimmed();
        QString message;
        // An empty price passes and is later sent as none; 0 passes as well, while -1 or
        // unreadable text is refused. On an exit the message stays empty whatever the field holds.
        if (entrada && !t.isEmpty()) {
            const std::optional<double> v = Formatters::_toDouble(t);
            if (!v || *v < 0) message = QStringLiteral("Inválido");
        }
        ok &= showFieldError(key, edit, message);
    };
    precio(QStringLiteral("precio_compra"), precioCompra_);
    precio(QStringLiteral("precio"), precio_);
    precio(QStringLiteral("precio_mayorista"), precioMayorista_);
    ok &= showFieldError(QStringLiteral("motivo"), motivo_,
                         motivo_->text().trimmed().isEmpty() ? QStringLiteral("Ingrese un motivo") : QString());
    return ok;
}

void ProductStockAdjustDialog::setSaving(bool saving) {
    StockAdjustDialog::setSaving(saving);
    // Set after the base call, so this is the state that holds. The loading test keeps the button
    // off until the branches are in.
    guardar_->setEnabled(!saving && !loading_);
    guardar_->setIcon(saving ? QIcon() : MaterialIcons::icon(QStringLiteral("save"), QColor(Qt::white), 18));
}

QCoro::Task<void> ProductStockAdjustDialog::guardar() {
    if (saving_ || loading_) co_return;
    if (!listoParaGuardar()) co_return;
    bool idOk = false;
    const qint64 sucursalId = sucursal_.toLongLong(&idOk);
    if (!idOk) {
        // A branch id the backend could not take; better said here than as a server error.
        ToastService::show(avisos(), QStringLiteral("Seleccione una sucursal"), true);
        co_return;
    }

    ProductosService& service = service_;
    const bool entrada = tipo_ == kEntrada;
    // Only an entry carries prices; text left in the hidden fields is ignored on an exit. For an
    // entry with 12.5 as the sale price and the others blank, the call gets none, 12.5, none.
    const std::optional<double> precioCompra = entrada ? optionalPrice(precioCompra_->text()) : std::nullopt;
    const std::optional<double> precio = entrada ? optionalPrice(precio_->text()) : std::nullopt;
    const std::optional<double> precioMayorista = entrada ? optionalPrice(precioMayorista_->text()) : std::nullopt;
    const double cantidad = Formatters::_toDouble(cantidad_->text().trimmed()).value_or(0.0);
    const QString tipo = tipo_;
    const QString motivo = motivo_->text().trimmed();
    const QString detalle = detalle_->toPlainText().trimmed();
    const qint64 productoId = productoId_;
    // Captures copies of the values, and the service by reference, but not the dialog, so the
    // request does not depend on the widgets once built.
    std::function<QCoro::Task<Json>()> send = [&service, productoId, sucursalId, tipo, cantidad, motivo, detalle,
                                               precioCompra, precio, precioMayorista]() {
        return service.ajustarStockProducto(productoId, sucursalId, tipo, cantidad, motivo, detalle, precioCompra,
                                            precio, precioMayorista);
    };
    QCoro::Task<void> ending = terminarGuardado(std::move(send));
    co_await std::move(ending);
}

QCoro::Task<void> ProductStockAdjustDialog::show(QWidget* context, OnSaved onSaved, std::optional<double> precio,
                                                 std::optional<double> precioCompra,
                                                 std::optional<double> precioMayorista, qint64 productoId, QString nombre,
                                                 ProductosService& service, Json stocksPorSucursal) {
    // show() takes the sale price first and the constructor the purchase price first; all are
    // optional doubles, so the compiler would accept a swap. show() is no coroutine itself: the
    // dialog is built at the call and the task of abrir() is handed back.
    return abrir(new ProductStockAdjustDialog(service, productoId, std::move(nombre), std::move(stocksPorSucursal),
                                              precioCompra, precio, precioMayorista, std::move(onSaved), context));
}

#include "moc_product_stock_adjust_dialog.cpp"
