/*
 * Lets the user search for an item, pick it from the results and give a quantity, then hands back
 * the finished row. The working row is valores_: picking a result or changing the type replaces
 * it, and refresh() redraws the widgets from it, while fillResultados() redraws the list from
 * resultados_. Searches run asynchronously through the function given to the constructor, and
 * searchSeq_ tells a current reply from an outdated one. confirmar() checks the row and stores it
 * in resultado_ before accepting the dialog.
 */
#include "screens/transferencias/transfer_detalle_dialog.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "models/json_readers.h"
#include "screens/transferencias/transferencia_inventario_masiva_screen.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "screens/stock/stock_dialog_support.h"

namespace {

QString transferResultadoDisponible(const Json& item) {
    const double disponible = TransferenciaInventarioMasivaScreen::_toDouble(fieldOrNull(item, "existencias"));
    const Json& unidad = fieldOrNull(item, "unidad");
    std::optional<QString> u;
    // A null unit leaves the optional unset, which keeps "no unit" distinct from a unit with an
    // empty text.
    if (!unidad.is_null()) u = json_readers::textOrEmpty(unidad);
    return QStringLiteral("Disponible: ") + transferencias::cantidadConUnidad(disponible, u);
}

QString transferResultadoNombre(const Json& item) {
    const Json& nombre = fieldOrNull(item, "nombre");
    return nombre.is_null() ? QStringLiteral("Item") : json_readers::textOrEmpty(nombre);
}

}  // namespace

TransferDetalleDialog::TransferDetalleDialog(const Row& inicial, bool editando, bool restaurante, Search search,
                                             QWidget* parent)
    : EndingDialog(parent), valores_(inicial), search_fn_(std::move(search)) {
    setWindowTitle(editando ? QStringLiteral("Editar detalle") : QStringLiteral("Agregar detalle"));
    setAccessibleName(windowTitle());
    setFixedWidth(kAncho);
    auto* col = new QVBoxLayout(this);
    col->setSpacing(10);

    if (restaurante) {
        auto* row = new QHBoxLayout();
        auto* label = new QLabel(QStringLiteral("Tipo"), this);
        tipoCombo_ = new QComboBox(this);
        tipoCombo_->addItem(QStringLiteral("Producto"));
        tipoCombo_->addItem(QStringLiteral("Ingrediente"));
        tipoCombo_->setAccessibleName(QStringLiteral("Tipo"));
        label->setBuddy(tipoCombo_);
        row->addWidget(label);
        row->addWidget(tipoCombo_, 1);
        col->addLayout(row);
        // activated comes from the user's choice and not from setCurrentIndex(), so refresh() can
        // set the combo without starting elegirTipo() again. It also fires when the current type
        // is picked once more, which runs the same reset.
        connect(tipoCombo_, &QComboBox::activated, this, [this](int i) { elegirTipo(tipoCombo_->itemText(i)); });
    } else {
        tipoFijo_ = new QLabel(QStringLiteral("Tipo: Producto"), this);
        col->addWidget(tipoFijo_);
    }

    auto* searchRow = new QHBoxLayout();
    search_ = new QLineEdit(this);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), palette().color(QPalette::Text), 18),
                       QLineEdit::LeadingPosition);
    searchRow->addWidget(search_, 1);
    buscarSlot_ = new QStackedWidget(this);
    buscar_ = new QToolButton(buscarSlot_);
    buscar_->setIcon(MaterialIcons::icon(QStringLiteral("arrow_forward"), palette().color(QPalette::ButtonText), 20));
    buscar_->setToolTip(QStringLiteral("Buscar"));
    buscar_->setAccessibleName(QStringLiteral("Buscar"));
    busy_ = busy_indicator::makeBar(buscarSlot_, 40, QStringLiteral("Buscando"));
    buscarSlot_->addWidget(buscar_);
    buscarSlot_->addWidget(busy_);
    // The fixed width keeps the search field from shifting when the button and the busy bar change
    // places.
    buscarSlot_->setFixedWidth(44);
    searchRow->addWidget(buscarSlot_);
    col->addLayout(searchRow);
    connect(search_, &QLineEdit::returnPressed, this, [this] { ejecutarBusqueda(); });
    connect(buscar_, &QToolButton::clicked, this, [this] { ejecutarBusqueda(); });

    elegidoBox_ = new QFrame(this);
    elegidoBox_->setFrameShape(QFrame::StyledPanel);
    auto* box = new QVBoxLayout(elegidoBox_);
    box->setContentsMargins(10, 8, 10, 8);
    elegido_ = new QLabel(elegidoBox_);
    elegidoDisponible_ = new QLabel(elegidoBox_);
    box->addWidget(elegido_);
    box->addWidget(elegidoDisponible_);
    col->addWidget(elegidoBox_);

    lista_ = new QListWidget(this);
    lista_->setAccessibleName(QStringLiteral("Resultados"));
    lista_->setMaximumHeight(kAltoResultados);
    lista_->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid palette(mid); padding: 4px; }"));
    col->addWidget(lista_);
    sinResultados_ = new QLabel(QStringLiteral("Sin resultados"), this);
    sinResultados_->setAlignment(Qt::AlignCenter);
    col->addWidget(sinResultados_);
    connect(lista_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { elegirResultado(lista_->row(i)); });
    // Activation covers the keyboard. Where the platform activates on a click, both signals arrive
    // for one click; choosing the same row twice gives the same result, so that does no harm.
    connect(lista_, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) { elegirResultado(lista_->row(i)); });

    auto* cantidadRow = new QHBoxLayout();
    auto* cantidadLabel = new QLabel(QStringLiteral("Cantidad"), this);
    cantidad_ = new QLineEdit(valores_.cantidadText, this);
    cantidad_->setAccessibleName(QStringLiteral("Cantidad"));
    cantidad_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    cantidadLabel->setBuddy(cantidad_);
    cantidadRow->addWidget(cantidadLabel);
    cantidadRow->addWidget(cantidad_, 1);
    col->addLayout(cantidadRow);
    connect(cantidad_, &QLineEdit::returnPressed, this, &TransferDetalleDialog::confirmar);

    error_ = new QLabel(this);
    error_->setProperty("variant", QStringLiteral("error"));
    error_->setStyleSheet(QStringLiteral("color: #C62828;"));
    error_->setWordWrap(true);
    col->addWidget(error_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar"));
    // Neither button may become the dialog's automatic default: Enter in the search field would
    // then press it as well as start the search.
    cancelar_->setAutoDefault(false);
    confirmar_ = new QPushButton(editando ? QStringLiteral("Guardar") : QStringLiteral("Agregar"), this);
    confirmar_->setAccessibleName(confirmar_->text());
    confirmar_->setProperty("variant", QStringLiteral("primary"));
    confirmar_->setAutoDefault(false);
    buttons->addWidget(cancelar_);
    buttons->addWidget(confirmar_);
    col->addLayout(buttons);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirmar_, &QPushButton::clicked, this, &TransferDetalleDialog::confirmar);

    // These two calls need every widget above to exist, so they stay at the end of the
    // constructor.
    fillResultados();
    refresh();
    search_->setFocus();
}

TransferDetalleDialog::~TransferDetalleDialog() { end(); }

QString TransferDetalleDialog::errorText() const { return error_text_; }

// Copies the state to the widgets and can be called at any time. It leaves the search text, the
// quantity field and the result list alone, so what the user is typing survives. tipoCombo_ is
// null when the type is fixed.
void TransferDetalleDialog::refresh() {
    if (tipoCombo_) tipoCombo_->setCurrentIndex(tipoCombo_->findText(valores_.tipo));
    const QString hint = QStringLiteral("Buscar ") + valores_.tipo.toLower() + QStringLiteral("...");
    search_->setPlaceholderText(hint);
    search_->setAccessibleName(hint);
    buscarSlot_->setCurrentWidget(buscando_ ? static_cast<QWidget*>(busy_) : buscar_);
    QFont f = elegido_->font();
    f.setBold(valores_.itemNombre.has_value());
    elegido_->setFont(f);
    elegido_->setText(valores_.itemNombre.value_or(QStringLiteral("Ningún item seleccionado")));
    elegidoDisponible_->setVisible(valores_.disponible.has_value());
    if (valores_.disponible)
        elegidoDisponible_->setText(QStringLiteral("Disponible: ") +
                                    transferencias::cantidadConUnidad(*valores_.disponible, valores_.unidad));
    error_->setText(error_text_);
    error_->setVisible(!error_text_.isEmpty());
}

// Adds one entry per element of resultados_, in the same order. elegirResultado() relies on this,
// since it uses the list row as the index.
void TransferDetalleDialog::fillResultados() {
    lista_->clear();
    for (const Json& item : resultados_) {
        auto* entry = new QListWidgetItem(transferResultadoNombre(item) + QLatin1Char('\n') + transferResultadoDisponible(item));
        lista_->addItem(entry);
    }
    const bool vacio = resultados_.empty();
    lista_->setVisible(!vacio);
    sinResultados_->setText(falloBusqueda_.isEmpty() ? QStringLiteral("Sin resultados") : falloBusqueda_);
    // The label also appears under a filled list when the last search failed, as the earlier
    // results are kept then.
    sinResultados_->setVisible(vacio || !falloBusqueda_.isEmpty());
}

void TransferDetalleDialog::elegirTipo(const QString& tipo) {
    const Row blank = valores_.sinItem();
    valores_ = blank;
    valores_.tipo = tipo;
    // A search of the other type still under way finds nothing for this one.
    ++searchSeq_;
    // Has to be cleared here: the abandoned search leaves early once its number is outdated and
    // does not reset the mark itself.
    buscando_ = false;
    falloBusqueda_.clear();
    resultados_ = Json::array();
    search_->clear();
    fillResultados();
    refresh();
}

// Searches can overlap, because Enter in the field still works while the busy bar hides the
// button. If search 1 is waiting and search 2 starts, searchSeq_ becomes 2; reply 1 then sees 1 !=
// 2 and is dropped, whichever arrives first. After the wait no member may be touched before self
// has been checked.
QCoro::Task<void> TransferDetalleDialog::ejecutarBusqueda() {
    const unsigned seq = ++searchSeq_;
    QPointer<TransferDetalleDialog> self(this);
    buscando_ = true;
    refresh();
    Json reply = Json::array();
    QString fallo;
    try {
        // A local copy lives in the coroutine's frame, so the callable outlasts the dialog if that
        // is destroyed during the wait.
        Search search = search_fn_;
        QCoro::Task<Json> request = search(search_->text(), valores_.tipo);
        reply = co_await std::move(request);
    } catch (const std::exception& e) {
        fallo = QStringLiteral("Error buscando items: ") + apiErrorText(e);
    }
    // The dialog may be gone; a newer search owns the results and the busy mark.
    if (!self || seq != searchSeq_) co_return;
    // A failed search keeps the results shown and says why under them; the next one clears it.
    falloBusqueda_ = fallo;
    // A reply that succeeds but is not an array empties the list, and "Sin resultados" is shown.
    if (fallo.isEmpty()) {
        resultados_ = Json::array();
        // An item whose id gives no integer could not be sent: it is not offered.
        if (reply.is_array())
            for (const Json& item : reply)
                if (item.is_object() && transferencias::idEntero(fieldOrNull(item, "id"))) resultados_.push_back(item);
    }
    fillResultados();
    buscando_ = false;
    refresh();
}

void TransferDetalleDialog::elegirResultado(int index) {
    // Also catches the -1 that row() gives for an entry that is not in the list.
    if (index < 0 || index >= int(resultados_.size())) return;
    Row elegido = transferencias::desdeResultado(valores_.tipo, resultados_[size_t(index)]);
    // The new row is built from the search result alone, so the quantity text is carried over from
    // the old one. The field itself is not read until confirmar().
    elegido.cantidadText = valores_.cantidadText;
    valores_ = elegido;
    error_text_.clear();
    refresh();
}

// Runs from the button and from Enter in the quantity field. An empty text from reglaDialogo()
// means the row passes; otherwise the message is shown and the dialog stays open.
void TransferDetalleDialog::confirmar() {
    error_text_ = transferencias::reglaDialogo(valores_, cantidad_->text());
    refresh();
    if (!error_text_.isEmpty()) return;
    // The result is complete before accept(), so whoever reacts to the dialog closing finds it
    // filled. Cancelling goes to reject() and does not pass through here.
    resultado_ = valores_;
    resultado_.cantidadText = cantidad_->text().trimmed();
    accept();
}

#include "moc_transfer_detalle_dialog.cpp"
